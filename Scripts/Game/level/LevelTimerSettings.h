#pragma once

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
// The level's times, beside its level manager: the run time within which the goal earns the
// time star, the time limit the level gives, and how the timer displays show them.
class LevelTimerSettings : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LevelTimerSettings, ZizavEngine::NuboBehaviour)
public:
    // The seconds of run time within which the goal earns the time star.
    DO2RUR_FIELD(Public, float, targetTime)
    // The target pairs for the timer display (the first float a target time in seconds, the
    // second the stars it is worth), made from the target time on first use.
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Vector2>*, targetTimes)
    // Whether the level shows its timer.
    DO2RUR_FIELD(Public, bool, keepTimerDisplay)
    // The seconds the level gives (0: no limit), and whether its remaining time stays unshown.
    DO2RUR_FIELD(Public, float, timeLimit)
    DO2RUR_FIELD(Public, bool, timerHidden)

    // The level's settings; a level without them gets them with the defaults (no target, no
    // limit).
    static LevelTimerSettings* Of(ZizavEngine::Component* level) { return IsAlive(level) ? GetOrAddComponent<LevelTimerSettings>(level->get_gameObject()) : nullptr; }
    // The times of the level record the flow plays.
    void TakeFrom(float recordTargetTime, float recordTimeLimit)
    {
        targetTime = recordTargetTime;
        targetTimes = nullptr;
        keepTimerDisplay = targetTime > 0.0f;
        timeLimit = recordTimeLimit;
    }
    plat::do2rur::Array<ZizavEngine::Vector2>* get_TargetTimes()
    {
        // One target: the time star's.
        if (targetTimes == nullptr)
        {
            targetTimes = plat::do2rur::NewArray<ZizavEngine::Vector2>(targetTime > 0.0f ? 1 : 0);
            if (targetTime > 0.0f)
                (*targetTimes)[0] = ZizavEngine::Vector2 {targetTime, 1.0f};
        }
        return targetTimes;
    }
    bool get_KeepsTimerDisplay() { return keepTimerDisplay; }
    float get_TimeLimit() { return timeLimit; }
    bool get_TimerHidden() { return timerHidden; }
    DO2RUR_END
};
}
