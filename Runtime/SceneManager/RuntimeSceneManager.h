#pragma once

#include "Runtime/SceneManager/RuntimeScene.h"
#include "Runtime/Utilities/dynamic_array.h"

// The scenes that exist at run time, the active one, the stack of scenes being integrated
// (set up) by the loader, and the folder the player's scene files are read from.
class RuntimeSceneManager
{
public:
    RuntimeSceneManager();
    ~RuntimeSceneManager();

    // A new loaded scene (the manager holds one reference).
    RuntimeScene* CreateScene(const char* path, int buildIndex = -1);
    // Unlinks the scene's roots and drops the manager's reference.
    void ReleaseScene(RuntimeScene* scene);

    // The active scene; with none, the scene on top of the integration stack; else null.
    RuntimeScene* GetActiveScene() const;
    // The scene's level managers that exist go into the level-manager slots of the global
    // manager table.
    void SetActiveScene(RuntimeScene* scene);

    void PushIntegratingScene(RuntimeScene* scene) { m_IntegratingScenes.push_back(scene); }
    void PopIntegratingScene() { m_IntegratingScenes.pop_back(); }
    // Where a new root joins: the last scene being integrated when there is one, else the
    // active scene.
    RuntimeScene* GetSceneForNewRoots() const;

    const dynamic_array<RuntimeScene*>& GetLoadedScenes() const { return m_LoadedScenes; }

    // The player sets it from its data folder; empty means the current directory.
    void SetDataFolder(const EngineString& folder) { m_DataFolder = folder; }
    const EngineString& GetDataFolder() const { return m_DataFolder; }

private:
    dynamic_array<RuntimeScene*> m_LoadedScenes;
    RuntimeScene* m_ActiveScene;
    dynamic_array<RuntimeScene*> m_IntegratingScenes;
    EngineString m_DataFolder;
};

RuntimeSceneManager& GetSceneManager();
