#pragma once

#include "Content/Manifest/menus/Menus.h"

namespace Manifest
{
// The paged rows of menu buttons: the camera they are laid out for (the interface camera), the
// children their content and dots go in, the dots' names, the key their page is kept under per
// scene (the episode row's), and a page dot's two looks.
namespace PageGrid
{
inline constexpr const char* GridCameraTag = Menus::kGuiCameraTag;
inline constexpr const char* kContentName = Menus::kPageContent;
inline constexpr const char* DotsRootName = Menus::kPageDots;
inline constexpr const char* DotNameFormat = "Dot%d_%d";
inline constexpr const char* PageKeySuffix = Menus::kPageKeySuffix;
inline constexpr const char* PageSaveKeySuffix = Menus::kPageKeySuffix;
inline constexpr const char* SelectedLookName = "On";
inline constexpr const char* NormalLookName = "Off";
inline constexpr const char* kPageCountMessage = "The page count must be at least 1.";
}
} // namespace Manifest
