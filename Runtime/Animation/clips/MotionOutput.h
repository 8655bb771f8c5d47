#pragma once

// The root-motion record every animation node produces, and its reset, copy and blending.
// Fields fall into four groups (root, left foot, right foot, the humanoid scalar) that each
// operation processes or leaves whole; deltaTime belongs to none of them.

#include "Runtime/Animation/avatar/HumanPose.h"
#include "Runtime/Animation/VuzurizMath.h"

namespace vuzuriz::animation
{
using math::float4;
using math::xform;

struct alignas(16) MotionOutput
{
    float deltaTime = 0;
    float4 velocity {0, 0, 0, 0};
    float4 angularVelocity {0, 0, 0, 0};
    xform rootX;
    xform motionX;
    xform motionStartX;
    xform motionStopX;
    xform leftFootX;
    xform rightFootX;
    xform leftFootDeltaX;
    xform rightFootDeltaX;
    float leftFootSpeed = 0;
    float leftFootAngularSpeed = 0;
    float rightFootSpeed = 0;
    float rightFootAngularSpeed = 0;
    float gravityWeight = 0;
    float horizontalMotionWeight = 0;
    xform auxiliaryX;
};

void MotionOutputReset(MotionOutput& record);
void MotionOutputClearForBlend(MotionOutput& record);
void MotionOutputCopy(MotionOutput& dst, const MotionOutput& src, bool hasRoot, int humanoid, const human::HumanPoseMask& mask);
void MotionOutputBlendAdd(MotionOutput& acc, const MotionOutput& src, float weight, bool hasRoot, int humanoid, const human::HumanPoseMask& mask);
void MotionOutputBlendEnd(MotionOutput& acc, bool hasRoot, int humanoid, const human::HumanPoseMask& mask, const float& weightSum);
void MotionOutputLerp(MotionOutput& dst, const MotionOutput& src, float weight, bool hasRoot, int humanoid, const human::HumanPoseMask& mask);

float4 MotionOutputDeltaTranslation(const MotionOutput& record);
float4 QuatFromRotationVector(const MotionOutput& record);
void MotionOutputDeltaX(xform& out, const MotionOutput& record);
void MotionOutputSetVelocity(MotionOutput& record, const xform& delta);
void MotionOutputSetAngularVelocity(MotionOutput& record, const float4& delta);
void MotionOutputSetVelocities(MotionOutput& record, const xform& delta);
}
