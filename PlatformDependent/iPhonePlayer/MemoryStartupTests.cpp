// The shell and the engine on the default data set: blocks of the default label made on a
// thread of their own while the player runs its frames are the default heap's, and are freed
// by it whichever label and thread free them.
#include "Classes/PlayerBootTesting.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/PooledHeapAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <thread>
#include <vector>

namespace
{
TEST(MemoryStartup, DefaultLabelBlocksOfAnotherThreadAreFreedUnderAnyLabel)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);

    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness));
        ASSERT_TRUE(harness.Frames(3));

        MemoryManager& manager = GetMemoryManager();
        ASSERT_TRUE(manager.IsReady());
        BaseAllocator* heap = manager.GetAllocatorForLabel(kMemDefault);
        ASSERT_NE(nullptr, heap);
        EXPECT_STREQ("ALLOC_DEFAULT", heap->GetName());
        // The start-up itself keeps blocks in the default heap.
        EXPECT_GT(heap->GetAllocationCount(), 0u);

        struct Made
        {
            void* block;
            size_t size;
        };
        std::vector<Made> made;
        std::thread([&] {
            for (size_t size = 16; size <= 256; size += 8)
            {
                void* block = MemAlloc(size, 16, size % 16 ? kMemDefault : kMemPhysics, kAllocateOptionNone, __FILE__, __LINE__);
                if (block)
                    std::memset(block, int(size), size);
                made.push_back({block, size});
            }
        }).join();
        ASSERT_TRUE(harness.Frames(2));

        const MemLabelId freeLabels[] = {kMemDefault, kMemTexture, kMemNewDelete, kMemBaseObject};
        size_t index = 0;
        for (const Made& m : made)
        {
            ASSERT_NE(nullptr, m.block) << m.size;
            EXPECT_EQ(heap, manager.FindOwningAllocator(m.block)) << m.size;
            EXPECT_EQ(m.size, heap->GetBlockSize(m.block));
            // Blocks of this size come from the pools unless the build takes every block from
            // the system.
            EXPECT_EQ(!kSystemHeapBuild, PooledHeapAllocator::InPools(m.block)) << m.size;
            const auto* bytes = static_cast<const uint8_t*>(m.block);
            EXPECT_TRUE(bytes[0] == uint8_t(m.size) && bytes[m.size - 1] == uint8_t(m.size)) << m.size;
            const MemLabelId label = freeLabels[index++ % std::size(freeLabels)];
            if (label == kMemNewDelete)
                ::operator delete(m.block);
            else
                MemFree(m.block, label);
            EXPECT_FALSE(heap->OwnsBlock(m.block)) << m.size << " freed under " << GetMemLabelName(label);
        }
        ASSERT_TRUE(harness.Frames(2));

        ASSERT_TRUE(harness.ResignActive());
        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
}
}
