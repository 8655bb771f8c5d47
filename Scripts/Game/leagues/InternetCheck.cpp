/*
 * Answers whether the game is online by pinging the server host's resolved address and, when the
 * ping gives no usable answer, by looking the host name up again. Blocking lookups run on detached
 * threads that write into a shared LookupShared; SyncWorkers copies that into plain members, which
 * the main thread uses for its decisions. RequestCheck answers at once from the cached result or
 * queues the callback, Update starts the lookup or ping still needed, and the two coroutines empty
 * the queue. Awake has to run first, since it creates the shared state that the lookups need.
 */
#include "Scripts/Game/leagues/InternetCheck.h"

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Binding/Application.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/clocks/GameClock.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace Cobblecart
{
namespace
{
// What the lookup threads write and the main thread polls. A thread writes its results under
// the lock, so a stop asked under the same lock either comes first (nothing is written) or
// finds the thread done.
struct LookupShared
{
    std::atomic<bool> lookupRunning {false};
    std::atomic<bool> lookupFailed {false};
    std::atomic<bool> fallbackRunning {false};
    std::atomic<bool> fallbackResult {false};
    std::mutex resultMutex;
    // Unlike the atomics, this is a plain string, so it is read and written only while resultMutex
    // is held.
    std::string address;
};
using LookupHandle = std::shared_ptr<LookupShared>;

// One lookup thread, as the checker holds it.
struct LookupThreadState
{
    // Both flags are plain bools guarded by resultMutex. Whichever is set first wins: a finished
    // thread can't be aborted, and an aborted one never marks itself finished.
    bool aborted = false;
    bool finished = false;
};
using ThreadHandle = std::shared_ptr<LookupThreadState>;

// The field must not be null here; callers test workers before coming this way.
LookupHandle& SharedOf(System::IntPtr& field)
{
    return *static_cast<LookupHandle*>(field.m_value);
}

// The first address of the host in text form; empty when the name resolves to none. A name
// that cannot be resolved is an error (false).
bool ResolveHost(const std::string& host, std::string& first)
{
    first.clear();
    // An empty host counts as a failed lookup, which is also what happens when hostName was never
    // set.
    if (host.empty())
        return false;
    addrinfo hints {};
    // Either address family is accepted. Fixing the socket type keeps the same address from being
    // listed once per type.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0)
        return false;
    for (addrinfo* entry = found; entry != nullptr && first.empty(); entry = entry->ai_next)
    {
        // The IPv6 length is the larger of the two, so the buffer fits both families.
        char text[INET6_ADDRSTRLEN] = {};
        const void* bytes = nullptr;
        if (entry->ai_family == AF_INET)
            bytes = &reinterpret_cast<sockaddr_in*>(entry->ai_addr)->sin_addr;
        else if (entry->ai_family == AF_INET6)
            bytes = &reinterpret_cast<sockaddr_in6*>(entry->ai_addr)->sin6_addr;
        if (bytes != nullptr && inet_ntop(entry->ai_family, bytes, text, sizeof text) != nullptr)
            first = text;
    }
    freeaddrinfo(found);
    return true;
}

// Takes its arguments by value, so the thread owns a share of everything it touches and may
// outlive the InternetCheck that started it.
void ResolveHostThread(LookupHandle shared, ThreadHandle self, std::string host)
{
    std::string first;
    const bool resolved = ResolveHost(host, first);
    // Locked only after the blocking lookup; otherwise AbortThread would stall the main thread
    // until the name resolved.
    std::lock_guard<std::mutex> lock(shared->resultMutex);
    if (self->aborted)
        return;
    self->finished = true;
    if (resolved && !first.empty())
    {
        shared->address = first;
        shared->lookupFailed.store(false);
    }
    else if (!resolved)
        shared->lookupFailed.store(true);
    // Cleared last, so a poll that sees the lookup as no longer running also sees its final
    // failure flag and address.
    shared->lookupRunning.store(false);
}

void FallbackLookupThread(LookupHandle shared, ThreadHandle self, std::string host)
{
    std::string first;
    const bool resolved = ResolveHost(host, first);
    std::lock_guard<std::mutex> lock(shared->resultMutex);
    if (self->aborted)
        return;
    self->finished = true;
    // A name that can't be resolved leaves fallbackResult as it was; only a completed lookup
    // overwrites it.
    if (resolved)
        shared->fallbackResult.store(!first.empty());
    shared->fallbackRunning.store(false);
}

ThreadHandle* HandleOf(System::IntPtr& field)
{
    return static_cast<ThreadHandle*>(field.m_value);
}

// Removes each match and searches on from the same position, without stepping back. Taking "ab"
// out of "aabb" erases the match at 1 and leaves "ab", which is kept because the search resumes at
// 1.
std::string ReplaceAll(std::string text, const std::string& fragment)
{
    // An empty fragment would match at every position and erase nothing, so the loop would never
    // end.
    if (fragment.empty())
        return text;
    for (std::size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at))
        text.erase(at, fragment.size());
    return text;
}

}

InternetCheck* InternetCheck::get_Instance()
{
    return GenericSingleton<InternetCheck>::GetInstance();
}

void InternetCheck::Awake()
{
    GenericSingleton<InternetCheck>::SetPersistentInstance(this);
    const std::string host = ReplaceAll(ReplaceAll(MlnBinding::Application::ServerProduction(), ServerAddressStripA), ServerAddressStripB);
    hostName = System::String::New(host.c_str());
    workers.m_value = new LookupHandle(std::make_shared<LookupShared>());
}

void InternetCheck::Start()
{
    ResetState();
}

void InternetCheck::OnDestroy()
{
    // The aborts need both the shared state and the handles, so these are freed only afterwards.
    // No drop action is passed because nothing polls the flags any more.
    if (workers.m_value == nullptr)
        return;
    // Running lookups keep their own share and end on their own.
    AbortThread(lookupThread, nullptr);
    AbortThread(fallbackThread, nullptr);
    ReleaseThread(lookupThread);
    ReleaseThread(fallbackThread);
    delete static_cast<LookupHandle*>(workers.m_value);
    workers.m_value = nullptr;
}

void InternetCheck::ResetState()
{
    pingRunning = false;
    lookupRunning = false;
    lookupFailed = false;
    lastResult = false;
    hasFocus = true;
    // A negative time means no check has been made yet; RequestCheck tests for it.
    lastCheckTime = -1.0f;
    ReleaseThread(lookupThread);
    ReleaseThread(fallbackThread);
}

// Frees only the checker's handle. The thread keeps its own share and runs on, but can no longer
// be aborted through this field.
void InternetCheck::ReleaseThread(System::IntPtr& thread)
{
    delete HandleOf(thread);
    thread.m_value = nullptr;
}

// Marks a lookup's result as unwanted without interrupting the lookup itself. Returns true only if
// the thread had neither finished nor been aborted. The dropped action runs with resultMutex held,
// so it must not lock it again.
bool InternetCheck::AbortThread(System::IntPtr& thread, void (*dropped)(void* shared))
{
    if (thread.m_value == nullptr || workers.m_value == nullptr)
        return false;
    LookupHandle& shared = SharedOf(workers);
    std::lock_guard<std::mutex> lock(shared->resultMutex);
    LookupThreadState& state = **HandleOf(thread);
    if (state.finished || state.aborted)
        return false;
    state.aborted = true;
    if (dropped != nullptr)
        dropped(shared.get());
    return true;
}

std::string InternetCheck::get_HostName()
{
    return hostName != nullptr ? hostName->ToUtf8() : std::string();
}

// The main thread sees the workers' fields as its last poll left them (each frame's update and
// the fallback's wait), so one frame's decisions agree however fast a lookup ends.
bool InternetCheck::get_HasResolvedAddress()
{
    return resolvedAddress != nullptr && resolvedAddress->get_Length() > 0;
}

void InternetCheck::SyncWorkers()
{
    if (workers.m_value == nullptr)
        return;
    LookupHandle& shared = SharedOf(workers);
    // The running flags are read before the results they announce: if a thread ends midway through
    // this copy, it is still seen as running and the next poll picks up the rest.
    lookupRunning = shared->lookupRunning.load();
    lookupFailed = shared->lookupFailed.load();
    fallbackRunning = shared->fallbackRunning.load();
    fallbackResult = shared->fallbackResult.load();
    // The address is adopted once; a non-empty one is not replaced by later lookups.
    if (resolvedAddress == nullptr || resolvedAddress->get_Length() == 0)
    {
        std::string address;
        {
            std::lock_guard<std::mutex> lock(shared->resultMutex);
            address = shared->address;
        }
        if (!address.empty())
            resolvedAddress = System::String::New(address.c_str());
    }
}

void InternetCheck::StartLookup()
{
    if (workers.m_value == nullptr)
        return;
    LookupHandle& shared = SharedOf(workers);
    // Set before the thread exists. A fast lookup could otherwise clear the flag first and leave
    // it stuck at true.
    shared->lookupRunning.store(true);
    // The main thread's copy is set too, so another request in the same frame doesn't start a
    // second lookup.
    lookupRunning = true;
    ++lookupsStarted;
    ReleaseThread(lookupThread);
    auto* handle = new ThreadHandle(std::make_shared<LookupThreadState>());
    lookupThread.m_value = handle;
    std::thread(&ResolveHostThread, shared, *handle, get_HostName()).detach();
}

void InternetCheck::StartFallback()
{
    if (workers.m_value == nullptr)
        return;
    LookupHandle& shared = SharedOf(workers);
    // Must be true before the waiting coroutine first polls, or that coroutine would end at once
    // with the previous fallback's result.
    shared->fallbackRunning.store(true);
    fallbackRunning = true;
    StartCoroutine(WaitForFallbackRoutine());
    ReleaseThread(fallbackThread);
    auto* handle = new ThreadHandle(std::make_shared<LookupThreadState>());
    fallbackThread.m_value = handle;
    std::thread(&FallbackLookupThread, shared, *handle, get_HostName()).detach();
}

void InternetCheck::Request(GameCallbackDelegate* callback)
{
    // A provider, when set, takes over the request entirely and the checker is not consulted.
    if (s_Provider != nullptr)
    {
        s_Provider(callback);
        return;
    }
    InternetCheck* check = get_Instance();
    if (check != nullptr)
        check->RequestCheck(callback);
    else if (callback != nullptr)
        callback->Invoke(false);
}

void InternetCheck::CancelRequest(GameCallbackDelegate* callback)
{
    if (InternetCheck* check = GenericSingleton<InternetCheck>::GetStoredInstance())
        check->CancelCheck(callback);
}

// The callback may be invoked before this returns (no reachability, or a fresh cached result) or
// in a later frame, so callers must be ready for both.
void InternetCheck::RequestCheck(GameCallbackDelegate* callback)
{
    if (callback == nullptr)
        return;
    if (ZizavEngine::Application::get_internetReachability() == 0)
    {
        callback->Invoke(false);
        return;
    }
    if (!get_HasResolvedAddress())
    {
        if (!lookupRunning)
            StartLookup();
        requestPending = true;
        waitingCallbacks = GameCallbackDelegate::Combine(waitingCallbacks, callback);
        return;
    }
    // A check that is under way or about to start answers this one too.
    if (pingRunning || requestPending)
    {
        waitingCallbacks = GameCallbackDelegate::Combine(waitingCallbacks, callback);
        return;
    }
    // Never checked is not a fresh answer, however early in the run.
    const float now = ZizavEngine::Time::get_realtimeSinceStartup();
    // With lastCheckTime at -1 and now at 0.5 the difference is only 1.5, which could pass for a
    // recent check; the sign test rules that out.
    if (lastCheckTime < 0.0f || now - lastCheckTime > CacheSeconds)
    {
        waitingCallbacks = GameCallbackDelegate::Combine(waitingCallbacks, callback);
        StartCoroutine(PingRoutine(PingTimeoutSeconds));
        lastCheckTime = ZizavEngine::Time::get_realtimeSinceStartup();
        return;
    }
    callback->Invoke(lastResult);
}

void InternetCheck::CancelCheck(GameCallbackDelegate* callback)
{
    waitingCallbacks = GameCallbackDelegate::Remove(waitingCallbacks, callback);
}

void InternetCheck::AnswerWaiting(bool online)
{
    // The list is taken first: an answer may ask again and queue for the next check.
    GameCallbackDelegate* callbacks = waitingCallbacks;
    waitingCallbacks = nullptr;
    if (callbacks != nullptr)
        callbacks->Invoke(online);
}

void InternetCheck::NotifyChanged(bool online)
{
    if (ReachabilityChangedHandler* handler = reachabilityChanged; handler != nullptr)
        handler->Invoke(online);
}

void InternetCheck::Update()
{
    // Comes first so that the decisions below use this frame's lookup results.
    SyncWorkers();
    if (requestPending)
    {
        if (get_HasResolvedAddress() && !pingRunning)
            StartCoroutine(PingRoutine(PingTimeoutSeconds));
        else if (!get_HasResolvedAddress() && !pingRunning && lookupFailed)
        {
            requestPending = false;
            AnswerWaiting(false);
        }
    }
    const float now = ZizavEngine::Time::get_realtimeSinceStartup();
    // Before the first check lastCheckTime is -1, so the automatic check falls due once now
    // reaches CacheSeconds - 1.
    if (autoRefresh && now - lastCheckTime >= CacheSeconds)
    {
        if (get_HasResolvedAddress() && !pingRunning)
        {
            StartCoroutine(PingRoutine(PingTimeoutSeconds));
            lastCheckTime = now;
        }
        else if (!get_HasResolvedAddress() && !lookupRunning && hasFocus)
            StartLookup();
    }
}

// Waits frame by frame for the ping. pingRunning stays true when the ping fails, right through the
// fallback, so requests made meanwhile queue up instead of starting another ping.
plat::do2rur::Iterator InternetCheck::PingRoutine(float timeout)
{
    pingRunning = true;
    auto* ping = plat::do2rur::New<ZizavEngine::Ping>(resolvedAddress);
    float remaining = timeout;
    while (!ping->get_isDone() && remaining > 0.0f)
    {
        co_yield nullptr;
        // The timeout is only tested between frames: 1.0 second with frames of 0.4 goes to 0.6,
        // 0.2, then -0.2, so the wait ends after three frames.
        remaining -= GameTime::get_RealDeltaTime();
    }
    // A ping that is done but reports less than the minimum time is treated like a timeout.
    if (ping->get_isDone() && ping->get_time() >= kMinimumPingMilliseconds)
    {
        if (!lastResult)
            NotifyChanged(true);
        lastResult = true;
        // Both flags are cleared before the callbacks run, so a callback that asks again meets an
        // idle checker. Without focus the fallback is deferred to resumeActions, and the flags
        // stay set until it has run.
        pingRunning = false;
        requestPending = false;
        AnswerWaiting(true);
    }
    else if (hasFocus)
        StartFallback();
    else
        resumeActions = ZizavEngine::Events::ZizavAction<>::Combine(resumeActions, ZizavEngine::Events::ZizavAction<>::Bind<&InternetCheck::StartFallback>(this));
    ping->DestroyPing();
}

plat::do2rur::Iterator InternetCheck::WaitForFallbackRoutine()
{
    SyncWorkers();
    while (fallbackRunning)
    {
        co_yield nullptr;
        SyncWorkers();
    }
    pingRunning = false;
    requestPending = false;
    // Kept because lastResult is overwritten before the comparison that decides whether listeners
    // hear of a change.
    const bool previous = lastResult;
    lastResult = fallbackResult;
    AnswerWaiting(fallbackResult);
    if (fallbackResult != previous)
        NotifyChanged(fallbackResult);
}

void InternetCheck::OnApplicationFocus(bool focused)
{
    hasFocus = focused;
    if (focused)
    {
        // Regaining focus requests a new check even when no callback is waiting; Update starts it
        // once an address is known and no ping is running.
        requestPending = true;
        // Taken first: work the actions defer again waits for the next focus.
        if (ZizavEngine::Events::ZizavAction<>* actions = resumeActions; actions != nullptr)
        {
            resumeActions = nullptr;
            actions->Invoke();
        }
        return;
    }
    if (workers.m_value == nullptr)
        return;
    // Asking a blocked lookup to stop: its late result is dropped. The first lookup then
    // counts as failed; the fallback keeps its previous result.
    if (lookupRunning)
        AbortThread(lookupThread, [](void* shared) {
            static_cast<LookupShared*>(shared)->lookupFailed.store(true);
            static_cast<LookupShared*>(shared)->lookupRunning.store(false);
        });
    if (fallbackRunning)
        AbortThread(fallbackThread, [](void* shared) { static_cast<LookupShared*>(shared)->fallbackRunning.store(false); });
    // Copies the dropped lookups' flags at once, so code running before the next Update doesn't
    // take them for still running.
    SyncWorkers();
}
}
