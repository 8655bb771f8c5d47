#include "Runtime/Allocator/AllocatorTesting.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <gtest/gtest.h>

namespace
{
StaticInitBlocks MakeStaticInitBlocks()
{
    StaticInitBlocks blocks{};
    blocks.readyBeforeMain = GetMemoryManager().IsReady();
    blocks.fromNew = new int[8];
    for (int i = 0; i < StaticInitBlocks::kLabelCount; ++i)
        blocks.fromMemAlloc[i] = MemAlloc(48, 16, StaticInitBlocks::kLabels[i], kAllocateOptionNone, __FILE__, __LINE__);
    return blocks;
}
}

StaticInitBlocks g_StaticInitBlocks = MakeStaticInitBlocks();

// The engine's order: the main thread attaches first thing, and detaches last; what runs after
// (static destructors) is served in the bootstrap way again.
int main(int argc, char** argv)
{
    GetMemoryManager().AttachMainThread();
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    GetMemoryManager().DetachThread();
    return result;
}
