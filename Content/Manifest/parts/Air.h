#pragma once

namespace Manifest
{
// The wing's pieces and the canopy's, the wind area's prefab and the level that brings them in:
// the wind blows along the course, the canopy catches it and the wing lifts in it.
namespace Air
{
inline constexpr const char* kLevelName = "Updraft";
inline constexpr const char* kWingUpper = "WingUpper";
inline constexpr const char* kWingLower = "WingLower";
inline constexpr const char* kWingFlap = "WingFlap";
inline constexpr const char* kCanopy = "Canopy";
inline constexpr const char* kCanopyBody = "CanopyBody";
inline constexpr const char* kCanopyOpenSound = "CanopyOpen";
inline constexpr const char* kCanopyCloseSound = "CanopyClose";
inline constexpr const char* kWindAreaPrefab = "WindArea";
// The area's trigger box (the level block scales it), the air's flow in it and its strength.
inline constexpr float kWindFlow[3] = {2.0f, 0.4f, 0.0f};
inline constexpr float kWindStrength = 1.0f;
inline constexpr float kWindAreaCenter[3] = {9.0f, 3.0f, 0.0f};
inline constexpr float kWindAreaSize[3] = {14.0f, 6.0f, 4.0f};
// The wing's lift factor in the data set: the table's default would lift a driving machine off.
inline constexpr float kWingLiftFactor = 0.05f;
}
} // namespace Manifest
