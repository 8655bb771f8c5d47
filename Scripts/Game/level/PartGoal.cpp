/*
 * Turns a touch on the goal into a single collection when the touching part belongs with the
 * required one. CheckTouch filters the contact, TryCollect looks for the required part and tests
 * the connection, and Collect reports, plays the effects and ends in SwitchOff. The collected flag
 * makes later collections do nothing.
 */
#include "Scripts/Game/level/PartGoal.h"
#include "Scripts/Game/level/LevelFinish.h"

#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/effects/CurveEffect.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/parts/BasePart.h"

namespace Cobblecart
{
void PartGoal::CheckTouch(ZizavEngine::Collider* other)
{
    if (requiredPartType == 0)
    {
        GoalZone::CheckTouch(other);
        return;
    }
    BasePart* touching = TouchingPart(other);
    // The base class's ignore rule is applied here by hand, because this path does not go through
    // GoalZone::CheckTouch.
    if (IsAlive(touching) && !IsIgnoredContact(other))
        TryCollect(touching, other, requiredPartType);
}

bool PartGoal::TryCollect(BasePart* touching, ZizavEngine::Collider*, std::int32_t requiredType)
{
    LevelManager* level = LevelManager::Current();
    ContraptionController* contraption = IsAlive(level) ? level->get_Contraption() : nullptr;
    if (!IsAlive(contraption))
        return false;
    BasePart* required = contraption->FindPartOfType(requiredType);
    if (!IsAlive(required))
        return false;
    // A direct connection is enough; the search below runs only when there is none.
    if (!contraption->AreConnected(touching, required))
    {
        // Loose of the required part, the touch still counts for a part of the machine's own
        // pieces: any live part sharing the toucher's connected piece.
        bool belongs = false;
        // The toucher itself passes this test when it is in the machine's part list. The loop ends
        // at the first match.
        for (std::int32_t i = 0; i < contraption->GetPartCount() && !belongs; ++i)
            if (BasePart* part = contraption->GetPart(i); IsAlive(part) && part->get_ConnectedComponentIndex() == touching->get_ConnectedComponentIndex())
                belongs = true;
        if (!belongs)
            return false;
    }
    // The required part is handed on, not the toucher, so the level hears of the required type.
    // True comes back even if the goal was collected before.
    Collect(required);
    return true;
}

void PartGoal::Collect(BasePart* part)
{
    // Several parts may touch the goal; without this the level would be told again and the
    // animations replayed.
    if (collected)
        return;
    if (LevelManager* level = LevelManager::Current(); IsAlive(level))
        LevelFinish::Of(level)->ReachGoalWithPart(part->partType);
    for (ZizavEngine::GameObject* animated : {animationA, animationB})
        if (auto* animation = GetComponentOf<ZizavEngine::Animation>(animated); IsAlive(animation))
            animation->Play();
    if (IsAlive(goalParticles))
        goalParticles->Stop(true, 1);
    collected = true;
    SwitchOff();
}

void PartGoal::SwitchOff()
{
    // With the collider disabled the goal takes no further touches. SwitchOff neither reads nor
    // sets the collected flag, so a caller that needs it must set it itself.
    if (auto* trigger = GetComponentOf<ZizavEngine::Collider>(get_gameObject()); IsAlive(trigger))
        trigger->set_enabled(false);
    collectedFlagB = true;
    if (IsAlive(curveEffect))
        curveEffect->get_gameObject()->SetActive(false);
}
}
