#include "Scripts/Binding/engagement/Analytics.h"

#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "Scripts/Binding/MlnSdkServiceChecks.h"

namespace MlnBinding
{
Analytics::Analytics(const Session& session)
{
    Adopt(MlnSdkPInvoke::Mln_new_Analytics(MlnSdkSessionAddress(&session)));
}

Analytics::Analytics(const std::shared_ptr<mln::IdentitySessionBase>& session)
{
    MlnSdkRequireSession(session);
    std::shared_ptr<mln::IdentitySessionBase> holder = session;
    Adopt(MlnSdkPInvoke::Mln_new_Analytics(&holder));
}

void Analytics::Log(MlnSdkText name, const std::map<std::string, std::string>* parameters)
{
    CheckDisposed();
    const StringDict map = MlnSdkStringDict(parameters);
    MlnSdkPInvoke::Mln_Analytics_Log_0(nativePtr, name, StringDict::GetNativePtr(&map));
    MlnSdkPendingException::ThrowIfPending();
}

void Analytics::Log(MlnSdkText name)
{
    CheckDisposed();
    MlnSdkPInvoke::Ensure();
    MlnSdkPInvoke::Mln_Analytics_Log_1(nativePtr, name);
    MlnSdkPendingException::ThrowIfPending();
}
}
