#include "Platform/ScriptRuntime/Api.h"
#include "Platform/Testing/TestSourceFilter.h"
#include "Runtime/Allocator/MemoryManagerDecl.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

// The main of the engine libraries' tests, in the engine's order: the main thread is recorded
// and attaches to the memory manager, the collector starts, then the tests run. A program that
// holds the tests of many sources runs those of one with --source=PATH.

int main(int argc, char** argv)
{
    Thread::SetMainThreadID();
    GetMemoryManager().AttachMainThread();
    do2rur_init("DO2RUR Root Domain");
    const plat::testing::SourceArgument source(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    if (!source.Apply())
        return 1;
    const int result = RUN_ALL_TESTS();
    GetMemoryManager().DetachThread();
    return result;
}
