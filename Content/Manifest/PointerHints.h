#pragma once

#include "Content/Manifest/menus/MenuLinks.h"

namespace Manifest
{
// The once-only tap hints: their three saved flags, the name of the second hint's target under
// its root, and the hand's sorting layer.
namespace PointerHints
{
inline constexpr const char* kFirstShownKey = "cobblecart.hint.first";
inline constexpr const char* kSecondShownKey = "cobblecart.hint.second";
inline constexpr const char* kThirdShownKey = "cobblecart.hint.third";
inline constexpr const char* kSecondTargetName = MenuLinks::kPlayTarget;
inline constexpr const char* kObject = "PointerHints";
inline constexpr const char* kSortingLayer = "Default";
}
} // namespace Manifest
