/*
 * Runs the dialog as a small state machine over the state field, driven by answers from the
 * network check, events from the ad service and the dialog's own opening and closing. ApplyView
 * does the work of entering a state, and entering the checking one sends the request whose answer
 * starts the WaitForAd coroutine. That coroutine and the service's events both report through
 * OnAdState, which moves to ready or unavailable. While closed, check answers and ad state events
 * are ignored, until OnOpened starts a new check.
 */
#include "Scripts/Game/ads/RewardedAdDialog.h"

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/counters/ValueLabel.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/services/KeyedEntries.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/ads/AdPlacements.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/ui/MethodInvocation.h"
#include "Scripts/Engine/Coroutine.h"

#include <cstdio>

namespace Cobblecart
{
void RewardedAdDialog::Start()
{
    ApplyTexts();
    // Set before the listeners and the first state: the handlers drop events while it is null, and
    // the wait reads it without a null test.
    placement = System::String::New(AdPlacements::kP3);
    if (!listening)
    {
        TypedEvent<AdStateChangedEvent>::AddListener(this, &RewardedAdDialog::OnAdStateThunk);
        TypedEvent<AdRewardResultEvent>::AddListener(this, &RewardedAdDialog::OnAdResultThunk);
        listening = true;
    }
    // Fetched before SetState, because the unavailable view clears this button's invocation and
    // the ready view sets it.
    buttonCallback = GetComponentOf<CallbackHolder>(watchButton);
    rewardAmount = ReadRewardAmount();
    // Covers both -1, no amount read, and 0: the label shows +0 and no network request is made
    // here.
    if (rewardAmount < 1)
    {
        ShowAmount(0);
        SetState(kUnavailable, true);
    }
    else
    {
        ShowAmount(rewardAmount);
        SetState(kChecking, true);
    }
    add_OnOpen(this, &RewardedAdDialog::OnOpened);
    add_OnClose(this, &RewardedAdDialog::OnClosed);
}

void RewardedAdDialog::OnDestroy()
{
    remove_OnOpen(this, &RewardedAdDialog::OnOpened);
    remove_OnClose(this, &RewardedAdDialog::OnClosed);
    // Cancelling takes a delegate bound anew to the same method and target, so both thunks are
    // named here just as they were when the requests were made.
    if (InternetCheck::get_Instance() != nullptr)
    {
        InternetCheck::CancelRequest(GameCallbackDelegate::Bind<&RewardedAdDialog::OnWatchThunk>(this));
        InternetCheck::CancelRequest(GameCallbackDelegate::Bind<&RewardedAdDialog::OnCheckThunk>(this));
    }
    if (listening)
    {
        TypedEvent<AdStateChangedEvent>::RemoveListener(this, &RewardedAdDialog::OnAdStateThunk);
        TypedEvent<AdRewardResultEvent>::RemoveListener(this, &RewardedAdDialog::OnAdResultThunk);
        listening = false;
    }
}

std::int32_t RewardedAdDialog::ReadRewardAmount()
{
    KeyedEntries* entries = GenericSingleton<KeyedEntries>::GetStoredInstance();
    if (!IsAlive(entries))
        return -1;
    return entries->GetTableInt(System::String::New(kSectionKey), System::String::New(kAmountKey));
}

void RewardedAdDialog::ShowAmount(std::int32_t amount)
{
    if (!IsAlive(amountLabel))
        return;
    char text[32];
    std::snprintf(text, sizeof text, kAmountFormat, amount);
    amountLabel->set_text(System::String::New(text));
}

// Force enters again a state already held. Start needs it: kChecking is 0, so with the field still
// at zero an unforced call would return before sending the check.
void RewardedAdDialog::SetState(std::int32_t newState, bool force)
{
    if (newState == state && !force)
        return;
    // Stored before the view: the checking view may answer at once and move on to another state.
    state = newState;
    ApplyView(newState);
}

void RewardedAdDialog::ShowUnavailable()
{
    if (state != kUnavailable)
        ApplyView(kUnavailable);
    state = kUnavailable;
}

void RewardedAdDialog::ApplyView(std::int32_t view)
{
    const auto show = [](ZizavEngine::GameObject* object, bool on) {
        if (IsAlive(object))
            object->SetActive(on);
    };
    const auto clearInvocation = [this] {
        if (IsAlive(buttonCallback) && buttonCallback->get_Invocation() != nullptr)
            buttonCallback->get_Invocation()->Clear();
    };
    switch (view)
    {
    case kChecking:
        show(checkingView, true);
        show(readyView, false);
        show(unavailableView, false);
        // Without a network the state moves to unavailable inside this call; SetState wrote
        // kChecking beforehand, so that result is kept.
        if (ZizavEngine::Application::get_internetReachability() == 0)
            ShowUnavailable();
        else
            InternetCheck::Request(GameCallbackDelegate::Bind<&RewardedAdDialog::OnCheckThunk>(this));
        break;
    case kUnavailable:
        show(unavailableView, true);
        show(readyView, false);
        show(checkingView, false);
        clearInvocation();
        break;
    case kReady:
        show(readyView, true);
        show(checkingView, false);
        show(unavailableView, false);
        // Of the views, only this one gives the button an action; unavailable and closed take it
        // away again.
        if (IsAlive(buttonCallback))
            buttonCallback->Invocation = plat::do2rur::New<MethodInvocation>(static_cast<ZizavEngine::Component*>(this), System::String::New(kWatchMethod));
        break;
    case kClosed: clearInvocation(); break;
    default: break;
    }
}

// Asks for reachability again, since the connection may have gone since the check; the video is
// shown from OnWatchReachability once the answer is yes.
void RewardedAdDialog::Watch()
{
    InternetCheck::Request(GameCallbackDelegate::Bind<&RewardedAdDialog::OnWatchThunk>(this));
}

void RewardedAdDialog::OnWatchReachability(bool reachable)
{
    if (reachable)
        AdPlacements::Show(placement->ToUtf8());
    else
        ShowUnavailable();
}

// A yes counts only while still checking: if an ad event has already made the dialog ready, no
// wait is started. A no also takes a ready dialog back to unavailable.
void RewardedAdDialog::OnCheckReachability(bool reachable)
{
    if (state == kClosed)
        return;
    if (reachable && state == kChecking)
        StartWaiting();
    else if (!reachable && state != kUnavailable)
        ShowUnavailable();
}

void RewardedAdDialog::StartWaiting()
{
    StartCoroutine(WaitForAd());
}

plat::do2rur::Iterator RewardedAdDialog::WaitForAd()
{
    ++waitCount;
    float elapsed = 0.0f;
    for (;;)
    {
        elapsed += ZizavEngine::Time::get_deltaTime();
        if (state == kClosed)
            co_return;
        // A video that was ready before the dialog opened sends no notification of its own.
        if (AdPlacements::IsReady(placement->ToUtf8()))
        {
            // The event carries a pointer to this local, which stays valid because OnAdState runs
            // to its end before the coroutine returns.
            const std::string name = placement->ToUtf8();
            OnAdState(AdStateChangedEvent {&name, 3});
            co_return;
        }
        co_yield nullptr;
        // The sum must pass 10 s, not just reach it: with frames of 0.5 s the twentieth pass makes
        // 10.0 and goes on, the twenty-first makes 10.5 and ends the loop.
        if (elapsed > kWaitSeconds)
            break;
    }
    if (!AdPlacements::IsReady(placement->ToUtf8()))
    {
        ++timeoutCount;
        const std::string name = placement->ToUtf8();
        OnAdState(AdStateChangedEvent {&name, 4});
    }
}

void RewardedAdDialog::OnAdState(const AdStateChangedEvent& event)
{
    if (state == kClosed || event.name == nullptr || placement == nullptr || *event.name != placement->ToUtf8())
        return;
    if (event.state == kAdReady)
    {
        if (state != kReady)
            ApplyView(kReady);
        state = kReady;
    }
    else
        ShowUnavailable();
}

void RewardedAdDialog::OnAdResult(const AdRewardResultEvent& event)
{
    // Another placement's result (the level's extra-time video) is not this dialog's.
    if (event.name == nullptr || placement == nullptr || *event.name != placement->ToUtf8())
        return;
    // Only result 1 pays. With an amount of 25 it adds 25 to the counter, and the label, if alive,
    // sends out flyers for the same 25; the amount is the one read earlier, not read again.
    if (event.result == 1)
    {
        GameProgress::AddToCounterF(rewardAmount);
        if (SavedValueLabelA* label = SavedValueLabelA::get_Instance(); IsAlive(label))
            label->SpawnFlyers(get_gameObject(), rewardAmount, 0.0f, 0.0f);
    }
    if ((event.result == 0 || event.result == 1 || event.result == 3) && state != kFinished)
        state = kFinished;
    Dialog::Close();
}

void RewardedAdDialog::OnOpened(System::Object* target, Dialog*)
{
    auto* dialog = plat::do2rur::As<RewardedAdDialog>(target);
    if (!IsAlive(dialog))
        return;
    // A negative amount means the entry could not be read before, so it is tried again; if that
    // fails too, the state is left as it was.
    if (dialog->rewardAmount < 0)
    {
        dialog->rewardAmount = ReadRewardAmount();
        if (dialog->rewardAmount < 0)
            return;
    }
    // Checking and ready are left alone, so an opening right after Start does not send a second
    // request.
    if (dialog->state == kUnavailable || dialog->state == kFinished || dialog->state == kClosed)
    {
        dialog->ShowAmount(dialog->rewardAmount);
        dialog->SetState(kChecking, true);
    }
}

void RewardedAdDialog::OnClosed(System::Object* target, Dialog*)
{
    auto* dialog = plat::do2rur::As<RewardedAdDialog>(target);
    if (!IsAlive(dialog))
        return;
    InternetCheck::CancelRequest(GameCallbackDelegate::Bind<&RewardedAdDialog::OnWatchThunk>(dialog));
    InternetCheck::CancelRequest(GameCallbackDelegate::Bind<&RewardedAdDialog::OnCheckThunk>(dialog));
    if (dialog->state != kClosed)
    {
        dialog->ApplyView(kClosed);
        dialog->state = kClosed;
    }
}

plat::do2rur::Iterator RewardedAdDialog::DelayedCall(ZizavEngine::Events::ZizavAction<>* callback, float seconds)
{
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(seconds);
    if (callback != nullptr)
        callback->Invoke();
}

// The target is tested for type and life first, as an answer may find the dialog already
// destroyed; the three thunks below do the same.
void RewardedAdDialog::OnWatchThunk(System::Object* target, bool reachable)
{
    if (auto* dialog = plat::do2rur::As<RewardedAdDialog>(target); IsAlive(dialog))
        dialog->OnWatchReachability(reachable);
}

void RewardedAdDialog::OnCheckThunk(System::Object* target, bool reachable)
{
    if (auto* dialog = plat::do2rur::As<RewardedAdDialog>(target); IsAlive(dialog))
        dialog->OnCheckReachability(reachable);
}

void RewardedAdDialog::OnAdStateThunk(System::Object* target, const AdStateChangedEvent& event)
{
    if (auto* dialog = plat::do2rur::As<RewardedAdDialog>(target); IsAlive(dialog))
        dialog->OnAdState(event);
}

void RewardedAdDialog::OnAdResultThunk(System::Object* target, const AdRewardResultEvent& event)
{
    if (auto* dialog = plat::do2rur::As<RewardedAdDialog>(target); IsAlive(dialog))
        dialog->OnAdResult(event);
}
}
