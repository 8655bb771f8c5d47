#pragma once

namespace Manifest
{
// The thrust parts: the propeller's and rotor's turning blades, and their loop sounds.
namespace Thrust
{
inline constexpr const char* kBladesChild = "Blades";
// The effect of the air the blades throw back, a child of the part played while it runs.
inline constexpr const char* kWashEffect = "PropellerWash";
inline constexpr const char* kLoopSounds[] = {"RotorLoop", "PropellerLoop", "PoweredLoop", "RotorLoopB", "PoweredLoopB"};
// Thrust and speed limit at a power factor of 1.
inline constexpr float kPropellerForce = 30.0f;
inline constexpr float kPropellerSpeed = 8.0f;
inline constexpr float kRotorForce = 60.0f;
inline constexpr float kRotorSpeed = 2.0f;
}
} // namespace Manifest
