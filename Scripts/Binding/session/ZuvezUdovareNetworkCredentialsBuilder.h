#pragma once

#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "Scripts/Binding/MlnSdkProxy.h"
#include "Scripts/Binding/session/NetworkCredentials.h"

// Login credentials for an account of the maker's own account network: its e-mail address and
// password, kept by the native credentials alone.
namespace MlnBinding
{
class ZuvezUdovareNetworkCredentialsBuilder
    : public MlnSdkProxy<ZuvezUdovareNetworkCredentialsBuilder, &MlnSdkPInvoke::Mln_delete_ZuvezUdovareNetworkCredentialsBuilder>
{
public:
    static constexpr const char* kProxyName = "ZuvezUdovareNetworkCredentialsBuilder";

    ZuvezUdovareNetworkCredentialsBuilder(void* nativePtr, bool ownsNative);
    ZuvezUdovareNetworkCredentialsBuilder(const ZuvezUdovareNetworkCredentialsBuilder&) = delete;
    ZuvezUdovareNetworkCredentialsBuilder& operator=(const ZuvezUdovareNetworkCredentialsBuilder&) = delete;

    // New owning credentials of their own each call; a null text is the export's "null string".
    static NetworkCredentials Create(MlnSdkText email, MlnSdkText password);
};
}
