#pragma once

// The human pose a clip node of a humanoid evaluation gives at its current time, and the
// mixing of the human poses of mixer inputs and layers.

#include "Runtime/Animation/clips/ClipMuscleConstant.h"

namespace vuzuriz::animation
{
struct ClipNodeTime
{
    // In clip cycles: 0 at the clip's start, 1 at its stop.
    float normalizedTime = 0;
    float speed = 1.0f;
    bool mirror = false;
    float cycleOffset = 0;
};

// `values` are the clip's curves sampled at that time. The clip's motion is evaluated over the
// single instant (the one sample as both ends, cycles accumulated) and its root is the pose's;
// `relative` (an additive layer's clip) takes the clip's start pose off.
void HumanPoseAtClipInstant(const ClipMuscleConstant& clip, const float* values, const ClipNodeTime& time, bool relative, human::HumanPose& out);
}
