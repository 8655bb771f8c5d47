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
inline constexpr const char* kAnchorChildName = "PickupAnchor";
// Taps reach the pickup on this layer.
inline constexpr const char* kTapLayerName = "Default";
// The display's two labels, and its animated child and particle child.
inline constexpr const char* kCounterLabelNames[2] = {"CounterShadow", "CounterText"};
inline constexpr const char* kCounterEffectNames[2] = {"CounterPulse", "CounterSparks"};
// Whether the player turned the counter display on.
inline constexpr const char* kCounterVisibleKey = "levelCounterVisible";
} // namespace Desserts
} // namespace Manifest
