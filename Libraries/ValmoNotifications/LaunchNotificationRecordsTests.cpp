/*
 * Records notifications as the app delegate would and asks about them as scripts do, checking that
 * a wrong question keeps the record and a right one uses it up. The records are process-wide, but
 * each test uses a different one.
 */
#include "Libraries/ValmoNotifications/LaunchNotificationRecords.h"

#include "Platform/Core/values/PropertyList.h"

#include <gtest/gtest.h>

namespace
{
TEST(LaunchNotificationRecords, LocalRecordIsTheUserInfoIdUntilChecked)
{
    plat::PropertyValue info;
    // The id is stored as text and still matches the integer 42.
    info.Set("_UT_ID", "42");
    RecordLaunchLocalNotification(&info);
    EXPECT_FALSE(CheckLaunchLocalNotificationId(41));
    EXPECT_TRUE(CheckLaunchLocalNotificationId(42));
    EXPECT_FALSE(CheckLaunchLocalNotificationId(42));
    // A dictionary without the entry records 0, unlike null, which records nothing.
    plat::PropertyValue noId = plat::PropertyValue(plat::PropertyValue::Dictionary());
    RecordLaunchLocalNotification(&noId);
    EXPECT_TRUE(CheckLaunchLocalNotificationId(0));
    RecordLaunchLocalNotification(nullptr);
    EXPECT_TRUE(CheckLaunchLocalNotificationId(-10000001));
}

TEST(LaunchNotificationRecords, RemoteRecordIsTheAlertText)
{
    plat::PropertyValue payload;
    plat::PropertyValue aps;
    aps.Set("alert", "Your cart is ready");
    payload.Set("aps", aps);
    RecordLaunchRemoteNotification(payload);
    EXPECT_FALSE(CheckLaunchRemoteNotificationText(nullptr));
    EXPECT_FALSE(CheckLaunchRemoteNotificationText("Your cart"));
    EXPECT_TRUE(CheckLaunchRemoteNotificationText("Your cart is ready"));
    EXPECT_FALSE(CheckLaunchRemoteNotificationText("Your cart is ready"));

    plat::PropertyValue alert;
    alert.Set("body", "From a dictionary");
    aps.Set("alert", alert);
    payload.Set("aps", aps);
    RecordLaunchRemoteNotification(payload);
    // The number 7 is neither text nor dictionary. The dictionary's text was not asked for yet, so
    // it must survive this call.
    aps.Set("alert", 7);
    payload.Set("aps", aps);
    RecordLaunchRemoteNotification(payload);
    EXPECT_TRUE(CheckLaunchRemoteNotificationText("From a dictionary")) << "another kind of alert leaves the record";
}
}
