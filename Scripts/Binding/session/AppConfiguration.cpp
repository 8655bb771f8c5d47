/*
 * Connects scripts to the native remote configuration service. Fetch registers its two callbacks
 * under one handle and passes it to the native side, which hands it back to one of the static
 * director entries. That entry takes over the text and dispatches to the callback of the matching
 * type through its invoke step.
 */
#include "Scripts/Binding/session/AppConfiguration.h"

#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "Scripts/Binding/MlnSdkServiceChecks.h"

namespace MlnBinding
{
namespace app_configuration_proxy
{
const char* const kTag = "AppConfiguration";
}

AppConfiguration::AppConfiguration(const Session& session)
    : AppConfiguration(MlnSdkPInvoke::Mln_new_AppConfiguration(MlnSdkSessionAddress(&session)), true)
{
}

AppConfiguration::AppConfiguration(const std::shared_ptr<mln::IdentitySessionBase>& session)
    : AppConfiguration(MlnSdkOnSession(session, MlnSdkPInvoke::Mln_new_AppConfiguration), true)
{
}

// A construction that reported a failure still leaves its service to the proxy's release.
AppConfiguration::AppConfiguration(void* pointer, bool owns)
    : MlnSdkDirectorProxy(pointer, owns)
{
    // Connected before the check, so this also runs when the export has reported a failure; the
    // throw comes after.
    ConnectDirector();
    MlnSdkPendingException::ThrowIfPending();
}

void AppConfiguration::ConnectDirector()
{
    MlnSdkPInvoke::Mln_AppConfiguration_director_connect(nativePtr, &DirectorOnSuccessCallback, &DirectorOnErrorCallback);
}

void AppConfiguration::Fetch(const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    // Must come before Register, or a refused fetch would leave an entry waiting for an answer
    // that never comes.
    MlnSdkRequireCallbacks(onSuccess, onError);
    void* const handle = Register(onSuccess, onError);
    // Success and error get the same handle, since either answer settles the one registration.
    MlnSdkPInvoke::Mln_AppConfiguration_Fetch(nativePtr, handle, handle);
}

// Disposed, the service is gone: the signature is refused rather than read from nothing.
std::string AppConfiguration::GetSignature() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_AppConfiguration_GetSignature(nativePtr);
}

void AppConfiguration::DirectorOnSuccessCallback(void* handle, char* configuration)
{
    // The entry point owns the text it was handed.
    const std::string text = MlnSdkPInvoke::TakeText(configuration);
    Dispatch<SuccessCallback>(handle, app_configuration_proxy::kTag,
        [&text](const SuccessCallback& callback) { OnSuccessCallback(callback, text); });
}

void AppConfiguration::DirectorOnErrorCallback(void* handle, int code, char* message)
{
    // Taken before the dispatch, so the text is taken over whether or not a callback is found for
    // the handle.
    const std::string text = MlnSdkPInvoke::TakeText(message);
    Dispatch<ErrorCallback>(handle, app_configuration_proxy::kTag,
        [code, &text](const ErrorCallback& callback) { OnErrorCallback(callback, static_cast<ErrorCode>(code), text); });
}

void AppConfiguration::OnSuccessCallback(const SuccessCallback& callback, const std::string& configuration)
{
    MlnSdkPendingException::ThrowIfPending();
    MlnSdkRequireDelivered(callback);
    callback(configuration);
}

void AppConfiguration::OnErrorCallback(const ErrorCallback& callback, ErrorCode code, const std::string& message)
{
    // With both a pending failure and a missing callback, the pending failure is the one raised.
    MlnSdkPendingException::ThrowIfPending();
    MlnSdkRequireDelivered(callback);
    callback(code, message);
}
}
