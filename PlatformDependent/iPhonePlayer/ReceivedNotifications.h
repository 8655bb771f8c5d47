#pragma once

#include "Platform/Core/values/PropertyList.h"
#include "Platform/UI/LocalNotification.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat::ui
{
struct Error;
}

// A remote notification as scripts read it.
struct NativeRemoteNotification
{
    EngineString alertBody;
    bool hasAction = true;
    int32_t badgeNumber = 0;
    EngineString soundName;
    // Every payload key except "aps"; null when there was none.
    plat::PropertyValue userInfo;
};

// Reads a remote payload: "aps" gives the alert, badge and sound; every other key goes to the
// user info.
NativeRemoteNotification ParseRemoteNotificationPayload(const plat::PropertyValue& payload);

// The notifications the shell handed over, kept for scripts until they clear them, and the
// outcome of the last remote registration. Main thread only.
class ReceivedNotifications
{
public:
    void AddReceivedLocalNotification(const plat::ui::LocalNotification& notification);
    void AddReceivedRemoteNotification(const plat::PropertyValue& payload);
    void SetRemoteNotificationDeviceToken(const std::vector<uint8_t>& token);
    // The error's description, or "unknown error" when it has none.
    void SetRemoteNotificationRegistrationError(const plat::ui::Error& error);

    size_t GetReceivedLocalNotificationCount() const { return m_Local.size(); }
    size_t GetReceivedRemoteNotificationCount() const { return m_Remote.size(); }
    // Copies of received entry `index`; false (out untouched) past the end.
    bool CopyLocalNotification(size_t index, plat::ui::LocalNotification& out) const;
    bool CopyRemoteNotification(size_t index, NativeRemoteNotification& out) const;
    const std::vector<plat::ui::LocalNotification>& GetLocalNotifications() const { return m_Local; }

    // Sets the application's icon badge number to 0 and cancels each received notification
    // (a repeating one stops) before forgetting them.
    void ClearReceivedLocalNotifications();
    void ClearReceivedRemoteNotifications() { m_Remote.clear(); }

    // Registers the user-notification settings for the types (badge 1, sound 2, alert 4) when
    // the application offers the newer remote registration; with the flag, forgets the error
    // and the token, then asks for remote notifications (the older request takes the types).
    void RegisterForNotifications(uint32_t types, bool registerForRemote);
    void UnregisterForRemoteNotifications();

    // Null when there is no token or it has no bytes.
    const std::vector<uint8_t>* GetDeviceToken() const;
    // Null when there is no error.
    const char* GetRemoteNotificationRegistrationError() const;
    // Forgets the error and the token before a new registration or an unregistration.
    void ClearRegistration();

private:
    std::vector<plat::ui::LocalNotification> m_Local;
    std::vector<NativeRemoteNotification> m_Remote;
    std::vector<uint8_t> m_DeviceToken;
    bool m_HasDeviceToken = false;
    EngineString m_RegistrationError;
};

// The process-wide lists the shell's notification entry points fill.
ReceivedNotifications& GetReceivedNotifications();
