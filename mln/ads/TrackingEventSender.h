#pragma once

#include <string>

namespace mln::core
{
class AsyncServiceBase;
}

namespace mln::ads
{
// Calls an outside party's tracking link of an ad; the caller learns nothing of the outcome.
class TrackingEventSender
{
public:
    virtual ~TrackingEventSender() = default;
    virtual void track3rdParty(const std::string& url) = 0;
};

// A GET of the link with the ads user agent, on the ads service's HTTP queue.
class DefaultTrackingEventSender : public TrackingEventSender
{
public:
    explicit DefaultTrackingEventSender(core::AsyncServiceBase& service)
        : m_service(service)
    {
    }
    void track3rdParty(const std::string& url) override;

private:
    core::AsyncServiceBase& m_service;
};
}
