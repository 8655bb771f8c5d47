#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Script.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// One offer of one ad placement, from the availability check to the end of the shown ad: it
// checks connectivity, waits up to 10 seconds for the placement to be ready, shows it when
// asked, pauses the game and holds back the player's input while the ad plays, and tells its
// owner each outcome through the handlers the owner set (unset ones are skipped).
namespace Cobblecart
{
struct AdStateChangedEvent;
struct AdRewardResultEvent;

using AdOfferHandler = void (*)(System::Object* owner);

class AdOfferFlow : public System::Object
{
    DO2RUR_CLASS(AdOfferFlow, System::Object)
public:
    enum State : std::int32_t
    {
        kPreparing = 0,
        kWaiting = 1,
        kFailed = 2,
        kReady = 3,
        kEndedResult2 = 4,
        kIdle = 5,
        kEndedResult0 = 6,
        kPlaying = 7,
        kEndedResult3 = 8
    };
    static constexpr float kTimeLimitSeconds = 10.0f;

    DO2RUR_FIELD(Public, std::intptr_t, onFailed)
    DO2RUR_FIELD(Public, std::intptr_t, onReady)
    DO2RUR_FIELD(Public, std::intptr_t, onResult2)
    DO2RUR_FIELD(Public, std::intptr_t, onPreparing)
    DO2RUR_FIELD(Public, std::intptr_t, onResult0)
    DO2RUR_FIELD(Public, std::intptr_t, onResult3)
    DO2RUR_FIELD(Public, std::intptr_t, onNotShown)
    DO2RUR_FIELD(Private, bool, isDisposed)
    DO2RUR_FIELD(Private, bool, wasPaused)
    DO2RUR_FIELD(Private, System::String*, placement)
    DO2RUR_FIELD(Private, std::int32_t, state)
    // Whom the handlers are called with.
    DO2RUR_FIELD(Public, System::Object*, owner)

    void Ctor(System::String* placementName);
    DO2RUR_METHOD(Ctor)
    void Finalize() override { Dispose(); }

    static void SetHandler(std::intptr_t& slot, AdOfferHandler handler) { slot = reinterpret_cast<std::intptr_t>(handler); }
    void Prepare();
    void Present();
    void Cancel();
    void Dispose();
    bool get_IsDisposed() { return isDisposed; }
    std::int32_t get_State() { return state; }
    void SetState(std::int32_t newState, bool force);
    plat::do2rur::Iterator InvokeAfter(AdOfferHandler callback, float seconds);
    DO2RUR_END

private:
    void Call(std::intptr_t handler);
    void CheckConnectivity();
    // Sets the state and calls the handler unless the flow is already there.
    void Enter(std::int32_t newState, std::intptr_t handler);
    plat::do2rur::Iterator WaitForReady();
    plat::do2rur::Iterator Timeout();
    bool IsPlacement(const std::string* name);
    static void SetInputGate(bool enabled);
    static void OnPlacementStateEvent(System::Object* target, const AdStateChangedEvent& event);
    static void OnRewardEvent(System::Object* target, const AdRewardResultEvent& event);
    static void OnConnectivityForPrepare(System::Object* target, bool online);
    static void OnConnectivityForShow(System::Object* target, bool online);
};
}
