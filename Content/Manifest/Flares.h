#pragma once

namespace Manifest
{
// The cameras' light halos and lens flares: the two built-in shaders the graphics settings
// name for them, and the flare texture among the resources (layout 0: one large glow in the
// upper half, eight small rings below).
namespace Flares
{
inline constexpr const char* kHaloShader = "Hidden/Internal-Halo";
inline constexpr const char* kFlareShader = "Hidden/Internal-Flare";
inline constexpr const char* kTexture = "LensFlare";
inline constexpr const char* kTextureResource = "Flares/LensFlare";
inline constexpr int kTextureSize = 64;
}
} // namespace Manifest
