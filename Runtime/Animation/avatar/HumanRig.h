#pragma once

// The avatar's human description as body placement, retargeting and IK read it, and the body
// transform of a global skeleton pose: centre of mass and the orientation of hips and shoulders.

#include "Runtime/Animation/avatar/HumanPose.h"
#include "Runtime/Animation/avatar/Skeleton.h"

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

// The skeleton nodes of a hand's finger bones: thumb to little finger, each proximal,
// intermediate, distal; -1 where the avatar has no such bone.
struct HandDescription
{
    static constexpr int kFingerCount = 5;
    static constexpr int kPhalangeCount = 3;

    HandDescription()
    {
        for (int32_t& node : m_HandBoneIndex)
            node = -1;
    }

    int32_t m_HandBoneIndex[kFingerCount * kPhalangeCount];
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
    float m_ArmStretch = 0.05f;
    float m_LegStretch = 0.05f;
    bool m_HasLeftHand = false;
    bool m_HasRightHand = false;
    HandDescription m_LeftHand;
    HandDescription m_RightHand;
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
// The finger muscles as the local rotations of the hand's finger nodes; nodes the hand lacks are
// skipped, translations and scales stay.
void ApplyHandMusclesToSkeleton(const HandDescription& hand, const Skeleton& skeleton, const HandPose& pose, SkeletonPose& skeletonPose);
void ApplyTranslationMuscles(const HumanRig& rig, const HumanPose& pose, const SkeletonPose& defaultPose, SkeletonPose& skeletonPose, SkeletonPose& work);
// Twist between limb bones: bone a keeps the fraction `factor` of its twist and hands the rest
// to its descendant b (b's rotation relative to a's parent stays); the end bone e's twist about
// its parent m's bone axis moves onto m; and an end bone set from an IK goal rotation.
void DistributeLimbTwist(const HumanRig& rig, SkeletonPose& local, SkeletonPose& work, int a, int b, const float4& factor);
void MoveEndTwistToLimb(const HumanRig& rig, SkeletonPose& local, SkeletonPose& work, int m, int e, float amount, bool enabled);
void SetEndBoneFromGoal(const HumanRig& rig, const float4& goalRotation, int goal, SkeletonPose& local, const SkeletonPose& global, SkeletonPose& work);

// The IK pass: look-at over spine, head and eyes, then the four limb goals (positions with
// their hints, then rotations), on a local pose and its global form.
float4 LookAtBoneRotation(const float4& bonePosition, const float4& referencePosition, const float4& referenceRotation, const float4& lookAxis, const float4& target, const float4& weight);
void HumanApplyIK(const HumanRig& rig, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global, SkeletonPose& workspace);
void HumanDistributeTwist(const HumanRig& rig, SkeletonPose& pose, SkeletonPose& workspace);

// The human pose a local skeleton pose shows, seen from `rootX`: the body as its root, each
// joint's muscles, the fingers, and the end bones as the goals (weights untouched).
void HumanPoseFromSkeletonPose(const HumanRig& rig, const SkeletonPose& local, const xform& rootX, HumanPose& pose, SkeletonPose& global);

void RetargetHumanPoseToSkeleton(const HumanRig& rig, const HumanPose& base, const HumanPose* musclePose, const xform& x, HumanPose& out, SkeletonPose& skeletonPose, SkeletonPose& work);
}
