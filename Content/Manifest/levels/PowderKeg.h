#pragma once

namespace Manifest
{
// The dunes' powder keg: a fixed level object on the machine's way that a hard knock blows up,
// pushing the bodies around it away; back to building it stands again.
namespace PowderKeg
{
inline constexpr const char* kPrefab = "PowderKeg";
inline constexpr const char* kLevelName = "Dunes";
// Between the crate and the goal, on the flat past the hill.
inline constexpr float kLevelAt[3] = {21.5f, 0.45f, 0.0f};
inline constexpr float kLevelScale[3] = {0.7f, 0.9f, 1.0f};
inline constexpr float kForce = 4.0f;
inline constexpr float kRadius = 2.5f;
inline constexpr float kTriggerSpeed = 1.0f;
}
} // namespace Manifest
