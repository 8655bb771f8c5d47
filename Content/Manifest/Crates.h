#pragma once

#include "Content/Manifest/services/Achievements.h"

namespace Manifest
{
// Level objects of the path-terrain levels: the explosive crate's counter in the local
// progress store and the achievements it feeds, lowest threshold first.
namespace Crates
{
inline constexpr const char* kExplosionCountKey = "cobblecart.crateExplosions";
inline constexpr Achievements::PopAchievement kExplosionAchievements[] = {{"cobblecart.crates_1", 1}, {"cobblecart.crates_10", 10}, {"cobblecart.crates_50", 50}};
}
} // namespace Manifest
