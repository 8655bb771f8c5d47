/*
 * Carries one scene load from file names to active game objects. The constructor fixes the names
 * of the level and shared-assets files, Perform reads both on the preload thread, and the main
 * thread then integrates the result. Objects of other files go through the base class's queue in
 * time slices, while the scene's own objects stay in m_AwakeQueue until IntegrateMainThread
 * installs them in one step. A level that cannot be read leaves its reason in m_LevelError, and
 * integration still runs to its end before that reason is reported.
 */
#include "Runtime/SceneManager/LoadSceneOperation.h"

#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectLookups.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Transform/Transform.h"

#include <utility>

// The parameter type declared here has to match the one given when the message is sent:
// IntegrateMainThread passes the scene's build index as an int.
MessageIdentifier kOnLevelWasLoaded("OnLevelWasLoaded", MessageIdentifier::kSendToScripts, &PlainTypes::Int);

namespace
{
// The awake mode of objects read from a file.
constexpr int kAwakeFromLoad = 3;
// The local ID of a shared-assets file's preload data.
constexpr int64_t kPreloadDataPathID = 1;

// These hooks are shared by all scene loads and stay null until set. Each one is tested before its
// call, so a program may install only some of them.
SceneIntegrationCallback s_LoadDone = nullptr;
SceneObjectsIntegratedCallback s_ObjectsIntegrated = nullptr;
SceneLoadFailedCallback s_LoadFailed = nullptr;
SceneChangeStep s_UnloadPreviousSceneObjects = nullptr;
SceneChangeStep s_ResetAfterSceneLoad = nullptr;

void LogLoadError(const EngineString& message)
{
    LogString(message.c_str(), 0, "", __LINE__, kLogModeError);
}

// The persistent manager's name of a file of the data folder; the file-system path is where
// it is read from.
EngineString PathNameInDataFolder(const EngineString& fileName, EngineString& fileSystemPath)
{
    // The out path is filled before the manager is looked at, so callers can put it in error
    // messages whichever name comes back.
    fileSystemPath = AppendPathName(GetSceneManager().GetDataFolder(), fileName);
    // The cast gives null both without a manager and with one that has no path remaps; the full
    // path then serves as the name itself.
    PathNamePersistentManager* manager = dynamic_cast<PathNamePersistentManager*>(GetPersistentManagerPtr());
    if (manager == nullptr)
        return fileSystemPath;
    manager->SetPathRemap(fileName.c_str(), fileSystemPath.c_str());
    return fileName;
}

// The persistent manager's reason when the file exists but cannot be read, else "not found".
void LogUnreadableFile(PersistentManager& manager, const EngineString& pathName, const char* notFoundFormat, const EngineString& fileSystemPath)
{
    const EngineString reason = manager.LoadErrorForPath(pathName.c_str());
    LogLoadError(reason.empty() ? Format(notFoundFormat, fileSystemPath.c_str()) : reason);
}
}

CallbackArrayWith<const SceneLoadTimings&, const char*>& GetSceneLoadTimingCallbacks()
{
    // Built on the first call, so code that registers during static initialisation finds a
    // constructed array.
    static CallbackArrayWith<const SceneLoadTimings&, const char*> callbacks;
    return callbacks;
}

void LoadSceneOperation::ReportTimings(float performMs, float integrateMainThreadMs, float timeSlicedMs, float totalMs)
{
    const SceneLoadTimings timings {m_Scene->GetBuildIndex(), performMs, integrateMainThreadMs, timeSlicedMs, totalMs};
    GetSceneLoadTimingCallbacks().Invoke(timings, m_Scene->GetName().c_str());
}

void SetSceneLoadDoneCallback(SceneIntegrationCallback loadDone)
{
    s_LoadDone = loadDone;
}

void SetSceneObjectsIntegratedCallback(SceneObjectsIntegratedCallback callback)
{
    s_ObjectsIntegrated = callback;
}

void SetSceneLoadFailedCallback(SceneLoadFailedCallback callback)
{
    s_LoadFailed = callback;
}

// Both steps are replaced together. A null first step brings back the built-in unload in
// UnloadPreviousScenes; a null second step means no reset after the load.
void SetSceneChangeSteps(SceneChangeStep unloadPreviousSceneObjects, SceneChangeStep resetAfterSceneLoad)
{
    s_UnloadPreviousSceneObjects = unloadPreviousSceneObjects;
    s_ResetAfterSceneLoad = resetAfterSceneLoad;
}

LoadSceneOperation::LoadSceneOperation(MemLabelId label, RuntimeScene* scene, const char* levelFile, int loadMode, bool mustCompleteNextFrame)
    : LoadOperation(label)
    , m_Scene(scene)
    , m_LevelPathName(label)
    , m_LevelFileSystemPath(label)
    , m_SharedPathName(label)
    , m_SharedFileSystemPath(label)
    , m_AwakeQueue(label)
    , m_LoadMode(loadMode)
    , m_AllowSceneActivation(true)
    , m_DelayedOnce(false)
    , m_MustCompleteNextFrame(mustCompleteNextFrame)
    , m_LevelError(label)
{
    // The operation holds its own reference until the destructor, so the scene outlives the load
    // even if the other holders let go. The scene must not be null.
    m_Scene->AddRef();
    // The remaps are set here, on the main thread, so the preload thread only reads names.
    m_LevelPathName = PathNameInDataFolder(EngineString(levelFile), m_LevelFileSystemPath);
    if (!m_Scene->GetSharedAssetsFile().empty())
        m_SharedPathName = PathNameInDataFolder(m_Scene->GetSharedAssetsFile(), m_SharedFileSystemPath);
}

LoadSceneOperation::~LoadSceneOperation()
{
    m_Scene->Release();
}

EngineString LoadSceneOperation::GetDebugName()
{
    return m_Scene->GetPath();
}

// Unlike the base version, this stops at 0.9: the last tenth is granted at the end of
// IntegrateMainThread. Shared assets are read first, which also places them ahead of the level's
// outside references in the integration queue.
void LoadSceneOperation::Perform()
{
    PersistentManager* manager = GetPersistentManagerPtr();
    // Both readers dereference the manager without a test, so this check has to come before them.
    if (manager == nullptr)
    {
        LogLoadError(Format("Cannot load the scene '%s' before the persistent manager exists.", m_Scene->GetPath().c_str()));
        m_Progress = kLoadedProgress;
        return;
    }
    ReadSharedAssets();
    ReadLevel();
    m_Progress = kLoadedProgress;
}

void LoadSceneOperation::ReadSharedAssets()
{
    if (m_SharedPathName.empty())
        return;
    PersistentManager& manager = *GetPersistentManagerPtr();
    // The scene loads with what it has when its shared assets are missing.
    if (manager.SerializedFileForPath(m_SharedPathName.c_str()) == nullptr)
    {
        LogUnreadableFile(manager, m_SharedPathName, "The shared assets file '%s' was not found.", m_SharedFileSystemPath);
        return;
    }
    const int32_t preloadID = manager.InstanceIDForPathAndPathID(m_SharedPathName.c_str(), kPreloadDataPathID);
    // This lookup runs off the main thread, hence the object creation lock. An asset already in
    // memory is used as it is; otherwise the object is read from the file.
    LockObjectCreation();
    Object* preload = Object::IDToPointer(preloadID);
    UnlockObjectCreation();
    if (preload == nullptr)
        preload = manager.ReadObjectOnly(preloadID);
    // The type test guards the cast below. Empty references, with ID 0, are left out of the load
    // list.
    if (preload != nullptr && preload->Is<PreloadData>())
        for (const PPtr<Object>& asset : static_cast<PreloadData*>(preload)->m_Assets)
            if (asset.GetInstanceID() != 0)
                m_InstanceIDs.push_back(asset.GetInstanceID());

    LoadProgress progress;
    progress.progress = &m_Progress;
    // Shared assets get half of the reading share: 0.9 * 0.5 = 0.45. ReadLevel then works with the
    // full 0.9.
    progress.scale = kLoadedProgress * 0.5f;
    progress.total = static_cast<float>(m_InstanceIDs.size());
    manager.LoadObjectsByInstanceID(m_InstanceIDs.data(), static_cast<int>(m_InstanceIDs.size()), progress, true);
    m_InstanceIDs.clear();
    manager.LoadFileObjects(m_SharedPathName.c_str(), nullptr, nullptr, -1, false, progress);
    // Called once after both loads, so a single pass queues what either of them left pending.
    QueuePendingObjects(manager);
}

void LoadSceneOperation::ReadLevel()
{
    PersistentManager& manager = *GetPersistentManagerPtr();
    // A reason found here does not end the read by itself: if the file still opens, its objects
    // are loaded and the error is reported as well. The later test for an empty reason keeps one
    // failure from being logged twice.
    const EngineString reason = manager.LoadErrorForPath(m_LevelPathName.c_str());
    if (!reason.empty())
    {
        LogLoadError(reason);
        m_LevelError = reason;
    }
    // Held from the file lookup until the pending objects are shared out, so no other user of this
    // lock comes between reading them and taking them. Both ways out of the function must release
    // it.
    manager.LockStreams();
    if (manager.SerializedFileForPath(m_LevelPathName.c_str()) == nullptr)
    {
        manager.UnlockStreams();
        if (reason.empty())
        {
            m_LevelError = Format("The scene file '%s' was not found.", m_LevelFileSystemPath.c_str());
            LogLoadError(m_LevelError);
        }
        return;
    }
    dynamic_array<int64_t> pathIDs(kMemTempAlloc);
    manager.ListPathIDsInFile(m_LevelPathName.c_str(), pathIDs);
    const int count = static_cast<int>(pathIDs.size());
    dynamic_array<int32_t> instanceIDs(kMemTempAlloc);
    // Runs parallel to pathIDs, slot for slot: a file with 200 objects gets 200 slots, and the
    // same count is passed to the load and to the take below.
    instanceIDs.resize_initialized(pathIDs.size(), 0);
    LoadProgress progress;
    progress.progress = &m_Progress;
    progress.scale = kLoadedProgress;
    progress.total = static_cast<float>(count);
    progress.done = static_cast<float>(count);
    // Preallocated identities keep the scene's objects apart from the stored assets: they are
    // not persistent, so their roots join a scene when they wake.
    manager.LoadFileObjects(m_LevelPathName.c_str(), pathIDs.data(), instanceIDs.data(), count, true, progress);
    // Must come before QueuePendingObjects, which queues everything still pending. In the other
    // order the scene's own objects would be woken in time slices, before the scene is installed.
    manager.TakePendingObjects(instanceIDs.data(), count, m_AwakeQueue);
    // Objects of other files that the scene refers to are integrated before it activates.
    QueuePendingObjects(manager);
    manager.UnlockStreams();
}

bool LoadSceneOperation::IntegrateTimeSliced(int budgetMs)
{
    if (!LoadOperation::IntegrateTimeSliced(budgetMs))
        return false;
    // The first time the queue is found finished, the answer is still false, so
    // IntegrateMainThread waits for at least one more call. If call 5 drains the queue, call 6 is
    // the earliest to return true.
    if (!m_DelayedOnce)
    {
        m_DelayedOnce = true;
        return false;
    }
    return true;
}

// The load mode picks the steps. An additive load leaves the other scenes, the global managers and
// the time manager alone; the other modes unload, reset and notify the time manager. Only a single
// load touches video textures and sends the level message, and only the first scene calls the
// physics manager.
void LoadSceneOperation::IntegrateMainThread()
{
    RuntimeSceneManager& scenes = GetSceneManager();
    scenes.PushIntegratingScene(m_Scene);
    // Frees only the base class's queue; the scene's own objects wait in m_AwakeQueue, which is
    // needed until the end of this method.
    FreeIntegrationQueues();
    if (m_LoadMode == RuntimeSceneManager::kLoadSingle)
    {
        if (IAudio* audio = GetIAudio())
            audio->VideoTexturesOnSceneLoad();
    }
    if (m_LoadMode != RuntimeSceneManager::kLoadAdditive)
        UnloadPreviousScenes();
    InstallScene();
    if (m_LoadMode != RuntimeSceneManager::kLoadAdditive && s_ResetAfterSceneLoad != nullptr)
        s_ResetAfterSceneLoad();
    if (m_LoadMode == RuntimeSceneManager::kLoadSingle)
        SendMessageToAllGameObjects(kOnLevelWasLoaded, &PlainTypes::Int, m_Scene->GetBuildIndex());
    if (m_LoadMode != RuntimeSceneManager::kLoadAdditive)
    {
        if (TimeManager* time = GetTimeManagerPtr())
            time->OnLevelLoaded();
    }
    if (m_LoadMode == RuntimeSceneManager::kLoadFirstScene)
    {
        if (GameManager* physics = GetGlobalManager(kPhysicsManagerSlot))
            physics->OnLoaded(0);
    }

    // Set before the callbacks below, so they and the scripts see the scene as loaded.
    m_Scene->SetLoadingState(RuntimeScene::kLoaded);
    scenes.FinishLoading(m_Scene);
    scenes.PopIntegratingScene();
    // An active scene that is still there keeps its place; the new one steps in only when there is
    // none.
    if (scenes.GetActiveScene() == nullptr)
        scenes.SetActiveScene(m_Scene);
    if (s_LoadDone != nullptr)
        s_LoadDone(m_Scene, m_LoadMode);
    if (!m_LevelError.empty() && s_LoadFailed != nullptr)
        s_LoadFailed(m_Scene->GetPath().c_str(), m_LevelError.c_str());
    // Scripts hear of the scene from here.
    scenes.InvokeSceneLoaded(*m_Scene, m_LoadMode);
    // The script handle keeps the operation until it is collected, often for many loads more:
    // the queue of a whole scene's objects must not stay with it.
    m_AwakeQueue.Free();
    m_Progress = 1.0f;
}

void LoadSceneOperation::UnloadPreviousScenes()
{
    // What the "DontDestroyOnLoad" objects reach survives the unload, and so does this scene:
    // its objects are live already, though not yet in a scene.
    RuntimeSceneManager& scenes = GetSceneManager();
    // The set belongs to the scene manager and is filled through this reference. It must be
    // complete before either unload path runs and is cleared after both.
    InstanceIDSet& kept = scenes.StartUnloadProtection();
    scenes.CollectDontDestroyOnLoadReferences(kept);
    dynamic_array<int32_t> ownObjects(kMemTempAlloc);
    m_AwakeQueue.AppendInstanceIDs(ownObjects);
    for (int32_t id : ownObjects)
        kept.Insert(id, true);
    // An installed step replaces the built-in unload entirely, so it has to do the whole job; the
    // kept set is ready for it by then.
    if (s_UnloadPreviousSceneObjects != nullptr)
        s_UnloadPreviousSceneObjects();
    else
    {
        scenes.DestroyRootsOfReplacedScenes();
        scenes.UnloadAllScenesForReplacement();
    }
    scenes.ClearUnloadProtection();
}

void LoadSceneOperation::InstallScene()
{
    m_AwakeQueue.RegisterAll();
    // Managers are placed, and for non-additive loads made global, before anything wakes, so code
    // run on waking finds this scene's managers. Level manager 2, for example, goes to global slot
    // kFirstLevelGameManagerSlot + 2; a manager the scene lacks leaves its global slot unchanged.
    InstallLevelManagers();
    if (m_LoadMode != RuntimeSceneManager::kLoadAdditive)
        for (int i = 0; i < RuntimeScene::kLevelManagerCount; ++i)
            if (GameManager* manager = m_Scene->GetLevelManager(i))
                SetGlobalManager(kFirstLevelGameManagerSlot + i, manager);
    GlobalCallbacks::Get().sceneObjectsLoaded.Invoke(m_Scene, m_LoadMode);
    // Stored links are repaired before anything wakes or walks them.
    m_AwakeQueue.CheckGameObjectLinks();
    m_AwakeQueue.AwakeAll(kAwakeFromLoad, false);
    // The hook sees the objects after they have woken but before their game objects are activated.
    if (s_ObjectsIntegrated != nullptr)
    {
        dynamic_array<int32_t> objects(kMemTempAlloc);
        m_AwakeQueue.AppendInstanceIDs(objects);
        s_ObjectsIntegrated(m_Scene, objects, m_LoadMode);
    }
    ActivateGameObjects();
}

void LoadSceneOperation::InstallLevelManagers()
{
    const GlobalManagerTable& table = GetGlobalManagerTable();
    for (const AwakeQueue::Item& item : m_AwakeQueue.GetGroup(m_AwakeQueue.AwakeGroupOf(TypeOf<GameManager>())))
    {
        Object* object = Object::IDToPointer(item.instanceID);
        if (object == nullptr || !object->Is<LevelGameManager>())
            continue;
        // The first slot whose expected type fits takes the object, and the break keeps it out of
        // later slots. When the slot is already filled, the earlier manager stays and the newcomer
        // is only logged.
        for (int i = 0; i < RuntimeScene::kLevelManagerCount; ++i)
        {
            const RuntimeTypeInfo* expected = table.expectedTypes[kFirstLevelGameManagerSlot + i];
            if (expected == nullptr || !object->GetRuntimeType()->IsDerivedFrom(expected))
                continue;
            if (m_Scene->GetLevelManager(i) != nullptr)
                LogLoadError(Format("Multiple managers are loaded of type: %s", expected->className));
            else
                m_Scene->SetLevelManager(i, static_cast<GameManager*>(object));
            break;
        }
    }
}

void LoadSceneOperation::ActivateGameObjects()
{
    // Waking cached each game object's activity; forgetting it for the active ones makes the
    // activation below treat them as newly active, so their components wake as activated.
    dynamic_array<GameObject*> active(kMemTempAlloc);
    for (const AwakeQueue::Item& item : m_AwakeQueue.GetGroup(m_AwakeQueue.AwakeGroupOf(TypeOf<GameObject>())))
    {
        Object* object = Object::IDToPointer(item.instanceID);
        if (object != nullptr && object->Is<GameObject>() && static_cast<GameObject*>(object)->IsActiveInHierarchy())
            active.push_back(static_cast<GameObject*>(object));
    }
    // A separate pass, so no cache is reset while activity in the hierarchy is still being asked
    // for other objects.
    for (GameObject* gameObject : active)
        gameObject->ResetActiveCache();

    // Activation may run code that changes the roots, so they are taken first.
    dynamic_array<int32_t> roots(kMemTempAlloc);
    List<Transform>& rootList = m_Scene->GetRoots();
    for (ListNode<Transform>* node = rootList.begin(); node != rootList.end(); node = node->GetNext())
        if (GameObject* gameObject = node->GetData()->GetGameObjectPtr())
            roots.push_back(gameObject->GetInstanceID());
    // Roots are held by ID and looked up again each time, because activating one may destroy
    // another: a vanished root gives null and is passed over, as is one that is switched off
    // itself.
    for (int32_t instanceID : roots)
    {
        Object* object = Object::IDToPointer(instanceID);
        if (object != nullptr && object->Is<GameObject>() && static_cast<GameObject*>(object)->IsSelfActive())
            static_cast<GameObject*>(object)->UpdateActivation(0);
    }
}
