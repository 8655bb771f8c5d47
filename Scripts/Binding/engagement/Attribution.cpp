#include "Scripts/Binding/engagement/Attribution.h"

#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "Scripts/Binding/MlnSdkServiceChecks.h"

namespace MlnBinding
{
namespace attribution_proxy
{
const char* const kTag = "Attribution";
}

Attribution::Attribution(const Session& session)
    : Attribution(MlnSdkPInvoke::Mln_new_Attribution(MlnSdkSessionAddress(&session)), true)
{
    MlnSdkPendingException::ThrowIfPending();
}

Attribution::Attribution(const std::shared_ptr<mln::IdentitySessionBase>& session)
    : Attribution(MlnSdkOnSession(session, MlnSdkPInvoke::Mln_new_Attribution), true)
{
    MlnSdkPendingException::ThrowIfPending();
}

Attribution::Attribution(void* pointer, bool owns)
    : MlnSdkDirectorProxy(pointer, owns)
{
    ConnectDirector();
}

void Attribution::ConnectDirector()
{
    MlnSdkPInvoke::Mln_Attribution_director_connect(nativePtr, &DirectorOnDeferredDeepLinkHandler);
}

void Attribution::SetDeferredDeepLinkHandler(const DeferredDeepLinkHandler& handler)
{
    MlnSdkRequireCallbacks(handler);
    MlnSdkPInvoke::Mln_Attribution_SetDeferredDeepLinkHandler(nativePtr, Register(handler));
}

void Attribution::SendPostInstallEvent(MlnSdkText event)
{
    MlnSdkPInvoke::Ensure();
    MlnSdkPInvoke::Mln_Attribution_SendPostInstallEvent(event);
    MlnSdkPendingException::ThrowIfPending();
}

// The service delivers the link once per install: its handler is released after it.
void Attribution::DirectorOnDeferredDeepLinkHandler(void* handle, char* link)
{
    const std::string text = MlnSdkPInvoke::TakeText(link);
    Dispatch<DeferredDeepLinkHandler>(handle, attribution_proxy::kTag,
        [&text](const DeferredDeepLinkHandler& handler) { OnDeferredDeepLinkHandler(handler, text); });
}

void Attribution::OnDeferredDeepLinkHandler(const DeferredDeepLinkHandler& handler, const std::string& link)
{
    MlnSdkPendingException::ThrowIfPending();
    MlnSdkRequireDelivered(handler);
    handler(link);
}
}
