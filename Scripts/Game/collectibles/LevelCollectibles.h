#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"

namespace Cobblecart
{
// The collectibles of a level, beside its level manager: the prefabs of the kinds the level
// places copies of, the burst of a goal item's pick-up, and its random collectibles (their prefabs, the last one the rare kind, how
// many the level places, and whether it refuses them).
class LevelCollectibles : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LevelCollectibles, ZizavEngine::NuboBehaviour)
public:
    // The hidden collectible of the first kind and the cone collectible.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, collectiblePrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, coneCollectiblePrefab)
    // The level's dessert and its pickup that bursts at a tap.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, dessertPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, tapBurstPickupPrefab)
    // The burst a goal item's pick-up ends in: an inactive prefab with a legacy particle emitter.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, pickupBurstEffect)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, collectiblePrefabs)
    DO2RUR_FIELD(Public, std::int32_t, collectibleCount)
    DO2RUR_FIELD(Public, bool, refuseCollectibles)
    DO2RUR_END
};
}
