/*
 * Checks the system-heap allocator's ownership rules and its reallocation paths on real heap
 * blocks. Ownership is tried across two instances that share one registry, growth at small and
 * large alignments, and a refused growth has to leave the old block as it was.
 */
#include "Runtime/Allocator/IphoneNewLabelAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

TEST(IphoneNewLabelAllocator, OwnsWhatTheSystemHeapHandedOutThroughEitherInstance)
{
    IphoneNewLabelAllocator first("IOS new_delete");
    IphoneNewLabelAllocator second("IOS new_delete");
    char* block = static_cast<char*>(first.Allocate(40, 16));
    void* outside = std::malloc(40);

    EXPECT_TRUE(first.OwnsBlock(block));
    EXPECT_TRUE(second.OwnsBlock(block));
    // Only the exact address handed out is registered, so a pointer into the block is not owned.
    EXPECT_FALSE(first.OwnsBlock(block + 16));
    EXPECT_FALSE(first.OwnsBlock(nullptr));
    EXPECT_FALSE(first.OwnsBlock(outside));
    EXPECT_GE(first.GetBlockSize(block), 40u);
    EXPECT_EQ(0u, first.GetAllocatedBytes());

    EXPECT_TRUE(second.TryDeallocate(block));
    EXPECT_FALSE(first.OwnsBlock(block));
    std::free(outside);
}

TEST(IphoneNewLabelAllocator, ReallocateWithLargeAlignmentCopies)
{
    IphoneNewLabelAllocator allocator("IOS new_delete");
    // Where malloc aligns to 16, the first value goes through realloc and the others through
    // allocate, copy and free.
    for (size_t alignment : {16, 64, 4096})
    {
        char* block = static_cast<char*>(allocator.Allocate(64, alignment));
        ASSERT_EQ(0u, reinterpret_cast<uintptr_t>(block) % alignment);
        std::memset(block, 0x33, 64);
        char* grown = static_cast<char*>(allocator.Reallocate(block, 10000, alignment));
        ASSERT_NE(nullptr, grown);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(grown) % alignment);
        EXPECT_EQ(0x33, grown[63]);
        EXPECT_TRUE(allocator.OwnsBlock(grown));
        // realloc may grow a block in place, and then the old address is rightly still owned.
        if (grown != block)
        {
            EXPECT_FALSE(allocator.OwnsBlock(block));
        }
        allocator.Deallocate(grown);
        EXPECT_FALSE(allocator.OwnsBlock(grown));
    }
}

TEST(IphoneNewLabelAllocator, RefusedReallocationKeepsTheBlock)
{
    IphoneNewLabelAllocator allocator("IOS new_delete");
    char* block = static_cast<char*>(allocator.Allocate(16, 16));
    block[0] = 'q';
    // The first call has to mark the block again after realloc fails; the second fails before it
    // touches the block.
    EXPECT_EQ(nullptr, allocator.Reallocate(block, SIZE_MAX / 2, 16));
    EXPECT_EQ(nullptr, allocator.Reallocate(block, SIZE_MAX / 2, 64));
    EXPECT_TRUE(allocator.OwnsBlock(block));
    EXPECT_EQ('q', block[0]);
    allocator.Deallocate(block);
}
