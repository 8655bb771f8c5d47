#pragma once

#include "Content/Manifest/levels/Level.h"

namespace Manifest
{
// The motor wheel: its turning hub, its rocking spokes and the child whose collider the ground
// search passes over; the layers of kLayers its ground ray looks through (the machine's own
// parts and the trigger spheres), the ground layer that never lends a body, and the zone layer
// it does not press into.
namespace MotorWheels
{
inline constexpr const char* kHubChild = "Hub";
inline constexpr const char* kWobbleChild = "Wobble";
inline constexpr const char* kColliderChild = "OwnCollider";
inline constexpr const char* kIgnoredLayers[3] = {"Parts", "OverlayMachine", "NoTap"};
inline constexpr const char* kGroundLayer = Level::kContactLayerNameA;
inline constexpr const char* kNoPressLayer = "Cart";
}
} // namespace Manifest
