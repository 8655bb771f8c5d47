#pragma once

namespace Manifest
{
// The notifications' on/off button of the settings panel, right of the sound toggle: a drawn
// bell, ringing while reminders are on and crossed out while they are off.
namespace NotificationToggleButton
{
inline constexpr const char* kObject = "NotificationToggle";
inline constexpr float kAt[2] = {3.1f, 0.5f};
inline constexpr float kSize = 1.0f;
inline constexpr int kPixels = 100;
inline constexpr int kSortingOrder = 2;
}
} // namespace Manifest
