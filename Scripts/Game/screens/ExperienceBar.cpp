/*
 * Shows experience as a level number, a points label and a fill, and counts the shown number
 * towards a target. Meter events set reportedPoints and, unless held, targetPoints; Tick then
 * steps shownPoints after the target, while UpdateBar(true) jumps straight to the meter's value.
 * State 1 is counting, 2 the animated level-up and 3 the still one, and the numbers move only in
 * state 1. For a grant with flying icons, HoldTarget comes before the points change and FlyToBar
 * after it, so that the arrivals raise the target instead of the event.
 */
#include "Scripts/Game/screens/ExperienceBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/counters/ValueLabel.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/text/LocalizedText.h"

namespace Cobblecart
{
namespace
{
// A random direction: a random point of the unit circle, normalized.
ZizavEngine::Vector2 BarDirection()
{
    const ZizavEngine::Vector2 point = ZizavEngine::Random::get_insideUnitCircle();
    const float length = std::sqrt(point.x * point.x + point.y * point.y);
    // A point almost at the centre has no usable direction and would divide by nearly zero, so it
    // becomes straight right. Otherwise (0.3, 0.4) has length 0.5 and gives (0.6, 0.8).
    return length > 1e-6f ? ZizavEngine::Vector2 {point.x / length, point.y / length} : ZizavEngine::Vector2 {1.0f, 0.0f};
}
}

// ---- The bar.

void ExperienceBar::Ctor()
{
    fullScaleX = 15.0f;
    levelUpAllowed = true;
}

ExperienceBar* ExperienceBar::get_Instance()
{
    // A destroyed bar reads as null here, even if the pointer was not cleared.
    return IsAlive(s_Instance) ? s_Instance : nullptr;
}

void ExperienceBar::RegisterBar()
{
    s_Instance = this;
    // State 0 matches none of the real states, so SetState(1) cannot return early and its reset
    // runs even when the bar is registered again.
    state = 0;
    SetState(1);
    slotEntry = GetComponentOf<SlotEntry>(get_gameObject());
    flyEffect = GetComponentOf<FlyToCounter>(get_gameObject());
    if (IsAlive(flyEffect))
        flyEffect->SetListener(this);
    // The size the fill has at registration counts as full and replaces the default from Ctor.
    if (IsAlive(fillTransform))
        fullScaleX = fillTransform->get_localScale().x;
    TypedEvent<ExperienceChangedEvent>::AddListener(this, &ExperienceBar::OnExperienceChanged);
    TypedEvent<ProfileLoadedEvent>::AddListener(this, &ExperienceBar::OnProgressReloaded);
    TypedEvent<ExperienceRefreshEvent>::AddListener(this, &ExperienceBar::OnRefreshRequest);
    TypedEvent<GameCommandEvent>::AddListener(this, &ExperienceBar::OnPanelEvent);
}

void ExperienceBar::UnregisterBar()
{
    TypedEvent<ExperienceChangedEvent>::RemoveListener(this, &ExperienceBar::OnExperienceChanged);
    TypedEvent<ProfileLoadedEvent>::RemoveListener(this, &ExperienceBar::OnProgressReloaded);
    TypedEvent<ExperienceRefreshEvent>::RemoveListener(this, &ExperienceBar::OnRefreshRequest);
    TypedEvent<GameCommandEvent>::RemoveListener(this, &ExperienceBar::OnPanelEvent);
    // If a newer bar has registered meanwhile, the old one must not clear its entry.
    if (s_Instance == this)
        s_Instance = nullptr;
}

void ExperienceBar::FlyToBar(ZizavEngine::GameObject* source, std::int32_t count, float startDelay, float rate, FlightDone* done)
{
    // The hold ends even when nothing can be launched, so later meter events move the target
    // again. In that case done is neither stored nor called.
    holdTarget = false;
    if (!IsAlive(flyEffect) || !IsAlive(source))
        return;
    float delay = 0.0f;
    for (std::int32_t i = 0; i < count; ++i)
    {
        // Icons leave 1 / rate seconds apart, the first one after a full interval: a rate of 4
        // gives 0.25, 0.5 and 0.75, each plus startDelay. A rate of zero or less sends them all at
        // startDelay.
        if (rate > 0.0f && !ZizavEngine::Mathf::Approximately(rate, 0.0f))
            delay += 1.0f / rate;
        const ZizavEngine::Vector2 direction = BarDirection();
        const float speed = ZizavEngine::Random::Range(5.0f, 25.0f);
        flyEffect->LaunchFrom(source->get_transform(), ZizavEngine::Vector3 {direction.x * speed, direction.y * speed, 0.0f}, delay + startDelay);
    }
    if (done != nullptr)
    {
        onFlightDone = done;
        pendingArrivals = count;
    }
}

// Same launch pattern from a fixed point instead of an object, with a narrower range of speeds.
void ExperienceBar::FlyToBar(ZizavEngine::Vector3 position, std::int32_t count, float startDelay, float rate, FlightDone* done)
{
    holdTarget = false;
    if (!IsAlive(flyEffect))
        return;
    float delay = 0.0f;
    for (std::int32_t i = 0; i < count; ++i)
    {
        if (rate > 0.0f && !ZizavEngine::Mathf::Approximately(rate, 0.0f))
            delay += 1.0f / rate;
        const ZizavEngine::Vector2 direction = BarDirection();
        const float speed = ZizavEngine::Random::Range(20.0f, 25.0f);
        flyEffect->Launch(position, ZizavEngine::Vector3 {direction.x * speed, direction.y * speed, 0.0f}, delay + startDelay);
    }
    if (done != nullptr)
    {
        onFlightDone = done;
        pendingArrivals = count;
    }
}

void ExperienceBar::OnItemArrived(std::int32_t amount)
{
    targetPoints += amount;
    // Arrivals are counted by amount, not by icon, and stop at 0 when the last one brings more
    // than was pending. The count matters only while a callback is stored.
    pendingArrivals = std::max(0, pendingArrivals - amount);
    if (pendingArrivals <= 0 && onFlightDone != nullptr)
    {
        FlightDone* done = onFlightDone;
        done->Invoke(IsSlot2Set());
        UpdateBar(true);
        onFlightDone = nullptr;
    }
}

void ExperienceBar::CollectLevelUp()
{
    if (ExperienceMeter* meter = GenericSingleton<ExperienceMeter>::GetStoredInstance())
        meter->CollectLevelUp();
}

bool ExperienceBar::IsSlot2Set()
{
    SlotPanel* panel = SlotPanel::get_Instance();
    return panel != nullptr && panel->GetSlotShown(2);
}

bool ExperienceBar::IsSlot2Flagged()
{
    SlotPanel* panel = SlotPanel::get_Instance();
    return panel != nullptr && panel->GetSlotActive(2);
}

void ExperienceBar::SetLevelUpAllowed(bool value)
{
    levelUpAllowed = value;
    // Swaps only between the animated and the still level-up; a counting bar just remembers the
    // value for EnterLevelUp.
    if (value && state == 3)
        SetState(2);
    else if (!value && state == 2)
        SetState(3);
}

void ExperienceBar::ResumeLevelUpAnimation()
{
    if (state == 3)
        SetState(2);
}

void ExperienceBar::PauseLevelUpAnimation()
{
    if (state == 2)
        SetState(3);
}

void ExperienceBar::SetLevelUpObjectActive(bool value)
{
    if (IsAlive(levelUpObject))
        levelUpObject->SetActive(value);
}

void ExperienceBar::UpdateBarDelayed()
{
    nextTickTime = ZizavEngine::Time::get_realtimeSinceStartup() + 2.0f;
    UpdateBar(true);
}

void ExperienceBar::SetState(std::int32_t value)
{
    if (value == state)
        return;
    state = value;
    if (value == 1 || value == 3)
    {
        if (IsAlive(levelUpAnimation))
            levelUpAnimation->Stop();
        // Both still states put the bar's own scale back to 1, whatever size it had when the
        // animation stopped.
        get_transform()->set_localScale(ZizavEngine::Vector3 {1.0f, 1.0f, 1.0f});
        SetLevelUpObjectActive(value == 3);
        if (value == 3)
            ShowLevelUpText();
    }
    else if (value == 2)
    {
        if (IsAlive(levelUpAnimation))
            levelUpAnimation->Play();
        SetLevelUpObjectActive(true);
        ShowLevelUpText();
    }
}

void ExperienceBar::ShowLevelUpText()
{
    TextMeshHelper::SetTextAll(progressLabel, System::String::New(kLevelUpText), true);
}

void ExperienceBar::EnterLevelUp()
{
    // The animation needs both the slot's flag and levelUpAllowed; otherwise the level-up is shown
    // still.
    SetState(IsSlot2Flagged() && levelUpAllowed ? 2 : 3);
}

void ExperienceBar::ShowCount(std::int32_t level, std::int32_t threshold)
{
    char number[16];
    std::snprintf(number, sizeof number, "%d", level);
    TextMeshHelper::SetTextAll(levelLabel, System::String::New(number), false);
    char text[64];
    std::snprintf(text, sizeof text, kProgressFormat, shownPoints, threshold);
    TextMeshHelper::SetTextAll(progressLabel, System::String::New(text), false);
    // With 30 of 120 points and a full scale of 15, the fill is 0.25 * 15 = 3.75 wide. The lower
    // bound keeps its scale above zero, and a threshold of 0 shows a full bar instead of dividing
    // by it.
    const float fraction = threshold != 0 ? std::clamp(static_cast<float>(shownPoints) / static_cast<float>(threshold), 0.001f, 1.0f) : 1.0f;
    if (IsAlive(fillTransform))
        fillTransform->set_localScale(ZizavEngine::Vector3 {fraction * fullScaleX, 1.0f, 1.0f});
}

void ExperienceBar::ShowPoints(std::int32_t threshold)
{
    ExperienceMeter* meter = GenericSingleton<ExperienceMeter>::GetStoredInstance();
    if (meter == nullptr)
        return;
    // A negative overflow means the threshold is not reached yet. From 0 up the fill is drawn
    // full, and the state change writes the level-up text in place of the points.
    if (meter->get_Overflow() < 0)
    {
        ShowCount(meter->get_Level(), threshold);
        return;
    }
    char number[16];
    std::snprintf(number, sizeof number, "%d", meter->get_Level());
    TextMeshHelper::SetTextAll(levelLabel, System::String::New(number), false);
    if (IsAlive(fillTransform))
        fillTransform->set_localScale(ZizavEngine::Vector3 {fullScaleX, 1.0f, 1.0f});
    EnterLevelUp();
}

void ExperienceBar::UpdateBar(bool full)
{
    ExperienceMeter* meter = GenericSingleton<ExperienceMeter>::GetStoredInstance();
    if (meter == nullptr)
        return;
    nextTickTime = ZizavEngine::Time::get_realtimeSinceStartup();
    // Drops whatever the arrivals added and goes back to the last value the meter reported. A
    // partial update ends here, leaving Tick to count the rest.
    targetPoints = reportedPoints;
    if (!full || state != 1)
        return;
    const std::int32_t threshold = meter->GetNextThreshold();
    // All three values are made equal, so Tick has nothing left to count.
    shownPoints = targetPoints = reportedPoints = meter->get_Points();
    ShowPoints(threshold);
}

void ExperienceBar::Tick()
{
    ExperienceMeter* meter = GenericSingleton<ExperienceMeter>::GetStoredInstance();
    if (meter == nullptr)
        return;
    const std::int32_t threshold = meter->GetNextThreshold();
    // Checked before the counting below, which stops once shown and target are equal. Entering the
    // level-up leaves state 1, so the same call then returns without a step.
    if (shownPoints == threshold && meter->HasPendingLevelUp() && state == 1)
        EnterLevelUp();
    const float now = ZizavEngine::Time::get_realtimeSinceStartup();
    if (shownPoints == targetPoints || now < nextTickTime || !IsAlive(slotEntry) || !slotEntry->get_Shown() || state != 1)
        return;
    nextTickTime = now + kTickInterval;
    const std::int32_t step = ValueLabel::StepFor(shownPoints, targetPoints);
    shownPoints += targetPoints > shownPoints ? step : -step;
    // The count never passes the threshold: with a threshold of 100 and a target of 130 it waits
    // at 100, where the check above can start the level-up.
    shownPoints = std::min(shownPoints, threshold);
    // The count on its way; the level-up takes over once it reaches the threshold.
    ShowCount(meter->get_Level(), threshold);
}

void ExperienceBar::OnExperienceChanged(System::Object* target, const ExperienceChangedEvent& event)
{
    auto* bar = plat::do2rur::As<ExperienceBar>(target);
    if (!IsAlive(bar))
        return;
    // While held, only reportedPoints follows the meter. At 40 points with a grant of 5, the
    // target stays 40 and five arrivals of 1 take it to 45.
    if (!bar->holdTarget)
        bar->targetPoints = event.points;
    bar->reportedPoints = event.points;
}

void ExperienceBar::OnProgressReloaded(System::Object* target, const ProfileLoadedEvent&)
{
    auto* bar = plat::do2rur::As<ExperienceBar>(target);
    if (!IsAlive(bar))
        return;
    bar->holdTarget = false;
    // Must come before UpdateBar, which redraws only in state 1. If the meter still has a full
    // level, that redraw enters the level-up again.
    bar->SetState(1);
    bar->UpdateBar(true);
}

void ExperienceBar::OnRefreshRequest(System::Object* target, const ExperienceRefreshEvent& event)
{
    auto* bar = plat::do2rur::As<ExperienceBar>(target);
    if (!IsAlive(bar))
        return;
    if (event.value == 1)
        bar->UpdateBar(true);
    bar->UpdateBar(false);
}

void ExperienceBar::OnPanelEvent(System::Object* target, const GameCommandEvent& event)
{
    auto* bar = plat::do2rur::As<ExperienceBar>(target);
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetStoredInstance();
    if (!IsAlive(bar) || flow == nullptr)
        return;
    // On this screen slot 2 is switched off and the command itself is ignored.
    if (flow->get_State() == kFlowScreen1)
    {
        if (SlotPanel* panel = SlotPanel::get_Instance())
            panel->SetSlotState(2, false, false);
        return;
    }
    ExperienceMeter* meter = GenericSingleton<ExperienceMeter>::GetStoredInstance();
    if (event.command == kLevelUpCode)
    {
        if (meter != nullptr && meter->HasPendingLevelUp())
            bar->SetState(IsSlot2Flagged() ? 2 : 3);
        else
            bar->SetState(1);
    }
    else if (event.command == kRefreshCode)
    {
        bar->SetState(1);
        bar->UpdateBar(true);
    }
}
}
