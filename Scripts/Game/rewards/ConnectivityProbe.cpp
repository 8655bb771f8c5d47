/*
 * Runs one connectivity check at a time and reports its outcome. Check drops the previous result,
 * raises busy and starts a synchronisation, and one of two static callbacks ends it. Success goes
 * through Finish, which sends the completion event; failure sends nothing, so an owner has to read
 * the state. SyncOnce leaves busy, state and event alone and answers its caller through a closure
 * object instead.
 */
#include "Scripts/Game/rewards/ConnectivityProbe.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/Coroutine.h"

#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/clocks/ServerClock.h"

#include <chrono>

namespace Cobblecart
{
void ConnectivityProbe::Ctor()
{
    busy = false;
    // Zero means confirmed, so a new probe has to be set to unconfirmed explicitly.
    state = kUnconfirmed;
}

void ConnectivityProbe::add_Completed(System::Object* target, CompletedHandler handler)
{
    completed.Add(target, handler);
}

void ConnectivityProbe::remove_Completed(System::Object* target, CompletedHandler handler)
{
    completed.Remove(target, handler);
}

void ConnectivityProbe::ClearCompleted()
{
    completed.Clear();
}

std::uint32_t ConnectivityProbe::DeviceSeconds()
{
    const double seconds =
        s_DeviceClock != nullptr ? s_DeviceClock() : std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Going through 64 bits keeps the low 32 bits of a larger time, so 4294967301 becomes 5;
    // converting such a double straight to 32 bits would be undefined.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(seconds));
}

void ConnectivityProbe::Check()
{
    // A call during a running check is ignored, so every way out of a check has to clear busy or
    // later checks would do nothing.
    if (busy)
        return;
    // An earlier confirmation ends here, which leaves the early returns below unconfirmed.
    state = kUnconfirmed;
    busy = true;
    if (ZizavEngine::Application::get_internetReachability() == 0)
    {
        busy = false;
        return;
    }
    // Without a network-time service nothing can confirm the connection.
    NetworkTimeService* service = NetworkTimeService::get_Current();
    if (service == nullptr)
    {
        busy = false;
        return;
    }
    service->Sync(this, &ConnectivityProbe::OnSyncSucceeded, &ConnectivityProbe::OnSyncFailed);
}

void ConnectivityProbe::OnSyncSucceeded(System::Object* target, std::int64_t)
{
    // The device's clock is what the owners count from, not the server's.
    if (auto* probe = plat::do2rur::As<ConnectivityProbe>(target))
        probe->Finish(DeviceSeconds());
}

void ConnectivityProbe::OnSyncFailed(System::Object* target, std::int32_t, const std::string&)
{
    if (auto* probe = plat::do2rur::As<ConnectivityProbe>(target))
    {
        probe->state = kUnconfirmed;
        probe->busy = false;
    }
}

void ConnectivityProbe::Finish(std::uint32_t seconds)
{
    // State and busy are settled before the event, because handlers may read the state, as the
    // gift calendar does, or start another check.
    state = kConfirmed;
    busy = false;
    completed.Send(seconds);
}

plat::do2rur::Iterator ConnectivityProbe::DelayedCall(float seconds, ZizavEngine::Events::ZizavAction<>* action)
{
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(seconds);
    // A null action makes this a plain wait.
    if (action != nullptr)
        action->Invoke();
}

void ConnectivityProbe::SyncOnce(System::Object* target, SyncHandler callback)
{
    auto* closure = plat::do2rur::New<ConnectivitySyncClosure>(target, callback);
    NetworkTimeService* service = NetworkTimeService::get_Current();
    if (service == nullptr)
    {
        // Without a service the callback gets false and -1 before SyncOnce returns.
        ConnectivitySyncClosure::OnError(closure, -1, std::string());
        return;
    }
    service->Sync(closure, &ConnectivitySyncClosure::OnSuccess, &ConnectivitySyncClosure::OnError);
}

void ConnectivitySyncClosure::Ctor(System::Object* callbackTarget, ConnectivityProbe::SyncHandler handler)
{
    target = callbackTarget;
    // The function pointer is kept as an integer, and both callbacks must cast it back to this
    // same handler type.
    callback = reinterpret_cast<std::intptr_t>(handler);
}

void ConnectivitySyncClosure::OnSuccess(System::Object* self, std::int64_t serverSeconds)
{
    auto* closure = plat::do2rur::As<ConnectivitySyncClosure>(self);
    // This passes on the server's time, unlike the probe's own event, cut to its low 32 bits and
    // read as signed.
    if (closure != nullptr && closure->callback != 0)
        reinterpret_cast<ConnectivityProbe::SyncHandler>(closure->callback)(closure->target, true,
            static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(serverSeconds))));
}

void ConnectivitySyncClosure::OnError(System::Object* self, std::int32_t, const std::string&)
{
    auto* closure = plat::do2rur::As<ConnectivitySyncClosure>(self);
    if (closure != nullptr && closure->callback != 0)
        reinterpret_cast<ConnectivityProbe::SyncHandler>(closure->callback)(closure->target, false, -1);
}
}
