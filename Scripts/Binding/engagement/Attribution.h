#pragma once

#include "Scripts/Binding/MlnSdkCallbacks.h"

#include <functional>
#include <memory>
#include <string>

namespace mln
{
class IdentitySessionBase;
}

// The SDK's install attribution of the session as scripts hold it: the deferred deep link (the
// link followed before the install) reaches the handler set, once, inside Application::Update;
// post-install events go out without an instance. Callers hand only native callbacks.
namespace MlnBinding
{
class Session;

class Attribution : public MlnSdkDirectorProxy<Attribution, &MlnSdkPInvoke::Mln_delete_Attribution>
{
public:
    static constexpr const char* kProxyName = "Attribution";
    using DeferredDeepLinkHandler = std::function<void(const std::string& link)>;

    // A disposed session raises the null-reference error, one whose holder was released the
    // native side's null-argument error.
    explicit Attribution(const Session& session);
    // A null session raises the null-reference error before anything is made.
    explicit Attribution(const std::shared_ptr<mln::IdentitySessionBase>& session);
    // Adopts a native service and connects its director.
    Attribution(void* nativePtr, bool ownsNative);

    // The service keeps the last handler set; the link released its handler once delivered, an
    // earlier one stays kept until disposal. A null handler raises the argument error.
    void SetDeferredDeepLinkHandler(const DeferredDeepLinkHandler& handler);
    // Logs the analytics event of the install's attribution with `event`.
    static void SendPostInstallEvent(MlnSdkText event);
    // The invoke step of the link: a failure pending on this thread is raised first, then a
    // missing handler raises the null-argument error.
    static void OnDeferredDeepLinkHandler(const DeferredDeepLinkHandler& handler, const std::string& link);

private:
    void ConnectDirector();

    static void DirectorOnDeferredDeepLinkHandler(void* handle, char* link);
};
}
