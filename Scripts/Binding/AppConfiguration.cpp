#include "Scripts/Binding/AppConfiguration.h"

#include "Scripts/Binding/Session.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "mln/binding/ServiceWrappers.h"

namespace MlnBinding
{
namespace app_configuration_proxy
{
const char* const kTag = "AppConfiguration";
}

AppConfiguration::AppConfiguration(const Session& session)
    : AppConfiguration(session.Identity())
{
}

AppConfiguration::AppConfiguration(const std::shared_ptr<mln::IdentitySessionBase>& session)
{
    if (!session)
        throw ArgumentNullError("AppConfiguration needs a session", "session");
    MlnSdkPInvoke::Ensure();
    std::shared_ptr<mln::IdentitySessionBase> holder = session;
    nativePtr = _Mln_new_AppConfiguration(&holder);
    ownsNative = true;
    DirectorConnect();
    MlnSdkPendingException::ThrowIfPending();
    DirectorConnect();
}

AppConfiguration::~AppConfiguration()
{
    Dispose();
}

void AppConfiguration::Dispose()
{
    if (isDisposed)
        return;
    if (nativePtr != nullptr && ownsNative)
    {
        ownsNative = false;
        _Mln_delete_AppConfiguration(nativePtr);
    }
    nativePtr = nullptr;
    ReleaseCallbacks(isDisposed);
}

void* AppConfiguration::GetNativePtr(const AppConfiguration* configuration)
{
    return configuration != nullptr ? configuration->nativePtr : nullptr;
}

void AppConfiguration::CheckDisposed() const
{
    if (isDisposed)
        throw ObjectDisposedError(kProxyName);
}

void AppConfiguration::DirectorConnect()
{
    _Mln_AppConfiguration_director_connect(nativePtr, &DirectorOnSuccessCallback, &DirectorOnErrorCallback);
}

void AppConfiguration::Fetch(const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    if (!onSuccess)
        throw ArgumentNullError("Fetch needs a success callback", "onSuccess");
    if (!onError)
        throw ArgumentNullError("Fetch needs an error callback", "onError");
    auto group = std::make_shared<MlnSdkCallbackGroup>(this);
    group->Add(onSuccess).Add(onError);
    const std::uintptr_t handle = AddCallback(std::move(group));
    if (isDisposed)
    {
        RemoveCallback(handle);
        throw ObjectDisposedError(kProxyName);
    }
    _Mln_AppConfiguration_Fetch(nativePtr, MlnSdkCallbackTable::AsHandle(handle), MlnSdkCallbackTable::AsHandle(handle));
}

// Disposed, the service is gone: the signature is refused rather than read from nothing.
std::string AppConfiguration::GetSignature() const
{
    CheckDisposed();
    return MlnSdkPInvoke::TakeText(_Mln_AppConfiguration_GetSignature(nativePtr));
}

void AppConfiguration::DirectorOnSuccessCallback(void* handle, char* configuration)
{
    // The entry point owns the text it was handed.
    const std::string text = MlnSdkPInvoke::TakeText(configuration);
    Dispatch<SuccessCallback>(handle, app_configuration_proxy::kTag, [&text](const SuccessCallback& callback) {
        MlnSdkPendingException::ThrowIfPending();
        callback(text);
    });
}

void AppConfiguration::DirectorOnErrorCallback(void* handle, int code, char* message)
{
    const std::string text = MlnSdkPInvoke::TakeText(message);
    Dispatch<ErrorCallback>(handle, app_configuration_proxy::kTag, [code, &text](const ErrorCallback& callback) {
        MlnSdkPendingException::ThrowIfPending();
        callback(static_cast<ErrorCode>(code), text);
    });
}
}
