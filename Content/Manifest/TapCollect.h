#pragma once

namespace Manifest
{
// The hidden tap-to-collect objects: their saved flag, the layer taps are cast on, the log text
// and the reason recorded on the collectible.
namespace TapCollect
{
inline constexpr const char* kSavedKey = "cobblecart.tapCollected";
inline constexpr const char* kLayerName = "Parts";
inline constexpr const char* kLogSuffix = " collected by taps";
inline constexpr const char* kReason = "tapped";
}
} // namespace Manifest
