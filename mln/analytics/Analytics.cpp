#include "mln/analytics/Analytics.h"

#include "Tessel/lang/EventProcessor.h"
#include "Tessel/lang/Link.h"
#include "Tessel/lang/System.h"
#include "Tessel/util/JSON.h"
#include "Tessel/util/RegistryAccessor.h"
#include "mln/analytics/EventDispatcher.h"
#include "mln/analytics/EventQueue.h"
#include "mln/attribution/AttributionSender.h"
#include "mln/core/Cloud.h"
#include "mln/core/Logging.h"

#include <cstdint>

namespace mln
{
namespace
{
constexpr const char* kAnalyticsTag = "Analytics";
constexpr int kAnalyticsDebug = 4;
constexpr const char* kSessionKey = "Analytics::Impl.session_id";
constexpr unsigned long kNotifyInterval = 30;
constexpr unsigned int kDispatchInterval = 60000;
constexpr unsigned long kMaxStoredBytes = 5000000;
constexpr std::int64_t kSessionTimeout = 10000;

std::int64_t analyticsNowMillis()
{
    return static_cast<std::int64_t>(lang::System::currentTimeMillis());
}
}

namespace analytics
{
AnalyticsLogListener::AnalyticsLogListener(std::shared_ptr<EventQueue> eventQueue)
    : m_eventQueue(std::move(eventQueue))
{
}

void AnalyticsLogListener::onAnalyticsEvent(const lang::analytics::Event& event)
{
    lang::analytics::Event copy = event;
    for (const auto& [key, value] : m_commonParameters.parameters)
        copy.parameters.emplace(key, value);
    m_eventQueue->pushLoggedEvent(copy);
}

void AnalyticsLogListener::onAnalyticsCommonParameters(const lang::analytics::Event& event)
{
    m_commonParameters = event;
}

void AnalyticsLogListener::startListening()
{
    lang::analytics::addListener(this);
}

void AnalyticsLogListener::stopListening()
{
    lang::analytics::removeListener(this);
}

SessionManager::SessionManager(std::shared_ptr<IdentitySessionBase> session)
    : m_eventQueue(std::make_shared<EventQueue>(kNotifyInterval))
    , m_dispatcher(std::make_unique<EventDispatcher>(session, m_eventQueue, kDispatchInterval, kMaxStoredBytes))
    , m_logListener(std::make_unique<AnalyticsLogListener>(m_eventQueue))
    , m_session(std::move(session))
{
}

SessionManager::~SessionManager()
{
    if (m_listening)
    {
        m_logListener->stopListening();
        m_listening = false;
    }
    stopDispatching();
    m_session.reset();
    m_logListener.reset();
    m_dispatcher.reset();
    m_eventQueue.reset();
}

void SessionManager::log(const std::string& name, const std::map<std::string, std::string>& parameters)
{
    lang::analytics::log(name, parameters);
}

void SessionManager::startListening()
{
    if (m_listening)
        return;
    m_logListener->startListening();
    m_listening = true;
}

void SessionManager::startDispatching()
{
    if (m_dispatching)
        return;
    m_dispatcher->start();
    m_dispatching = true;
    AttributionSender::getInstance()->initialize(m_session);
    AttributionSender::sendPlatformIDs();
}

void SessionManager::stopDispatching()
{
    if (!m_dispatching)
        return;
    m_dispatcher->stop();
    m_dispatching = false;
    AttributionSender::setSendPlatformIdsEnabled(true);
}
}

class Analytics::Impl
{
public:
    explicit Impl(std::shared_ptr<IdentitySessionBase> session)
        : m_sessionManager(std::move(session))
    {
        logInternalTag(kAnalyticsDebug, kAnalyticsTag, "%s", "Start listening to events");
        m_sessionManager.startListening();
        m_sessionManager.startDispatching();
        startSession();
        analytics::SessionManager::log("App Comes Foreground", {});
        auto& processor = lang::event::getGlobalEventProcessor();
        m_suspendLink = processor.doListen(Cloud::SIGNET_SUSPEND, [this] { onSuspend(); });
        m_activateLink = processor.doListen(Cloud::SIGNET_ACTIVATE, [this] { onActivate(); });
    }

    ~Impl()
    {
        // The handlers go before what they touch.
        m_activateLink = nullptr;
        m_suspendLink = nullptr;
    }

    analytics::SessionManager& sessionManager() { return m_sessionManager; }

private:
    void startSession()
    {
        {
            util::RegistryAccessor registry(false);
            const util::JSON& values = registry.registry();
            // A damaged entry starts the numbering afresh rather than failing the service.
            if (values.has(kSessionKey) && values.get(kSessionKey).getType() == util::JSON::TYPE_NUMBER)
                m_sessionId = values.getInteger<int>(kSessionKey) + 1;
        }
        logInternalTag(kAnalyticsDebug, kAnalyticsTag, "Sending event session started with session id: %d", m_sessionId);
        analytics::SessionManager::log("session_started", {{"session_id", std::to_string(m_sessionId)}});
    }

    void saveSession()
    {
        logInternalTag(kAnalyticsDebug, kAnalyticsTag, "%s", "Saving analytics session ID in registry");
        util::RegistryAccessor registry(true);
        registry.registry()[kSessionKey] = m_sessionId;
    }

    void onSuspend()
    {
        saveSession();
        analytics::SessionManager::log("App Goes Background", {});
        logInternalTag(kAnalyticsDebug, kAnalyticsTag, "%s", "Stop listening to events");
        m_sessionManager.stopDispatching();
        logInternalTag(kAnalyticsDebug, kAnalyticsTag, "%s", "Starting analytics session timeout timer");
        m_sessionTimeoutAt = analyticsNowMillis() + kSessionTimeout;
        m_sessionTimeoutArmed = true;
    }

    void onActivate()
    {
        if (!m_sessionTimeoutArmed)
            return;
        m_sessionManager.startDispatching();
        analytics::SessionManager::log("App Comes Foreground", {});
        if (analyticsNowMillis() >= m_sessionTimeoutAt)
        {
            logInternalTag(kAnalyticsDebug, kAnalyticsTag, "%s", "Analytics session expired, starting a new one");
            startSession();
        }
        m_sessionTimeoutArmed = false;
    }

    analytics::SessionManager m_sessionManager;
    int m_sessionId = 0;
    std::int64_t m_sessionTimeoutAt = 0;
    bool m_sessionTimeoutArmed = false;
    lang::Ptr<lang::event::Link> m_suspendLink;
    lang::Ptr<lang::event::Link> m_activateLink;
};

Analytics::Analytics(std::shared_ptr<IdentitySessionBase> session)
    : m_impl(std::make_unique<Impl>(std::move(session)))
{
}

Analytics::~Analytics() = default;

void Analytics::log(const std::string& name)
{
    analytics::SessionManager::log(name, {});
}

void Analytics::log(const std::string& name, const std::map<std::string, std::string>& parameters)
{
    analytics::SessionManager::log(name, parameters);
}

} // namespace mln
