#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
// A level's counter, beside its level manager: whether the level shows its counter display, and
// the count it shows.
class LevelCounter : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LevelCounter, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, bool, counterDisplayEnabled)
    DO2RUR_FIELD(Public, std::int32_t, levelCounter)
    // The level's counter; a level without one gets one with the defaults (hidden, 0).
    static LevelCounter* Of(ZizavEngine::Component* level) { return IsAlive(level) ? GetOrAddComponent<LevelCounter>(level->get_gameObject()) : nullptr; }
    DO2RUR_END
};
}
