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
}
} // namespace Manifest
