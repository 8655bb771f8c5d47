#pragma once

namespace Manifest
{
// Raisable item groups: the two clips, the linked object's reset child, the marker names, the
// saved marker keys (standard levels, other modes) and the marker codes.
namespace ItemGroups
{
inline constexpr const char* kGroupClip = "ItemGroupRaise";
inline constexpr const char* kLinkedClip = "ItemGroupLever";
inline constexpr const char* kLinkedResetChild = "Handle";
inline constexpr const char* kMarkerPrefix = "Marker";
inline constexpr const char* kMarkerLight = "Light";
inline constexpr const char* kStandardKeyPrefix = "cobblecart.itemGroupMarker.";
inline constexpr const char* kOtherKeyPrefix = "cobblecart.itemGroupMarkerOther.";
inline constexpr int kFirstMarkerCode = 40;
inline constexpr int kMarkerCodeCount = 3;
inline constexpr float kRaiseHeight = 5.0f;
// The level's group: its objects, place (world), items' speed and the clips' lengths.
inline constexpr const char* kGroupObject = "Raisable Items";
inline constexpr const char* kPlatform = "Platform";
inline constexpr const char* kItemPrefix = "Crate ";
inline constexpr const char* kLinkedObject = "Lever";
inline constexpr float kGroupAt[] = {1.0f, 0.45f, 1.0f};
inline constexpr float kItemSpacing = 1.2f;
inline constexpr float kItemLift = 0.62f;
inline constexpr float kMarkerY = -0.1f;
inline constexpr float kLeverX = 2.6f;
inline constexpr float kMoveSpeed = 1.0f;
inline constexpr float kClipLength = 1.0f;
inline constexpr float kLeverTurnDegrees = -60.0f;
}
} // namespace Manifest
