// A serialized file of any bytes, loaded whole by the persistent manager with every class the
// player registers and the game's script classes, awakened, its transform hierarchies walked as the scene does, then
// destroyed and unloaded so that the next input starts afresh.
#include "Platform/Core/Process.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Scripts/Content/CartHeartbeat.h"
#include "Tools/DataGen/DefaultDataSet.h"
#include "Tools/Fuzz/FuzzTarget.h"

namespace
{
// The engine ends the process on purpose for some files (build settings of an older engine);
// here that refusal ends only the input.
struct EngineExit
{
    int code;
};

[[noreturn]] void ThrowOnExit(int code)
{
    throw EngineExit {code};
}

void DestroyAllObjects()
{
    // Game objects first, the way the engine destroys them (components and children with
    // them): a manager that walks its components when it goes must never meet one whose game
    // object is already gone. A game object can go with its parent, so each is looked up again.
    dynamic_array<Object*> gameObjects(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<GameObject>(), gameObjects);
    dynamic_array<int32_t> ids(kMemTempAlloc);
    for (Object* object : gameObjects)
        ids.push_back(object->GetInstanceID());
    for (int32_t id : ids)
        DestroyObjectImmediate(Object::IDToPointer(id), true);
    dynamic_array<Object*> live(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<Object>(), live);
    for (Object* object : live)
        DestroySingleObject(object);
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Thread::SetMainThreadID();
    GetMemoryManager().AttachMainThread();
    StartAuthoringEngine();
    // Script components read their fields when their script classes are known.
    RegisterGarageScripts();
    InitPersistentManager();
    plat::SetExitHook(&ThrowOnExit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = WriteFuzzInputFile("fuzz.assets", data, size);
    bool exited = false;
    try
    {
        GetPersistentManager().LoadWholeFile(path.c_str());
    }
    catch (const EngineExit&)
    {
        exited = true;
    }

    if (exited)
    {
        // The load stopped halfway: its pending objects join the object table so that they
        // are destroyed with the rest; a fresh manager takes the next input.
        try
        {
            GetPersistentManager().IntegrateAllPendingObjects();
        }
        catch (const EngineExit&)
        {
        }
        CleanupPersistentManager();
        DestroyAllObjects();
        InitPersistentManager();
        return 0;
    }

    dynamic_array<Object*> transforms(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<Transform>(), transforms);
    for (Object* object : transforms)
        if (static_cast<Transform*>(object)->GetParent() == nullptr)
            static_cast<Transform*>(object)->CountTransformsInSubtree();
    DestroyAllObjects();
    GetPersistentManager().UnloadStream(path.c_str(), true);
    return 0;
}
