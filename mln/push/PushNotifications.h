#pragma once

#include "mln/core/ErasedCall.h"
#include <functional>
#include <memory>
#include <string>

namespace mln
{
class IdentitySessionBase;

// Registers this device's push token with the push service, removes it, and reports opened
// campaign notifications. Results arrive on the SDK event queue; with an empty callback
// nothing is sent.
class PushNotifications
{
public:
    using SuccessCallback = core::ErasedCall<>;
    // An HTTP-like status and a message.
    using ErrorCallback = core::ErasedCall<int, const std::string&>;

    PushNotifications(std::shared_ptr<IdentitySessionBase> session, const std::string& deviceToken);
    PushNotifications(const PushNotifications&) = delete;
    PushNotifications& operator=(const PushNotifications&) = delete;
    virtual ~PushNotifications();

    // Hooks for the script binding; nothing here.
    virtual void onSuccessCallback(SuccessCallback* callback);
    virtual void onErrorCallback(ErrorCallback* callback, int code, const std::string& message);

    // Removes the device instead while the user has notifications switched off.
    void registerDevice(const SuccessCallback& onSuccess, const ErrorCallback& onError);
    void unregisterDevice(const SuccessCallback& onSuccess, const ErrorCallback& onError);
    void notificationClicked(const std::string& campaignId, const SuccessCallback& onSuccess, const ErrorCallback& onError);
    std::string getDeviceToken() const;

    class Impl;

private:
    Impl* m_impl;
};

} // namespace mln
