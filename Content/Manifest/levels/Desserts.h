#pragma once

namespace Manifest
{
// The level's dessert, the pickup that bursts at a tap, and the level counter display.
namespace Desserts
{
inline constexpr const char* kDessertPrefab = "Dessert";
inline constexpr const char* kDessertVisual = "DessertCupcake";
inline constexpr const char* kDessertSparkle = "DessertSparkle";
inline constexpr const char* kDessertSound = "DessertSound";
inline constexpr float kDessertSize = 1.4f;
inline constexpr const char* kPickupPrefab = "TapBurstPickup";
inline constexpr const char* kBurstEffect = "TapBurstEffect";
inline constexpr float kPickupSize = 1.2f;
// The pickup's anchor, made below it when the scene gives none.
inline constexpr const char* AnchorChildName = "PickupAnchor";
// Taps reach the pickup on this layer.
inline constexpr const char* TapLayerName = "Default";
// The display's two labels, and its animated child and particle child.
inline constexpr const char* CounterLabelNames[2] = {"CounterShadow", "CounterText"};
inline constexpr const char* CounterEffectNames[2] = {"CounterPulse", "CounterSparks"};
// Whether the player turned the counter display on.
inline constexpr const char* CounterVisibleKey = "levelCounterVisible";
// The display under the level camera's upper right corner, its labels' size and colours, the
// shadow's offset, and its pulse clip (up to kCounterPulseScale and back).
inline constexpr const char* kCounterObject = "LevelCounterDisplay";
inline constexpr float kCounterAt[2] = {8.4f, 4.9f};
inline constexpr float kCounterCharacterSize = 0.14f;
inline constexpr float kCounterPlateSize = 1.4f;
inline constexpr float kCounterShadowOffset = 0.05f;
inline constexpr unsigned char kCounterTextColour[4] = {255, 236, 246, 255};
inline constexpr unsigned char kCounterShadowColour[4] = {70, 20, 45, 200};
inline constexpr const char* kCounterPulseClip = "CounterPulse";
inline constexpr float kCounterPulseLength = 0.3f;
inline constexpr float kCounterPulseScale = 1.3f;
} // namespace Desserts
} // namespace Manifest
