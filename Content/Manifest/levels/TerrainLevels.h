#pragma once

namespace Manifest
{
// The path-terrain levels: the hill prefab with its fill and edge textures (the fill spans its
// texture once over these units), the crate prefab and its explosion, and how far behind the
// parts the hills stand.
namespace TerrainLevels
{
inline constexpr const char* kHillPrefab = "TerrainHill";
inline constexpr const char* kSoilTexture = "TerrainSoil";
inline constexpr const char* kGrassTexture = "TerrainGrassEdge";
inline constexpr const char* kStoneTexture = "TerrainStoneEdge";
inline constexpr float kFillUvScale[2] = {30.0f, 3.0f};
inline constexpr float kGrassWidth = 0.25f;
inline constexpr float kStoneWidth = 0.2f;
inline constexpr float kHillDepth = 0.45f;
inline constexpr const char* kCratePrefab = "ExplosiveCrate";
inline constexpr float kCrateMass = 1.0f;
inline constexpr float kCrateForce = 8.0f;
inline constexpr float kCrateRadius = 2.5f;
inline constexpr float kCrateTriggerSpeed = 3.0f;
// The crate's fuse: a child whose short fizz the crate gives off now and then while it stands.
inline constexpr const char* kCrateFuse = "Fuse";
inline constexpr const char* kCrateFizzSound = "CrateFizz";
inline constexpr float kCrateFizzVolume = 0.35f;
}
} // namespace Manifest
