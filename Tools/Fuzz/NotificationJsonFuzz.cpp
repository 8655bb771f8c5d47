// A remote-notification payload (any JSON text) into the notification text for scripts: what
// comes out must be JSON again, carry every payload key, and never fail on a payload JSON can carry.
#include "Libraries/ValmoNotifications/NotificationJson.h"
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
    for (bool clicked : {false, true})
    {
        std::string json;
        std::string error;
        if (!NotificationJson(*payload, clicked, json, error))
            continue; // data values ({"$data": ...}) cannot be written
        const std::optional<plat::PropertyValue> written = plat::FromJson(json);
        if (!written || written->AsDictionary() == nullptr)
        {
            fprintf(stderr, "notification: not a JSON object: %s\n", json.c_str());
            abort();
        }
        if (const plat::PropertyValue::Dictionary* keys = payload->AsDictionary())
            for (const auto& entry : *keys)
                if (written->Find(entry.first) == nullptr)
                {
                    fprintf(stderr, "notification: key %s lost\n", entry.first.c_str());
                    abort();
                }
        if (clicked && written->Find("clicked") == nullptr)
            abort();
    }
    return 0;
}
