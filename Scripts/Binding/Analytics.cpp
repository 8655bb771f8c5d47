#include "Scripts/Binding/Analytics.h"

#include "Scripts/Binding/Session.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"

namespace MlnBinding
{
Analytics::Analytics(const Session& session)
    : Analytics(session.Identity())
{
}

Analytics::Analytics(const std::shared_ptr<mln::IdentitySessionBase>& session)
{
    if (!session)
        throw ArgumentNullError("Analytics needs a session", "session");
    MlnSdkPInvoke::Ensure();
    std::shared_ptr<mln::IdentitySessionBase> holder = session;
    Adopt(MlnSdkPInvoke::Mln_new_Analytics(&holder));
}

void Analytics::Log(const std::string& name, const std::map<std::string, std::string>* parameters)
{
    CheckDisposed();
    if (parameters == nullptr)
        throw ArgumentNullError("Log needs its parameters", "parameters");
    MlnSdkPInvoke::Ensure();
    void* map = MlnSdkPInvoke::Mln_new_StringDict_0();
    for (const auto& [key, value] : *parameters)
        MlnSdkPInvoke::Mln_StringDict_setitem(map, key.c_str(), value.c_str());
    MlnSdkPInvoke::Mln_Analytics_Log_0(nativePtr, name.c_str(), map);
    MlnSdkPInvoke::Mln_delete_StringDict(map);
    MlnSdkPendingException::ThrowIfPending();
}

void Analytics::Log(const std::string& name)
{
    CheckDisposed();
    MlnSdkPInvoke::Ensure();
    MlnSdkPInvoke::Mln_Analytics_Log_1(nativePtr, name.c_str());
    MlnSdkPendingException::ThrowIfPending();
}
}
