/*
 * Creates prefab copies when a scene object starts: one loader picks its prefab by the level's
 * game mode and removes the copy on Close, while the plain spawner places one at its own pose.
 */
#include "Scripts/Game/race/CakeRaceMode.h"
#include "Scripts/Game/scene/PrefabSpawners.h"

#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelFinish.h"

namespace Cobblecart
{
void ModePrefabLoader::Start()
{
    ZizavEngine::Resources::UnloadUnusedAssets();
    LevelManager* level = get_sceneRef3();
    // With no live level, or with another mode, the default prefab is chosen.
    const bool special = IsAlive(level) && plat::do2rur::As<CakeRaceMode>(level->get_GameMode()) != nullptr;
    ZizavEngine::GameObject* chosen = special ? specialPrefab : defaultPrefab;
    if (!IsAlive(chosen))
        return;
    instance = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(chosen));
    if (IsAlive(instance))
        instance->get_transform()->set_parent(get_transform());
}

void ModePrefabLoader::Close()
{
    if (IsAlive(instance))
        ZizavEngine::Object::Destroy(instance);
    // The flag is cleared as the key is stored, so closing again does not store it a second time.
    if (LevelManager* level = get_sceneRef3(); IsAlive(level) && LevelFinish::Of(level)->get_OneTimeFlag())
    {
        LevelFinish::Of(level)->set_OneTimeFlag(false);
        GameProgress::SetBool(kClosedOnceKey, true);
    }
    ZizavEngine::Resources::UnloadUnusedAssets();
}

void PrefabSpawner::Start()
{
    // This comes before the prefab test, so the renderer setting applies even when nothing is
    // spawned.
    if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(get_gameObject()); IsAlive(renderer))
        renderer->set_enabled(showOwnRenderer);
    if (!IsAlive(prefab))
        return;
    ZizavEngine::Transform* own = get_transform();
    auto* copy = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab, own->get_position(), own->get_rotation()));
    // An unattached copy does not follow later moves of the spawner.
    if (IsAlive(copy) && attachToSelf)
        copy->get_transform()->set_parent(own);
}
}
