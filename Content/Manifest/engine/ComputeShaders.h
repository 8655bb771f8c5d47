#pragma once

namespace Manifest
{
// The built-in compute shaders, under the names the engine asks for.
namespace ComputeShaders
{
// Skinning on compute: 12 kernels, (bones per vertex / 2) x 4 + 1 with normals + 2 with tangents.
inline constexpr const char* kSkinning = "internalskinning.compute";
inline constexpr long long kSkinningID = 10780;
}
} // namespace Manifest
