#include "mln/core/AsyncHttpClient.h"

#include "Tessel/net/AsyncHttpRequest.h"
#include "Tessel/net/HttpTaskQueue.h"
#include "mln/core/Cloud.h"
#include "mln/core/HttpRateLimiter.h"
#include "mln/core/Logging.h"
#include "mln/session/AccessToken.h"
#include "mln/session/Session.h"

namespace mln
{
namespace
{
using PlainOperation = void (*)(WebRequest, net::HttpTaskQueue&, HttpResponseCallback, HttpErrorCallback);

void submitHttpRequest(net::Method method, WebRequest request, net::HttpTaskQueue& queue, HttpResponseCallback onResponse,
    HttpErrorCallback onError)
{
    int timeout = request.getTimeout();
    if (timeout < 1)
        timeout = Cloud::requestTimeout();
    net::AsyncHttpRequest http(method, request.getUrl(), std::chrono::milliseconds(timeout));
    http.maximumLength(AsyncHttpClient::kMaxAnswerBytes);
    for (const std::string& line : request.getHeaders())
        http.header(line);
    if (!request.getBodyView().empty())
        http.data(request.getBodyView());
    const int requestId = request.getRequestId();
    const std::string endpoint = request.getEndpoint();
    const bool loggingDisabled = request.getLoggingDisabled();
    // An answer to a request whose body holds secrets may hold them too.
    const bool bodySuppressed = request.getBodyLoggingSuppressed();
    const std::string tag = request.getLoggingTag();
    http.then(
            [endpoint, loggingDisabled, bodySuppressed, tag, requestId, onResponse = std::move(onResponse)](
                net::HttpResponse&& response) mutable {
                HttpRateLimiter::onStatus(endpoint, response.status);
                if (!loggingDisabled)
                    logInternalTag(4, tag, "HTTP Response (request ID: %d): %d %s\n", requestId, response.status,
                        bodySuppressed ? "*** SUPPRESSED ***" : response.body.c_str());
                if (onResponse)
                    onResponse(std::move(response));
            })
        .fail(
            [loggingDisabled, tag, requestId, onError = std::move(onError)](net::HttpError&& error) mutable {
                if (!loggingDisabled)
                    logInternalTag(4, tag, "HTTP Error (request ID: %d): %d %s\n", requestId, error.code, error.message.c_str());
                if (onError)
                    onError(std::move(error));
            });
    http.submit(queue);
}

void sessionRequest(PlainOperation operation, std::weak_ptr<IdentitySessionBase> weakSession, WebRequest request,
    net::HttpTaskQueue& queue, HttpResponseCallback onResponse, HttpErrorCallback onError)
{
    std::shared_ptr<IdentitySessionBase> session = weakSession.lock();
    if (!session)
        return;
    const std::string sentToken = session->getAccessTokenString();
    const bool tokenWasEmpty = sentToken.empty();
    request.setAuthHeaders(session->getRequestHeaders());
    session.reset();
    auto retry = [operation, &queue, sentToken, tokenWasEmpty, weakSession, request, onResponse, onError](
                     net::HttpResponse response) {
        if (response.status != 401 && !tokenWasEmpty)
        {
            if (onResponse)
                onResponse(std::move(response));
            return;
        }
        std::shared_ptr<IdentitySessionBase> current = weakSession.lock();
        if (!current)
            return;
        try
        {
            auto* refreshable = dynamic_cast<Session*>(current.get());
            // A burst of answers to requests sent with one token renews it once: the later ones
            // find a valid token other than theirs and are only repeated.
            const AccessToken now = refreshable ? refreshable->getAccessToken() : AccessToken(std::string(), 0);
            const bool renewedMeanwhile = !now.getToken().empty() && now.getToken() != sentToken && !now.isExpired();
            if (refreshable && !renewedMeanwhile)
                refreshable->updateAccessToken();
            if (!refreshable || refreshable->getAccessToken().isExpired())
            {
                // The caller hears the refused answer rather than nothing at all.
                if (onResponse)
                    onResponse(std::move(response));
                return;
            }
            WebRequest again = request;
            again.setAuthHeaders(current->getRequestHeaders());
            operation(again, queue, onResponse, onError);
        }
        catch (...)
        {
            if (onResponse)
                onResponse(std::move(response));
        }
    };
    operation(std::move(request), queue, std::move(retry), std::move(onError));
}
}

void AsyncHttpClient::get(WebRequest request, net::HttpTaskQueue& queue, HttpResponseCallback onResponse, HttpErrorCallback onError)
{
    request.log("GET");
    submitHttpRequest(net::GET, std::move(request), queue, std::move(onResponse), std::move(onError));
}

void AsyncHttpClient::head(WebRequest request, net::HttpTaskQueue& queue, HttpResponseCallback onResponse, HttpErrorCallback onError)
{
    request.log("HEAD");
    submitHttpRequest(net::HEAD, std::move(request), queue, std::move(onResponse), std::move(onError));
}

void AsyncHttpClient::post(WebRequest request, net::HttpTaskQueue& queue, HttpResponseCallback onResponse, HttpErrorCallback onError)
{
    request.log("POST");
    submitHttpRequest(net::POST, std::move(request), queue, std::move(onResponse), std::move(onError));
}

void AsyncHttpClient::put(WebRequest request, net::HttpTaskQueue& queue, HttpResponseCallback onResponse, HttpErrorCallback onError)
{
    request.log("PUT");
    submitHttpRequest(net::PUT, std::move(request), queue, std::move(onResponse), std::move(onError));
}

void AsyncHttpClient::del(WebRequest request, net::HttpTaskQueue& queue, HttpResponseCallback onResponse, HttpErrorCallback onError)
{
    request.log("DELETE");
    submitHttpRequest(net::DELETE, std::move(request), queue, std::move(onResponse), std::move(onError));
}

void AsyncHttpClient::get(std::weak_ptr<IdentitySessionBase> session, WebRequest request, net::HttpTaskQueue& queue,
    HttpResponseCallback onResponse, HttpErrorCallback onError)
{
    sessionRequest(static_cast<PlainOperation>(&AsyncHttpClient::get), std::move(session), std::move(request), queue, std::move(onResponse), std::move(onError));
}

void AsyncHttpClient::post(std::weak_ptr<IdentitySessionBase> session, WebRequest request, net::HttpTaskQueue& queue,
    HttpResponseCallback onResponse, HttpErrorCallback onError)
{
    sessionRequest(static_cast<PlainOperation>(&AsyncHttpClient::post), std::move(session), std::move(request), queue, std::move(onResponse), std::move(onError));
}

void AsyncHttpClient::put(std::weak_ptr<IdentitySessionBase> session, WebRequest request, net::HttpTaskQueue& queue,
    HttpResponseCallback onResponse, HttpErrorCallback onError)
{
    sessionRequest(static_cast<PlainOperation>(&AsyncHttpClient::put), std::move(session), std::move(request), queue, std::move(onResponse), std::move(onError));
}

void AsyncHttpClient::del(std::weak_ptr<IdentitySessionBase> session, WebRequest request, net::HttpTaskQueue& queue,
    HttpResponseCallback onResponse, HttpErrorCallback onError)
{
    sessionRequest(static_cast<PlainOperation>(&AsyncHttpClient::del), std::move(session), std::move(request), queue, std::move(onResponse), std::move(onError));
}

} // namespace mln
