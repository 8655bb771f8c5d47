// A remote notification's payload (any JSON text the shell hands over) as scripts read it: every
// key but "aps" reaches the user info with its value, "aps" never does, and a payload that is no
// dictionary gives the empty record.
#include "PlatformDependent/iPhonePlayer/ReceivedNotifications.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<plat::PropertyValue> payload = plat::FromJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!payload)
        return 0;
    const NativeRemoteNotification record = ParseRemoteNotificationPayload(*payload);
    const plat::PropertyValue::Dictionary* keys = payload->AsDictionary();
    if (keys == nullptr)
    {
        if (!record.alertBody.empty() || !record.hasAction || record.badgeNumber != 0 || !record.soundName.empty() || !record.userInfo.IsNull())
            abort();
        return 0;
    }
    if (record.userInfo.Find("aps") != nullptr)
        abort();
    for (const auto& [key, value] : *keys)
    {
        if (key == "aps")
            continue;
        const plat::PropertyValue* kept = record.userInfo.Find(key);
        if (kept == nullptr || !(*kept == value))
        {
            fprintf(stderr, "notification payload: key %s lost or changed\n", key.c_str());
            abort();
        }
    }
    return 0;
}
