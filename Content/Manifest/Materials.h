#pragma once

#include "Content/Manifest/engine/Shaders.h"

namespace Manifest
{
// The materials of the level's objects, in "sharedassets0.assets" from local identifier 2 on:
// each object's name, the shader and the colour it is drawn with; the scene's renderers use
// them.
namespace Materials
{
struct LevelMaterial
{
    const char* name;
    const char* shader;
    float color[4];
};
// The crates share one material.
inline constexpr const char* kCrate = "Crate";
inline constexpr LevelMaterial kLevelMaterials[] = {
    {"Ground", Shaders::kUnlitColor, {0.35f, 0.3f, 0.25f, 1.0f}},
    {"Cart", Shaders::kUnlitColor, {0.8f, 0.2f, 0.1f, 1.0f}},
    {"Goal", Shaders::kUnlitColor, {0.1f, 0.8f, 0.2f, 1.0f}},
    {kCrate, Shaders::kUnlitColor, {0.85f, 0.55f, 0.2f, 1.0f}},
    {"Rover", Shaders::kUnlitColor, {0.2f, 0.35f, 0.9f, 1.0f}},
};
// A textured material after the level's: the checkerboard texture, tiled twice each way.
inline constexpr const char* kChecker = "Checker";
inline constexpr float kCheckerTiling = 2.0f;
// A lit material in the crates' colour, after the generated textures.
inline constexpr const char* kLitCrate = "LitCrate";
// A grab-tint material after it: what is behind, at half brightness.
inline constexpr const char* kGrabTint = "GrabTint";
inline constexpr float kGrabTintColor[4] = {0.5f, 0.5f, 0.5f, 1.0f};
// A white material lit by light probes after it: it shows the probes' colour.
inline constexpr const char* kProbeLit = "ProbeLit";
// An instanced material after the streamed texture, in the crates' colour.
inline constexpr const char* kInstancedCrate = "InstancedCrate";
// The first scene's skybox material, after the instanced one, in a clear sky blue; the scene's
// cameras clear with their solid colours, so it shows only where a camera clears with the sky.
inline constexpr const char* kSky = "Sky";
inline constexpr float kSkyColor[4] = {0.4f, 0.65f, 0.95f, 1.0f};
// The monitor's material, in the first scene's file: the monitor texture, untinted.
inline constexpr const char* kMonitor = "Monitor";
// The material of the built-in sprite shader, in the built-in resources.
inline constexpr const char* kSpriteMaterial = "Sprites-Default";
inline constexpr long long kSpriteMaterialID = 10754;
}
} // namespace Manifest
