#pragma once

#include "Content/Manifest/levels/Episode.h"
#include "Content/Manifest/Flow.h"

namespace Manifest
{
// The riders a machine may carry: the inner part that stays upright when a rider is blown off,
// and the place each kind of rider belongs to (a level group's name).
namespace Riders
{
inline constexpr const char* RiderInnerName = "RiderBody";
inline constexpr const char* RiderPlaceA = Episode::kEpisodeName;
inline constexpr const char* RiderPlaceB = Flow::kSequenceEpisodeName;
// The episode's rider: a small bird on the core's top, its holder beside the accessory's mount;
// the bird's prefab among the resources and its fly-off clip.
inline constexpr const char* kRiderMount = "RiderMount";
inline constexpr const char* kBirdPrefab = "Riders/Bird";
inline constexpr const char* kBirdName = "RiderBird";
inline constexpr const char* kBirdClip = "RiderFlyOff";
inline constexpr float kMountAt[3] = {0.18f, 0.42f, -0.25f};
inline constexpr float kBirdAt[3] = {0.0f, 0.2f, 0.0f};
inline constexpr float kBirdSize = 0.48f;
inline constexpr float kBirdFlight[3] = {0.9f, 2.4f, 0.0f};
inline constexpr float kBirdFlightSeconds = 1.2f;
// The sequence's rider: the same bird, on a second holder at the same place whose rider is timed.
inline constexpr const char* kTimedRiderMount = "TimedRiderMount";
}
} // namespace Manifest
