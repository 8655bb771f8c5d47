// The player on the default data set: scripts schedule a local notification that the
// application receives when its time comes and read it back, register for remote
// notifications and read the token and a received payload, and ask for the device generation.
// Runs in a process of its own (the engine starts once).
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Platform/Notifications/LocalNotificationSchedule.h"
#include "Platform/Notifications/RemoteRegistration.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Platform/UI/Application.h"
#include "Scripts/Engine/NotificationServices.h"
#include "Platform/ScriptRuntime/Api.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
namespace iOS = ZizavEngine::iOS;
using System::DateTime;
using System::DateTimeKind;

System::String* Text(const char* text)
{
    return System::String::New(text);
}

// The placeholder makes a missing string fail the comparison with readable output instead of
// dereferencing null.
std::string Utf8(System::String* text)
{
    return text != nullptr ? text->ToUtf8() : "(null)";
}

// Gives the native copies back now rather than when the collector gets to the objects.
template<class T>
std::int32_t Finalized(plat::do2rur::Array<T*>* notifications)
{
    // Returns the length so that a check can count the notifications and release them in one
    // expression. The elements must not be used for reading native values afterwards.
    for (std::int32_t i = 0; i < notifications->Length(); ++i)
        (*notifications)[i]->Finalize();
    return notifications->Length();
}

// The stages build on each other and must keep their order: schedule, fire too early, fire on
// time, register, receive a payload. After each event a frame runs before the scripts look at the
// result.
TEST(NotificationStartup, ScriptsScheduleALocalNotificationReceiveItAndReadTheRemoteTokenAndPayload)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    plat::testing::HarnessOptions options = bundle.Options();
    options.profile.hardwareModel = "iPhone10,2";
    options.profile.capabilities.insert("UIApplication registerForRemoteNotifications");
    // Both objects are shared by the whole process, so they start empty here; the token is set
    // after the reset, not before it.
    plat::notifications::LocalNotificationSchedule::Shared().Reset();
    plat::notifications::RemoteRegistration::Shared().Reset();
    // The zero byte in the middle matters: all five bytes come back only if the token is handled
    // by length and not as zero-terminated text.
    const std::vector<uint8_t> token = {0x0f, 0xa0, 0x42, 0x00, 0xff};
    plat::notifications::RemoteRegistration::Shared().SetDeviceToken(token);
    {
        plat::testing::LifecycleHarness harness(options);
        ASSERT_TRUE(BootTestScene(harness, RegisterScriptModules));
        ASSERT_TRUE(harness.Frames(1));

        // The expected number belongs to the hardware model put into the profile above.
        ASSERT_TRUE(harness.Step([] { EXPECT_EQ(38, iOS::Device::get_generation()); }));

        ASSERT_TRUE(harness.Step([] {
            auto* notification = plat::do2rur::New<iOS::LocalNotification>();
            notification->set_alertBody(Text("Your machine is ready"));
            // Thirty seconds after the start of 2001 in UTC, the platform's reference date, which
            // is why the steps below fire the schedule at 29.0 and 30.0.
            notification->set_fireDate(DateTime::FromParts(2001, 1, 1, 0, 0, 30, DateTimeKind::Utc));
            auto* info = plat::do2rur::New<System::Collections::Hashtable>();
            std::int32_t level = 3;
            info->set_Item(Text("level"), plat::do2rur::Box(plat::do2rur::ClassOf<std::int32_t>(), &level));
            notification->set_userInfo(info);
            iOS::NotificationServices::ScheduleLocalNotification(notification);
            // The script's object gives up its native copy right after scheduling. The count of 1
            // that follows shows that the pending notification doesn't depend on it.
            notification->Finalize();
            EXPECT_EQ(1, Finalized(iOS::NotificationServices::get_scheduledLocalNotifications()));
            EXPECT_EQ(0, iOS::NotificationServices::get_localNotifications()->Length());
        }));
        // One second short of the fire date, so nothing may be delivered.
        ASSERT_TRUE(harness.Step([] { plat::notifications::LocalNotificationSchedule::Shared().FireDue(29.0); }));
        ASSERT_TRUE(harness.Frames(1));
        ASSERT_TRUE(harness.Step([] { EXPECT_EQ(0, iOS::NotificationServices::get_localNotificationCount()) << "not yet due"; }));
        // Exactly the fire date: a notification is due at its time, not just after it.
        ASSERT_TRUE(harness.Step([] { plat::notifications::LocalNotificationSchedule::Shared().FireDue(30.0); }));
        ASSERT_TRUE(harness.Frames(1));
        ASSERT_TRUE(harness.Step([] {
            plat::do2rur::Array<iOS::LocalNotification*>* received = iOS::NotificationServices::get_localNotifications();
            // A failed ASSERT inside a step leaves only this lambda; the ASSERT_TRUE around the
            // step checks what Step returns.
            ASSERT_EQ(1, received->Length());
            iOS::LocalNotification* notification = (*received)[0];
            EXPECT_EQ("Your machine is ready", Utf8(notification->get_alertBody()));
            EXPECT_EQ(DateTime::FromParts(2001, 1, 1, 0, 0, 30, DateTimeKind::Utc).get_Ticks(), notification->get_fireDate().get_Ticks());
            System::Object* level = notification->get_userInfo()->get_Item(Text("level"));
            ASSERT_NE(nullptr, level);
            // Unboxing gives a pointer into the boxed object, hence the null check before it. The
            // number must have survived the trip through the native copy as a 32-bit integer.
            EXPECT_EQ(3, *static_cast<std::int32_t*>(do2rur_object_unbox(level)));
            // Comes after the last read, since the getters above need the native copies.
            Finalized(received);
            EXPECT_EQ(0, iOS::NotificationServices::get_scheduledLocalNotifications()->Length()) << "it fired";
        }));

        ASSERT_TRUE(harness.Step([] {
            // The token was already set before boot, yet scripts must see none until they
            // register.
            EXPECT_EQ(nullptr, iOS::NotificationServices::get_deviceToken());
            iOS::NotificationServices::RegisterForNotifications(static_cast<iOS::NotificationType>(7), true);
        }));
        ASSERT_TRUE(harness.Frames(1));
        ASSERT_TRUE(harness.Step([&] {
            plat::do2rur::Array<std::uint8_t>* bytes = iOS::NotificationServices::get_deviceToken();
            ASSERT_NE(nullptr, bytes);
            // Comparing vectors checks the length as well as each byte.
            EXPECT_EQ(token, std::vector<uint8_t>(bytes->Data(), bytes->Data() + bytes->Length()));
            EXPECT_EQ(nullptr, iOS::NotificationServices::get_registrationError());
        }));

        ASSERT_TRUE(harness.Step([] {
            // The alert and sound sit inside the "aps" dictionary, as in Apple's push payloads,
            // and the application's own "campaign" key beside it. The checks below expect the
            // first two as properties and the last through the user info.
            plat::PropertyValue aps;
            aps.Set("alert", "News");
            aps.Set("sound", "ding.caf");
            plat::PropertyValue payload;
            payload.Set("aps", aps);
            payload.Set("campaign", "spring");
            plat::ui::Application::Shared().ReceiveRemoteNotification(payload, false);
        }));
        ASSERT_TRUE(harness.Frames(1));
        ASSERT_TRUE(harness.Step([] {
            plat::do2rur::Array<iOS::RemoteNotification*>* received = iOS::NotificationServices::get_remoteNotifications();
            ASSERT_EQ(1, received->Length());
            EXPECT_EQ("News", Utf8((*received)[0]->get_alertBody()));
            EXPECT_EQ("ding.caf", Utf8((*received)[0]->get_soundName()));
            // The cast is unchecked and relies on the payload value having been a string.
            EXPECT_EQ("spring", Utf8(static_cast<System::String*>((*received)[0]->get_userInfo()->get_Item(Text("campaign")))));
            Finalized(received);
        }));

        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
    // Runs once the harness is gone, so that no schedule or token is left for another test in the
    // process.
    plat::notifications::LocalNotificationSchedule::Shared().Reset();
    plat::notifications::RemoteRegistration::Shared().Reset();
}
}
