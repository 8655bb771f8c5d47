/*
 * Whole-pose arithmetic that treats muscles, fingers and translation slots as plain numbers and
 * composes or blends the root and goal transforms as rotations and offsets. A weighted mix runs in
 * three steps on one accumulator: HumanPoseClearForBlend, then HumanPoseBlendAdd for each input,
 * then HumanPoseBlendEnd with the sum of the weights. HumanPoseLerp and HumanPoseAdditive instead
 * put one pose at a time onto a finished pose, through a mask. These functions leave a goal's
 * weights and hint and the look-at values as they are.
 */
#include "Runtime/Animation/avatar/HumanPose.h"

#include <cstring>
#include <utility>

namespace vuzuriz::human
{
namespace
{
const float4 kZero4 {0, 0, 0, 0};
const float4 kUnitScale {1, 1, 1, 1};
// Negates x, which reflects a position across the plane x = 0.
const float4 kMirrorT {-1, 1, 1, 0};

// The X-parts of a pose in a fixed order: the root, then the four goals.
template<class Pose, class F>
void ForEachXPart(Pose& pose, F&& f)
{
    // Each part comes with its mask bit, so the same walk serves the plain and the masked resets.
    f(pose.m_RootX, kMaskRootBit);
    for (uint32_t g = 0; g < kGoalCount; ++g)
        f(pose.m_GoalArray[g].m_X, kMaskFirstGoalBit + g);
}

// The quaternion weighting: scale the vector part, keep w, renormalise.
float4 WeightQuat(const float4& q, float w)
{
    // Scales the tangent of the half angle, not the angle: 120 degrees at weight 0.5 gives about
    // 82. Weight 1 keeps a unit q, and -1 gives its inverse.
    return math::normalize4({w * q.x, w * q.y, w * q.z, q.w});
}

// A null source clears the fingers. The grab transform and the other hand values stay as they are.
void SetHandMuscles(HandPose& hand, const HandPose* src)
{
    for (int i = 0; i < kHandMuscleCount; ++i)
        hand.m_DoFArray[i] = src != nullptr ? src->m_DoFArray[i] : 0.0f;
}
}

void ResetHandPose(HandPose& hand)
{
    hand.m_GrabX = xform();
    SetHandMuscles(hand, nullptr);
    hand.m_Override = 0;
    hand.m_CloseOpen = 0;
    hand.m_InOut = 0;
    hand.m_Grab = 0;
}

void CopyHandDoF(const HandPose& source, HandPose& destination)
{
    std::memcpy(destination.m_DoFArray, source.m_DoFArray, sizeof(destination.m_DoFArray));
}

HumanPose::HumanPose()
{
    // These two arrays have no initialiser in the class, so they are cleared here.
    for (float& m : m_DoFArray)
        m = 0;
    for (float4& t : m_TDoFArray)
        t = kZero4;
}

// Gives a usable neutral pose with identity rotations, unlike HumanPoseClearForBlend, and resets
// the grab values of both hands too.
void HumanPoseReset(HumanPose& pose)
{
    ForEachXPart(pose, [](xform& x, uint32_t) { x = xform(); });
    for (float& m : pose.m_DoFArray)
        m = 0;
    ResetHandPose(pose.m_LeftHandPose);
    ResetHandPose(pose.m_RightHandPose);
    for (float4& t : pose.m_TDoFArray)
        t = kZero4;
}

// Prepares an accumulator, not a usable pose: the rotations are all zero until HumanPoseBlendEnd
// normalises them. Starting from identity would pull each mix toward no rotation.
void HumanPoseClearForBlend(HumanPose& pose)
{
    ForEachXPart(pose, [](xform& x, uint32_t) {
        x.t = kZero4;
        x.q = kZero4;
        // Scale starts at 1 because neither the adding nor the ending step touches it.
        x.s = kUnitScale;
    });
    for (float& m : pose.m_DoFArray)
        m = 0;
    SetHandMuscles(pose.m_LeftHandPose, nullptr);
    SetHandMuscles(pose.m_RightHandPose, nullptr);
    for (float4& t : pose.m_TDoFArray)
        t = kZero4;
}

// `musclesOnly` leaves out the root and goal transforms; fingers and translation slots are still
// copied along with the muscles.
void HumanPoseCopy(HumanPose& dst, const HumanPose& src, bool musclesOnly)
{
    if (!musclesOnly)
    {
        dst.m_RootX = src.m_RootX;
        for (int g = 0; g < kGoalCount; ++g)
            dst.m_GoalArray[g].m_X = src.m_GoalArray[g].m_X;
    }
    std::memcpy(dst.m_DoFArray, src.m_DoFArray, sizeof(dst.m_DoFArray));
    CopyHandDoF(src.m_LeftHandPose, dst.m_LeftHandPose);
    CopyHandDoF(src.m_RightHandPose, dst.m_RightHandPose);
    for (int i = 0; i < kTranslationCount; ++i)
        dst.m_TDoFArray[i] = src.m_TDoFArray[i];
}

// Parts whose bit is off become neutral in `dst`; they do not keep their old values as they do in
// HumanPoseLerp.
void HumanPoseCopyMasked(HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask)
{
    if (mask.IsDefault())
    {
        HumanPoseCopy(dst, src, false);
        return;
    }
    for (uint32_t i = 0; i < kMuscleCount; ++i)
        dst.m_DoFArray[i] = mask.Test(kMaskFirstMuscleBit + i) ? src.m_DoFArray[i] : 0.0f;
    SetHandMuscles(dst.m_LeftHandPose, mask.Test(kMaskLeftHandBit) ? &src.m_LeftHandPose : nullptr);
    SetHandMuscles(dst.m_RightHandPose, mask.Test(kMaskRightHandBit) ? &src.m_RightHandPose : nullptr);
    for (uint32_t g = 0; g < kGoalCount; ++g)
        dst.m_GoalArray[g].m_X = mask.Test(kMaskFirstGoalBit + g) ? src.m_GoalArray[g].m_X : xform();
    dst.m_RootX = mask.Test(kMaskRootBit) ? src.m_RootX : xform();
    for (uint32_t j = 0; j < kTranslationCount; ++j)
        dst.m_TDoFArray[j] = mask.Test(kMaskFirstTranslationBit + j) ? src.m_TDoFArray[j] : kZero4;
}

// Clears what the mask leaves out and keeps the rest, in place.
void HumanPoseResetMasked(HumanPose& pose, const HumanPoseMask& mask)
{
    for (uint32_t i = 0; i < kMuscleCount; ++i)
        if (!mask.Test(kMaskFirstMuscleBit + i))
            pose.m_DoFArray[i] = 0;
    if (!mask.Test(kMaskLeftHandBit))
        SetHandMuscles(pose.m_LeftHandPose, nullptr);
    if (!mask.Test(kMaskRightHandBit))
        SetHandMuscles(pose.m_RightHandPose, nullptr);
    ForEachXPart(pose, [&](xform& x, uint32_t bit) {
        if (!mask.Test(bit))
            x = xform();
    });
    for (uint32_t j = 0; j < kTranslationCount; ++j)
        if (!mask.Test(kMaskFirstTranslationBit + j))
            pose.m_TDoFArray[j] = kZero4;
}

// Muscles, fingers and slots add up, while the root and goals compose with b applied in a's frame.
// Each value is read before it is written, so `out` may be a or b.
void HumanPoseAdd(HumanPose& out, const HumanPose& a, const HumanPose& b)
{
    out.m_RootX = math::xformMul(a.m_RootX, b.m_RootX);
    for (int g = 0; g < kGoalCount; ++g)
        out.m_GoalArray[g].m_X = math::xformMul(a.m_GoalArray[g].m_X, b.m_GoalArray[g].m_X);
    for (int i = 0; i < kMuscleCount; ++i)
        out.m_DoFArray[i] = a.m_DoFArray[i] + b.m_DoFArray[i];
    for (int i = 0; i < kHandMuscleCount; ++i)
    {
        out.m_LeftHandPose.m_DoFArray[i] = a.m_LeftHandPose.m_DoFArray[i] + b.m_LeftHandPose.m_DoFArray[i];
        out.m_RightHandPose.m_DoFArray[i] = a.m_RightHandPose.m_DoFArray[i] + b.m_RightHandPose.m_DoFArray[i];
    }
    for (int i = 0; i < kTranslationCount; ++i)
        out.m_TDoFArray[i] = a.m_TDoFArray[i] + b.m_TDoFArray[i];
}

void HumanPoseSub(HumanPose& out, const HumanPose& a, const HumanPose& b)
{
    // The difference is expressed in y's frame, so that y.q * r.q gives x.q back for unit
    // rotations. Subtracting the positions without turning them would leave the offset in the
    // outer frame.
    auto sub = [](const xform& x, const xform& y) {
        xform r;
        r.t = math::quatRotate(math::quatConj(y.q), x.t - y.t);
        r.q = math::quatMul(math::quatConj(y.q), x.q);
        r.s = kUnitScale;
        return r;
    };
    out.m_RootX = sub(a.m_RootX, b.m_RootX);
    for (int g = 0; g < kGoalCount; ++g)
        out.m_GoalArray[g].m_X = sub(a.m_GoalArray[g].m_X, b.m_GoalArray[g].m_X);
    for (int i = 0; i < kMuscleCount; ++i)
        out.m_DoFArray[i] = a.m_DoFArray[i] - b.m_DoFArray[i];
    for (int i = 0; i < kHandMuscleCount; ++i)
    {
        out.m_LeftHandPose.m_DoFArray[i] = a.m_LeftHandPose.m_DoFArray[i] - b.m_LeftHandPose.m_DoFArray[i];
        out.m_RightHandPose.m_DoFArray[i] = a.m_RightHandPose.m_DoFArray[i] - b.m_RightHandPose.m_DoFArray[i];
    }
    for (int i = 0; i < kTranslationCount; ++i)
        out.m_TDoFArray[i] = a.m_TDoFArray[i] - b.m_TDoFArray[i];
}

// Scales a pose toward neutral; weight 0.25 turns a muscle of 0.8 into 0.2. Scale does not take
// part and comes out as 1.
void HumanPoseWeight(HumanPose& out, const HumanPose& in, float w)
{
    auto weigh = [w](const xform& x) {
        xform r;
        r.t = x.t * w;
        r.q = WeightQuat(x.q, w);
        r.s = kUnitScale;
        return r;
    };
    out.m_RootX = weigh(in.m_RootX);
    for (int g = 0; g < kGoalCount; ++g)
        out.m_GoalArray[g].m_X = weigh(in.m_GoalArray[g].m_X);
    for (int i = 0; i < kMuscleCount; ++i)
        out.m_DoFArray[i] = w * in.m_DoFArray[i];
    for (int i = 0; i < kHandMuscleCount; ++i)
    {
        out.m_LeftHandPose.m_DoFArray[i] = w * in.m_LeftHandPose.m_DoFArray[i];
        out.m_RightHandPose.m_DoFArray[i] = w * in.m_RightHandPose.m_DoFArray[i];
    }
    for (int i = 0; i < kTranslationCount; ++i)
        out.m_TDoFArray[i] = in.m_TDoFArray[i] * w;
}

// Swaps left and right in place. Muscles 0-20 have no partner and only change sign, while 21-54
// trade places with their partner and keep their sign.
void HumanPoseMirror(HumanPose& pose)
{
    static const float kSpineSigns[3] = {1, -1, -1};
    static const float kHeadSigns[12] = {1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, -1};
    for (int i = 0; i < 9; ++i)
        pose.m_DoFArray[i] *= kSpineSigns[i % 3];
    for (int i = 0; i < 12; ++i)
        pose.m_DoFArray[9 + i] *= kHeadSigns[i];
    // Two limb blocks: 21-28 with 29-36, then 37-45 with 46-54. Muscle 22, for example, trades
    // with 30.
    for (int i = 0; i < 8; ++i)
        std::swap(pose.m_DoFArray[21 + i], pose.m_DoFArray[29 + i]);
    for (int i = 0; i < 9; ++i)
        std::swap(pose.m_DoFArray[37 + i], pose.m_DoFArray[46 + i]);
    std::swap(pose.m_GoalArray[0].m_X, pose.m_GoalArray[1].m_X);
    std::swap(pose.m_GoalArray[2].m_X, pose.m_GoalArray[3].m_X);
    auto mirror = [](xform& x) {
        x.t = x.t * kMirrorT;
        // Reflection across x = 0 keeps a turn about X and reverses turns about Y and Z, so 30
        // degrees about Y becomes -30.
        x.q = {x.q.x, -x.q.y, -x.q.z, x.q.w};
    };
    mirror(pose.m_RootX);
    for (int g = 0; g < kGoalCount; ++g)
    {
        xform& x = pose.m_GoalArray[g].m_X;
        mirror(x);
        // The goals get a further half turn in their own frame: about Y for the feet (0 and 1),
        // about Z for the hands.
        const float4 halfTurn = g < 2 ? float4 {0, 1, 0, 0} : float4 {0, 0, 1, 0};
        x.q = math::normalize4(math::quatMul(x.q, halfTurn));
    }
    for (int i = 0; i < kHandMuscleCount; ++i)
        std::swap(pose.m_LeftHandPose.m_DoFArray[i], pose.m_RightHandPose.m_DoFArray[i]);
    // Slots 0-4 have no partner and are reflected in place. Slots 5-8 trade with 9-12 and 13-16
    // with 17-20; slot 6, for example, trades with 10.
    for (int i = 0; i < 5; ++i)
        pose.m_TDoFArray[i] = pose.m_TDoFArray[i] * kMirrorT;
    for (int i = 0; i < 4; ++i)
    {
        std::swap(pose.m_TDoFArray[5 + i], pose.m_TDoFArray[9 + i]);
        std::swap(pose.m_TDoFArray[13 + i], pose.m_TDoFArray[17 + i]);
    }
    // Starts at 5 because 0-4 are already reflected; a second pass would undo them.
    for (int i = 5; i < kTranslationCount; ++i)
        pose.m_TDoFArray[i] = pose.m_TDoFArray[i] * kMirrorT;
}

// Adds one weighted input to an accumulator prepared by HumanPoseClearForBlend. Rotations are
// summed without normalising, which is left to HumanPoseBlendEnd.
void HumanPoseBlendAdd(HumanPose& acc, const HumanPose& in, float w)
{
    auto add = [w](xform& a, const xform& x) {
        a.t = a.t + x.t * w;
        // q and -q are the same rotation, so an input pointing away from the sum so far is added
        // with its sign flipped. Otherwise two nearly equal rotations could cancel out.
        const float d = math::dot4(a.q, x.q);
        a.q = a.q + x.q * (math::signbit(d) ? -w : w);
    };
    add(acc.m_RootX, in.m_RootX);
    for (int g = 0; g < kGoalCount; ++g)
        add(acc.m_GoalArray[g].m_X, in.m_GoalArray[g].m_X);
    for (int i = 0; i < kMuscleCount; ++i)
        acc.m_DoFArray[i] += w * in.m_DoFArray[i];
    for (int i = 0; i < kHandMuscleCount; ++i)
    {
        acc.m_LeftHandPose.m_DoFArray[i] += w * in.m_LeftHandPose.m_DoFArray[i];
        acc.m_RightHandPose.m_DoFArray[i] += w * in.m_RightHandPose.m_DoFArray[i];
    }
    for (int i = 0; i < kTranslationCount; ++i)
        acc.m_TDoFArray[i] = acc.m_TDoFArray[i] + in.m_TDoFArray[i] * w;
}

// Fills missing weight with identity and normalises the rotations. For weights summing to 0.7 it
// adds 0.3 to w; from 1 upward it adds nothing, and with no inputs at all the result is identity.
// Positions and muscles are not divided by the sum, so they too stay short of full, toward 0.
void HumanPoseBlendEnd(HumanPose& acc, const float* weightSum)
{
    float c = 1.0f - *weightSum;
    c = c < 0 ? 0 : (c > 1 ? 1 : c);
    const float4 add {0, 0, 0, c};
    acc.m_RootX.q = math::normalize4(acc.m_RootX.q + add);
    for (int g = 0; g < kGoalCount; ++g)
        acc.m_GoalArray[g].m_X.q = math::normalize4(acc.m_GoalArray[g].m_X.q + add);
}

// Moves the parts the mask selects from `out` toward `in`; the others keep their values. A weight
// of 0 or less changes nothing, and 1 or more copies, so the blend never overshoots.
void HumanPoseLerp(HumanPose& out, const HumanPose& in, float w, const HumanPoseMask& mask)
{
    if (w <= 0)
        return;
    const bool copy = w >= 1;
    // From 0.2 toward 0.8 at weight 0.25 this gives 0.35.
    auto mix = [&](float a, float b) { return copy ? b : (1 - w) * a + w * b; };
    auto mix4 = [&](const float4& a, const float4& b) { return copy ? b : a * (1 - w) + b * w; };
    for (uint32_t i = 0; i < kMuscleCount; ++i)
        if (mask.Test(kMaskFirstMuscleBit + i))
            out.m_DoFArray[i] = mix(out.m_DoFArray[i], in.m_DoFArray[i]);
    for (int hand = 0; hand < 2; ++hand)
    {
        if (!mask.Test(hand == 0 ? kMaskLeftHandBit : kMaskRightHandBit))
            continue;
        HandPose& o = hand == 0 ? out.m_LeftHandPose : out.m_RightHandPose;
        const HandPose& n = hand == 0 ? in.m_LeftHandPose : in.m_RightHandPose;
        for (int i = 0; i < kHandMuscleCount; ++i)
            o.m_DoFArray[i] = mix(o.m_DoFArray[i], n.m_DoFArray[i]);
    }
    for (uint32_t j = 0; j < kTranslationCount; ++j)
        if (mask.Test(kMaskFirstTranslationBit + j))
            out.m_TDoFArray[j] = mix4(out.m_TDoFArray[j], in.m_TDoFArray[j]);
    auto mixX = [&](xform& o, const xform& n, uint32_t bit) {
        if (!mask.Test(bit))
            return;
        if (copy)
        {
            o = n;
            return;
        }
        o.t = mix4(o.t, n.t);
        o.s = mix4(o.s, n.s);
        // Takes the sign of the input nearer to the current rotation, so the blend goes the short
        // way round.
        const float4 q = math::signbit(math::dot4(o.q, n.q)) ? -n.q : n.q;
        o.q = math::normalize4(o.q * (1 - w) + q * w);
    };
    mixX(out.m_RootX, in.m_RootX, kMaskRootBit);
    for (uint32_t g = 0; g < kGoalCount; ++g)
        mixX(out.m_GoalArray[g].m_X, in.m_GoalArray[g].m_X, kMaskFirstGoalBit + g);
}

// Puts a weighted difference pose, such as HumanPoseSub gives, on top of `out` for the parts the
// mask selects. Unlike in HumanPoseLerp, weights above 1 are not capped.
void HumanPoseAdditive(HumanPose& out, const HumanPose& in, float w, const HumanPoseMask& mask)
{
    if (w <= 0)
        return;
    for (uint32_t i = 0; i < kMuscleCount; ++i)
        if (mask.Test(kMaskFirstMuscleBit + i))
            out.m_DoFArray[i] += w * in.m_DoFArray[i];
    for (int hand = 0; hand < 2; ++hand)
    {
        if (!mask.Test(hand == 0 ? kMaskLeftHandBit : kMaskRightHandBit))
            continue;
        HandPose& o = hand == 0 ? out.m_LeftHandPose : out.m_RightHandPose;
        const HandPose& n = hand == 0 ? in.m_LeftHandPose : in.m_RightHandPose;
        for (int i = 0; i < kHandMuscleCount; ++i)
            o.m_DoFArray[i] += w * n.m_DoFArray[i];
    }
    for (uint32_t j = 0; j < kTranslationCount; ++j)
        if (mask.Test(kMaskFirstTranslationBit + j))
            out.m_TDoFArray[j] = out.m_TDoFArray[j] + in.m_TDoFArray[j] * w;
    auto addX = [&](xform& o, const xform& n, uint32_t bit) {
        if (!mask.Test(bit))
            return;
        xform weighted;
        weighted.t = n.t * w;
        weighted.q = WeightQuat(n.q, w);
        weighted.s = kUnitScale;
        // The offset is on the right, so it acts in the frame `out` already has; swapping the
        // operands would apply it in the outer frame.
        o = math::xformMul(o, weighted);
    };
    addX(out.m_RootX, in.m_RootX, kMaskRootBit);
    for (uint32_t g = 0; g < kGoalCount; ++g)
        addX(out.m_GoalArray[g].m_X, in.m_GoalArray[g].m_X, kMaskFirstGoalBit + g);
}

// A fixed rotation per goal. Both feet share one, and a number that is no foot or left hand gets
// the right hand's.
float4 HumanGoalAxisRotation(int goal)
{
    // The float is built from its exact bits; memcpy does this without breaking the aliasing
    // rules.
    uint32_t bits = 0x3F3504F7u;
    float h;
    std::memcpy(&h, &bits, sizeof(h));
    switch (goal)
    {
    case kLeftFootGoal:
    case kRightFootGoal:
        return {0.5f, -0.5f, 0.5f, 0.5f};
    case kLeftHandGoal:
        return {h, 0, h, 0};
    default:
        return {0, h, 0, h};
    }
}
}
