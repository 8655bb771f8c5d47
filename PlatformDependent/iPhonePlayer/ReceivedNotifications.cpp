/*
 * Keeps received notifications in arrival order, and the outcome of the last registration, until
 * they are cleared. Local notifications are stored as given; remote payloads are parsed on
 * arrival, so later reads copy finished records. The copy methods hand out independent copies,
 * while the token and error getters return pointers into the object, which later changes affect.
 * Registering for remote notifications and unregistering both forget the old outcome before they
 * make their request.
 */
#include "PlatformDependent/iPhonePlayer/ReceivedNotifications.h"

#include "Platform/Notifications/LocalNotificationSchedule.h"
#include "Platform/Notifications/RemoteRegistration.h"
#include "Platform/UI/Selectors.h"

namespace
{
// A missing entry, or a text entry of another type, leaves the record's field as it was, so the
// defaults of NativeRemoteNotification show through.
void ReadAps(const plat::PropertyValue& aps, NativeRemoteNotification& record)
{
    if (const plat::PropertyValue* alert = aps.Find("alert"))
    {
        // The alert is either a dictionary with "body" and "show-view" or plain text that is the
        // body itself; an alert of another type sets nothing.
        if (alert->AsDictionary() != nullptr)
        {
            if (const plat::PropertyValue* body = alert->Find("body"))
                if (const std::string* text = body->AsString())
                    record.alertBody.assign(text->data(), text->size());
            if (const plat::PropertyValue* showView = alert->Find("show-view"))
                record.hasAction = showView->AsBool();
        }
        else if (const std::string* text = alert->AsString())
        {
            record.alertBody.assign(text->data(), text->size());
        }
    }
    // An absent badge and an explicit 0 look the same in the record, as the field starts at 0.
    if (const plat::PropertyValue* badge = aps.Find("badge"))
        record.badgeNumber = static_cast<int32_t>(badge->AsInteger());
    if (const plat::PropertyValue* sound = aps.Find("sound"))
        if (const std::string* text = sound->AsString())
            record.soundName.assign(text->data(), text->size());
}
}

NativeRemoteNotification ParseRemoteNotificationPayload(const plat::PropertyValue& payload)
{
    NativeRemoteNotification record;
    const plat::PropertyValue::Dictionary* entries = payload.AsDictionary();
    // A payload that is no dictionary gives a record of defaults, which
    // AddReceivedRemoteNotification still stores and counts.
    if (entries == nullptr)
        return record;
    for (const auto& [key, value] : *entries)
    {
        // The first key other than "aps" turns the null userInfo into a dictionary, so a payload
        // with "aps" alone leaves it null.
        if (key == "aps")
            ReadAps(value, record);
        else
            record.userInfo.Set(key, value);
    }
    return record;
}

void ReceivedNotifications::AddReceivedLocalNotification(const plat::ui::LocalNotification& notification)
{
    m_Local.push_back(notification);
}

void ReceivedNotifications::AddReceivedRemoteNotification(const plat::PropertyValue& payload)
{
    m_Remote.push_back(ParseRemoteNotificationPayload(payload));
}

void ReceivedNotifications::SetRemoteNotificationDeviceToken(const std::vector<uint8_t>& token)
{
    m_DeviceToken = token;
    // Set for an empty token as well; GetDeviceToken tests both the flag and the bytes, so an
    // empty token still reads as none.
    m_HasDeviceToken = true;
}

void ReceivedNotifications::SetRemoteNotificationRegistrationError(const plat::ui::Error& error)
{
    const std::string& text = error.localizedDescription;
    // The getter takes an empty string for "no error", so an error without a description needs
    // some text or it would go unnoticed.
    if (text.empty())
        m_RegistrationError = "unknown error";
    else
        m_RegistrationError.assign(text.data(), text.size());
}

bool ReceivedNotifications::CopyLocalNotification(size_t index, plat::ui::LocalNotification& out) const
{
    if (index >= m_Local.size())
        return false;
    out = m_Local[index];
    return true;
}

bool ReceivedNotifications::CopyRemoteNotification(size_t index, NativeRemoteNotification& out) const
{
    if (index >= m_Remote.size())
        return false;
    out = m_Remote[index];
    return true;
}

void ReceivedNotifications::ClearReceivedLocalNotifications()
{
    plat::ui::Application::Shared().applicationIconBadgeNumber = 0;
    // Cancelling has to come before the clear, as m_Local is what tells which notifications to
    // cancel. With an empty list the badge is still reset and nothing is cancelled.
    for (const plat::ui::LocalNotification& notification : m_Local)
        plat::notifications::LocalNotificationSchedule::Shared().Cancel(notification);
    m_Local.clear();
}

void ReceivedNotifications::RegisterForNotifications(uint32_t types, bool registerForRemote)
{
    plat::notifications::RemoteRegistration& registration = plat::notifications::RemoteRegistration::Shared();
    // Decides where the types travel: in the settings when the selector exists, otherwise in the
    // older remote request. Without the selector and without registerForRemote, no request is
    // made.
    const bool newerRequest = plat::ui::HasNativeSelector("UIApplication", "registerForRemoteNotifications");
    if (newerRequest)
        registration.RegisterUserNotificationSettings(types);
    if (!registerForRemote)
        return;
    // Comes before the request, so an outcome delivered during that call is not wiped. A call
    // without registerForRemote has returned by now and keeps the old token and error.
    ClearRegistration();
    if (newerRequest)
        registration.RegisterForRemoteNotifications();
    else
        registration.RegisterForRemoteNotificationTypes(types);
}

void ReceivedNotifications::UnregisterForRemoteNotifications()
{
    ClearRegistration();
    plat::notifications::RemoteRegistration::Shared().UnregisterForRemoteNotifications();
}

const std::vector<uint8_t>* ReceivedNotifications::GetDeviceToken() const
{
    return m_HasDeviceToken && !m_DeviceToken.empty() ? &m_DeviceToken : nullptr;
}

const char* ReceivedNotifications::GetRemoteNotificationRegistrationError() const
{
    // The pointer belongs to m_RegistrationError, so it must not be kept across a new error or
    // ClearRegistration.
    return m_RegistrationError.empty() ? nullptr : m_RegistrationError.c_str();
}

void ReceivedNotifications::ClearRegistration()
{
    m_RegistrationError.clear();
    m_DeviceToken.clear();
    m_HasDeviceToken = false;
}

ReceivedNotifications& GetReceivedNotifications()
{
    // Built at the first call, so it does not depend on the order in which static objects of other
    // files are built.
    static ReceivedNotifications notifications;
    return notifications;
}
