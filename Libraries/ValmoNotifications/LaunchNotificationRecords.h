#pragma once

#include <cstdint>

namespace plat
{
class PropertyValue;
}

// Which notification opened the app, as the app delegate records it and scripts ask about it.

// With a user-info dictionary the record becomes the integer value of its "_UT_ID" entry (0
// when absent or not numeric); with none (null) it becomes -10000001, "no record".
void RecordLaunchLocalNotification(const plat::PropertyValue* userInfo);
// The payload's "aps" -> "alert": a text becomes the record, a dictionary's "body" entry becomes
// it (none without one); no alert, or an alert of another kind, leaves the record as it is.
void RecordLaunchRemoteNotification(const plat::PropertyValue& payload);

extern "C"
{
    // True when the id equals the record; the record is then cleared.
    bool CheckLaunchLocalNotificationId(int32_t id);
    // True when the text equals the recorded one byte for byte; the record is then cleared.
    bool CheckLaunchRemoteNotificationText(const char* text);
}
