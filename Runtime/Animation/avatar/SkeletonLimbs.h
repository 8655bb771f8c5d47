#pragma once

// Limb operations on a three-node chain A (upper bone), B (middle joint), C (end): stretching
// toward a far goal, the two-bone solve that brings C to a goal and the hint rotation that turns
// the limb's plane. Positions and rotations are in the space of the global pose. A straight limb
// has no plane of its own; the two-bone solve folds it on the middle joint's hinge.

#include "Runtime/Animation/avatar/Skeleton.h"

namespace vuzuriz::skeleton
{
void LimbStretch(const Skeleton& skeleton, int32_t a, int32_t b, int32_t c, const float4& target, const float4& stretch, SkeletonPose& local, SkeletonPose& global);
void LimbTwoBoneSolve(const Skeleton& skeleton, int32_t a, int32_t b, int32_t c, const float4& goal, float weight, SkeletonPose& local, SkeletonPose& global);
void LimbHintRotate(const Skeleton& skeleton, int32_t a, int32_t b, int32_t c, const float4& hint, float weight, SkeletonPose& local, SkeletonPose& global, float fadeFraction);

}
