#include "mln/core/ServerLogger.h"

#include "Tessel/lang/EventProcessor.h"
#include "Tessel/net/HttpTypes.h"
#include "Tessel/util/JSON.h"
#include "mln/core/Logging.h"
#include "mln/core/WebRequest.h"

#include <atomic>

namespace mln
{
namespace
{
std::atomic<bool> g_serverLoggingEnabled {false};
// Constant-initialised, so still readable by destructors that run after the instance's.
std::atomic<bool> g_instanceGone {false};

const char* levelName(int priority)
{
    switch (priority)
    {
    case 1:
        return "ERROR";
    case 2:
        return "WARN";
    case 3:
        return "INFO";
    case 4:
        return "DEBUG";
    default:
        return "OFF";
    }
}
}

ServerLogger* ServerLogger::getInstance()
{
    if (g_instanceGone)
        return nullptr;
    static ServerLogger instance;
    return &instance;
}

ServerLogger::ServerLogger()
    : AsyncServiceBase("ServerLogger")
{
    lang::log::addListener(this);
}

ServerLogger::~ServerLogger()
{
    g_instanceGone = true;
    g_serverLoggingEnabled = false;
    lang::log::removeListener(this);
    onShutdown();
    stopHttp();
}

bool ServerLogger::isEnabled()
{
    return g_serverLoggingEnabled;
}

void ServerLogger::startLogging(std::weak_ptr<IdentitySessionBase> session)
{
    std::lock_guard<std::recursive_mutex> lock(m_sessionMutex);
    m_session = session;
    if (session.lock())
        m_path = "logs/sdk";
    if (!g_serverLoggingEnabled && !m_path.empty())
    {
        g_serverLoggingEnabled = true;
        lang::event::getGlobalEventProcessor().enqueue(0, 5.0f, lang::event::RUN,
            std::function<void()>([this] { flushCache(true); }));
    }
}

void ServerLogger::stopLogging(IdentitySessionBase* session)
{
    std::lock_guard<std::recursive_mutex> lock(m_sessionMutex);
    std::shared_ptr<IdentitySessionBase> stored = m_session.lock();
    if (!session || !stored || stored.get() == session)
    {
        g_serverLoggingEnabled = false;
        m_session.reset();
    }
}

void ServerLogger::logEvent(const lang::log::Event& event)
{
    if (g_serverLoggingEnabled)
        if (ServerLogger* logger = getInstance())
            logger->onLogEvent(event);
}

void ServerLogger::onLogEvent(const lang::log::Event& event)
{
    if (!g_serverLoggingEnabled)
        return;
    util::JSON record(util::JSON::object_t {});
    record["message"] = util::JSON(event.message);
    record["time"] = util::JSON(event.timestamp);
    record["tag"] = util::JSON(event.tag);
    record["level"] = util::JSON(levelName(event.priority));
    size_t held;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cacheMutex);
        m_cache.push_back(std::move(record));
        held = m_cache.size();
    }
    if (held >= 10)
        flushCache(false);
}

void ServerLogger::flushCache(bool reschedule)
{
    std::vector<util::JSON> records;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cacheMutex);
        records.swap(m_cache);
    }
    if (!records.empty())
        doFlush(std::move(records));
    if (g_serverLoggingEnabled && reschedule)
        lang::event::getGlobalEventProcessor().enqueue(0, 5.0f, lang::event::RUN,
            std::function<void()>([this] { flushCache(true); }));
}

void ServerLogger::doFlush(std::vector<util::JSON> records)
{
    const int count = int(records.size());
    util::JSON body(util::JSON::object_t {});
    body["logs"] = util::JSON(util::JSON::array_t(std::move(records)));
    std::weak_ptr<IdentitySessionBase> weak;
    std::shared_ptr<IdentitySessionBase> session;
    std::string path;
    {
        std::lock_guard<std::recursive_mutex> lock(m_sessionMutex);
        weak = m_session;
        session = m_session.lock();
        path = m_path;
    }
    if (!session)
        return;
    QuarnRequest request(session, "tracer", "1", path);
    request.setJsonBody(body);
    request.setTimeout(20000);
    request.disableLogging();
    session.reset();
    httpPost(
        weak, request,
        [this, weak, count](net::HttpResponse response) {
            if (response.status >= 400)
            {
                if (std::shared_ptr<IdentitySessionBase> live = weak.lock())
                    stopLogging(live.get());
            }
            else if (response.status == 0)
                logInternalTag(4, "Core/ServerLogger", "Failed to send %d log entries", count);
        },
        [count](net::HttpError) { logInternalTag(4, "Core/ServerLogger", "Failed to send %d log entries", count); });
}

} // namespace mln
