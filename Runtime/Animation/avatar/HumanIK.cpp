/*
 * Bends a skeleton pose toward a human pose's look-at target and limb goals, and shares the twist
 * of arm and leg bones with the next bone down. HumanApplyIK turns the body, head and eyes first,
 * then places the limbs, then sets the hand and foot rotations. The stages share one local and one
 * global pose: a bone is turned in global space, its local rotation is derived from that, and
 * globals are recomputed along a chain where later steps read them. HumanDistributeTwist is a
 * separate pass that needs only the local pose and a scratch pose.
 */
#include "Runtime/Animation/avatar/HumanRig.h"
#include "Runtime/Animation/avatar/SkeletonLimbs.h"

#include <algorithm>
#include <cmath>

namespace vuzuriz::human
{
namespace
{
using skeleton::JointAxes;

// The node must not be -1, since the cast would turn that into a huge index.
size_t IKAt(int32_t node)
{
    return static_cast<size_t>(node);
}

// Only for a node that has axes; IKPostRotation also accepts one without them and gives identity.
const JointAxes& IKAxes(const Skeleton& skeleton, int32_t node)
{
    return skeleton.axes[IKAt(skeleton.nodes[IKAt(node)].axesIndex)];
}

float4 IKPostRotation(const Skeleton& skeleton, int32_t node)
{
    const int32_t axes = skeleton.nodes[IKAt(node)].axesIndex;
    return axes != -1 ? skeleton.axes[IKAt(axes)].postRotation : math::quatIdentity();
}

float4 ClampLanes(const float4& v)
{
    return {std::clamp(v.x, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f), std::clamp(v.z, 0.0f, 1.0f), std::clamp(v.w, 0.0f, 1.0f)};
}

float4 Splat(float v)
{
    return {v, v, v, v};
}

// The state the stages share. Both poses are references, so what one stage turns the next one
// sees. Hips, spine and head are used without a Has test, so the rig must map them.
struct IKContext
{
    const HumanRig& rig;
    const Skeleton& skeleton;
    SkeletonPose& local;
    SkeletonPose& global;

    int32_t Node(int bone) const { return rig.m_HumanBoneIndex[bone]; }
    bool Has(int bone) const { return rig.m_HumanBoneIndex[bone] != -1; }
    math::xform& G(int bone) { return global.values[IKAt(Node(bone))]; }
    // The head's global rotation carried into its joint axes frame; the look direction is the
    // negative Y axis of this frame.
    float4 HeadFrame() { return math::normalize4(math::quatMul(G(kHead).q, IKPostRotation(skeleton, Node(kHead)))); }
    // The point the look starts from: midway between the eyes, or the head's own position unless
    // both eyes are mapped.
    float4 EyeReference()
    {
        float4 e = G(kHead).t;
        if (Has(kLeftEye) && Has(kRightEye))
        {
            // The eye offsets come from the rig's stored pose and are taken as relative to the
            // head, so they follow its current rotation and scale but not the current eye pose.
            const SkeletonPose& d = *rig.m_SkeletonPose;
            const float4 mid = (d.values[IKAt(Node(kLeftEye))].t + d.values[IKAt(Node(kRightEye))].t) * 0.5f;
            e = e + math::quatRotate(G(kHead).q, G(kHead).s * mid);
        }
        return e;
    }
    // Applies a global-space turn to one bone and brings its local rotation into line. Bones below
    // it need their globals recomputed to follow.
    void Turn(int bone, const float4& r)
    {
        G(bone).q = math::normalize4(math::quatMul(r, G(bone).q));
        skeleton::SkeletonPoseComputeLocalQ(skeleton, global, local, Node(bone), Node(bone));
    }
};

// Keeps `factor.x` of a's twist and lets b take up the rest, so b ends with the rotation it had.
// With a twist of 0.8 and a factor of 0.25, a keeps 0.2. The other lanes of the factor are not
// read.
void DistributeNodeTwist(const Skeleton& skeleton, SkeletonPose& local, SkeletonPose& work, int32_t a, int32_t b, const float4& factor)
{
    // With the parent at identity the chain is worked out relative to it, so the pose above a does
    // not matter. This overwrites the parent's entry in `work`.
    const int32_t parent = skeleton.nodes[IKAt(a)].parentIndex;
    if (parent != -1)
        work.values[IKAt(parent)].q = math::quatIdentity();
    skeleton::SkeletonPoseComputeGlobalQ(skeleton, local, work, b, a);
    const float4 keptB = work.values[IKAt(b)].q;
    if (skeleton.nodes[IKAt(a)].axesIndex == -1)
        return;
    const JointAxes& axes = IKAxes(skeleton, a);
    const float4 old = local.values[IKAt(a)].q;
    float4 dof = skeleton::JointAxesRotationToDoF(axes, old);
    dof.x = factor.x * dof.x;
    float4 r = skeleton::JointAxesDoFToRotation(axes, dof);
    skeleton::AlignJointAxis(skeleton, old, r, a);
    local.values[IKAt(a)].q = math::normalize4(r);
    // The order matters: the chain is recomputed with the reduced twist, b's saved rotation is put
    // back over the result, and only then are the locals derived. Without the restore b would turn
    // along with a.
    skeleton::SkeletonPoseComputeGlobalQ(skeleton, local, work, b, a);
    work.values[IKAt(b)].q = keptB;
    skeleton::SkeletonPoseComputeLocalQ(skeleton, work, local, b, a);
}
}

void DistributeLimbTwist(const HumanRig& rig, SkeletonPose& local, SkeletonPose& work, int a, int b, const float4& factor)
{
    const int32_t na = rig.m_HumanBoneIndex[a], nb = rig.m_HumanBoneIndex[b];
    if (na == -1 || nb == -1)
        return;
    DistributeNodeTwist(*rig.m_Skeleton, local, work, na, nb, factor);
}

// Moves the end bone's roll about the limb into the middle bone. The unnamed float has no effect,
// and with `enabled` false only the scratch rotations are filled in.
void MoveEndTwistToLimb(const HumanRig& rig, SkeletonPose& local, SkeletonPose& work, int m, int e, float, bool enabled)
{
    const Skeleton& skeleton = *rig.m_Skeleton;
    const int32_t nm = rig.m_HumanBoneIndex[m], ne = rig.m_HumanBoneIndex[e];
    if (nm == -1 || ne == -1)
        return;
    const int32_t parent = skeleton.nodes[IKAt(nm)].parentIndex;
    if (parent != -1)
        work.values[IKAt(parent)].q = math::quatIdentity();
    skeleton::SkeletonPoseComputeGlobalQ(skeleton, local, work, ne, nm);
    if (!enabled)
        return;
    const float4 pm = IKPostRotation(skeleton, nm);
    const float4 endPost = IKPostRotation(skeleton, ne);
    const float4 endPre = skeleton.nodes[IKAt(ne)].axesIndex != -1 ? IKAxes(skeleton, ne).preRotation : math::quatIdentity();
    // Brings the end bone's local rotation, without its pre and post rotations, into the middle
    // bone's axes frame, where the twist is the part about X.
    const float4 r = math::quatMul(math::quatMul(math::quatMul(math::quatMul(math::quatConj(pm), local.values[IKAt(ne)].q), endPost), math::quatConj(endPre)), pm);
    const float4 twist = math::normalize4({r.x, 0, 0, r.w});
    const float4 T = math::quatMul(math::quatMul(pm, twist), math::quatConj(pm));
    // The end loses T on its left and the middle bone gains it on its right. For an end that is a
    // direct child, M * T * conj(T) * E is still M * E, so its global rotation stays the same.
    local.values[IKAt(ne)].q = math::normalize4(math::quatMul(math::quatConj(T), local.values[IKAt(ne)].q));
    local.values[IKAt(nm)].q = math::normalize4(math::quatMul(local.values[IKAt(nm)].q, T));
}

// Makes the end bone's global rotation equal `goalRotation`, which is the bone's own rotation with
// no post rotation in it. The parent's entry in `global` must be up to date, because the local
// rotation is derived from it.
void SetEndBoneFromGoal(const HumanRig& rig, const float4& goalRotation, int goal, SkeletonPose& local, const SkeletonPose& global, SkeletonPose& work)
{
    const GoalBones& bones = GetGoalBones(goal);
    const int32_t e = rig.m_HumanBoneIndex[bones.end];
    if (e == -1)
        return;
    const int32_t p = rig.m_Skeleton->nodes[IKAt(e)].parentIndex;
    const float4 parentRotation = p != -1 ? global.values[IKAt(p)].q : math::quatIdentity();
    local.values[IKAt(e)].q = math::normalize4(math::quatMul(math::quatConj(parentRotation), goalRotation));
    MoveEndTwistToLimb(rig, local, work, bones.middle, bones.end, 0.05f, true);
}

// Finds the global turn about the bone that brings the looked-at point onto the target. The
// reference looks along the negative of `lookAxis`, and that point is set at the target's
// distance. Only `weight.x` is read.
float4 LookAtBoneRotation(const float4& bonePosition, const float4& referencePosition, const float4& referenceRotation, const float4& lookAxis, const float4& target, const float4& weight)
{
    const float d = math::length3(target - referencePosition);
    const float4 look = referencePosition - math::quatRotate(referenceRotation, lookAxis * d);
    const float4 u = look - bonePosition, v = target - bonePosition;
    const float4 c = math::cross3(u, v) * weight.x;
    // The cross product with the dot plus both lengths is the arc from u to v once normalised. The
    // weight scales only the vector part, which scales the tangent of the half angle: a 90 degree
    // arc at weight 0.5 gives about 53 degrees, not 45.
    const float4 r = math::normalize4({c.x, c.y, c.z, math::dot3(u, v) + math::length3(u) * math::length3(v)});
    if (math::dot4(r, r) > 0)
        return r;
    // No arc: the target at the bone, or straight behind the look (where the arc tends to half a
    // turn about any axis across it). A zero quaternion would collapse the bone's rotation.
    if (!(weight.x > 0) || !(math::length3(u) > 0) || !(math::length3(v) > 0))
        return math::quatIdentity();
    // Crosses u with X, or with Y when u lies nearly along X, so the product never gets close to
    // zero. For u = (0, 0, 2) this gives a half turn about Y.
    float4 across = math::cross3(u, std::fabs(u.x) < 0.9f * math::length3(u) ? float4 {1, 0, 0, 0} : float4 {0, 1, 0, 0});
    across = across * (1.0f / math::length3(across));
    return {across.x, across.y, across.z, 0};
}

namespace
{
const float4 kUp {0, 1, 0, 0};

// The look-at target brought inside the cone the weight allows around the head's forward axis
// (a full weight leaves it where it is).
float4 LimitLookAtTarget(IKContext& ik, float4 target, float weight)
{
    const float4 eye = ik.EyeReference();
    const float4 f = -math::quatRotate(ik.HeadFrame(), kUp);
    const float4 v = target - eye;
    // r.w is the cosine of half the angle between forward and target. Flipping the sign keeps the
    // same rotation and makes r.w non-negative.
    float4 r = math::quatArc(f, v);
    if (r.w < 0)
        r = -r;
    // c is the lowest half-angle cosine let through unchanged. At weight 0.5 it is about 0.707, so
    // targets up to 90 degrees off forward pass; at 0.25 the limit is 135 degrees.
    const float c = std::cos((1.0f - weight) * 3.14159265f * 0.5f);
    if (!(c > r.w))
        return target;
    // r.w is not negative, so c is above 0 here and the division is defined.
    const float k = (c - r.w) / c;
    const float4 rc {r.x * (1 - k), r.y * (1 - k), r.z * (1 - k), c + (1 - c) * k};
    const float4 p = f * math::length3(v);
    const float4 qv {rc.x, rc.y, rc.z, 0};
    const float4 rotated = p + math::cross3(qv, p) * (2 * rc.w) + math::cross3(qv, math::cross3(qv, p)) * 2.0f;
    return eye + rotated;
}

// The spine, chest and upper chest turn toward the target, the last the most.
void LookAtWithBody(IKContext& ik, const float4& target, float weight)
{
    int bones[3] = {kSpine, -1, -1};
    int count = 1;
    // An upper chest counts only when there is a chest as well.
    if (ik.Has(kChest))
    {
        bones[count++] = kChest;
        if (ik.Has(kUpperChest))
            bones[count++] = kUpperChest;
    }
    for (int i = 0; i < count; ++i)
    {
        // With a spine and a chest at weight 0.6, the spine turns at 0.3 and the chest at the full
        // 0.6.
        const float boneWeight = i == count - 1 ? weight : weight * 0.5f;
        ik.Turn(bones[i], LookAtBoneRotation(ik.G(bones[i]).t, ik.G(kHead).t, ik.HeadFrame(), kUp, target, Splat(boneWeight)));
        // The next bone aims from the head's new place, so the chain up to the head is refreshed
        // after each turn.
        skeleton::SkeletonPoseComputeGlobal(ik.skeleton, ik.local, ik.global, ik.Node(kHead), ik.Node(bones[i]));
    }
}

// The neck turns half way, then the head in a few steps, so the eyes end up on the target.
void LookAtWithHead(IKContext& ik, const float4& target, float weight)
{
    if (ik.Has(kNeck))
        ik.Turn(kNeck, LookAtBoneRotation(ik.G(kNeck).t, ik.EyeReference(), ik.HeadFrame(), kUp, target, Splat(weight * 0.5f)));
    for (int i = 0; i < 3; ++i)
    {
        // The eye reference swings with the head, so each pass aims again from where it now is.
        // The weight is squared: at 0.5 a pass uses 0.25, and for small angles three passes leave
        // about 0.42 of the error.
        ik.Turn(kHead, LookAtBoneRotation(ik.G(kHead).t, ik.EyeReference(), ik.HeadFrame(), kUp, target, Splat(weight * weight)));
        skeleton::SkeletonPoseComputeGlobal(ik.skeleton, ik.local, ik.global, ik.Node(kHead), ik.Node(kHead));
    }
}

void LookAtWithEyes(IKContext& ik, const float4& target, float weight)
{
    for (int eye : {kLeftEye, kRightEye})
    {
        if (!ik.Has(eye))
            continue;
        // The body and head stages may have moved everything from the spine up, so the eye's
        // global is rebuilt first.
        skeleton::SkeletonPoseComputeGlobal(ik.skeleton, ik.local, ik.global, ik.Node(eye), ik.Node(kSpine));
        const float4 frame = math::normalize4(math::quatMul(ik.G(eye).q, IKPostRotation(ik.skeleton, ik.Node(eye))));
        // An eye looks along the positive X of its axes frame, hence the negative axis here. It is
        // its own reference point, so the arc is the plain angle to the target.
        ik.Turn(eye, LookAtBoneRotation(ik.G(eye).t, ik.G(eye).t, frame, {-1, 0, 0, 0}, target, Splat(weight)));
    }
}

// Each limb with all three bones stretches and bends toward its goal's position, then turns
// toward its hint.
void ReachGoalPositions(const HumanRig& rig, const HumanPose& pose, IKContext& ik)
{
    const Skeleton& skeleton = ik.skeleton;
    SkeletonPose& local = ik.local;
    SkeletonPose& global = ik.global;
    for (int g = 0; g < kGoalCount; ++g)
    {
        const GoalBones& bones = GetGoalBones(g);
        if (!ik.Has(bones.upper) || !ik.Has(bones.middle) || !ik.Has(bones.end))
            continue;
        const int32_t a = ik.Node(bones.upper), b = ik.Node(bones.middle), c = ik.Node(bones.end);
        const HumanGoal& goal = pose.m_GoalArray[g];
        if (goal.m_WeightT > 0)
        {
            const float wT = std::clamp(goal.m_WeightT, 0.0f, 1.0f);
            // Look-at may have turned the spine, so the whole chain from the hips is rebuilt
            // before the end's position is read.
            skeleton::SkeletonPoseComputeGlobal(skeleton, local, global, c, ik.Node(kHips));
            // The stretch gets a target already moved by the weight: 0.4 away at weight 0.25
            // becomes 0.1 away. The two-bone solve instead gets the full goal and the weight, so
            // neither applies it to the position twice.
            const float4 limbTarget = global.values[IKAt(c)].t + (goal.m_X.t - global.values[IKAt(c)].t) * wT;
            const float stretch = (g < 2 ? rig.m_LegStretch : rig.m_ArmStretch) * wT;
            skeleton::LimbStretch(skeleton, a, b, c, limbTarget, Splat(stretch), local, global);
            skeleton::SkeletonPoseComputeGlobal(skeleton, local, global, c, a);
            skeleton::LimbTwoBoneSolve(skeleton, a, b, c, goal.m_X.t, wT, local, global);
        }
        // The hint has its own weight and works even when the position weight is 0.
        if (goal.m_HintWeightT > 0)
        {
            skeleton::SkeletonPoseComputeGlobal(skeleton, local, global, c, a);
            skeleton::LimbHintRotate(skeleton, a, b, c, goal.m_HintT, std::clamp(goal.m_HintWeightT, 0.0f, 1.0f), local, global, 0.05f);
        }
    }
}

// Each goal's end bone turns toward the goal's rotation by its weight.
void ReachGoalRotations(const HumanRig& rig, const HumanPose& pose, IKContext& ik, SkeletonPose& workspace)
{
    for (int g = 0; g < kGoalCount; ++g)
    {
        const HumanGoal& goal = pose.m_GoalArray[g];
        const int32_t end = ik.Node(GetGoalBones(g).end);
        if (!(goal.m_WeightR > 0) || end == -1)
            continue;
        skeleton::SkeletonPoseComputeGlobal(ik.skeleton, ik.local, ik.global, end, ik.Node(kHips));
        const float4 post = IKPostRotation(ik.skeleton, end);
        // Goal rotations are given in the end bone's axes frame, so the current rotation is
        // brought into that frame and the post rotation is taken off again after the blend.
        const float4 current = math::normalize4(math::quatMul(ik.global.values[IKAt(end)].q, post));
        float4 wanted = goal.m_X.q;
        // q and -q are the same rotation; picking the sign nearer to the current one makes the
        // blend go the short way.
        if (math::dot4(wanted, current) < 0)
            wanted = -wanted;
        const float4 r = math::normalize4(current + (wanted - current) * std::clamp(goal.m_WeightR, 0.0f, 1.0f));
        SetEndBoneFromGoal(rig, math::normalize4(math::quatMul(r, math::quatConj(post))), g, ik.local, ik.global, workspace);
    }
}
}

// On entry `global` must already match `local`, since the look-at stages read the head and spine
// from it before recomputing anything. `workspace` is scratch and is overwritten when a goal
// rotation is applied.
void HumanApplyIK(const HumanRig& rig, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global, SkeletonPose& workspace)
{
    IKContext ik {rig, *rig.m_Skeleton, local, global};
    // The look-at weight's lanes: the cone the target is kept in, then the body, head and eyes.
    const float4 w = ClampLanes(pose.m_LookAtWeight);
    float4 target = pose.m_LookAtPosition;
    if (w.x > 0)
        target = LimitLookAtTarget(ik, target, w.x);
    if (w.y > 0)
        LookAtWithBody(ik, target, w.y);
    if (w.z > 0)
        LookAtWithHead(ik, target, w.z);
    if (w.w > 0)
        LookAtWithEyes(ik, target, w.w);
    // Goals come after the look-at because turning the spine carries the arms along. Rotations
    // come last because bending a limb turns its end bone.
    ReachGoalPositions(rig, pose, ik);
    ReachGoalRotations(rig, pose, ik, workspace);
}

void HumanDistributeTwist(const HumanRig& rig, SkeletonPose& pose, SkeletonPose& workspace)
{
    struct Pair
    {
        int from, to;
        float factor;
    };
    // Lower bones come before upper ones. The other way round, twist handed down from an upper arm
    // would be counted in the forearm's twist and partly passed on to the hand.
    const Pair pairs[] = {{kLeftLowerArm, kLeftHand, rig.m_ForeArmTwist}, {kLeftUpperArm, kLeftLowerArm, rig.m_ArmTwist}, {kRightLowerArm, kRightHand, rig.m_ForeArmTwist},
        {kRightUpperArm, kRightLowerArm, rig.m_ArmTwist}, {kLeftLowerLeg, kLeftFoot, rig.m_LegTwist}, {kLeftUpperLeg, kLeftLowerLeg, rig.m_UpperLegTwist},
        {kRightLowerLeg, kRightFoot, rig.m_LegTwist}, {kRightUpperLeg, kRightLowerLeg, rig.m_UpperLegTwist}};
    for (const Pair& pair : pairs)
        DistributeLimbTwist(rig, pose, workspace, pair.from, pair.to, Splat(pair.factor));
}
}
