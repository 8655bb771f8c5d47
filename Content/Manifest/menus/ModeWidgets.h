#pragma once

namespace Manifest
{
// The game-mode widgets: the mode indicator's number, the level panel's four children and its
// icons' names and texts.
namespace ModeWidgets
{
inline constexpr const char* kIndicatorFormat = "%d";
inline constexpr const char* kPanelNumberChild = "Number";
inline constexpr const char* kPanelValueChild = "Value";
inline constexpr const char* kPanelFlagChild = "Flag";
inline constexpr const char* kPanelIconsChild = "Icons";
inline constexpr const char* kPanelIconFormat = "Icon%d";
inline constexpr const char* kPanelNumberFormat = "%d";
inline constexpr const char* kPanelValueFormat = "%d";
}
} // namespace Manifest
