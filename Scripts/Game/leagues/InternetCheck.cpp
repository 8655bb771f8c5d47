#include "Scripts/Game/leagues/InternetCheck.h"

#include "Platform/ScriptRuntime/Iterator.h"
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
// What the lookup threads write and the main thread polls. A thread that was asked to stop
// (its generation is no longer the current one) leaves its result unwritten.
struct LookupShared
{
    std::atomic<bool> lookupRunning {false};
    std::atomic<bool> lookupFailed {false};
    std::atomic<bool> fallbackRunning {false};
    std::atomic<bool> fallbackResult {false};
    std::atomic<std::uint32_t> lookupGeneration {0};
    std::atomic<std::uint32_t> fallbackGeneration {0};
    std::mutex addressMutex;
    std::string address;
};
using LookupHandle = std::shared_ptr<LookupShared>;

LookupHandle& SharedOf(System::IntPtr& field)
{
    return *static_cast<LookupHandle*>(field.m_value);
}

// The first address of the host in text form; empty when the name resolves to none. A name
// that cannot be resolved is an error (false).
bool ResolveHost(const std::string& host, std::string& first)
{
    first.clear();
    if (host.empty())
        return false;
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0)
        return false;
    for (addrinfo* entry = found; entry != nullptr && first.empty(); entry = entry->ai_next)
    {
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

void ResolveHostThread(LookupHandle shared, std::string host, std::uint32_t generation)
{
    std::string first;
    const bool resolved = ResolveHost(host, first);
    if (shared->lookupGeneration.load() != generation)
        return;
    if (resolved && !first.empty())
    {
        {
            std::lock_guard<std::mutex> lock(shared->addressMutex);
            shared->address = first;
        }
        shared->lookupFailed.store(false);
    }
    else if (!resolved)
        shared->lookupFailed.store(true);
    shared->lookupRunning.store(false);
}

void FallbackLookupThread(LookupHandle shared, std::string host, std::uint32_t generation)
{
    std::string first;
    const bool resolved = ResolveHost(host, first);
    if (shared->fallbackGeneration.load() != generation)
        return;
    if (resolved)
        shared->fallbackResult.store(!first.empty());
    shared->fallbackRunning.store(false);
}

std::string ReplaceAll(std::string text, const std::string& fragment)
{
    if (fragment.empty())
        return text;
    for (std::size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at))
        text.erase(at, fragment.size());
    return text;
}

// Removes the first occurrence of the pair from the parallel lists.
bool RemovePair(plat::do2rur::Array<System::Object*>* targets, plat::do2rur::Array<std::intptr_t>* handlers, std::int32_t& count, System::Object* target,
    std::intptr_t handler)
{
    for (std::int32_t i = 0; i < count; ++i)
        if ((*targets)[i] == target && (*handlers)[i] == handler)
        {
            for (std::int32_t j = i + 1; j < count; ++j)
            {
                (*targets)[j - 1] = (*targets)[j];
                (*handlers)[j - 1] = (*handlers)[j];
            }
            --count;
            (*targets)[count] = nullptr;
            (*handlers)[count] = 0;
            return true;
        }
    return false;
}
}

InternetCheck* InternetCheck::get_Instance()
{
    return GenericSingleton<InternetCheck>::GetInstance();
}

void InternetCheck::Awake()
{
    GenericSingleton<InternetCheck>::SetPersistentInstance(this);
    const std::string host = ReplaceAll(ReplaceAll(CloudApplication::get_ServerProduction(), ServerAddressStripA), ServerAddressStripB);
    hostName = System::String::New(host.c_str());
    workers.m_value = new LookupHandle(std::make_shared<LookupShared>());
}

void InternetCheck::Start()
{
    ResetState();
}

void InternetCheck::OnDestroy()
{
    if (workers.m_value == nullptr)
        return;
    // Running lookups keep their own share and end on their own.
    LookupHandle& shared = SharedOf(workers);
    ++shared->lookupGeneration;
    ++shared->fallbackGeneration;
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
    lastCheckTime = -1.0f;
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
    lookupRunning = shared->lookupRunning.load();
    lookupFailed = shared->lookupFailed.load();
    fallbackRunning = shared->fallbackRunning.load();
    fallbackResult = shared->fallbackResult.load();
    if (resolvedAddress == nullptr || resolvedAddress->get_Length() == 0)
    {
        std::string address;
        {
            std::lock_guard<std::mutex> lock(shared->addressMutex);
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
    shared->lookupRunning.store(true);
    lookupRunning = true;
    ++lookupsStarted;
    std::thread(&ResolveHostThread, shared, get_HostName(), ++shared->lookupGeneration).detach();
}

void InternetCheck::StartFallback()
{
    if (workers.m_value == nullptr)
        return;
    LookupHandle& shared = SharedOf(workers);
    shared->fallbackRunning.store(true);
    fallbackRunning = true;
    StartCoroutine(WaitForFallbackRoutine());
    std::thread(&FallbackLookupThread, shared, get_HostName(), ++shared->fallbackGeneration).detach();
}

void InternetCheck::Request(System::Object* target, Answer answer)
{
    if (s_Provider != nullptr)
    {
        s_Provider(target, answer);
        return;
    }
    InternetCheck* check = get_Instance();
    if (check != nullptr)
        check->RequestCheck(target, answer);
    else if (answer != nullptr)
        answer(target, false);
}

void InternetCheck::CancelRequest(System::Object* target, Answer answer)
{
    if (InternetCheck* check = GenericSingleton<InternetCheck>::GetStoredInstance())
        check->CancelCheck(target, answer);
}

void InternetCheck::RequestCheck(System::Object* target, Answer answer)
{
    if (answer == nullptr)
        return;
    if (ZizavEngine::Application::get_internetReachability() == 0)
    {
        answer(target, false);
        return;
    }
    if (!get_HasResolvedAddress())
    {
        if (!lookupRunning)
            StartLookup();
        requestPending = true;
        waitingTargets = Append(waitingTargets, waitingCount, target);
        --waitingCount;
        waitingHandlers = AppendValue(waitingHandlers, waitingCount, reinterpret_cast<std::intptr_t>(answer));
        return;
    }
    auto queue = [&] {
        waitingTargets = Append(waitingTargets, waitingCount, target);
        --waitingCount;
        waitingHandlers = AppendValue(waitingHandlers, waitingCount, reinterpret_cast<std::intptr_t>(answer));
    };
    // A check that is under way or about to start answers this one too.
    if (pingRunning || requestPending)
    {
        queue();
        return;
    }
    // Never checked is not a fresh answer, however early in the run.
    const float now = ZizavEngine::Time::get_realtimeSinceStartup();
    if (lastCheckTime < 0.0f || now - lastCheckTime > CacheSeconds)
    {
        queue();
        StartCoroutine(PingRoutine(PingTimeoutSeconds));
        lastCheckTime = ZizavEngine::Time::get_realtimeSinceStartup();
        return;
    }
    answer(target, lastResult);
}

void InternetCheck::CancelCheck(System::Object* target, Answer answer)
{
    if (waitingTargets != nullptr)
        RemovePair(waitingTargets, waitingHandlers, waitingCount, target, reinterpret_cast<std::intptr_t>(answer));
}

void InternetCheck::AddChangedListener(System::Object* target, Answer handler)
{
    changedTargets = Append(changedTargets, changedCount, target);
    --changedCount;
    changedHandlers = AppendValue(changedHandlers, changedCount, reinterpret_cast<std::intptr_t>(handler));
}

void InternetCheck::RemoveChangedListener(System::Object* target, Answer handler)
{
    if (changedTargets != nullptr)
        RemovePair(changedTargets, changedHandlers, changedCount, target, reinterpret_cast<std::intptr_t>(handler));
}

void InternetCheck::AnswerWaiting(bool online)
{
    // The list is taken first: an answer may ask again and queue for the next check.
    plat::do2rur::Array<System::Object*>* targets = waitingTargets;
    plat::do2rur::Array<std::intptr_t>* handlers = waitingHandlers;
    const std::int32_t count = waitingCount;
    waitingTargets = nullptr;
    waitingHandlers = nullptr;
    waitingCount = 0;
    for (std::int32_t i = 0; i < count; ++i)
        reinterpret_cast<Answer>((*handlers)[i])((*targets)[i], online);
}

void InternetCheck::NotifyChanged(bool online)
{
    plat::do2rur::Array<System::Object*>* targets = changedTargets;
    plat::do2rur::Array<std::intptr_t>* handlers = changedHandlers;
    const std::int32_t count = changedCount;
    for (std::int32_t i = 0; i < count; ++i)
        reinterpret_cast<Answer>((*handlers)[i])((*targets)[i], online);
}

void InternetCheck::Update()
{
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

plat::do2rur::Iterator InternetCheck::PingRoutine(float timeout)
{
    pingRunning = true;
    auto* ping = plat::do2rur::New<ZizavEngine::Ping>(resolvedAddress);
    float remaining = timeout;
    while (!ping->get_isDone() && remaining > 0.0f)
    {
        co_yield nullptr;
        remaining -= GameTime::get_RealDeltaTime();
    }
    if (ping->get_isDone() && ping->get_time() >= kMinimumPingMilliseconds)
    {
        if (!lastResult)
            NotifyChanged(true);
        lastResult = true;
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
    LookupHandle& shared = SharedOf(workers);
    if (shared->lookupRunning.load())
    {
        ++shared->lookupGeneration;
        shared->lookupFailed.store(true);
        shared->lookupRunning.store(false);
    }
    if (shared->fallbackRunning.load())
    {
        ++shared->fallbackGeneration;
        shared->fallbackRunning.store(false);
    }
    SyncWorkers();
}
}
