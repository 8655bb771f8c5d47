#pragma once

#include "Content/Manifest/Episode.h"
#include "Content/Manifest/Flow.h"

namespace Manifest
{
// The riders a machine may carry: the inner part that stays upright when a rider is blown off,
// and the place each kind of rider belongs to (a level group's name).
namespace Riders
{
inline constexpr const char* kRiderInnerName = "RiderBody";
inline constexpr const char* kRiderPlaceA = Episode::kEpisodeName;
inline constexpr const char* kRiderPlaceB = Flow::kSequenceEpisodeName;
}
} // namespace Manifest
