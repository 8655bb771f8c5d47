#pragma once

#include "Tessel/net/HttpTypes.h"
#include "mln/core/WebRequest.h"

#include <functional>
#include <memory>

namespace net
{
class HttpTaskQueue;
}

namespace mln
{
class IdentitySessionBase;

// Sends SDK requests on a task queue: logs them, tells the rate limiter every status, and
// for session requests refreshes the token and repeats once on 401. Callbacks run on the
// queue's consumer thread.
class AsyncHttpClient
{
public:
    // The largest answer an SDK request takes: the backend's own body limit, many times the
    // largest answer the services give.
    static constexpr long long kMaxAnswerBytes = 16LL << 20;

    static void get(WebRequest request, net::HttpTaskQueue& queue, HttpResponseCallback onResponse, HttpErrorCallback onError);
    static void head(WebRequest request, net::HttpTaskQueue& queue, HttpResponseCallback onResponse, HttpErrorCallback onError);
    static void post(WebRequest request, net::HttpTaskQueue& queue, HttpResponseCallback onResponse, HttpErrorCallback onError);
    static void put(WebRequest request, net::HttpTaskQueue& queue, HttpResponseCallback onResponse, HttpErrorCallback onError);
    static void del(WebRequest request, net::HttpTaskQueue& queue, HttpResponseCallback onResponse, HttpErrorCallback onError);

    // Nothing is sent, and nothing called, when the session is gone.
    static void get(std::weak_ptr<IdentitySessionBase> session, WebRequest request, net::HttpTaskQueue& queue,
        HttpResponseCallback onResponse, HttpErrorCallback onError);
    static void post(std::weak_ptr<IdentitySessionBase> session, WebRequest request, net::HttpTaskQueue& queue,
        HttpResponseCallback onResponse, HttpErrorCallback onError);
    static void put(std::weak_ptr<IdentitySessionBase> session, WebRequest request, net::HttpTaskQueue& queue,
        HttpResponseCallback onResponse, HttpErrorCallback onError);
    static void del(std::weak_ptr<IdentitySessionBase> session, WebRequest request, net::HttpTaskQueue& queue,
        HttpResponseCallback onResponse, HttpErrorCallback onError);
};

} // namespace mln
