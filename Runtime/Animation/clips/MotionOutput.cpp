/*
 * Clears, copies and blends `MotionOutput` records and converts between their velocities and the
 * step they make in one `deltaTime`. A weighted blend runs in a fixed order:
 * `MotionOutputClearForBlend`, one `MotionOutputBlendAdd` per source, then `MotionOutputBlendEnd`
 * with the sum of the weights. `MotionOutputLerp` instead moves one record towards another in a
 * single call. `SelectMotionGroups` decides which field groups an operation touches, so the ending
 * call needs the same arguments as the adding ones, or a group is left unfinished.
 */
#include "Runtime/Animation/clips/MotionOutput.h"

#include <algorithm>
#include <cmath>

namespace vuzuriz::animation
{
namespace
{
struct MotionGroups
{
    bool any = false, root = false, leftFoot = false, rightFoot = false, humanScalar = false;
};

// `hasRoot` selects the root group whatever the mask says; without it the root needs a humanoid
// and its mask bit. The feet and the scalar need `humanoid` to be exactly 1. With `hasRoot` set
// and `humanoid` 0, only the root group is on.
MotionGroups SelectMotionGroups(bool hasRoot, int humanoid, const human::HumanPoseMask& mask)
{
    MotionGroups g;
    if (!hasRoot && humanoid != 1)
        return g;
    g.any = true;
    g.root = hasRoot || (humanoid == 1 && mask.Test(human::kMaskRootBit));
    if (humanoid != 1)
        return g;
    g.leftFoot = mask.Test(human::kMaskFirstGoalBit + static_cast<uint32_t>(human::kLeftFootGoal));
    g.rightFoot = mask.Test(human::kMaskFirstGoalBit + static_cast<uint32_t>(human::kRightFootGoal));
    g.humanScalar = true;
    return g;
}

// Every xform of the root group.
template<class Record, class F>
void ForRootTransforms(Record& r, F&& f)
{
    f(r.rootX);
    f(r.motionX);
    f(r.motionStartX);
    f(r.motionStopX);
    f(r.auxiliaryX);
}

// The rotation starts from zero and not from identity, because an identity here would count as an
// extra source and pull the blend towards no rotation. The scale starts at 1 and stays there, as
// `AddX` does not add scales.
void ClearXForBlend(xform& x)
{
    x.t = {0, 0, 0, 0};
    x.q = {0, 0, 0, 0};
    x.s = {1, 1, 1, 1};
}

// q and -q are the same rotation, but added with opposite signs they cancel out. The sign nearer
// to the sum so far is taken; against an all-zero sum the dot product is 0 and q is kept.
float4 AlignedQuat(const float4& acc, const float4& q)
{
    return math::dot4(acc, q) < 0 ? -q : q;
}

void AddX(xform& acc, const xform& src, float w)
{
    acc.t = acc.t + src.t * w;
    acc.q = acc.q + AlignedQuat(acc.q, src.q) * w;
}

// `r` is the weight missing to 1, given to the identity rotation. Weights adding up to 0.6 leave
// 0.4 for it, and with no source at all the result is the identity and not a zero quaternion. The
// translation is left as the weighted sum.
void EndX(xform& acc, float r)
{
    acc.q = math::normalize4(acc.q + float4 {0, 0, 0, r});
}

// The quaternions are mixed in a straight line and normalised again, on the shorter way round
// thanks to the sign choice. Unlike `AddX`, this mixes the scale too.
void LerpX(xform& a, const xform& b, float w)
{
    a.t = a.t + (b.t - a.t) * w;
    a.s = a.s + (b.s - a.s) * w;
    a.q = math::normalize4(a.q + (AlignedQuat(a.q, b.q) - a.q) * w);
}
}

void MotionOutputReset(MotionOutput& record)
{
    record = MotionOutput();
}

void MotionOutputClearForBlend(MotionOutput& record)
{
    // The time step has to survive the reset, since the velocities are turned into movement with
    // it later.
    const float deltaTime = record.deltaTime;
    record = MotionOutput();
    record.deltaTime = deltaTime;
    ForRootTransforms(record, ClearXForBlend);
    for (xform* x : {&record.leftFootX, &record.rightFootX, &record.leftFootDeltaX, &record.rightFootDeltaX})
        ClearXForBlend(*x);
}

void MotionOutputCopy(MotionOutput& dst, const MotionOutput& src, bool hasRoot, int humanoid, const human::HumanPoseMask& mask)
{
    const MotionGroups g = SelectMotionGroups(hasRoot, humanoid, mask);
    if (g.root)
    {
        dst.velocity = src.velocity;
        dst.angularVelocity = src.angularVelocity;
        dst.rootX = src.rootX;
        dst.motionX = src.motionX;
        dst.motionStartX = src.motionStartX;
        dst.motionStopX = src.motionStopX;
        dst.auxiliaryX = src.auxiliaryX;
        dst.gravityWeight = src.gravityWeight;
    }
    if (g.leftFoot)
    {
        dst.leftFootX = src.leftFootX;
        dst.leftFootDeltaX = src.leftFootDeltaX;
        dst.leftFootSpeed = src.leftFootSpeed;
        dst.leftFootAngularSpeed = src.leftFootAngularSpeed;
    }
    if (g.rightFoot)
    {
        dst.rightFootX = src.rightFootX;
        dst.rightFootDeltaX = src.rightFootDeltaX;
        dst.rightFootSpeed = src.rightFootSpeed;
        dst.rightFootAngularSpeed = src.rightFootAngularSpeed;
    }
    if (g.humanScalar)
        dst.horizontalMotionWeight = src.horizontalMotionWeight;
}

void MotionOutputBlendAdd(MotionOutput& acc, const MotionOutput& src, float w, bool hasRoot, int humanoid, const human::HumanPoseMask& mask)
{
    const MotionGroups g = SelectMotionGroups(hasRoot, humanoid, mask);
    if (g.root)
    {
        acc.velocity = acc.velocity + src.velocity * w;
        acc.angularVelocity = acc.angularVelocity + src.angularVelocity * w;
        AddX(acc.rootX, src.rootX, w);
        AddX(acc.motionX, src.motionX, w);
        AddX(acc.motionStartX, src.motionStartX, w);
        AddX(acc.motionStopX, src.motionStopX, w);
        AddX(acc.auxiliaryX, src.auxiliaryX, w);
        acc.gravityWeight += w * src.gravityWeight;
    }
    if (g.leftFoot)
    {
        AddX(acc.leftFootX, src.leftFootX, w);
        AddX(acc.leftFootDeltaX, src.leftFootDeltaX, w);
        // Foot speeds take the largest value, and the weight plays no part: a source with speed 3
        // and weight 0.1 still raises a 2 to 3.
        acc.leftFootSpeed = std::max(acc.leftFootSpeed, src.leftFootSpeed);
        acc.leftFootAngularSpeed = std::max(acc.leftFootAngularSpeed, src.leftFootAngularSpeed);
    }
    if (g.rightFoot)
    {
        AddX(acc.rightFootX, src.rightFootX, w);
        AddX(acc.rightFootDeltaX, src.rightFootDeltaX, w);
        acc.rightFootSpeed = std::max(acc.rightFootSpeed, src.rightFootSpeed);
        acc.rightFootAngularSpeed = std::max(acc.rightFootAngularSpeed, src.rightFootAngularSpeed);
    }
    if (g.humanScalar)
        acc.horizontalMotionWeight += w * src.horizontalMotionWeight;
}

void MotionOutputBlendEnd(MotionOutput& acc, bool hasRoot, int humanoid, const human::HumanPoseMask& mask, const float& weightSum)
{
    const MotionGroups g = SelectMotionGroups(hasRoot, humanoid, mask);
    // Gravity weight becomes a true average: two sources of 1 at weight 0.25 sum to 0.5, and 0.5 /
    // 0.5 gives 1 again. Velocities are not divided, so weights below 1 weaken them. The test for
    // a positive sum avoids dividing by zero.
    if (g.root && weightSum > 0)
        acc.gravityWeight /= weightSum;
    if (humanoid == 1 && g.any && weightSum > 0)
        acc.horizontalMotionWeight /= weightSum;
    // The clamp keeps a weight sum above 1 from adding a negative share of identity.
    const float r = std::clamp(1.0f - weightSum, 0.0f, 1.0f);
    if (g.root)
        ForRootTransforms(acc, [r](xform& x) { EndX(x, r); });
    if (g.leftFoot)
    {
        EndX(acc.leftFootX, r);
        EndX(acc.leftFootDeltaX, r);
    }
    if (g.rightFoot)
    {
        EndX(acc.rightFootX, r);
        EndX(acc.rightFootDeltaX, r);
    }
}

void MotionOutputLerp(MotionOutput& dst, const MotionOutput& src, float w, bool hasRoot, int humanoid, const human::HumanPoseMask& mask)
{
    // At full weight the source replaces the target, foot speeds included. Below 1 those speeds
    // would keep the larger of the two values.
    if (w >= 1)
    {
        MotionOutputCopy(dst, src, hasRoot, humanoid, mask);
        return;
    }
    const MotionGroups g = SelectMotionGroups(hasRoot, humanoid, mask);
    if (g.root)
    {
        dst.velocity = dst.velocity + (src.velocity - dst.velocity) * w;
        dst.angularVelocity = dst.angularVelocity + (src.angularVelocity - dst.angularVelocity) * w;
        LerpX(dst.rootX, src.rootX, w);
        LerpX(dst.motionX, src.motionX, w);
        LerpX(dst.motionStartX, src.motionStartX, w);
        LerpX(dst.motionStopX, src.motionStopX, w);
        LerpX(dst.auxiliaryX, src.auxiliaryX, w);
        dst.gravityWeight += (src.gravityWeight - dst.gravityWeight) * w;
    }
    if (g.leftFoot)
    {
        LerpX(dst.leftFootX, src.leftFootX, w);
        LerpX(dst.leftFootDeltaX, src.leftFootDeltaX, w);
        dst.leftFootSpeed = std::max(dst.leftFootSpeed, src.leftFootSpeed);
        dst.leftFootAngularSpeed = std::max(dst.leftFootAngularSpeed, src.leftFootAngularSpeed);
    }
    if (g.rightFoot)
    {
        LerpX(dst.rightFootX, src.rightFootX, w);
        LerpX(dst.rightFootDeltaX, src.rightFootDeltaX, w);
        dst.rightFootSpeed = std::max(dst.rightFootSpeed, src.rightFootSpeed);
        dst.rightFootAngularSpeed = std::max(dst.rightFootAngularSpeed, src.rightFootAngularSpeed);
    }
    if (g.humanScalar)
        dst.horizontalMotionWeight += (src.horizontalMotionWeight - dst.horizontalMotionWeight) * w;
}

float4 MotionOutputDeltaTranslation(const MotionOutput& record)
{
    return record.velocity * record.deltaTime;
}

// The angular velocity times the time step is a rotation vector: its direction is the axis and its
// length the angle in radians. Half a turn per second about y for 0.5 s gives an angle of pi / 2,
// so y and w are both about 0.707.
float4 QuatFromRotationVector(const MotionOutput& record)
{
    const float4 v = record.angularVelocity * record.deltaTime;
    const float theta = math::length3(v);
    // Without rotation there is no axis, and the division by `theta` below would be 0 / 0.
    if (theta == 0)
        return {0, 0, 0, 1};
    const float s = std::sin(theta * 0.5f) / theta;
    return {v.x * s, v.y * s, v.z * s, std::cos(theta * 0.5f)};
}

void MotionOutputDeltaX(xform& out, const MotionOutput& record)
{
    out.t = MotionOutputDeltaTranslation(record);
    out.q = QuatFromRotationVector(record);
    out.s = {1, 1, 1, 1};
}

void MotionOutputSetVelocity(MotionOutput& record, const xform& delta)
{
    // A zero time step gives zero velocity and not an infinite one.
    record.velocity = record.deltaTime != 0 ? delta.t * (1.0f / record.deltaTime) : float4 {0, 0, 0, 0};
}

void MotionOutputSetAngularVelocity(MotionOutput& record, const float4& delta)
{
    const float4 d = math::normalize4(delta);
    // After normalising, rounding can leave the length just above 1, which the limit cuts off
    // before the square root below.
    const float s = std::min(1.0f, math::length3(d));
    float4 rotation {0, 0, 0, 0};
    // With no vector part there is no axis to scale, and `angle / s` would divide by zero.
    if (s > 0)
    {
        const float angle = 2.0f * std::atan2(s, std::sqrt(std::max(0.0f, 1.0f - s * s)));
        rotation = float4 {d.x, d.y, d.z, 0} * (angle / s);
    }
    record.angularVelocity = record.deltaTime != 0 ? rotation * (1.0f / record.deltaTime) : float4 {0, 0, 0, 0};
}

// Both calls divide by the record's `deltaTime`, so it must be set before this one.
void MotionOutputSetVelocities(MotionOutput& record, const xform& delta)
{
    MotionOutputSetVelocity(record, delta);
    MotionOutputSetAngularVelocity(record, delta.q);
}
}
