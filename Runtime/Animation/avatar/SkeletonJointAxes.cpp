/*
 * Converts a joint's rotation quaternion to three limit-scaled lanes and back. Both directions
 * work on the rotation between the joint's pre and post frames, split it into angles by the axes'
 * kind, and scale each angle by the limit on its side of zero. The two node-level wrappers look up
 * a node's axes and read or write its rotation in the pose. A separate helper swings a rotation
 * until its bone axis matches a reference.
 */
#include "Runtime/Animation/avatar/Skeleton.h"

#include <algorithm>
#include <cmath>

namespace vuzuriz::skeleton
{
namespace
{
// v / w, with 1e-6 in place of a divisor whose magnitude is below it.
float JointQuotient(float v, float w)
{
    return v / (std::fabs(w) < 1e-6f ? 1e-6f : w);
}

float4 JointRotX(float a)
{
    return {std::sin(a * 0.5f), 0, 0, std::cos(a * 0.5f)};
}
float4 JointRotY(float a)
{
    return {0, std::sin(a * 0.5f), 0, std::cos(a * 0.5f)};
}
float4 JointRotZ(float a)
{
    return {0, 0, std::sin(a * 0.5f), std::cos(a * 0.5f)};
}
}

float4 JointAxesRotationToDoF(const JointAxes& axes, const float4& q)
{
    // Undoes the pre * r * conj(post) product that JointAxesDoFToRotation ends with, so the two
    // must change together.
    const float4 r = math::normalize4(math::quatMul(math::quatMul(math::quatConj(axes.preRotation), q), axes.postRotation));
    float4 a {0, 0, 0, 0};
    switch (axes.kind)
    {
    case JointAxes::kHalfTangent:
        a = {2 * std::atan(JointQuotient(r.x, r.w)), 2 * std::atan(JointQuotient(r.y, r.w)), 2 * std::atan(JointQuotient(r.z, r.w)), 0};
        break;
    case JointAxes::kSwingTwist:
    case JointAxes::kTwistSwing:
    {
        // For a swing (0, sy, sz, c) times a unit twist about x, m is c * c and the numerators
        // below reduce to c * sy and c * sz, leaving the half-angle tangents. Twist before swing
        // flips the sign of the cross terms.
        const float m = r.x * r.x + r.w * r.w;
        a.x = 2 * std::atan(JointQuotient(r.x, r.w));
        if (axes.kind == JointAxes::kSwingTwist)
        {
            a.y = 2 * std::atan(JointQuotient(r.y * r.w - r.z * r.x, m));
            a.z = 2 * std::atan(JointQuotient(r.y * r.x + r.z * r.w, m));
        }
        else
        {
            a.y = 2 * std::atan(JointQuotient(r.y * r.w + r.z * r.x, m));
            a.z = 2 * std::atan(JointQuotient(r.z * r.w - r.y * r.x, m));
        }
        break;
    }
    default:
        a.x = std::atan2(2 * (r.w * r.x + r.y * r.z), 1 - 2 * (r.x * r.x + r.y * r.y));
        // Rounding can push the sine slightly past 1, where asin returns NaN.
        a.y = std::asin(std::clamp(2 * (r.w * r.y - r.z * r.x), -1.0f, 1.0f));
        a.z = std::atan2(2 * (r.w * r.z + r.x * r.y), 1 - 2 * (r.y * r.y + r.z * r.z));
        break;
    }
    // The inverse multiplies by the same signs, so a round trip needs each of them to be 1 or -1.
    if (axes.kind != JointAxes::kEuler)
        a = a * axes.signs;
    float4 d {0, 0, 0, 0};
    // A lane whose limit is (near) zero is locked: it has no values, instead of the NaN or
    // infinity a division by it would spread through the pose.
    for (int i = 0; i < 3; ++i)
    {
        // Each side of zero has its own scale: with limits -0.5 and 2.5, an angle of 1.25 gives
        // 0.5 and -0.25 gives -0.5. Nothing is clamped, so an angle beyond its limit gives a
        // magnitude above 1.
        const float range = a[i] >= 0 ? axes.limitMax[i] : -axes.limitMin[i];
        d[i] = std::fabs(range) < 1e-9f ? 0.0f : a[i] / range;
    }
    return d;
}

float4 JointAxesDoFToRotation(const JointAxes& axes, const float4& dof)
{
    float4 a {0, 0, 0, 0};
    for (int i = 0; i < 3; ++i)
        a[i] = dof[i] >= 0 ? dof[i] * axes.limitMax[i] : dof[i] * -axes.limitMin[i];
    if (axes.kind != JointAxes::kEuler)
        a = a * axes.signs;
    a.w = 0;
    float4 r;
    switch (axes.kind)
    {
    case JointAxes::kHalfTangent:
        r = math::normalize4({std::tan(a.x * 0.5f), std::tan(a.y * 0.5f), std::tan(a.z * 0.5f), 1});
        break;
    case JointAxes::kSwingTwist:
    case JointAxes::kTwistSwing:
    {
        const float4 twist = math::normalize4({std::tan(a.x * 0.5f), 0, 0, 1});
        const float4 swing = math::normalize4({0, std::tan(a.y * 0.5f), std::tan(a.z * 0.5f), 1});
        r = axes.kind == JointAxes::kSwingTwist ? math::quatMul(swing, twist) : math::quatMul(twist, swing);
        break;
    }
    default:
        // Turns about x first, then y, then z; the Euler extraction above assumes this order.
        r = math::quatMul(math::quatMul(JointRotZ(a.z), JointRotY(a.y)), JointRotX(a.x));
        break;
    }
    return math::quatMul(math::quatMul(axes.preRotation, r), math::quatConj(axes.postRotation));
}

// The node must have axes: unlike AlignJointAxis, neither this nor JointDoFToRotation checks for
// an axesIndex of -1.
float4 JointRotationToDoF(const Skeleton& skeleton, const SkeletonPose& pose, int32_t nodeIndex)
{
    const JointAxes& axes = skeleton.axes[static_cast<size_t>(skeleton.nodes[static_cast<size_t>(nodeIndex)].axesIndex)];
    return JointAxesRotationToDoF(axes, pose.values[static_cast<size_t>(nodeIndex)].q);
}

void JointDoFToRotation(const Skeleton& skeleton, SkeletonPose& pose, const float4& dof, int32_t nodeIndex)
{
    const JointAxes& axes = skeleton.axes[static_cast<size_t>(skeleton.nodes[static_cast<size_t>(nodeIndex)].axesIndex)];
    pose.values[static_cast<size_t>(nodeIndex)].q = JointAxesDoFToRotation(axes, dof);
}

// Applies the shortest arc between the two bone axes, the x axis seen through postRotation, so the
// rotation takes the reference's direction without copying its twist. A node without axes is left
// unchanged.
void AlignJointAxis(const Skeleton& skeleton, const float4& reference, float4& rotation, int32_t nodeIndex)
{
    const int32_t axesIndex = skeleton.nodes[static_cast<size_t>(nodeIndex)].axesIndex;
    if (axesIndex == -1)
        return;
    const JointAxes& axes = skeleton.axes[static_cast<size_t>(axesIndex)];
    const float4 xAxis {1, 0, 0, 0};
    const float4 xRef = math::quatRotate(math::quatMul(reference, axes.postRotation), xAxis);
    const float4 xRot = math::quatRotate(math::quatMul(rotation, axes.postRotation), xAxis);
    float4 arc = math::quatArc(xRot, xRef);
    if (!(math::dot4(arc, arc) > 1e-12f))
    {
        // Opposite axes: a half turn about any axis perpendicular to the bone.
        float4 perpendicular = math::cross3(xRot, std::fabs(xRot.x) < 0.9f ? float4 {1, 0, 0, 0} : float4 {0, 1, 0, 0});
        // For a unit xRot the choice at 0.9 keeps this length above about 0.43, so the division
        // stays well conditioned.
        perpendicular = perpendicular * (1.0f / math::length3(perpendicular));
        arc = {perpendicular.x, perpendicular.y, perpendicular.z, 0};
    }
    // The arc is expressed in the space the rotation maps into, hence it multiplies from the left.
    rotation = math::normalize4(math::quatMul(arc, rotation));
}
}
