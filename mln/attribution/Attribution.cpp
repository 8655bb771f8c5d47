#include "mln/attribution/Attribution.h"

#include "Tessel/lang/Analytics.h"
#include "mln/attribution/AttributionSender.h"

namespace mln
{

Attribution::Attribution(std::shared_ptr<IdentitySessionBase> session)
{
    AttributionSender::getInstance()->initialize(session);
}

Attribution::~Attribution()
{
    AttributionSender::setSendPlatformIdsEnabled(true);
}

void Attribution::onDeferredDeepLinkHandler(std::function<void(const std::string&)>*, const std::string&) {}

void Attribution::setDeferredDeepLinkHandler(const std::function<void(const std::string&)>& handler)
{
    AttributionSender::getInstance()->setDeferredDeepLinkHandler(handler);
}

void Attribution::sendPostInstallEvent(const std::string& event)
{
    lang::analytics::log("attribution_info", {{"event", event}});
}

} // namespace mln
