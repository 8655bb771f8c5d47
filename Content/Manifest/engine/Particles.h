#pragma once

namespace Manifest
{
// The particle systems of the effect prefabs (Tools/DataGen/engine/ParticleContent.cpp): every effect
// plays once on being shown, a burst at its start and a short trickle after; the boost trails
// for as long as it is shown. The pickup's sparkle is a prefab of its own that removes itself
// once its particles are gone.
namespace Particles
{
struct Effect
{
    const char* prefab; // the effect's prefab, a name of Level
    float duration;     // seconds of one cycle
    int burst;          // particles of the burst at time 0
    float rate;         // particles per second after it
    float lifetimeMin;  // seconds
    float lifetimeMax;  // seconds
    float speedMin;     // units per second, along the prefab's up axis
    float speedMax;     // units per second
    float size;         // units
    float gravity;      // modifier of the physics gravity
    float color[4];     // start colour
    float forceX;       // sideways force over lifetime, units per second squared
    bool looping;
};
inline constexpr Effect kEffects[] = {
    {"ImpactEffect", 0.4f, 12, 10.0f, 0.3f, 0.6f, 1.0f, 2.5f, 0.12f, 0.6f, {0.75f, 0.68f, 0.55f, 0.8f}, 0.0f, false},
    {"BreakEffect", 0.5f, 16, 0.0f, 0.5f, 0.9f, 2.0f, 4.5f, 0.1f, 1.0f, {0.6f, 0.4f, 0.2f, 1.0f}, 0.0f, false},
    {"CoreBreakEffect", 0.6f, 24, 20.0f, 0.4f, 0.8f, 3.0f, 6.0f, 0.08f, 0.5f, {1.0f, 0.95f, 0.4f, 1.0f}, 0.0f, false},
    {"PopEffect", 0.3f, 20, 0.0f, 0.3f, 0.5f, 2.0f, 3.5f, 0.1f, 0.2f, {0.95f, 0.5f, 0.75f, 1.0f}, 0.0f, false},
    {"ExplosionEffect", 0.5f, 40, 30.0f, 0.4f, 0.9f, 4.0f, 8.0f, 0.2f, 0.3f, {1.0f, 0.6f, 0.1f, 1.0f}, 0.0f, false},
    {"ExplosionSmoke", 1.5f, 10, 12.0f, 1.0f, 1.8f, 0.5f, 1.2f, 0.4f, -0.05f, {0.4f, 0.4f, 0.4f, 0.6f}, 0.6f, false},
    {"CaptureEffect", 0.8f, 30, 15.0f, 0.5f, 1.0f, 1.5f, 3.0f, 0.1f, 0.0f, {1.0f, 0.9f, 0.3f, 1.0f}, 0.0f, false},
    {"BoostVisual", 1.0f, 0, 40.0f, 0.2f, 0.4f, 2.0f, 3.0f, 0.12f, 0.0f, {1.0f, 0.5f, 0.1f, 1.0f}, 0.0f, true},
    {"PickupSparkle", 0.6f, 24, 0.0f, 0.4f, 0.8f, 1.0f, 2.5f, 0.06f, 0.1f, {1.0f, 0.95f, 0.6f, 1.0f}, 0.0f, false},
    // The glints that stay on a part whose tags ask for the decoration.
    {"PartSparkle", 1.0f, 0, 5.0f, 0.4f, 0.8f, 0.2f, 0.5f, 0.07f, 0.0f, {1.0f, 0.9f, 0.45f, 0.9f}, 0.0f, true},
    // The machine's character: dust of a hard knock, sweat while it drives the machine alone,
    // sparks of a shock, whose rate the character sets as the shock fades, and drops of a fright.
    {"CharacterImpact", 0.3f, 10, 0.0f, 0.3f, 0.5f, 1.0f, 2.0f, 0.1f, 0.6f, {0.8f, 0.74f, 0.62f, 0.8f}, 0.0f, false},
    {"CharacterDriven", 1.0f, 0, 6.0f, 0.3f, 0.6f, 0.5f, 1.2f, 0.06f, 0.8f, {0.6f, 0.85f, 1.0f, 0.9f}, 0.0f, true},
    {"CharacterShock", 1.0f, 0, 4.0f, 0.2f, 0.5f, 1.0f, 2.0f, 0.07f, 0.2f, {1.0f, 1.0f, 0.5f, 1.0f}, 0.0f, true},
    // Pale drops the frightened character throws off at a knock.
    {"CharacterScaredImpact", 0.3f, 12, 0.0f, 0.3f, 0.6f, 1.5f, 3.0f, 0.06f, 0.8f, {0.7f, 0.85f, 1.0f, 0.9f}, 0.0f, false},
    // The sparkler's sparks and smoke while it is on.
    {"SparklerSparks", 1.0f, 0, 30.0f, 0.2f, 0.4f, 1.5f, 3.0f, 0.06f, 0.4f, {1.0f, 0.85f, 0.3f, 1.0f}, 0.0f, true},
    {"SparklerSmoke", 1.0f, 0, 6.0f, 0.6f, 1.0f, 0.4f, 0.8f, 0.2f, -0.05f, {0.7f, 0.7f, 0.72f, 0.5f}, 0.0f, true},
    // The pink and cream crumbs of a tapped pickup's burst.
    {"TapBurstEffect", 0.4f, 28, 0.0f, 0.4f, 0.8f, 2.5f, 4.5f, 0.12f, 0.5f, {1.0f, 0.6f, 0.8f, 1.0f}, 0.0f, false},
    // The golden burst of a level group just unlocked, on the level select.
    {"UnlockEffect", 0.8f, 40, 10.0f, 0.6f, 1.2f, 2.0f, 4.0f, 0.15f, 0.2f, {1.0f, 0.85f, 0.3f, 1.0f}, 0.0f, false},
    // The sparks on a variant panel slot whose variant is chosen for the first time, by the
    // variant's category: a pale twinkle, a green burst, a golden shower.
    {"VariantUnlockTwinkle", 0.4f, 16, 0.0f, 0.3f, 0.6f, 0.8f, 1.6f, 0.08f, 0.1f, {0.9f, 0.95f, 1.0f, 1.0f}, 0.0f, false},
    {"VariantUnlockBurst", 0.5f, 24, 0.0f, 0.4f, 0.7f, 1.2f, 2.4f, 0.1f, 0.2f, {0.5f, 0.95f, 0.45f, 1.0f}, 0.0f, false},
    {"VariantUnlockShower", 0.6f, 32, 0.0f, 0.5f, 0.9f, 1.5f, 3.0f, 0.12f, 0.4f, {1.0f, 0.82f, 0.25f, 1.0f}, 0.0f, false},
    // The gold flakes over a shop card whose purchase was delivered.
    {"PurchaseBurst", 0.6f, 36, 0.0f, 0.5f, 0.9f, 2.5f, 5.0f, 0.14f, 0.6f, {1.0f, 0.88f, 0.35f, 1.0f}, 0.0f, false},
    // The pale blue glass of a part collectible's bubble as it is taken.
    // The sugar sparks about the level's counter display as its count changes.
    {"CounterSparks", 0.4f, 14, 0.0f, 0.3f, 0.6f, 1.0f, 2.0f, 0.07f, 0.2f, {1.0f, 0.8f, 0.9f, 1.0f}, 0.0f, false},
    {"PartBubbleBurst", 0.5f, 26, 0.0f, 0.4f, 0.8f, 1.5f, 3.5f, 0.1f, 0.4f, {0.7f, 0.88f, 1.0f, 0.9f}, 0.0f, false},
    // The dust of the assembly rig sliding over the ground, and the puff of each part it places.
    {"AssemblyDust", 0.5f, 10, 0.0f, 0.4f, 0.7f, 0.8f, 1.6f, 0.35f, -0.02f, {0.78f, 0.72f, 0.6f, 0.7f}, 0.0f, false},
    {"PlacementDust", 0.4f, 14, 0.0f, 0.3f, 0.5f, 1.0f, 2.0f, 0.2f, 0.1f, {0.85f, 0.8f, 0.7f, 0.8f}, 0.0f, false},
    // The air a running propeller's or rotor's blades throw back.
    {"PropellerWash", 1.0f, 0, 24.0f, 0.25f, 0.45f, 2.5f, 4.0f, 0.12f, 0.0f, {0.92f, 0.96f, 1.0f, 0.5f}, 0.0f, true},
    // The rocket's fuse sparks and the flame of its burn.
    {"RocketFuse", 1.0f, 0, 30.0f, 0.15f, 0.35f, 1.0f, 2.0f, 0.06f, 0.4f, {1.0f, 0.85f, 0.35f, 1.0f}, 0.0f, true},
    {"RocketExhaust", 1.0f, 0, 60.0f, 0.2f, 0.4f, 4.0f, 6.0f, 0.25f, 0.0f, {1.0f, 0.55f, 0.15f, 0.9f}, 0.0f, true},
    // The wind blower's stream of air while a gust blows.
    {"BlowerStream", 1.0f, 0, 30.0f, 0.6f, 1.0f, 4.0f, 7.0f, 0.14f, 0.0f, {0.9f, 0.95f, 1.0f, 0.45f}, 0.0f, true},
    // The puff of smoke the launcher fires its bomb with.
    {"LauncherPuff", 0.4f, 18, 0.0f, 0.3f, 0.6f, 1.0f, 2.5f, 0.18f, -0.05f, {0.85f, 0.85f, 0.82f, 0.8f}, 0.0f, false},
    // The splinters of a breaking crate, and the glints about a part gate until it is passed.
    {"CrateSplinters", 0.5f, 20, 0.0f, 0.5f, 0.9f, 2.0f, 4.0f, 0.1f, 1.0f, {0.7f, 0.5f, 0.28f, 1.0f}, 0.0f, false},
    {"GateGlints", 1.0f, 0, 8.0f, 0.6f, 1.0f, 0.2f, 0.5f, 0.08f, -0.05f, {0.75f, 1.0f, 0.6f, 0.9f}, 0.0f, true},
    // The gold sparks a coin counter gives off as each coin lands; it emits only when told.
    {"CoinSparks", 0.5f, 0, 0.0f, 0.3f, 0.5f, 1.0f, 2.0f, 0.08f, 0.3f, {1.0f, 0.85f, 0.3f, 1.0f}, 0.0f, false},
};
inline constexpr const char* kAssemblyDust = "AssemblyDust";
inline constexpr const char* kPlacementDust = "PlacementDust";
// Every effect's seed is fixed, so that runs of the game are repeatable.
inline constexpr int kRandomSeed = 1337;
inline constexpr const char* kPickupSparkle = "PickupSparkle";
inline constexpr int kMaxParticles = 200;
}
} // namespace Manifest
