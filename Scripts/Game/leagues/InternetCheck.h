#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/ZizavAction.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// Whether the game's online services can be reached now. The persistent checker resolves the
// cloud server's host name on a worker thread, then pings the address through the engine's
// ping with a 15-second limit; a ping that fails falls back to a second name lookup, whose
// success counts as reachable. Answers stay fresh for 10 seconds; listeners of the change
// callback hear every change of the answer.
namespace Cobblecart
{
// The answer to a request: whether the services can be reached. Made from a function of the
// caller's that takes the caller and the answer, so that a cancel names the same call.
class GameCallbackDelegate : public ZizavEngine::Events::ZizavAction<bool>
{
    using Action = ZizavEngine::Events::ZizavAction<bool>;
    DO2RUR_CLASS(GameCallbackDelegate, Action)
public:
    template<void (*F)(System::Object*, bool)>
    static GameCallbackDelegate* Bind(System::Object* target)
    {
        return Made(Action::MakeOf(StaticClass(), target, reinterpret_cast<const void*>(&CallWithTarget<F>), &CallWithTarget<F>));
    }
    static GameCallbackDelegate* Combine(GameCallbackDelegate* a, GameCallbackDelegate* b) { return Made(Action::Combine(a, b)); }
    static GameCallbackDelegate* Remove(GameCallbackDelegate* source, GameCallbackDelegate* value) { return Made(Action::Remove(source, value)); }
    DO2RUR_END

private:
    template<void (*F)(System::Object*, bool)>
    static void CallWithTarget(Action* self, bool online)
    {
        F(self->get_Target(), online);
    }
    static GameCallbackDelegate* Made(Action* action) { return static_cast<GameCallbackDelegate*>(action); }
};

// The change callback's type: the new answer.
class ReachabilityChangedHandler : public ZizavEngine::Events::ZizavAction<bool>
{
    using Action = ZizavEngine::Events::ZizavAction<bool>;
    DO2RUR_CLASS(ReachabilityChangedHandler, Action)
public:
    template<void (*F)(System::Object*, bool)>
    static ReachabilityChangedHandler* Bind(System::Object* target)
    {
        return Made(Action::MakeOf(StaticClass(), target, reinterpret_cast<const void*>(&CallWithTarget<F>), &CallWithTarget<F>));
    }
    static ReachabilityChangedHandler* Combine(ReachabilityChangedHandler* a, ReachabilityChangedHandler* b) { return Made(Action::Combine(a, b)); }
    static ReachabilityChangedHandler* Remove(ReachabilityChangedHandler* source, ReachabilityChangedHandler* value) { return Made(Action::Remove(source, value)); }
    DO2RUR_END

private:
    template<void (*F)(System::Object*, bool)>
    static void CallWithTarget(Action* self, bool online)
    {
        F(self->get_Target(), online);
    }
    static ReachabilityChangedHandler* Made(Action* action) { return static_cast<ReachabilityChangedHandler*>(action); }
};

class InternetCheck : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(InternetCheck, ZizavEngine::NuboBehaviour)
public:
    // Replaces the probe with scripted answers (tests of callers that do not test the probe).
    using Provider = void (*)(GameCallbackDelegate* callback);

    static constexpr float CacheSeconds = 10.0f;
    static constexpr float PingTimeoutSeconds = 15.0f;
    static constexpr std::int32_t kMinimumPingMilliseconds = 1;
    // Removed from the server address, in this order, to leave the host name.
    static constexpr const char* ServerAddressStripA = "https://";
    static constexpr const char* ServerAddressStripB = "/";

    // Listeners combine their handlers into it, and remove them.
    DO2RUR_FIELD(Public, ReachabilityChangedHandler*, reachabilityChanged)
    // The callbacks waiting for the check under way.
    DO2RUR_FIELD(Private, GameCallbackDelegate*, waitingCallbacks)
    DO2RUR_FIELD(Public, bool, autoRefresh)
    DO2RUR_FIELD(Private, System::String*, resolvedAddress)
    DO2RUR_FIELD(Private, System::String*, hostName)
    DO2RUR_FIELD(Private, bool, pingRunning)
    DO2RUR_FIELD(Private, bool, lookupRunning)
    DO2RUR_FIELD(Private, bool, lookupFailed)
    DO2RUR_FIELD(Private, bool, lastResult)
    DO2RUR_FIELD(Private, bool, requestPending)
    DO2RUR_FIELD(Private, bool, fallbackRunning)
    DO2RUR_FIELD(Private, bool, fallbackResult)
    DO2RUR_FIELD(Private, bool, hasFocus)
    DO2RUR_FIELD(Private, float, lastCheckTime)
    // The lookup threads (native handles, or none): asked to stop, a thread drops its result.
    DO2RUR_FIELD(Private, System::IntPtr, lookupThread)
    DO2RUR_FIELD(Private, System::IntPtr, fallbackThread)
    // The state the worker threads share with the main thread (a native record).
    DO2RUR_FIELD(Private, System::IntPtr, workers)
    // Work deferred until the application has focus again (the fallback of a ping that failed
    // without focus).
    DO2RUR_FIELD(Private, ZizavEngine::Events::ZizavAction<>*, resumeActions)
    // How many lookup threads were started, for tests.
    DO2RUR_FIELD(Private, std::int32_t, lookupsStarted)

    void Awake();
    DO2RUR_METHOD(Awake)
    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Update();
    DO2RUR_METHOD(Update)
    void OnApplicationFocus(bool focused);
    DO2RUR_METHOD(OnApplicationFocus)

    void ResetState();
    // The answer reaches the callback once: before this returns, or later on the main thread.
    void RequestCheck(GameCallbackDelegate* callback);
    void CancelCheck(GameCallbackDelegate* callback);
    bool get_IsReachable() { return lastResult; }
    bool get_HasResolvedAddress();
    bool get_PingRunning() { return pingRunning; }
    bool get_RequestPending() { return requestPending; }
    std::int32_t get_LookupsStarted() { return lookupsStarted; }
    std::string get_HostName();
    DO2RUR_END

    // Through the one instance; without one, or with no network, the answer is false at once.
    static void Request(GameCallbackDelegate* callback);
    static void CancelRequest(GameCallbackDelegate* callback);
    static void set_Provider(Provider provider) { s_Provider = provider; }
    static InternetCheck* get_Instance();

private:
    void SyncWorkers();
    void StartLookup();
    void StartFallback();
    void AnswerWaiting(bool online);
    void NotifyChanged(bool online);
    // Forgets the thread's handle; the thread itself ends on its own.
    static void ReleaseThread(System::IntPtr& thread);
    // Asks the thread to stop; true when it had not written its result yet, and then `dropped`
    // runs before the thread could write.
    bool AbortThread(System::IntPtr& thread, void (*dropped)(void* shared));
    plat::do2rur::Iterator PingRoutine(float timeout);
    plat::do2rur::Iterator WaitForFallbackRoutine();

    static inline Provider s_Provider = nullptr;
};
}
