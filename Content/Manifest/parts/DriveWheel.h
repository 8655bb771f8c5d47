#pragma once

namespace Manifest
{
namespace DriveWheel
{
inline constexpr const char* SpinVisualName = "Spin";
inline constexpr const char* WobbleVisualName = "Wobble";
inline constexpr const char* GroundColliderName = "OwnGround";
inline constexpr const char* SpecialSurfaceTag = "GripSurface";
}
} // namespace Manifest
