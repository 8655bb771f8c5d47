/*
 * Holds, in file-level state, the id and the text of the notifications that opened the app until a
 * script asks with a matching value. The local and remote records are independent. A match empties
 * the record, so it is answered once; a mismatch leaves it for a later question.
 */
#include "Libraries/ValmoNotifications/LaunchNotificationRecords.h"

#include "Platform/Core/values/PropertyList.h"

#include <optional>
#include <string>

namespace
{
// An ordinary value to the id check: asking for this very number is answered with true while there
// is no record.
constexpr int32_t kNoLocalNotification = -10000001;
int32_t s_LaunchLocalId = kNoLocalNotification;
std::optional<std::string> s_LaunchRemoteText;
}

void RecordLaunchLocalNotification(const plat::PropertyValue* userInfo)
{
    if (userInfo == nullptr || userInfo->AsDictionary() == nullptr)
    {
        s_LaunchLocalId = kNoLocalNotification;
        return;
    }
    const plat::PropertyValue* id = userInfo->Find("_UT_ID");
    s_LaunchLocalId = id != nullptr ? static_cast<int32_t>(id->AsInteger(0)) : 0;
}

void RecordLaunchRemoteNotification(const plat::PropertyValue& payload)
{
    const plat::PropertyValue* aps = payload.Find("aps");
    const plat::PropertyValue* alert = aps != nullptr ? aps->Find("alert") : nullptr;
    if (alert == nullptr)
        return;
    if (const std::string* text = alert->AsString())
        s_LaunchRemoteText = *text;
    else if (alert->AsDictionary() != nullptr)
    {
        const plat::PropertyValue* body = alert->Find("body");
        if (body != nullptr && body->AsString() != nullptr)
            s_LaunchRemoteText = *body->AsString();
        else
            s_LaunchRemoteText.reset();
    }
}

bool CheckLaunchLocalNotificationId(int32_t id)
{
    if (id != s_LaunchLocalId)
        return false;
    s_LaunchLocalId = kNoLocalNotification;
    return true;
}

bool CheckLaunchRemoteNotificationText(const char* text)
{
    // Null is ruled out first, because comparing a std::string with a null pointer is undefined.
    if (text == nullptr || !s_LaunchRemoteText || *s_LaunchRemoteText != text)
        return false;
    s_LaunchRemoteText.reset();
    return true;
}
