#pragma once

namespace Manifest
{
// Light halos and lens flares: the two built-in shaders the graphics settings name for them,
// and the flare texture among the resources (layout 0: one large glow in the upper half, eight
// small rings below).
namespace Flares
{
inline constexpr const char* kHaloShader = "Hidden/Internal-Halo";
inline constexpr const char* kFlareShader = "Hidden/Internal-Flare";
inline constexpr const char* kTexture = "LensFlare";
inline constexpr const char* kTextureResource = "Flares/LensFlare";
inline constexpr int kTextureSize = 64;
}

// The reflection cubes' GPU filters: blending two cubes, and the blur ladder with its copies.
namespace CubeFilters
{
inline constexpr const char* kBlendShader = "Hidden/CubeBlend";
inline constexpr const char* kBlurShader = "Hidden/CubeBlur";
inline constexpr const char* kCopyShader = "Hidden/CubeCopy";
}
} // namespace Manifest
