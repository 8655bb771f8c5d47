#include "Scripts/Binding/AttributionProxy.h"

#include "Scripts/Binding/Session.h"
#include "Scripts/Binding/MlnSdkCallbacks.h"

namespace MlnBinding
{
AttributionProxy::AttributionProxy(const Session& session)
    : mln::Attribution(session.Identity())
    , m_Self(std::make_shared<AttributionProxy*>(this))
{
}

AttributionProxy::~AttributionProxy() = default;

bool AttributionProxy::SetDeferredDeepLinkHandler(DeepLinkHandler handler)
{
    if (!handler)
        return false;
    const std::intptr_t id = m_NextHandle++;
    m_Handlers[id] = std::move(handler);
    // The handle is opaque: it is never dereferenced, only given back to the hook.
    auto* handle = reinterpret_cast<std::function<void(const std::string&)>*>(id);
    std::weak_ptr<AttributionProxy*> self = m_Self;
    setDeferredDeepLinkHandler([self, handle](const std::string& link) {
        if (const std::shared_ptr<AttributionProxy*> proxy = self.lock())
            (*proxy)->onDeferredDeepLinkHandler(handle, link);
    });
    return true;
}

void AttributionProxy::onDeferredDeepLinkHandler(std::function<void(const std::string&)>* handle, const std::string& link)
{
    const auto found = m_Handlers.find(reinterpret_cast<std::intptr_t>(handle));
    if (found == m_Handlers.end())
        return;
    const DeepLinkHandler handler = std::move(found->second);
    m_Handlers.erase(found);
    // What the script's handler throws is logged here; it must not unwind through the service.
    MlnSdkCallbackTable::Guarded("Attribution", [&] { handler(link); });
}
}
