#pragma once

namespace Manifest
{
// A menu panel's laid-out children: two moved, one enlarged, three hidden; the language that
// moves them and the panel's clip.
namespace MenuPanelLayout
{
inline constexpr const char* kChildA = "LinkButtonA";
inline constexpr const char* kChildB = "LinkButtonB";
inline constexpr const char* kChildC = "Emblem";
inline constexpr const char* kChildD = "ExtraButtonA";
inline constexpr const char* kChildE = "ExtraButtonB";
inline constexpr const char* kChildF = "LanguageButton";
inline constexpr const char* kShiftLanguageCode = "zh";
inline constexpr const char* kPanelAnimationName = "PanelOpen";
}
} // namespace Manifest
