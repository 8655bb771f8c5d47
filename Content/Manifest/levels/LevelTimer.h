#pragma once

namespace Manifest
{
// The timed level's clock: under the level camera's upper edge, the run's time over the target,
// the target in its tier's colour (the first target, the second, none left).
namespace LevelTimer
{
inline constexpr const char* kObject = "LevelTimer";
inline constexpr float kAt[2] = {0.0f, 5.0f};
inline constexpr float kCharacterSize = 0.12f;
inline constexpr float kLineGap = 0.7f;
inline constexpr float kShadowOffset = 0.04f;
inline constexpr float kCaptionOffset = 2.4f;
inline constexpr const char* kStartText = "00:00:00";
inline constexpr const char* kTargetCaption = "Target";
inline constexpr unsigned char kTextColour[4] = {255, 255, 245, 255};
inline constexpr unsigned char kShadowColour[4] = {40, 35, 30, 200};
inline constexpr float kTierColours[3][3] = {{1.0f, 0.84f, 0.2f}, {0.75f, 0.78f, 0.82f}, {0.9f, 0.3f, 0.25f}};
}
} // namespace Manifest
