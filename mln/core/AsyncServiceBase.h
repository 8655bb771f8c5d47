#pragma once

#include "mln/core/ErasedCall.h"
#include "mln/core/WebRequest.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace lang::event
{
template<class Signature>
class Event;
}

namespace net
{
class HttpTaskQueue;
}

namespace mln
{
class IdentitySessionBase;

namespace core
{

// The base of every cloud service: its own HTTP task queue and delivery thread named after
// the service, its own event on the global event processor for handing results to the main
// thread, and HTTP methods that check the session's tokens and the rate limiter first.
class AsyncServiceBase
{
public:
    explicit AsyncServiceBase(const std::string& name);
    virtual ~AsyncServiceBase();
    AsyncServiceBase(const AsyncServiceBase&) = delete;
    AsyncServiceBase& operator=(const AsyncServiceBase&) = delete;

    // Runs `fn` inside the next event-processor pass (the application's update).
    void postEvent(ErasedCall<> fn) const;
    void postEventDelay(float seconds, ErasedCall<> fn) const;

    // The handlers may be any callables taking the response and the error.
    using OnResponse = ErasedCall<net::HttpResponse>;
    using OnError = ErasedCall<net::HttpError>;
    void httpGet(std::weak_ptr<IdentitySessionBase> session, WebRequest request, OnResponse onResponse, OnError onError);
    void httpPost(std::weak_ptr<IdentitySessionBase> session, WebRequest request, OnResponse onResponse, OnError onError);
    void httpPut(std::weak_ptr<IdentitySessionBase> session, WebRequest request, OnResponse onResponse, OnError onError);
    void httpDel(std::weak_ptr<IdentitySessionBase> session, WebRequest request, OnResponse onResponse, OnError onError);
    // Without a session: no token check, no credential lines.
    void httpGet(WebRequest request, OnResponse onResponse, OnError onError);
    void httpPost(WebRequest request, OnResponse onResponse, OnError onError);

    // True when the check failed and the error was posted.
    bool failIfTokensEmpty(std::weak_ptr<IdentitySessionBase> session, const HttpErrorCallback& onError);
    bool failIfRateLimited(const WebRequest& request, const HttpErrorCallback& onError);

    // After this nothing posted by the service runs.
    void onShutdown();
    // Stops the delivery thread after what has finished; a second call does nothing.
    void stopHttp();

    const std::string& name() const { return m_name; }

    // Also runs the downloads of helpers the service owns, such as its content cache.
    net::HttpTaskQueue& queue() { return *m_queue; }

private:
    using Client = void (*)(std::weak_ptr<IdentitySessionBase>, WebRequest, net::HttpTaskQueue&, HttpResponseCallback,
        HttpErrorCallback);
    void sessionRequest(Client client, std::weak_ptr<IdentitySessionBase> session, WebRequest request,
        HttpResponseCallback onResponse, HttpErrorCallback onError);

    // The process's tear-down stops the delivery threads of the services still alive before the
    // allocators go: their rings stop, each thread gets a bounded wait and is joined once done.
    static void stopAtTearDown(void* services);

    using PostedEvent = lang::event::Event<void(const std::function<void()>&)>;
    // The event's link and the delivery thread.
    struct Delivery;
    // The event, the queue and the delivery are held by pointer so that the users of the header
    // need only their declarations.
    std::unique_ptr<PostedEvent> m_event;
    std::unique_ptr<net::HttpTaskQueue> m_queue;
    std::unique_ptr<Delivery> m_delivery;
    std::string m_name;
    std::mutex m_runMutex;
    std::condition_variable m_runEnded;
    bool m_runReturned = false;
};

} // namespace core
} // namespace mln
