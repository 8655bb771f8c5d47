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
}
} // namespace Manifest
