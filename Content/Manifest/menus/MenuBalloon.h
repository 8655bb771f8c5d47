#pragma once

namespace Manifest
{
// The episode select's balloon in its upper left corner, floating about its place: a slow rise
// and fall, a slower sway and a faint swell (amplitudes in units and as a fraction of its size,
// speeds in radians per second).
namespace MenuBalloon
{
inline constexpr const char* kObject = "EpisodeBalloon";
inline constexpr float kAt[3] = {-7.0f, 3.0f, 0.5f};
inline constexpr float kWidth = 1.3f;
inline constexpr float kHeight = 2.0f;
inline constexpr int kSortingOrder = -5;
inline constexpr float kUpAmplitude = 0.25f;
inline constexpr float kUpSpeed = 1.1f;
inline constexpr float kRightAmplitude = 0.35f;
inline constexpr float kRightSpeed = 0.45f;
inline constexpr float kScaleAmplitude = 0.03f;
inline constexpr float kScaleSpeed = 1.1f;
}
} // namespace Manifest
