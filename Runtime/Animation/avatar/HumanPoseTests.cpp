#include "Runtime/Animation/avatar/HumanPose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
using vuzuriz::math::float4;
using namespace vuzuriz::human;

void ExpectNear4(const float4& expected, const float4& actual, const char* what)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-5f) << what << " lane " << i;
}

const float kHalfSqrt2 = 0.70710678f;

TEST(HumanPoseTests, PoseArithmeticMatchesHandComputedValues)
{
    struct Case
    {
        const char* name;
        void (*run)(HumanPose& out);
        float4 rootT, rootQ;
        float muscle0;
    };
    const Case cases[] = {
        // Root: a = (1,0,0) turned a quarter about z, b = (1,0,0): b's offset turns with a.
        {"add",
            [](HumanPose& out) {
                HumanPose a, b;
                a.m_RootX.t = {1, 0, 0, 0};
                a.m_RootX.q = {0, 0, kHalfSqrt2, kHalfSqrt2};
                b.m_RootX.t = {1, 0, 0, 0};
                a.m_DoFArray[0] = 0.25f;
                b.m_DoFArray[0] = 0.5f;
                HumanPoseAdd(out, a, b);
            },
            {1, 1, 0, 0}, {0, 0, kHalfSqrt2, kHalfSqrt2}, 0.75f},
        // (a − b) brings a into b's frame; scale always ends at 1.
        {"sub",
            [](HumanPose& out) {
                HumanPose a, b;
                a.m_RootX.t = {1, 2, 0, 0};
                b.m_RootX.t = {1, 0, 0, 0};
                b.m_RootX.q = {0, 0, kHalfSqrt2, kHalfSqrt2};
                b.m_RootX.s = {2, 2, 2, 2};
                a.m_DoFArray[0] = 0.25f;
                b.m_DoFArray[0] = 0.5f;
                HumanPoseSub(out, a, b);
            },
            {2, 0, 0, 0}, {0, 0, -kHalfSqrt2, kHalfSqrt2}, -0.25f},
        // Two inputs of a quarter each, the second's rotation in the other hemisphere: it is
        // added negated; the missing half of the weight goes to w at the end.
        {"blend",
            [](HumanPose& out) {
                HumanPose a, b;
                a.m_RootX.t = {2, 0, 0, 0};
                b.m_RootX.t = {0, 4, 0, 0};
                b.m_RootX.q = {0, 0, -kHalfSqrt2, -kHalfSqrt2};
                a.m_DoFArray[0] = 0.4f;
                b.m_DoFArray[0] = 0.8f;
                HumanPoseClearForBlend(out);
                HumanPoseBlendAdd(out, a, 0.25f);
                HumanPoseBlendAdd(out, b, 0.25f);
                const float sum = 0.5f;
                HumanPoseBlendEnd(out, &sum);
            },
            {0.5f, 1, 0, 0}, {0, 0, 0.18736555f, 0.98229026f}, 0.3f},
        // Mirroring about x = 0: x of translations flips, q's y and z flip, left-right muscles
        // change sign.
        {"mirror",
            [](HumanPose& out) {
                out.m_RootX.t = {1, 2, 3, 4};
                out.m_RootX.q = {0.1f, 0.2f, 0.3f, 0.927362f};
                out.m_DoFArray[0] = 0.3f;
                HumanPoseMirror(out);
            },
            {-1, 2, 3, 0}, {0.1f, -0.2f, -0.3f, 0.927362f}, 0.3f},
        // Half an overriding layer: lerped muscles and translation, shortest-arc rotation.
        {"lerp",
            [](HumanPose& out) {
                HumanPose in;
                in.m_RootX.t = {2, 0, 0, 0};
                in.m_RootX.q = {0, 0, -kHalfSqrt2, -kHalfSqrt2};
                in.m_DoFArray[0] = 1.0f;
                HumanPoseLerp(out, in, 0.5f, HumanPoseMask());
            },
            {1, 0, 0, 0}, {0, 0, 0.38268343f, 0.92387953f}, 0.5f},
        // An additive layer at half weight: half the turn and half the offset, after out's own.
        {"additive",
            [](HumanPose& out) {
                HumanPose in;
                out.m_RootX.t = {1, 0, 0, 0};
                in.m_RootX.t = {2, 0, 0, 0};
                in.m_RootX.q = {0, 0, 1, 0};
                in.m_DoFArray[0] = 0.5f;
                out.m_DoFArray[0] = 0.25f;
                HumanPoseAdditive(out, in, 0.5f, HumanPoseMask());
            },
            {2, 0, 0, 0}, {0, 0, 1, 0}, 0.5f},
    };
    for (const Case& c : cases)
    {
        HumanPose out;
        c.run(out);
        ExpectNear4(c.rootT, out.m_RootX.t, c.name);
        ExpectNear4(c.rootQ, out.m_RootX.q, c.name);
        EXPECT_NEAR(c.muscle0, out.m_DoFArray[0], 1e-6f) << c.name;
    }
}

TEST(HumanPoseTests, BlendEndAddsWhatTheWeightsLeftToTheRotation)
{
    struct Case
    {
        float sum;
        float4 q;
    };
    const Case cases[] = {{0.25f, {0.5547002f, 0, 0, 0.8320503f}}, {1.5f, {1, 0, 0, 0}}, {-1.0f, {0.4472136f, 0, 0, 0.8944272f}}};
    for (const Case& c : cases)
    {
        HumanPose pose;
        pose.m_RootX.q = {0.5f, 0, 0, 0};
        HumanPoseBlendEnd(pose, &c.sum);
        ExpectNear4(c.q, pose.m_RootX.q, "blend end");
    }
    // After a clear the first input keeps its sign unless every lane is negative.
    HumanPose acc, in;
    in.m_RootX.q = {-0.5f, -0.5f, -0.5f, -0.5f};
    HumanPoseClearForBlend(acc);
    HumanPoseBlendAdd(acc, in, 1.0f);
    ExpectNear4({0.5f, 0.5f, 0.5f, 0.5f}, acc.m_RootX.q, "all negative");
}

TEST(HumanPoseTests, MirrorExchangesSidesAndTurnsTheGoalsAndTwiceRestoresThePose)
{
    HumanPose pose;
    pose.m_DoFArray[1] = 0.3f;   // spine left-right
    pose.m_DoFArray[21] = 0.1f;  // left upper leg front-back
    pose.m_DoFArray[29] = 0.2f;  // right upper leg front-back
    pose.m_DoFArray[40] = -0.4f; // left arm front-back
    pose.m_LeftHandPose.m_DoFArray[3] = 0.6f;
    pose.m_TDoFArray[5] = {1, 2, 3, 4};
    pose.m_GoalArray[0].m_X.t = {0.2f, 0, 0.1f, 0};
    pose.m_GoalArray[0].m_WeightT = 1.0f;
    const HumanPose original = pose;
    HumanPoseMirror(pose);
    EXPECT_FLOAT_EQ(-0.3f, pose.m_DoFArray[1]);
    EXPECT_FLOAT_EQ(0.2f, pose.m_DoFArray[21]);
    EXPECT_FLOAT_EQ(0.1f, pose.m_DoFArray[29]);
    EXPECT_FLOAT_EQ(-0.4f, pose.m_DoFArray[49]);
    EXPECT_FLOAT_EQ(0.6f, pose.m_RightHandPose.m_DoFArray[3]);
    EXPECT_FLOAT_EQ(0.0f, pose.m_LeftHandPose.m_DoFArray[3]);
    ExpectNear4({-1, 2, 3, 0}, pose.m_TDoFArray[9], "translation slot");
    // The left foot's transform moved to the right foot, mirrored and turned half about y;
    // the weight stayed in its slot.
    ExpectNear4({-0.2f, 0, 0.1f, 0}, pose.m_GoalArray[1].m_X.t, "goal t");
    ExpectNear4({0, 1, 0, 0}, pose.m_GoalArray[1].m_X.q, "foot goal q");
    ExpectNear4({0, 0, 1, 0}, pose.m_GoalArray[3].m_X.q, "hand goal q");
    EXPECT_FLOAT_EQ(1.0f, pose.m_GoalArray[0].m_WeightT);

    HumanPoseMirror(pose);
    for (int i = 0; i < kMuscleCount; ++i)
        EXPECT_FLOAT_EQ(original.m_DoFArray[i], pose.m_DoFArray[i]) << i;
    ExpectNear4({1, 2, 3, 0}, pose.m_TDoFArray[5], "slot back");
    for (int g = 0; g < kGoalCount; ++g)
    {
        const float4 q = pose.m_GoalArray[g].m_X.q;
        const float sign = q.w < 0 ? -1.0f : 1.0f;
        ExpectNear4(original.m_GoalArray[g].m_X.q, q * sign, "goal q back");
    }
}

TEST(HumanPoseTests, MasksSelectWhatIsCopiedResetAndBlended)
{
    HumanPose src;
    for (int i = 0; i < kMuscleCount; ++i)
        src.m_DoFArray[i] = 1.0f;
    for (float4& t : src.m_TDoFArray)
        t = {1, 1, 1, 1};
    src.m_RootX.t = {5, 0, 0, 0};
    HumanPoseMask mask;
    mask.word2 &= ~1u; // bit 64: translation slot 2
    HumanPose dst;
    HumanPoseCopyMasked(dst, src, mask);
    ExpectNear4({0, 0, 0, 0}, dst.m_TDoFArray[2], "slot 2");
    ExpectNear4({1, 1, 1, 1}, dst.m_TDoFArray[3], "slot 3");
    EXPECT_FLOAT_EQ(1.0f, dst.m_DoFArray[54]);
    ExpectNear4({5, 0, 0, 0}, dst.m_RootX.t, "root");

    HumanPoseMask noRoot;
    noRoot.Set(kMaskRootBit, false);
    noRoot.Set(kMaskFirstMuscleBit + 7, false);
    HumanPoseResetMasked(dst, noRoot);
    ExpectNear4({0, 0, 0, 0}, dst.m_RootX.t, "root reset");
    EXPECT_FLOAT_EQ(0.0f, dst.m_DoFArray[7]);
    EXPECT_FLOAT_EQ(1.0f, dst.m_DoFArray[8]);

    // Lerp at 1 copies the selected parts even across hemispheres; at 0 it leaves them.
    HumanPose out, in;
    in.m_RootX.q = {0, 0, 0, -1};
    in.m_DoFArray[3] = 0.7f;
    HumanPoseLerp(out, in, 0.0f, HumanPoseMask());
    EXPECT_FLOAT_EQ(0.0f, out.m_DoFArray[3]);
    HumanPoseLerp(out, in, 1.0f, noRoot);
    EXPECT_FLOAT_EQ(0.7f, out.m_DoFArray[3]);
    ExpectNear4({0, 0, 0, 1}, out.m_RootX.q, "unselected root");
    HumanPoseLerp(out, in, 1.0f, HumanPoseMask());
    ExpectNear4({0, 0, 0, -1}, out.m_RootX.q, "copied root");

    // Sub of a pose from itself: identity transforms and no muscles.
    HumanPose zero;
    HumanPoseSub(zero, src, src);
    ExpectNear4({0, 0, 0, 0}, zero.m_RootX.t, "sub t");
    ExpectNear4({0, 0, 0, 1}, zero.m_RootX.q, "sub q");
    EXPECT_FLOAT_EQ(0.0f, zero.m_DoFArray[0]);
}

TEST(HumanPoseTests, TheHandGoalAxesUseTheStoredHalfRootOfTwo)
{
    uint32_t bits = 0;
    const float4 hand = HumanGoalAxisRotation(kLeftHandGoal);
    std::memcpy(&bits, &hand.x, sizeof(bits));
    EXPECT_EQ(0x3F3504F7u, bits);
    ExpectNear4({0.5f, -0.5f, 0.5f, 0.5f}, HumanGoalAxisRotation(kRightFootGoal), "foot axis");
}
}
