#pragma once

// A small humanoid for tests of the avatar records: a human skeleton and an avatar skeleton of
// the same bones in another order, and the per-animator records built on them.

#include "Runtime/Animation/animator/AvatarRecords.h"

namespace avatar_records_testing
{
using namespace vuzuriz;
using namespace vuzuriz::animation;
using namespace vuzuriz::human;

// A human skeleton of 16 nodes (IDs 1..16) and an avatar skeleton holding the same nodes under
// an extra "Armature" node (ID 90) with a "Prop" node (ID 91) in the hand, in another order.
struct AvatarRig
{
    AvatarRig()
    {
        struct NodeDef
        {
            int bone, parent;
            float x, y;
        };
        const NodeDef defs[] = {{-1, -1, 0, 0}, {kHips, 0, 0, 1}, {kLeftUpperLeg, 1, -0.1f, 0}, {kRightUpperLeg, 1, 0.1f, 0}, {kLeftLowerLeg, 2, 0, -0.45f},
            {kRightLowerLeg, 3, 0, -0.45f}, {kLeftFoot, 4, 0, -0.45f}, {kRightFoot, 5, 0, -0.45f}, {kSpine, 1, 0, 0.2f}, {kLeftUpperArm, 8, -0.2f, 0.3f},
            {kRightUpperArm, 8, 0.2f, 0.3f}, {kLeftLowerArm, 9, -0.3f, 0}, {kRightLowerArm, 10, 0.3f, 0}, {kLeftHand, 11, -0.25f, 0}, {kRightHand, 12, 0.25f, 0}, {kHead, 8, 0, 0.5f}};
        constexpr uint32_t count = sizeof(defs) / sizeof(defs[0]);
        humanSkeleton = skeleton::CreateSkeleton(count, count, allocator);
        humanPose = skeleton::CreateSkeletonPose(*humanSkeleton, allocator);
        for (uint32_t i = 0; i < count; ++i)
        {
            humanSkeleton->nodes[i] = {defs[i].parent, static_cast<int32_t>(i)};
            humanSkeleton->nodeIds[i] = i + 1;
            humanSkeleton->axes[i].length = 0.1f;
            humanPose->values[i].t = {defs[i].x, defs[i].y, 0, 0};
            if (defs[i].bone != -1)
            {
                rig.m_HumanBoneIndex[defs[i].bone] = static_cast<int32_t>(i);
                rig.m_HumanBoneMass[defs[i].bone] = 0.05f;
            }
        }
        rig.m_HumanBoneMass[kHips] = 0.3f;
        rig.m_HumanBoneMass[kSpine] = 0.2f;
        rig.m_Skeleton = humanSkeleton;
        rig.m_SkeletonPose = humanPose;

        // Avatar: 0 root (ID 1), 1 Armature (ID 90) under it, then the human nodes 1..15 with
        // the hips under the Armature, and the Prop under the left hand.
        const uint32_t avatarCount = count + 2;
        avatarSkeleton = skeleton::CreateSkeleton(avatarCount, 0, allocator);
        avatarPose = skeleton::CreateSkeletonPose(*avatarSkeleton, allocator);
        avatarSkeleton->nodes[0] = {-1, -1};
        avatarSkeleton->nodeIds[0] = 1;
        avatarSkeleton->nodes[1] = {0, -1};
        avatarSkeleton->nodeIds[1] = 90;
        avatarPose->values[1].t = {0, 0.5f, 0, 0};
        for (uint32_t h = 1; h < count; ++h)
        {
            const uint32_t a = h + 1;
            const int32_t parent = defs[h].parent == 0 ? 1 : defs[h].parent + 1;
            avatarSkeleton->nodes[a] = {parent, -1};
            avatarSkeleton->nodeIds[a] = h + 1;
            avatarPose->values[a] = humanPose->values[h];
        }
        avatarPose->values[2].t = {0, 0.5f, 0, 0};
        avatarSkeleton->nodes[avatarCount - 1] = {static_cast<int32_t>(rig.m_HumanBoneIndex[kLeftHand] + 1), -1};
        avatarSkeleton->nodeIds[avatarCount - 1] = 91;
    }
    ~AvatarRig()
    {
        skeleton::DestroySkeletonPose(avatarPose, allocator);
        skeleton::DestroySkeleton(avatarSkeleton, allocator);
        skeleton::DestroySkeletonPose(humanPose, allocator);
        skeleton::DestroySkeleton(humanSkeleton, allocator);
    }

    memory::VuzurizAllocator allocator {kMemAnimation};
    skeleton::Skeleton* humanSkeleton = nullptr;
    skeleton::SkeletonPose* humanPose = nullptr;
    skeleton::Skeleton* avatarSkeleton = nullptr;
    skeleton::SkeletonPose* avatarPose = nullptr;
    HumanRig rig;
};

struct HumanoidRecords
{
    explicit HumanoidRecords(AvatarRig& rig)
        : allocator(rig.allocator)
        , constant(CreateAvatarConstant(rig.avatarSkeleton, rig.avatarPose, rig.avatarPose, &rig.rig, nullptr, -1, xform(), allocator))
        , workspace(CreateAvatarWorkspace(*constant, allocator))
        , output(CreateAvatarOutput(*constant, true, allocator))
        , state(CreateAvatarRuntimeState(allocator))
    {
    }
    ~HumanoidRecords()
    {
        DestroyAvatarRuntimeState(state, allocator);
        DestroyAvatarOutput(output, allocator);
        DestroyAvatarWorkspace(workspace, allocator);
        DestroyAvatarConstant(constant, allocator);
    }

    memory::Allocator& allocator;
    AvatarConstant* constant;
    AvatarWorkspace* workspace;
    AvatarOutput* output;
    AvatarRuntimeState* state;
    AvatarEvaluationInput input;
};

}
