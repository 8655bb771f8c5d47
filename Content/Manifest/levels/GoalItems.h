#pragma once

namespace Manifest
{
// Goal items: the drawn gem the level keeps waiting inactive (copies of it are picked up by the
// machine's core), and the burst of sparks its pick-up ends in.
namespace GoalItems
{
inline constexpr const char* kPrefab = "GoalGemPrefab";
inline constexpr const char* kBurstEffect = "GoalGemBurst";
inline constexpr float kSize = 1.2f;
// The level that lays a gem on the machine's way: before its bump, at the height of the core of
// the machine the level starts from, so that the core's row meets it.
inline constexpr const char* kLevelName = "Lantern";
inline constexpr const char* kPlacedName = "GoalGem";
inline constexpr float kLevelGemAt[] = {5.0f, 2.5f, 0.0f};
}
} // namespace Manifest
