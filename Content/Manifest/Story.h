#pragma once

namespace Manifest
{
// The story slideshow: the suffix of its seen value (after the scene's name), the progress key
// its next-level step consults, its analytics names and the slides' colour property.
namespace Story
{
inline constexpr const char* kSeenSuffix = "_storySeen";
inline constexpr const char* kNextLevelGateKey = "cobblecart.storyGate";
inline constexpr const char* kInfoPanelEvent = "story_info_panel";
inline constexpr const char* kInfoPanelParameter = "action";
inline constexpr const char* kInfoPanelShown = "shown";
inline constexpr const char* kInfoPanelHidden = "hidden";
inline constexpr const char* kSlideColorProperty = "_Color";
}
} // namespace Manifest
