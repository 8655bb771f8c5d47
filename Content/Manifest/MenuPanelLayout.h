#pragma once

#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/menus/MenuLinks.h"

namespace Manifest
{
// The settings panel's layout: in the one language (or under the configuration's flag) the
// lower row's first link goes and the two after it move left; the review build keeps only the
// privacy link and the sound toggle, which it enlarges in the middle. Also the panel's clip.
namespace MenuPanelLayout
{
inline constexpr const char* ChildA = MenuLinks::kButtonNames[4];
inline constexpr const char* ChildB = MenuLinks::kButtonNames[5];
inline constexpr const char* ChildC = Menus::kSoundToggle;
inline constexpr const char* ChildD = MenuLinks::kButtonNames[0];
inline constexpr const char* ChildE = MenuLinks::kButtonNames[2];
inline constexpr const char* ChildF = MenuLinks::kButtonNames[3];
inline constexpr const char* ShiftLanguageCode = "zh";
inline constexpr const char* PanelAnimationName = "PanelOpen";
}
} // namespace Manifest
