#pragma once

namespace Manifest
{
// The rocket's shaking body with its cap, the rope's node and second line, and the hanging
// weight's two looks.
namespace Rockets
{
inline constexpr const char* kBodyChild = "RocketBody";
inline constexpr const char* kCapChild = "RocketCap";
inline constexpr const char* kFuseSparks = "RocketFuse";
inline constexpr const char* kExhaust = "RocketExhaust";
// The glow of the lit fuse, fading from the ignition, and the nozzle's flare that takes over from
// it; the ignition's hiss and the burn's loop.
inline constexpr const char* kFuseGlow = "RocketFuseGlow";
inline constexpr const char* kFlare = "RocketFlare";
inline constexpr const char* kIgniteSound = "RocketIgnite";
inline constexpr const char* kBurnLoop = "RocketBurnLoop";
}
} // namespace Manifest
