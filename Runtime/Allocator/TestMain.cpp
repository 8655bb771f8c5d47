#include "Runtime/Allocator/AllocatorTesting.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <gtest/gtest.h>

namespace
{
StaticInitBlocks MakeStaticInitBlocks()
{
    StaticInitBlocks blocks {};
    blocks.readyBeforeMain = GetMemoryManager().IsReady();
    blocks.fromNew = new int[8];
    for (int i = 0; i < StaticInitBlocks::kLabelCount; ++i)
        blocks.fromMemAlloc[i] = MemAlloc(48, 16, StaticInitBlocks::kLabels[i], kAllocateOptionNone, __FILE__, __LINE__);
    return blocks;
}
}

StaticInitBlocks g_StaticInitBlocks = MakeStaticInitBlocks();

// Some tests ask the system for blocks it must refuse; under a sanitizer that is a null result
// too, not a fatal report. The sanitizer's allocator does not give up when the system refuses
// (the tests' data-segment cap): it refuses blocks above its own cap instead.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1:max_allocation_size_mb=768"; }
extern "C" const char* __tsan_default_options() { return "allocator_may_return_null=1"; }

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
