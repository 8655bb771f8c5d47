#pragma once

namespace Manifest
{
// The render settings and light probes of the level scene, where every level of the episode
// plays: flat white ambient light (the light the level's loader sets as the level starts, so the
// scene's first frames are lit as the rest), a linear haze far behind the play area, the
// sky's zenith colour as the skybox, and one cell of four probes around the whole level (the
// corner probe and one along each axis), each with a constant colour only.
namespace LevelLighting
{
inline constexpr int kAmbientMode = 3;
inline constexpr float kAmbientColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr int kFogMode = 1;
inline constexpr float kFogColor[4] = {0.74f, 0.84f, 0.95f, 1.0f};
inline constexpr float kFogStart = 150.0f;
inline constexpr float kFogEnd = 600.0f;
inline constexpr const char* kSkyMaterial = "LevelSky";
inline constexpr float kSkyTint[4] = {58.0f / 255.0f, 118.0f / 255.0f, 204.0f / 255.0f, 1.0f};
inline constexpr const char* kProbes = "LevelProbes";
inline constexpr float kProbeCorner = -1000.0f;
inline constexpr float kProbeEdge = 4000.0f;
// Probes 0 to 2 lie kProbeEdge along x, y and z from the corner; probe 3 is the corner.
inline constexpr float kProbeColors[4][3] = {{0.95f, 0.85f, 0.6f}, {0.6f, 0.75f, 0.95f}, {0.7f, 0.8f, 0.7f}, {0.4f, 0.4f, 0.45f}};
}
} // namespace Manifest
