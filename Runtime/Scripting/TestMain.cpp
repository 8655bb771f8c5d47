#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/Allocator/MemoryManagerDecl.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Threads/CurrentThread.h"

// The engine's order: the main thread is recorded and attaches to the memory manager, then the
// collector starts on it before any test allocates.
int main(int argc, char** argv)
{
    CurrentThread::SetAsMainThread();
    GetMemoryManager().AttachMainThread();
    do2rur_init("DO2RUR Root Domain");
    game::RegisterTestAssemblies();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
