#pragma once

namespace Manifest
{
// The hidden tap-to-collect objects: their saved flag, the layer taps are cast on, the log text
// and the reason recorded on the collectible.
namespace TapCollect
{
inline constexpr const char* TapCollectKey = "cobblecart.tapCollected";
inline constexpr const char* TapLayerName = "Parts";
inline constexpr const char* CollectLogSuffix = " collected by taps";
inline constexpr const char* TapCollectReason = "tapped";
// The main menu's hidden acorn, tucked in the panel's upper right corner: its object, where it
// sits, its size and the clip its taps play.
inline constexpr const char* kMenuObject = "HiddenAcorn";
inline constexpr float kMenuAt[3] = {6.9f, 4.5f, -0.3f};
inline constexpr float kMenuSize = 0.7f;
inline constexpr const char* kMenuTapClip = "HiddenAcornTap";
}
} // namespace Manifest
