/*
 * Derives a body transform from a global skeleton pose: a mass-weighted centre of the body parts,
 * and an orientation built from the hips and upper arms. Each present bone contributes one point,
 * chosen from its neighbours and adapted to the optional torso bones the rig has. It also maps
 * each goal to its limb bones and finds the hint point for a limb's middle joint.
 */
#include "Runtime/Animation/avatar/HumanRig.h"

#include <cmath>

namespace vuzuriz::human
{
namespace
{
// The bone must be mapped, since the index is not checked; optional bones need HasBone first.
float4 BoneAt(const HumanRig& rig, const SkeletonPose& global, int bone)
{
    return global.values[static_cast<size_t>(rig.m_HumanBoneIndex[bone])].t;
}

bool HasBone(const HumanRig& rig, int bone)
{
    return rig.m_HumanBoneIndex[bone] != -1;
}

float4 Midpoint(const float4& a, const float4& b)
{
    return (a + b) * 0.5f;
}

// A zero vector comes back as zero instead of being divided by its length.
float4 Normalized3(const float4& v)
{
    const float length = math::length3(v);
    return length > 0 ? float4 {v.x / length, v.y / length, v.z / length, 0} : float4 {0, 0, 0, 0};
}

// The rotation whose matrix has the columns x, y, z.
float4 QuatFromFrame(const float4& x, const float4& y, const float4& z)
{
    const float m00 = x.x, m11 = y.y, m22 = z.z;
    const float trace = m00 + m11 + m22;
    float4 q;
    // Each branch divides by a root taken from a dominant term, which keeps the divisor away from
    // zero. A half turn about y has trace -1 and m11 = 1, so s is 4 and the result (0, 1, 0, 0).
    if (trace > 0)
    {
        const float s = std::sqrt(trace + 1.0f) * 2;
        q = {(y.z - z.y) / s, (z.x - x.z) / s, (x.y - y.x) / s, 0.25f * s};
    }
    else if (m00 > m11 && m00 > m22)
    {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (y.x + x.y) / s, (z.x + x.z) / s, (y.z - z.y) / s};
    }
    else if (m11 > m22)
    {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(y.x + x.y) / s, 0.25f * s, (z.y + y.z) / s, (z.x - x.z) / s};
    }
    else
    {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(z.x + x.z) / s, (z.y + y.z) / s, 0.25f * s, (x.y - y.x) / s};
    }
    return math::normalize4(q);
}
}

const GoalBones& GetGoalBones(int goal)
{
    static const GoalBones kGoalBones[kGoalCount] = {
        {kLeftFoot, kLeftUpperLeg, kLeftLowerLeg}, {kRightFoot, kRightUpperLeg, kRightLowerLeg}, {kLeftHand, kLeftUpperArm, kLeftLowerArm}, {kRightHand, kRightUpperArm, kRightLowerArm}};
    return kGoalBones[goal];
}

float4 BodyPartMassPoint(const HumanRig& rig, const SkeletonPose& global, int bone)
{
    auto p = [&](int b) { return BoneAt(rig, global, b); };
    // Also serves the chest when there is no upper chest. Without the neck and both shoulders, the
    // upper arms stand in.
    auto upperChestPart = [&](int self) {
        if (HasBone(rig, kNeck) && HasBone(rig, kLeftShoulder) && HasBone(rig, kRightShoulder))
            return (p(self) + p(kNeck) + p(kLeftShoulder) + p(kRightShoulder)) * 0.25f;
        return (p(self) + p(kLeftUpperArm) + p(kRightUpperArm)) * (1.0f / 3.0f);
    };
    switch (bone)
    {
    case kHips:
        return (p(kLeftUpperLeg) + p(kRightUpperLeg) + p(kSpine)) * (1.0f / 3.0f);
    case kLeftUpperLeg:
    case kRightUpperLeg:
        // Relies on the order of the Bone enum, where the next joint on the same side is two
        // further: left upper leg 1, lower leg 3, foot 5. The arm cases below do the same.
        return Midpoint(p(bone), p(bone + 2));
    case kLeftLowerLeg:
    case kRightLowerLeg:
        return Midpoint(p(bone), p(bone + 2));
    case kSpine:
        if (HasBone(rig, kChest))
            return Midpoint(p(kSpine), p(kChest));
        // The weights sum to 1: a spine at y 1.2 and arms at 1.5 give 1.47.
        return p(kSpine) * 0.1f + p(kLeftUpperArm) * 0.45f + p(kRightUpperArm) * 0.45f;
    case kChest:
        if (HasBone(rig, kUpperChest))
            return Midpoint(p(kChest), p(kUpperChest));
        return upperChestPart(kChest);
    case kUpperChest:
        return upperChestPart(kUpperChest);
    case kNeck:
        return Midpoint(p(kNeck), p(kHead));
    case kLeftShoulder:
    case kRightShoulder:
    case kLeftUpperArm:
    case kRightUpperArm:
    case kLeftLowerArm:
    case kRightLowerArm:
        return Midpoint(p(bone), p(bone + 2));
    default:
        return p(bone);
    }
}

float4 ComputeBodyOrientation(const HumanRig& rig, const SkeletonPose& global)
{
    auto p = [&](int b) { return BoneAt(rig, global, b); };
    const float4 hipsMid = Midpoint(p(kLeftUpperLeg), p(kRightUpperLeg));
    const float4 shouldersMid = Midpoint(p(kLeftUpperArm), p(kRightUpperArm));
    const float4 up = Normalized3(shouldersMid - hipsMid);
    const float4 side = Normalized3((p(kRightUpperLeg) - p(kLeftUpperLeg)) + (p(kRightUpperArm) - p(kLeftUpperArm)));
    const float4 forward = Normalized3(math::cross3(side, up));
    // The side vector need not be perpendicular to up, so right is rebuilt from up and forward to
    // make the frame orthogonal.
    const float4 right = math::cross3(up, forward);
    // Removing the rig's own root rotation makes the result the identity when the frame matches
    // it.
    return math::normalize4(math::quatMul(QuatFromFrame(right, up, forward), math::quatConj(rig.m_RootX.q)));
}

void ComputeBodyX(xform& out, const HumanRig& rig, const SkeletonPose& global)
{
    float4 sum {0, 0, 0, 0};
    float mass = 0;
    for (int b = 0; b < kBoneCount; ++b)
    {
        if (!HasBone(rig, b))
            continue;
        sum = sum + BodyPartMassPoint(rig, global, b) * rig.m_HumanBoneMass[b];
        mass += rig.m_HumanBoneMass[b];
    }
    // Dividing by the mass of the bones present means the masses need not sum to 1; with no mass
    // the centre is the origin.
    out.t = mass > 0 ? sum * (1.0f / mass) : float4 {0, 0, 0, 0};
    out.t.w = 0;
    out.q = ComputeBodyOrientation(rig, global);
    out.s = {1, 1, 1, 1};
}

float4 GoalHintPosition(const HumanRig& rig, const SkeletonPose& global, int goal)
{
    const GoalBones& bones = GetGoalBones(goal);
    const float4 knee = BoneAt(rig, global, bones.middle);
    if (goal == kLeftHandGoal || goal == kRightHandGoal)
        return knee;
    const int32_t foot = rig.m_HumanBoneIndex[bones.end];
    const int32_t axesIndex = rig.m_Skeleton->nodes[static_cast<size_t>(foot)].axesIndex;
    const float4 post = axesIndex != -1 ? rig.m_Skeleton->axes[static_cast<size_t>(axesIndex)].postRotation : math::quatIdentity();
    const float4 r = math::normalize4(math::quatMul(global.values[static_cast<size_t>(foot)].q, post));
    // For an unturned foot at scale 1 the hint lies 0.25 below the knee; a quarter turn of the
    // foot about z puts it 0.25 toward +x instead.
    return knee - math::quatRotate(r, {0, 1, 0, 0}) * (0.25f * rig.m_Scale);
}
}
