#pragma once

#include "Platform/Core/values/PropertyList.h"

#include <cstdint>
#include <optional>
#include <string>

namespace plat::ui
{
// A local notification: what the application schedules, presents and receives. Absent texts
// and an absent fire date are none, not empty.
struct LocalNotification
{
    std::optional<std::string> alertBody;
    std::optional<std::string> alertAction;
    std::optional<std::string> soundName;
    PropertyValue userInfo;
    // Seconds since 2001-01-01 00:00:00 UTC.
    std::optional<double> fireDate;
    // The calendar unit of the repetition; 0 for none.
    uint32_t repeatInterval = 0;
    int applicationIconBadgeNumber = 0;
    bool hasAction = true;

    bool operator==(const LocalNotification& other) const = default;
    // Its property-list form: {"alertBody", "alertAction", "soundName", "fireDate",
    // "repeatInterval", "applicationIconBadgeNumber", "hasAction", "userInfo"}, absent values
    // left out.
    PropertyValue ToPropertyValue() const;
    static LocalNotification FromPropertyValue(const PropertyValue& value);
};

// The platform's default notification sound name.
extern const char* const kLocalNotificationDefaultSoundName;
} // namespace plat::ui
