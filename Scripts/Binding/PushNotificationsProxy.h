#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace mln
{
class PushNotifications;
}

// The SDK's push service for this device's token: registration, removal and reports of opened
// notifications. Results come from Application::Update; callers hand only native callbacks.
namespace MlnBinding
{
class CloudSession;

class PushNotificationsProxy
{
public:
    using Succeeded = std::function<void()>;
    using Failed = std::function<void(std::int32_t code)>;

    PushNotificationsProxy(const CloudSession& session, const std::string& deviceToken);
    ~PushNotificationsProxy();
    PushNotificationsProxy(const PushNotificationsProxy&) = delete;
    PushNotificationsProxy& operator=(const PushNotificationsProxy&) = delete;

    void RegisterDevice(const Succeeded& succeeded, const Failed& failed);
    void UnregisterDevice(const Succeeded& succeeded, const Failed& failed);
    void NotificationClicked(const std::string& notificationId, const Succeeded& succeeded, const Failed& failed);
    std::string DeviceToken() const;

private:
    std::unique_ptr<mln::PushNotifications> m_Push;
};
}
