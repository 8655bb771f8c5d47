/*
 * Runs one placement's offer as a state machine driven by typed events, connectivity answers and
 * coroutines that count frame time. Prepare either finds the placement ready at once or goes
 * through a connectivity check into a timed wait; Present asks about connectivity again before it
 * shows the ad. The event and connectivity callbacks are static and receive the flow as their
 * target, so they cast it back first. Enter calls the handler it is given, while SetState picks
 * the handler itself and also starts the follow-up work of the new state.
 */
#include "Scripts/Game/ads/AdOfferFlow.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/ads/AdPlacements.h"
#include "Scripts/Game/level/CoroutineRunner.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/ui/GuiManager.h"

#include <string>

namespace Cobblecart
{
void AdOfferFlow::Ctor(System::String* placementName)
{
    placement = placementName;
    state = kIdle;
    TypedEvent<AdStateChangedEvent>::AddListener(this, &OnPlacementStateEvent);
    TypedEvent<AdRewardResultEvent>::AddListener(this, &OnRewardEvent);
}

void AdOfferFlow::Call(std::intptr_t handler)
{
    if (auto function = reinterpret_cast<AdOfferHandler>(handler))
        function(owner);
}

void AdOfferFlow::Enter(std::int32_t newState, std::intptr_t handler)
{
    // A repeated event is absorbed here: a second ready event in kReady does not call onReady
    // again.
    if (state == newState)
        return;
    state = newState;
    Call(handler);
}

bool AdOfferFlow::IsPlacement(const std::string* name)
{
    return name != nullptr && placement != nullptr && *name == placement->ToUtf8();
}

void AdOfferFlow::SetInputGate(bool enabled)
{
    if (GuiManager* gate = GenericSingleton<GuiManager>::GetInstance(); IsAlive(gate))
        gate->set_enabled(enabled);
}

void AdOfferFlow::Prepare()
{
    // When the flow is already preparing, SetState returns early, so a second Prepare starts no
    // second check.
    if (!AdPlacements::IsReady(placement != nullptr ? placement->ToUtf8() : std::string()))
        SetState(kPreparing, false);
    else
        Enter(kReady, onReady);
}

void AdOfferFlow::Present()
{
    // Input is held while the answer is awaited; OnConnectivityForShow gives it back.
    SetInputGate(false);
    InternetCheck::Request(GameCallbackDelegate::Bind<&OnConnectivityForShow>(this));
}

void AdOfferFlow::Cancel()
{
    if (IsAlive(InternetCheck::get_Instance()))
    {
        InternetCheck::CancelRequest(GameCallbackDelegate::Bind<&OnConnectivityForPrepare>(this));
        InternetCheck::CancelRequest(GameCallbackDelegate::Bind<&OnConnectivityForShow>(this));
    }
    // To the owner a cancelled offer is a failed one: onFailed runs unless the flow was idle
    // already. kIdle also ends both wait loops at their next step.
    Enter(kIdle, onFailed);
}

void AdOfferFlow::Dispose()
{
    if (isDisposed)
        return;
    onFailed = onReady = onResult2 = onPreparing = onResult0 = onResult3 = 0;
    TypedEvent<AdStateChangedEvent>::RemoveListener(this, &OnPlacementStateEvent);
    TypedEvent<AdRewardResultEvent>::RemoveListener(this, &OnRewardEvent);
    if (IsAlive(InternetCheck::get_Instance()))
    {
        InternetCheck::CancelRequest(GameCallbackDelegate::Bind<&OnConnectivityForPrepare>(this));
        InternetCheck::CancelRequest(GameCallbackDelegate::Bind<&OnConnectivityForShow>(this));
    }
    // WaitForReady and Timeout stop at their next step once this is set, and InvokeAfter skips its
    // callback.
    isDisposed = true;
}

void AdOfferFlow::SetState(std::int32_t newState, bool force)
{
    // With force, the current state is entered again, handler and follow-up work included.
    if (newState == state && !force)
        return;
    state = newState;
    switch (newState)
    {
    case kPreparing:
        // The owner hears of preparing first, because the connectivity check can fail at once and
        // call onFailed before it returns.
        Call(onPreparing);
        CheckConnectivity();
        break;
    case kWaiting:
        CoroutineRunner::get_Instance()->StartCoroutine(WaitForReady());
        break;
    case kFailed:
    case kIdle: Call(onFailed); break;
    case kReady: Call(onReady); break;
    case kEndedResult2: Call(onResult2); break;
    case kEndedResult0: Call(onResult0); break;
    case kEndedResult3: Call(onResult3); break;
    default: break;
    }
}

void AdOfferFlow::CheckConnectivity()
{
    // 0: the device has no network at all.
    if (ZizavEngine::Application::get_internetReachability() == 0)
        SetState(kFailed, false);
    else
        InternetCheck::Request(GameCallbackDelegate::Bind<&OnConnectivityForPrepare>(this));
}

void AdOfferFlow::OnConnectivityForPrepare(System::Object* target, bool online)
{
    auto* flow = plat::do2rur::As<AdOfferFlow>(target);
    if (flow == nullptr || flow->state == kIdle)
        return;
    // The time limit starts when the device proves to be online. If a ready or unavailable event
    // has moved the flow out of kPreparing by then, no Timeout is started.
    if (!online)
        flow->Enter(kFailed, flow->onFailed);
    else if (flow->state == kPreparing)
        CoroutineRunner::get_Instance()->StartCoroutine(flow->Timeout());
}

plat::do2rur::Iterator AdOfferFlow::WaitForReady()
{
    float waited = 0.0f;
    // A script string: a native one would outlive a flow stopped during a wait.
    System::String* name = placement != nullptr ? placement : System::String::New("");
    while (!AdPlacements::IsReady(name->ToUtf8()) && state != kIdle && !isDisposed)
    {
        if (waited > kTimeLimitSeconds)
        {
            const std::string text = name->ToUtf8();
            OnPlacementStateEvent(this, AdStateChangedEvent {&text, 4});
            co_return;
        }
        co_yield nullptr;
        // Unscaled time keeps the limit running while the game's time scale is zero.
        waited += ZizavEngine::Time::get_unscaledDeltaTime();
    }
}

plat::do2rur::Iterator AdOfferFlow::Timeout()
{
    float waited = 0.0f;
    // The loop goes on through states such as kReady, but at the limit it fails the offer just
    // when it is still waiting or preparing.
    while (state != kIdle && !isDisposed)
    {
        if (waited > kTimeLimitSeconds)
        {
            // Still preparing after the limit fails too: nothing else would end the offer.
            if (state == kWaiting || state == kPreparing)
            {
                state = kFailed;
                Call(onFailed);
            }
            co_return;
        }
        co_yield nullptr;
        waited += ZizavEngine::Time::get_unscaledDeltaTime();
    }
}

plat::do2rur::Iterator AdOfferFlow::InvokeAfter(AdOfferHandler callback, float seconds)
{
    float waited = 0.0f;
    // With zero or negative seconds the loop is skipped and the callback runs in the first step.
    while (waited < seconds)
    {
        co_yield nullptr;
        waited += ZizavEngine::Time::get_unscaledDeltaTime();
    }
    if (!isDisposed && callback != nullptr)
        callback(owner);
}

void AdOfferFlow::OnPlacementStateEvent(System::Object* target, const AdStateChangedEvent& event)
{
    auto* flow = plat::do2rur::As<AdOfferFlow>(target);
    if (flow == nullptr || flow->state == kIdle || !flow->IsPlacement(event.name))
        return;
    // Entering kWaiting starts WaitForReady. A further unavailable event finds the same state, so
    // no second coroutine starts.
    if (event.state == kAdUnavailable)
        flow->SetState(kWaiting, false);
    else if (event.state == kAdReady)
        flow->Enter(kReady, flow->onReady);
}

void AdOfferFlow::OnConnectivityForShow(System::Object* target, bool online)
{
    auto* flow = plat::do2rur::As<AdOfferFlow>(target);
    if (flow == nullptr)
        return;
    if (online && AdPlacements::Show(flow->placement != nullptr ? flow->placement->ToUtf8() : std::string()))
    {
        // The pause state from before the ad is kept for OnRewardEvent. If the game was already
        // paused, the end of the ad leaves it paused; if it was running, it runs again.
        flow->wasPaused = GameTime::get_IsPaused();
        GameTime::SetPaused(true);
    }
    else if (online)
        flow->Call(flow->onNotShown);
    else
    {
        flow->Call(flow->onNotShown);
        flow->Enter(kFailed, flow->onFailed);
    }
    // Input comes back whatever the outcome. Result 1 in OnRewardEvent takes it away again for as
    // long as the ad plays.
    SetInputGate(true);
}

void AdOfferFlow::OnRewardEvent(System::Object* target, const AdRewardResultEvent& event)
{
    auto* flow = plat::do2rur::As<AdOfferFlow>(target);
    if (flow == nullptr || !flow->IsPlacement(event.name))
        return;
    switch (event.result)
    {
    case 0: flow->Enter(kEndedResult0, flow->onResult0); break;
    // Playing has no handler, so the state is set directly; the pause and the input gate follow
    // below.
    case 1: flow->state = kPlaying; break;
    case 2: flow->Enter(kEndedResult2, flow->onResult2); break;
    case 3: flow->Enter(kEndedResult3, flow->onResult3); break;
    default: break;
    }
    const bool playing = event.result == 1;
    GameTime::SetPaused(playing ? true : flow->wasPaused);
    SetInputGate(!playing);
}
}
