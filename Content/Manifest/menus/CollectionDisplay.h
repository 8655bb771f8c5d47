#pragma once

namespace Manifest
{
// The name ending of a collection's reveal animation.
namespace CollectionDisplay
{
inline constexpr const char* RevealNameSuffix = "Reveal";
// The variant panel's board shows a medal per collectible category (1 to 3) once every flagged
// variant of it is unlocked: in a row above the groups, in units of the board.
inline constexpr const char* kDisplayObject = "CollectionDisplay";
inline constexpr const char* kMarkerNames[3] = {"CollectionCompleteMarker1", "CollectionCompleteMarker2", "CollectionCompleteMarker3"};
inline constexpr float kMarkersAt[2] = {-1.0f, 2.25f};
inline constexpr float kMarkerSpacing = 1.0f;
inline constexpr float kMarkerSize = 0.7f;
}
} // namespace Manifest
