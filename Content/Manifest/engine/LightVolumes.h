#pragma once

namespace Manifest
{
// The built-in meshes the deferred paths draw light volumes with: a point light's sphere (coarse
// and fine, both enclosing the unit sphere) and a spot light's pyramid (apex at the origin, base
// corners (+-1, +-1, 1)).
namespace LightVolumes
{
inline constexpr const char* kIcosahedron = "icosahedron.fbx";
inline constexpr const char* kIcosphere = "icosphere.fbx";
inline constexpr const char* kPyramid = "pyramid.fbx";
inline constexpr long long kIcosahedronID = 10770;
inline constexpr long long kIcosphereID = 10771;
inline constexpr long long kPyramidID = 10772;
// The unit cube (corners at +-0.5) the deferred reflections draw a probe's box with.
inline constexpr const char* kCube = "Cube.fbx";
inline constexpr long long kCubeID = 10773;
}
} // namespace Manifest
