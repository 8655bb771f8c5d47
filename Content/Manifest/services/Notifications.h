#pragma once

namespace Manifest
{
// The notification scheduler: its object, the pending file in the persistent data folder, the
// two preference keys, the user-info id key (the one the shell's plug-in reads from the
// notification that launched the app), the sound prefix, the token kind and the settings asset.
namespace Notifications
{
inline constexpr const char* kSchedulerObject = "NotificationScheduler";
inline constexpr const char* kPendingFile = "notifications.pending";
inline constexpr const char* kEnabledKey = "NotificationsEnabled";
inline constexpr const char* kBadgeKey = "NotificationBadge";
inline constexpr const char* kIdKey = "_UT_ID";
inline constexpr const char* kSoundPrefix = "Sounds/";
inline constexpr const char* kTokenKind = "apns";
inline constexpr const char* kSettingsPath = "NotificationSettings";
}

// The notification service: the setting and the prompt counter in the local progress, the
// text sent with every notification, the reminders' text keys (followed by the kind's name),
// the toggle's indicators and the analytics names.
namespace NotificationService
{
inline constexpr const char* kObject = "NotificationService";
inline constexpr const char* EnabledKey = "cobblecart.notificationsOn";
inline constexpr const char* PromptCountKey = "cobblecart.notificationPromptCount";
inline constexpr const char* ScheduleTag = "reminder";
inline constexpr const char* ReminderTitleKeyPrefix = "NOTIFICATION_TITLE_";
inline constexpr const char* ReminderBodyKeyPrefix = "NOTIFICATION_BODY_";
inline constexpr const char* PromptShownEvent = "notification_prompt_shown";
inline constexpr const char* NotificationOpenedEvent = "notification_opened";
inline constexpr const char* PromptAcceptedEvent = "notification_prompt_accepted";
inline constexpr const char* PromptDeclinedEvent = "notification_prompt_declined";
inline constexpr const char* PromptDismissedEvent = "notification_prompt_dismissed";
inline constexpr const char* SourceParam = "source";
inline constexpr const char* CountParam = "count";
inline constexpr const char* OffIndicatorName = "Off";
inline constexpr const char* OnIndicatorName = "On";
inline constexpr const char* ToggleSourceName = "settings";
// The reminders: their kinds and how many days from today at noon each fires.
inline constexpr int kReminderKinds[4] = {2, 3, 4, 5};
inline constexpr int kReminderDays[4] = {3, 7, 14, 28};
inline constexpr int kReminderHour = 12;
}

// The prompt asking to allow notifications: its prefab's objects, its texts and the source its
// prefab names.
namespace NotificationPrompt
{
inline constexpr const char* kObject = "NotificationPrompt";
inline constexpr const char* kPlate = "Plate";
inline constexpr const char* kTitle = "Title";
inline constexpr const char* kBody = "Body";
inline constexpr const char* kAcceptButton = "Accept";
inline constexpr const char* kDeclineButton = "Decline";
inline constexpr const char* kDismissButton = "Later";
inline constexpr const char* kCloseButton = "Close";
// What takes the taps behind the prompt.
inline constexpr const char* kBlocker = "TapBlocker";
inline constexpr const char* kTitleText = "Stay in touch?";
inline constexpr const char* kBodyText = "We can remind you when\nnew levels wait for you.";
inline constexpr const char* kAcceptText = "Yes";
inline constexpr const char* kDeclineText = "No";
inline constexpr const char* kDismissText = "Later";
inline constexpr const char* kSource = "prompt";
inline constexpr float kPlateSize[2] = {6.4f, 4.4f};
inline constexpr float kButtonSize[2] = {1.6f, 0.8f};
inline constexpr float kCloseSize = 0.7f;
}
} // namespace Manifest
