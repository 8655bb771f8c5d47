#pragma once

namespace Manifest
{
// The asset bundle of the data set, beside the data files: one serialized file in an archive of
// uncompressed blocks, which the player recompresses when it loads the bundle from memory.
namespace Bundles
{
inline constexpr const char* kPartsFile = "parts.bundle";
// A named asset source is the bundle file of its name and this suffix in the data folder.
inline constexpr const char* kFileSuffix = ".bundle";
inline constexpr const char* kPartsName = "parts";
inline constexpr const char* kPartsNode = "CAB-parts";
// The prefab's game object and the mesh share the short name "wheel".
inline constexpr const char* kWheelPrefabPath = "assets/parts/wheel.prefab";
inline constexpr const char* kWheelMeshPath = "assets/parts/wheel.asset";
inline constexpr const char* kWheel = "Wheel";
inline constexpr const char* kWheelMesh = "WheelMesh";
}
} // namespace Manifest
