#include "Scripts/Binding/session/ZuvezUdovareNetworkCredentialsBuilder.h"

namespace MlnBinding
{
ZuvezUdovareNetworkCredentialsBuilder::ZuvezUdovareNetworkCredentialsBuilder(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

NetworkCredentials ZuvezUdovareNetworkCredentialsBuilder::Create(MlnSdkText email, MlnSdkText password)
{
    MlnSdkPInvoke::Ensure();
    return NetworkCredentials::Adopting(MlnSdkPInvoke::Mln_ZuvezUdovareNetworkCredentialsBuilder_Create(email, password));
}
}
