#include "Tessel/net/AsyncHttpRequest.h"

#include "Tessel/net/HttpTaskImpl.h"
#include "Tessel/net/HttpTaskQueue.h"

namespace net
{

AsyncHttpRequest::AsyncHttpRequest(Method method, const std::string& url, std::chrono::milliseconds timeout)
    : m_method(method)
    , m_impl(std::make_unique<AsyncHttpRequestImpl>())
{
    static const char* const methods[] = {"GET", "HEAD", "POST", "PUT", "DELETE"};
    plat::URLRequest& request = m_impl->request;
    request.url = url;
    // Another value keeps the platform's default, GET.
    if (int(method) >= 0 && int(method) <= 4)
        request.method = methods[int(method)];
    request.timeoutInterval = double(timeout.count()) * 0.001;
}

AsyncHttpRequest::AsyncHttpRequest(AsyncHttpRequest&&) noexcept = default;
AsyncHttpRequest::~AsyncHttpRequest() = default;

AsyncHttpRequest& AsyncHttpRequest::header(lang::string_view line)
{
    const size_t colon = line.find(':');
    if (colon == lang::string_view::npos)
        m_impl->request.headers.Set(std::string(line), std::string(line));
    else
        m_impl->request.headers.Set(std::string(line.substr(0, colon)), std::string(line.substr(colon + 1)));
    return *this;
}

AsyncHttpRequest& AsyncHttpRequest::data(lang::string_view bytes)
{
    auto& body = m_impl->request.body;
    if (!body)
    {
        body.emplace();
        body->reserve(bytes.size());
    }
    body->insert(body->end(), bytes.begin(), bytes.end());
    return *this;
}

AsyncHttpRequest& AsyncHttpRequest::maximumLength(long long bytes)
{
    m_impl->request.maximumResponseLength = bytes > 0 ? bytes : 0;
    return *this;
}

AsyncHttpRequest& AsyncHttpRequest::receiver(std::function<void(const void*, unsigned long)> function)
{
    m_impl->receiver = std::move(function);
    return *this;
}

AsyncHttpRequest& AsyncHttpRequest::then(std::function<void(HttpResponse&&)> function)
{
    m_impl->then = std::move(function);
    return *this;
}

AsyncHttpRequest& AsyncHttpRequest::fail(std::function<void(HttpError&&)> function)
{
    m_impl->fail = std::move(function);
    return *this;
}

HttpTask AsyncHttpRequest::submit(HttpTaskQueue& queue)
{
    auto submitted = std::move(m_impl);
    m_impl = std::make_unique<AsyncHttpRequestImpl>();
    return queue.submit(std::move(submitted));
}

AsyncHttpRequest get(const std::string& url, std::chrono::milliseconds timeout)
{
    return AsyncHttpRequest(GET, url, timeout);
}

} // namespace net
