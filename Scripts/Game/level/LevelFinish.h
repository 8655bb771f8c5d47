#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
class LevelCompleteScreen;

// How a level's run ends, beside its level manager: the results screen waiting inactive until
// the goal is reached and whether it came up, whether the finish sequence started, the part type
// the last part goal was reached with (0 for none), the goal items picked up, and the flag a
// screen that shows once clears as it closes.
class LevelFinish : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LevelFinish, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, completeScreen)
    DO2RUR_FIELD(Private, bool, completeShown)
    DO2RUR_FIELD(Private, bool, finishStarted)
    DO2RUR_FIELD(Private, std::int32_t, goalPartType)
    DO2RUR_FIELD(Private, std::int32_t, goalItemsCollected)
    DO2RUR_FIELD(Private, bool, oneTimeFlag)
    // The level's finish; a level without one gets one with the defaults (nothing reached).
    static LevelFinish* Of(ZizavEngine::Component* level) { return IsAlive(level) ? GetOrAddComponent<LevelFinish>(level->get_gameObject()) : nullptr; }
    // The results screen while it is up; null before.
    LevelCompleteScreen* GetCompleteScreen();
    // Brings the results screen up, the first time only.
    void ShowCompleteScreen()
    {
        if (completeShown || !IsAlive(completeScreen))
            return;
        completeShown = true;
        completeScreen->SetActive(true);
    }
    // Starts the finish once: false when it already started.
    bool StartFinish()
    {
        if (finishStarted)
            return false;
        finishStarted = true;
        return true;
    }
    bool get_FinishStarted() { return finishStarted; }
    std::int32_t get_GoalPartType() { return goalPartType; }
    void set_GoalPartType(std::int32_t value) { goalPartType = value; }
    // A goal item's pick-up has ended.
    void NotifyGoalCollected() { ++goalItemsCollected; }
    std::int32_t get_GoalItemsCollected() { return goalItemsCollected; }
    bool get_OneTimeFlag() { return oneTimeFlag; }
    void set_OneTimeFlag(bool value) { oneTimeFlag = value; }
    DO2RUR_END
};
}
