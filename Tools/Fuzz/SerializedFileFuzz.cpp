// A serialized file of any bytes, loaded whole by the persistent manager with every class the
// player registers, awakened, its transform hierarchies walked as the scene does, then
// destroyed and unloaded so that the next input starts afresh.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Tools/DataGen/DefaultDataSet.h"
#include "Tools/Fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Thread::SetMainThreadID();
    GetMemoryManager().AttachMainThread();
    StartAuthoringEngine();
    InitPersistentManager();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = WriteFuzzInputFile("fuzz.assets", data, size);
    PersistentManager& manager = GetPersistentManager();
    manager.LoadWholeFile(path.c_str());

    dynamic_array<Object*> transforms(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<Transform>(), transforms);
    for (Object* object : transforms)
        if (static_cast<Transform*>(object)->GetParent() == nullptr)
            static_cast<Transform*>(object)->CountTransformsInSubtree();

    dynamic_array<Object*> loaded(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<Object>(), loaded);
    for (Object* object : loaded)
        DestroySingleObject(object);
    manager.UnloadStream(path.c_str(), true);
    return 0;
}
