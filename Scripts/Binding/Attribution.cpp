/*
 * Binds the SDK's install attribution through native exports with a director, the native side's
 * way of calling back. The constructors delegate in a chain: session, identity, native object, and
 * finally the connection of the static callback. A handler is registered under a handle given to
 * the native side, which returns it with the link so that the handler can be found.
 */
#include "Scripts/Binding/Attribution.h"

#include "Scripts/Binding/Session.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"

namespace MlnBinding
{
namespace attribution_proxy
{
const char* const kTag = "Attribution";
}

Attribution::Attribution(const Session& session)
    : Attribution(session.Identity())
{
}

namespace attribution_proxy
{
void* made(const std::shared_ptr<mln::IdentitySessionBase>& session)
{
    // Checked before the export runs, so no native object is made for a null session.
    if (!session)
        throw ArgumentNullError("Attribution needs a session", "session");
    MlnSdkPInvoke::Ensure();
    // The export receives the address of this local holder, which is valid only until the function
    // returns.
    std::shared_ptr<mln::IdentitySessionBase> holder = session;
    return MlnSdkPInvoke::Mln_new_Attribution(&holder);
}
}

Attribution::Attribution(const std::shared_ptr<mln::IdentitySessionBase>& session)
    : Attribution(attribution_proxy::made(session), true)
{
    // The delegated constructor has completed by now, so a throw here still runs the destructor.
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
    // Refused before registration, so no handle is created for an empty handler.
    if (!handler)
        throw ArgumentNullError("SetDeferredDeepLinkHandler needs a handler", "handler");
    MlnSdkPInvoke::Mln_Attribution_SetDeferredDeepLinkHandler(nativePtr, Register(handler));
}

void Attribution::SendPostInstallEvent(const std::string& event)
{
    MlnSdkPInvoke::Ensure();
    MlnSdkPInvoke::Mln_Attribution_SendPostInstallEvent(event.c_str());
    MlnSdkPendingException::ThrowIfPending();
}

// The service delivers the link once per install: its handler is released after it.
void Attribution::DirectorOnDeferredDeepLinkHandler(void* handle, char* link)
{
    // The lambda below refers to this local text, so the handler has to run before Dispatch
    // returns.
    const std::string text = MlnSdkPInvoke::TakeText(link);
    Dispatch<DeferredDeepLinkHandler>(handle, attribution_proxy::kTag,
        [&text](const DeferredDeepLinkHandler& handler) { InvokeDeferredDeepLink(handler, text); });
}

void Attribution::InvokeDeferredDeepLink(const DeferredDeepLinkHandler& handler, const std::string& link)
{
    // An earlier pending error is raised first, and the handler is then not called.
    MlnSdkPendingException::ThrowIfPending();
    handler(link);
}
}
