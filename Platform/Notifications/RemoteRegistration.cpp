/*
 * Stands in for a device's notification registration with one process-wide object. Requests are
 * logged as text, and the two remote forms then go through Answer, which posts a prepared outcome
 * to the main run loop, so the caller returns before the application hears it. The outcome has to
 * be set before the request, because Answer reads it at that moment.
 */
#include "Platform/Notifications/RemoteRegistration.h"

#include "Platform/Core/queues/RunLoop.h"

namespace plat::notifications
{
RemoteRegistration& RemoteRegistration::Shared()
{
    static RemoteRegistration* registration = new RemoteRegistration();
    return *registration;
}

void RemoteRegistration::RegisterUserNotificationSettings(uint32_t types)
{
    m_Calls.push_back("registerUserNotificationSettings:" + std::to_string(types));
    m_SettingsTypes = types;
}

void RemoteRegistration::RegisterForRemoteNotifications()
{
    m_Calls.push_back("registerForRemoteNotifications");
    Answer();
}

void RemoteRegistration::RegisterForRemoteNotificationTypes(uint32_t types)
{
    m_Calls.push_back("registerForRemoteNotificationTypes:" + std::to_string(types));
    m_SettingsTypes = types;
    Answer();
}

void RemoteRegistration::UnregisterForRemoteNotifications()
{
    m_Calls.push_back("unregisterForRemoteNotifications");
    m_Registered = false;
}

void RemoteRegistration::Answer()
{
    // The two setters clear each other's value, so at most one branch can apply.
    if (m_Failure)
    {
        ui::Error error = *m_Failure;
        RunLoop::Main().Post([error] { ui::Application::Shared().RegisterForRemoteNotificationsFailed(error); });
    }
    else if (m_Token)
    {
        // Copied now, so a later SetDeviceToken or Reset leaves an answer already posted
        // unchanged.
        PropertyValue::Data token = *m_Token;
        RunLoop::Main().Post([this, token] {
            // Set before the application is told, so its handler already sees itself as
            // registered.
            m_Registered = true;
            ui::Application::Shared().RegisterForRemoteNotificationsSucceeded(token);
        });
    }
}

void RemoteRegistration::SetDeviceToken(PropertyValue::Data token)
{
    m_Token = std::move(token);
    m_Failure.reset();
}

void RemoteRegistration::SetFailure(ui::Error error)
{
    m_Failure = std::move(error);
    m_Token.reset();
}

void RemoteRegistration::Reset()
{
    m_Calls.clear();
    m_Token.reset();
    m_Failure.reset();
    m_SettingsTypes = 0;
    m_Registered = false;
}
}
