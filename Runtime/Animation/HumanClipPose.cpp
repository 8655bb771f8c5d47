/*
 * Poses a clip node at a single instant and forwards the mixing of human poses to the shared blend
 * functions. A mix is a sequence that the caller must keep: begin, add per input, end.
 */
#include "Runtime/Animation/HumanClipPose.h"

#include "Runtime/Animation/ClipMotion.h"

namespace vuzuriz::animation
{
void HumanPoseAtClipInstant(const ClipMuscleConstant& clip, const float* values, const ClipNodeTime& time, bool relative, human::HumanPose& out)
{
    ClipMotionInput input;
    input.time = time.normalizedTime;
    input.previousTime = time.normalizedTime;
    input.speed = time.speed;
    input.mirror = time.mirror;
    input.cycleOffset = time.cycleOffset;
    input.accumulateCycles = true;
    MotionOutput motion;
    // Has to come before the pose evaluation, which reads the motion filled in here.
    EvaluateClipMotion(clip, input, values, values, motion, 1);
    EvaluateClipHumanPoseRelative(out, clip, input, values, motion, relative, nullptr);
}

void HumanPoseMixBegin(human::HumanPose& mix)
{
    human::HumanPoseClearForBlend(mix);
}

void HumanPoseMixAdd(human::HumanPose& mix, const human::HumanPose& input, float weight)
{
    human::HumanPoseBlendAdd(mix, input, weight);
}

void HumanPoseMixEnd(human::HumanPose& mix, float weightSum)
{
    // Nothing here adds up the weights given to `HumanPoseMixAdd`, so the caller keeps that sum
    // and hands it in at the end.
    human::HumanPoseBlendEnd(mix, &weightSum);
}

void HumanPoseMixLayer(human::HumanPose& result, const human::HumanPose& layer, float weight, bool additive, const uint32_t bodyMask[3])
{
    human::HumanPoseMask mask;
    mask.word0 = bodyMask[0];
    mask.word1 = bodyMask[1];
    mask.word2 = bodyMask[2];
    if (additive)
        human::HumanPoseAdditive(result, layer, weight, mask);
    else
        human::HumanPoseLerp(result, layer, weight, mask);
}
}
