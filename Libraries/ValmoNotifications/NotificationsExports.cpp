/*
 * Gives scripts plain functions for notification registration, the app icon's badge, the shared
 * reward and achievement reports. Calls go to the plugin instance or a platform service, and some
 * answers come back later through callbacks or the script message queue. Registration through the
 * plugin is moved to the main queue, while the user-notification call talks to the platform
 * directly.
 */
#include "Libraries/ValmoNotifications/NotificationsExports.h"

#include "Classes/SystemVersionFlags.h"
#include "Libraries/ValmoNotifications/MoleRescueQuery.h"
#include "Platform/Core/queues/DispatchQueue.h"
#include "Platform/GameKit/Achievement.h"
#include "Platform/Notifications/RemoteRegistration.h"
#include "Platform/UI/Application.h"
#include "Runtime/Scripting/NativeMessageQueue.h"

void NotificationsSetCallbacks(ValmoNotifications::TokenCallback onToken, ValmoNotifications::ErrorCallback onError,
    ValmoNotifications::NotificationCallback onNotification)
{
    // With no plugin instance the callbacks are dropped, not kept for later.
    if (ValmoNotifications* plugin = ValmoNotificationsInstance())
        plugin->setCallbacks(onToken, onError, onNotification);
}

void NotificationsRegisterForRemote()
{
    plat::DispatchQueue::Main().Async([] {
        // The instance is looked up when the block runs, not when it is queued.
        if (ValmoNotifications* plugin = ValmoNotificationsInstance())
            plugin->tryRegister();
    });
}

bool RegisterForUserNotifications(bool alsoRemote)
{
    // Before 8.0 nothing is registered, not even for remote notifications.
    if (!IsSystemVersionAtLeast(kSystemVersion8_0))
        return false;
    plat::notifications::RemoteRegistration& registration = plat::notifications::RemoteRegistration::Shared();
    registration.RegisterUserNotificationSettings(plat::notifications::kOptionBadge | plat::notifications::kOptionSound | plat::notifications::kOptionAlert);
    if (alsoRemote)
        registration.RegisterForRemoteNotifications();
    return true;
}

int32_t GetApplicationBadgeNumber()
{
    return plat::ui::Application::Shared().applicationIconBadgeNumber;
}

void SetApplicationBadgeNumber(int32_t number)
{
    plat::ui::Application::Shared().applicationIconBadgeNumber = number;
}

void ReapplyApplicationBadgeNumber()
{
    plat::ui::Application& app = plat::ui::Application::Shared();
    int number = app.applicationIconBadgeNumber;
    // Going through 0 makes the last assignment a change of value: a badge of 5 goes 5, 0, 5.
    app.applicationIconBadgeNumber = 0;
    app.applicationIconBadgeNumber = number;
}

void CheckRescueReward(const char* objectName, const char* methodName)
{
    // Made on first use and kept for the process.
    static MoleRescueQuery* query = new MoleRescueQuery();
    query->checkReward(objectName, methodName);
}

namespace
{
// Shared by both exports below, which differ only in whether a completion banner is shown.
void ReportAchievement(const char* identifier, float percent, bool banner)
{
    plat::gamekit::Achievement achievement(identifier != nullptr ? identifier : "");
    achievement.percentComplete = static_cast<double>(percent);
    achievement.showsCompletionBanner = banner;
    // The completion holds its own copy of the id, as it may run after this function's locals are
    // gone.
    std::string id = achievement.identifier;
    // The completion may run on any thread; the message queue takes it from there.
    plat::gamekit::Achievement::ReportAchievements({achievement}, [id](const plat::ui::Error* error) {
        // Success sends the id alone, failure the id, "|" and the reason.
        std::string text = error == nullptr ? id : id + "|" + error->localizedDescription;
        QueueNativeSendMessage("GameCenterManager", "GKReportAchievementCallback", text.c_str());
    });
}
}

void ReportAchievementProgress(const char* identifier, float percent)
{
    ReportAchievement(identifier, percent, false);
}

void GameCenterReportAchievement(const char* identifier, float percent)
{
    ReportAchievement(identifier, percent, true);
}
