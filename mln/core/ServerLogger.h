#pragma once

#include "Tessel/lang/Log.h"
#include "mln/core/AsyncServiceBase.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace util
{
class JSON;
}

namespace mln
{
class IdentitySessionBase;

// Uploads the client's log records in batches while the backend asks for device debug
// logging: ten waiting records, or every 5 seconds on the main thread.
class ServerLogger : public lang::log::Listener, public core::AsyncServiceBase
{
public:
    // Null once the instance is gone at process exit: a session that outlives it (held by a
    // closure still queued on the global event processor) must not reach a destroyed logger.
    static ServerLogger* getInstance();

    void startLogging(std::weak_ptr<IdentitySessionBase> session);
    void stopLogging(IdentitySessionBase* session);
    // Passes the event on only while logging is enabled.
    static void logEvent(const lang::log::Event& event);
    static bool isEnabled();

    void onLogEvent(const lang::log::Event& event) override;
    void flushCache(bool reschedule);
    void doFlush(std::vector<util::JSON> records);

    ~ServerLogger() override;

private:
    ServerLogger();

    std::string m_path;
    std::vector<util::JSON> m_cache;
    std::weak_ptr<IdentitySessionBase> m_session;
    std::recursive_mutex m_cacheMutex;
    std::recursive_mutex m_sessionMutex;
};

} // namespace mln
