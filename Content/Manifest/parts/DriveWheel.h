#pragma once

namespace Manifest
{
namespace DriveWheel
{
inline constexpr const char* SpinVisualName = "Spin";
inline constexpr const char* WobbleVisualName = "Wobble";
inline constexpr const char* GroundColliderName = "OwnGround";
// Ground with special grip carries this tag (of kTags).
inline constexpr const char* SpecialSurfaceTag = "GripSurface";
}
} // namespace Manifest
