#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace plat::do2rur
{
class Iterator;
}

namespace ZizavEngine
{
class Transform;
}

namespace Cobblecart
{
class LevelCompleteScreen;
class LevelManager;

// How a level's run starts and ends, beside its level manager: the run's start, the goal and
// the finish sequence, the results screen waiting inactive until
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
    // The run controls: the built machine enters the physics run (the run state's entry), when
    // its layout passes the check; a refused layout plays the refusal sound and answers false.
    bool StartRun();
    // A part of the running machine reached the goal: the finish sequence closes the level.
    void ReachGoal();
    // The goal reached by a part of the type a part goal asked for; the type is kept for the run.
    void ReachGoalWithPart(std::int32_t partType);
    // The finish object sinks this far down over this long.
    static constexpr float kFinishSink = 4.0f;
    static constexpr float kFinishSinkSeconds = 1.5f;
    DO2RUR_END

private:
    // The level manager beside it; null without one.
    LevelManager* Level();
    plat::do2rur::Iterator FinishSequence(LevelManager* level, bool withSound);
    static plat::do2rur::Iterator MoveOver(ZizavEngine::Transform* moved, ZizavEngine::Vector3 from, ZizavEngine::Vector3 to, float seconds);
};
}
