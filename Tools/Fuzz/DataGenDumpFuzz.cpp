// The data tool's "--dump FILE" on a file of any bytes.
#include "Runtime/Allocator/MemoryManagerDecl.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Player/PlayerClassRegistration.h"
#include "Runtime/Threads/Thread.h"
#include "Tools/DataGen/writing/SerializedFileDump.h"
#include "Tools/Fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The thread is made the main one and attached to the memory manager before the object system
    // starts and the classes are registered.
    Thread::SetMainThreadID();
    GetMemoryManager().AttachMainThread();
    Object::InitializeObjectSystem();
    RegisterPlayerClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = WriteFuzzInputFile("dump.assets", data, size);
    EngineString listing;
    // The listing is dropped and no result is checked, so an input fails only by stopping the
    // process.
    DumpSerializedFileAt(path.c_str(), listing);
    return 0;
}
