#pragma once

// The avatar's human description as body placement, retargeting and IK read it, and the body
// transform of a global skeleton pose: centre of mass and the orientation of hips and shoulders.

#include "Runtime/Animation/HumanPose.h"
#include "Runtime/Animation/Skeleton.h"

namespace vuzuriz::human
{
using skeleton::Skeleton;
using skeleton::SkeletonPose;

enum Bone
{
    kHips = 0,
    kLeftUpperLeg,
    kRightUpperLeg,
    kLeftLowerLeg,
    kRightLowerLeg,
    kLeftFoot,
    kRightFoot,
    kSpine,
    kChest,
    kUpperChest,
    kNeck,
    kHead,
    kLeftShoulder,
    kRightShoulder,
    kLeftUpperArm,
    kRightUpperArm,
    kLeftLowerArm,
    kRightLowerArm,
    kLeftHand,
    kRightHand,
    kLeftToes,
    kRightToes,
    kLeftEye,
    kRightEye,
    kJaw,
};

struct HumanRig
{
    HumanRig()
    {
        for (int i = 0; i < kBoneCount; ++i)
        {
            m_HumanBoneIndex[i] = -1;
            m_HumanBoneMass[i] = 0;
        }
    }

    xform m_RootX;
    // The avatar skeleton and its default local pose live in blocks of their own: a
    // self-relative offset between separate blocks need not fit in 32 bits.
    const Skeleton* m_Skeleton = nullptr;
    const SkeletonPose* m_SkeletonPose = nullptr;
    int32_t m_HumanBoneIndex[kBoneCount];
    float m_HumanBoneMass[kBoneCount];
    float m_Scale = 1;
    float m_ArmTwist = 0.5f;
    float m_ForeArmTwist = 0.5f;
    float m_UpperLegTwist = 0.5f;
    float m_LegTwist = 0.5f;
    bool m_HasLeftHand = false;
    bool m_HasRightHand = false;
    bool m_HasTDoF = false;
};

// Per goal: the end, upper and middle bone.
struct GoalBones
{
    Bone end, upper, middle;
};
const GoalBones& GetGoalBones(int goal);

float4 BodyPartMassPoint(const HumanRig& rig, const SkeletonPose& global, int bone);
float4 ComputeBodyOrientation(const HumanRig& rig, const SkeletonPose& global);
void ComputeBodyX(xform& out, const HumanRig& rig, const SkeletonPose& global);
float4 GoalHintPosition(const HumanRig& rig, const SkeletonPose& global, int goal);

// Retargeting a human pose onto the avatar skeleton.
void FoldMissingBoneMuscles(const HumanRig& rig, HumanPose& pose);
void ApplyBoneMuscles(const HumanRig& rig, const HumanPose& pose, SkeletonPose& skeletonPose, int bone);
void ApplyMusclesToSkeleton(const HumanRig& rig, const HumanPose& pose, SkeletonPose& skeletonPose);
void ApplyTranslationMuscles(const HumanRig& rig, const HumanPose& pose, const SkeletonPose& defaultPose, SkeletonPose& skeletonPose, SkeletonPose& work);
void RetargetHumanPoseToSkeleton(const HumanRig& rig, const HumanPose& base, const HumanPose* musclePose, const xform& x, HumanPose& out, SkeletonPose& skeletonPose, SkeletonPose& work);
}
