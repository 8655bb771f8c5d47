/*
 * Turns a device token and a notification payload into text that scripts can read. The payload is
 * copied, selected "aps" entries are lifted to the top level, and the result is checked for values
 * JSON cannot hold before it is written out.
 */
#include "Libraries/ValmoNotifications/NotificationJson.h"

#include <cmath>
#include <cstdio>

namespace
{
// The platform's JSON writer takes only strings, numbers, booleans, arrays and dictionaries.
bool CheckJsonWritable(const plat::PropertyValue& value, std::string& error)
{
    // Walks nested arrays and dictionaries and stops at the first value that cannot be written, so
    // the error gives that one's reason.
    switch (value.GetType())
    {
    case plat::PropertyValue::Type::kData:
        error = "Invalid type in JSON write (data)";
        return false;
    case plat::PropertyValue::Type::kReal:
        // JSON has no form for NaN or infinity.
        if (!std::isfinite(value.AsReal()))
        {
            error = "Invalid number value (non-finite) in JSON write";
            return false;
        }
        return true;
    case plat::PropertyValue::Type::kArray:
        for (const plat::PropertyValue& element : *value.AsArray())
            if (!CheckJsonWritable(element, error))
                return false;
        return true;
    case plat::PropertyValue::Type::kDictionary:
        for (const auto& entry : *value.AsDictionary())
            if (!CheckJsonWritable(entry.second, error))
                return false;
        return true;
    default:
        return true;
    }
}
}

std::string DeviceTokenText(const plat::PropertyValue::Data& token)
{
    std::string text;
    text.reserve(token.size() * 2);
    // Two digits and the terminating zero.
    char digits[3];
    for (uint8_t byte : token)
    {
        // The padding keeps small bytes at two digits: 0x0A, 0xFF gives "0AFF".
        snprintf(digits, sizeof(digits), "%02lX", static_cast<unsigned long>(byte));
        text += digits;
    }
    return text;
}

bool NotificationJson(const plat::PropertyValue& payload, bool launchedFromNotification, std::string& json, std::string& error)
{
    // A payload that is not a dictionary starts from an empty one.
    plat::PropertyValue result = payload.AsDictionary() != nullptr ? payload : plat::PropertyValue(plat::PropertyValue::Dictionary());
    const plat::PropertyValue* aps = payload.Find("aps");
    const plat::PropertyValue* alert = aps != nullptr ? aps->Find("alert") : nullptr;
    // Lifted entries replace top-level ones of the same name.
    if (alert != nullptr && alert->AsString() != nullptr)
        result.Set("body", *alert);
    else if (alert != nullptr && alert->AsDictionary() != nullptr)
    {
        if (const plat::PropertyValue* title = alert->Find("title"))
            result.Set("title", *title);
        if (const plat::PropertyValue* body = alert->Find("body"))
            result.Set("body", *body);
    }
    if (aps != nullptr)
    {
        if (const plat::PropertyValue* badge = aps->Find("badge"))
            result.Set("badge", *badge);
        if (const plat::PropertyValue* sound = aps->Find("sound"))
            result.Set("sound", *sound);
    }
    if (launchedFromNotification)
        result.Set("clicked", true);
    // On failure json keeps what it held before.
    if (!CheckJsonWritable(result, error))
        return false;
    json = plat::ToJson(result);
    return true;
}
