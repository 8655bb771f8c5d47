#pragma once

namespace Manifest
{
// The trigger zones of a level: what occupies them and the child that shows them free.
namespace TriggerZones
{
inline constexpr const char* kZoneLayerName = "Cart";
inline constexpr const char* kZoneTag = "Cart";
inline constexpr const char* kIndicatorChildName = "Indicator";
// The level sound library's zone sounds, resources of their own.
inline constexpr const char* kEnterSound = "ZoneEnterSound";
inline constexpr const char* kLeaveSound = "ZoneLeaveSound";
// A falling fragment's launch sound, in the same library.
inline constexpr const char* kDebrisSound = "DebrisSound";
}
} // namespace Manifest
