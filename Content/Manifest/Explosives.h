#pragma once

#include "Content/Manifest/Achievements.h"

namespace Manifest
{
// The impact explosive parts' explosions counted while a level runs, in the local progress
// store, and the achievements the count feeds, lowest threshold first.
namespace Explosives
{
inline constexpr const char* kImpactExplosionCountKey = "cobblecart.impactExplosions";
inline constexpr Achievements::PopAchievement kImpactExplosionAchievements[] = {
    {"cobblecart.impact_blasts_1", 1}, {"cobblecart.impact_blasts_10", 10}, {"cobblecart.impact_blasts_50", 50}};
// The level's own explosives: their explosions, counted whenever achievements are reported,
// feed the same blast achievements, each one told of the count.
inline constexpr const char* kLevelExplosionCountKey = "cobblecart.levelExplosions";
inline constexpr const Achievements::PopAchievement (&kLevelExplosionAchievements)[3] = kImpactExplosionAchievements;
}
} // namespace Manifest
