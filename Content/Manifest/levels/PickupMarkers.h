#pragma once

namespace Manifest
{
// The level's edge markers for its pickups out of view: the spawner, the marker prefab (waiting
// inactive away from the level), their sizes and drawing order, and the arc's width.
namespace PickupMarkers
{
inline constexpr const char* kSpawner = "PickupMarkers";
inline constexpr const char* kPrefab = "PickupMarker";
inline constexpr const char* kArrow = "Arrow";
inline constexpr float kPrefabAt[3] = {0.0f, -60.0f, 0.0f};
inline constexpr float kPlateSize = 1.2f;
inline constexpr float kIconSize = 0.6f;
inline constexpr float kArcWidth = 0.08f;
inline constexpr int kSortingOrder = 40;
}
} // namespace Manifest
