#pragma once

#include "Classes/ZizavAppController.h"
#include "Platform/Core/values/PropertyList.h"
#include "Platform/Notifications/UserNotificationCenter.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

// The notification plugin: the application delegate itself, a subclass of the shell's, that
// hands the device token and every received notification (as one JSON text) to the scripts'
// callbacks. Texts handed to a callback are malloc'ed copies the receiver owns and frees.
class ValmoNotifications : public ZizavAppController, public plat::notifications::UserNotificationCenterDelegate
{
public:
    using TokenCallback = void (*)(const char* token, uint8_t granted);
    using ErrorCallback = void (*)(const char* error);
    using NotificationCallback = void (*)(const char* json);

    ~ValmoNotifications() override;

    bool DidFinishLaunching(plat::ui::Application& app, const plat::PropertyValue& options) override;
    void DidRegisterForRemoteNotifications(plat::ui::Application& app, const plat::PropertyValue::Data& deviceToken) override;
    void DidFailToRegisterForRemoteNotifications(plat::ui::Application& app, const plat::ui::Error& error) override;
    // Only the plain variant is the plugin's; the one with a completion handler stays the shell's.
    using ZizavAppController::DidReceiveRemoteNotification;
    void DidReceiveRemoteNotification(plat::ui::Application& app, const plat::PropertyValue& payload) override;

    void WillPresentNotification(const plat::PropertyValue& userInfo, const std::function<void(uint32_t)>& completion) override;
    void DidReceiveNotificationResponse(const plat::PropertyValue& userInfo, const std::function<void()>& completion) override;

    // Forgets the token and the granted flag.
    void setCallbacks(TokenCallback onToken, ErrorCallback onError, NotificationCallback onNotification);
    // Asks for permission, then registers for a token whatever the answer.
    void tryRegister();
    void emitNotificationReceived(const plat::PropertyValue& payload, bool launchedFromNotification);

    const std::optional<std::string>& deviceToken() const { return _deviceToken; }
    bool granted() const { return _granted; }
    const plat::PropertyValue& launchNotifications() const { return _launchNotifications; }

private:
    void reportRegistrationFailure(const plat::ui::Error& error);

    TokenCallback _onTokenReceived = nullptr;
    ErrorCallback _onRegistrationFailed = nullptr;
    NotificationCallback _onNotificationReceived = nullptr;
    std::optional<std::string> _deviceToken;
    // Written by the permission answer on a background queue.
    std::atomic<bool> _granted {false};
    plat::PropertyValue _launchNotifications;
};

// The delegate that finished launching, or null before.
ValmoNotifications* ValmoNotificationsInstance();
// What the platform does when the plugin's classes load, before the process entry runs:
// registers the class "ValmoNotifications" and makes it the application delegate's class.
void ValmoNotificationsLoad();
