#pragma once

#include <cstdint>

namespace Manifest
{
namespace Procedural
{
// The procedural crate material among the resources: its package of one graph, the graph's
// outputs and inputs (UIDs in the graph), and the names of its two textures.
inline constexpr const char* kResourcePath = "Procedural/CrateWood";
inline constexpr const char* kMaterialName = "CrateWood";
inline constexpr const char* kPackageName = "CrateWoodPackage";
inline constexpr const char* kGraphName = "crate_wood";
inline constexpr const char* kDiffuseTexture = "CrateWood_diffuse";
inline constexpr const char* kGrainTexture = "CrateWood_grain";
inline constexpr uint32_t kDiffuseOutput = 1001;
inline constexpr uint32_t kGrainOutput = 1002;
inline constexpr uint32_t kSizeInput = 2001;
inline constexpr uint32_t kLightInput = 2002;
inline constexpr uint32_t kDarkInput = 2003;
inline constexpr uint32_t kSeedInput = 2004;
inline constexpr const char* kLightInputName = "light_wood";
inline constexpr const char* kDarkInputName = "dark_wood";
// 2^5 = 32 texels a side.
inline constexpr int kSizeExponent = 5;

// The stencil material: a graph showing its texture input, over a readable 4 x 4 RGBA32
// texture of the data set; its output is 4 x 4 too.
inline constexpr const char* kStencilResourcePath = "Procedural/CrateStencil";
inline constexpr const char* kStencilMaterialName = "CrateStencil";
inline constexpr const char* kStencilPackageName = "CrateStencilPackage";
inline constexpr const char* kStencilGraphName = "crate_stencil";
inline constexpr const char* kStencilTexture = "CrateStencil_diffuse";
inline constexpr const char* kStencilSource = "CrateStencil_source";
inline constexpr const char* kStencilInputName = "stencil";
inline constexpr uint32_t kStencilOutput = 1101;
inline constexpr uint32_t kStencilSizeInput = 2101;
inline constexpr uint32_t kStencilImageInput = 2102;
inline constexpr int kStencilSize = 4;
// The source's texel (x, y): a red and blue ramp, green where x + y is even, opaque.
inline constexpr uint8_t StencilTexel(int x, int y, int channel)
{
    return channel == 0 ? uint8_t(40 + 60 * x) : channel == 1 ? uint8_t((x + y) % 2 == 0 ? 200 : 10)
                                             : channel == 2   ? uint8_t(30 + 70 * y)
                                                              : uint8_t(255);
}
}
} // namespace Manifest
