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
// Every level's sign: a tap on the button before it puts up the level's label, the default
// label's text in English and French, over the sign.
inline constexpr const char* kSignLabelButton = "LabelButton";
inline constexpr float kSignLabelButtonDepth = -3.0f;
inline constexpr const char* kDefaultLabelEnglish = "Build a machine and drive it to the flag!";
inline constexpr const char* kDefaultLabelFrench = "Construis une machine et conduis-la jusqu'au drapeau !";
}
} // namespace Manifest
