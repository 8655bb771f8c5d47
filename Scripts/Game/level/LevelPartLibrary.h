#pragma once

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
class VariantSet;

// The parts a level builds with, beside its level manager: the part prefabs, which
// LevelPartPrefabs picks from, and the looks the part types come in beside their prefabs.
class LevelPartLibrary : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LevelPartLibrary, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, partPrefabs)
    DO2RUR_FIELD(Public, plat::do2rur::Array<VariantSet*>*, variantSets)
    // The level's parts; a level without them gets none.
    static LevelPartLibrary* Of(ZizavEngine::Component* level) { return IsAlive(level) ? GetOrAddComponent<LevelPartLibrary>(level->get_gameObject()) : nullptr; }
    DO2RUR_END
};
}
