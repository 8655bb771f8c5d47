#include "Platform/Notifications/LocalNotificationSchedule.h"

#include "Platform/Core/queues/RunLoop.h"
#include "Platform/UI/Application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using plat::notifications::LocalNotificationSchedule;
using plat::ui::LocalNotification;

std::vector<std::string>& Received()
{
    static std::vector<std::string> received;
    return received;
}

class RecordingDelegate : public plat::ui::ApplicationDelegate
{
public:
    void DidReceiveLocalNotification(plat::ui::Application&, const LocalNotification& notification) override
    {
        Received().push_back(notification.alertBody.value_or("(none)"));
    }
};

LocalNotification Named(const char* body, std::optional<double> fireDate, uint32_t repeatInterval = 0)
{
    LocalNotification notification;
    notification.alertBody = body;
    notification.fireDate = fireDate;
    notification.repeatInterval = repeatInterval;
    return notification;
}

class LocalNotificationScheduleTests : public testing::Test
{
protected:
    void SetUp() override
    {
        plat::ui::Application::Shared().Reset();
        plat::RunLoop::Main().Reset();
        plat::RegisterClass("RecordingDelegate", [] { return std::unique_ptr<plat::Object>(new RecordingDelegate); });
        ASSERT_TRUE(plat::ui::Application::Shared().Launch("RecordingDelegate"));
        Received().clear();
    }

    void TearDown() override
    {
        LocalNotificationSchedule::Shared().Reset();
        plat::ui::Application::Shared().Reset();
        plat::RunLoop::Main().Reset();
    }

    static void RunTurns()
    {
        while (plat::RunLoop::Main().RunTurn())
        {
        }
    }
};

TEST_F(LocalNotificationScheduleTests, DueNotificationsReachTheDelegateInALaterTurnAndOnlyRepeatingOnesStay)
{
    LocalNotificationSchedule& schedule = LocalNotificationSchedule::Shared();
    schedule.Schedule(Named("late", 100.0));
    schedule.Schedule(Named("daily", 10.0, 16));
    schedule.Schedule(Named("soon", 10.0));
    schedule.Schedule(Named("undated", std::nullopt));

    schedule.FireDue(50.0);
    EXPECT_TRUE(Received().empty()) << "delivery waits for the run loop";
    RunTurns();
    EXPECT_EQ((std::vector<std::string> {"daily", "soon", "undated"}), Received());
    ASSERT_EQ(2u, schedule.Scheduled().size());
    EXPECT_EQ("late", schedule.Scheduled()[0].alertBody);
    EXPECT_EQ("daily", schedule.Scheduled()[1].alertBody);
}

TEST_F(LocalNotificationScheduleTests, PresentingDeliversAtOnceWithoutScheduling)
{
    LocalNotificationSchedule& schedule = LocalNotificationSchedule::Shared();
    schedule.PresentNow(Named("now", 1e9));
    RunTurns();
    EXPECT_EQ((std::vector<std::string> {"now"}), Received());
    EXPECT_TRUE(schedule.Scheduled().empty());
}

TEST_F(LocalNotificationScheduleTests, CancellingRemovesEqualCopiesOnly)
{
    LocalNotificationSchedule& schedule = LocalNotificationSchedule::Shared();
    schedule.Schedule(Named("a", 5.0));
    schedule.Schedule(Named("b", 5.0));
    schedule.Schedule(Named("a", 5.0));
    schedule.Cancel(Named("a", 5.0));
    ASSERT_EQ(1u, schedule.Scheduled().size());
    EXPECT_EQ("b", schedule.Scheduled()[0].alertBody);
    schedule.Cancel(Named("b", 6.0));
    EXPECT_EQ(1u, schedule.Scheduled().size()) << "another fire date is another notification";
    schedule.CancelAll();
    EXPECT_TRUE(schedule.Scheduled().empty());
    schedule.FireDue(1e9);
    RunTurns();
    EXPECT_TRUE(Received().empty());
}
}
