/*
 * Runs the services around a creature's meter: event handlers by slot, the list of rewards still
 * to be had, and small helpers for dialogs, hints, camera, label and speech bubble. Hosts add
 * their rewards to the one static catalogue in Awake and take them out in OnDestroy, and the play
 * hint counts what is open there. Flags, points and reward counters are read through GameProgress
 * under manifest keys at each refresh, so the views hold no copy of them.
 */
#include "Scripts/Game/progress/MeterServices.h"

#include "Content/Manifest/services/GrowthMeter.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"

#include <algorithm>
#include <cmath>
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/progress/GrowthMeter.h"
#include "Scripts/Game/rewards/RewardProgress.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/ui/MethodInvocation.h"

namespace Cobblecart
{
namespace MeterServicesNames = Manifest::GrowthMeter;

// The three arrays are parallel and share one count. Each append raises the count, so it is taken
// back twice: with 2 entries all three calls write index 2, and the count ends at 3.
void MeterHost::Subscribe(std::int32_t slot, System::Object* target, MeterHostHandler handler)
{
    targets = Append(targets, count, target);
    --count;
    handlers = AppendValue(handlers, count, reinterpret_cast<std::intptr_t>(handler));
    --count;
    slots = AppendValue(slots, count, slot);
}

// Searches from the end, so of several equal subscriptions the newest goes, and one call removes
// one entry. Without a match nothing changes.
void MeterHost::Unsubscribe(std::int32_t slot, System::Object* target, MeterHostHandler handler)
{
    for (std::int32_t i = count - 1; i >= 0; --i)
        if ((*slots)[i] == slot && (*targets)[i] == target && (*handlers)[i] == reinterpret_cast<std::intptr_t>(handler))
        {
            // Later entries move down one place in all three arrays, which keeps them aligned and
            // keeps the order in which handlers are called.
            for (std::int32_t j = i + 1; j < count; ++j)
            {
                (*targets)[j - 1] = (*targets)[j];
                (*handlers)[j - 1] = (*handlers)[j];
                (*slots)[j - 1] = (*slots)[j];
            }
            (*targets)[--count] = nullptr;
            return;
        }
}

void MeterHost::Raise(std::int32_t slot)
{
    // A handler may change the list while the event runs.
    const std::int32_t n = count;
    // Sized for the case that every entry matches; m counts those that do. Because the calls run
    // from these copies, a handler removed during the event is still called this time, and one
    // added waits for the next Raise.
    plat::do2rur::Array<System::Object*>* calledTargets = plat::do2rur::NewArray<System::Object*>(n);
    plat::do2rur::Array<std::intptr_t>* called = plat::do2rur::NewArray<std::intptr_t>(n);
    std::int32_t m = 0;
    for (std::int32_t i = 0; i < n; ++i)
        if ((*slots)[i] == slot)
        {
            (*calledTargets)[m] = (*targets)[i];
            (*called)[m++] = (*handlers)[i];
        }
    for (std::int32_t i = 0; i < m; ++i)
        reinterpret_cast<MeterHostHandler>((*called)[i])((*calledTargets)[i]);
}

void MeterHost::Awake()
{
    for (std::int32_t i = 0; rewards != nullptr && i < rewards->Length(); ++i)
        RewardCatalog::Add((*rewards)[i]);
}

void MeterHost::Start()
{
    // The order a meter needs: its creature's handlers first, then its level-up sequence.
    if (!opensOnStart)
        return;
    Raise(1);
    Raise(0);
}

// Remove takes out one occurrence per call, so this undoes Awake entry by entry and leaves the
// rewards of other hosts in place.
void MeterHost::OnDestroy()
{
    for (std::int32_t i = 0; rewards != nullptr && i < rewards->Length(); ++i)
        RewardCatalog::Remove((*rewards)[i]);
}

void PointsDialog::Awake()
{
    Dialog::Awake();
    // A button that is gone or has no live CallbackHolder is skipped. The others get an invocation
    // made of this dialog and a method name from the manifest.
    const auto point = [this](ZizavEngine::GameObject* button, const char* method) {
        if (CallbackHolder* press = IsAlive(button) ? GetComponentOf<CallbackHolder>(button) : nullptr; IsAlive(press))
            press->Invocation = plat::do2rur::New<MethodInvocation>(static_cast<ZizavEngine::Component*>(this), System::String::New(method));
    };
    point(buyButton, MeterServicesNames::kDialogBuyMethod);
    point(closeButton, MeterServicesNames::kDialogCloseMethod);
}

void GrowthMeterScreen::OnMenuButton(std::int32_t action, std::int32_t)
{
    if (!IsAlive(meter))
        return;
    switch (action)
    {
    case kFeed: meter->OnFeedPressed(); break;
    case kCollect: meter->Collect(); break;
    case kBack: meter->GoBack(); break;
    case kClose: meter->Close(true); break;
    case kShop: meter->OpenShop(); break;
    default: break;
    }
}

bool MeterHost::GetSavedFlag()
{
    return GameProgress::GetBool(MeterServicesNames::kHostFlagKey, false);
}

void MeterHost::SetSavedFlag(bool value)
{
    GameProgress::SetBool(MeterServicesNames::kHostFlagKey, value);
}

// A flag that was never saved reads as false, so the object is hidden until the flag is set.
void MeterHost::ApplyFlagState()
{
    if (IsAlive(flaggedObject))
        flaggedObject->SetActive(GetSavedFlag());
}

void MeterHost::StartSequence()
{
    if (alternate && !GetSavedFlag())
        StartCoroutine(Sequence());
}

// The flag is read after the yield and not at the start, so a value saved in the meantime is the
// one applied.
plat::do2rur::Iterator MeterHost::Sequence()
{
    ++sequencesStarted;
    co_yield nullptr;
    ApplyFlagState();
}

void RewardCatalog::Add(MeterReward* reward)
{
    s_Rewards = Append(s_Rewards, s_Count, reward);
}

// Closing the gap by shifting keeps the order of the rest, which matters because PickReward
// returns the first match.
void RewardCatalog::Remove(MeterReward* reward)
{
    for (std::int32_t i = 0; i < s_Count; ++i)
        if ((*s_Rewards)[i] == reward)
        {
            for (std::int32_t j = i + 1; j < s_Count; ++j)
                (*s_Rewards)[j - 1] = (*s_Rewards)[j];
            (*s_Rewards)[--s_Count] = nullptr;
            return;
        }
}

void RewardCatalog::Clear()
{
    s_Count = 0;
}

// A reward is open while its item is alive and the item's name flag is not set.
bool RewardCatalog::IsOpen(MeterReward* reward)
{
    return reward != nullptr && IsAlive(reward->item) && !ObjectNameFlags::IsSet(reward->item);
}

std::int32_t RewardCatalog::CountAvailable(std::int32_t level, std::int32_t)
{
    std::int32_t open = 0;
    for (std::int32_t i = 0; i < s_Count; ++i)
        if ((*s_Rewards)[i]->level == level && IsOpen((*s_Rewards)[i]))
            ++open;
    return open;
}

// Picking does not take the reward out. The same one is returned again until its flag is set or it
// is removed. Null means that nothing is open at this level.
MeterReward* RewardCatalog::PickReward(std::int32_t level, std::int32_t)
{
    for (std::int32_t i = 0; i < s_Count; ++i)
        if ((*s_Rewards)[i]->level == level && IsOpen((*s_Rewards)[i]))
            return (*s_Rewards)[i];
    return nullptr;
}

void PendingEntries::Add(MeterReward* entry)
{
    s_Entries = Append(s_Entries, s_Count, entry);
}

void PlayArea::Open()
{
    if (IsAlive(view))
        view->SetActive(true);
}

void PlayArea::RefreshButton()
{
    ++refreshCount;
    // The play view has something to show once the meter handed out a reward of kind 1 to 3.
    bool anyHandedOut = false;
    // The loop reads the prefix followed by 1, 2 and 3, and stops at the first counter above zero.
    for (std::int32_t kind = 1; kind <= 3 && !anyHandedOut; ++kind)
        anyHandedOut = GameProgress::GetInt(std::string(MeterServicesNames::kRewardCounterPrefix) + std::to_string(kind), 0) > 0;
    // Without a view to open the button would lead nowhere.
    if (IsAlive(button))
        button->SetActive(anyHandedOut && IsAlive(view));
}

void MeterHints::Refresh()
{
    ++refreshCount;
    const std::int32_t points = GameProgress::GetInt(MeterServicesNames::kPointsKey, 0);
    if (IsAlive(feedHint))
        feedHint->SetActive(GameProgress::GetCurrencyA() > 0);
    if (IsAlive(collectHint))
        collectHint->SetActive(points > 0);
    if (IsAlive(playHint))
        playHint->SetActive(RewardCatalog::CountAvailable(1, 3) == 0);
}

// The base position is taken only on the change from off to on. With a base of x = 2 and an offset
// of 1 the camera stands at 3, and a second call with true would otherwise take 3 as the base.
// Switching off puts the base back and clears the offset.
void CameraOffset::SetEnabled(bool value)
{
    if (value && !inTransition)
        basePosition = get_transform()->get_localPosition();
    else if (!value && inTransition)
        get_transform()->set_localPosition(basePosition);
    inTransition = value;
    if (!value)
        offset = ZizavEngine::Vector3 {0, 0, 0};
}

// The offset is added to the base and not to the current position, so repeated calls do not add
// up: 1 and then 2 ends at base + 2.
void CameraOffset::SetOffset(ZizavEngine::Vector3 value)
{
    offset = value;
    if (inTransition)
        get_transform()->set_localPosition(basePosition + value);
}

// Zero or less for either argument only stops the running pulse.
void LabelPulse::Play(std::int32_t times, std::int32_t rate)
{
    ++started;
    StopAllCoroutines();
    if (times > 0 && rate > 0)
        StartCoroutine(Throb(times, static_cast<float>(rate)));
}

// Each unit of phase is half a sine wave, so the label swells and shrinks in turn: phase 0.5 gives
// a scale of 1.2, phase 1.5 gives 0.8. The whole pulse lasts times / rate seconds.
plat::do2rur::Iterator LabelPulse::Throb(std::int32_t times, float rate)
{
    ZizavEngine::Transform* t = get_transform();
    const ZizavEngine::Vector3 size = t->get_localScale();
    for (float phase = 0.0f; phase < static_cast<float>(times);)
    {
        phase += ZizavEngine::Time::get_deltaTime() * rate;
        // Capping the phase at times ends the last step where the sine is about zero, even after a
        // long frame.
        const float grow = 1.0f + 0.2f * std::sin(std::min(phase, static_cast<float>(times)) * 3.14159265f);
        t->set_localScale(ZizavEngine::Vector3 {size.x * grow, size.y * grow, size.z});
        co_yield nullptr;
    }
    // Sets the exact starting size, since the sine of the rounded pi is not quite zero.
    t->set_localScale(size);
}

namespace Meter
{
// Hiding first means that at most one bubble exists, and a dead original simply leaves none. The
// bubble is a copy, so Hide can destroy it without touching the original.
void SpeechBubble::Show(ZizavEngine::GameObject* original)
{
    Hide();
    if (!IsAlive(original))
        return;
    shown = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(original));
    if (!IsAlive(shown))
        return;
    shown->get_transform()->SetParent(get_transform(), false);
    shown->get_transform()->set_localPosition(ZizavEngine::Vector3 {0, 0, -0.1f});
    shown->SetActive(true);
}

// Clearing the pointer makes a second call do nothing.
void SpeechBubble::Hide()
{
    if (IsAlive(shown))
        ZizavEngine::Object::Destroy(shown);
    shown = nullptr;
}
}
}
