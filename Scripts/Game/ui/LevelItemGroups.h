#pragma once

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
// Whether the level's raisable item groups work, beside its level manager: on unless the level
// turns them off.
class LevelItemGroups : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LevelItemGroups, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, bool, itemGroupsEnabled)
    void Ctor() { itemGroupsEnabled = true; }
    DO2RUR_METHOD(Ctor)
    // The level's switch; a level without one gets one that is on.
    static LevelItemGroups* Of(ZizavEngine::Component* level) { return IsAlive(level) ? GetOrAddComponent<LevelItemGroups>(level->get_gameObject()) : nullptr; }
    DO2RUR_END
};
}
