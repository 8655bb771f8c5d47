/*
 * Keeps the run-time list of scenes and moves each scene through loading, active, unloading and
 * released states. A load puts a new scene into both the loaded and the loading list, each with
 * its own reference, and queues an operation; FinishLoading later takes it off the loading list.
 * Unloading goes the other way: roots destroyed, hooks told, level managers destroyed, then
 * ReleaseScene drops the list's reference. The loaded list therefore also holds scenes that are
 * not loaded yet, so code here checks the state as well as membership. One extra scene, for
 * objects that survive replacing loads, is kept outside both lists.
 */
#include "Runtime/SceneManager/RuntimeSceneManager.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/CallbackArray.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Misc/StartupObjectHolder.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/SceneManager/UnloadUnusedAssetsOperation.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Transform/Transform.h"

namespace
{
StartupObjectHolder<RuntimeSceneManager> s_SceneManager(kMemSceneManager, "SceneManager");

// Registration touches just these arrays and not the manager object. Scenes are passed to the
// hooks as handles, which GetSceneByHandle turns back into pointers while the scene is still
// listed.
CallbackArrayWith<int32_t, int> s_SceneLoadedCallbacks;
CallbackArrayWith<int32_t> s_SceneUnloadedCallbacks;
CallbackArrayWith<int32_t, int32_t> s_ActiveSceneChangedCallbacks;
CallbackArrayWith<int32_t, int32_t> s_ScenesMergedCallbacks;

// Whether the array took the callback: a full one logs and keeps nothing.
template<class... Args>
bool RegisterInto(CallbackArrayWith<Args...>& array, void (*callback)(Args...))
{
    // Success is read from the count: with 65 entries in place it is 65 before and after, so the
    // answer is false.
    const uint32_t before = array.GetCount();
    array.Register(callback, nullptr, nullptr);
    return array.GetCount() > before;
}

template<class... Args>
void UnregisterFrom(CallbackArrayWith<Args...>& array, void (*callback)(Args...))
{
    // The null second argument pairs with the nulls RegisterInto passes; a callback registered
    // with other data would need its own way out.
    array.Unregister(reinterpret_cast<void*>(callback), nullptr);
}

void LogSceneError(const EngineString& message)
{
    LogString(message.c_str(), 0, "", __LINE__, kLogModeError);
}
}

RuntimeSceneManager& GetSceneManager()
{
    // The holder's pointer is used unchecked, so this may be called only while the holder has its
    // object.
    return *s_SceneManager.Get();
}

bool RegisterSceneLoadedCallback(SceneLoadedCallback callback) { return RegisterInto(s_SceneLoadedCallbacks, callback); }
void UnregisterSceneLoadedCallback(SceneLoadedCallback callback) { UnregisterFrom(s_SceneLoadedCallbacks, callback); }
bool RegisterSceneUnloadedCallback(SceneUnloadedCallback callback) { return RegisterInto(s_SceneUnloadedCallbacks, callback); }
void UnregisterSceneUnloadedCallback(SceneUnloadedCallback callback) { UnregisterFrom(s_SceneUnloadedCallbacks, callback); }
bool RegisterActiveSceneChangedCallback(ActiveSceneChangedCallback callback) { return RegisterInto(s_ActiveSceneChangedCallbacks, callback); }
void UnregisterActiveSceneChangedCallback(ActiveSceneChangedCallback callback) { UnregisterFrom(s_ActiveSceneChangedCallbacks, callback); }
bool RegisterScenesMergedCallback(ScenesMergedCallback callback) { return RegisterInto(s_ScenesMergedCallbacks, callback); }
void UnregisterScenesMergedCallback(ScenesMergedCallback callback) { UnregisterFrom(s_ScenesMergedCallbacks, callback); }

// The scene for kept objects is created directly and not through CreateScene, so it stays out of
// m_LoadedScenes and the loops over that list pass it by.
RuntimeSceneManager::RuntimeSceneManager()
    : m_LoadedScenes(kMemDynamicArray)
    , m_LoadingScenes(kMemDynamicArray)
    , m_ActiveScene(nullptr)
    , m_IntegratingScenes(kMemSceneManager)
    , m_DontDestroyOnLoadScene(RuntimeScene::Create("", -1))
    , m_DataFolder(kMemSceneManager)
{
}

RuntimeSceneManager::~RuntimeSceneManager()
{
    // The loading list owns a reference of its own on top of the loaded list's, so it is dropped
    // here separately.
    while (!m_LoadingScenes.empty())
    {
        m_LoadingScenes.back()->Release();
        m_LoadingScenes.pop_back();
    }
    // ReleaseScene erases the entry it is given, which is what makes this loop end.
    while (!m_LoadedScenes.empty())
        ReleaseScene(m_LoadedScenes.back());
    // ReleaseScene would ignore this scene because it is not in the loaded list, so its roots are
    // unlinked and its reference dropped by hand.
    m_DontDestroyOnLoadScene->GetRoots().clear();
    m_DontDestroyOnLoadScene->Release();
}

// The reference from Create passes to the loaded list and is dropped in ReleaseScene. The caller
// gets a plain pointer and must add a reference to keep the scene longer. Nothing is queued and no
// hook is called.
RuntimeScene* RuntimeSceneManager::CreateScene(const char* path, int buildIndex)
{
    RuntimeScene* scene = RuntimeScene::Create(path, buildIndex);
    m_LoadedScenes.push_back(scene);
    return scene;
}

void RuntimeSceneManager::RemoveFromList(dynamic_array<RuntimeScene*>& list, RuntimeScene* scene)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == scene)
        {
            list.erase(list.begin() + i);
            return;
        }
}

// Does nothing for a scene that is not listed, so the list's reference is dropped once at most.
// The caller's pointer may be dead afterwards unless another reference is held.
void RuntimeSceneManager::ReleaseScene(RuntimeScene* scene)
{
    for (size_t i = 0; i < m_LoadedScenes.size(); ++i)
    {
        if (m_LoadedScenes[i] != scene)
            continue;
        m_LoadedScenes.erase(m_LoadedScenes.begin() + i);
        if (m_ActiveScene == scene)
            m_ActiveScene = nullptr;
        // Walks backwards so that erasing an entry does not shift one that is still to be checked;
        // the same scene may be on the stack more than once.
        for (size_t j = m_IntegratingScenes.size(); j-- > 0;)
            if (m_IntegratingScenes[j] == scene)
                m_IntegratingScenes.erase(m_IntegratingScenes.begin() + j);
        // The roots are unlinked, not destroyed, and this must come before Release, which may end
        // the scene that owns the list.
        scene->GetRoots().clear();
        scene->Release();
        return;
    }
}

// The outputs are reset first, so a failed call leaves empty strings and -1. A build index other
// than -1 wins and the name is then ignored.
bool RuntimeSceneManager::ResolveScene(const EngineString& name, int buildIndex, EngineString& path, EngineString& levelFile, EngineString& sharedAssetsFile, int& resolvedIndex) const
{
    path.clear();
    levelFile.clear();
    sharedAssetsFile.clear();
    resolvedIndex = -1;
    const BuildSettings* settings = GetBuildSettingsPtr();
    if (settings == nullptr)
        return false;
    // The index is used on both the scene list and the level file names, so the shorter one sets
    // the limit: with 5 scenes and 3 file names, index 3 is refused.
    const int sceneCount = std::min(settings->GetSceneCount(), static_cast<int>(settings->GetLevelFileNames().size()));
    int index = buildIndex;
    if (buildIndex == -1)
        index = name.empty() ? -1 : settings->GetSceneIndex(name);
    // Any other negative index counts as too large.
    if (index < 0 || index >= sceneCount)
        return false;
    path = settings->GetScenePathAt(index);
    levelFile = settings->GetLevelFileNames()[index];
    if (path.empty() && levelFile.empty())
        return false;
    // The shared assets file is named by build index alone: index 2 gives "sharedassets2.assets".
    sharedAssetsFile = Format("sharedassets%d.assets", index);
    resolvedIndex = index;
    return true;
}

LoadSceneOperation* RuntimeSceneManager::LoadScene(const EngineString& name, int buildIndex, LoadMode mode, bool mustCompleteNextFrame)
{
    EngineString path, levelFile, sharedAssetsFile;
    int index = -1;
    if (!ResolveScene(name, buildIndex, path, levelFile, sharedAssetsFile, index))
    {
        // The index is tested first because ResolveScene ignores the name when one is given, so
        // the message names what was really looked up.
        if (buildIndex >= 0)
            LogSceneError(Format("Scene with build index: %d couldn't be loaded because it has not been added to the build settings.\nTo add a scene to the build settings use the menu File->Build Settings...", buildIndex));
        else if (!name.empty())
            LogSceneError(Format("Scene '%s' couldn't be loaded because it has not been added to the build settings or the AssetBundle has not been loaded.\nTo add a scene to the build settings use the menu File->Build Settings...", name.c_str()));
        else
            LogSceneError(Format("Cannot load scene: Invalid scene name (empty string) and invalid build index %d", buildIndex));
        return nullptr;
    }
    // The load is queued before the unused-asset unload below. An additive or first-scene load
    // queues no such unload.
    LoadSceneOperation* operation = LoadSceneFromFiles(path, levelFile, sharedAssetsFile, index, mode, mustCompleteNextFrame);
    // A scene that replaces the others is followed by the unload of what only they used.
    if (mode == kLoadSingle)
        UnloadUnusedAssetsOperation::Queue(true)->Release();
    return operation;
}

// Leaves the scene with two references: the one from Create for the loaded list and the AddRef for
// the loading list. The caller owns a reference to the returned operation.
LoadSceneOperation* RuntimeSceneManager::LoadSceneFromFiles(const EngineString& scenePath, const EngineString& levelFile, const EngineString& sharedAssetsFile, int buildIndex, LoadMode mode, bool mustCompleteNextFrame)
{
    RuntimeScene* scene = RuntimeScene::Create(scenePath.c_str(), buildIndex);
    scene->SetSharedAssetsFile(sharedAssetsFile);
    // Set before the scene is listed: this state makes CanUnloadScene refuse it and keeps it
    // through UnloadAllScenesForReplacement.
    scene->SetLoadingState(RuntimeScene::kLoading);
    m_LoadedScenes.push_back(scene);
    // Load operations live under the file label.
    LoadSceneOperation* operation = NewSharedObject<LoadSceneOperation>(kMemFile, scene, levelFile.c_str(), mode, mustCompleteNextFrame);
    scene->AddRef();
    m_LoadingScenes.push_back(scene);
    // Queued last, when both lists already hold the scene the operation works on.
    GetPreloadManager().AddToQueue(operation);
    return operation;
}

bool RuntimeSceneManager::LoadSceneSynchronous(const EngineString& scenePath, const EngineString& levelFile, const EngineString& sharedAssetsFile, int buildIndex, LoadMode mode)
{
    LoadSceneOperation* operation = LoadSceneFromFiles(scenePath, levelFile, sharedAssetsFile, buildIndex, mode, false);
    // Waits for the whole queue and not just for this load, so operations queued earlier are
    // completed here too.
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    operation->Release();
    return true;
}

// Drops the loading list's reference only; the scene lives on through the loaded list. A scene
// that is not in the loading list is left as it is.
void RuntimeSceneManager::FinishLoading(RuntimeScene* scene)
{
    for (size_t i = 0; i < m_LoadingScenes.size(); ++i)
        if (m_LoadingScenes[i] == scene)
        {
            m_LoadingScenes.erase(m_LoadingScenes.begin() + i);
            scene->Release();
            return;
        }
}

bool RuntimeSceneManager::SetActiveScene(RuntimeScene* scene)
{
    // Clearing leaves the global manager slots as they are and calls no hook.
    if (scene == nullptr)
    {
        m_ActiveScene = nullptr;
        return false;
    }
    if (scene == m_ActiveScene || !scene->IsLoaded())
        return false;
    RuntimeScene* previous = m_ActiveScene;
    m_ActiveScene = scene;
    // A slot whose manager this scene lacks keeps what it held before.
    for (int i = 0; i < RuntimeScene::kLevelManagerCount; ++i)
        if (GameManager* manager = scene->GetLevelManager(i))
            SetGlobalManager(kFirstLevelGameManagerSlot + i, manager);
    // Called after the switch, so a hook that asks for the active scene gets the new one. Handle 0
    // stands for no previous scene.
    s_ActiveSceneChangedCallbacks.Invoke(previous != nullptr ? previous->GetHandle() : 0, scene->GetHandle());
    return true;
}

// The order is the reverse of GetSceneForNewRoots: with A active and B being integrated, this
// gives A while new roots go to B.
RuntimeScene* RuntimeSceneManager::GetActiveScene() const
{
    if (m_ActiveScene != nullptr)
        return m_ActiveScene;
    return m_IntegratingScenes.empty() ? nullptr : m_IntegratingScenes.back();
}

// Objects created while a scene is being set up must land in that scene even though another is
// active. The result is null when neither exists.
RuntimeScene* RuntimeSceneManager::GetSceneForNewRoots() const
{
    if (!m_IntegratingScenes.empty() && m_IntegratingScenes.back() != nullptr)
        return m_IntegratingScenes.back();
    return m_ActiveScene;
}

// Scenes that are still loading are found too, since the list holds them. The scene for kept
// objects is compared separately because it is not listed.
RuntimeScene* RuntimeSceneManager::GetSceneByHandle(int32_t handle) const
{
    for (RuntimeScene* scene : m_LoadedScenes)
        if (scene->GetHandle() == handle)
            return scene;
    return m_DontDestroyOnLoadScene->GetHandle() == handle ? m_DontDestroyOnLoadScene : nullptr;
}

// Null, or an object that is neither a game object nor a component with one, is ignored silently;
// just a non-root gets the warning.
void RuntimeSceneManager::DontDestroyOnLoad(Object* object)
{
    GameObject* gameObject = nullptr;
    if (object != nullptr && object->Is<GameObject>())
        gameObject = static_cast<GameObject*>(object);
    else if (object != nullptr && object->Is<Zizav::Component>())
        gameObject = static_cast<Zizav::Component*>(object)->GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    Transform* transform = gameObject->QueryTransform();
    if (transform == nullptr || transform->GetParent() != nullptr)
    {
        LogString("DontDestroyOnLoad only work for root GameObjects or components on root GameObjects.", 0, "", __LINE__, kLogModeWarning);
        return;
    }
    if (transform->GetScene() == m_DontDestroyOnLoadScene)
        return;
    // Taken out of the old scene's root list before it joins the new one. Children need no step of
    // their own, as they hang from this root.
    transform->UnlinkFromScene();
    transform->LinkIntoScene(m_DontDestroyOnLoadScene);
}

namespace
{
// The strong-reference collector, with a game object's and a plain transform's references
// followed through their own pointers: a game object strongly references exactly its
// components, a transform its game object and its children. Every other object's references
// go through its transfer. The set is the one the transfer alone would give, without an
// instance-ID lookup and a transfer for each object of the kept hierarchies.
class HierarchyIDCollector : public GenerateIDFunctor
{
public:
    explicit HierarchyIDCollector(InstanceIDSet& ids)
        : m_IDs(ids) {}

    // Called back by the transfer for each reference it meets. The ID is returned unchanged, so
    // the walk collects without remapping anything. Weak references and IDs already in the set end
    // here.
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) override
    {
        if ((metaFlags & kStrongReferenceMetaFlag) == 0 || m_IDs.Contains(instanceID))
            return instanceID;
        if (Object* object = FindObjectOrLoad(instanceID))
            Collect(*object);
        return instanceID;
    }

    // A live object's pointer stands for the lookup of its instance ID; one without an ID
    // (0) would resolve to nothing.
    void Reach(Object* object)
    {
        if (object != nullptr && object->GetInstanceID() != 0 && !m_IDs.Contains(object->GetInstanceID()))
            Collect(*object);
    }

private:
    void Collect(Object& object)
    {
        // Inserted before its references are followed, which is what ends cycles: game object 10
        // reaches its transform 11, which reaches 10 again and stops because 10 is in the set.
        m_IDs.Insert(object.GetInstanceID(), true);
        const RuntimeTypeInfo* type = object.GetRuntimeType();
        // The exact type is compared, so a class derived from Transform goes through its transfer
        // below, where references of its own are seen as well.
        if (type == TypeOf<GameObject>())
        {
            GameObject& gameObject = static_cast<GameObject&>(object);
            for (int i = 0; i < gameObject.GetComponentCount(); ++i)
                Reach(gameObject.GetComponentContainerInternal()[i].component.Get());
            return;
        }
        if (type == TypeOf<Transform>())
        {
            Transform& transform = static_cast<Transform&>(object);
            Reach(transform.GetGameObjectPtr());
            for (int i = 0; i < transform.GetChildCount(); ++i)
                Reach(&transform.GetChild(i));
            return;
        }
        // The transfer reports each reference to GenerateInstanceID, which comes back to Collect
        // for the new strong ones.
        RemapPPtrTransfer transfer(0, false, this);
        object.TransferRemapPPtr(transfer);
    }

    InstanceIDSet& m_IDs;
};
}

// The set is not emptied here, and an ID already in it stops the walk at that object. Pass an
// emptied one, such as StartUnloadProtection returns.
void RuntimeSceneManager::CollectDontDestroyOnLoadReferences(InstanceIDSet& ids)
{
    HierarchyIDCollector collector(ids);
    List<Transform>& roots = m_DontDestroyOnLoadScene->GetRoots();
    for (ListNode<Transform>* node = roots.begin(); node != roots.end(); node = node->GetNext())
        collector.Reach(node->GetData()->GetGameObjectPtr());
}

bool RuntimeSceneManager::CanUnloadScene(RuntimeScene* scene)
{
    // The pointer is only compared until it is found in the list, so null or an already released
    // scene is refused without being read.
    bool listed = false;
    for (RuntimeScene* loaded : m_LoadedScenes)
        listed = listed || loaded == scene;
    if (!listed || scene->GetLoadingState() == RuntimeScene::kLoading || scene->GetLoadingState() == RuntimeScene::kUnloading)
        return false;
    // A scene that holds no loaded content does not count towards the last loaded scene, so it may
    // go at any time.
    if (!scene->IsLoaded())
        return true;
    // Scenes still loading are not counted: with one loaded and one loading, the loaded one is
    // refused.
    int loadedCount = 0;
    for (RuntimeScene* loaded : m_LoadedScenes)
        loadedCount += loaded->IsLoaded() ? 1 : 0;
    if (loadedCount == 1)
    {
        LogString(Format("Unloading the last loaded scene %s(build index: %d), is not supported. Please use SceneManager.LoadScene()/EditorSceneManager.OpenScene() to switch to another scene.", scene->GetPath().c_str(), scene->GetBuildIndex()).c_str(), 0, "", __LINE__, kLogModeWarning);
        return false;
    }
    return true;
}

void RuntimeSceneManager::DestroyRoots(RuntimeScene& scene)
{
    // Destroying runs code that may change the roots, so they are taken first.
    dynamic_array<int32_t> roots(kMemTempAlloc);
    List<Transform>& rootList = scene.GetRoots();
    for (ListNode<Transform>* node = rootList.begin(); node != rootList.end(); node = node->GetNext())
        if (GameObject* gameObject = node->GetData()->GetGameObjectPtr())
            roots.push_back(gameObject->GetInstanceID());
    // IDs are kept instead of pointers because destroying one root may destroy another; the lookup
    // then gives null and the entry is skipped.
    for (int32_t instanceID : roots)
        if (Object* object = Object::IDToPointer(instanceID))
            DestroyObjectImmediate(object);
}

void RuntimeSceneManager::DestroyLevelManagers(RuntimeScene& scene)
{
    for (int i = 0; i < RuntimeScene::kLevelManagerCount; ++i)
        if (GameManager* manager = scene.GetLevelManager(i))
        {
            // The slot is emptied only when it holds this scene's manager. Unloading B while A is
            // active must leave A's managers in place.
            if (GetGlobalManager(kFirstLevelGameManagerSlot + i) == manager)
                SetGlobalManager(kFirstLevelGameManagerSlot + i, nullptr);
            DestroyObjectImmediate(manager);
            // Cleared so that the scene keeps no pointer to the destroyed manager.
            scene.SetLevelManager(i, nullptr);
        }
}

bool RuntimeSceneManager::UnloadScene(RuntimeScene* scene)
{
    if (!CanUnloadScene(scene))
        return false;
    // Set before any outside code runs: a hook or destroy callback that tries to unload this scene
    // again is refused by CanUnloadScene.
    scene->SetLoadingState(RuntimeScene::kUnloading);
    if (m_ActiveScene == scene)
    {
        // The unloading scene is still the active one here, so the callbacks see it as the previous.
        RuntimeScene* next = nullptr;
        // The first other loaded scene in list order takes over. SetActiveScene also puts its
        // level managers into the global slots before this scene's are destroyed.
        for (RuntimeScene* other : m_LoadedScenes)
            if (other != scene && other->IsLoaded())
            {
                next = other;
                break;
            }
        if (next == nullptr || !SetActiveScene(next))
            m_ActiveScene = nullptr;
    }
    DestroyRoots(*scene);
    // The roots are gone by now, but the scene is still listed, so a hook can still look it up by
    // its handle.
    s_SceneUnloadedCallbacks.Invoke(scene->GetHandle());
    DestroyLevelManagers(*scene);
    scene->SetLoadingState(RuntimeScene::kNotLoaded);
    // This may drop the last reference, so the scene must not be touched after it.
    ReleaseScene(scene);
    return true;
}

bool RuntimeSceneManager::MergeScenes(RuntimeScene* source, RuntimeScene* destination)
{
    // Checked before anything moves: a source merged into itself, or one that could not be
    // unloaded afterwards, would lose its objects or keep an empty scene.
    if (source == nullptr || destination == nullptr || source == destination || !source->IsLoaded() || !destination->IsLoaded() ||
        !CanUnloadScene(source))
    {
        LogSceneError(EngineString("MergeScenes needs two different loaded scenes, the source one that can be unloaded."));
        return false;
    }
    List<Transform>& roots = source->GetRoots();
    // Unlinking shortens the list, so taking the first root each time visits them all and keeps
    // their order: A, B merged into a scene holding C gives C, A, B.
    while (!roots.empty())
    {
        Transform* root = roots.begin()->GetData();
        root->UnlinkFromScene();
        root->LinkIntoScene(destination);
    }
    // The hooks run before the unload, while both handles can still be looked up.
    s_ScenesMergedCallbacks.Invoke(source->GetHandle(), destination->GetHandle());
    // No moved root is destroyed, as the source's list is empty by now, but its level managers
    // are, and the unloaded hooks run too. If the source was active, the next active scene is the
    // first other loaded one, not necessarily the destination.
    return UnloadScene(source);
}

void RuntimeSceneManager::DestroyRootsOfReplacedScenes()
{
    // Destroying may run code that changes the loaded list, so the loop below goes over a copy.
    // The scenes themselves stay listed.
    dynamic_array<RuntimeScene*> replaced(kMemTempAlloc);
    for (RuntimeScene* scene : m_LoadedScenes)
        if (scene->IsLoaded())
            replaced.push_back(scene);
    for (RuntimeScene* scene : replaced)
        DestroyRoots(*scene);
}

void RuntimeSceneManager::UnloadAllScenesForReplacement()
{
    // The hooks are called for all loaded scenes first, before any of them is released.
    for (RuntimeScene* scene : m_LoadedScenes)
        if (scene->IsLoaded())
            s_SceneUnloadedCallbacks.Invoke(scene->GetHandle());
    // ReleaseScene erases from the loaded list, so the scenes to drop are copied first. With A
    // loaded and B loading, just A is taken.
    dynamic_array<RuntimeScene*> replaced(kMemTempAlloc);
    for (RuntimeScene* scene : m_LoadedScenes)
        if (scene->GetLoadingState() != RuntimeScene::kLoading)
            replaced.push_back(scene);
    for (RuntimeScene* scene : replaced)
    {
        if (scene->IsLoaded())
        {
            DestroyLevelManagers(*scene);
            // What the engine's unload kept (protected objects) stays, in no scene.
            List<Transform>& roots = scene->GetRoots();
            // Each root is unlinked through its transform, so that it no longer counts itself part
            // of the scene that is about to go.
            while (!roots.empty())
                roots.begin()->GetData()->UnlinkFromScene();
        }
        scene->SetLoadingState(RuntimeScene::kNotLoaded);
        ReleaseScene(scene);
    }
    m_ActiveScene = nullptr;
}

void RuntimeSceneManager::UnloadAllScenes()
{
    // The loading list's reference keeps the scene alive through ReleaseScene, which drops the
    // loaded list's one; the last Release must therefore come after it. No hook is called and no
    // object destroyed here.
    while (!m_LoadingScenes.empty())
    {
        RuntimeScene* scene = m_LoadingScenes.back();
        m_LoadingScenes.pop_back();
        scene->SetLoadingState(RuntimeScene::kNotLoaded);
        ReleaseScene(scene);
        scene->Release();
    }
    while (!m_LoadedScenes.empty())
        ReleaseScene(m_LoadedScenes.back());
    m_ActiveScene = nullptr;
}

void RuntimeSceneManager::InvokeSceneLoaded(RuntimeScene& scene, int mode) const
{
    s_SceneLoadedCallbacks.Invoke(scene.GetHandle(), mode);
}
