#pragma once

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
// How the game modes treat a level, beside its level manager: its animated toggle object,
// toggled at each return to building while the flag is set; whether it is a special level (no
// retry hint, no timed offer); and whether a restart shows the effect of each part collectible
// still standing.
class LevelModeSettings : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LevelModeSettings, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, bool, toggleOnBuild)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, toggleObject)
    DO2RUR_FIELD(Public, bool, specialLevel)
    DO2RUR_FIELD(Public, bool, specialPrefabFlag)
    // The level's settings; a level without them gets them with the defaults (all off).
    static LevelModeSettings* Of(ZizavEngine::Component* level) { return IsAlive(level) ? GetOrAddComponent<LevelModeSettings>(level->get_gameObject()) : nullptr; }
    // A special level makes no timed offer.
    bool get_BlocksTimedOffer() { return specialLevel; }
    DO2RUR_END
};
}
