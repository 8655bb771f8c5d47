#pragma once

namespace Manifest
{
// The first scene's light probes: one cell of four probes, the corner probe and one along each
// axis, each with a constant colour only (the same light from every direction). The cell holds
// every point with all coordinates above the corner's and a coordinate sum below 100.
namespace LightProbeSet
{
inline constexpr const char* kGarageProbes = "GarageProbes";
inline constexpr float kCorner = -100.0f;
inline constexpr float kEdge = 400.0f;
// Probes 0 to 2 lie kEdge along x, y and z from the corner; probe 3 is the corner.
inline constexpr float kColors[4][3] = {{0.9f, 0.1f, 0.1f}, {0.1f, 0.9f, 0.1f}, {0.1f, 0.1f, 0.9f}, {0.5f, 0.5f, 0.5f}};
}
} // namespace Manifest
