#pragma once

namespace Manifest
{
// The hinged flap's moving child; the label spawner's default text and the method its button
// calls.
namespace LevelConditions
{
inline constexpr const char* kFlapChild = "Flap";
inline constexpr const char* kDefaultLabel = "LEVEL_LABEL";
inline constexpr const char* kSpawnMethod = "Spawn";
}
} // namespace Manifest
