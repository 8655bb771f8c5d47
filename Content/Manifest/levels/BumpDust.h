#pragma once

namespace Manifest
{
// The level bumps' dust: a machine part striking a bump hard raises a puff of dust on its top.
namespace BumpDust
{
// The particles of the impact effect.
inline constexpr const char* kEffect = "ImpactEffect";
inline constexpr float kMinImpactSpeed = 2.0f;
inline constexpr float kCooldown = 0.5f;
}
} // namespace Manifest
