#pragma once

#include "Content/Manifest/services/Achievements.h"

namespace Manifest
{
// The impact explosive parts' explosions counted while a level runs, in the local progress
// store, and the achievements the count feeds, lowest threshold first.
namespace Explosives
{
inline constexpr const char* kImpactExplosionCountKey = "cobblecart.impactExplosions";
inline constexpr Achievements::PopAchievement kImpactExplosionAchievements[] = {
    {"cobblecart.impact_blasts_1", 1}, {"cobblecart.impact_blasts_10", 10}, {"cobblecart.impact_blasts_50", 50}};
// The level's own explosives' explosions, counted whenever achievements are reported; the count
// feeds the same blast achievements, each one told of it.
inline constexpr const char* kLevelExplosionCountKey = "cobblecart.levelExplosions";
}
} // namespace Manifest
