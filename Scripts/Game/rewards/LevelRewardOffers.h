#pragma once

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
// What a level offers after a run, beside its level manager: the item rewards of kinds A to D
// (the results screen locks the counters of the others) and whether a finished run of it can be
// continued; none in this game.
class LevelRewardOffers : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LevelRewardOffers, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, bool, rewardOfferedA)
    DO2RUR_FIELD(Public, bool, rewardOfferedB)
    DO2RUR_FIELD(Public, bool, rewardOfferedC)
    DO2RUR_FIELD(Public, bool, rewardOfferedD)
    DO2RUR_FIELD(Public, bool, canContinue)
    // The level's offers; a level without them gets them with the defaults (nothing offered).
    static LevelRewardOffers* Of(ZizavEngine::Component* level) { return IsAlive(level) ? GetOrAddComponent<LevelRewardOffers>(level->get_gameObject()) : nullptr; }
    DO2RUR_END
};
}
