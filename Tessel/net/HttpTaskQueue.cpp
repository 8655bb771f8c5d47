#include "Tessel/net/HttpTaskQueue.h"

#include "Platform/Core/queues/NotificationCenter.h"
#include "Platform/Net/URLError.h"
#include "Platform/Net/URLSession.h"
#include "Platform/UI/Application.h"
#include "Tessel/lang/Log.h"
#include "Tessel/lang/SPSCQueue.h"
#include "Tessel/lang/Strings.h"
#include "Tessel/net/HttpTaskImpl.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace net
{
namespace
{
std::atomic<int> g_taskCounter {0};

std::mutex& trustMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string& trustedCertificates()
{
    static std::string file;
    return file;
}

std::string cookieLine(const plat::HTTPCookie& cookie)
{
    const std::string expiry = cookie.expiresDate ? lang::strprintf("%.0f", *cookie.expiresDate) : std::string();
    return cookie.domain + "\tTRUE\t" + cookie.path + "\t" + (cookie.secure ? "TRUE" : "FALSE") + "\t" + expiry + "\t" +
           cookie.name + "\t" + cookie.value;
}
}

class HttpDelegate;
class NotificationListener;

using Completion = std::pair<std::shared_ptr<HttpTaskImpl>, std::optional<plat::URLError>>;

struct HttpTaskQueueImpl
{
    lang::SPSCQueue<Completion> ring {2048};
    mutable std::mutex mutex;
    std::map<double, std::shared_ptr<plat::URLSession>> sessions;
    std::map<double, std::shared_ptr<HttpDelegate>> delegates;
    std::map<plat::URLSession*, unsigned long> runningPerSession;
    std::shared_ptr<NotificationListener> resignListener;
    std::vector<std::shared_ptr<HttpTaskImpl>> running;
    // Completions of different sessions reach the ring one at a time.
    std::mutex pushMutex;

    std::shared_ptr<HttpTaskImpl> find(plat::URLSessionDataTask& dataTask)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto& task : running)
        {
            if (task->dataTask.get() == &dataTask)
                return task;
        }
        return nullptr;
    }

    plat::URLSession& sessionFor(double timeout);
    void closeIdleSessions();
};

// Closes the idle sessions of its queue when the application resigns active. The notification
// centre calls it on the main thread, outside its own lock, so a queue torn down on another
// thread meanwhile must first detach it (waiting for a call in progress).
class NotificationListener
{
public:
    explicit NotificationListener(HttpTaskQueueImpl* queue)
        : m_queue(queue)
    {
    }

    void applicationWillResignActive()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_queue)
            m_queue->closeIdleSessions();
    }

    void detach()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue = nullptr;
    }

    plat::ObserverToken token = 0;

private:
    std::mutex m_mutex;
    HttpTaskQueueImpl* m_queue;
};

class HttpDelegate : public plat::URLSessionDataDelegate
{
public:
    explicit HttpDelegate(HttpTaskQueueImpl* queue)
        : m_queue(queue)
    {
    }

    void detach()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue = nullptr;
    }

    plat::URLSessionResponseDisposition DidReceiveResponse(plat::URLSession&, plat::URLSessionDataTask& dataTask,
        const plat::URLResponse& response) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_queue)
            return plat::URLSessionResponseDisposition::Cancel;
        std::shared_ptr<HttpTaskImpl> task = m_queue->find(dataTask);
        if (!task)
            return plat::URLSessionResponseDisposition::Allow;
        task->response.status = response.statusCode;
        task->response.url = response.url;
        std::vector<std::string> headers;
        unsigned long expected = 0;
        for (const auto& [name, value] : response.headers.Entries())
        {
            headers.push_back(lang::strprintf("%s: %s", name.c_str(), value.c_str()));
            if (name == "Content-Length")
            {
                try
                {
                    expected = lang::string::stoul(value, nullptr, 10);
                }
                catch (const std::exception&)
                {
                    expected = 0;
                }
            }
        }
        std::vector<std::string> cookies;
        for (const plat::HTTPCookie& cookie : plat::HTTPCookieStorage::Shared().CookiesForURL(response.url))
            cookies.push_back(cookieLine(cookie));
        task->response.headers = std::move(headers);
        task->response.cookies = std::move(cookies);
        task->progress.setExpectedLength(expected);
        return plat::URLSessionResponseDisposition::Allow;
    }

    void DidReceiveData(plat::URLSession&, plat::URLSessionDataTask& dataTask, const uint8_t* bytes, size_t length) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_queue)
            return;
        std::shared_ptr<HttpTaskImpl> task = m_queue->find(dataTask);
        if (!task)
            return;
        {
            std::lock_guard<lang::Mutex> callbackLock(task->callbackLock);
            if (task->receiver)
                task->receiver(bytes, length);
            else
                task->response.body.append(reinterpret_cast<const char*>(bytes), length);
        }
        task->progress += length;
    }

    void DidComplete(plat::URLSession& session, plat::URLSessionDataTask& dataTask, const plat::URLError* error) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_queue)
            return;
        std::shared_ptr<HttpTaskImpl> task;
        {
            std::lock_guard<std::mutex> queueLock(m_queue->mutex);
            auto& running = m_queue->running;
            auto it = std::find_if(running.begin(), running.end(),
                [&](const std::shared_ptr<HttpTaskImpl>& t) { return t->dataTask.get() == &dataTask; });
            if (it == running.end())
                return;
            task = *it;
            running.erase(it);
            auto count = m_queue->runningPerSession.find(&session);
            if (count != m_queue->runningPerSession.end() && count->second > 0)
                --count->second;
        }
        if (m_queue->ring.stopped())
            return;
        std::lock_guard<std::mutex> pushLock(m_queue->pushMutex);
        m_queue->ring.push(Completion(std::move(task), error ? std::optional<plat::URLError>(*error) : std::nullopt));
    }

    void DidBecomeInvalid(plat::URLSession&, const plat::URLError* error) override
    {
        if (error)
            lang::log::log("HttpTaskQueue", __FILE__, "-[HttpDelegate URLSession:didBecomeInvalidWithError:]", __LINE__,
                1, "NSURLSession closed with error: %s", error->description.c_str());
    }

private:
    std::mutex m_mutex;
    HttpTaskQueueImpl* m_queue;
};

plat::URLSession& HttpTaskQueueImpl::sessionFor(double timeout)
{
    auto it = sessions.find(timeout);
    if (it != sessions.end())
        return *it->second;
    plat::URLSessionConfiguration configuration = plat::URLSessionConfiguration::Ephemeral();
    configuration.cookieStorage = &plat::HTTPCookieStorage::Shared();
    if (timeout > 0)
        configuration.timeoutIntervalForRequest = timeout;
    {
        std::lock_guard<std::mutex> lock(trustMutex());
        configuration.trustedCertificatesFile = trustedCertificates();
    }
    auto delegate = std::make_shared<HttpDelegate>(this);
    auto session = plat::URLSession::Create(configuration, delegate);
    delegates[timeout] = delegate;
    sessions[timeout] = session;
    return *session;
}

HttpTaskQueue::HttpTaskQueue()
    : m_impl(std::make_unique<HttpTaskQueueImpl>())
{
    auto listener = std::make_shared<NotificationListener>(m_impl.get());
    listener->token = plat::NotificationCenter::Default().AddObserver(plat::ui::kWillResignActiveNotification,
        nullptr, [listener](const plat::Notification&) { listener->applicationWillResignActive(); });
    m_impl->resignListener = std::move(listener);
}

HttpTaskQueue::~HttpTaskQueue()
{
    if (!m_impl)
        return;
    m_impl->resignListener->detach();
    plat::NotificationCenter::Default().RemoveObserver(m_impl->resignListener->token);
    std::map<double, std::shared_ptr<plat::URLSession>> sessions;
    std::map<double, std::shared_ptr<HttpDelegate>> delegates;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        sessions.swap(m_impl->sessions);
        delegates.swap(m_impl->delegates);
    }
    // Detached first: the cancelled loads then call nothing back.
    m_impl->ring.stop();
    for (auto& [timeout, session] : sessions)
    {
        delegates[timeout]->detach();
        session->InvalidateAndCancel();
    }
}

HttpTask HttpTaskQueue::submit(std::unique_ptr<AsyncHttpRequestImpl>&& request)
{
    auto task = std::make_shared<HttpTaskImpl>();
    task->request = std::move(request->request);
    task->receiver = std::move(request->receiver);
    task->then = std::move(request->then);
    task->fail = std::move(request->fail);
    const int id = ++g_taskCounter;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        plat::URLSession& session = m_impl->sessionFor(task->request.timeoutInterval);
        task->dataTask = session.DataTask(task->request);
        ++m_impl->runningPerSession[&session];
        m_impl->running.push_back(task);
        task->dataTask->Resume();
    }
    return HttpTask {task, id};
}

void HttpTaskQueue::run()
{
    Completion item;
    while (m_impl->ring.pop(item))
    {
        std::shared_ptr<HttpTaskImpl> task = std::move(item.first);
        if (item.second)
        {
            HttpError error(item.second->code, item.second->description.c_str());
            std::lock_guard<lang::Mutex> lock(task->callbackLock);
            if (task->fail)
                task->fail(std::move(error));
        }
        else
        {
            std::lock_guard<lang::Mutex> lock(task->callbackLock);
            if (task->then)
                task->then(std::move(task->response));
        }
        item = Completion();
    }
}

void HttpTaskQueue::stop()
{
    if (m_impl)
        m_impl->ring.stop();
}

size_t HttpTaskQueue::sessionCount() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->sessions.size();
}

bool HttpTaskQueue::hasSession(double timeoutSeconds) const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->sessions.count(timeoutSeconds) != 0;
}

void HttpTaskQueue::closeIdleSessions()
{
    m_impl->closeIdleSessions();
}

void HttpTaskQueueImpl::closeIdleSessions()
{
    std::vector<std::shared_ptr<plat::URLSession>> closing;
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto it = sessions.begin(); it != sessions.end();)
        {
            auto count = runningPerSession.find(it->second.get());
            if (count == runningPerSession.end() || count->second == 0)
            {
                if (count != runningPerSession.end())
                    runningPerSession.erase(count);
                delegates.erase(it->first);
                closing.push_back(it->second);
                it = sessions.erase(it);
            }
            else
                ++it;
        }
    }
    // Outside the lock: closing waits for the session's thread.
    for (auto& session : closing)
        session->InvalidateAndCancel();
}

void HttpTaskQueue::setTrustedCertificatesForTesting(const std::string& pemFile)
{
    std::lock_guard<std::mutex> lock(trustMutex());
    trustedCertificates() = pemFile;
}

} // namespace net
