#pragma once

#include "Tessel/lang/Analytics.h"

#include <map>
#include <memory>
#include <string>

namespace mln
{
class IdentitySessionBase;

namespace analytics
{
class EventQueue;
class EventDispatcher;

// Copies every event logged through the framework's analytics entry point into the queue, with
// the common parameters added where the event lacks them.
class AnalyticsLogListener : public lang::analytics::Listener
{
public:
    explicit AnalyticsLogListener(std::shared_ptr<EventQueue> eventQueue);
    void onAnalyticsEvent(const lang::analytics::Event& event) override;
    void onAnalyticsCommonParameters(const lang::analytics::Event& event) override;
    void startListening();
    void stopListening();

private:
    lang::analytics::Event m_commonParameters;
    std::shared_ptr<EventQueue> m_eventQueue;
};

// The queue, the listener and the dispatcher of one analytics service.
class SessionManager
{
public:
    explicit SessionManager(std::shared_ptr<IdentitySessionBase> session);
    virtual ~SessionManager();
    SessionManager(const SessionManager&) = delete;
    SessionManager& operator=(const SessionManager&) = delete;

    static void log(const std::string& name, const std::map<std::string, std::string>& parameters);
    void startListening();
    void startDispatching();
    void stopDispatching();

private:
    std::shared_ptr<EventQueue> m_eventQueue;
    std::unique_ptr<EventDispatcher> m_dispatcher;
    std::unique_ptr<AnalyticsLogListener> m_logListener;
    std::shared_ptr<IdentitySessionBase> m_session;
    bool m_listening = false;
    bool m_dispatching = false;
};
}

// The game's analytics events: each goes to every framework analytics listener, this service's
// among them, which queues it for upload. The service also keeps an analytics session numbered
// across runs: a return from the background within ten seconds continues it.
class Analytics
{
public:
    explicit Analytics(std::shared_ptr<IdentitySessionBase> session);
    virtual ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    void log(const std::string& name);
    void log(const std::string& name, const std::map<std::string, std::string>& parameters);

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace mln
