/*
 * Keeps a scene's identity, its root list and its level managers. The name is derived once from
 * the path, and managers are stored as instance IDs that are looked up at each request, so the
 * scene neither owns them nor holds pointers to them. The creator starts with one reference, and
 * the last Release frees the scene.
 */
#include "Runtime/SceneManager/RuntimeScene.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Transform/Transform.h"

#include <cstring>

namespace
{
// The path's last component without its extension.
EngineString NameFromPath(const EngineString& path)
{
    size_t start = path.rfind('/');
    start = start == EngineString::npos ? 0 : start + 1;
    size_t end = path.rfind('.');
    // A dot in a folder name is no extension: in "Assets/v1.2/Main" the dot comes before the
    // name's start, so the name is "Main".
    if (end == EngineString::npos || end < start)
        end = path.size();
    return path.substr(start, end - start);
}
}

// The name is computed from m_Path, which must therefore stay declared before m_Name. A new scene
// counts as loaded until a loader changes its state.
RuntimeScene::RuntimeScene(const char* path, int buildIndex, MemLabelId label)
    : m_Label(label)
    , m_ReferenceCount(1)
    , m_Handle(TakeNextInstanceID())
    , m_Path(path, kMemSceneManager)
    , m_Name(NameFromPath(m_Path))
    , m_SharedAssetsFile(kMemSceneManager)
    , m_BuildIndex(buildIndex)
    , m_LoadingState(kLoaded)
    , m_SceneCullingMask(kDefaultSceneCullingMask)
    , m_LevelManagers()
{
}

RuntimeScene::~RuntimeScene()
{
    // A transform counts its scene only while it is linked, so unlinking makes them forget it.
    m_Roots.clear();
}

RuntimeScene* RuntimeScene::Create(const char* path, int buildIndex)
{
    return ZIZAV_NEW(RuntimeScene, kMemSceneManager)(path, buildIndex, kMemSceneManager);
}

void RuntimeScene::Release()
{
    // The acquire-release order makes other threads' earlier writes to the scene visible before it
    // is destroyed.
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        ZIZAV_DELETE(this, m_Label);
}

GameManager* RuntimeScene::GetLevelManager(int index) const
{
    Object* object = Object::IDToPointer(m_LevelManagers[index]);
    return object != nullptr && object->Is<GameManager>() ? static_cast<GameManager*>(object) : nullptr;
}

void RuntimeScene::SetLevelManager(int index, GameManager* manager)
{
    m_LevelManagers[index] = manager != nullptr ? manager->GetInstanceID() : 0;
}

GameObject* RuntimeScene::FindRoot(const char* name)
{
    for (ListNode<Transform>* node = m_Roots.begin(); node != m_Roots.end(); node = node->GetNext())
        if (strcmp(node->GetData()->GetGameObject().GetName(), name) == 0)
            return &node->GetData()->GetGameObject();
    return nullptr;
}
