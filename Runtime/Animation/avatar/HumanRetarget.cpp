/*
 * Converts between a human pose, held as muscle values in units independent of avatar size, and
 * the local transforms of one avatar's skeleton. Retargeting turns muscles into joint rotations
 * and offsets, measures the resulting body and shifts the hips to cancel it, so that the root node
 * alone places the character. The reverse direction reads muscles from local rotations, and the
 * body and goals from a global pose. Both use the same bone-to-muscle table, so a changed index
 * affects both alike.
 */
#include "Runtime/Animation/avatar/HumanRig.h"

namespace vuzuriz::human
{
namespace
{
// Per human bone, the muscles of its joint values x, y, z (-1: none).
constexpr int kBoneMuscles[kBoneCount][3] = {
    {-1, -1, -1}, {23, 22, 21}, {31, 30, 29}, {25, -1, 24}, {33, -1, 32}, {-1, 27, 26}, {-1, 35, 34}, {2, 1, 0}, {5, 4, 3}, {8, 7, 6}, {11, 10, 9}, {14, 13, 12}, {-1, 38, 37},
    {-1, 47, 46}, {41, 40, 39}, {50, 49, 48}, {43, -1, 42}, {52, -1, 51}, {-1, 45, 44}, {-1, 54, 53}, {-1, -1, 28}, {-1, -1, 36}, {-1, 16, 15}, {-1, 18, 17}, {-1, 20, 19}};

// Per translation slot, its bone and that bone's human parent.
constexpr int kTranslationBones[kTranslationCount][2] = {{kSpine, kHips}, {kChest, kSpine}, {kUpperChest, kChest}, {kNeck, kUpperChest}, {kHead, kNeck},
    {kLeftUpperLeg, kHips}, {kLeftLowerLeg, kLeftUpperLeg}, {kLeftFoot, kLeftLowerLeg}, {kLeftToes, kLeftFoot}, {kRightUpperLeg, kHips}, {kRightLowerLeg, kRightUpperLeg},
    {kRightFoot, kRightLowerLeg}, {kRightToes, kRightFoot}, {kLeftShoulder, kUpperChest}, {kLeftUpperArm, kLeftShoulder}, {kLeftLowerArm, kLeftUpperArm},
    {kLeftHand, kLeftLowerArm}, {kRightShoulder, kUpperChest}, {kRightUpperArm, kRightShoulder}, {kRightLowerArm, kRightUpperArm}, {kRightHand, kRightLowerArm}};

// The source is zeroed once added, so folding the same pose again adds nothing. The two ranges
// must not overlap.
void FoldMuscles(HumanPose& pose, int from, int to, int count, float factor)
{
    for (int i = 0; i < count; ++i)
    {
        pose.m_DoFArray[to + i] += factor * pose.m_DoFArray[from + i];
        pose.m_DoFArray[from + i] = 0;
    }
}

// Needs a valid node, unlike RetargetAxesLength, which accepts -1 and returns 0.
float4 RetargetPostRotation(const Skeleton& skeleton, int32_t node)
{
    const int32_t axes = skeleton.nodes[static_cast<size_t>(node)].axesIndex;
    return axes != -1 ? skeleton.axes[static_cast<size_t>(axes)].postRotation : math::quatIdentity();
}

float RetargetAxesLength(const Skeleton& skeleton, int32_t node)
{
    const int32_t axes = node != -1 ? skeleton.nodes[static_cast<size_t>(node)].axesIndex : -1;
    return axes != -1 ? skeleton.axes[static_cast<size_t>(axes)].length : 0.0f;
}

// Folding comes first because applying muscles skips absent bones, whose values would be lost.
// Translations come last because they read the rotations just written for nodes between a bone and
// its human parent. The folded values stay in out.
void ApplyMuscleSet(const HumanRig& rig, HumanPose& out, SkeletonPose& skeletonPose, const SkeletonPose& defaultPose, SkeletonPose& work)
{
    FoldMissingBoneMuscles(rig, out);
    ApplyMusclesToSkeleton(rig, out, skeletonPose);
    if (rig.m_HasTDoF)
        ApplyTranslationMuscles(rig, out, defaultPose, skeletonPose, work);
}
}

void FoldMissingBoneMuscles(const HumanRig& rig, HumanPose& pose)
{
    if (rig.m_HumanBoneIndex[kNeck] == -1)
        FoldMuscles(pose, 9, 12, 3, 1.0f);
    // The upper chest folds before the chest so that its share can travel on to the spine when
    // both are missing. With muscles 0, 3 and 6 at 1, 4 and 7, muscle 3 becomes 7.5 and muscle 0
    // then 8.5.
    if (rig.m_HumanBoneIndex[kUpperChest] == -1)
        FoldMuscles(pose, 6, 3, 3, 0.5f);
    if (rig.m_HumanBoneIndex[kChest] == -1)
        FoldMuscles(pose, 3, 0, 3, 1.0f);
    const int shoulders[2][3] = {{kLeftShoulder, 37, 39}, {kRightShoulder, 46, 48}};
    for (const auto& side : shoulders)
    {
        if (rig.m_HumanBoneIndex[side[0]] != -1)
            continue;
        // The upper arm takes only a fraction of the shoulder's turn: 2 in muscle 37 adds 0.3 to
        // muscle 39, and 4 in muscle 38 adds 1.125 to muscle 40.
        pose.m_DoFArray[side[2]] += 0.15f * pose.m_DoFArray[side[1]];
        pose.m_DoFArray[side[2] + 1] += 0.28125f * pose.m_DoFArray[side[1] + 1];
        pose.m_DoFArray[side[1]] = 0;
        pose.m_DoFArray[side[1] + 1] = 0;
    }
}

void ApplyBoneMuscles(const HumanRig& rig, const HumanPose& pose, SkeletonPose& skeletonPose, int bone)
{
    const int32_t node = rig.m_HumanBoneIndex[bone];
    if (node == -1)
        return;
    float4 v {0, 0, 0, 0};
    for (int axis = 0; axis < 3; ++axis)
        if (kBoneMuscles[bone][axis] != -1)
            v[axis] = pose.m_DoFArray[kBoneMuscles[bone][axis]];
    skeleton::JointDoFToRotation(*rig.m_Skeleton, skeletonPose, v, node);
}

void ApplyHandMusclesToSkeleton(const HandDescription& hand, const Skeleton& skeleton, const HandPose& pose, SkeletonPose& skeletonPose)
{
    // Each finger's four muscles: proximal stretch, spread, intermediate and distal stretch.
    for (int finger = 0; finger < HandDescription::kFingerCount; ++finger)
    {
        const float* muscles = pose.m_DoFArray + finger * 4;
        for (int phalange = 0; phalange < HandDescription::kPhalangeCount; ++phalange)
        {
            const int32_t node = hand.m_HandBoneIndex[finger * HandDescription::kPhalangeCount + phalange];
            if (node == -1)
                continue;
            // The proximal joint uses two muscles, so the later joints read one place further on:
            // for finger 1, phalange 2, node slot 5 is driven by muscle 7.
            const float4 v = phalange == 0 ? float4 {0, muscles[1], muscles[0], 0} : float4 {0, 0, muscles[phalange + 1], 0};
            skeleton::JointDoFToRotation(skeleton, skeletonPose, v, node);
        }
    }
}

void ApplyMusclesToSkeleton(const HumanRig& rig, const HumanPose& pose, SkeletonPose& skeletonPose)
{
    // Starts past the hips, which have no muscles; retargeting places that node from the body
    // transform instead.
    for (int bone = 1; bone < kBoneCount; ++bone)
        ApplyBoneMuscles(rig, pose, skeletonPose, bone);
    if (rig.m_HasLeftHand)
        ApplyHandMusclesToSkeleton(rig.m_LeftHand, *rig.m_Skeleton, pose.m_LeftHandPose, skeletonPose);
    if (rig.m_HasRightHand)
        ApplyHandMusclesToSkeleton(rig.m_RightHand, *rig.m_Skeleton, pose.m_RightHandPose, skeletonPose);
}

void ApplyTranslationMuscles(const HumanRig& rig, const HumanPose& pose, const SkeletonPose& defaultPose, SkeletonPose& skeletonPose, SkeletonPose&)
{
    const Skeleton& skeleton = *rig.m_Skeleton;
    for (int j = 0; j < kTranslationCount; ++j)
    {
        const int32_t node = rig.m_HumanBoneIndex[kTranslationBones[j][0]];
        const int32_t parentNode = rig.m_HumanBoneIndex[kTranslationBones[j][1]];
        if (node == -1 || parentNode == -1)
            continue;
        // The rotation from the human parent's node down to the bone's own parent node.
        float4 r = math::quatIdentity();
        // Walking upward, each ancestor multiplies from the left. When the human parent is also
        // the direct parent node, r stays the identity.
        for (int32_t n = skeleton.nodes[static_cast<size_t>(node)].parentIndex; n != -1 && n != parentNode; n = skeleton.nodes[static_cast<size_t>(n)].parentIndex)
            r = math::quatMul(skeletonPose.values[static_cast<size_t>(n)].q, r);
        // The slot is given in the parent's bone axes and in human units. At scale 1.6, with a
        // post rotation of a quarter turn about z, (0.1, 0, 0) becomes (0, 0.16, 0).
        const float4 offset = math::quatRotate(RetargetPostRotation(skeleton, parentNode), pose.m_TDoFArray[j] * rig.m_Scale);
        // Adding to the default position, not the current one, lets a second muscle pass replace
        // the first pass's offset instead of piling onto it.
        skeletonPose.values[static_cast<size_t>(node)].t = defaultPose.values[static_cast<size_t>(node)].t + math::quatRotate(math::quatConj(r), offset);
    }
}

// The body is placed from base; musclePose, when given, supplies the goals and the final muscles.
// On return work holds global transforms from before the hips and root were set, so a caller that
// needs global ones must compute them again.
void RetargetHumanPoseToSkeleton(const HumanRig& rig, const HumanPose& base, const HumanPose* musclePose, const xform& x, HumanPose& out, SkeletonPose& skeletonPose, SkeletonPose& work)
{
    const Skeleton& skeleton = *rig.m_Skeleton;
    const SkeletonPose& defaultPose = *rig.m_SkeletonPose;
    HumanPoseCopy(out, base, false);
    xform root = base.m_RootX;
    root.t = root.t * rig.m_Scale;
    out.m_RootX = math::xformMul(x, root);
    for (int g = 0; g < kGoalCount; ++g)
    {
        xform goal = (musclePose != nullptr ? *musclePose : base).m_GoalArray[g].m_X;
        goal.t = goal.t * rig.m_Scale;
        if (g == kLeftFootGoal || g == kRightFootGoal)
        {
            const float length = RetargetAxesLength(skeleton, rig.m_HumanBoneIndex[GetGoalBones(g).end]);
            // The length is already in avatar units, so it comes off after scaling: for an
            // unturned goal at x -0.1, scale 1.6 and length 0.16 give -0.32.
            goal.t = goal.t + math::quatRotate(goal.q, {-length, 0, 0, 0});
        }
        out.m_GoalArray[g].m_X = math::xformMul(x, goal);
    }
    skeleton::SkeletonPoseCopy(defaultPose, skeletonPose);
    ApplyMuscleSet(rig, out, skeletonPose, defaultPose, work);
    skeleton::SkeletonPoseComputeGlobal(skeleton, skeletonPose, work);
    xform body;
    ComputeBodyX(body, rig, work);
    // The hips move so that the body, seen from the skeleton root, is the identity.
    xform& hips = skeletonPose.values[static_cast<size_t>(rig.m_HumanBoneIndex[kHips])];
    // Applies the inverse of the body transform: with the hips at y 1 and an unturned body at y
    // 1.2, the hips move to -0.2. The translation must use body.t before the rotation is undone.
    // The rig has to map the hips, as their index is used unchecked.
    hips.t = math::quatRotate(math::quatConj(body.q), hips.t - body.t);
    hips.q = math::quatMul(math::quatConj(body.q), hips.q);
    if (musclePose != nullptr)
    {
        // The second muscle set goes on after the hips are placed and does not move them, so the
        // body stays balanced for base.
        HumanPoseCopy(out, *musclePose, true);
        ApplyMuscleSet(rig, out, skeletonPose, defaultPose, work);
    }
    // Written last because the body was measured with the default root; setting it earlier would
    // mix the placement into the hips correction.
    skeletonPose.values[0] = out.m_RootX;
}

// Muscles of absent bones or hands, the translation slots and goals without an end bone keep the
// values pose came in with.
void HumanPoseFromSkeletonPose(const HumanRig& rig, const SkeletonPose& local, const xform& rootX, HumanPose& pose, SkeletonPose& global)
{
    const Skeleton& skeleton = *rig.m_Skeleton;
    const float invScale = rig.m_Scale != 0 ? 1.0f / rig.m_Scale : 1.0f;
    skeleton::SkeletonPoseComputeGlobal(skeleton, local, global);
    xform body;
    ComputeBodyX(body, rig, global);
    pose.m_RootX = math::xformInvMul(rootX, body);
    pose.m_RootX.t = pose.m_RootX.t * invScale;
    for (int bone = 1; bone < kBoneCount; ++bone)
    {
        const int32_t node = rig.m_HumanBoneIndex[bone];
        if (node == -1)
            continue;
        const float4 dof = skeleton::JointRotationToDoF(skeleton, local, node);
        for (int axis = 0; axis < 3; ++axis)
            if (kBoneMuscles[bone][axis] != -1)
                pose.m_DoFArray[kBoneMuscles[bone][axis]] = dof[axis];
    }
    const struct
    {
        bool present;
        const HandDescription& hand;
        HandPose& out;
    } hands[2] = {{rig.m_HasLeftHand, rig.m_LeftHand, pose.m_LeftHandPose}, {rig.m_HasRightHand, rig.m_RightHand, pose.m_RightHandPose}};
    for (const auto& side : hands)
    {
        if (!side.present)
            continue;
        for (int finger = 0; finger < HandDescription::kFingerCount; ++finger)
            for (int phalange = 0; phalange < HandDescription::kPhalangeCount; ++phalange)
            {
                const int32_t node = side.hand.m_HandBoneIndex[finger * HandDescription::kPhalangeCount + phalange];
                if (node == -1)
                    continue;
                const float4 dof = skeleton::JointRotationToDoF(skeleton, local, node);
                float* muscles = side.out.m_DoFArray + finger * 4;
                if (phalange == 0)
                {
                    muscles[0] = dof.z;
                    muscles[1] = dof.y;
                }
                else
                    muscles[phalange + 1] = dof.z;
            }
    }
    for (int g = 0; g < kGoalCount; ++g)
    {
        const int32_t end = rig.m_HumanBoneIndex[GetGoalBones(g).end];
        if (end == -1)
            continue;
        xform goal = math::xformInvMul(rootX, global.values[static_cast<size_t>(end)]);
        // The feet goals stand one foot length past the foot bone, as retargeting puts them.
        if (g == kLeftFootGoal || g == kRightFootGoal)
            goal.t = goal.t + math::quatRotate(goal.q, {RetargetAxesLength(skeleton, end), 0, 0, 0});
        // Undoes the retargeting steps in reverse: an unturned foot at x -0.32 with length 0.16
        // goes to -0.16, then at scale 1.6 to -0.1.
        goal.t = goal.t * invScale;
        pose.m_GoalArray[g].m_X = goal;
    }
}
}
