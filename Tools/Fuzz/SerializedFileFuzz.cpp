// A serialized file of any bytes, loaded whole by the persistent manager with every class the
// player registers and the game's script classes, awakened, its transform hierarchies walked as the scene does, then
// destroyed and unloaded so that the next input starts afresh. The same bytes then load the way
// the player loads them: as its first scene ("level0" in the data folder), read on the preload
// thread and woken through the scene's awake queue, after which every renderer is asked for the
// transform it draws with.
#include "Platform/Core/Process.h"
#include "Runtime/Allocator/MemoryManagerDecl.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/SceneManager/FirstSceneLoad.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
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

namespace
{
void LoadAsFirstScene(const uint8_t* data, size_t size)
{
    const std::string level = WriteFuzzInputFile("level0", data, size);
    GetSceneManager().SetDataFolder(EngineString(level.substr(0, level.rfind('/')).c_str()));
    try
    {
        PlayerLoadFirstScene(false);
    }
    catch (const EngineExit&)
    {
    }
    dynamic_array<Object*> renderers(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<Renderer>(), renderers);
    for (Object* object : renderers)
        if (static_cast<Renderer*>(object)->GetLiveTransform() != nullptr)
            static_cast<Renderer*>(object)->GetTransformForRendering();
    DestroyAllObjects();
    GetSceneManager().UnloadAllScenes();
    GetPersistentManager().UnloadStream(level.c_str(), true);
    GetSceneManager().SetActiveScene(GetSceneManager().CreateScene("fuzz", 0));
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
    LoadAsFirstScene(data, size);
    return 0;
}
