#include "Runtime/SceneManager/RuntimeSceneManager.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Misc/RuntimeStatic.h"

namespace
{
RuntimeStatic<RuntimeSceneManager> s_SceneManager(kMemSceneManager, "SceneManager");
}

RuntimeSceneManager& GetSceneManager()
{
    return *s_SceneManager.Get();
}

RuntimeSceneManager::RuntimeSceneManager()
    : m_LoadedScenes(kMemDynamicArray)
    , m_ActiveScene(nullptr)
    , m_IntegratingScenes(kMemSceneManager)
    , m_DataFolder(kMemSceneManager)
{
}

RuntimeSceneManager::~RuntimeSceneManager()
{
    while (!m_LoadedScenes.empty())
        ReleaseScene(m_LoadedScenes.back());
}

RuntimeScene* RuntimeSceneManager::CreateScene(const char* path, int buildIndex)
{
    RuntimeScene* scene = RuntimeScene::Create(path, buildIndex);
    m_LoadedScenes.push_back(scene);
    return scene;
}

void RuntimeSceneManager::ReleaseScene(RuntimeScene* scene)
{
    for (size_t i = 0; i < m_LoadedScenes.size(); ++i)
    {
        if (m_LoadedScenes[i] != scene)
            continue;
        m_LoadedScenes.erase(m_LoadedScenes.begin() + i);
        if (m_ActiveScene == scene)
            m_ActiveScene = nullptr;
        for (size_t j = m_IntegratingScenes.size(); j-- > 0;)
            if (m_IntegratingScenes[j] == scene)
                m_IntegratingScenes.erase(m_IntegratingScenes.begin() + j);
        scene->GetRoots().clear();
        scene->Release();
        return;
    }
}

void RuntimeSceneManager::SetActiveScene(RuntimeScene* scene)
{
    m_ActiveScene = scene;
    if (scene == nullptr)
        return;
    for (int i = 0; i < RuntimeScene::kLevelManagerCount; ++i)
        if (GameManager* manager = scene->GetLevelManager(i))
            SetGlobalManager(kFirstLevelGameManagerSlot + i, manager);
}

RuntimeScene* RuntimeSceneManager::GetActiveScene() const
{
    if (m_ActiveScene != nullptr)
        return m_ActiveScene;
    return m_IntegratingScenes.empty() ? nullptr : m_IntegratingScenes.back();
}

RuntimeScene* RuntimeSceneManager::GetSceneForNewRoots() const
{
    if (!m_IntegratingScenes.empty() && m_IntegratingScenes.back() != nullptr)
        return m_IntegratingScenes.back();
    return m_ActiveScene;
}
