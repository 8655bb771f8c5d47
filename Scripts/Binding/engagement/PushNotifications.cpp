#include "Scripts/Binding/engagement/PushNotifications.h"

#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"

namespace MlnBinding
{
namespace push_notifications_proxy
{
const char* const kTag = "PushNotifications";

// Refused here: the export takes an empty session, whose service then throws on every request.
void* newService(const std::shared_ptr<mln::IdentitySessionBase>& session, const std::string& deviceToken)
{
    if (!session)
        throw ArgumentNullError("Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >", "session");
    MlnSdkPInvoke::Ensure();
    std::shared_ptr<mln::IdentitySessionBase> holder = session;
    return MlnSdkPInvoke::Mln_new_PushNotifications(&holder, deviceToken);
}

void requirePresent(bool present)
{
    if (!present)
        throw ArgumentNullError("A push answer has no callback to go to", "callback");
}
}

PushNotifications::PushNotifications(const Session& session, const std::string& deviceToken)
    : PushNotifications(session.Identity(), deviceToken)
{
}

PushNotifications::PushNotifications(const std::shared_ptr<mln::IdentitySessionBase>& session, const std::string& deviceToken)
    : PushNotifications(push_notifications_proxy::newService(session, deviceToken))
{
}

PushNotifications::PushNotifications(void* made)
    : MlnSdkDirectorProxy(made, true)
{
    if (nativePtr != nullptr)
        ConnectDirector();
    MlnSdkPendingException::ThrowIfPending();
}

void PushNotifications::ConnectDirector()
{
    MlnSdkPInvoke::Mln_PushNotifications_director_connect(nativePtr, &DirectorOnSuccessCallback, &DirectorOnErrorCallback);
}

void* PushNotifications::RegisterRequest(const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    CheckDisposed();
    if (!onSuccess)
        throw ArgumentError("A push request needs a success callback", "onSuccess");
    if (!onError)
        throw ArgumentError("A push request needs an error callback", "onError");
    auto group = std::make_shared<MlnSdkCallbackSet>(this);
    group->Add(onSuccess).Add(onError);
    return MlnSdkCallbackTable::AsHandle(RegisterCallbackSet(std::move(group)));
}

void PushNotifications::RegisterDevice(const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    void* handle = RegisterRequest(onSuccess, onError);
    MlnSdkPInvoke::Mln_PushNotifications_RegisterDevice(nativePtr, handle, handle);
}

void PushNotifications::UnregisterDevice(const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    void* handle = RegisterRequest(onSuccess, onError);
    MlnSdkPInvoke::Mln_PushNotifications_UnregisterDevice(nativePtr, handle, handle);
}

void PushNotifications::NotificationClicked(const std::string& campaignId, const SuccessCallback& onSuccess,
    const ErrorCallback& onError)
{
    void* handle = RegisterRequest(onSuccess, onError);
    MlnSdkPInvoke::Mln_PushNotifications_NotificationClicked(nativePtr, campaignId.c_str(), handle, handle);
    if (MlnSdkPendingException::Pending())
    {
        // Refused at once: no answer will come for this handle.
        UnregisterCallbackSet(MlnSdkCallbackTable::OfHandle(handle));
        MlnSdkPendingException::ThrowIfPending();
    }
}

std::string PushNotifications::GetDeviceToken() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_PushNotifications_GetDeviceToken(nativePtr);
}

void PushNotifications::OnSuccessCallback(const SuccessCallback& callback)
{
    push_notifications_proxy::requirePresent(static_cast<bool>(callback));
    callback();
}

void PushNotifications::OnErrorCallback(const ErrorCallback& callback, std::int32_t code, const std::string& message)
{
    MlnSdkPendingException::ThrowIfPending();
    push_notifications_proxy::requirePresent(static_cast<bool>(callback));
    callback(code, message);
}

void PushNotifications::DirectorOnSuccessCallback(void* handle)
{
    Dispatch<SuccessCallback>(handle, push_notifications_proxy::kTag, [](const SuccessCallback& callback) { OnSuccessCallback(callback); });
}

void PushNotifications::DirectorOnErrorCallback(void* handle, int code, char* message)
{
    // The entry point owns the text it was handed.
    const std::string text = MlnSdkPInvoke::TakeText(message);
    Dispatch<ErrorCallback>(handle, push_notifications_proxy::kTag,
        [code, &text](const ErrorCallback& callback) { OnErrorCallback(callback, static_cast<std::int32_t>(code), text); });
}
}
