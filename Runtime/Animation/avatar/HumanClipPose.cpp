/*
 * Evaluates the clip's motion with previous and current time equal, so no time passes between
 * them, and then builds the human pose from that motion.
 */
#include "Runtime/Animation/avatar/HumanClipPose.h"

#include "Runtime/Animation/clips/ClipMotion.h"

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
    // The pose evaluation below reads `motion`, so this has to run first.
    EvaluateClipMotion(clip, input, values, values, motion, 1);
    EvaluateClipHumanPoseRelative(out, clip, input, values, motion, relative, nullptr);
}
}
