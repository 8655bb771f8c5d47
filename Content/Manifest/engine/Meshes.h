#pragma once

namespace Manifest
{
// The meshes of the first scene, written uncompressed: the crates draw the cube, the ground
// the strip, the goal the quad.
namespace Meshes
{
inline constexpr const char* kCube = "Cube";
inline constexpr const char* kQuad = "Quad";
inline constexpr const char* kGroundStrip = "GroundStrip";
// Quads of the ground strip along x.
inline constexpr int kGroundStripSegments = 8;
// Four vertices up y on two bones (the second's joint at y = 1), with normals and a quad of
// two triangles; drawn by the skinned flag.
inline constexpr const char* kSkinnedStrip = "SkinnedStrip";
}
} // namespace Manifest
