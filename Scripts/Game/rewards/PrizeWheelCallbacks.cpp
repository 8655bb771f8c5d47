/*
 * Carries out the steps of a wheel spin as callback objects: queueing the prize animation,
 * presenting the prize, stepping flags and revealing the reward. Control returns to the wheel
 * after each of these steps. The callbacks that hold a wheel check that it is still alive first,
 * because it may be destroyed between their creation and their call.
 */
#include "Scripts/Game/rewards/PrizeWheelCallbacks.h"

#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/CoroutineRunner.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/rewards/LootWheel.h"
#include "Scripts/Game/rewards/PrizeWheelDialog.h"
#include "Scripts/Game/rewards/RewardReveal.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"

namespace Cobblecart
{
void SpinAnimationCallback::Invoke()
{
    if (!IsAlive(wheel))
        return;
    if (IsAlive(wheel->prizeSkeleton))
        wheel->prizeSkeleton->AddAnimation(0, wheel->prizeAnimation, false, 0.0f);
    // The next step is scheduled even when the skeleton is gone, so the flow does not depend on
    // the animation.
    if (CoroutineRunner* runner = CoroutineRunner::get_Instance(); IsAlive(runner))
        runner->StartDelayedCall(wheel, &LootWheel::OnNextStep, kNextStepDelay, false);
}

void ShowObjectCallback::SetShown(ZizavEngine::GameObject* object, bool shown)
{
    if (IsAlive(object))
        object->SetActive(shown);
}

void WheelStepCallback::Invoke()
{
    ++calls;
    if (!IsAlive(wheel))
        return;
    // The follow-up callback gets the same prize values but not the call count, which stays with
    // this object.
    auto* next = plat::do2rur::New<WheelStepCallback>();
    next->wheel = wheel;
    next->target = target;
    next->amount = amount;
    next->kind = kind;
    wheel->PresentPrize(target, amount, kind, next);
}

void PrizePresentation::Ctor(LootWheel* owner, std::int32_t count, WheelStepCallback* shown)
{
    wheel = owner;
    amount = count;
    callback = shown;
    displayIndex = 3;
}

void PrizePresentation::OnStep(System::Object* presentation)
{
    auto* self = plat::do2rur::As<PrizePresentation>(presentation);
    if (self == nullptr || self->stepped)
        return;
    // Marked before the wheel is called, so a repeated or nested call for the same presentation
    // returns early.
    self->stepped = true;
    if (IsAlive(self->wheel))
        self->wheel->OnPresentationStep(self);
}

void FlagStepCallback::Invoke()
{
    if (IsAlive(wheel))
        wheel->FlagStep(flags, true);
}

void RevealCallback::Invoke()
{
    if (!IsAlive(wheel))
        return;
    ZizavEngine::GameObject* shown = IsAlive(rewardPrefab) ? plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(rewardPrefab)) : nullptr;
    if (IsAlive(wheel->revealPopup))
        wheel->revealPopup->Show(fromContainer, count, shown, kind, wheel, &LootWheel::OnRevealClosed);
    if (IsAlive(wheel->wheelDialog))
        wheel->wheelDialog->SetState(true);
    // Without settings the popup and the dialog state are already updated, but the label and costs
    // keep their values.
    if (GameConfig::TryGetSettings() == nullptr)
        return;
    // With a limit of 3, two spins made leave the label on and fetch the cost for spin count 2;
    // three spins turn the label off and skip the cost update.
    const std::int32_t limit = GameConfig::get_Text2IsFixedValue() ? wheel->spinLimit : wheel->GetAllowedSpins();
    const bool more = wheel->get_SpinCount() < limit;
    if (IsAlive(wheel->wheelDialog))
        wheel->wheelDialog->SetLabel(more);
    if (!more)
        return;
    wheel->SetNextSpinCost(wheel->GetSpinCost(wheel->get_SpinCount()));
    wheel->SetCostText(wheel->get_SpinCost());
    wheel->SetCostLabels(wheel->get_SpinCount());
}
}
