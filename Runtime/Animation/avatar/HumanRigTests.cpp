#include "Runtime/Animation/avatar/HumanRig.h"
#include "Runtime/Animation/avatar/SkeletonLimbs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace
{
using namespace vuzuriz;
using namespace vuzuriz::human;
using math::float4;
using math::xform;

void ExpectRigNear(const float4& expected, const float4& actual, const char* what, float tolerance = 1e-4f)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i], actual[i], tolerance) << what << " lane " << i;
}

// A humanoid avatar of 16 nodes whose proportions are `k` times those of the first; its human
// scale is k. Left lies toward -x, up is +y.
struct TestAvatar
{
    explicit TestAvatar(float k)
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
        skeleton = skeleton::CreateSkeleton(count, count, allocator);
        defaultPose = skeleton::CreateSkeletonPose(*skeleton, allocator);
        pose = skeleton::CreateSkeletonPose(*skeleton, allocator);
        work = skeleton::CreateSkeletonPose(*skeleton, allocator);
        for (uint32_t i = 0; i < count; ++i)
        {
            skeleton->nodes[i] = {defs[i].parent, static_cast<int32_t>(i)};
            skeleton->axes[i].length = 0.1f * k;
            defaultPose->values[i].t = {defs[i].x * k, defs[i].y * k, 0, 0};
            if (defs[i].bone != -1)
            {
                rig.m_HumanBoneIndex[defs[i].bone] = static_cast<int32_t>(i);
                rig.m_HumanBoneMass[defs[i].bone] = 0.05f;
            }
        }
        rig.m_HumanBoneMass[kHips] = 0.3f;
        rig.m_HumanBoneMass[kSpine] = 0.2f;
        rig.m_Scale = k;
        rig.m_Skeleton = skeleton;
        rig.m_SkeletonPose = defaultPose;
    }
    ~TestAvatar()
    {
        skeleton::DestroySkeletonPose(work, allocator);
        skeleton::DestroySkeletonPose(pose, allocator);
        skeleton::DestroySkeletonPose(defaultPose, allocator);
        skeleton::DestroySkeleton(skeleton, allocator);
    }

    memory::VuzurizAllocator allocator {kMemAnimation};
    skeleton::Skeleton* skeleton = nullptr;
    skeleton::SkeletonPose* defaultPose = nullptr;
    skeleton::SkeletonPose* pose = nullptr;
    skeleton::SkeletonPose* work = nullptr;
    HumanRig rig;
};

TEST(HumanRigTests, ARetargetedPosePlacesTheBodyAndTheGoalsOnAvatarsOfOtherProportions)
{
    HumanPose base;
    base.m_RootX.t = {0.2f, 1.0f, 0.5f, 0};
    base.m_RootX.q = {0, std::sin(0.2617994f), 0, std::cos(0.2617994f)};
    base.m_DoFArray[21] = 0.3f; // left upper leg front-back
    base.m_DoFArray[24] = 0.4f; // left lower leg stretch
    base.m_DoFArray[9] = 0.5f;  // neck nod, which this avatar lacks
    base.m_GoalArray[kLeftFootGoal].m_X.t = {-0.1f, 0.45f, 0.6f, 0};
    xform placement;
    placement.t = {1, 0, 0, 0};
    for (float k : {1.0f, 1.6f})
    {
        TestAvatar avatar(k);
        HumanPose out;
        RetargetHumanPoseToSkeleton(avatar.rig, base, nullptr, placement, out, *avatar.pose, *avatar.work);
        // The body goes where the pose's body transform says, in the avatar's own scale.
        ExpectRigNear({1 + 0.2f * k, k, 0.5f * k, 0}, out.m_RootX.t, "root");
        skeleton::SkeletonPoseComputeGlobal(*avatar.skeleton, *avatar.pose, *avatar.work);
        xform body;
        ComputeBodyX(body, avatar.rig, *avatar.work);
        ExpectRigNear(out.m_RootX.t, body.t, "body position");
        EXPECT_NEAR(1.0f, std::fabs(math::dot4(out.m_RootX.q, body.q)), 1e-4f) << k;
        // With the avatar root at the identity the body is at the origin.
        avatar.pose->values[0] = xform();
        skeleton::SkeletonPoseComputeGlobal(*avatar.skeleton, *avatar.pose, *avatar.work);
        ComputeBodyX(body, avatar.rig, *avatar.work);
        ExpectRigNear({0, 0, 0, 0}, body.t, "body at the root");
        EXPECT_FLOAT_EQ(0.0f, out.m_DoFArray[9]);
        EXPECT_FLOAT_EQ(0.5f, out.m_DoFArray[12]);

        // The foot goal, scaled and moved back one foot length, is where the foot ends up once
        // the leg is solved toward it.
        const float4 goal = out.m_GoalArray[kLeftFootGoal].m_X.t;
        ExpectRigNear({1 - 0.1f * k - 0.1f * k, 0.45f * k, 0.6f * k, 0}, goal, "foot goal");
        avatar.pose->values[0] = out.m_RootX;
        skeleton::SkeletonPoseComputeGlobal(*avatar.skeleton, *avatar.pose, *avatar.work);
        const int32_t upper = avatar.rig.m_HumanBoneIndex[kLeftUpperLeg], lower = avatar.rig.m_HumanBoneIndex[kLeftLowerLeg], foot = avatar.rig.m_HumanBoneIndex[kLeftFoot];
        skeleton::LimbTwoBoneSolve(*avatar.skeleton, upper, lower, foot, goal, 1.0f, *avatar.pose, *avatar.work);
        skeleton::SkeletonPoseComputeGlobal(*avatar.skeleton, *avatar.pose, *avatar.work);
        ExpectRigNear(goal, avatar.work->values[static_cast<size_t>(foot)].t, "foot on its goal", 1e-3f * k);
    }
}

TEST(HumanRigTests, MusclesOfMissingBonesGoToTheBonesPresent)
{
    struct Case
    {
        const char* what;
        bool chest, upperChest, neck, shoulders;
        float expected[16]; // muscles 0-14, then 39 and 40 (the left arm)
    };
    // Muscle i starts at i + 1; 37 and 38 (the left shoulder) at 2 and 4, 39 and 40 at 0.
    const Case cases[] = {
        {"all present", true, true, true, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}},
        {"no neck", true, true, false, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 23, 25, 27, 0}},
        {"no upper chest", true, false, true, true, {1, 2, 3, 7.5f, 9, 10.5f, 0, 0, 0, 10, 11, 12, 13, 14, 15, 0}},
        {"no chest", false, true, true, true, {5, 7, 9, 0, 0, 0, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}},
        {"no chest nor upper chest", false, false, true, true, {8.5f, 11, 13.5f, 0, 0, 0, 0, 0, 0, 10, 11, 12, 13, 14, 15, 0}},
        {"no shoulders", true, true, true, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0.3f}},
    };
    for (const Case& c : cases)
    {
        TestAvatar avatar(1.0f);
        // Present bones are given any node: only their presence counts here.
        const int32_t someNode = avatar.rig.m_HumanBoneIndex[kSpine];
        const std::pair<int, bool> bones[] = {{kChest, c.chest}, {kUpperChest, c.upperChest}, {kNeck, c.neck}, {kLeftShoulder, c.shoulders}};
        for (const auto& [bone, present] : bones)
            avatar.rig.m_HumanBoneIndex[bone] = present ? someNode : -1;
        HumanPose pose;
        for (int i = 0; i < 15; ++i)
            pose.m_DoFArray[i] = float(i + 1);
        pose.m_DoFArray[37] = 2;
        pose.m_DoFArray[38] = 4;
        FoldMissingBoneMuscles(avatar.rig, pose);
        for (int i = 0; i < 15; ++i)
            EXPECT_FLOAT_EQ(c.expected[i], pose.m_DoFArray[i]) << c.what << " muscle " << i;
        EXPECT_FLOAT_EQ(c.expected[15], pose.m_DoFArray[39]) << c.what;
        EXPECT_FLOAT_EQ(c.shoulders ? 0.0f : 1.125f, pose.m_DoFArray[40]) << c.what;
        EXPECT_FLOAT_EQ(c.shoulders ? 2.0f : 0.0f, pose.m_DoFArray[37]) << c.what;
    }
}

TEST(HumanRigTests, TranslationMusclesMoveABoneInItsHumanParentsFrame)
{
    const float quarter = 0.70710678f;
    for (float k : {1.0f, 1.6f})
    {
        TestAvatar avatar(k);
        skeleton::SkeletonPose& local = *avatar.pose;
        skeleton::SkeletonPoseCopy(*avatar.defaultPose, local);
        const int32_t hips = avatar.rig.m_HumanBoneIndex[kHips], spine = avatar.rig.m_HumanBoneIndex[kSpine], head = avatar.rig.m_HumanBoneIndex[kHead];
        // The spine's slot is measured in the hips' axes, a quarter turn about z.
        avatar.skeleton->axes[static_cast<size_t>(hips)].postRotation = {0, 0, quarter, quarter};
        // The head's human parent stands in for the avatar root here, three nodes up: the spine
        // between them turns a quarter about y, so the head's slot turns back by as much.
        avatar.rig.m_HumanBoneIndex[kNeck] = 0;
        local.values[static_cast<size_t>(spine)].q = {0, quarter, 0, quarter};
        const float4 spineTurn = local.values[static_cast<size_t>(spine)].q;
        HumanPose pose;
        pose.m_TDoFArray[0] = {0.1f, 0, 0, 0};
        pose.m_TDoFArray[4] = {0.1f, 0, 0, 0};
        pose.m_TDoFArray[5] = {0.3f, 0, 0, 0}; // the left upper leg, also in the hips' axes
        ApplyTranslationMuscles(avatar.rig, pose, *avatar.defaultPose, local, *avatar.work);
        const struct
        {
            int32_t node;
            float4 offset;
        } moved[] = {{spine, {0, 0.1f, 0, 0}}, {head, {0, 0, 0.1f, 0}}, {avatar.rig.m_HumanBoneIndex[kLeftUpperLeg], {0, 0.3f, 0, 0}}};
        for (const auto& m : moved)
            ExpectRigNear(avatar.defaultPose->values[static_cast<size_t>(m.node)].t + m.offset * k, local.values[static_cast<size_t>(m.node)].t, "moved");
        // Rotations stay.
        EXPECT_EQ(spineTurn.y, local.values[static_cast<size_t>(spine)].q.y);
    }
}

TEST(HumanRigTests, FingerMusclesTurnTheFingerNodesTheHandHasAndNothingElse)
{
    TestAvatar avatar(1.0f);
    // The left hand's index finger: a proximal and a distal node, no intermediate one.
    const int32_t leftHand = avatar.rig.m_HumanBoneIndex[kLeftHand];
    const int32_t proximal = avatar.rig.m_HumanBoneIndex[kLeftUpperArm];
    const int32_t distal = avatar.rig.m_HumanBoneIndex[kRightUpperArm];
    avatar.rig.m_LeftHand.m_HandBoneIndex[1 * 3 + 0] = proximal;
    avatar.rig.m_LeftHand.m_HandBoneIndex[1 * 3 + 2] = distal;
    HumanPose pose;
    pose.m_LeftHandPose.m_DoFArray[4] = 0.5f;  // index 1 stretched
    pose.m_LeftHandPose.m_DoFArray[5] = -0.3f; // index spread
    pose.m_LeftHandPose.m_DoFArray[6] = 0.9f;  // index 2 stretched: no node
    pose.m_LeftHandPose.m_DoFArray[7] = 0.2f;  // index 3 stretched
    pose.m_LeftHandPose.m_DoFArray[0] = 0.8f;  // thumb: no nodes

    skeleton::SkeletonPoseCopy(*avatar.defaultPose, *avatar.pose);
    ApplyHandMusclesToSkeleton(avatar.rig.m_LeftHand, *avatar.skeleton, pose.m_LeftHandPose, *avatar.pose);
    skeleton::SkeletonPoseCopy(*avatar.defaultPose, *avatar.work);
    skeleton::JointDoFToRotation(*avatar.skeleton, *avatar.work, {0, -0.3f, 0.5f, 0}, proximal);
    skeleton::JointDoFToRotation(*avatar.skeleton, *avatar.work, {0, 0, 0.2f, 0}, distal);
    for (uint32_t i = 0; i < avatar.pose->count; ++i)
    {
        for (int lane = 0; lane < 4; ++lane)
        {
            EXPECT_NEAR(avatar.work->values[i].q[lane], avatar.pose->values[i].q[lane], 1e-6f) << "node " << i;
            EXPECT_EQ(avatar.defaultPose->values[i].t[lane], avatar.pose->values[i].t[lane]) << "node " << i;
        }
    }
    EXPECT_LT(avatar.pose->values[static_cast<size_t>(proximal)].q.w, 0.999f) << "the muscles turn the node";
    EXPECT_EQ(avatar.defaultPose->values[static_cast<size_t>(leftHand)].q.w, avatar.pose->values[static_cast<size_t>(leftHand)].q.w);

    // The retargeting applies a hand only when the rig has it.
    HumanPose out;
    RetargetHumanPoseToSkeleton(avatar.rig, pose, nullptr, xform(), out, *avatar.pose, *avatar.work);
    EXPECT_EQ(avatar.defaultPose->values[static_cast<size_t>(distal)].q.w, avatar.pose->values[static_cast<size_t>(distal)].q.w);
    avatar.rig.m_HasLeftHand = true;
    RetargetHumanPoseToSkeleton(avatar.rig, pose, nullptr, xform(), out, *avatar.pose, *avatar.work);
    EXPECT_LT(avatar.pose->values[static_cast<size_t>(distal)].q.w, 0.999f);
}

TEST(HumanRigTests, BodyMassPointsAndOrientation)
{
    TestAvatar avatar(1.0f);
    for (float& mass : avatar.rig.m_HumanBoneMass)
        mass = 0;
    avatar.rig.m_HumanBoneMass[kHips] = 1.0f;
    skeleton::SkeletonPoseComputeGlobal(*avatar.skeleton, *avatar.defaultPose, *avatar.work);
    xform body;
    ComputeBodyX(body, avatar.rig, *avatar.work);
    // The average of both upper legs (y 1) and the spine (y 1.2).
    ExpectRigNear({0, 3.2f / 3.0f, 0, 0}, body.t, "hips only");
    EXPECT_NEAR(1.0f, std::fabs(body.q.w), 1e-5f);
    // Without a chest the spine part takes 10 % of the spine and 45 % of each upper arm.
    ExpectRigNear({0, 0.12f + 0.9f * 1.5f, 0, 0}, BodyPartMassPoint(avatar.rig, *avatar.work, kSpine), "spine part");

    // Left toward +x: half a turn about y.
    for (int i = 0; i < static_cast<int>(avatar.skeleton->nodeCount); ++i)
        avatar.work->values[static_cast<size_t>(i)].t.x = -avatar.work->values[static_cast<size_t>(i)].t.x;
    const float4 q = ComputeBodyOrientation(avatar.rig, *avatar.work);
    EXPECT_NEAR(1.0f, std::fabs(q.y), 1e-5f);

    // A foot turned a quarter about z moves its knee hint a quarter of the human scale along x.
    skeleton::SkeletonPoseComputeGlobal(*avatar.skeleton, *avatar.defaultPose, *avatar.work);
    const float4 straight = GoalHintPosition(avatar.rig, *avatar.work, kLeftFootGoal);
    avatar.work->values[static_cast<size_t>(avatar.rig.m_HumanBoneIndex[kLeftFoot])].q = {0, 0, std::sin(0.7853982f), std::cos(0.7853982f)};
    const float4 turned = GoalHintPosition(avatar.rig, *avatar.work, kLeftFootGoal);
    ExpectRigNear({0.25f, 0.25f, 0, 0}, turned - straight, "hint");
}

TEST(HumanRigTests, TheIKPassLooksAtItsTargetAndBringsTheGoalsThere)
{
    TestAvatar avatar(1.0f);
    skeleton::SkeletonPose& local = *avatar.pose;
    skeleton::SkeletonPoseCopy(*avatar.defaultPose, local);
    const int32_t leftLowerLeg = avatar.rig.m_HumanBoneIndex[kLeftLowerLeg];
    local.values[static_cast<size_t>(leftLowerLeg)].q = {std::sin(0.15f), 0, 0, std::cos(0.15f)};
    skeleton::SkeletonPose* global = skeleton::CreateSkeletonPose(*avatar.skeleton, avatar.allocator);
    skeleton::SkeletonPoseComputeGlobal(*avatar.skeleton, local, *global);

    HumanPose pose;
    // The head looks (along its -y) at a point in front of and below it.
    pose.m_LookAtPosition = {0.3f, 1.0f, 1.0f, 0};
    pose.m_LookAtWeight = {0, 0, 1, 0};
    // The left foot to a reachable point in front; the left hand turned a quarter about x.
    const float4 footGoal {-0.1f, 0.35f, 0.4f, 0};
    pose.m_GoalArray[kLeftFootGoal].m_X.t = footGoal;
    pose.m_GoalArray[kLeftFootGoal].m_WeightT = 1.0f;
    const float4 handGoal {std::sin(0.7853982f), 0, 0, std::cos(0.7853982f)};
    pose.m_GoalArray[kLeftHandGoal].m_X.q = handGoal;
    pose.m_GoalArray[kLeftHandGoal].m_WeightR = 1.0f;
    HumanApplyIK(avatar.rig, pose, local, *global, *avatar.work);

    skeleton::SkeletonPoseComputeGlobal(*avatar.skeleton, local, *global);
    const math::xform& head = global->values[static_cast<size_t>(avatar.rig.m_HumanBoneIndex[kHead])];
    const float4 look = -math::quatRotate(head.q, {0, 1, 0, 0});
    const float4 toTarget = pose.m_LookAtPosition - head.t;
    EXPECT_NEAR(1.0f, math::dot3(look, toTarget) / math::length3(toTarget), 1e-4f);
    ExpectRigNear(footGoal, global->values[static_cast<size_t>(avatar.rig.m_HumanBoneIndex[kLeftFoot])].t, "foot", 1e-3f);
    const float4 hand = global->values[static_cast<size_t>(avatar.rig.m_HumanBoneIndex[kLeftHand])].q;
    EXPECT_NEAR(1.0f, std::fabs(math::dot4(hand, handGoal)), 1e-4f);
    // The hand's twist about the forearm went up to the forearm.
    EXPECT_NEAR(1.0f, std::fabs(local.values[static_cast<size_t>(avatar.rig.m_HumanBoneIndex[kLeftHand])].q.w), 1e-4f);
    skeleton::DestroySkeletonPose(global, avatar.allocator);
}

TEST(HumanRigTests, TheLookAtClampKeepsTheTargetInsideTheConeItsWeightAllows)
{
    // The head looks along its -y; the target lies some 56 degrees off that line.
    struct Case
    {
        float clampWeight;
        bool onTarget;
    };
    const Case cases[] = {{0.0f, true}, {0.2f, true}, {0.5f, true}, {0.9f, false}, {1.0f, false}};
    for (const Case& c : cases)
    {
        TestAvatar avatar(1.0f);
        skeleton::SkeletonPose& local = *avatar.pose;
        skeleton::SkeletonPoseCopy(*avatar.defaultPose, local);
        skeleton::SkeletonPose* global = skeleton::CreateSkeletonPose(*avatar.skeleton, avatar.allocator);
        skeleton::SkeletonPoseComputeGlobal(*avatar.skeleton, local, *global);
        const size_t head = static_cast<size_t>(avatar.rig.m_HumanBoneIndex[kHead]);
        const float4 before = -math::quatRotate(global->values[head].q, {0, 1, 0, 0});
        HumanPose pose;
        pose.m_LookAtPosition = {0.3f, 1.0f, 1.0f, 0};
        pose.m_LookAtWeight = {c.clampWeight, 0, 1, 0};
        HumanApplyIK(avatar.rig, pose, local, *global, *avatar.work);
        skeleton::SkeletonPoseComputeGlobal(*avatar.skeleton, local, *global);
        const float4 look = -math::quatRotate(global->values[head].q, {0, 1, 0, 0});
        const float4 toTarget = pose.m_LookAtPosition - global->values[head].t;
        skeleton::DestroySkeletonPose(global, avatar.allocator);
        const float onTarget = math::dot3(look, toTarget) / math::length3(toTarget);
        if (c.onTarget)
        {
            EXPECT_NEAR(1.0f, onTarget, 1e-4f) << c.clampWeight;
            continue;
        }
        // Pulled toward the head's own line, not onto it, and turned in the plane of the two.
        EXPECT_LT(onTarget, 0.999f) << c.clampWeight;
        EXPECT_LT(math::dot3(look, before), 0.999f) << c.clampWeight;
        EXPECT_NEAR(0.0f, math::dot3(look, math::cross3(before, toTarget)) / math::length3(math::cross3(before, toTarget)), 1e-3f) << c.clampWeight;
    }
}

TEST(HumanRigTests, AHintTurnsTheLimbsPlaneWithOrWithoutAPositionGoal)
{
    struct Case
    {
        float weightT, hintWeight;
        bool turned;
    };
    const Case cases[] = {{0, 0.7f, true}, {0, 0, false}, {1, 0.7f, true}};
    for (const Case& c : cases)
    {
        TestAvatar avatar(1.0f);
        skeleton::SkeletonPose& local = *avatar.pose;
        skeleton::SkeletonPoseCopy(*avatar.defaultPose, local);
        // The left knee bent forward.
        const size_t knee = static_cast<size_t>(avatar.rig.m_HumanBoneIndex[kLeftLowerLeg]);
        const size_t foot = static_cast<size_t>(avatar.rig.m_HumanBoneIndex[kLeftFoot]);
        local.values[knee].q = {std::sin(0.4f), 0, 0, std::cos(0.4f)};
        skeleton::SkeletonPose* global = skeleton::CreateSkeletonPose(*avatar.skeleton, avatar.allocator);
        skeleton::SkeletonPoseComputeGlobal(*avatar.skeleton, local, *global);
        const float4 kneeBefore = global->values[knee].t, footBefore = global->values[foot].t;
        HumanPose pose;
        HumanGoal& goal = pose.m_GoalArray[kLeftFootGoal];
        goal.m_X.t = footBefore;
        goal.m_WeightT = c.weightT;
        // The hint to the character's left of the knee.
        goal.m_HintT = kneeBefore + float4 {-1, 0, 0, 0};
        goal.m_HintWeightT = c.hintWeight;
        HumanApplyIK(avatar.rig, pose, local, *global, *avatar.work);
        skeleton::SkeletonPoseComputeGlobal(*avatar.skeleton, local, *global);
        // The limb turns about the line from the hip to the foot: the foot stays.
        ExpectRigNear(footBefore, global->values[foot].t, "foot", 1e-4f);
        if (c.turned)
            EXPECT_LT(global->values[knee].t.x, kneeBefore.x - 0.1f) << c.weightT << " " << c.hintWeight;
        else
            EXPECT_NEAR(kneeBefore.x, global->values[knee].t.x, 1e-6f);
        skeleton::DestroySkeletonPose(global, avatar.allocator);
    }
}

TEST(HumanRigTests, ALookAtBoneRotationIsAUnitTurnForEveryTarget)
{
    // The bone at the origin looks along -y of an unturned frame (its look point below it).
    const float4 bone {0, 0, 0, 0}, lookAxis {0, 1, 0, 0}, frame {0, 0, 0, 1};
    struct Case
    {
        const char* what;
        float4 target;
        float weight;
        float4 expectedLook; // where the turned look points; zero: the rotation is the identity
    };
    const Case cases[] = {
        {"ahead", {0, -2, 0, 0}, 1, {0, 0, 0, 0}},
        {"to the side", {2, 0, 0, 0}, 1, {1, 0, 0, 0}},
        {"straight behind", {0, 3, 0, 0}, 1, {0, 1, 0, 0}},
        {"straight behind, no weight", {0, 3, 0, 0}, 0, {0, 0, 0, 0}},
        {"at the bone", {0, 0, 0, 0}, 1, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const float4 r = LookAtBoneRotation(bone, bone, frame, lookAxis, c.target, {c.weight, c.weight, c.weight, c.weight});
        EXPECT_NEAR(1.0f, math::dot4(r, r), 1e-5f) << c.what;
        if (math::length3(c.expectedLook) == 0)
            EXPECT_NEAR(1.0f, std::fabs(r.w), 1e-5f) << c.what;
        else
            ExpectRigNear(c.expectedLook, math::quatRotate(r, {0, -1, 0, 0}), c.what);
    }
}
}
