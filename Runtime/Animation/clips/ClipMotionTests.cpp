#include "Runtime/Animation/clips/ClipMotion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using namespace vuzuriz;
using namespace vuzuriz::animation;
using math::float4;
using math::xform;

// A clip constant with its start and stop values beside it, so its offsets stay short.
struct MotionTestClip
{
    ClipMuscleConstant clip;
    ValueDelta deltas[8] = {};

    MotionTestClip(float length, bool loop)
    {
        clip.m_StopTime = length;
        clip.m_LoopTime = loop;
        clip.m_ValueArrayDeltaCount = 8;
        clip.m_ValueArrayDelta.Set(deltas);
    }
    // Curve `position` drives slot `slot`, going from `start` to `stop`.
    void Curve(int slot, int position, float start, float stop)
    {
        clip.m_IndexArray[slot] = position;
        deltas[position] = ValueDelta {start, stop};
    }
};

void ExpectMotionNear(const float4& expected, const float4& actual, const char* what, float tolerance = 1e-4f)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i], actual[i], tolerance) << what << " lane " << i;
}

// Plays a clip whose root moves forward (z) one unit per second for `seconds` at `fps`, as the
// clip playable does each frame: sample at the previous and the current time, evaluate the
// step, and move the body by the step's delta.
float4 PlayForward(float length, float fps, float seconds)
{
    MotionTestClip forward(length, true);
    forward.Curve(kRootSlot + 2, 0, 0.0f, length);
    const int frames = static_cast<int>(std::lround(seconds * fps));
    const float dt = 1.0f / fps;
    xform body;
    float time = 0;
    for (int frame = 0; frame < frames; ++frame)
    {
        ClipMotionInput input;
        input.previousTime = time;
        input.time = time + dt / length;
        float sample[2][8] = {};
        const float times[2] = {input.previousTime, input.time};
        for (int s = 0; s < 2; ++s)
            sample[s][0] = ClipTimeFromNormalized(times[s], 0, length, 0, true, 1, nullptr, nullptr, false);
        MotionOutput out;
        EvaluateClipMotion(forward.clip, input, sample[0], sample[1], out, 0);
        xform delta;
        MotionOutputDeltaX(delta, out);
        body = math::xformMul(body, delta);
        time = input.time;
    }
    return body.t;
}

TEST(ClipMotionTests, ARootMovingOneUnitPerSecondMovesTheBodyByThatMuchAtEveryFrameRate)
{
    struct Case
    {
        float length, fps, seconds;
    };
    // Whole seconds and steps across the loop of a one- and a two-second clip.
    const Case cases[] = {{1.0f, 30, 1.0f}, {1.0f, 60, 1.0f}, {1.0f, 144, 1.0f}, {1.0f, 24, 2.5f}, {2.0f, 50, 3.0f}, {0.5f, 60, 1.0f}};
    for (const Case& c : cases)
        ExpectMotionNear({0, 0, c.seconds, 0}, PlayForward(c.length, c.fps, c.seconds), "body", 2e-3f * c.seconds);
}

TEST(ClipMotionTests, StepsAcrossLoopsBackwardsAndAtSpeedZero)
{
    struct Case
    {
        bool loop;
        float previousTime, time, speed, previousZ, z;
        float deltaTime, velocityZ;
    };
    // Motion track z from 0 at the start to 1 at the stop of a two-second clip.
    const Case cases[] = {
        {false, 0.25f, 0.5f, 1.0f, 0.1f, 0.7f, 0.5f, 1.2f},
        {true, 0.8f, 1.2f, 1.0f, 0.8f, 0.2f, 0.8f, 0.5f},
        {true, 0.8f, 2.2f, 1.0f, 0.8f, 0.2f, 2.8f, 1.4f / 2.8f},
        {true, 1.2f, 0.8f, -1.0f, 0.2f, 0.8f, -0.8f, 0.5f},
        {true, 0.2f, 0.7f, 0.0f, 0.2f, 0.7f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        MotionTestClip motion(2.0f, c.loop);
        motion.Curve(kMotionSlot + 2, 0, 0.0f, 1.0f);
        ClipMotionInput input;
        input.previousTime = c.previousTime;
        input.time = c.time;
        input.speed = c.speed;
        const float previous[8] = {c.previousZ};
        const float current[8] = {c.z};
        MotionOutput out;
        EvaluateClipMotion(motion.clip, input, previous, current, out, 0);
        EXPECT_NEAR(c.deltaTime, out.deltaTime, 1e-5f) << c.previousTime << " -> " << c.time;
        ExpectMotionNear({0, 0, c.velocityZ, 0}, out.velocity, "velocity");
    }

    // Neither motion nor root curves: a generic node stays at rest.
    MotionTestClip empty(1.0f, false);
    ClipMotionInput input;
    input.time = 0.5f;
    const float none[8] = {};
    MotionOutput out;
    out.deltaTime = 3;
    EvaluateClipMotion(empty.clip, input, none, none, out, 0);
    EXPECT_EQ(0.0f, out.deltaTime);
    ExpectMotionNear({0, 0, 0, 0}, out.velocity, "at rest");
}

TEST(ClipMotionTests, LoopBlendLevelAndTheProjectedRoot)
{
    // Start at (1, 0, 0) facing 0 degrees, stop at (1, 0, 2) facing 40; the root at the start.
    MotionTestClip turning(1.0f, true);
    turning.clip.m_LoopBlend = true;
    turning.Curve(kRootSlot + 0, 0, 1.0f, 1.0f);
    turning.Curve(kRootSlot + 2, 1, 0.0f, 2.0f);
    const float half = 20.0f * 3.14159265f / 180.0f;
    turning.Curve(kRootSlot + 4, 2, 0.0f, std::sin(half));
    turning.Curve(kRootSlot + 6, 3, 1.0f, std::cos(half));
    ClipMotionInput input;
    input.previousTime = 0.5f;
    input.time = 0.5f;
    const float atStart[8] = {1.0f, 0.0f, 0.0f, 1.0f};
    MotionOutput out;
    EvaluateClipMotion(turning.clip, input, atStart, atStart, out, 0);
    ExpectMotionNear({0.117f, 0, 1.321f, 0}, out.rootX.t, "loop blend", 1e-3f);
    EXPECT_NEAR(20.6f, 2.0f * std::atan2(out.rootX.q.y, out.rootX.q.w) * 180.0f / 3.14159265f, 0.1f);
    EXPECT_FLOAT_EQ(1.0f, out.horizontalMotionWeight);

    // A pitched root keeps only its yaw as motion; the level lowers rootX.
    MotionTestClip tilted(1.0f, false);
    tilted.clip.m_Level = 0.25f;
    for (int k = 0; k < 7; ++k)
        tilted.Curve(kRootSlot + k, k, k == 6 ? 1.0f : 0.0f, k == 6 ? 1.0f : 0.0f);
    const float4 yaw {0, std::sin(0.2617994f), 0, std::cos(0.2617994f)};
    const float4 pitch {std::sin(0.3490659f), 0, 0, std::cos(0.3490659f)};
    const float4 q = math::quatMul(yaw, pitch);
    const float root[8] = {0, 1, 0, q.x, q.y, q.z, q.w};
    input.previousTime = input.time = 0.5f;
    input.relativeToStart = false;
    EvaluateClipMotion(tilted.clip, input, root, root, out, 0);
    EXPECT_NEAR(30.0f, 2.0f * std::atan2(out.motionX.q.y, out.motionX.q.w) * 180.0f / 3.14159265f, 1e-3f);
    EXPECT_NEAR(-0.25f, out.rootX.t.y, 1e-5f);
}

TEST(ClipMotionTests, TheFeetStepOnlyByWhatMovesThemInThePose)
{
    struct Case
    {
        const char* what;
        float level;
        bool keepHeight, loopBlend, mirror;
        float rootStopZ, yawDegrees, leftStepZ;
        float4 leftDelta, rightDelta;
    };
    // A root standing at height 1 with the feet at (±0.1, 0.2, 0.3) below it; a step from 0.25 to
    // 0.5 of a one-second clip. What the clip's settings keep in the pose at both times moves no
    // foot; the loop correction moves them as far as it moves the pose over the step.
    const Case cases[] = {
        {"a turn in place", 0, false, false, false, 0, 30, 0, {0.1366f, 0, -0.0902f, 0}, {0.1634f, 0, 0.0098f, 0}},
        {"the level", 0.25f, false, false, false, 0, 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"the kept height", 0, true, false, false, 0, 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"the loop correction", 0, false, true, false, 2, 0, 0, {0, 0, 0.5f, 0}, {0, 0, 0.5f, 0}},
        {"mirrored", 0, false, false, true, 0, 0, 0.2f, {0, 0, 0, 0}, {0, 0, 0.2f, 0}},
    };
    for (const Case& c : cases)
    {
        ClipMuscleConstant clip;
        ValueDelta deltas[21] = {};
        clip.m_StopTime = 1.0f;
        clip.m_LoopTime = c.loopBlend;
        clip.m_LoopBlend = c.loopBlend;
        clip.m_Level = c.level;
        clip.m_KeepOriginalPositionY = c.keepHeight;
        clip.m_Mirror = c.mirror;
        clip.m_ValueArrayDeltaCount = 21;
        clip.m_ValueArrayDelta.Set(deltas);
        for (int i = 0; i < 21; ++i)
            clip.m_IndexArray[kRootSlot + i] = i;
        deltas[1] = ValueDelta {1, 1};
        deltas[2] = ValueDelta {0, c.rootStopZ};
        deltas[6] = ValueDelta {1, 1};
        const float half = c.yawDegrees * 3.14159265f / 360.0f;
        float previous[21] = {0, 1, 0, 0, 0, 0, 1, 0.1f, 0.2f, 0.3f, 0, 0, 0, 1, -0.1f, 0.2f, 0.3f, 0, 0, 0, 1};
        float current[21];
        std::copy(previous, previous + 21, current);
        current[4] = std::sin(half);
        current[6] = std::cos(half);
        current[9] += c.leftStepZ;
        ClipMotionInput input;
        input.previousTime = 0.25f;
        input.time = 0.5f;
        MotionOutput out;
        EvaluateClipMotion(clip, input, previous, current, out, 1);
        ASSERT_NEAR(0.25f, out.deltaTime, 1e-6f) << c.what;
        ExpectMotionNear(c.leftDelta, out.leftFootDeltaX.t, c.what, 1e-3f);
        ExpectMotionNear(c.rightDelta, out.rightFootDeltaX.t, c.what, 1e-3f);
        EXPECT_NEAR(math::length3(c.leftDelta) / 0.25f, out.leftFootSpeed, 4e-3f) << c.what;
        EXPECT_NEAR(math::length3(c.rightDelta) / 0.25f, out.rightFootSpeed, 4e-3f) << c.what;
        EXPECT_NEAR(c.yawDegrees * 3.14159265f / 180.0f / 0.25f, out.leftFootAngularSpeed, 1e-3f) << c.what;
    }
}

// A clip whose root curves (positions 0-6) go from `start` to `stop`, sampled at `previous` and
// `current`, evaluated for the step 0.25 -> 0.5 of a one-second clip.
struct RootStep
{
    ClipMuscleConstant clip;
    ValueDelta deltas[7] = {};
    float previous[7] = {0, 0, 0, 0, 0, 0, 1};
    float current[7] = {0, 0, 0, 0, 0, 0, 1};
    ClipMotionInput input;

    RootStep()
    {
        clip.m_StopTime = 1.0f;
        clip.m_ValueArrayDeltaCount = 7;
        clip.m_ValueArrayDelta.Set(deltas);
        for (int i = 0; i < 7; ++i)
            clip.m_IndexArray[kRootSlot + i] = i;
        deltas[6] = ValueDelta {1, 1};
        input.previousTime = 0.25f;
        input.time = 0.5f;
    }
    static void Set(float* values, const xform& x)
    {
        const float v[7] = {x.t.x, x.t.y, x.t.z, x.q.x, x.q.y, x.q.z, x.q.w};
        std::copy(v, v + 7, values);
    }
    void Ends(const xform& start, const xform& stop)
    {
        float a[7], b[7];
        Set(a, start);
        Set(b, stop);
        for (int i = 0; i < 7; ++i)
            deltas[i] = ValueDelta {a[i], b[i]};
    }
    MotionOutput Evaluate(int humanoid = 0)
    {
        MotionOutput out;
        EvaluateClipMotion(clip, input, previous, current, out, humanoid);
        return out;
    }
};

xform At(float x, float y, float z, float yawDegrees = 0)
{
    xform r;
    r.t = {x, y, z, 0};
    r.q = {0, std::sin(yawDegrees * 3.14159265f / 360.0f), 0, std::cos(yawDegrees * 3.14159265f / 360.0f)};
    return r;
}

float YawDegrees(const float4& q)
{
    return 2.0f * std::atan2(q.y, q.w) * 180.0f / 3.14159265f;
}

TEST(ClipMotionTests, TheRootsOffsetsAndFrozenComponentsStayInThePose)
{
    // The orientation offset turns the motion frame: relative to the start the root's step forward
    // is turned by -30 degrees, and the pose keeps the -30 degrees.
    {
        RootStep step;
        RootStep::Set(step.current, At(0, 0, 1));
        step.clip.m_OrientationOffsetY = 30;
        const MotionOutput out = step.Evaluate();
        ExpectMotionNear({-0.5f, 0, 0.8660254f, 0}, out.motionX.t, "offset motion");
        EXPECT_NEAR(-30.0f, YawDegrees(out.rootX.q), 1e-3f);
        step.input.relativeToStart = false;
        EXPECT_NEAR(30.0f, YawDegrees(step.Evaluate().motionStartX.q), 1e-3f);
    }
    // Frozen height: no vertical velocity, the rise stays in the pose.
    {
        RootStep step;
        RootStep::Set(step.current, At(0, 0.5f, 1));
        step.clip.m_LoopBlendPositionY = true;
        const MotionOutput out = step.Evaluate();
        ExpectMotionNear({0, 0, 4, 0}, out.velocity, "frozen height");
        EXPECT_NEAR(0.5f, out.rootX.t.y, 1e-5f);
        EXPECT_FLOAT_EQ(1.0f, out.horizontalMotionWeight);
    }
    // Frozen ground position: no horizontal velocity and no horizontal weight.
    {
        RootStep step;
        RootStep::Set(step.current, At(0.5f, 0, 1));
        step.clip.m_LoopBlendPositionXZ = true;
        const MotionOutput out = step.Evaluate();
        ExpectMotionNear({0, 0, 0, 0}, out.velocity, "frozen ground position");
        ExpectMotionNear({0.5f, 0, 1, 0}, out.rootX.t, "kept ground position");
        EXPECT_EQ(0.0f, out.horizontalMotionWeight);
    }
    // Frozen orientation: a turn of the root is no angular velocity and stays in the pose.
    {
        RootStep step;
        RootStep::Set(step.current, At(0, 0, 0, 30));
        step.clip.m_LoopBlendOrientation = true;
        const MotionOutput out = step.Evaluate();
        ExpectMotionNear({0, 0, 0, 0}, out.angularVelocity, "frozen orientation");
        EXPECT_NEAR(30.0f, YawDegrees(out.rootX.q), 1e-3f);
    }
    // Height from the feet: the start and stop heights from the lower foot, the current height the
    // root's above the lower start foot.
    {
        RootStep step;
        step.Ends(At(0, 1, 0), At(0, 1.5f, 0));
        RootStep::Set(step.previous, At(0, 0.9f, 0));
        RootStep::Set(step.current, At(0, 0.7f, 0));
        step.clip.m_HeightFromFeet = true;
        step.clip.m_LeftFootStartX.t = {0, 0.1f, 0, 0};
        step.clip.m_RightFootStartX.t = {0, 0.4f, 0, 0};
        step.clip.m_DeltaPose.m_GoalArray[human::kLeftFootGoal].m_X.t = {0, 0.2f, 0, 0};
        step.clip.m_DeltaPose.m_GoalArray[human::kRightFootGoal].m_X.t = {0, 0.1f, 0, 0};
        const MotionOutput out = step.Evaluate(1);
        EXPECT_NEAR(0.0f, out.motionStartX.t.y, 1e-5f);
        EXPECT_NEAR(-0.2f, out.motionStopX.t.y, 1e-5f);
        EXPECT_NEAR(0.6f, out.motionX.t.y, 1e-5f);
        // A generic clip keeps the root's own heights.
        EXPECT_NEAR(0.5f, step.Evaluate(0).motionStopX.t.y, 1e-5f);
    }
}

TEST(ClipMotionTests, CycleOffsetsAndAccumulatedCyclesCountWholeLoops)
{
    // A motion track from (1, 0, 0) facing 0 to (1, 0, 2) facing 90 degrees over a two-second
    // loop; the cycle, seen from the start, is W = S^-1 E.
    MotionTestClip motion(2.0f, true);
    const xform S = At(1, 0, 0), E = At(1, 0, 2, 90);
    const float s[7] = {S.t.x, S.t.y, S.t.z, S.q.x, S.q.y, S.q.z, S.q.w};
    const float e[7] = {E.t.x, E.t.y, E.t.z, E.q.x, E.q.y, E.q.z, E.q.w};
    for (int i = 0; i < 7; ++i)
        motion.Curve(kMotionSlot + i, i, s[i], e[i]);
    const xform C = At(1, 0, 0.5f, 45);
    const float c[8] = {C.t.x, C.t.y, C.t.z, C.q.x, C.q.y, C.q.z, C.q.w};
    const xform W = math::xformInvMul(S, E);
    const xform relativeC = math::xformInvMul(S, C);
    struct Case
    {
        float time;
        bool relative;
        xform expected;
    };
    const xform W2 = math::xformMul(W, W);
    const xform inverseW = math::xformInvMul(W, xform());
    const Case cases[] = {
        {2.2f, true, math::xformMul(W2, relativeC)},
        {-1.3f, true, math::xformMul(inverseW, relativeC)},
        {1.2f, false, math::xformMul(math::xformMul(E, math::xformInvMul(S, xform())), C)},
        {0.7f, true, relativeC},
    };
    for (const Case& k : cases)
    {
        ClipMotionInput input;
        input.time = input.previousTime = k.time;
        input.accumulateCycles = true;
        input.relativeToStart = k.relative;
        MotionOutput out;
        EvaluateClipMotion(motion.clip, input, c, c, out, 0);
        ExpectMotionNear(k.expected.t, out.motionX.t, "accumulated", 1e-4f);
        EXPECT_NEAR(1.0f, std::fabs(math::dot4(k.expected.q, out.motionX.q)), 1e-5f) << k.time;
        ExpectMotionNear({0, 0, 0, 0}, out.velocity, "single instant");
    }

    // A cycle offset of 0.6, the state's or the clip's, makes the step 0.25 -> 0.5 cross the
    // loop: from 0.85 of the track on through the stop to 0.1 of it.
    MotionTestClip track(2.0f, true);
    track.Curve(kMotionSlot + 2, 0, 0.0f, 1.0f);
    const float previous[8] = {0.85f};
    const float current[8] = {0.1f};
    for (bool onClip : {false, true})
    {
        ClipMotionInput input;
        input.previousTime = 0.25f;
        input.time = 0.5f;
        (onClip ? track.clip.m_CycleOffset : input.cycleOffset) = 0.6f;
        MotionOutput out;
        EvaluateClipMotion(track.clip, input, previous, current, out, 0);
        EXPECT_NEAR(0.5f, out.deltaTime, 1e-5f) << onClip;
        ExpectMotionNear({0, 0, 0.5f, 0}, out.velocity, onClip ? "clip offset" : "state offset");
        track.clip.m_CycleOffset = 0;
    }
}

TEST(ClipMotionTests, ClipTimeFromNormalizedWrapsLoopsAndClampsTheRest)
{
    struct Case
    {
        float t, offset;
        bool loop, negative;
        float direction, normalized, cycle;
    };
    const Case cases[] = {
        {1.25f, 0, true, false, 1, 0.25f, 1},
        {-0.25f, 0, true, true, 1, 0.75f, 0},
        {1.25f, 0, false, false, 1, 1.0f, 0},
        {0.2f, 0, true, false, -1, 0.8f, 0},
        {0.5f, 0.6f, false, false, 1, 0.5f, 0},
    };
    for (const Case& c : cases)
    {
        float normalized = -1, cycle = -1;
        const float clipTime = ClipTimeFromNormalized(c.t, 1.0f, 3.0f, c.offset, c.loop, c.direction, &normalized, &cycle, c.negative);
        EXPECT_NEAR(c.normalized, normalized, 1e-6f) << c.t;
        EXPECT_EQ(c.cycle, cycle) << c.t;
        EXPECT_NEAR(1.0f + 2.0f * c.normalized, clipTime, 1e-6f) << c.t;
    }
}

TEST(ClipMotionTests, BlendingRecordsFillsMissingWeightWithIdentityAndKeepsFootMaxima)
{
    const human::HumanPoseMask all;
    MotionOutput a, b, acc;
    a.rootX.q = {0, 1, 0, 0};
    a.gravityWeight = 1.0f;
    a.leftFootSpeed = 0.5f;
    b.leftFootSpeed = 1.2f;
    b.motionX.q = {0, 0, 0, -1};
    acc.deltaTime = 0.4f;
    MotionOutputClearForBlend(acc);
    MotionOutputBlendAdd(acc, a, 0.25f, true, 1, all);
    const float sum = 0.25f;
    MotionOutputBlendEnd(acc, true, 1, all, sum);
    EXPECT_FLOAT_EQ(0.4f, acc.deltaTime);
    EXPECT_FLOAT_EQ(1.0f, acc.gravityWeight);
    ExpectMotionNear({0, 0.3162278f, 0, 0}, acc.rootX.q, "three quarters identity");
    EXPECT_NEAR(0.9486833f, acc.rootX.q.w, 1e-5f);
    MotionOutputBlendAdd(acc, b, 0.5f, true, 1, all);
    EXPECT_FLOAT_EQ(1.2f, acc.leftFootSpeed);
    // A non-humanoid node never touches the feet; weight 1 copies exactly.
    MotionOutput c;
    MotionOutputLerp(c, b, 1.0f, true, 0, all);
    EXPECT_FLOAT_EQ(0.0f, c.leftFootSpeed);
    ExpectMotionNear({0, 0, 0, 0}, c.motionX.q, "copied q");
    EXPECT_FLOAT_EQ(-1.0f, c.motionX.q.w);
    // Zero delta time: no velocities.
    MotionOutput still;
    xform turn;
    turn.t = {1, 0, 0, 0};
    turn.q = {0, std::sin(0.4f), 0, std::cos(0.4f)};
    MotionOutputSetVelocities(still, turn);
    ExpectMotionNear({0, 0, 0, 0}, still.velocity, "still");
    ExpectMotionNear({0, 0, 0, 0}, still.angularVelocity, "still angular");
    still.deltaTime = 2.0f;
    MotionOutputSetAngularVelocity(still, -turn.q);
    EXPECT_NEAR(-0.4f, still.angularVelocity.y, 1e-5f);
}

TEST(ClipMotionTests, TheClipHumanPoseAddsTheDeltaPoseByThePositionInTheCycle)
{
    struct Case
    {
        float time, speed, inputOffset, clipOffset;
        bool loop, blend;
        float muscle;
    };
    // The delta pose carries 1.0 on muscle 0; the sample 0.5. Its weight is the position in the
    // cycle, in the direction of play.
    const Case cases[] = {
        {1.25f, 1, 0, 0, true, true, 0.75f},
        {0.25f, -1, 0, 0, true, true, 1.25f},
        {1.75f, -1, 0, 0, true, true, 0.75f},
        {-0.25f, 1, 0, 0, true, true, 1.25f},
        {0.3f, 1, 0.2f, 0.1f, true, true, 1.1f},
        {0.3f, 1, 0, 0, true, false, 0.5f},
        {0.3f, 1, 0, 0, false, true, 0.5f},
        {0.1f, 1, -0.4f, 0, true, true, 0.2f},
    };
    for (const Case& c : cases)
    {
        MotionTestClip clip(1.0f, c.loop);
        clip.clip.m_LoopBlend = c.blend;
        clip.clip.m_CycleOffset = c.clipOffset;
        clip.clip.m_DeltaPose.m_DoFArray[0] = 1.0f;
        clip.clip.m_IndexArray[kFirstMuscleSlot] = 0;
        clip.clip.m_IndexArray[kLeftFootGoalSlot] = 1;
        const float values[8] = {0.5f, 0.2f};
        ClipMotionInput input;
        input.time = c.time;
        input.speed = c.speed;
        input.cycleOffset = c.inputOffset;
        MotionOutput motion;
        motion.rootX.t = {0, 1, 0, 0};
        human::HumanPose pose;
        EvaluateClipHumanPose(clip.clip, input, values, motion, pose);
        EXPECT_NEAR(c.muscle, pose.m_DoFArray[0], 1e-5f) << c.time << " " << c.speed;
        // Goals are placed from the motion's root.
        ExpectMotionNear({0.2f, 1, 0, 0}, pose.m_GoalArray[0].m_X.t, "goal");
    }
    MotionTestClip plain(1.0f, false);
    EXPECT_FALSE(HasHumanCurves(plain.clip));
    plain.clip.m_IndexArray[150] = 3;
    EXPECT_TRUE(HasHumanCurves(plain.clip));
}

TEST(ClipMotionTests, ARelativeHumanPoseIsThePoseLessTheClipsStartPoseWithItsGoalsReset)
{
    struct Case
    {
        const char* what;
        bool relative, referencePose;
        int32_t musclePosition;
        float muscle;
    };
    // The sample carries 0.5 on muscle 0, the deltas start at 0.2, the reference pose holds 0.125.
    const Case cases[] = {
        {"not relative", false, false, 0, 0.5f},
        {"from the deltas' start", true, false, 0, 0.3f},
        {"from the reference pose", true, true, 0, 0.375f},
        {"a position past the start values", true, false, 9, 0.7f},
    };
    for (const Case& c : cases)
    {
        MotionTestClip clip(1.0f, false);
        clip.Curve(kFirstMuscleSlot, 0, 0.2f, 0.9f);
        clip.clip.m_IndexArray[kLeftFootGoalSlot] = 1;
        float reference[8] = {0.125f, 0.4f};
        if (c.referencePose)
        {
            clip.clip.m_ValueArrayReferencePoseCount = 8;
            clip.clip.m_ValueArrayReferencePose.Set(reference);
        }
        clip.clip.m_IndexArray[kFirstMuscleSlot] = c.musclePosition;
        float values[10] = {0.5f, 0.2f, 0, 0, 0, 0, 0, 0, 0, 0.7f};
        ClipMotionInput input;
        input.time = 0.5f;
        MotionOutput motion;
        motion.rootX.t = {0, 1, 0, 0};
        human::HumanPose pose;
        human::HumanPose copy;
        EvaluateClipHumanPoseRelative(pose, clip.clip, input, values, motion, c.relative, &copy);
        EXPECT_NEAR(c.muscle, pose.m_DoFArray[0], 1e-6f) << c.what;
        EXPECT_EQ(pose.m_DoFArray[0], copy.m_DoFArray[0]) << c.what;
        ExpectMotionNear({0, 1, 0, 0}, pose.m_RootX.t, c.what);
        ExpectMotionNear(c.relative ? float4 {0, 0, 0, 0} : float4 {0.2f, 1, 0, 0}, pose.m_GoalArray[0].m_X.t, c.what);
    }
}
TEST(ClipMotionTests, ManyLoopCyclesComposeToTheirCountAtOnce)
{
    // A cycle that moves one unit forward and turns a quarter turn about y: n cycles move as the
    // n-fold composition, also for counts past what one composition per cycle could afford.
    xform cycle;
    cycle.t = {0, 0, 1, 0};
    const float half = 0.70710678f;
    cycle.q = {0, half, 0, half};
    struct Case
    {
        int64_t n;
        float4 t;
        float4 q;
    };
    // The quarter turns bring the steps back round: four cycles end where they began.
    const Case cases[] = {
        {0, {0, 0, 0, 0}, {0, 0, 0, 1}},
        {1, {0, 0, 1, 0}, {0, half, 0, half}},
        {2, {1, 0, 1, 0}, {0, 1, 0, 0}},
        {3, {1, 0, 0, 0}, {0, half, 0, -half}},
        {4, {0, 0, 0, 0}, {0, 0, 0, -1}},
        {1001, {0, 0, 1, 0}, {0, half, 0, half}},
    };
    for (const Case& c : cases)
    {
        xform power;
        XFormPower(power, cycle, c.n);
        ExpectMotionNear(c.t, power.t, "t", 1e-2f);
        EXPECT_NEAR(1.0f, std::fabs(math::dot4(c.q, power.q)), 1e-3f) << c.n;
    }

    // Straight ahead the count shows in the distance: three billion cycles, three billion units.
    xform forward;
    forward.t = {0, 0, 1, 0};
    xform far;
    XFormPower(far, forward, 3000000000LL);
    EXPECT_FLOAT_EQ(3.0e9f, far.t.z);
}
}
