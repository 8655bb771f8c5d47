#pragma once

#include "Content/Manifest/engine/Textures.h"

namespace Manifest
{
// The baked lightmaps of the first two scenes: each scene's lightmap settings hold one of the
// generated textures as its single lightmap; an additive load of the second scene appends its
// lightmap after the first scene's.
namespace Lightmaps
{
inline constexpr const char* kGarageLightmap = Textures::kGradient;
inline constexpr const char* kWorkshopLightmap = Textures::kCheckerboard;
}
} // namespace Manifest
