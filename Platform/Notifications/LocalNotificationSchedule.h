#pragma once

#include "Platform/UI/LocalNotification.h"

#include <vector>

namespace plat::notifications
{
// The application's scheduled local notifications. Nothing is shown: a notification reaches
// the application's delegate in a later turn of the main run loop, when presented at once or
// when the test lets the time pass its fire date. Main thread only.
class LocalNotificationSchedule
{
public:
    static LocalNotificationSchedule& Shared();

    // Keeps a copy until it fires or is cancelled.
    void Schedule(const ui::LocalNotification& notification);
    void PresentNow(const ui::LocalNotification& notification);
    // Removes every scheduled notification equal to it.
    void Cancel(const ui::LocalNotification& notification);
    void CancelAll();
    const std::vector<ui::LocalNotification>& Scheduled() const { return m_Scheduled; }

    // Test control. The time reaches `now` (seconds since the reference date): every scheduled
    // notification without a fire date or with one at or before it is delivered, in schedule
    // order; those without a repeat interval leave the schedule.
    void FireDue(double now);
    void Reset();

private:
    LocalNotificationSchedule() = default;
    static void Deliver(const ui::LocalNotification& notification);

    std::vector<ui::LocalNotification> m_Scheduled;
};
}
