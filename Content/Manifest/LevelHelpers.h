#pragma once

namespace Manifest
{
// The level helper behaviours: the sprite the random ticker picks again and again.
namespace LevelHelpers
{
inline constexpr const char* kTickerSprite = "Tick";
}
} // namespace Manifest
