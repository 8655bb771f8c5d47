#pragma once

namespace Manifest
{
// The game's busy indicator: made in the boot scene, it outlives every scene and shows while a
// busy period is open, its wheel of dots turning about the view axis.
namespace BusySpinner
{
inline constexpr const char* kObject = "BusySpinner";
inline constexpr const char* kWheel = "BusySpinnerWheel";
// In front of the screens' content, at the middle of the view.
inline constexpr float kPosition[3] = {0.0f, 0.0f, -3.0f};
inline constexpr float kWheelSize = 1.2f;
inline constexpr int kWheelDots = 8;
inline constexpr int kSortingOrder = 400;
// The speed factor over one cycle: a quick middle between two slower ends.
inline constexpr float kSpeedKeys[3][2] = {{0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.5f}};
}
} // namespace Manifest
