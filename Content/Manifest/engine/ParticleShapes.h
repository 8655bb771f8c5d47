#pragma once

namespace Manifest
{
// The emission shapes and the size and spin over lifetime of the effects' particle systems.
namespace ParticleShapes
{
enum Kind
{
    kSphere = 0,
    kHemisphere = 2,
    kCone = 4,
    kCircle = 10,
};
struct Shape
{
    const char* prefab; // an effect of Particles::kEffects
    Kind kind;
    float radius;      // units
    float angle;       // cone opening, degrees
    float thickness;   // share of the radius emitting, from the surface in
    float sizeStart;   // start size factor at birth
    float sizeEnd;     // at the end of the life
    float spin;        // largest spin either way, radians per second
    float colorEnd[4]; // the start colour's factor at the end of the life
};
inline constexpr Shape kShapes[] = {
    {"ImpactEffect", kCone, 0.15f, 40.0f, 1.0f, 0.6f, 1.6f, 1.5f, {1.0f, 1.0f, 1.0f, 0.0f}},
    {"BreakEffect", kHemisphere, 0.2f, 0.0f, 1.0f, 1.0f, 0.3f, 4.0f, {1.0f, 1.0f, 1.0f, 0.2f}},
    {"CoreBreakEffect", kSphere, 0.25f, 0.0f, 0.0f, 1.0f, 0.0f, 3.0f, {1.0f, 0.6f, 0.3f, 0.0f}},
    {"PopEffect", kHemisphere, 0.1f, 0.0f, 0.0f, 1.2f, 0.0f, 2.0f, {1.0f, 1.0f, 1.0f, 0.0f}},
    {"ExplosionEffect", kSphere, 0.3f, 0.0f, 1.0f, 1.0f, 0.2f, 3.0f, {0.8f, 0.3f, 0.1f, 0.0f}},
    {"ExplosionSmoke", kCone, 0.4f, 30.0f, 1.0f, 0.5f, 2.0f, 0.8f, {1.0f, 1.0f, 1.0f, 0.0f}},
    {"CaptureEffect", kCircle, 0.5f, 0.0f, 0.0f, 1.0f, 0.0f, 2.5f, {1.0f, 1.0f, 1.0f, 0.0f}},
    {"BoostVisual", kCone, 0.1f, 12.0f, 1.0f, 1.0f, 0.2f, 1.0f, {1.0f, 0.4f, 0.2f, 0.0f}},
    {"PickupSparkle", kSphere, 0.3f, 0.0f, 1.0f, 1.0f, 0.0f, 5.0f, {1.0f, 1.0f, 1.0f, 0.0f}},
    // Dust rings spreading in the view's plane (the effect spawner places its copies unturned).
    {"AssemblyDust", kCircle, 0.3f, 0.0f, 1.0f, 0.6f, 1.8f, 1.0f, {1.0f, 1.0f, 1.0f, 0.0f}},
    {"PlacementDust", kCircle, 0.4f, 0.0f, 1.0f, 0.8f, 1.6f, 1.5f, {1.0f, 1.0f, 1.0f, 0.0f}},
    {"PropellerWash", kCone, 0.3f, 10.0f, 1.0f, 0.6f, 1.8f, 0.5f, {1.0f, 1.0f, 1.0f, 0.0f}},
    {"RocketFuse", kCone, 0.05f, 35.0f, 1.0f, 1.0f, 0.2f, 3.0f, {1.0f, 0.5f, 0.2f, 0.0f}},
    {"RocketExhaust", kCone, 0.1f, 12.0f, 1.0f, 1.0f, 0.3f, 1.0f, {0.8f, 0.3f, 0.1f, 0.0f}},
    {"BlowerStream", kCone, 0.6f, 8.0f, 1.0f, 0.6f, 2.0f, 0.5f, {1.0f, 1.0f, 1.0f, 0.0f}},
    {"LauncherPuff", kSphere, 0.2f, 0.0f, 1.0f, 0.7f, 1.8f, 1.5f, {1.0f, 1.0f, 1.0f, 0.0f}},
    {"CrateSplinters", kHemisphere, 0.3f, 0.0f, 1.0f, 1.0f, 0.4f, 5.0f, {1.0f, 1.0f, 1.0f, 0.3f}},
    {"GateGlints", kSphere, 0.8f, 0.0f, 1.0f, 1.0f, 0.0f, 3.0f, {1.0f, 1.0f, 1.0f, 0.0f}},
    {"CoinSparks", kCircle, 0.2f, 0.0f, 1.0f, 1.0f, 0.2f, 3.0f, {1.0f, 1.0f, 1.0f, 0.0f}},
};
}
} // namespace Manifest
