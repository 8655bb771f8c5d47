#pragma once

namespace Manifest
{
// The level's drifting background: the camera's parallax moves the hills as its first far
// group; distant clouds drift above the hills, scattered at the start by a spawner at the world's
// origin (so that their wrap at ±range meets the edges of its box) from a prefab among the
// resources; the registry of depth layers beside it takes the spawner in.
namespace LevelScenery
{
inline constexpr const char* kSpawnerObject = "FarClouds";
inline constexpr const char* kFarCloudPrefab = "LevelScenery/FarCloud";
inline constexpr const char* kFarCloudName = "FarCloud";
inline constexpr int kFarCloudCount = 10;
inline constexpr float kFarCloudSpeed = 0.6f;
// Over the ground's length and past both ends; between the hills' top and the sky's lower band.
inline constexpr float kFarCloudHalfWidth = 50.0f;
inline constexpr float kFarCloudHalfHeight = 0.3f;
inline constexpr float kFarCloudDepth = 2.0f;
inline constexpr float kSpawnerAt[3] = {0.0f, 2.4f, 12.0f};
inline constexpr float kFarCloudSize[2] = {1.6f, 0.8f};
}
} // namespace Manifest

namespace Manifest
{
// The main menu's clouds: each drifts slowly along the top of the screen under a still parent at
// the view's centre and wraps round just outside the view's edges.
namespace MenuScenery
{
inline constexpr const char* kCloudsObject = "MenuClouds";
inline constexpr const char* kClouds[] = {"MenuCloudA", "MenuCloudB", "MenuCloudC"};
inline constexpr float kCloudsAt[3] = {0.0f, 5.2f, 4.0f};
inline constexpr float kCloudOffsets[][2] = {{-7.5f, 0.1f}, {-0.5f, -0.15f}, {6.0f, 0.2f}};
inline constexpr float kCloudSpeeds[] = {0.35f, 0.25f, 0.3f};
inline constexpr float kCloudWidth = 2.4f;
// Half the widest view (21:9 at the menu's half height of 6) and a cloud's half width.
inline constexpr float kWrapRange = 15.5f;
}
} // namespace Manifest
