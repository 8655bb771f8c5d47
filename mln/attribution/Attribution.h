#pragma once

#include <functional>
#include <memory>
#include <string>

namespace mln
{
class IdentitySessionBase;

// The game's door to install attribution; the process's AttributionSender does the work.
class Attribution
{
public:
    explicit Attribution(std::shared_ptr<IdentitySessionBase> session);
    Attribution(const Attribution&) = delete;
    Attribution& operator=(const Attribution&) = delete;
    virtual ~Attribution();

    // Hook for the script binding; nothing here.
    virtual void onDeferredDeepLinkHandler(std::function<void(const std::string&)>* handler, const std::string& link);

    void setDeferredDeepLinkHandler(const std::function<void(const std::string&)>& handler);
    // Logs the analytics event "attribution_info" with the text as its "event".
    static void sendPostInstallEvent(const std::string& event);
};

} // namespace mln
