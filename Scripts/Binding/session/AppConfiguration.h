#pragma once

#include "Scripts/Binding/MlnSdkCallbacks.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace mln
{
class IdentitySessionBase;
}

// The SDK's remote configuration of the session. Each Fetch answers once, inside
// Application::Update, through one of its two callbacks; answers stop with the proxy. Callers hand
// only native callbacks.
namespace MlnBinding
{
class Session;

class AppConfiguration : public MlnSdkDirectorProxy<AppConfiguration, &MlnSdkPInvoke::Mln_delete_AppConfiguration>
{
public:
    static constexpr const char* kProxyName = "AppConfiguration";

    enum class ErrorCode : std::int32_t
    {
        SignatureMismatch = 0,
        FetchFailed = 1,
    };
    using SuccessCallback = std::function<void(const std::string& configuration)>;
    using ErrorCallback = std::function<void(ErrorCode code, const std::string& message)>;

    // A disposed session raises the null-reference error, one whose holder was released the
    // native side's null-argument error.
    explicit AppConfiguration(const Session& session);
    // A null session raises the null-reference error before anything is made.
    explicit AppConfiguration(const std::shared_ptr<mln::IdentitySessionBase>& session);
    // Dispose deletes the native service, then forgets every fetch still waiting for it; from any
    // thread, once. GetNativePtr is null for null and for a released proxy.

    // Both callbacks are needed: a null one raises the argument error, before anything is registered.
    void Fetch(const SuccessCallback& onSuccess, const ErrorCallback& onError);
    // The signature of the configuration last fetched.
    std::string GetSignature() const;

    // The invoke steps of the two answers: a failure pending on this thread is raised first, then
    // a missing callback raises the null-argument error; the callback runs last.
    static void OnSuccessCallback(const SuccessCallback& callback, const std::string& configuration);
    static void OnErrorCallback(const ErrorCallback& callback, ErrorCode code, const std::string& message);

private:
    AppConfiguration(void* nativePtr, bool ownsNative);
    void ConnectDirector();

    static void DirectorOnSuccessCallback(void* handle, char* configuration);
    static void DirectorOnErrorCallback(void* handle, int code, char* message);
};
}
