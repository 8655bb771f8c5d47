#include "PlatformDependent/iPhonePlayer/ReceivedNotifications.h"

#include <gtest/gtest.h>

using plat::PropertyValue;

namespace
{
PropertyValue Dict(std::initializer_list<std::pair<const std::string, PropertyValue>> entries)
{
    return PropertyValue(PropertyValue::Dictionary(entries));
}
}

TEST(ReceivedNotifications, PlainAlertTakesDefaults)
{
    RemoteNotificationRecord r = ParseRemoteNotificationPayload(Dict({{"aps", Dict({{"alert", "Hi"}})}}));
    EXPECT_STREQ("Hi", r.alertBody.c_str());
    EXPECT_TRUE(r.hasAction);
    EXPECT_EQ(0, r.badgeNumber);
    EXPECT_TRUE(r.soundName.empty());
    EXPECT_TRUE(r.userInfo.IsNull());
}

TEST(ReceivedNotifications, AlertDictionaryBadgeSoundAndUserInfo)
{
    RemoteNotificationRecord r = ParseRemoteNotificationPayload(Dict({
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
    n.AddLocalNotification(a);
    n.AddLocalNotification(b);
    n.AddRemoteNotification(Dict({{"aps", Dict({{"alert", "r"}})}}));
    ASSERT_EQ(2u, n.GetLocalNotificationCount());
    ASSERT_EQ(1u, n.GetRemoteNotificationCount());

    plat::ui::LocalNotification out;
    ASSERT_TRUE(n.CopyLocalNotification(1, out));
    EXPECT_EQ("b", out.alertBody);
    EXPECT_FALSE(n.CopyLocalNotification(2, out));
    RemoteNotificationRecord rec;
    ASSERT_TRUE(n.CopyRemoteNotification(0, rec));
    EXPECT_STREQ("r", rec.alertBody.c_str());
    EXPECT_FALSE(n.CopyRemoteNotification(1, rec));

    n.ClearLocalNotifications();
    EXPECT_EQ(0u, n.GetLocalNotificationCount());
    EXPECT_EQ(1u, n.GetRemoteNotificationCount());
    n.ClearRemoteNotifications();
    EXPECT_EQ(0u, n.GetRemoteNotificationCount());
}

TEST(ReceivedNotifications, DeviceTokenAndRegistrationError)
{
    ReceivedNotifications n;
    EXPECT_EQ(nullptr, n.GetDeviceToken());
    EXPECT_EQ(nullptr, n.GetRegistrationError());

    n.SetDeviceToken({});
    EXPECT_EQ(nullptr, n.GetDeviceToken());
    n.SetDeviceToken({1, 2, 3});
    ASSERT_NE(nullptr, n.GetDeviceToken());
    EXPECT_EQ((std::vector<uint8_t> {1, 2, 3}), *n.GetDeviceToken());

    plat::ui::Error error;
    n.SetRegistrationError(error);
    EXPECT_STREQ("unknown error", n.GetRegistrationError());
    error.localizedDescription = "no network";
    n.SetRegistrationError(error);
    EXPECT_STREQ("no network", n.GetRegistrationError());

    n.ClearRegistration();
    EXPECT_EQ(nullptr, n.GetDeviceToken());
    EXPECT_EQ(nullptr, n.GetRegistrationError());
}
