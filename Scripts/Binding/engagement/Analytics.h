#pragma once

#include "Scripts/Binding/MlnSdkProxy.h"

#include <map>
#include <memory>
#include <string>

namespace mln
{
class IdentitySessionBase;
}

// The SDK's analytics service of the session: events it is given are uploaded by the SDK.
namespace MlnBinding
{
class Session;

class Analytics : public MlnSdkProxy<Analytics, &MlnSdkPInvoke::Mln_delete_Analytics>
{
public:
    static constexpr const char* kProxyName = "Analytics";

    // A disposed session raises the null-reference error, one whose holder was released the
    // native side's null-argument error.
    explicit Analytics(const Session& session);
    // A null session raises the null-reference error before anything is made.
    explicit Analytics(const std::shared_ptr<mln::IdentitySessionBase>& session);
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;
    // Dispose deletes the native service, from any thread, once. GetNativePtr is null for null and
    // for a released proxy.

    // A null map raises the null-reference error before the call, a null name the native side's
    // null-argument error after it; an empty name is logged.
    void Log(MlnSdkText name, const std::map<std::string, std::string>* parameters);
    void Log(MlnSdkText name);
};
}
