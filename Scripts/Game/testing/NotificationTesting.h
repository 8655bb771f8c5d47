#pragma once

#include "Content/Manifest/services/Notifications.h"
#include "Scripts/Engine/NotificationServices.h"
#include "Scripts/Game/notify/NotificationScheduler.h"

#include <cmath>
#include <cstdint>
#include <string>

// The system's schedule of local notifications, as the game's suites read it: the fire time of
// the notification with the id, in whole seconds since 1970, or -1 when none has that id.
namespace NotificationTesting
{
inline std::int64_t ScheduledFireTime(std::int32_t id)
{
    std::int64_t at = -1;
    plat::do2rur::Array<ZizavEngine::iOS::LocalNotification*>* list = ZizavEngine::iOS::NotificationServices::get_scheduledLocalNotifications();
    for (std::int32_t i = 0; list != nullptr && i < list->Length(); ++i)
    {
        ZizavEngine::iOS::LocalNotification* n = (*list)[i];
        auto* held = plat::do2rur::As<System::String>(n->get_userInfo()->get_Item(System::String::New(Manifest::Notifications::kIdKey)));
        if (held != nullptr && held->ToUtf8() == std::to_string(id))
            at = std::llround(Cobblecart::NotificationTime::ToWallSeconds(n->get_fireDate()));
        n->Finalize();
    }
    return at;
}
}
