#pragma once

#include "Scripts/Binding/MlnSdkCallbacks.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace mln
{
class IdentitySessionBase;
}

// The SDK's push service for this device's token as scripts hold it: registration, removal and
// reports of opened notifications. Each request answers once, inside Application::Update.
// Callers hand only native callbacks.
namespace MlnBinding
{
class Session;

class PushNotifications : public MlnSdkDirectorProxy<PushNotifications, &MlnSdkPInvoke::Mln_delete_PushNotifications>
{
public:
    static constexpr const char* kProxyName = "PushNotifications";

    using SuccessCallback = std::function<void()>;
    // The service's code (an HTTP status, or 0 without an answer) and its message.
    using ErrorCallback = std::function<void(std::int32_t code, const std::string& message)>;

    PushNotifications(const Session& session, const std::string& deviceToken);
    // A null session raises the null-argument error.
    PushNotifications(const std::shared_ptr<mln::IdentitySessionBase>& session, const std::string& deviceToken);
    PushNotifications(const PushNotifications&) = delete;
    PushNotifications& operator=(const PushNotifications&) = delete;

    // A disposed service refuses before anything is registered.
    void RegisterDevice(const SuccessCallback& onSuccess, const ErrorCallback& onError);
    void UnregisterDevice(const SuccessCallback& onSuccess, const ErrorCallback& onError);
    void NotificationClicked(const std::string& campaignId, const SuccessCallback& onSuccess, const ErrorCallback& onError);
    // The token the service was made with.
    std::string GetDeviceToken() const;

    // What the answers run; a missing callback raises the null-argument error, and an error
    // raises a report still pending on this thread first.
    static void OnSuccessCallback(const SuccessCallback& callback);
    static void OnErrorCallback(const ErrorCallback& callback, std::int32_t code, const std::string& message);

private:
    // Takes the service an export made, then raises what the export reported.
    explicit PushNotifications(void* nativePtr);
    void ConnectDirector();
    void* RegisterRequest(const SuccessCallback& onSuccess, const ErrorCallback& onError);

    static void DirectorOnSuccessCallback(void* handle);
    static void DirectorOnErrorCallback(void* handle, int code, char* message);
};
}
