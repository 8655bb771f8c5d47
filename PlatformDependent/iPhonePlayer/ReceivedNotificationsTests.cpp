/*
 * Checks payload parsing, the two received lists, the token and error getters, and the requests
 * made to the platform. The first tests look at return values and local objects. The fixture tests
 * go further: they set up the process-wide registration, schedule, badge and device profile, act
 * through a local ReceivedNotifications, and read the recorded calls or the remaining schedule.
 * Those shared objects are put back after each fixture test, as the exact comparisons count on a
 * fresh start.
 */
#include "PlatformDependent/iPhonePlayer/ReceivedNotifications.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/Notifications/LocalNotificationSchedule.h"
#include "Platform/Notifications/RemoteRegistration.h"

#include <gtest/gtest.h>

using plat::PropertyValue;

namespace
{
// Builds a dictionary value from a braced list, so nested payloads can be written inline.
PropertyValue Dict(std::initializer_list<std::pair<const std::string, PropertyValue>> entries)
{
    return PropertyValue(PropertyValue::Dictionary(entries));
}
}

TEST(ReceivedNotifications, PlainAlertTakesDefaults)
{
    // With "alert" alone, the other fields must keep their defaults, and userInfo must be null
    // rather than an empty dictionary.
    NativeRemoteNotification r = ParseRemoteNotificationPayload(Dict({{"aps", Dict({{"alert", "Hi"}})}}));
    EXPECT_STREQ("Hi", r.alertBody.c_str());
    EXPECT_TRUE(r.hasAction);
    EXPECT_EQ(0, r.badgeNumber);
    EXPECT_TRUE(r.soundName.empty());
    EXPECT_TRUE(r.userInfo.IsNull());
}

TEST(ReceivedNotifications, AlertDictionaryBadgeSoundAndUserInfo)
{
    // The number 0 under "show-view" has to read as false, against the default of true. "k" is the
    // one key beside "aps", so it makes up the whole user info.
    NativeRemoteNotification r = ParseRemoteNotificationPayload(Dict({
        {"aps", Dict({{"alert", Dict({{"body", "B"}, {"show-view", 0}})}, {"badge", 7}, {"sound", "ding"}})},
        {"k", 1},
    }));
    EXPECT_STREQ("B", r.alertBody.c_str());
    EXPECT_FALSE(r.hasAction);
    EXPECT_EQ(7, r.badgeNumber);
    EXPECT_STREQ("ding", r.soundName.c_str());
    EXPECT_EQ(Dict({{"k", 1}}), r.userInfo);
}

TEST(ReceivedNotifications, ListsKeepArrivalOrderUntilCleared)
{
    ReceivedNotifications n;
    plat::ui::LocalNotification a, b;
    a.alertBody = "a";
    b.alertBody = "b";
    n.AddReceivedLocalNotification(a);
    n.AddReceivedLocalNotification(b);
    n.AddReceivedRemoteNotification(Dict({{"aps", Dict({{"alert", "r"}})}}));
    ASSERT_EQ(2u, n.GetReceivedLocalNotificationCount());
    ASSERT_EQ(1u, n.GetReceivedRemoteNotificationCount());

    plat::ui::LocalNotification out;
    // Index 1 is the second arrival, "b"; index 2 equals the count and must be refused.
    ASSERT_TRUE(n.CopyLocalNotification(1, out));
    EXPECT_EQ("b", out.alertBody);
    EXPECT_FALSE(n.CopyLocalNotification(2, out));
    NativeRemoteNotification rec;
    ASSERT_TRUE(n.CopyRemoteNotification(0, rec));
    EXPECT_STREQ("r", rec.alertBody.c_str());
    EXPECT_FALSE(n.CopyRemoteNotification(1, rec));

    // The lists are cleared separately: the remote entry survives the clearing of the local ones.
    n.ClearReceivedLocalNotifications();
    EXPECT_EQ(0u, n.GetReceivedLocalNotificationCount());
    EXPECT_EQ(1u, n.GetReceivedRemoteNotificationCount());
    n.ClearReceivedRemoteNotifications();
    EXPECT_EQ(0u, n.GetReceivedRemoteNotificationCount());
}

TEST(ReceivedNotifications, DeviceTokenAndRegistrationError)
{
    ReceivedNotifications n;
    EXPECT_EQ(nullptr, n.GetDeviceToken());
    EXPECT_EQ(nullptr, n.GetRemoteNotificationRegistrationError());

    // An empty token may be set but reads as none, just as before one was set.
    n.SetRemoteNotificationDeviceToken({});
    EXPECT_EQ(nullptr, n.GetDeviceToken());
    n.SetRemoteNotificationDeviceToken({1, 2, 3});
    ASSERT_NE(nullptr, n.GetDeviceToken());
    EXPECT_EQ((std::vector<uint8_t> {1, 2, 3}), *n.GetDeviceToken());

    // A default error has an empty description, so the fallback text appears; the next error
    // replaces it.
    plat::ui::Error error;
    n.SetRemoteNotificationRegistrationError(error);
    EXPECT_STREQ("unknown error", n.GetRemoteNotificationRegistrationError());
    error.localizedDescription = "no network";
    n.SetRemoteNotificationRegistrationError(error);
    EXPECT_STREQ("no network", n.GetRemoteNotificationRegistrationError());

    n.ClearRegistration();
    EXPECT_EQ(nullptr, n.GetDeviceToken());
    EXPECT_EQ(nullptr, n.GetRemoteNotificationRegistrationError());
}

namespace
{
// Resets the process-wide objects these tests change, so recorded calls, scheduled notifications,
// the badge and the profile do not leak into the next test.
class ReceivedNotificationsRegistrationTests : public testing::Test
{
protected:
    void TearDown() override
    {
        plat::notifications::RemoteRegistration::Shared().Reset();
        plat::notifications::LocalNotificationSchedule::Shared().Reset();
        plat::ui::Application::Shared().applicationIconBadgeNumber = 0;
        plat::ResetDeviceProfile();
    }

    // Makes the selector look present or absent through the profile's capabilities. The entry
    // joins the class and selector names that RegisterForNotifications asks about, so both must
    // match its spelling. Starting from the fixed profile keeps one call from building on the
    // last.
    static void NewerRequest(bool available)
    {
        plat::DeviceProfile profile = plat::FixedProfile();
        if (available)
            profile.capabilities.insert("UIApplication registerForRemoteNotifications");
        else
            profile.capabilities.erase("UIApplication registerForRemoteNotifications");
        plat::SetDeviceProfile(profile);
    }
};
}

TEST_F(ReceivedNotificationsRegistrationTests, RegistrationFollowsTheRequestsTheApplicationOffers)
{
    // The selector's presence and the registerForRemote argument, with the requests they must lead
    // to, in order.
    struct Case
    {
        bool newer;
        bool remote;
        std::vector<std::string> calls;
    };
    // The 6 after the colon is the types argument, sound 2 plus alert 4. The newer remote request
    // carries no types, since the settings request has already taken them. The last row expects no
    // call.
    const Case cases[] = {
        {true, true, {"registerUserNotificationSettings:6", "registerForRemoteNotifications"}},
        {true, false, {"registerUserNotificationSettings:6"}},
        {false, true, {"registerForRemoteNotificationTypes:6"}},
        {false, false, {}},
    };
    for (const Case& c : cases)
    {
        // The recorded calls would otherwise pile up from row to row and break the exact
        // comparison.
        plat::notifications::RemoteRegistration::Shared().Reset();
        NewerRequest(c.newer);
        ReceivedNotifications n;
        // Token and error are both set first, so the checks below can tell "forgotten" from "never
        // there".
        n.SetRemoteNotificationDeviceToken({9});
        plat::ui::Error error;
        error.localizedDescription = "offline";
        n.SetRemoteNotificationRegistrationError(error);

        n.RegisterForNotifications(6, c.remote);
        EXPECT_EQ(c.calls, plat::notifications::RemoteRegistration::Shared().Calls()) << c.newer << c.remote;
        // One comparison covers both directions: with remote true the token must be gone, with
        // remote false it must still be there.
        EXPECT_EQ(c.remote, n.GetDeviceToken() == nullptr) << "a remote registration forgets the token";
        EXPECT_EQ(c.remote, n.GetRemoteNotificationRegistrationError() == nullptr) << "and the error";
    }
}

TEST_F(ReceivedNotificationsRegistrationTests, UnregisteringForgetsTheTokenAndTellsTheApplication)
{
    ReceivedNotifications n;
    n.SetRemoteNotificationDeviceToken({1, 2});
    n.UnregisterForRemoteNotifications();
    EXPECT_EQ(nullptr, n.GetDeviceToken());
    // Compares the whole list of calls, so an extra request would fail the test too.
    EXPECT_EQ((std::vector<std::string> {"unregisterForRemoteNotifications"}), plat::notifications::RemoteRegistration::Shared().Calls());
}

TEST_F(ReceivedNotificationsRegistrationTests, ClearingLocalNotificationsResetsTheBadgeAndCancelsThem)
{
    plat::notifications::LocalNotificationSchedule& schedule = plat::notifications::LocalNotificationSchedule::Shared();
    plat::ui::LocalNotification daily;
    daily.alertBody = "daily";
    daily.repeatInterval = 16;
    plat::ui::LocalNotification other;
    other.alertBody = "other";
    // Scheduling does not make a notification a received one: the schedule holds two entries while
    // the list in n below starts empty.
    schedule.Schedule(daily);
    schedule.Schedule(other);

    ReceivedNotifications n;
    plat::ui::Application::Shared().applicationIconBadgeNumber = 4;
    // With nothing received, the badge still goes from 4 to 0, and both scheduled entries stay,
    // because cancelling follows the received list and not the schedule.
    n.ClearReceivedLocalNotifications();
    EXPECT_EQ(0, plat::ui::Application::Shared().applicationIconBadgeNumber) << "also with nothing received";
    EXPECT_EQ(2u, schedule.Scheduled().size());

    // Cancel is later given the copy stored in n, not this object, and must still find the
    // scheduled entry.
    n.AddReceivedLocalNotification(daily);
    // Set to 4 again, so that the 0 expected below comes from this clear and not from the earlier
    // one.
    plat::ui::Application::Shared().applicationIconBadgeNumber = 4;
    n.ClearReceivedLocalNotifications();
    EXPECT_EQ(0, plat::ui::Application::Shared().applicationIconBadgeNumber);
    EXPECT_EQ(0u, n.GetReceivedLocalNotificationCount());
    // Of the two scheduled entries one is left: "other" was never received, so it is not
    // cancelled.
    ASSERT_EQ(1u, schedule.Scheduled().size()) << "the received repeating notification stops";
    EXPECT_EQ("other", schedule.Scheduled()[0].alertBody);
}
