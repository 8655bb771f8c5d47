#include "Scripts/Binding/privacy/PrivacyWeb.h"

#include "Scripts/Binding/session/IdentitySession.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "Scripts/Binding/SwigTools.h"

namespace MlnBinding
{
namespace privacy_web_proxy
{
// The export reads the session through a holder that lives during the call; what it reported
// is raised after it.
template<typename Open>
void opened(const std::shared_ptr<mln::IdentitySessionBase>& session, const Open& open)
{
    if (!session)
        throw ArgumentNullError("The privacy page needs a session", "session");
    MlnSdkPInvoke::Ensure();
    std::shared_ptr<mln::IdentitySessionBase> holder = session;
    open(&holder);
    MlnSdkPendingException::ThrowIfPending();
}
}

void PrivacyWeb::Open(const std::shared_ptr<mln::IdentitySessionBase>& session, const std::string& locale)
{
    privacy_web_proxy::opened(session, [&](void* holder) { MlnSdkPInvoke::Mln_PrivacyWeb_Open_0(holder, locale.c_str()); });
}

void PrivacyWeb::Open(const std::shared_ptr<mln::IdentitySessionBase>& session, const std::string& locale,
    const Parameters& parameters)
{
    privacy_web_proxy::opened(session, [&](void* holder) {
        const StringDict extra = SwigTools::ToStringDict(parameters);
        MlnSdkPInvoke::Mln_PrivacyWeb_Open_1(holder, locale.c_str(), StringDict::GetNativePtr(&extra));
    });
}

void PrivacyWeb::Open(const IdentitySessionBase& session, const std::string& locale, const Parameters& parameters)
{
    Open(session.Identity(), locale, parameters);
}

void PrivacyWeb::OpenCustom(const std::shared_ptr<mln::IdentitySessionBase>& session, const std::string& locale,
    const std::string& url)
{
    privacy_web_proxy::opened(session,
        [&](void* holder) { MlnSdkPInvoke::Mln_PrivacyWeb_OpenCustom_0(holder, locale.c_str(), url.c_str()); });
}

void PrivacyWeb::OpenCustom(const std::shared_ptr<mln::IdentitySessionBase>& session, const std::string& locale,
    const std::string& url, const Parameters& parameters)
{
    privacy_web_proxy::opened(session, [&](void* holder) {
        const StringDict extra = SwigTools::ToStringDict(parameters);
        MlnSdkPInvoke::Mln_PrivacyWeb_OpenCustom_1(holder, locale.c_str(), url.c_str(), StringDict::GetNativePtr(&extra));
    });
}
}
