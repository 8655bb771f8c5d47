#pragma once

namespace Manifest
{
namespace Blowers
{
inline constexpr const char* kPrefab = "WindBlower";
inline constexpr const char* kBlades = "BlowerBlades";
inline constexpr const char* kStartSound = "BlowerStart";
inline constexpr const char* kLoopSound = "BlowerLoop";
// The stream's effect, a child of the blower played while a gust blows.
inline constexpr const char* kStream = "BlowerStream";
// The stream's box (across, along, deep) and the gust cycle: seconds of spin-up, blowing and pause.
inline constexpr float kStreamSize[3] = {2.0f, 9.0f, 4.0f};
inline constexpr float kMaxStrength = 6.0f;
inline constexpr float kSpinUpTime = 0.5f;
inline constexpr float kGustDuration = 3.0f;
inline constexpr float kGustPause = 1.0f;
}
} // namespace Manifest
