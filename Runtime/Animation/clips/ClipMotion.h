#pragma once

// Root motion of a clip over one evaluated step: from the clip sampled at the step's previous
// and current time, the record of the step's motion (delta time, velocities, motion transforms,
// the part of the root left in the pose and, for humanoids, the feet).

#include "Runtime/Animation/clips/ClipMuscleConstant.h"
#include "Runtime/Animation/clips/MotionOutput.h"

#include <cstdint>

namespace vuzuriz::animation
{
struct ClipMotionInput
{
    float time = 0;
    float previousTime = 0;
    float speed = 1.0f;
    bool mirror = false;
    float cycleOffset = 0;
    bool accumulateCycles = false;
    bool relativeToStart = true;
};

void EvaluateClipMotion(const ClipMuscleConstant& clip, const ClipMotionInput& input, const float* previousValues, const float* values, MotionOutput& out, int humanoid);
// The clip's human pose at the input's time, in the frame of the root the motion evaluation
// left in `motion`: loop seam hidden by the delta pose, mirrored when asked, goals placed
// relative to that root.
void EvaluateClipHumanPose(const ClipMuscleConstant& clip, const ClipMotionInput& input, const float* values, const MotionOutput& motion, human::HumanPose& out);
// The clip's human pose at the input's time; when `relative`, less the clip's start pose (its
// reference pose, else the start values of its deltas; mirrored with the clip), with the goals
// reset to the identity. The result is copied into `copy` too when one is given.
void EvaluateClipHumanPoseRelative(human::HumanPose& out, const ClipMuscleConstant& clip, const ClipMotionInput& input, const float* values, const MotionOutput& motion, bool relative, human::HumanPose* copy);
// Whether any goal, muscle, finger or translation slot is present.
bool HasHumanCurves(const ClipMuscleConstant& clip);
// X composed n times (identity for n <= 0); scale 1.
void XFormPower(math::xform& out, const math::xform& x, int64_t n);
// The cycle transform stop·start⁻¹ composed |n| times in front of X (inverted when exactly one
// of n and direction is negative).
void AccumulateLoopCycles(math::xform& out, const math::xform& x, const math::xform& start, const math::xform& stop, int n, float direction);
void ApplyRootDelta(math::xform& x, const math::float4& deltaT, const math::float4& deltaQ, const math::xform& reference, bool keepOrientation, bool keepY, bool keepXZ);
}
