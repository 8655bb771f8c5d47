/*
 * Records the main thread and attaches it to the memory manager before the tests run.
 */
#include "Runtime/Allocator/MemoryManagerDecl.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    Thread::SetMainThreadID();
    GetMemoryManager().AttachMainThread();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
