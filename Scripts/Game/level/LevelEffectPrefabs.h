#pragma once

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
// What the level copies into its scene for show, beside its level manager: the speech bubble a
// label spawner puts up, and the dust of the assembly rig's landing and of each part it places
// (none shows no dust).
class LevelEffectPrefabs : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LevelEffectPrefabs, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, labelPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, dustPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, placementDustPrefab)
    // The level's prefabs; a level without them gets none.
    static LevelEffectPrefabs* Of(ZizavEngine::Component* level) { return IsAlive(level) ? GetOrAddComponent<LevelEffectPrefabs>(level->get_gameObject()) : nullptr; }
    DO2RUR_END
};
}
