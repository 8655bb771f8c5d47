#pragma once

namespace Manifest
{
// The gale: a wind zone, a trigger box of the level loader that pushes the bodies in it up the
// hill it stands on.
namespace WindZones
{
inline constexpr const char* kLevelName = "Gale";
inline constexpr const char* kPrefab = "WindZone";
inline constexpr const char* kPicture = "WindZoneLook";
// The push of every body inside, and its direction in degrees above the ground.
inline constexpr float kStrength = 6.0f;
inline constexpr float kAngle = 20.0f;
// The box is a unit across before the level scales it, this deep.
inline constexpr float kDepth = 4.0f;
// The wind's own loop on the zone, blowing while a machine part is in the box.
inline constexpr const char* kGustSound = "WindZoneGust";
inline constexpr float kGustVolume = 0.5f;
}
} // namespace Manifest
