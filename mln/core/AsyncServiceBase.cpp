#include "mln/core/AsyncServiceBase.h"

#include "Platform/Core/threads/ThreadStops.h"
#include "Tessel/lang/Event.h"
#include "Tessel/lang/EventProcessor.h"
#include "Tessel/lang/Link.h"
#include "Tessel/lang/Thread.h"
#include "Tessel/net/HttpTaskQueue.h"
#include "Tessel/net/HttpTypes.h"
#include "mln/core/AsyncHttpClient.h"
#include "mln/core/HttpRateLimiter.h"
#include "mln/core/Logging.h"
#include "mln/core/WebRequest.h"
#include "mln/session/Session.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <random>
#include <vector>

namespace mln::core
{
namespace
{
struct LiveServices
{
    std::mutex mutex;
    std::vector<AsyncServiceBase*> services;
};
// Spreads the retries of callers that answer a rate-limit error with a new request.
float nextJitterSeconds()
{
    static std::mutex mutex;
    static std::minstd_rand generator(std::random_device("/dev/urandom")());
    std::lock_guard<std::mutex> lock(mutex);
    const auto x = generator();
    return float(x - 1) / float(1u << 30);
}
}

namespace
{
LiveServices& liveServices(void (*stop)(void*))
{
    // Never destroyed: used at the very end of the process.
    static LiveServices* live = [stop] {
        auto* made = new LiveServices();
        RegisterAllocatorThreadStop(stop, made);
        return made;
    }();
    return *live;
}
}

struct AsyncServiceBase::Delivery
{
    lang::Ptr<lang::event::Link> link;
    lang::Ptr<lang::Thread> thread;
};

AsyncServiceBase::AsyncServiceBase(const std::string& name)
    : m_event(std::make_unique<PostedEvent>())
    , m_queue(std::make_unique<net::HttpTaskQueue>())
    , m_delivery(std::make_unique<Delivery>())
    , m_name(name)
{
    m_delivery->thread = lang::Ptr<lang::Thread>(new lang::Thread(
        [this, name] {
            if (!name.empty())
                lang::Thread::setName(name.c_str());
            m_queue->run();
            std::lock_guard<std::mutex> lock(m_runMutex);
            m_runReturned = true;
            m_runEnded.notify_all();
        },
        true));
    m_delivery->link = lang::event::getGlobalEventProcessor().doListen(*m_event, [](const std::function<void()>& fn) { fn(); });
    LiveServices& live = liveServices(&AsyncServiceBase::stopAtTearDown);
    std::lock_guard<std::mutex> lock(live.mutex);
    live.services.push_back(this);
}

AsyncServiceBase::~AsyncServiceBase()
{
    {
        LiveServices& live = liveServices(&AsyncServiceBase::stopAtTearDown);
        std::lock_guard<std::mutex> lock(live.mutex);
        live.services.erase(std::remove(live.services.begin(), live.services.end(), this), live.services.end());
    }
    m_delivery->link = nullptr;
    stopHttp();
}

void AsyncServiceBase::stopAtTearDown(void* data)
{
    auto& live = *static_cast<LiveServices*>(data);
    // Held throughout: a service is not destroyed meanwhile.
    std::lock_guard<std::mutex> lock(live.mutex);
    // Every ring first, so the threads end side by side.
    for (AsyncServiceBase* service : live.services)
        service->m_queue->stop();
    for (AsyncServiceBase* service : live.services)
    {
        std::unique_lock<std::mutex> ran(service->m_runMutex);
        if (!service->m_runEnded.wait_for(ran, kThreadStopWait, [service] { return service->m_runReturned; }))
            continue;
        ran.unlock();
        // Joins the thread, whose delivery has returned.
        service->m_delivery->thread = nullptr;
    }
}

void AsyncServiceBase::postEvent(ErasedCall<> fn) const
{
    lang::event::getGlobalEventProcessor().enqueue(0, 0.0f, *m_event, std::move(fn).function());
}

void AsyncServiceBase::postEventDelay(float seconds, ErasedCall<> fn) const
{
    lang::event::getGlobalEventProcessor().enqueue(0, seconds, *m_event, std::move(fn).function());
}

bool AsyncServiceBase::failIfTokensEmpty(std::weak_ptr<IdentitySessionBase> weakSession, const HttpErrorCallback& onError)
{
    std::shared_ptr<IdentitySessionBase> session = weakSession.lock();
    auto* full = dynamic_cast<Session*>(session.get());
    if (!full || !full->getRefreshToken().empty() || !full->getAccessTokenString().empty())
        return false;
    logInternalTag(2, m_name, "Session refresh and access tokens empty!");
    if (onError)
        postEvent([onError] { onError(net::HttpError(400, "Session not initialized!")); });
    return true;
}

bool AsyncServiceBase::failIfRateLimited(const WebRequest& request, const HttpErrorCallback& onError)
{
    const std::string endpoint = request.getEndpoint();
    if (!HttpRateLimiter::limited(endpoint))
        return false;
    logInternalTag(2, m_name, "Request to %s rate-limited", endpoint.c_str());
    if (onError)
        postEventDelay(nextJitterSeconds(),
            [onError] { onError(net::HttpError(500, "Request rate-limited, try again later!")); });
    return true;
}

void AsyncServiceBase::sessionRequest(Client client, std::weak_ptr<IdentitySessionBase> session, WebRequest request,
    HttpResponseCallback onResponse, HttpErrorCallback onError)
{
    if (failIfTokensEmpty(session, onError) || failIfRateLimited(request, onError))
        return;
    request.setLoggingTag(m_name);
    client(std::move(session), std::move(request), *m_queue, std::move(onResponse), std::move(onError));
}

void AsyncServiceBase::httpGet(std::weak_ptr<IdentitySessionBase> session, WebRequest request, OnResponse onResponse,
    OnError onError)
{
    sessionRequest(static_cast<Client>(&AsyncHttpClient::get), std::move(session), std::move(request),
        std::move(onResponse).function(), std::move(onError).function());
}

void AsyncServiceBase::httpPost(std::weak_ptr<IdentitySessionBase> session, WebRequest request, OnResponse onResponse,
    OnError onError)
{
    sessionRequest(static_cast<Client>(&AsyncHttpClient::post), std::move(session), std::move(request),
        std::move(onResponse).function(), std::move(onError).function());
}

void AsyncServiceBase::httpPut(std::weak_ptr<IdentitySessionBase> session, WebRequest request, OnResponse onResponse,
    OnError onError)
{
    sessionRequest(static_cast<Client>(&AsyncHttpClient::put), std::move(session), std::move(request),
        std::move(onResponse).function(), std::move(onError).function());
}

void AsyncServiceBase::httpDel(std::weak_ptr<IdentitySessionBase> session, WebRequest request, OnResponse onResponse,
    OnError onError)
{
    sessionRequest(static_cast<Client>(&AsyncHttpClient::del), std::move(session), std::move(request),
        std::move(onResponse).function(), std::move(onError).function());
}

void AsyncServiceBase::httpGet(WebRequest request, OnResponse onResponse, OnError onError)
{
    HttpErrorCallback failed = std::move(onError).function();
    if (failIfRateLimited(request, failed))
        return;
    request.setLoggingTag(m_name);
    AsyncHttpClient::get(std::move(request), *m_queue, std::move(onResponse).function(), std::move(failed));
}

void AsyncServiceBase::httpPost(WebRequest request, OnResponse onResponse, OnError onError)
{
    HttpErrorCallback failed = std::move(onError).function();
    if (failIfRateLimited(request, failed))
        return;
    request.setLoggingTag(m_name);
    AsyncHttpClient::post(std::move(request), *m_queue, std::move(onResponse).function(), std::move(failed));
}

void AsyncServiceBase::onShutdown()
{
    m_delivery->link = nullptr;
}

void AsyncServiceBase::stopHttp()
{
    if (!m_delivery->thread)
        return;
    m_queue->stop();
    m_delivery->thread = nullptr;
}

} // namespace mln::core
