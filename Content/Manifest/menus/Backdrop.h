#pragma once

namespace Manifest
{
// The backdrop behind dialogs and pop-ups: its prefab among the resources, the object's name,
// the refusal of a request without an owner and the requesters' sorting layer.
namespace Backdrop
{
inline constexpr const char* kPrefabResource = "Overlay/Backdrop";
inline constexpr const char* kObjectName = "BackgroundOverlay";
inline constexpr const char* kNullOwnerMessage = "A backdrop request needs an owner";
inline constexpr const char* kRequesterLayer = "Default";
inline constexpr float kSize[2] = {40.0f, 24.0f};
inline constexpr float kDepthOffset = 0.5f;
}
} // namespace Manifest
