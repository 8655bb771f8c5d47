#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/level/Challenge.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// One objective's display on the results screen, behind its star: which objective it stands
// for, the coins it pays in this showing, and a short pulse when its star lands. Its collider
// is the touch area the screen switches off while its sequence runs.
namespace Cobblecart
{
class LevelText;

class ObjectiveView : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ObjectiveView, ZizavEngine::NuboBehaviour)
public:
    // The coin picture and the amount beside it, shown only while a reward is owed.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, rewardObject)
    DO2RUR_FIELD(Public, LevelText*, rewardLabel)
    DO2RUR_FIELD(Private, GoalItemHolder*, objective)
    DO2RUR_FIELD(Private, Challenge*, challenge)
    DO2RUR_FIELD(Private, bool, rewardVisible)
    DO2RUR_FIELD(Private, bool, rewardWaits)
    DO2RUR_FIELD(Private, std::int32_t, rewardAmount)
    DO2RUR_FIELD(Private, std::int32_t, pulses)
    DO2RUR_FIELD(Private, bool, pulsing)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, restScale)

    static constexpr float kPulseSeconds = 0.2f;
    static constexpr float kPulseGrowth = 0.2f;

    void ShowObjective(GoalItemHolder* value);
    void ShowChallenge(Challenge* value);
    // An animated reward waits for the view's pulse; otherwise it shows at once.
    void ShowReward(bool visible, std::int32_t amount, bool animate);
    // Grows the view a little and back over 0.2 s.
    void Pulse();
    // The view's touch area: on or off.
    void SetTouchable(bool on);
    bool get_Touchable();

    GoalItemHolder* get_Objective() { return objective; }
    Challenge* get_Challenge() { return challenge; }
    bool get_RewardVisible() { return rewardVisible && !rewardWaits; }
    std::int32_t get_RewardAmount() { return rewardAmount; }
    std::int32_t get_Pulses() { return pulses; }
    bool get_Pulsing() { return pulsing; }
    DO2RUR_END

private:
    plat::do2rur::Iterator PulseRoutine();
    void ApplyReward();
};
}
