#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/ObjectEvent.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// Confirms that the online services can be reached before a feature that needs them goes on:
// a check consults the device's reachability flag and then asks the network-time service to
// synchronise. The owner reads the outcome as a state (0 confirmed, 1 not) and hears each
// confirmation, with the device's UTC time in seconds, through its completion callbacks.
namespace Cobblecart
{
class ConnectivityProbe : public System::Object
{
    DO2RUR_CLASS(ConnectivityProbe, System::Object)
public:
    using CompletedHandler = void (*)(System::Object* target, std::uint32_t seconds);
    using SyncHandler = void (*)(System::Object* target, bool synchronised, std::int32_t time);
    static constexpr std::int32_t kConfirmed = 0;
    static constexpr std::int32_t kUnconfirmed = 1;

    DO2RUR_FIELD(Private, bool, busy)
    DO2RUR_FIELD(Private, std::int32_t, state)
    COBBLE_EVENT_FIELD(Private, ObjectEvent<std::uint32_t>, completed)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void add_Completed(System::Object* target, CompletedHandler handler);
    void remove_Completed(System::Object* target, CompletedHandler handler);
    void ClearCompleted();
    std::int32_t get_State() { return state; }
    bool get_Busy() { return busy; }
    void Check();
    // One synchronisation for the callback; the probe's own state stays as it is.
    void SyncOnce(System::Object* target, SyncHandler callback);
    void Finish(std::uint32_t seconds);
    // A routine that waits the seconds and then runs the action once.
    static plat::do2rur::Iterator DelayedCall(float seconds, ZizavEngine::Events::ZizavAction<>* action);
    // The device's UTC clock in whole seconds since 1970, cut to 32 bits.
    static std::uint32_t DeviceSeconds();
    // Where the device's UTC clock is read (the system clock unless a test sets one).
    using UtcClock = double (*)();
    static void set_DeviceClock(UtcClock clock) { s_DeviceClock = clock; }
    DO2RUR_END

private:
    static void OnSyncSucceeded(System::Object* target, std::int64_t serverSeconds);
    static void OnSyncFailed(System::Object* target, std::int32_t code, const std::string& message);
    static inline UtcClock s_DeviceClock = nullptr;
};

// The one-shot form's closure: the caller's callback.
class ConnectivitySyncClosure : public System::Object
{
    DO2RUR_CLASS(ConnectivitySyncClosure, System::Object)
public:
    DO2RUR_FIELD(Private, System::Object*, target)
    DO2RUR_FIELD(Private, std::intptr_t, callback)

    void Ctor(System::Object* callbackTarget, ConnectivityProbe::SyncHandler handler);
    static void OnSuccess(System::Object* self, std::int64_t serverSeconds);
    static void OnError(System::Object* self, std::int32_t code, const std::string& message);
    DO2RUR_END
};
}
