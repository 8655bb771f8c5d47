#include "Runtime/Allocator/MemoryManagerDecl.h"

#include <gtest/gtest.h>

// As in the engine: the main thread attaches to the memory manager first and detaches last.
int main(int argc, char** argv)
{
    GetMemoryManager().AttachMainThread();
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    GetMemoryManager().DetachThread();
    return result;
}
