#include "Platform/UI/LocalNotification.h"

namespace plat::ui
{
const char* const kLocalNotificationDefaultSoundName = "UILocalNotificationDefaultSoundName";

namespace
{
std::optional<std::string> OptionalText(const PropertyValue& value, const char* key)
{
    const PropertyValue* entry = value.Find(key);
    if (entry == nullptr || entry->AsString() == nullptr)
        return std::nullopt;
    return *entry->AsString();
}
}

PropertyValue LocalNotification::ToPropertyValue() const
{
    PropertyValue value;
    if (alertBody)
        value.Set("alertBody", *alertBody);
    if (alertAction)
        value.Set("alertAction", *alertAction);
    if (soundName)
        value.Set("soundName", *soundName);
    if (fireDate)
        value.Set("fireDate", *fireDate);
    value.Set("repeatInterval", static_cast<int64_t>(repeatInterval));
    value.Set("applicationIconBadgeNumber", applicationIconBadgeNumber);
    value.Set("hasAction", hasAction);
    value.Set("userInfo", userInfo);
    return value;
}

LocalNotification LocalNotification::FromPropertyValue(const PropertyValue& value)
{
    LocalNotification notification;
    notification.alertBody = OptionalText(value, "alertBody");
    notification.alertAction = OptionalText(value, "alertAction");
    notification.soundName = OptionalText(value, "soundName");
    if (const PropertyValue* info = value.Find("userInfo"))
        notification.userInfo = *info;
    if (const PropertyValue* date = value.Find("fireDate"))
        notification.fireDate = date->AsReal();
    if (const PropertyValue* interval = value.Find("repeatInterval"))
        notification.repeatInterval = static_cast<uint32_t>(interval->AsInteger());
    if (const PropertyValue* badge = value.Find("applicationIconBadgeNumber"))
        notification.applicationIconBadgeNumber = static_cast<int>(badge->AsInteger());
    if (const PropertyValue* hasAction = value.Find("hasAction"))
        notification.hasAction = hasAction->AsBool(true);
    return notification;
}
}
