/*
 * Adds a parentless object at the origin to the level content and attaches a LevelPrefabSpawner
 * behaviour, leaving the fields as the script's own construction set them.
 */
#include "Tools/DataGen/levels/LevelPrefabSpawnerContent.h"

#include "Content/Manifest/levels/Level.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Vector3f.h"
#include "Scripts/Game/scene/SmallSceneBehaviours.h"
#include "Tools/DataGen/levels/GameLevelContent.h"

void AddLevelPrefabSpawner(GameLevelContent& content)
{
    // The null parent makes it an object of its own, unlike content hung under the level camera.
    GameObject& spawner = MakeContentObject(Manifest::Level::kLevelPrefabSpawnerObject, nullptr, Vector3f(0, 0, 0), content);
    AttachContentScript<Cobblecart::LevelPrefabSpawner>(spawner, MakeContentScript(*Cobblecart::LevelPrefabSpawner::StaticClass(), content), content);
}
