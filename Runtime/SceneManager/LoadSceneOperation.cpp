#include "Runtime/SceneManager/LoadSceneOperation.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// The awake mode of objects read from a file.
constexpr int kAwakeFromLoad = 3;

SceneIntegrationCallback s_ObjectsLoaded = nullptr;
SceneIntegrationCallback s_LoadDone = nullptr;

void LogError(const EngineString& message)
{
    LogString(message.c_str(), 0, "", __LINE__, kLogModeError);
}

// The persistent manager's reason when the file exists but cannot be read, else "not found".
void LogUnreadableFile(PersistentManager& manager, const EngineString& pathName, const char* notFoundFormat, const EngineString& fileSystemPath)
{
    const EngineString reason = manager.LoadErrorForPath(pathName.c_str());
    LogError(reason.empty() ? Format(notFoundFormat, fileSystemPath.c_str()) : reason);
}
}

void SetSceneIntegrationCallbacks(SceneIntegrationCallback objectsLoaded, SceneIntegrationCallback loadDone)
{
    s_ObjectsLoaded = objectsLoaded;
    s_LoadDone = loadDone;
}

LoadSceneOperation::LoadSceneOperation(MemLabelId label, const char* scenePath, int buildIndex, const char* levelFile, const char* sharedAssetsFile)
    : AsyncOperation(label)
    , m_ScenePath(scenePath, label)
    , m_BuildIndex(buildIndex)
    , m_LevelFile(levelFile, label)
    , m_SharedAssetsFile(sharedAssetsFile, label)
    , m_AwakeQueue(label)
    , m_Scene(nullptr)
    , m_State(kQueued)
    , m_Progress(0.0f)
    , m_AllowSceneActivation(true)
    , m_StepQueued(false)
{
}

LoadSceneOperation::~LoadSceneOperation()
{
    if (m_Scene != nullptr)
        m_Scene->Release();
}

void LoadSceneOperation::SetAllowSceneActivation(bool allow)
{
    m_AllowSceneActivation = allow;
    if (allow && m_State == kWaitingForActivation && !m_StepQueued)
        QueueStep();
}

void LoadSceneOperation::LoadSynchronously()
{
    ReadFiles();
    if (m_State == kWaitingForActivation)
        Activate();
}

void LoadSceneOperation::LoadAsynchronously()
{
    // The loader's reference, dropped once the operation is done.
    Retain();
    QueueStep();
}

void LoadSceneOperation::QueueStep()
{
    BackgroundJobQueue* queue = GetBackgroundJobQueue();
    if (queue == nullptr)
    {
        StepJob(this);
        return;
    }
    m_StepQueued = true;
    queue->QueueMainThreadJob(StepJob, this);
}

void LoadSceneOperation::StepJob(void* userData)
{
    LoadSceneOperation* operation = static_cast<LoadSceneOperation*>(userData);
    operation->m_StepQueued = false;
    operation->Step();
    if (operation->IsDone())
        operation->Release();
}

void LoadSceneOperation::Step()
{
    if (m_State == kQueued)
        ReadFiles();
    // A job queued while the main-thread jobs run would run in the same pass, so reading and
    // activation share one step when activation is allowed.
    if (m_State == kWaitingForActivation && m_AllowSceneActivation)
        Activate();
}

EngineString LoadSceneOperation::PathNameInDataFolder(const EngineString& fileName, EngineString& fileSystemPath) const
{
    fileSystemPath = AppendPathName(GetSceneManager().GetDataFolder(), fileName);
    PathNamePersistentManager* manager = dynamic_cast<PathNamePersistentManager*>(GetPersistentManagerPtr());
    if (manager == nullptr)
        return fileSystemPath;
    manager->SetPathRemap(fileName.c_str(), fileSystemPath.c_str());
    return fileName;
}

void LoadSceneOperation::ReadFiles()
{
    PersistentManager* manager = GetPersistentManagerPtr();
    if (manager == nullptr)
    {
        LogError(Format("Cannot load the scene '%s' before the persistent manager exists.", m_ScenePath.c_str()));
        Finish();
        return;
    }

    // The scene loads with what it has when its shared assets are missing.
    EngineString sharedFileSystemPath;
    const EngineString shared = PathNameInDataFolder(m_SharedAssetsFile, sharedFileSystemPath);
    if (!manager->LoadWholeFile(shared.c_str()))
        LogUnreadableFile(*manager, shared, "The shared assets file '%s' was not found.", sharedFileSystemPath);

    EngineString levelFileSystemPath;
    const EngineString level = PathNameInDataFolder(m_LevelFile, levelFileSystemPath);
    if (manager->SerializedFileForPath(level.c_str()) == nullptr)
    {
        LogUnreadableFile(*manager, level, "The scene file '%s' was not found.", levelFileSystemPath);
        Finish();
        return;
    }
    dynamic_array<int64_t> pathIDs(kMemTempAlloc);
    manager->ListPathIDsInFile(level.c_str(), pathIDs);
    const int count = static_cast<int>(pathIDs.size());
    dynamic_array<int32_t> instanceIDs(kMemTempAlloc);
    instanceIDs.resize_initialized(pathIDs.size(), 0);
    LoadProgress progress;
    progress.progress = &m_Progress;
    progress.scale = kLoadedProgress;
    progress.total = static_cast<float>(count);
    // Preallocated identities keep the scene's objects apart from the stored assets: they are
    // not persistent, so their roots join a scene when they wake.
    manager->LoadFileObjects(level.c_str(), pathIDs.data(), instanceIDs.data(), count, true, progress);
    manager->TakePendingObjects(instanceIDs.data(), count, m_AwakeQueue);
    // Objects of other files that the scene refers to are ready before it activates.
    manager->IntegrateAllPendingObjects();
    m_Progress = kLoadedProgress;
    m_State = kWaitingForActivation;
}

void LoadSceneOperation::Activate()
{
    RuntimeSceneManager& scenes = GetSceneManager();
    m_Scene = scenes.CreateScene(m_ScenePath.c_str(), m_BuildIndex);
    m_Scene->AddRef();
    // New roots join the scene while it wakes.
    scenes.PushIntegratingScene(m_Scene);
    m_AwakeQueue.RegisterAll();
    InstallLevelManagers();
    if (s_ObjectsLoaded != nullptr)
        s_ObjectsLoaded(m_Scene, m_LoadMode);
    m_AwakeQueue.AwakeAll(kAwakeFromLoad, false);
    ActivateGameObjects();
    scenes.PopIntegratingScene();
    scenes.SetActiveScene(m_Scene);
    if (s_LoadDone != nullptr)
        s_LoadDone(m_Scene, m_LoadMode);
    Finish();
}

void LoadSceneOperation::InstallLevelManagers()
{
    const GlobalManagerTable& table = GetGlobalManagerTable();
    for (const AwakeQueue::Item& item : m_AwakeQueue.GetGroup(m_AwakeQueue.AwakeGroupOf(TypeOf<GameManager>())))
    {
        Object* object = Object::IDToPointer(item.instanceID);
        if (object == nullptr || !object->Is<LevelGameManager>())
            continue;
        for (int i = 0; i < RuntimeScene::kLevelManagerCount; ++i)
        {
            const RuntimeTypeInfo* expected = table.expectedTypes[kFirstLevelGameManagerSlot + i];
            if (expected == nullptr || !object->GetRuntimeType()->IsDerivedFrom(expected))
                continue;
            if (m_Scene->GetLevelManager(i) != nullptr)
                LogError(Format("Multiple managers are loaded of type: %s", expected->className));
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
    for (GameObject* gameObject : active)
        gameObject->ResetActiveCache();

    // Activation may run code that changes the roots, so they are taken first.
    dynamic_array<int32_t> roots(kMemTempAlloc);
    List<Transform>& rootList = m_Scene->GetRoots();
    for (ListNode<Transform>* node = rootList.begin(); node != rootList.end(); node = node->GetNext())
        if (GameObject* gameObject = node->GetData()->GetGameObjectPtr())
            roots.push_back(gameObject->GetInstanceID());
    for (int32_t instanceID : roots)
    {
        Object* object = Object::IDToPointer(instanceID);
        if (object != nullptr && object->Is<GameObject>() && static_cast<GameObject*>(object)->IsSelfActive())
            static_cast<GameObject*>(object)->UpdateActivation(0);
    }
}

void LoadSceneOperation::Finish()
{
    m_State = kDone;
    m_Progress = 1.0f;
    InvokeCompletion();
}
