#pragma once

#include "Libraries/ValmoNotifications/ValmoNotifications.h"

#include <cstdint>

// The notification plugin's functions that scripts call by name.
extern "C"
{
    void NotificationsSetCallbacks(ValmoNotifications::TokenCallback onToken, ValmoNotifications::ErrorCallback onError,
        ValmoNotifications::NotificationCallback onNotification);
    // Registers in a later turn of the main queue.
    void NotificationsRegisterForRemote();
    // False (nothing done) before system 8.0: the caller then uses the engine's own registration.
    bool RegisterForUserNotifications(bool alsoRemote);
    int32_t GetApplicationBadgeNumber();
    void SetApplicationBadgeNumber(int32_t number);
    // Sets the badge to 0 and back, so the system shows it again.
    void ReapplyApplicationBadgeNumber();
    void CheckRescueReward(const char* objectName, const char* methodName);
    // Reports the achievement alone, without a completion banner; the outcome reaches
    // "GameCenterManager" as "GKReportAchievementCallback": the identifier, or
    // "<identifier>|<error description>".
    void ReportAchievementProgress(const char* identifier, float percent);
    // The same report with the system's completion banner shown, as the game's achievements ask.
    void GameCenterReportAchievement(const char* identifier, float percent);
}
