/*
 * Checks the value array operations against small hand-worked numbers. A fixture builds one
 * six-entry layout, hands out arrays, masks and weights made for it, and frees them all when the
 * test ends. Blending tests follow the order the operations need: inputs accumulate into a cleared
 * mask and new weights, and completion then reads that mask and those weights. Loops over cases
 * take new records on each pass, because accumulation adds to what its destination already holds.
 * The Euler conversion is tested without the fixture, as it needs no layout.
 */
#include "Runtime/Animation/ValueArray.h"

#include "Runtime/Animation/clips/ClipMuscleConstant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vuzuriz;
using namespace vuzuriz::animation;
using math::float4;

namespace
{
// A layout of one position, one rotation, one scale, two floats and one integer, with every
// record the blending needs.
class ValueLayout : public ::testing::Test
{
protected:
    ValueLayout()
        : alloc(kMemAnimation)
    {
        // The count and type passed here only give the block its size and a first fill; the loop
        // below overwrites all six entries.
        constant = CreateValueArrayConstant(6, kFloatType, alloc);
        const uint32_t types[6] = {kPositionType, kQuaternionType, kScaleType, kFloatType, kFloatType, kIntType};
        // An index counts within its own kind, not over the layout: entries 3 and 4 are floats 0
        // and 1, while the integer in entry 5 starts again at 0.
        const uint32_t indices[6] = {0, 0, 0, 0, 1, 0};
        for (uint32_t i = 0; i < 6; ++i)
            constant->m_ValueArray[i] = ValueConstant {100 + i, types[i], indices[i]};
    }
    // The vectors hold plain pointers and would free nothing themselves. This body runs before any
    // member is destroyed, so the allocator is still there to take the blocks back.
    ~ValueLayout() override
    {
        for (ValueArray* v : arrays)
            DestroyValueArray(v, alloc);
        for (ValueMask* m : masks)
            DestroyValueMask(m, alloc);
        for (ValueWeights* w : weights)
            DestroyValueWeights(w, alloc);
        DestroyValueArrayConstant(constant, alloc);
    }
    // The reference stays good when later calls grow the vector, since growth moves the stored
    // pointers and not the arrays they point at.
    ValueArray& Values()
    {
        arrays.push_back(CreateValueArray(constant, alloc));
        return *arrays.back();
    }
    // Sets the flags explicitly, so a test starts from a known mask: 1 for inputs that count as
    // written, 0 for a destination nothing has reached yet.
    ValueMask& Mask(uint8_t flag)
    {
        masks.push_back(CreateValueMask(constant, alloc));
        SetValueMask(*masks.back(), flag);
        return *masks.back();
    }
    // Tests pass new weights straight to accumulation without clearing them, so their expected
    // sums rely on the weights starting at 0.
    ValueWeights& Weights()
    {
        weights.push_back(CreateValueWeights(constant, alloc));
        return *weights.back();
    }

    // Declared ahead of the records made from it, and so destroyed after them.
    memory::VuzurizAllocator alloc;
    ValueArrayConstant* constant = nullptr;
    std::vector<ValueArray*> arrays;
    std::vector<ValueMask*> masks;
    std::vector<ValueWeights*> weights;
};

// Compares lane by lane, so q and -q count as different although they describe the same rotation.
// Expected values must therefore have the right sign as well.
void ExpectQuat(const float4& expected, const float4& actual, float tolerance = 1e-5f)
{
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(expected[k], actual[k], tolerance) << "lane " << k;
}

// The quaternion holds the sine and cosine of half the angle, hence 360 and not 180 in the
// divisor: 90 degrees gives about (0, 0.7071, 0, 0.7071).
float4 AboutY(float degrees)
{
    const float half = degrees * 3.14159265f / 360.0f;
    return float4(0, std::sin(half), 0, std::cos(half));
}
}

TEST_F(ValueLayout, NewArraysHoldTheDefaultsAndCountTheirKinds)
{
    ValueArray& v = Values();
    EXPECT_EQ(1u, v.m_PositionCount);
    EXPECT_EQ(2u, v.m_FloatCount);
    EXPECT_EQ(0u, v.m_BoolCount);
    // A kind the layout lacks gets a null pointer along with its count of 0, so code must go by
    // the count before it touches the values.
    EXPECT_TRUE(v.m_BoolValues.IsNull());
    // A new rotation is the identity and a new scale is 1 on three axes, with the unused fourth
    // lane at 0. Later tests lean on these starting values.
    EXPECT_EQ(float4(0, 0, 0, 1), v.m_QuaternionValues[0]);
    EXPECT_EQ(float4(1, 1, 1, 0), v.m_ScaleValues[0]);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(&v) % 64);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(v.m_PositionValues.Get()) % 16);
    ValueWeights& w = Weights();
    // Integers in the fourth pair, floats in the fifth.
    EXPECT_EQ(1u, w.m_IntCount);
    EXPECT_EQ(2u, w.m_FloatCount);
    // Made outside the fixture's lists, so the test has to destroy it itself.
    ValueArray* floats = CreateFloatValueArray(constant, alloc);
    EXPECT_EQ(2u, floats->m_FloatCount);
    EXPECT_EQ(0u, floats->m_PositionCount);
    DestroyValueArray(floats, alloc);
    // The result is the entry's position in the layout, not its index within its kind: ID 103 is
    // entry 3, which is float 0.
    EXPECT_EQ(3, FindValueIndex(constant, 103));
    EXPECT_EQ(-1, FindValueIndex(constant, 7));
    EXPECT_EQ(-1, FindValueIndex(nullptr, 103));
}

TEST_F(ValueLayout, AccumulatingAndCompletingWeighsInputsAndTopsUpWithDefaults)
{
    struct Case
    {
        float wa, wb;
        float expected; // float 0 with a = 2, b = 4, default 10
    };
    // The default fills whatever the weights leave short of 1. In the first case 0.6 + 0.8 + 0.5 ·
    // 10 = 6.4; in the last the weights reach 1.4 and the sum stays 4.0, not divided by 1.4.
    const Case cases[] = {
        {0.3f, 0.2f, 0.3f * 2 + 0.2f * 4 + 0.5f * 10},
        {0.5f, 0.5f, 3.0f},
        {0.0f, 0.0f, 10.0f},               // no weight at all: the default
        {0.8f, 0.6f, 0.8f * 2 + 0.6f * 4}, // over 1: no default
    };
    for (const Case& c : cases)
    {
        ValueArray& a = Values();
        ValueArray& b = Values();
        ValueArray& d = Values();
        ValueArray& acc = Values();
        ValueMask& inMask = Mask(1);
        ValueMask& accMask = Mask(0);
        ValueWeights& w = Weights();
        a.m_FloatValues[0] = 2;
        b.m_FloatValues[0] = 4;
        d.m_FloatValues[0] = 10;
        a.m_PositionValues[0] = float4(1, 0, 0, 0);
        b.m_PositionValues[0] = float4(0, 1, 0, 0);
        AccumulateWeighted(a, inMask, c.wa, acc, accMask, w);
        AccumulateWeighted(b, inMask, c.wb, acc, accMask, w);
        CompleteWithDefaults(&d, accMask, w, acc);
        EXPECT_NEAR(c.expected, acc.m_FloatValues[0], 1e-5f) << c.wa << " " << c.wb;
        // Input b and the defaults have x = 0, so x comes from a alone and equals its weight, also
        // when the weights sum to more than 1.
        EXPECT_NEAR(c.wa, acc.m_PositionValues[0].x, 1e-6f);
        // The flag is set even in the case where both weights are 0: it records that an input had
        // the value, not that the value gained any weight.
        EXPECT_EQ(1, accMask.m_FloatValues[0]);
    }
}

TEST_F(ValueLayout, OppositeQuaternionsAccumulateInOneHemisphere)
{
    ValueArray& a = Values();
    ValueArray& b = Values();
    ValueArray& acc = Values();
    ValueMask& inMask = Mask(1);
    ValueMask& accMask = Mask(0);
    ValueWeights& w = Weights();
    const float4 q = AboutY(40);
    a.m_QuaternionValues[0] = q;
    b.m_QuaternionValues[0] = -q;
    AccumulateWeighted(a, inMask, 0.25f, acc, accMask, w);
    AccumulateWeighted(b, inMask, 0.25f, acc, accMask, w);
    // The second input is flipped before it is added, giving 0.25q + 0.25q. Added as it stands, -q
    // would cancel the first input and leave nothing to normalise.
    ExpectQuat(q * 0.5f, acc.m_QuaternionValues[0]);
    // Without defaults the missing weight of 0.5 is not topped up, so normalising alone brings
    // 0.5q back to q. An identity top-up would have pulled the rotation below 40 degrees.
    CompleteWithDefaults(nullptr, accMask, w, acc);
    ExpectQuat(q, acc.m_QuaternionValues[0]);
}

TEST_F(ValueLayout, TheHeaviestIntegerWinsAndTheFirstWinsATie)
{
    struct Case
    {
        float wa, wb;
        int32_t expected;
    };
    // Integers are picked, not mixed: a later input must be strictly heavier to replace the one
    // held, so 0.5 against 0.5 keeps the 5.
    for (const Case& c : {Case {0.3f, 0.7f, 8}, Case {0.7f, 0.3f, 5}, Case {0.5f, 0.5f, 5}})
    {
        ValueArray& a = Values();
        ValueArray& b = Values();
        ValueArray& acc = Values();
        ValueMask& inMask = Mask(1);
        ValueMask& accMask = Mask(0);
        ValueWeights& w = Weights();
        a.m_IntValues[0] = 5;
        b.m_IntValues[0] = 8;
        AccumulateWeighted(a, inMask, c.wa, acc, accMask, w);
        AccumulateWeighted(b, inMask, c.wb, acc, accMask, w);
        EXPECT_EQ(c.expected, acc.m_IntValues[0]);
    }
}

TEST_F(ValueLayout, LayersOverrideOrAddByWeight)
{
    struct Case
    {
        float weight;
        bool additive;
        float position;  // base 1, layer 3
        float yaw;       // base 30°, layer 60°
        int32_t integer; // base 2, layer 9
    };
    // Override moves the base toward the layer: 1 + 0.5 · (3 - 1) = 2. Additive puts the weighted
    // layer on top: 1 + 3 = 4 and 30 + 60 = 90 degrees. Integers switch over once the weight
    // passes one half, so 0.5 keeps 2 and 0.51 takes 9; an additive layer replaces the integer too
    // and does not make it 11.
    const Case cases[] = {
        {1.0f, false, 3.0f, 60.0f, 9},
        {0.5f, false, 2.0f, 45.0f, 2},
        {0.51f, false, 1.0f + 0.51f * 2.0f, 30.0f + 0.51f * 30.0f, 9},
        {0.0f, true, 1.0f, 30.0f, 2},
        {1.0f, true, 4.0f, 90.0f, 9},
    };
    for (const Case& c : cases)
    {
        ValueArray& layer = Values();
        ValueArray& defaults = Values();
        ValueArray& dst = Values();
        ValueMask& inMask = Mask(1);
        // With its flags set, the destination's own values are the base of the blend, not the
        // defaults.
        ValueMask& dstMask = Mask(1);
        layer.m_PositionValues[0] = float4(3, 0, 0, 0);
        layer.m_QuaternionValues[0] = AboutY(60);
        layer.m_IntValues[0] = 9;
        dst.m_PositionValues[0] = float4(1, 0, 0, 0);
        dst.m_QuaternionValues[0] = AboutY(30);
        dst.m_IntValues[0] = 2;
        BlendLayer(layer, inMask, c.weight, c.additive, defaults, dst, dstMask);
        EXPECT_NEAR(c.position, dst.m_PositionValues[0].x, 1e-5f) << c.weight << (c.additive ? " additive" : "");
        // Interpolated quaternions are not exactly the interpolated angle; near enough here.
        ExpectQuat(AboutY(c.yaw), dst.m_QuaternionValues[0], 2e-3f);
        EXPECT_EQ(c.integer, dst.m_IntValues[0]) << c.weight;
    }
}

TEST_F(ValueLayout, AnUnwrittenDestinationBlendsOverTheDefaults)
{
    ValueArray& layer = Values();
    ValueArray& defaults = Values();
    ValueArray& dst = Values();
    ValueMask& inMask = Mask(1);
    ValueMask& dstMask = Mask(0);
    layer.m_FloatValues[1] = 8;
    defaults.m_FloatValues[1] = 4;
    // A leftover that must not reach the result. The clear flag makes the default 4 the base, so 4
    // + 0.25 · (8 - 4) = 5; blending from 100 would give 77.
    dst.m_FloatValues[1] = 100;
    BlendLayer(layer, inMask, 0.25f, false, defaults, dst, dstMask);
    EXPECT_FLOAT_EQ(5.0f, dst.m_FloatValues[1]);
    EXPECT_EQ(1, dstMask.m_FloatValues[1]);
}

TEST_F(ValueLayout, ReferencesAndDeltasActWhereTheMaskIsSet)
{
    ValueArray& v = Values();
    ValueArray& ref = Values();
    ValueMask& mask = Mask(1);
    // Float 1 is masked out, so it has to keep its 5 while float 0 drops to 5 - 2 = 3.
    mask.m_FloatValues[1] = 0;
    v.m_QuaternionValues[0] = AboutY(50);
    ref.m_QuaternionValues[0] = AboutY(50);
    v.m_FloatValues[0] = 5;
    v.m_FloatValues[1] = 5;
    ref.m_FloatValues[0] = 2;
    ref.m_FloatValues[1] = 2;
    SubtractReference(v, ref, mask);
    ExpectQuat(float4(0, 0, 0, 1), v.m_QuaternionValues[0]);
    EXPECT_FLOAT_EQ(3, v.m_FloatValues[0]);
    EXPECT_FLOAT_EQ(5, v.m_FloatValues[1]);

    ValueArray& a = Values();
    ValueArray& b = Values();
    a.m_PositionValues[0] = float4(4, 0, 0, 0);
    b.m_PositionValues[0] = float4(1, 0, 0, 0);
    a.m_QuaternionValues[0] = AboutY(90);
    b.m_QuaternionValues[0] = AboutY(0);
    v.m_PositionValues[0] = float4(0, 0, 0, 0);
    v.m_QuaternionValues[0] = AboutY(10);
    // The position becomes 0 + 2 · (4 - 1) = 6. A weight above 1 is applied as it is, not clamped.
    AddWeightedDelta(v, a, b, 2.0f, mask);
    EXPECT_FLOAT_EQ(6, v.m_PositionValues[0].x);
    // weight() scales the vector part only: 2·sin 45° against cos 45°, normalised.
    const float4 delta = math::normalize4(float4(0, 2 * std::sin(0.785398f), 0, std::cos(0.785398f)));
    // Doubling the vector part does not double the angle: the 90 degree delta becomes 2 · atan(2),
    // about 126.9 degrees, and not 180.
    ExpectQuat(math::quatMul(AboutY(10), delta), v.m_QuaternionValues[0]);
}

TEST_F(ValueLayout, ClipOutputFillsBoundValuesAndDefaultsTheRest)
{
    // A binding names the first curve and the value reads on from there: the position takes curves
    // 0 to 2, the rotation 3 to 6 and float 0 curve 7. No binding leads to the curves after that.
    const float clip[] = {1, 2, 3, 0, 0, 0, 2, 7, 90, 0, 0};
    const int16_t positions[] = {0};
    const int16_t quaternions[] = {3};
    const int16_t eulers[] = {-1};
    const int16_t scales[] = {-1};
    const int16_t floats[] = {7, -1};
    ClipBindings bindings;
    bindings.positions = positions;
    bindings.quaternions = quaternions;
    bindings.eulers = eulers;
    bindings.scales = scales;
    bindings.floats = floats;
    for (bool flag : {false, true})
    {
        ValueArray& defaults = Values();
        ValueArray& dst = Values();
        ValueMask& mask = Mask(0);
        defaults.m_ScaleValues[0] = float4(5, 5, 5, 0);
        defaults.m_FloatValues[1] = 42;
        ValuesFromClip(defaults, clip, bindings, dst, mask, flag);
        FloatValuesFromClip(defaults, clip, bindings, dst, mask, flag);
        EXPECT_EQ(float4(1, 2, 3, 0), dst.m_PositionValues[0]);
        ExpectQuat(float4(0, 0, 0, 1), dst.m_QuaternionValues[0]); // (0,0,0,2) divided by its length
        EXPECT_EQ(float4(5, 5, 5, 0), dst.m_ScaleValues[0]);
        EXPECT_EQ(7.0f, dst.m_FloatValues[0]);
        EXPECT_EQ(42.0f, dst.m_FloatValues[1]);
        // A bound value is flagged 1 whatever the argument says; the argument decides the flag of
        // unbound values alone.
        EXPECT_EQ(1, mask.m_PositionValues[0]);
        EXPECT_EQ(flag ? 1 : 0, mask.m_ScaleValues[0]);
        EXPECT_EQ(flag ? 1 : 0, mask.m_FloatValues[1]);
    }
}

// An integer takes its curve's value toward zero; an object curve's value is a position in the
// clip's objects, and a position outside them (or a value that is not a number) names none.
TEST_F(ValueLayout, IntegerAndObjectCurvesTakeWholeValuesAndTheClipsObjects)
{
    struct Case
    {
        float curve;
        bool object;
        int32_t expected;
    };
    const int32_t objects[] = {501, 502, 503};
    // The float 3e10 is beyond the integer range and becomes 2147483520, the largest float below
    // 2^31. For objects, 2.9 cuts to position 2 and gives 503, while 3.0 equals the count and
    // gives 0. A value of -0.5 would cut to position 0, so the sign has to be tested before the
    // cut.
    const Case cases[] = {
        {2.7f, false, 2},
        {-2.7f, false, -2},
        {std::nanf(""), false, 0},
        {3e10f, false, 2147483520},
        {0.0f, true, 501},
        {2.9f, true, 503},
        {3.0f, true, 0},
        {-0.5f, true, 0},
        {std::nanf(""), true, 0},
    };
    for (const Case& c : cases)
    {
        const float clip[] = {0, c.curve};
        const int16_t ints[] = {1};
        const uint8_t isObject[] = {uint8_t(c.object ? 1 : 0)};
        ClipBindings bindings;
        bindings.ints = ints;
        bindings.intIsObject = isObject;
        bindings.objects = objects;
        bindings.objectCount = 3;
        ValueArray& defaults = Values();
        ValueArray& dst = Values();
        ValueMask& mask = Mask(0);
        // Tells a failed object lookup from an unbound value: the lookup gives 0, whereas an
        // unbound integer would show this 77.
        defaults.m_IntValues[0] = 77;
        FloatValuesFromClip(defaults, clip, bindings, dst, mask, false);
        EXPECT_EQ(c.expected, dst.m_IntValues[0]) << c.curve << (c.object ? " object" : "");
        EXPECT_EQ(1, mask.m_IntValues[0]);
    }
    // Unbound: the default, flagged only when asked.
    ClipBindings none;
    ValueArray& defaults = Values();
    ValueArray& dst = Values();
    ValueMask& mask = Mask(0);
    defaults.m_IntValues[0] = 77;
    const float clip[] = {0};
    // The float and integer tables are both null here although the layout has such values; a null
    // table means that nothing of the kind is bound.
    FloatValuesFromClip(defaults, clip, none, dst, mask, true);
    EXPECT_EQ(77, dst.m_IntValues[0]);
    EXPECT_EQ(1, mask.m_IntValues[0]);
}

TEST(ValueArrayEuler, RotationOrdersComposeTheAxisRotations)
{
    const float degrees[3] = {30, 45, 60};
    // Builds the rotation about one axis from its half angle, independently of the function under
    // test.
    auto axis = [](int k, float deg) {
        const float half = deg * 3.14159265f / 360.0f;
        float4 q(0, 0, 0, std::cos(half));
        q[k] = std::sin(half);
        return q;
    };
    const float4 x = axis(0, 30), y = axis(1, 45), z = axis(2, 60);
    using math::quatMul;
    const float4 expected[6] = {quatMul(quatMul(z, y), x), quatMul(quatMul(y, z), x), quatMul(quatMul(x, z), y), quatMul(quatMul(z, x), y),
        quatMul(quatMul(y, x), z), quatMul(quatMul(x, y), z)};
    for (int order = 0; order < 6; ++order)
        ExpectQuat(expected[order], QuaternionFromEuler(degrees, order), 2e-5f);
    // Angles beyond a full turn are taken too. Half of 400 degrees is 200, where sine and cosine
    // are both negative, and the comparison by lanes needs the product's sign to agree.
    const float full[3] = {400, -200, 720};
    ExpectQuat(quatMul(quatMul(axis(2, 720), axis(1, -200)), axis(0, 400)), QuaternionFromEuler(full, 0), 2e-5f);
}

TEST_F(ValueLayout, StartStopAndReferenceValuesComeFromTheClipDeltas)
{
    // Keeps the clip together with the arrays it points at, so they share one lifetime through
    // both passes of the loop.
    struct Block
    {
        ClipMuscleConstant clip;
        ValueDelta deltas[4];
        float pose[4];
    };
    Block block;
    for (int i = 0; i < 4; ++i)
    {
        // The three sources are 10 apart, so a result names its origin: 13 is the stop value of
        // curve 3 and 23 is that curve's reference pose.
        block.deltas[i] = ValueDelta {float(i), float(10 + i)};
        block.pose[i] = float(20 + i);
    }
    block.clip.m_ValueArrayDeltaCount = 4;
    block.clip.m_ValueArrayDelta.Set(block.deltas);
    const int16_t positions[] = {0};
    const int16_t floats[] = {3, -1};
    ClipBindings bindings;
    bindings.positions = positions;
    bindings.floats = floats;
    for (bool withPose : {false, true})
    {
        // With a pose count of 0 the reference falls back to the clip's start value, hence 3 and
        // not 23 for float 0.
        block.clip.m_ValueArrayReferencePoseCount = withPose ? 4 : 0;
        block.clip.m_ValueArrayReferencePose.Set(withPose ? block.pose : nullptr);
        ValueArray& start = Values();
        ValueArray& stop = Values();
        ValueArray& ref = Values();
        ValueMask& mask = Mask(1);
        ref.m_FloatValues[1] = -7;
        ClipStartStopValues(block.clip, bindings, mask, start, stop, ref);
        EXPECT_EQ(float4(0, 1, 2, 0), start.m_PositionValues[0]);
        EXPECT_EQ(float4(10, 11, 12, 0), stop.m_PositionValues[0]);
        EXPECT_EQ(3.0f, start.m_FloatValues[0]);
        EXPECT_EQ(13.0f, stop.m_FloatValues[0]);
        EXPECT_EQ(withPose ? 23.0f : 3.0f, ref.m_FloatValues[0]);
        EXPECT_EQ(-7.0f, ref.m_FloatValues[1]); // unbound: left alone
    }
}

TEST_F(ValueLayout, MaskOperationsCombineFlagByFlag)
{
    ValueMask& a = Mask(0);
    ValueMask& b = Mask(0);
    a.m_PositionValues[0] = 1;
    b.m_FloatValues[1] = 1;
    b.m_PositionValues[0] = 1;
    OrFloatMask(a, b);
    EXPECT_EQ(1, a.m_FloatValues[1]);
    b.m_PositionValues[0] = 0;
    AndValueMask(a, b);
    EXPECT_EQ(0, a.m_PositionValues[0]);
    EXPECT_EQ(1, a.m_FloatValues[1]);
    // Inverting swaps 0 and 1. It is no bitwise complement, which would turn 0 into 255.
    InvertValueMask(a);
    EXPECT_EQ(1, a.m_PositionValues[0]);
    EXPECT_EQ(0, a.m_FloatValues[1]);
    // The -1 leaves the position flag at the 1 it got from inverting, while the rotation flag goes
    // from 1 back to 0.
    SetRootMask(a, RootIndices {-1, 0, 0}, 0);
    EXPECT_EQ(1, a.m_PositionValues[0]);
    EXPECT_EQ(0, a.m_QuaternionValues[0]);
}

TEST_F(ValueLayout, CopyByIDSkipsUnmappedEntriesAndTypeMismatches)
{
    memory::VuzurizAllocator& a = alloc;
    ValueArrayConstant* other = CreateValueArrayConstant(2, kFloatType, a);
    // Retyped before the array is created, because creation counts the kinds from these entries:
    // the result has one float and one integer. The index becomes 0 as this is the first integer.
    other->m_ValueArray[1].m_Type = kIntType;
    other->m_ValueArray[1].m_Index = 0;
    ValueArray* dst = CreateValueArray(other, a);
    ValueArray& src = Values();
    src.m_FloatValues[0] = 3;
    src.m_FloatValues[1] = 4;
    src.m_IntValues[0] = 6;
    // Source float 1 to destination 0, the source integer to destination 1, the rest unmapped.
    const int32_t map[6] = {-1, -1, -1, -1, 0, 1};
    CopyValuesByID(src, *constant, *dst, *other, map);
    EXPECT_EQ(4.0f, dst->m_FloatValues[0]);
    EXPECT_EQ(6, dst->m_IntValues[0]);
    // Sends source entry 3, a float, to destination entry 1, an integer.
    const int32_t mismatch[6] = {-1, -1, -1, 1, -1, -1};
    // Clears the 6 left by the first copy, so that a skipped pair can be told from a written one.
    dst->m_IntValues[0] = 0;
    CopyValuesByID(src, *constant, *dst, *other, mismatch);
    EXPECT_EQ(0, dst->m_IntValues[0]);
    DestroyValueArray(dst, a);
    DestroyValueArrayConstant(other, a);
}
