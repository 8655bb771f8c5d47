#include "mln/core/AsyncServiceBase.h"

#include "Tessel/lang/EventProcessor.h"
#include "Tessel/lang/Link.h"
#include "Tessel/lang/Thread.h"
#include "mln/core/HttpRateLimiter.h"
#include "mln/core/Logging.h"
#include "mln/core/WebRequest.h"
#include "mln/session/Session.h"

#include <mutex>
#include <random>

namespace mln::core
{
namespace
{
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

AsyncServiceBase::AsyncServiceBase(const std::string& name)
    : m_event()
    , m_name(name)
{
    m_thread = lang::Ptr<lang::Thread>(new lang::Thread(
        [this, name] {
            if (!name.empty())
                lang::Thread::setName(name.c_str());
            m_queue.run();
        },
        true));
    m_link = lang::event::getGlobalEventProcessor().doListen(m_event, [](const std::function<void()>& fn) { fn(); });
}

AsyncServiceBase::~AsyncServiceBase()
{
    m_link = nullptr;
    stopHttp();
}

void AsyncServiceBase::postEvent(const std::function<void()>& fn) const
{
    lang::event::getGlobalEventProcessor().enqueue(0, 0.0f, m_event, fn);
}

void AsyncServiceBase::postEventDelay(float seconds, const std::function<void()>& fn) const
{
    lang::event::getGlobalEventProcessor().enqueue(0, seconds, m_event, fn);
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
    client(std::move(session), std::move(request), m_queue, std::move(onResponse), std::move(onError));
}

void AsyncServiceBase::httpGet(std::weak_ptr<IdentitySessionBase> session, WebRequest request,
    HttpResponseCallback onResponse, HttpErrorCallback onError)
{
    sessionRequest(static_cast<Client>(&AsyncHttpClient::get), std::move(session), std::move(request),
        std::move(onResponse), std::move(onError));
}

void AsyncServiceBase::httpPost(std::weak_ptr<IdentitySessionBase> session, WebRequest request,
    HttpResponseCallback onResponse, HttpErrorCallback onError)
{
    sessionRequest(static_cast<Client>(&AsyncHttpClient::post), std::move(session), std::move(request),
        std::move(onResponse), std::move(onError));
}

void AsyncServiceBase::httpPut(std::weak_ptr<IdentitySessionBase> session, WebRequest request,
    HttpResponseCallback onResponse, HttpErrorCallback onError)
{
    sessionRequest(static_cast<Client>(&AsyncHttpClient::put), std::move(session), std::move(request),
        std::move(onResponse), std::move(onError));
}

void AsyncServiceBase::httpDel(std::weak_ptr<IdentitySessionBase> session, WebRequest request,
    HttpResponseCallback onResponse, HttpErrorCallback onError)
{
    sessionRequest(static_cast<Client>(&AsyncHttpClient::del), std::move(session), std::move(request),
        std::move(onResponse), std::move(onError));
}

void AsyncServiceBase::httpGet(WebRequest request, HttpResponseCallback onResponse, HttpErrorCallback onError)
{
    if (failIfRateLimited(request, onError))
        return;
    request.setLoggingTag(m_name);
    AsyncHttpClient::get(std::move(request), m_queue, std::move(onResponse), std::move(onError));
}

void AsyncServiceBase::httpPost(WebRequest request, HttpResponseCallback onResponse, HttpErrorCallback onError)
{
    if (failIfRateLimited(request, onError))
        return;
    request.setLoggingTag(m_name);
    AsyncHttpClient::post(std::move(request), m_queue, std::move(onResponse), std::move(onError));
}

void AsyncServiceBase::onShutdown()
{
    m_link = nullptr;
}

void AsyncServiceBase::stopHttp()
{
    if (!m_thread)
        return;
    m_queue.stop();
    m_thread = nullptr;
}

} // namespace mln::core
