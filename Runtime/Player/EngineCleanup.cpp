#include "Runtime/Player/EngineCleanup.h"

#include "Runtime/Allocator/LabelCounts.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectDeletionBatch.h"
#include "Modules/TextRendering/TextMeshCache.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Misc/LogOnce.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <algorithm>
#include <chrono>

namespace
{
// Hide flag 4: objects the scene does not own.
constexpr uint32_t kNotSceneOwnedHideFlag = 4;

bool IsNotSceneOwned(const Object& object)
{
    return (object.GetHideFlags() & kNotSceneOwnedHideFlag) != 0;
}

dynamic_array<int32_t> LiveInstanceIDs(const RuntimeTypeInfo* type)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(type, objects);
    dynamic_array<int32_t> ids(kMemTempAlloc);
    for (Object* object : objects)
        ids.push_back(object->GetInstanceID());
    return ids;
}

// A destruction may take others with it, so every ID is looked up again.
Object* StillLive(int32_t instanceID)
{
    LockObjectCreation();
    Object* object = Object::IDToPointer(instanceID);
    UnlockObjectCreation();
    return object;
}

// The first pass takes game objects without a transform too; neither touches stored objects.
void DestroySceneRoots(bool firstPass)
{
    for (int32_t id : LiveInstanceIDs(TypeOf<GameObject>()))
    {
        Object* object = StillLive(id);
        if (object == nullptr || !object->Is<GameObject>() || object->IsPersistent() || (firstPass && IsNotSceneOwned(*object)))
            continue;
        GameObject& gameObject = *static_cast<GameObject*>(object);
        Transform* transform = gameObject.QueryComponent<Transform>();
        const bool root = transform != nullptr && transform->GetParent() == nullptr;
        if (root || (firstPass && transform == nullptr))
            DestroyGameObjectHierarchy(gameObject);
    }
}

// Behaviours outside the managers (disabled ones, script objects without a game object) get
// their destruction calls before anything is deleted, in their scripts' execution order.
void TearDownUnmanagedBehaviours()
{
    struct Entry
    {
        int32_t instanceID;
        int32_t executionOrder;
    };
    dynamic_array<Entry> behaviours(kMemTempAlloc);
    for (int32_t id : LiveInstanceIDs(TypeOf<NuboBehaviour>()))
    {
        const NuboBehaviour* behaviour = static_cast<const NuboBehaviour*>(StillLive(id));
        const NuboScript* script = behaviour != nullptr ? behaviour->GetScript() : nullptr;
        behaviours.push_back({id, script != nullptr ? script->GetExecutionOrder() : 0});
    }
    std::stable_sort(behaviours.begin(), behaviours.end(), [](const Entry& a, const Entry& b) { return a.executionOrder < b.executionOrder; });
    for (const Entry& entry : behaviours)
    {
        Object* object = StillLive(entry.instanceID);
        if (object != nullptr && object->Is<NuboBehaviour>() && !static_cast<NuboBehaviour*>(object)->IsAddedToManager())
            static_cast<NuboBehaviour*>(object)->PrepareForGameObjectDestruction();
    }
}

// Every game object that neither belongs to a file, nor is not scene-owned (hide flag 4), nor
// is protected by the running load.
dynamic_array<int32_t> UnprotectedGameObjects()
{
    const RuntimeSceneManager& scenes = GetSceneManager();
    dynamic_array<int32_t> ids(kMemTempAlloc);
    for (int32_t id : LiveInstanceIDs(TypeOf<GameObject>()))
        if (Object* object = StillLive(id); object != nullptr && !object->IsPersistent() && !IsNotSceneOwned(*object) && !scenes.IsProtectedFromUnload(id))
            ids.push_back(id);
    return ids;
}

// What the modules keep of objects goes before the objects: the text module's cached meshes,
// every temporary render texture, the shaders' default program.
void ReleaseModuleObjects()
{
    if (GetITextRendering() != nullptr)
        TextRendering::ClearTextMeshCache();
    GetRenderBufferManager().Cleanup();
    Shader::Cleanup();
}

template<class Predicate>
void DestroyLiveObjects(Predicate keep)
{
    ObjectDeletionBatch deleting;
    for (int32_t id : LiveInstanceIDs(TypeOf<Object>()))
        if (Object* object = StillLive(id); object != nullptr && !keep(*object))
            DestroySingleObject(object);
}
}

void CleanupAllObjects()
{
    if (!Object::IsObjectSystemInitialized())
        return;
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.beforeDestroyAllObjects.Invoke();
    DestroySceneRoots(true);
    DestroySceneRoots(false);
    TearDownUnmanagedBehaviours();
    // No other thread creates an object while the last ones go. The lock is recursive, so the
    // deletions below take it again on this thread. A deletion drops its object's file identity
    // under the loader's stream lock, which loading takes before the creation lock: taken here in
    // that order too.
    PersistentManager* persistent = GetPersistentManagerPtr();
    if (persistent != nullptr)
        persistent->LockStreams();
    LockObjectCreation();
    ReleaseModuleObjects();
    DestroyLiveObjects([](const Object& object) { return object.Is<GameManager>() || IsNotSceneOwned(object); });
    callbacks.afterScriptsDestroyed.Invoke();
    DestroyLiveObjects([](const Object& object) { return object.Is<GameManager>(); });
    DestroyGlobalManagers();
    GameManager* settings = GetGlobalManager(kPlayerSettingsSlot);
    DestroyLiveObjects([settings](const Object& object) { return &object == settings; });
    UnlockObjectCreation();
    if (persistent != nullptr)
        persistent->UnlockStreams();
    callbacks.afterDestroyAllObjects.Invoke();
}

void UnloadPreviousSceneObjects()
{
    if (IsGfxDevice())
        GetGfxDevice().SyncPendingJobs();
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    const dynamic_array<int32_t> gameObjects = UnprotectedGameObjects();
    for (int32_t id : gameObjects)
    {
        Object* object = StillLive(id);
        if (object == nullptr || !object->Is<GameObject>())
            continue;
        Transform* transform = static_cast<GameObject*>(object)->QueryComponent<Transform>();
        if (transform != nullptr && transform->GetParent() == nullptr)
            DestroyObjectImmediate(object);
    }
    for (int32_t id : gameObjects)
        if (Object* object = StillLive(id))
            DestroyObjectImmediate(object);
    GetSceneManager().UnloadAllScenesForReplacement();
    GlobalCallbacks::Get().afterSceneUnload.Invoke();
    const double nanoseconds = static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
    ConsolePrintf("UnloadTime: %f ms\n", nanoseconds * 1e-6);
}

void ResetEngineAfterSceneLoad()
{
    GlobalCallbacks::Get().resetAfterSceneLoad.Invoke();
    GetRenderBufferManager().GarbageCollect(0);
    ClearLogOnce();
    scripting_gc_collect();
    if (GameManager* physics = GetGlobalManager(kPhysicsManagerSlot))
        physics->OnLoaded(0);
    if (DelayedCallManager* delayedCalls = GetDelayedCallManagerPtr())
        delayedCalls->ClearByMask(DelayedCallManager::kAfterLoadingCompleted);
    if (QualitySettings* quality = FindQualitySettings())
        quality->ApplySettings(-1, false);
    // The player's memory switch: what each scene leaves resident.
    if (labelcounts::Enabled())
    {
        RuntimeScene* scene = GetSceneManager().GetActiveScene();
        const EngineString where = EngineString("after loading ") + (scene != nullptr ? scene->GetName() : EngineString("a scene"));
        labelcounts::PrintReport(where.c_str());
    }
}
