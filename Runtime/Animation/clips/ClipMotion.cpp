#include "Runtime/Animation/clips/ClipMotion.h"

#include <cmath>
#include <utility>

namespace vuzuriz::animation
{
namespace
{
using math::float4;
using math::xform;

// Rigid composition and inverse: scale stays 1.
xform MotionMul(const xform& a, const xform& b)
{
    xform r;
    r.t = a.t + math::quatRotate(a.q, b.t);
    r.q = math::quatMul(a.q, b.q);
    return r;
}

xform MotionInv(const xform& a)
{
    xform r;
    r.q = math::quatConj(a.q);
    r.t = -math::quatRotate(r.q, a.t);
    r.t.w = 0;
    return r;
}

// Inverse with 1/s, 0 where |s| < 1e-9.
xform MotionInvScaled(const xform& a)
{
    xform r;
    r.q = math::quatConj(a.q);
    r.s = math::rcpSafe(a.s);
    r.t = -(r.s * math::quatRotate(r.q, a.t));
    r.t.w = 0;
    return r;
}

float4 RotationY(float angle)
{
    return {0, std::sin(angle * 0.5f), 0, std::cos(angle * 0.5f)};
}

float WrapAngle(float angle)
{
    const float twoPi = 6.28318530718f;
    angle = std::fmod(angle, twoPi);
    if (angle > 3.14159265359f)
        angle -= twoPi;
    else if (angle < -3.14159265359f)
        angle += twoPi;
    return angle;
}

xform ProjectRoot(const xform& root, float offsetY)
{
    xform m;
    const float4 q = math::quatMul(root.q, RotationY(offsetY));
    m.q = math::normalize4({0, q.y, 0, q.w});
    m.t = root.t;
    m.t.w = 0;
    return m;
}

float FootAngle(const float4& q)
{
    const float w = std::fabs(q.w);
    return 2.0f * std::atan2(math::length3(q), w);
}

// The whole cycles of a normalised time; a time no int holds (or NaN) is held to the range
// either side, so that the difference of two cycles still fits.
int CycleOf(float t)
{
    constexpr float kLimit = 1073741824.0f;
    const float whole = std::trunc(t);
    if (!(whole == whole))
        return 0;
    return static_cast<int>(whole > kLimit ? kLimit : (whole < -kLimit ? -kLimit : whole));
}

void MirrorMotionX(xform& x)
{
    x.t.x = -x.t.x;
    x.q = {x.q.x, -x.q.y, -x.q.z, x.q.w};
}
}

void XFormPower(xform& out, const xform& x, int64_t n)
{
    // By squaring: a clip played for many of its (short) cycles would otherwise cost one
    // composition per cycle. Powers of one transform commute, so the order does not matter.
    xform r;
    xform square = x;
    for (; n > 0; n >>= 1)
    {
        if (n & 1)
            r = MotionMul(r, square);
        if (n > 1)
            square = MotionMul(square, square);
    }
    out = r;
}

void AccumulateLoopCycles(xform& out, const xform& x, const xform& start, const xform& stop, int n, float direction)
{
    if (n == 0)
    {
        out = x;
        return;
    }
    xform cycle = MotionMul(stop, MotionInv(start));
    if ((n < 0) != (direction < 0))
        cycle = MotionInv(cycle);
    xform power;
    XFormPower(power, cycle, n < 0 ? -int64_t(n) : int64_t(n));
    out = MotionMul(power, x);
}

void ApplyRootDelta(xform& x, const float4& deltaT, const float4& deltaQ, const xform& reference, bool keepOrientation, bool keepY, bool keepXZ)
{
    x.t = x.t + deltaT;
    x.q = math::normalize4(math::quatMul(deltaQ, x.q));
    if (keepOrientation)
        x.q = reference.q;
    if (keepY)
        x.t.y = reference.t.y;
    if (keepXZ)
    {
        x.t.x = reference.t.x;
        x.t.z = reference.t.z;
    }
}

namespace
{
// The motion transforms at the clip's start and stop and at the step's two times: the motion
// track as it is, or the root projected onto the ground.
void MotionFrames(const ClipMuscleConstant& clip, const float* previousValues, const float* values, const xform& root0, const xform& root1, int humanoid,
    xform& S, xform& E, xform& P, xform& C)
{
    const bool hasMotion = HasMotionCurves(clip);
    if (hasMotion)
    {
        ClipStartX(S, clip, kMotionSlot);
        ClipStopX(E, clip, kMotionSlot);
        ClipValuesX(P, clip, previousValues, kMotionSlot);
        ClipValuesX(C, clip, values, kMotionSlot);
    }
    else
    {
        const float offsetY = WrapAngle(clip.m_OrientationOffsetY * 3.14159265359f / 180.0f);
        xform startRoot, stopRoot;
        ClipStartX(startRoot, clip, kRootSlot);
        ClipStopX(stopRoot, clip, kRootSlot);
        S = ProjectRoot(startRoot, offsetY);
        E = ProjectRoot(stopRoot, offsetY);
        P = ProjectRoot(root0, offsetY);
        C = ProjectRoot(root1, offsetY);
        const xform start = S;
        for (xform* m : {&S, &E, &P, &C})
        {
            if (clip.m_LoopBlendOrientation)
                m->q = start.q;
            if (clip.m_LoopBlendPositionY)
                m->t.y = start.t.y;
            if (clip.m_LoopBlendPositionXZ)
            {
                m->t.x = start.t.x;
                m->t.z = start.t.z;
            }
        }
        if (humanoid == 1 && clip.m_HeightFromFeet)
        {
            S.t.y = std::min(clip.m_LeftFootStartX.t.y, clip.m_RightFootStartX.t.y);
            const xform left = math::xformMul(clip.m_LeftFootStartX, MotionInvScaled(clip.m_DeltaPose.m_GoalArray[human::kLeftFootGoal].m_X));
            const xform right = math::xformMul(clip.m_RightFootStartX, MotionInvScaled(clip.m_DeltaPose.m_GoalArray[human::kRightFootGoal].m_X));
            E.t.y = std::min(left.t.y, right.t.y);
        }
    }
}

// What of the projected root the clip's settings keep in the pose, and the loop correction at
// the position n in the cycle; `motion` is the absolute motion transform the root is seen from.
void KeepRootInPose(xform& rootX, const ClipMuscleConstant& clip, bool projected, const xform& motion, const xform& start, const xform& stop, float n)
{
    if (projected)
    {
        rootX.t.y -= clip.m_Level;
        if (clip.m_KeepOriginalPositionY)
            rootX.t.y += start.t.y;
        if (clip.m_KeepOriginalPositionXZ)
            rootX.t = rootX.t + math::quatRotate(math::quatConj(motion.q), {start.t.x, 0, start.t.z, 0});
    }
    if (clip.m_LoopTime && clip.m_LoopBlend)
    {
        xform whole;
        whole.q = math::quatMul(stop.q, math::quatConj(start.q));
        whole.t = stop.t - math::quatRotate(whole.q, start.t);
        xform correction;
        correction.t = whole.t * n;
        correction.t.w = 0;
        correction.q = math::normalize4({n * whole.q.x, n * whole.q.y, n * whole.q.z, whole.q.w});
        rootX = MotionMul(rootX, correction);
    }
}

// The feet goals in the root's space, and their deltas and speeds over the step.
void FeetMotion(const ClipMuscleConstant& clip, const float* previousValues, const float* values, const xform& P, const xform& C, const xform& previousRootX,
    MotionOutput& out)
{
    const int goalSlots[2] = {kLeftFootGoalSlot, kRightFootGoalSlot};
    xform* footX[2] = {&out.leftFootX, &out.rightFootX};
    xform* footDeltaX[2] = {&out.leftFootDeltaX, &out.rightFootDeltaX};
    float* speeds[2] = {&out.leftFootSpeed, &out.rightFootSpeed};
    float* angularSpeeds[2] = {&out.leftFootAngularSpeed, &out.rightFootAngularSpeed};
    for (int side = 0; side < 2; ++side)
    {
        xform goal0, goal1;
        ClipValuesX(goal0, clip, previousValues, goalSlots[side]);
        ClipValuesX(goal1, clip, values, goalSlots[side]);
        *footX[side] = MotionMul(out.rootX, goal1);
        const xform f0 = MotionMul(MotionMul(P, previousRootX), goal0);
        const xform f1 = MotionMul(MotionMul(C, out.rootX), goal1);
        *footDeltaX[side] = MotionMul(MotionInv(f0), f1);
        if (out.deltaTime != 0)
        {
            *speeds[side] = math::length3(footDeltaX[side]->t) / out.deltaTime;
            *angularSpeeds[side] = FootAngle(footDeltaX[side]->q) / out.deltaTime;
        }
    }
}

// A mirrored clip's motion: the root and motion transforms, the velocities and the feet swapped
// and mirrored across the body's plane.
void MirrorMotion(MotionOutput& out)
{
    for (xform* x : {&out.rootX, &out.motionX, &out.motionStartX, &out.motionStopX})
        MirrorMotionX(*x);
    out.velocity.x = -out.velocity.x;
    out.angularVelocity.y = -out.angularVelocity.y;
    out.angularVelocity.z = -out.angularVelocity.z;
    std::swap(out.leftFootX, out.rightFootX);
    std::swap(out.leftFootDeltaX, out.rightFootDeltaX);
    std::swap(out.leftFootSpeed, out.rightFootSpeed);
    std::swap(out.leftFootAngularSpeed, out.rightFootAngularSpeed);
    for (xform* x : {&out.leftFootX, &out.rightFootX, &out.leftFootDeltaX, &out.rightFootDeltaX})
    {
        MirrorMotionX(*x);
        x->q = math::quatMul(x->q, {0, 1, 0, 0});
    }
}
}

void EvaluateClipMotion(const ClipMuscleConstant& clip, const ClipMotionInput& input, const float* previousValues, const float* values, MotionOutput& out, int humanoid)
{
    const bool hasMotion = HasMotionCurves(clip);
    const bool hasRoot = HasRootCurves(clip);
    MotionOutputReset(out);
    if (!hasMotion && !hasRoot && humanoid != 1)
        return;

    // Cycles of the step.
    const float offset = clip.m_CycleOffset + input.cycleOffset;
    const int cycle1 = clip.m_LoopTime ? CycleOf(input.time + offset) : 0;
    const int cycle0 = clip.m_LoopTime ? CycleOf(input.previousTime + offset) : 0;
    float n = 0;
    ClipTimeFromNormalized(input.time, clip.m_StartTime, clip.m_StopTime, offset, clip.m_LoopTime, input.speed, &n, nullptr, input.time + offset < 0);
    const bool mirrored = clip.m_Mirror != input.mirror;

    xform root0, root1;
    ClipValuesX(root0, clip, previousValues, kRootSlot);
    ClipValuesX(root1, clip, values, kRootSlot);

    const bool projected = !hasMotion;
    xform S, E, P, C;
    MotionFrames(clip, previousValues, values, root0, root1, humanoid, S, E, P, C);
    const xform absoluteS = S, absoluteE = E, absoluteP = P, absoluteC = C;

    // Relative to the clip's start.
    const bool keepOrientation = projected && clip.m_KeepOriginalOrientation;
    if (input.relativeToStart)
    {
        const xform inverseStart = MotionInv(absoluteS);
        for (xform* m : {&S, &E, &P, &C})
        {
            if (keepOrientation)
            {
                m->t = m->t - absoluteS.t;
                m->q = math::quatMul(math::quatConj(absoluteS.q), m->q);
            }
            else
                *m = MotionMul(inverseStart, *m);
        }
    }

    // The step's delta, through the loop crossings.
    const xform cycle = MotionMul(E, MotionInv(S));
    const int64_t crossings = int64_t(cycle1) - cycle0;
    xform crossing;
    XFormPower(crossing, crossings < 0 ? MotionInv(cycle) : cycle, crossings < 0 ? -crossings : crossings);
    const xform delta = MotionMul(MotionMul(MotionInv(P), crossing), C);

    out.deltaTime = input.speed != 0 ? (clip.m_StopTime - clip.m_StartTime) * (input.time - input.previousTime) / std::fabs(input.speed) : 0.0f;
    MotionOutputSetVelocities(out, delta);

    if (input.accumulateCycles)
        AccumulateLoopCycles(out.motionX, C, S, E, cycle1, 1.0f);
    else
        out.motionX = C;
    out.motionStartX = S;
    out.motionStopX = E;

    // What of the root stays in the pose.
    xform currentMotion = absoluteC;
    if (keepOrientation)
        currentMotion.q = math::quatMul(math::quatConj(absoluteS.q), absoluteC.q);
    out.rootX = MotionMul(MotionInv(currentMotion), root1);
    KeepRootInPose(out.rootX, clip, projected, currentMotion, absoluteS, absoluteE, n);
    out.horizontalMotionWeight = projected && !clip.m_LoopBlendPositionXZ ? 1.0f : 0.0f;

    if (humanoid == 1)
    {
        // The previous foot is placed from the root as the previous step kept it in the pose, so
        // that the level, the kept height or position and the loop correction, there at both
        // times, are no step of the feet.
        xform previousMotion = absoluteP;
        if (keepOrientation)
            previousMotion.q = math::quatMul(math::quatConj(absoluteS.q), absoluteP.q);
        xform previousRootX = MotionMul(MotionInv(previousMotion), root0);
        float previousN = 0;
        ClipTimeFromNormalized(input.previousTime, clip.m_StartTime, clip.m_StopTime, offset, clip.m_LoopTime, input.speed, &previousN, nullptr,
            input.previousTime + offset < 0);
        KeepRootInPose(previousRootX, clip, projected, previousMotion, absoluteS, absoluteE, previousN);
        FeetMotion(clip, previousValues, values, P, C, previousRootX, out);
        if (mirrored)
            MirrorMotion(out);
    }
}

bool HasHumanCurves(const ClipMuscleConstant& clip)
{
    for (int slot = kLeftFootGoalSlot; slot < kHumanCurveSlotCount; ++slot)
        if (clip.m_IndexArray[slot] != -1)
            return true;
    return false;
}

void EvaluateClipHumanPose(const ClipMuscleConstant& clip, const ClipMotionInput& input, const float* values, const MotionOutput& motion, human::HumanPose& out)
{
    const float x = input.time + input.cycleOffset + clip.m_CycleOffset;
    float u = x - std::trunc(x);
    if (input.time < 0)
        u += 1.0f;
    if (input.speed < 0)
        u = 1.0f - u;
    HumanPoseFromValues(clip, values, out);
    if (clip.m_LoopTime && clip.m_LoopBlend)
    {
        human::HumanPose delta;
        human::HumanPoseWeight(delta, clip.m_DeltaPose, u);
        human::HumanPoseAdd(out, out, delta);
    }
    if (clip.m_Mirror != input.mirror)
        human::HumanPoseMirror(out);
    out.m_RootX = motion.rootX;
    for (human::HumanGoal& goal : out.m_GoalArray)
        goal.m_X = math::xformMul(out.m_RootX, goal.m_X);
}

namespace
{
// A stored clip may name curve positions past its start values; those are never read, and the
// start pose then stays the neutral one.
bool SlotPositionsWithin(const ClipMuscleConstant& clip, uint32_t count)
{
    for (int32_t position : clip.m_IndexArray)
        if (position != -1 && (position < 0 || static_cast<uint32_t>(position) >= count))
            return false;
    return true;
}
}

void EvaluateClipHumanPoseRelative(human::HumanPose& out, const ClipMuscleConstant& clip, const ClipMotionInput& input, const float* values, const MotionOutput& motion, bool relative, human::HumanPose* copy)
{
    EvaluateClipHumanPose(clip, input, values, motion, out);
    if (relative)
    {
        human::HumanPose start;
        if (clip.m_ValueArrayReferencePoseCount != 0)
        {
            if (SlotPositionsWithin(clip, clip.m_ValueArrayReferencePoseCount))
                HumanPoseFromValues(clip, clip.m_ValueArrayReferencePose.Get(), start);
        }
        else if (SlotPositionsWithin(clip, clip.m_ValueArrayDeltaCount))
            HumanPoseFromValueDeltas(clip, clip.m_ValueArrayDelta.Get(), start);
        if (clip.m_Mirror)
            human::HumanPoseMirror(start);
        // Seen from itself the start root is the identity, so the clip's own root motion stays.
        start.m_RootX = math::xform();
        human::HumanPoseSub(out, out, start);
        for (human::HumanGoal& goal : out.m_GoalArray)
            goal.m_X = math::xform();
    }
    if (copy != nullptr)
        human::HumanPoseCopy(*copy, out, false);
}
}
