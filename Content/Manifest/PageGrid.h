#pragma once

#include "Content/Manifest/Menus.h"

namespace Manifest
{
// The paged rows of menu buttons: the camera they are laid out for (the interface camera), the
// children their content and dots go in, the dots' names, the key their page is kept under per
// scene (the episode row's), and a page dot's two looks.
namespace PageGrid
{
inline constexpr const char* kGridCameraTag = Menus::kGuiCameraTag;
inline constexpr const char* kContentName = Menus::kPageContent;
inline constexpr const char* kDotsRootName = Menus::kPageDots;
inline constexpr const char* kDotNameFormat = "Dot%d_%d";
inline constexpr const char* kPageKeySuffix = Menus::kPageKeySuffix;
inline constexpr const char* kPageSaveKeySuffix = Menus::kPageKeySuffix;
inline constexpr const char* kSelectedLookName = "On";
inline constexpr const char* kNormalLookName = "Off";
inline constexpr const char* kPageCountMessage = "The page count must be at least 1.";
}
} // namespace Manifest
