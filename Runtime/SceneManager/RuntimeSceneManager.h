#pragma once

#include "Runtime/SceneManager/RuntimeScene.h"
#include "Runtime/Utilities/dynamic_array.h"

// The scenes that exist at run time, the active one, and the stack of scenes being
// integrated (set up) by the loader.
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
    void SetActiveScene(RuntimeScene* scene) { m_ActiveScene = scene; }

    void PushIntegratingScene(RuntimeScene* scene) { m_IntegratingScenes.push_back(scene); }
    void PopIntegratingScene() { m_IntegratingScenes.pop_back(); }
    // Where a new root joins: the last scene being integrated when there is one, else the
    // active scene.
    RuntimeScene* GetSceneForNewRoots() const;

    const dynamic_array<RuntimeScene*>& GetLoadedScenes() const { return m_LoadedScenes; }

private:
    dynamic_array<RuntimeScene*> m_LoadedScenes;
    RuntimeScene* m_ActiveScene;
    dynamic_array<RuntimeScene*> m_IntegratingScenes;
};

RuntimeSceneManager& GetSceneManager();
