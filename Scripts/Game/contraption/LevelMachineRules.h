#pragma once

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
// What a level asks of its machine, beside its level manager: what the layout check demands
// beyond the core part, how a carried core runs, and the wings' neighbour rule.
class LevelMachineRules : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LevelMachineRules, ZizavEngine::NuboBehaviour)
public:
    // The machine's supporting parts hang together, and it holds a part of type 36 or of type 42.
    DO2RUR_FIELD(Public, bool, requireConnectedLayout)
    DO2RUR_FIELD(Public, bool, requirePartType36)
    DO2RUR_FIELD(Public, bool, requirePartType42)
    // A core part carrying a partner goes to its own layer when the run starts.
    DO2RUR_FIELD(Public, bool, separateCarriedCore)
    // Set, a wing lifts only with a powered neighbour; clear, always.
    DO2RUR_FIELD(Public, bool, neighbourRuleFlag)
    // The level's rules; a level without them gets them with the defaults (none asked).
    static LevelMachineRules* Of(ZizavEngine::Component* level) { return IsAlive(level) ? GetOrAddComponent<LevelMachineRules>(level->get_gameObject()) : nullptr; }
    bool get_PowerCheckEnabled() { return neighbourRuleFlag; }
    DO2RUR_END
};
}
