#include "Runtime/Animation/avatar/SkeletonLimbs.h"

#include <algorithm>
#include <cmath>

namespace vuzuriz::skeleton
{
namespace
{
float4 LimbNlerp(const float4& p, float4 q, float t)
{
    if (math::dot4(p, q) < 0)
        q = -q;
    return math::normalize4(p + (q - p) * t);
}

bool LimbFinite(const float4& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

size_t LimbAt(int32_t node)
{
    return static_cast<size_t>(node);
}

// Below this sine of its bend a limb counts as straight: its bend axis is rounding noise.
constexpr float kLimbStraightSine = 1e-5f;

// The axis a straight limb bends about: the middle joint's hinge (its bend lane's axis, in the
// space of the global pose), signed so that a positive angle bends toward the side its limits
// allow further, the negative side when they are even, and made square to the lower bone.
float4 LimbHingeAxis(const Skeleton& skeleton, const SkeletonPose& global, int32_t b, const float4& lower)
{
    const SkeletonNode& node = skeleton.nodes[LimbAt(b)];
    const JointAxes& axes = skeleton.axes[LimbAt(node.axesIndex)];
    float sign = axes.limitMax.z > -axes.limitMin.z ? 1.0f : -1.0f;
    if (axes.kind != JointAxes::kEuler && axes.signs.z < 0)
        sign = -sign;
    const float4 parent = node.parentIndex != -1 ? global.values[LimbAt(node.parentIndex)].q : math::quatIdentity();
    const float4 along = lower * (1.0f / math::length3(lower));
    float4 axis = math::quatRotate(math::quatMul(parent, axes.preRotation), {0, 0, sign, 0});
    axis = axis - along * math::dot3(axis, along);
    axis.w = 0;
    if (!(math::length3(axis) > 1e-3f))
        // A hinge along the bone bends nothing: any axis square to the bone.
        axis = math::cross3(along, std::fabs(along.x) < 0.9f ? float4 {1, 0, 0, 0} : float4 {0, 1, 0, 0});
    return axis * (1.0f / math::length3(axis));
}
}

void LimbStretch(const Skeleton&, int32_t a, int32_t b, int32_t c, const float4& target, const float4& stretch, SkeletonPose& local, SkeletonPose& global)
{
    const float4 pa = global.values[LimbAt(a)].t, pb = global.values[LimbAt(b)].t, pc = global.values[LimbAt(c)].t;
    const float length = math::length3(pb - pa) + math::length3(pc - pb);
    if (!(length > 0))
        return;
    const float r = math::length3(target - pa) / length;
    const float s = stretch.x;
    const float k = 1.0f - s;
    if (r <= k || !(s > 0))
        return;
    const float x = std::clamp((r - k) / (2.0f * s), 0.0f, 1.0f);
    const float f = 1.0f + s * x * x;
    local.values[LimbAt(b)].t = local.values[LimbAt(b)].t * f;
    local.values[LimbAt(c)].t = local.values[LimbAt(c)].t * f;
}

void LimbTwoBoneSolve(const Skeleton& skeleton, int32_t a, int32_t b, int32_t c, const float4& goal, float weight, SkeletonPose& local, SkeletonPose& global)
{
    const float4 keptA = local.values[LimbAt(a)].q;
    const float4 keptB = local.values[LimbAt(b)].q;

    // The middle joint on its hinge: no second degree of freedom, 90 percent of its bend.
    float4 dof = JointRotationToDoF(skeleton, local, b);
    dof = {dof.x, 0, 0.9f * dof.z, 0};
    JointDoFToRotation(skeleton, local, dof, b);
    SkeletonPoseComputeGlobal(skeleton, local, global, c, b);

    const float4 pa = global.values[LimbAt(a)].t, pb = global.values[LimbAt(b)].t, pc = global.values[LimbAt(c)].t;
    const float l1 = math::length3(pb - pa), l2 = math::length3(pc - pb);
    const float lg = math::length3(goal - pa), lc = math::length3(pc - pa);
    const float4 bendAxis = math::cross3(pb - pa, pc - pb);
    const float axisLength = math::length3(bendAxis);
    if (!(l1 > 0) || !(l2 > 0))
    {
        // A bone of no length: no limb to bend.
        local.values[LimbAt(b)].q = keptB;
        SkeletonPoseComputeGlobal(skeleton, local, global, c, b);
        return;
    }
    const float cosGoal = std::clamp((l1 * l1 + l2 * l2 - lg * lg) / (2 * l1 * l2), -1.0f, 1.0f);
    const float cosNow = std::clamp((l1 * l1 + l2 * l2 - lc * lc) / (2 * l1 * l2), -1.0f, 1.0f);
    const float theta = std::acos(cosNow) - std::acos(cosGoal);
    // A straight limb has no plane of its own: it bends on its middle joint's hinge.
    const float4 axis = axisLength > kLimbStraightSine * l1 * l2 ? bendAxis * (1.0f / axisLength) : LimbHingeAxis(skeleton, global, b, pc - pb);
    global.values[LimbAt(b)].q = math::normalize4(math::quatMul(math::quatAxisAngle(axis, theta), global.values[LimbAt(b)].q));
    SkeletonPoseComputeLocal(skeleton, global, local, b, b);
    local.values[LimbAt(b)].q = LimbNlerp(keptB, local.values[LimbAt(b)].q, weight);

    SkeletonPoseComputeGlobal(skeleton, local, global, c, b);
    const float4 reach = global.values[LimbAt(c)].t - pa;
    float4 swing = math::quatArc(reach, goal - pa);
    if (!(math::dot4(swing, swing) > 0) && math::length3(reach) > 0 && math::length3(goal - pa) > 0)
        // The goal straight behind the end: half a turn in the limb's plane.
        swing = {axis.x, axis.y, axis.z, 0};
    if (LimbFinite(swing) && math::dot4(swing, swing) > 0)
    {
        global.values[LimbAt(a)].q = math::normalize4(math::quatMul(swing, global.values[LimbAt(a)].q));
        SkeletonPoseComputeLocal(skeleton, global, local, a, a);
    }
    const float rest = 1.0f - weight;
    local.values[LimbAt(a)].q = LimbNlerp(keptA, local.values[LimbAt(a)].q, 1.0f - rest * rest * rest * rest);
}

void LimbHintRotate(const Skeleton& skeleton, int32_t a, int32_t b, int32_t c, const float4& hint, float weight, SkeletonPose& local, SkeletonPose& global, float fadeFraction)
{
    const float4 pa = global.values[LimbAt(a)].t, pb = global.values[LimbAt(b)].t, pc = global.values[LimbAt(c)].t;
    const float reach = math::length3(pc - pa);
    if (!(reach > 0))
        return;
    const float4 n = (pc - pa) * (1.0f / reach);
    const float4 toHint = hint - pa, toMiddle = pb - pa;
    float4 h = toHint - n * math::dot3(n, toHint);
    float4 m = toMiddle - n * math::dot3(toMiddle, n);
    h.w = 0;
    m.w = 0;
    const float hl = math::length3(h), ml = math::length3(m);
    if (!(hl > 0) || !(ml > 0))
        return;
    const float s = (math::length3(pb - pa) + math::length3(pc - pb)) * fadeFraction;
    if (ml <= s)
        return;
    const float fade = ml > 2 * s ? 1.0f : (ml - s) / s;
    const float t = weight * fade;
    // m × h lies along the limb's line; rounding in the projections tips it off, which matters once
    // the two are nearly opposite and their cross product is small.
    const float4 c3 = n * math::dot3(n, math::cross3(m, h));
    const float d = math::dot3(m, h);
    // Toward the far side m·h + |m||h| cancels to rounding noise; its equal |m × h|² / (|m||h| − m·h)
    // keeps the arc's angle.
    const float w = d >= 0 ? d + ml * hl : math::dot3(c3, c3) / (ml * hl - d);
    float4 r = {c3.x * t, c3.y * t, c3.z * t, w};
    if (!(math::dot4(r, r) > 0))
        // The hint exactly opposite the middle joint: the arc's limit, half a turn about the
        // limb's line (none without weight).
        r = t > 0 ? float4 {n.x, n.y, n.z, 0} : math::quatIdentity();
    r = math::normalize4(r);
    global.values[LimbAt(a)].q = math::normalize4(math::quatMul(r, global.values[LimbAt(a)].q));
    SkeletonPoseComputeLocal(skeleton, global, local, a, a);
}

}
