#include "Platform/Notifications/LocalNotificationSchedule.h"

#include "Platform/Core/queues/RunLoop.h"
#include "Platform/UI/Application.h"

#include <algorithm>

namespace plat::notifications
{
LocalNotificationSchedule& LocalNotificationSchedule::Shared()
{
    static LocalNotificationSchedule* schedule = new LocalNotificationSchedule();
    return *schedule;
}

void LocalNotificationSchedule::Schedule(const ui::LocalNotification& notification)
{
    m_Scheduled.push_back(notification);
}

void LocalNotificationSchedule::PresentNow(const ui::LocalNotification& notification)
{
    Deliver(notification);
}

void LocalNotificationSchedule::Cancel(const ui::LocalNotification& notification)
{
    std::erase(m_Scheduled, notification);
}

void LocalNotificationSchedule::CancelAll()
{
    m_Scheduled.clear();
}

void LocalNotificationSchedule::FireDue(double now)
{
    std::vector<ui::LocalNotification> kept;
    for (const ui::LocalNotification& notification : m_Scheduled)
    {
        bool due = !notification.fireDate || *notification.fireDate <= now;
        if (due)
            Deliver(notification);
        if (!due || notification.repeatInterval != 0)
            kept.push_back(notification);
    }
    m_Scheduled = std::move(kept);
}

void LocalNotificationSchedule::Deliver(const ui::LocalNotification& notification)
{
    RunLoop::Main().Post([notification] { ui::Application::Shared().ReceiveLocalNotification(notification); });
}

void LocalNotificationSchedule::Reset()
{
    m_Scheduled.clear();
}
}
