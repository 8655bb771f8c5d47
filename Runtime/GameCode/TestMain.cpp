/*
 * Sets up the main thread, its memory and the script runtime before gtest runs the tests, then
 * detaches the thread and returns gtest's result.
 */
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/Allocator/MemoryManagerDecl.h"
#include "Runtime/GameCode/GameCodeTesting.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    Thread::SetMainThreadID();
    GetMemoryManager().AttachMainThread();
    do2rur_init("DO2RUR Root Domain");
    RegisterGameCodeTestAssemblies();
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    GetMemoryManager().DetachThread();
    return result;
}
