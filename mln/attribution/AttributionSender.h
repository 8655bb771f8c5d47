#pragma once

#include "Tessel/lang/Object.h"
#include "mln/core/AsyncServiceBase.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace lang::event
{
class Link;
}
namespace util
{
class JSON;
}

namespace mln
{
class IdentitySessionBase;

// The process's install attribution: one launch request per installation (at most three tries,
// none once a link came) that asks for a deferred deep link, and the "PlatformIDs" report of the
// device and install facts once per analytics start.
class AttributionSender : public core::AsyncServiceBase
{
public:
    static AttributionSender* getInstance();
    // A fresh sender and reporting enabled again, as at the start of a process (tests).
    static void resetInstance();
    ~AttributionSender() override;

    void initialize(const std::shared_ptr<IdentitySessionBase>& session);
    // The handler runs at most once, on the update thread, with the link or an empty text.
    void setDeferredDeepLinkHandler(const std::function<void(const std::string&)>& handler);
    bool canRequestDeferredDeepLink();
    util::JSON buildRequestBody();
    void requestDeepLink(const util::JSON& body, const std::function<void(const std::string&)>& handler);
    void parseResponse(const std::string& body);
    void sendAttributionData();
    void sendCachedAttributionData();

    static void sendPlatformIDs();
    static void setSendPlatformIdsEnabled(bool enabled);
    static void updateDeeplinkStatus(bool received);

private:
    AttributionSender();
    std::shared_ptr<IdentitySessionBase> liveSession();
    std::string currentDeepLink();

    // The members are written on the update thread and where HTTP answers arrive.
    std::recursive_mutex m_mutex;
    std::weak_ptr<IdentitySessionBase> m_session;
    std::string m_deferredDeepLink;
    bool m_launchSucceeded = false;
    bool m_launchRequested = false;
    bool m_httpAllowed = true;
    lang::Ptr<lang::event::Link> m_deepLinkReadyLink;
    lang::Ptr<lang::event::Link> m_sendReadyLink;
};

} // namespace mln
