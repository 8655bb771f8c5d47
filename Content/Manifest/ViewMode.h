#pragma once

namespace Manifest
{
// The alternative view of levels with an extension: the extension prefab the level loads, the
// four prefabs its controller makes, the grid frame's name and the achievement a switch reports.
namespace ViewMode
{
inline constexpr const char* kExtensionResource = "Prefabs/ViewMode/Extension";
inline constexpr const char* kOverlayResource = "Prefabs/ViewMode/Overlay";
inline constexpr const char* kRendererResource = "Prefabs/ViewMode/Lens";
inline constexpr const char* kEffectResource = "Prefabs/ViewMode/Frame";
inline constexpr const char* kPresentationResource = "Prefabs/ViewMode/Badge";
inline constexpr const char* kExtensionObject = "ViewModeExtension";
inline constexpr const char* kOverlayObject = "ViewModeOverlay";
inline constexpr const char* kRendererObject = "ViewModeLens";
inline constexpr const char* kEffectObject = "ViewModeFrame";
inline constexpr const char* kPresentationObject = "ViewModeBadge";
inline constexpr const char* kGridFrameName = "ViewModeGridFrame";
inline constexpr const char* kAchievement = "cobblecart.view_mode";
// The frame's children: its four corner brackets and its glow.
inline constexpr const char* kFrameBrackets = "Brackets";
inline constexpr const char* kFrameGlow = "Glow";
}
}
