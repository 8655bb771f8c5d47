#pragma once

namespace Manifest
{
// The in-game ad on a screen that names the current level: the child that shows the level's
// name, and the parameter its analytics events carry their value in.
namespace LevelAds
{
inline constexpr const char* LevelNameChild = "LevelName";
inline constexpr const char* AdValueParam = "value";
}
} // namespace Manifest
