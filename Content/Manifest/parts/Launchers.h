#pragma once

namespace Manifest
{
// The launcher: its connector pieces (plain left, right, up, down; mirrored left, down, up,
// right), the bomb it fires and the bomb's numbers.
namespace Launchers
{
inline constexpr const char* kConnectorNames[8] = {"JoinLeft", "JoinRight", "JoinUp", "JoinDown", "MirrorLeft", "MirrorDown", "MirrorUp", "MirrorRight"};
inline constexpr const char* kBombPrefab = "Bomb";
inline constexpr const char* kLaunchSound = "LaunchSound";
// The effect child played as it fires.
inline constexpr const char* kFirePuff = "LauncherPuff";
inline constexpr float kBombForce = 14.0f;
inline constexpr float kBombRadius = 3.0f;
inline constexpr float kBombImpulse = 4.0f;
inline constexpr float kBombFuse = 1.2f;
inline constexpr float kBombMass = 0.3f;
}
} // namespace Manifest
