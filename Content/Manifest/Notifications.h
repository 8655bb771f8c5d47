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
} // namespace Manifest
