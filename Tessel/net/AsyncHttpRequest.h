#pragma once

#include "Tessel/lang/StringView.h"
#include "Tessel/net/HttpTypes.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace net
{
class HttpTaskQueue;
struct HttpTask;
struct AsyncHttpRequestImpl;

// Builds one request and hands it to a task queue. Answers of every status reach `then`;
// only transport failures reach `fail`.
class AsyncHttpRequest
{
public:
    AsyncHttpRequest(Method method, const std::string& url, std::chrono::milliseconds timeout);
    AsyncHttpRequest(AsyncHttpRequest&&) noexcept;
    ~AsyncHttpRequest();
    AsyncHttpRequest(const AsyncHttpRequest&) = delete;
    AsyncHttpRequest& operator=(const AsyncHttpRequest&) = delete;

    // "Name:value": split at the first ':', nothing trimmed; without ':' name and value are
    // the whole line. Replaces an earlier value of the field.
    AsyncHttpRequest& header(lang::string_view line);
    // Appends to the body.
    AsyncHttpRequest& data(lang::string_view bytes);
    // The most bytes the answer's body may have (0: no limit); past it the request fails with
    // the platform's "data length exceeds maximum" code.
    AsyncHttpRequest& maximumLength(long long bytes);
    // Streams the body to this function instead of into the response.
    AsyncHttpRequest& receiver(std::function<void(const void*, unsigned long)> function);
    AsyncHttpRequest& then(std::function<void(HttpResponse&&)> function);
    AsyncHttpRequest& fail(std::function<void(HttpError&&)> function);
    // Later builder calls change nothing of the submitted request.
    HttpTask submit(HttpTaskQueue& queue);

    // The request as it stands (tests).
    const AsyncHttpRequestImpl& impl() const { return *m_impl; }

private:
    Method m_method;
    std::unique_ptr<AsyncHttpRequestImpl> m_impl;
};

AsyncHttpRequest get(const std::string& url, std::chrono::milliseconds timeout);

} // namespace net
