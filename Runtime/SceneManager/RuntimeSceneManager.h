#pragma once

#include "Runtime/Misc/HashMap.h"
#include "Runtime/SceneManager/RuntimeScene.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <utility>

class LoadSceneOperation;
class Object;

// Engine hooks of the scene manager: callback arrays (at most 65 entries each), called in
// registration order, the count read again after each call.
using SceneLoadedCallback = void (*)(int32_t sceneHandle, int loadMode);
using SceneUnloadedCallback = void (*)(int32_t sceneHandle);
using ActiveSceneChangedCallback = void (*)(int32_t previousHandle, int32_t newHandle);
using ScenesMergedCallback = void (*)(int32_t sourceHandle, int32_t destinationHandle);

// The scenes that exist at run time, the active one, the ones loading, the stack of scenes
// being integrated (set up) by the loader, and the folder the player's scene files are read
// from. Main thread only.
class RuntimeSceneManager
{
public:
    enum LoadMode
    {
        kLoadSingle = 0,
        kLoadAdditive = 1,
        // The player's first scene.
        kLoadFirstScene = 2,
    };

    RuntimeSceneManager();
    ~RuntimeSceneManager();

    // A new loaded scene (the manager holds one reference).
    RuntimeScene* CreateScene(const char* path, int buildIndex = -1);
    // Unlinks the scene's roots and drops the manager's reference.
    void ReleaseScene(RuntimeScene* scene);

    // Finds the scene in the build settings by name (buildIndex -1: a name without "/" is the
    // file name without folder and extension, with "/" the full path) or by build index.
    bool ResolveScene(const EngineString& name, int buildIndex, EngineString& path, EngineString& levelFile, EngineString& sharedAssetsFile, int& resolvedIndex) const;
    // Queues the load of a build scene and answers its operation with one reference for the
    // caller; null after logging why the scene is not in the build.
    LoadSceneOperation* LoadScene(const EngineString& name, int buildIndex, LoadMode mode, bool mustCompleteNextFrame);
    LoadSceneOperation* LoadSceneFromFiles(const EngineString& scenePath, const EngineString& levelFile, const EngineString& sharedAssetsFile, int buildIndex, LoadMode mode, bool mustCompleteNextFrame);
    // Loads and completes every pending load before answering; false when nothing was queued.
    bool LoadSceneSynchronous(const EngineString& scenePath, const EngineString& levelFile, const EngineString& sharedAssetsFile, int buildIndex, LoadMode mode);

    // The active scene; with none, the scene on top of the integration stack; else null.
    RuntimeScene* GetActiveScene() const;
    // Makes a loaded scene that is not active yet the active one; its level managers that
    // exist go into the level-manager slots of the global manager table. Null clears the
    // active scene. True when the active scene changed.
    bool SetActiveScene(RuntimeScene* scene);

    // False for a scene that is loading or unloading, and (with a warning) for the only
    // loaded scene.
    bool CanUnloadScene(RuntimeScene* scene);
    // Destroys the scene's roots and its level managers and releases it; false when not
    // allowed.
    bool UnloadScene(RuntimeScene* scene);
    // Moves every root of the source to the end of the destination's roots, tells the
    // scenes-merged hooks, then unloads the source. False (logged, nothing moved) unless both
    // are loaded, different, and the source may be unloaded.
    bool MergeScenes(RuntimeScene* source, RuntimeScene* destination);
    // At quit: every scene, loading or not, is released.
    void UnloadAllScenes();
    // Before a single-mode load, after the engine destroyed their objects: the loaded scenes'
    // level managers are destroyed, their roots forget them, and they are released; scenes
    // still loading stay.
    void UnloadAllScenesForReplacement();
    // The roots of every loaded scene destroyed, for a replacing load without the engine's
    // unload of the previous objects.
    void DestroyRootsOfReplacedScenes();
    // A loaded scene, else the "DontDestroyOnLoad" scene when the handle is its own.
    RuntimeScene* GetSceneByHandle(int32_t handle) const;

    // Moves the root game object (of a component: its game object) to the
    // "DontDestroyOnLoad" scene, which loads never replace; anything that is not a root is
    // refused with a warning.
    void DontDestroyOnLoad(Object* object);
    RuntimeScene& GetDontDestroyOnLoadScene() { return *m_DontDestroyOnLoadScene; }
    // Every instance ID reachable from the "DontDestroyOnLoad" scene's roots: their
    // hierarchies and components and what these reference strongly.
    void CollectDontDestroyOnLoadReferences(InstanceIDSet& ids);
    // The objects a replacing load keeps through the engine's unload of the previous scenes'
    // objects, for the unload's duration. A set of the manager, not a hide flag: scripts that
    // look objects up by type while the unload runs still find them.
    // Filled in place, emptied first: the set is large and built once per load.
    InstanceIDSet& StartUnloadProtection()
    {
        m_UnloadProtected.Clear();
        return m_UnloadProtected;
    }
    void ClearUnloadProtection() { m_UnloadProtected.Clear(); }
    bool IsProtectedFromUnload(int32_t instanceID) const { return m_UnloadProtected.Contains(instanceID); }

    void PushIntegratingScene(RuntimeScene* scene) { m_IntegratingScenes.push_back(scene); }
    void PopIntegratingScene() { m_IntegratingScenes.pop_back(); }
    // Where a new root joins: the last scene being integrated when there is one, else the
    // active scene.
    RuntimeScene* GetSceneForNewRoots() const;

    // Every scene that is loading, loaded or unloading.
    const dynamic_array<RuntimeScene*>& GetLoadedScenes() const { return m_LoadedScenes; }
    const dynamic_array<RuntimeScene*>& GetLoadingScenes() const { return m_LoadingScenes; }
    // The load operation's end: the scene leaves the loading list.
    void FinishLoading(RuntimeScene* scene);

    // The player sets it from its data folder; empty means the current directory.
    void SetDataFolder(const EngineString& folder) { m_DataFolder = folder; }
    const EngineString& GetDataFolder() const { return m_DataFolder; }

    void InvokeSceneLoaded(RuntimeScene& scene, int mode) const;

private:
    void RemoveFromList(dynamic_array<RuntimeScene*>& list, RuntimeScene* scene);
    void DestroyRoots(RuntimeScene& scene);
    void DestroyLevelManagers(RuntimeScene& scene);

    dynamic_array<RuntimeScene*> m_LoadedScenes;
    dynamic_array<RuntimeScene*> m_LoadingScenes;
    RuntimeScene* m_ActiveScene;
    dynamic_array<RuntimeScene*> m_IntegratingScenes;
    // Never in the loaded list, never unloaded.
    RuntimeScene* m_DontDestroyOnLoadScene;
    InstanceIDSet m_UnloadProtected;
    EngineString m_DataFolder;
};

RuntimeSceneManager& GetSceneManager();

// False (with "Callback registration failed. Increase kMaxCallback." logged) when full.
bool RegisterSceneLoadedCallback(SceneLoadedCallback callback);
void UnregisterSceneLoadedCallback(SceneLoadedCallback callback);
bool RegisterSceneUnloadedCallback(SceneUnloadedCallback callback);
void UnregisterSceneUnloadedCallback(SceneUnloadedCallback callback);
bool RegisterActiveSceneChangedCallback(ActiveSceneChangedCallback callback);
void UnregisterActiveSceneChangedCallback(ActiveSceneChangedCallback callback);
bool RegisterScenesMergedCallback(ScenesMergedCallback callback);
void UnregisterScenesMergedCallback(ScenesMergedCallback callback);
