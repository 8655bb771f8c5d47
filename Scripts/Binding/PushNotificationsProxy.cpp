#include "Scripts/Binding/PushNotificationsProxy.h"

#include "Scripts/Binding/Session.h"
#include "mln/push/PushNotifications.h"

namespace MlnBinding
{
namespace
{
// The service sends nothing for an empty callback, so each call gets both.
mln::PushNotifications::SuccessCallback OnSuccess(const PushNotificationsProxy::Succeeded& succeeded)
{
    return [succeeded]() {
        if (succeeded)
            succeeded();
    };
}

mln::PushNotifications::ErrorCallback OnError(const PushNotificationsProxy::Failed& failed)
{
    return [failed](int code, const std::string&) {
        if (failed)
            failed(code);
    };
}
}

PushNotificationsProxy::PushNotificationsProxy(const Session& session, const std::string& deviceToken)
    : m_Push(std::make_unique<mln::PushNotifications>(session.Identity(), deviceToken))
{
}

PushNotificationsProxy::~PushNotificationsProxy() = default;

void PushNotificationsProxy::RegisterDevice(const Succeeded& succeeded, const Failed& failed)
{
    m_Push->registerDevice(OnSuccess(succeeded), OnError(failed));
}

void PushNotificationsProxy::UnregisterDevice(const Succeeded& succeeded, const Failed& failed)
{
    m_Push->unregisterDevice(OnSuccess(succeeded), OnError(failed));
}

void PushNotificationsProxy::NotificationClicked(const std::string& notificationId, const Succeeded& succeeded, const Failed& failed)
{
    m_Push->notificationClicked(notificationId, OnSuccess(succeeded), OnError(failed));
}

std::string PushNotificationsProxy::DeviceToken() const
{
    return m_Push->getDeviceToken();
}
}
