#pragma once

// The human pose a clip node of a humanoid evaluation gives at its current time, and the
// mixing of the human poses of mixer inputs and layers.

#include "Runtime/Animation/ClipMuscleConstant.h"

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

// Mixer inputs: cleared, each input added by its weight, then finished by the summed weight.
void HumanPoseMixBegin(human::HumanPose& mix);
void HumanPoseMixAdd(human::HumanPose& mix, const human::HumanPose& input, float weight);
void HumanPoseMixEnd(human::HumanPose& mix, float weightSum);
// A layer over the layers below it, on the parts its body mask keeps (three words of bits, as
// `HumanPoseMask`): blended toward by its weight, or added when additive.
void HumanPoseMixLayer(human::HumanPose& result, const human::HumanPose& layer, float weight, bool additive, const uint32_t bodyMask[3]);
}
