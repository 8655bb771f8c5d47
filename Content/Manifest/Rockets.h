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
}
} // namespace Manifest
