#include "Runtime/Animation/avatar/HumanRig.h"
#include "Runtime/Animation/avatar/SkeletonLimbs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace vuzuriz;
using namespace vuzuriz::skeleton;
using math::float4;

float4 LimbRotZ(float a)
{
    return {0, 0, std::sin(a / 2), std::cos(a / 2)};
}

float4 LimbRotX(float a)
{
    return {std::sin(a / 2), 0, 0, std::cos(a / 2)};
}

float4 LimbUnit(const float4& v)
{
    return v * (1.0f / math::length3(v));
}

float LimbAngleOf(const float4& q)
{
    return 2.0f * std::atan2(math::length3(q), std::fabs(q.w));
}

// A (0, 1, 0), B one unit along x from A, C one unit further; every node has identity axes
// with limits of ±2 rad.
class LimbTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        skeleton = CreateSkeleton(3, 3, allocator);
        for (int i = 0; i < 3; ++i)
        {
            skeleton->nodes[static_cast<size_t>(i)].parentIndex = i - 1;
            skeleton->nodes[static_cast<size_t>(i)].axesIndex = i;
            skeleton->axes[static_cast<size_t>(i)].limitMin = {-2, -2, -2, 0};
            skeleton->axes[static_cast<size_t>(i)].limitMax = {2, 2, 2, 0};
        }
        local = CreateSkeletonPose(*skeleton, allocator);
        global = CreateSkeletonPose(*skeleton, allocator);
        work = CreateSkeletonPose(*skeleton, allocator);
        local->values[0].t = {0, 1, 0, 0};
        local->values[1].t = {1, 0, 0, 0};
        local->values[2].t = {1, 0, 0, 0};
    }
    void TearDown() override
    {
        DestroySkeletonPose(work, allocator);
        DestroySkeletonPose(global, allocator);
        DestroySkeletonPose(local, allocator);
        DestroySkeleton(skeleton, allocator);
    }
    void Solve(const float4& goal, float weight)
    {
        SkeletonPoseComputeGlobal(*skeleton, *local, *global);
        LimbTwoBoneSolve(*skeleton, 0, 1, 2, goal, weight, *local, *global);
        SkeletonPoseComputeGlobal(*skeleton, *local, *global);
    }

    memory::VuzurizAllocator allocator {kMemAnimation};
    Skeleton* skeleton = nullptr;
    SkeletonPose* local = nullptr;
    SkeletonPose* global = nullptr;
    SkeletonPose* work = nullptr;
};

TEST_F(LimbTests, TheTwoBoneSolveReachesAReachableGoalExactly)
{
    struct Case
    {
        float weight, bend;
        bool reaches;
    };
    const Case cases[] = {{1.0f, 1.3795f, true}, {0.5f, 0.8398f, false}};
    const float4 goal {1.5f, 1.2f, 0.3f, 0};
    for (const Case& c : cases)
    {
        local->values[0].q = {0, 0, 0, 1};
        local->values[1].q = LimbRotZ(0.3f);
        Solve(goal, c.weight);
        EXPECT_NEAR(c.bend, LimbAngleOf(local->values[1].q), 2e-3f) << c.weight;
        const float miss = math::length3(global->values[2].t - goal);
        if (c.reaches)
        {
            EXPECT_NEAR(0.0f, miss, 1e-4f);
        }
        else
        {
            EXPECT_GT(miss, 0.01f);
        }
    }
}

TEST_F(LimbTests, AStraightLimbBendsOnItsMiddleJointsHingeToReachItsGoal)
{
    // The limb lies along +x from A; it has no bend of its own, so the middle joint's hinge
    // (its z lane) gives the plane, toward the side its limits allow further.
    struct Case
    {
        const char* name;
        float4 goal;
        float limitMin, limitMax, laneSign;
        float4 pre;
        float bendSign; // the middle joint's bend lane afterwards; 0 for a limb left straight
    };
    const float4 a {0, 1, 0, 0};
    const float4 d = LimbUnit({0.6f, -0.48f, 0.64f, 0});
    const float4 none {0, 0, 0, 1};
    const Case cases[] = {
        {"half its reach", a + d * 1.0f, -2, 2, 1, none, -1},
        {"most of its reach", a + d * 1.8f, -2, 2, 1, none, -1},
        {"on its own line", a + float4 {1.2f, 0, 0, 0}, -2, 2, 1, none, -1},
        {"behind it", a + float4 {-1.5f, 0, 0, 0}, -2, 2, 1, none, -1},
        {"limits allowing more on the positive side", a + d * 1.5f, -0.5f, 2.5f, 1, none, 1},
        {"a bend lane of opposite sign", a + d * 1.5f, -2, 2, -1, none, -1},
        {"a hinge turned about the bone's side", a + d * 1.5f, -2, 2, 1, LimbRotX(static_cast<float>(M_PI) / 2), -1},
        {"past its reach", a + d * 2.6f, -2, 2, 1, none, 0},
        {"past its reach behind it", a + float4 {-3, 0, 0, 0}, -2, 2, 1, none, 0},
    };
    for (const Case& c : cases)
    {
        JointAxes& axes = skeleton->axes[1];
        axes.limitMin.z = c.limitMin;
        axes.limitMax.z = c.limitMax;
        axes.signs.z = c.laneSign;
        axes.preRotation = c.pre;
        local->values[0].q = {0, 0, 0, 1};
        local->values[1].q = c.pre;
        Solve(c.goal, 1.0f);
        const float4 pa = global->values[0].t, pb = global->values[1].t, pc = global->values[2].t;
        EXPECT_NEAR(1.0f, math::length3(pb - pa), 1e-5f) << c.name;
        EXPECT_NEAR(1.0f, math::length3(pc - pb), 1e-5f) << c.name;
        const float4 dof = JointRotationToDoF(*skeleton, *local, 1);
        EXPECT_NEAR(0.0f, dof.y, 1e-5f) << c.name;
        if (c.bendSign != 0)
        {
            EXPECT_NEAR(0.0f, math::length3(pc - c.goal), 1e-4f) << c.name;
            EXPECT_GT(c.bendSign * dof.z, 0.05f) << c.name;
        }
        else
        {
            const float4 straight = pa + LimbUnit(c.goal - pa) * 2.0f;
            EXPECT_NEAR(0.0f, math::length3(pc - straight), 2e-3f) << c.name;
            EXPECT_NEAR(0.0f, dof.z, 1e-5f) << c.name;
        }
    }
}

TEST_F(LimbTests, ANearlyStraightLimbEndsCloseToTheStraightOne)
{
    // Bends on the hinge's bending side, and one of rounding size on the other side: each ends
    // near the straight limb's solve, never folded the other way.
    const float4 goal {1.0f, 0.4f, 0.5f, 0};
    local->values[1].q = {0, 0, 0, 1};
    Solve(goal, 1.0f);
    const float4 straightB = global->values[1].t, straightC = global->values[2].t;
    ASSERT_NEAR(0.0f, math::length3(straightC - goal), 1e-4f);
    struct Case
    {
        float bend, tolerance;
    };
    const Case cases[] = {{-1e-3f, 5e-4f}, {-1e-5f, 5e-5f}, {2e-7f, 1e-5f}};
    for (const Case& c : cases)
    {
        local->values[0].q = {0, 0, 0, 1};
        local->values[1].q = LimbRotZ(c.bend);
        Solve(goal, 1.0f);
        EXPECT_NEAR(0.0f, math::length3(global->values[1].t - straightB), c.tolerance) << c.bend;
        EXPECT_NEAR(0.0f, math::length3(global->values[2].t - straightC), c.tolerance) << c.bend;
    }
}

TEST_F(LimbTests, AnUnreachableGoalStraightensTheLimbTowardItAndStretchLengthensIt)
{
    local->values[1].q = LimbRotZ(0.3f);
    Solve({3, 1, 0, 0}, 1.0f);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR((float4 {2, 1, 0, 0})[i], global->values[2].t[i], 2e-3f) << i;

    // Stretch 0.1 on a limb of two unit bones: none at 1.5, a little at 1.9, the full 10 % at 2.5.
    struct Case
    {
        float distance, factor;
    };
    const Case cases[] = {{1.5f, 1.0f}, {1.9f, 1.00625f}, {2.5f, 1.1f}};
    for (const Case& c : cases)
    {
        local->values[0].q = local->values[1].q = {0, 0, 0, 1};
        local->values[1].t = local->values[2].t = {1, 0, 0, 0};
        SkeletonPoseComputeGlobal(*skeleton, *local, *global);
        LimbStretch(*skeleton, 0, 1, 2, {c.distance, 1, 0, 0}, {0.1f, 0.1f, 0.1f, 0.1f}, *local, *global);
        EXPECT_NEAR(c.factor, local->values[1].t.x, 1e-5f) << c.distance;
        EXPECT_NEAR(c.factor, local->values[2].t.x, 1e-5f) << c.distance;
    }
}

TEST_F(LimbTests, TheHintTurnsTheLimbsPlaneFadingWhenTheLimbIsNearlyStraight)
{
    // A bend whose middle joint stands h off the line A-C; the hint lies a quarter turn away
    // about that line. With fade 0.05 of the limb's length s: nothing up to s, all beyond 2s,
    // between them the arc's vector part scaled by (h - s) / s.
    const float heights[] = {0.05f, 0.15f, 0.5f};
    for (float h : heights)
    {
        SkeletonPoseComputeGlobal(*skeleton, *local, *global);
        global->values[0].q = {0, 0, 0, 1};
        global->values[0].t = {0, 0, 0, 0};
        global->values[1].t = {1, h, 0, 0};
        global->values[2].t = {2, 0, 0, 0};
        LimbHintRotate(*skeleton, 0, 1, 2, {1, 0, 5, 0}, 1.0f, *local, *global, 0.05f);
        const float s = 2.0f * std::sqrt(1.0f + h * h) * 0.05f;
        const float fade = h <= s ? 0.0f : (h > 2 * s ? 1.0f : (h - s) / s);
        EXPECT_NEAR(2.0f * std::atan(fade), LimbAngleOf(global->values[0].q), 1e-4f) << h;
        // The turn is about the line A-C.
        if (fade > 0)
        {
            EXPECT_NEAR(1.0f, std::fabs(global->values[0].q.x) / math::length3(global->values[0].q), 1e-4f) << h;
        }
    }
}

TEST_F(LimbTests, AHintOppositeTheMiddleJointTurnsTheLimbsPlaneHalfATurn)
{
    // The middle joint stands 0.5 off the line A-C; the hint lies `off` radians short of straight
    // opposite it about that line. The scaled arc turns by 2·atan(t / tan(off / 2)), which tends
    // to half a turn as the hint comes opposite; without weight nothing turns. `tilted` turns the
    // whole limb off the axes, so the projections round.
    struct Case
    {
        float off, weight;
        bool tilted;
    };
    const Case cases[] = {
        {0, 1, false}, {0, 0.3f, false}, {0, 1, true}, {0, 0.3f, true}, {0, 0, false}, {1e-3f, 1, true}, {1e-3f, 0.3f, true}, {2e-5f, 0.3f, true}, {2e-5f, 1, true}};
    for (const Case& c : cases)
    {
        const float4 tilt = c.tilted ? math::normalize4({0.3f, -0.5f, 0.7f, 0.4f}) : math::quatIdentity();
        const auto place = [&](const float4& p) { return math::quatRotate(tilt, p); };
        SkeletonPoseComputeGlobal(*skeleton, *local, *global);
        global->values[0].q = tilt;
        global->values[0].t = {0, 0, 0, 0};
        global->values[1].t = place({1, 0.5f, 0, 0});
        global->values[2].t = place({2, 0, 0, 0});
        const float4 hint = place({1, -5 * std::cos(c.off), 5 * std::sin(c.off), 0});
        LimbHintRotate(*skeleton, 0, 1, 2, hint, c.weight, *local, *global, 0.05f);

        const float4 turn = math::quatMul(global->values[0].q, math::quatConj(tilt));
        const double expected = c.weight == 0 ? 0.0 : (c.off == 0 ? M_PI : 2.0 * std::atan(c.weight / std::tan(c.off / 2.0)));
        EXPECT_NEAR(1.0f, math::dot4(global->values[0].q, global->values[0].q), 1e-5f) << c.off << " " << c.weight << " " << c.tilted;
        EXPECT_NEAR(1.0f, math::dot4(local->values[0].q, local->values[0].q), 1e-5f) << c.off << " " << c.weight << " " << c.tilted;
        EXPECT_NEAR(expected, LimbAngleOf(turn), 2e-3) << c.off << " " << c.weight << " " << c.tilted;
        if (c.weight > 0)
        {
            // About the line A-C.
            const float4 line = place({1, 0, 0, 0});
            EXPECT_NEAR(1.0f, std::fabs(math::dot3(turn, line)) / math::length3(turn), 1e-4f) << c.off << " " << c.weight << " " << c.tilted;
        }
        if (c.weight == 1)
        {
            // The middle joint comes round onto the hint's side.
            const float4 middle = math::quatRotate(turn, place({0, 0.5f, 0, 0}));
            EXPECT_GT(math::dot3(LimbUnit(middle), LimbUnit(place({0, -std::cos(c.off), std::sin(c.off), 0}))), 1.0f - 1e-5f) << c.off << " " << c.tilted;
        }
    }
}

TEST_F(LimbTests, TwistMovesBetweenABoneAndItsChildByTheFactor)
{
    struct Case
    {
        float a, b, factor, expectedA, expectedB;
    };
    const float degrees = static_cast<float>(M_PI) / 180.0f;
    const Case cases[] = {{60, 0, 0.5f, 30, 30}, {60, 0, 0.0f, 0, 60}, {60, 0, 1.0f, 60, 0}, {-30, 50, 0.5f, -15, 35}};
    human::HumanRig rig;
    rig.m_Skeleton = skeleton;
    rig.m_HumanBoneIndex[human::kLeftUpperArm] = 0;
    rig.m_HumanBoneIndex[human::kLeftLowerArm] = 1;
    rig.m_HumanBoneIndex[human::kLeftHand] = 2;
    for (const Case& c : cases)
    {
        local->values[1].q = LimbRotX(c.a * degrees);
        local->values[2].q = LimbRotX(c.b * degrees);
        human::DistributeLimbTwist(rig, *local, *work, human::kLeftLowerArm, human::kLeftHand, {c.factor, c.factor, c.factor, c.factor});
        EXPECT_NEAR(c.expectedA, 2.0f * std::atan2(local->values[1].q.x, local->values[1].q.w) / degrees, 1e-2f) << c.a << " " << c.factor;
        EXPECT_NEAR(c.expectedB, 2.0f * std::atan2(local->values[2].q.x, local->values[2].q.w) / degrees, 1e-2f) << c.a << " " << c.factor;
    }

    // The end bone's twist goes up to its parent; a rotation about y stays.
    local->values[1].q = {0, 0, 0, 1};
    local->values[2].q = LimbRotX(40 * degrees);
    human::MoveEndTwistToLimb(rig, *local, *work, human::kLeftLowerArm, human::kLeftHand, 0.05f, true);
    EXPECT_NEAR(40.0f, LimbAngleOf(local->values[1].q) / degrees, 1e-3f);
    EXPECT_NEAR(0.0f, LimbAngleOf(local->values[2].q) / degrees, 1e-2f);
    local->values[1].q = {0, 0, 0, 1};
    local->values[2].q = {0, std::sin(0.2f), 0, std::cos(0.2f)};
    human::MoveEndTwistToLimb(rig, *local, *work, human::kLeftLowerArm, human::kLeftHand, 0.05f, true);
    EXPECT_NEAR(0.0f, LimbAngleOf(local->values[1].q), 1e-5f);
    EXPECT_NEAR(0.4f, LimbAngleOf(local->values[2].q), 1e-5f);

    // A hand goal a quarter turn about x, under identity parents: the turn lands on the forearm.
    local->values[0].q = local->values[1].q = local->values[2].q = {0, 0, 0, 1};
    SkeletonPoseComputeGlobal(*skeleton, *local, *global);
    human::SetEndBoneFromGoal(rig, LimbRotX(static_cast<float>(M_PI) / 2), human::kLeftHandGoal, *local, *global, *work);
    EXPECT_NEAR(90.0f, LimbAngleOf(local->values[1].q) / degrees, 1e-2f);
    EXPECT_NEAR(0.0f, LimbAngleOf(local->values[2].q) / degrees, 1e-2f);
}

TEST_F(LimbTests, TwistIsSharedInItsShortestAngleKeepingTheBoneAxisAndTheLimbsEnd)
{
    const float degrees = static_cast<float>(M_PI) / 180.0f;
    human::HumanRig rig;
    rig.m_Skeleton = skeleton;
    rig.m_HumanBoneIndex[human::kLeftLowerArm] = 1;
    rig.m_HumanBoneIndex[human::kLeftHand] = 2;
    const float4 half {0.5f, 0.5f, 0.5f, 0.5f};

    // A twist of 200 degrees counts as -160: half of it stays, half goes to the child.
    local->values[1].q = LimbRotX(200 * degrees);
    local->values[2].q = {0, 0, 0, 1};
    human::DistributeLimbTwist(rig, *local, *work, human::kLeftLowerArm, human::kLeftHand, half);
    // The angle of a twist about x, whichever sign its quaternion has.
    auto twistDegrees = [&](const float4& q) { return 2.0f * std::atan2(q.w < 0 ? -q.x : q.x, std::fabs(q.w)) / degrees; };
    EXPECT_NEAR(-80.0f, twistDegrees(local->values[1].q), 1e-2f);
    EXPECT_NEAR(-80.0f, twistDegrees(local->values[2].q), 1e-2f);

    // With swing: the bone keeps pointing where it did and the pair's rotation stays.
    const float4 a = math::quatMul(LimbRotZ(0.5f), LimbRotX(0.6f)), b = math::quatMul(LimbRotZ(0.2f), LimbRotX(-0.3f));
    local->values[1].q = a;
    local->values[2].q = b;
    human::DistributeLimbTwist(rig, *local, *work, human::kLeftLowerArm, human::kLeftHand, half);
    const float4 axisBefore = math::quatRotate(a, {1, 0, 0, 0}), axisAfter = math::quatRotate(local->values[1].q, {1, 0, 0, 0});
    for (int lane = 0; lane < 3; ++lane)
        EXPECT_NEAR(axisBefore[lane], axisAfter[lane], 1e-5f) << lane;
    EXPECT_NEAR(1.0f, std::fabs(math::dot4(math::quatMul(a, b), math::quatMul(local->values[1].q, local->values[2].q))), 1e-6f);
    EXPECT_LT(std::fabs(math::dot4(a, local->values[1].q)), 0.9999f) << "some twist moved";

    // The middle bone's axis along y: a turn of the end bone about x is no twist of it.
    skeleton->axes[1].postRotation = LimbRotZ(static_cast<float>(M_PI) / 2);
    local->values[1].q = {0, 0, 0, 1};
    local->values[2].q = LimbRotX(40 * degrees);
    human::MoveEndTwistToLimb(rig, *local, *work, human::kLeftLowerArm, human::kLeftHand, 0.05f, true);
    EXPECT_NEAR(0.0f, LimbAngleOf(local->values[1].q), 1e-5f);
    EXPECT_NEAR(40.0f, LimbAngleOf(local->values[2].q) / degrees, 1e-3f);
}
}
