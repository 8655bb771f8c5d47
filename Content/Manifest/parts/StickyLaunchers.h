#pragma once

namespace Manifest
{
// The sticky launcher: its two further children (the shot shown loaded in its barrel, the line
// shown while the shot is out), the shot it fires, its sounds with their tones (Hz), the shot's
// size and mass, and the achievements of its hits.
namespace StickyLaunchers
{
// The connector pieces by side (right, up, left, down), the straight set then the diagonal set.
inline constexpr const char* kConnectorNames[8] = {"JoinRight", "JoinUp", "JoinLeft", "JoinDown", "DiagonalRight", "DiagonalUp", "DiagonalLeft", "DiagonalDown"};
inline constexpr const char* kLoadedShotChild = "LoadedShot";
inline constexpr const char* kLineChild = "ShotLine";
inline constexpr const char* kShotPrefab = "StickyShot";
inline constexpr const char* kLaunchSound = "StickyLaunchSound";
inline constexpr const char* kHitSound = "StickyHitSound";
inline constexpr float kLaunchTone = 420.0f;
inline constexpr float kHitTone = 180.0f;
inline constexpr float kShotScale = 0.3f;
inline constexpr float kShotMass = 0.5f;
inline constexpr const char* kHitAchievement = "cobblecart.sticky_hit";
inline constexpr const char* kDoubleHitAchievement = "cobblecart.sticky_double_hit";
}
} // namespace Manifest
