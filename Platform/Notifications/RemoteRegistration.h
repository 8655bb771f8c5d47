#pragma once

#include "Platform/Core/values/PropertyList.h"
#include "Platform/UI/Application.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plat::notifications
{
// The application's registration for notifications. Every request is recorded; a request for
// a remote registration is answered, in a later turn of the main run loop, through the
// application's delegate with the token or the failure set by the test. With neither set the
// device is offline: no answer comes.
class RemoteRegistration
{
public:
    static RemoteRegistration& Shared();

    void RegisterUserNotificationSettings(uint32_t types);
    void RegisterForRemoteNotifications();
    // The form before user-notification settings existed.
    void RegisterForRemoteNotificationTypes(uint32_t types);
    void UnregisterForRemoteNotifications();
    // True after a registration that delivered a token, until unregistered.
    bool IsRegisteredForRemoteNotifications() const { return m_Registered; }
    uint32_t SettingsTypes() const { return m_SettingsTypes; }

    // Test control.
    void SetDeviceToken(PropertyValue::Data token);
    void SetFailure(ui::Error error);
    // "registerUserNotificationSettings:7", "registerForRemoteNotifications",
    // "registerForRemoteNotificationTypes:7", "unregisterForRemoteNotifications".
    const std::vector<std::string>& Calls() const { return m_Calls; }
    void Reset();

private:
    RemoteRegistration() = default;
    void Answer();

    std::vector<std::string> m_Calls;
    std::optional<PropertyValue::Data> m_Token;
    std::optional<ui::Error> m_Failure;
    uint32_t m_SettingsTypes = 0;
    bool m_Registered = false;
};
}
