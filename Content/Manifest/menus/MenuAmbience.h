#pragma once

namespace Manifest
{
// The episode select's sun in its upper right corner, its rays turning at a speed drawn between
// the two bounds (degrees per second), also while the game is paused; its face, a child, stays
// upright and shows one of its looks, drawn as the scene wakes.
namespace MenuAmbience
{
inline constexpr const char* kEpisodeSun = "EpisodeSun";
inline constexpr float kEpisodeSunAt[3] = {7.0f, 4.4f, 0.5f};
inline constexpr float kEpisodeSunSize = 2.2f;
inline constexpr float kEpisodeSunMinSpeed = 8.0f;
inline constexpr float kEpisodeSunMaxSpeed = 16.0f;
inline constexpr const char* kEpisodeSunFace = "EpisodeSunFace";
inline constexpr const char* kEpisodeSunLooks[2] = {"EpisodeSunSmile", "EpisodeSunWink"};
}
} // namespace Manifest
