#pragma once

#include "mln/attribution/Attribution.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

// The SDK's install attribution of the session as the game's scripts see it: a handler the
// script installs is kept under a handle of its own, the service is given its binding hook bound
// to that handle, and the hook finds the handler again to hand it the deferred deep link.
namespace MlnBinding
{
class Session;

class AttributionProxy : public mln::Attribution
{
public:
    using DeepLinkHandler = std::function<void(const std::string& link)>;

    explicit AttributionProxy(const Session& session);
    ~AttributionProxy() override;

    // A null handler is refused (false) and nothing is installed.
    bool SetDeferredDeepLinkHandler(DeepLinkHandler handler);
    // The link for the handler of the handle, which is released after this one call; a link for
    // a handle no longer known is dropped. What the handler throws is logged and goes no further.
    void onDeferredDeepLinkHandler(std::function<void(const std::string&)>* handle, const std::string& link) override;
    std::size_t get_HandlerCount() const { return m_Handlers.size(); }

private:
    std::map<std::intptr_t, DeepLinkHandler> m_Handlers;
    std::intptr_t m_NextHandle = 1;
    // The service may call the hook after the proxy is gone: the binding then does nothing.
    std::shared_ptr<AttributionProxy*> m_Self;
};
}
