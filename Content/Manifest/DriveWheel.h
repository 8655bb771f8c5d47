/*
 * Names a drive wheel's two visuals, its ground collider and the tag of special surfaces.
 */
#pragma once

namespace Manifest
{
namespace DriveWheel
{
inline constexpr const char* kSpinVisual = "Spin";
inline constexpr const char* kWobbleVisual = "Wobble";
inline constexpr const char* kGroundCollider = "OwnGround";
inline constexpr const char* kSpecialSurfaceTag = "GripSurface";
}
} // namespace Manifest
