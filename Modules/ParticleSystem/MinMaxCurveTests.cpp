/*
 * Checks the particle module's random generator, its curves and gradients, the prepared gradient
 * tables, and how stored or scripted values turn into them. A test usually puts an object into a
 * mode, fills its scalars, colours or keys in place, rebuilds the derived form where one is
 * needed, and compares results with numbers worked out by hand. The storage tests write an object
 * to bytes, describe it in a type tree and read it back, and two small structs stand in for
 * version 1 layouts. Packed colours are compared as 32-bit words with red in the lowest byte and
 * alpha in the highest.
 */
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/CurveTransfers.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(ParticleRandomTests, SeedingFollowsTheRecurrenceAndFloatsReachBothEnds)
{
    // Seed 0 exposes the recurrence: each word is the one before times 0x6C078965 plus 1, modulo
    // 2^32. From x = 0 that gives y = 1, then z = 0x6C078965 + 1 = 0x6C078966, and w follows from
    // z in the same way.
    const XorShift128 zero = XorShift128::FromSeed(0);
    EXPECT_EQ(0u, zero.x);
    EXPECT_EQ(1u, zero.y);
    EXPECT_EQ(0x6C078966u, zero.z);
    EXPECT_EQ(0x714ACB3Fu, zero.w);
    // The top bit adds nothing to the float, while 23 set low bits give exactly 1. The range is
    // therefore closed at both ends, so code that scales the result to an index has to cope with
    // 1.
    EXPECT_EQ(0.0f, XorShift128::ToUnitFloat(0x80000000u));
    EXPECT_EQ(1.0f, XorShift128::ToUnitFloat(0x7FFFFFu));

    // Lane 0 of the four-lane form is the single generator of the same seed.
    Random4 lanes;
    lanes.Seed(1234);
    uint32_t values[4];
    lanes.Next(values);
    EXPECT_EQ(XorShift128::FromSeed(1234).Next(), values[0]);
    // Lane 1 is seeded with the seed plus 367. Changing that offset would change the values which
    // the four-lane form yields for a given seed.
    EXPECT_EQ(XorShift128::FromSeed(1234 + 367).Next(), values[1]);
    EXPECT_NE(values[0], values[1]);
}

TEST(MinMaxCurveTests, ANewCurveIsTheConstantOneWithoutCurves)
{
    MinMaxCurve curve;
    EXPECT_EQ(kMMCScalar, curve.minMaxState);
    EXPECT_EQ(1.0f, curve.Evaluate(0.3f, 0.7f));
    // A constant needs no key data, so both getters return null until a curve is acquired or the
    // mode calls for one. Callers have to test the pointer.
    EXPECT_EQ(nullptr, curve.GetMaxCurve());
    EXPECT_EQ(nullptr, curve.GetMinCurve());
    EXPECT_FALSE(curve.IsSplitCubic());
}

// Mode, scalar, min scalar, time, random -> the value by the mode's rule.
struct EvaluationCase
{
    uint16_t mode;
    float scalar;
    float minScalar;
    float t;
    float r;
    float expected;
};

TEST(MinMaxCurveTests, EveryModeEvaluatesByItsRule)
{
    // The two-constants cases run from the minimum to the scalar by the random: 1 + (5 - 1) * 0.25
    // = 2, and a random of 1 gives the scalar 5 itself. Their time plays no part. In the curve
    // cases the ramp value at the time is multiplied: 0.5 * 5 = 2.5.
    const EvaluationCase cases[] = {
        {kMMCScalar, 4.0f, 1.0f, 0.5f, 0.9f, 4.0f},
        {kMMCTwoConstants, 5.0f, 1.0f, 0.5f, 0.25f, 2.0f},
        {kMMCTwoConstants, 5.0f, 1.0f, 0.9f, 1.0f, 5.0f},
        // The ramp from 0 to 1 times the scalar.
        {kMMCCurve, 5.0f, 0.0f, 0.5f, 0.3f, 2.5f},
        {kMMCCurve, 2.0f, 0.0f, 1.0f, 0.3f, 2.0f},
        // Two equal ramps: the random plays no part.
        {kMMCTwoCurves, 5.0f, 0.0f, 0.5f, 0.0f, 2.5f},
        {kMMCTwoCurves, 5.0f, 0.0f, 0.5f, 1.0f, 2.5f},
    };
    for (const EvaluationCase& c : cases)
    {
        MinMaxCurve curve;
        curve.ResetToMode(c.mode, c.scalar);
        // Written after the mode reset, so that nothing the reset does can replace the value of
        // the case.
        curve.minScalar = c.minScalar;
        EXPECT_NEAR(c.expected, curve.Evaluate(c.t, c.r), 1e-5f) << c.mode << " at " << c.t;
    }
}

TEST(MinMaxCurveTests, TwoCurvesBlendFromTheMinimumToTheMaximumByTheRandom)
{
    MinMaxCurve curve;
    curve.ResetToMode(kMMCTwoCurves, 2.0f);
    const Keyframe flat[2] = {Keyframe(0.0f, 0.5f), Keyframe(1.0f, 0.5f)};
    // Only the minimum gets new keys; the maximum keeps the 0 to 1 ramp that the mode reset
    // supplied.
    curve.AcquireMinCurve().curve.Assign(flat, flat + 2);
    // Keys assigned through an acquired curve do not update the polynomial by themselves, so the
    // rebuild has to follow the assignment and precede the evaluation.
    curve.BuildPolynomialForm();
    ASSERT_TRUE(curve.IsSplitCubic());
    // min 0.5 * 2 = 1, max ramp(0.75) * 2 = 1.5.
    EXPECT_NEAR(1.0f, curve.Evaluate(0.75f, 0.0f), 1e-5f);
    // Halfway between the two scaled curves: 1 + (1.5 - 1) * 0.5 = 1.25.
    EXPECT_NEAR(1.25f, curve.Evaluate(0.75f, 0.5f), 1e-5f);
    EXPECT_NEAR(1.5f, curve.Evaluate(0.75f, 1.0f), 1e-5f);
}

TEST(MinMaxCurveTests, TheSplitCubicHoldsUpToThreeKeysSpanningZeroToOne)
{
    MinMaxCurve curve;
    curve.ResetToMode(kMMCCurve, 2.0f);
    // One key means a constant curve, so it qualifies for the split form although its time is 0.5
    // and not 0.
    const Keyframe one[1] = {Keyframe(0.5f, 3.0f)};
    curve.AcquireMaxCurve().curve.Assign(one, one + 1);
    curve.BuildPolynomialForm();
    ASSERT_TRUE(curve.IsSplitCubic());
    const SplitCubicCurve& split = curve.GetMaxCurve()->split;
    // Index 0 holds the cubic coefficient and index 3 the constant term. The constant is 3 * 2 =
    // 6, not 3: the scalar is already multiplied into the coefficients, so evaluating the split
    // form must not apply it again. Both segments carry the same constant.
    EXPECT_EQ(0.0f, split.segment0[0]);
    EXPECT_EQ(6.0f, split.segment0[3]);
    EXPECT_EQ(6.0f, split.segment1[3]);

    // Three keys make two segments, and the middle key's time becomes the point where evaluation
    // changes from the first to the second.
    const Keyframe three[3] = {Keyframe(0.0f, 0.0f), Keyframe(0.25f, 1.0f), Keyframe(1.0f, 0.0f)};
    curve.AcquireMaxCurve().curve.Assign(three, three + 3);
    curve.BuildPolynomialForm();
    ASSERT_TRUE(curve.IsSplitCubic());
    EXPECT_EQ(0.25f, curve.GetMaxCurve()->split.splitTime);
    EXPECT_NEAR(2.0f, curve.Evaluate(0.25f, 0.0f), 1e-5f);
    // The plain curve knows nothing of the scalar, hence the factor 2 on the expected side. The
    // time 0.6 lies past the split at 0.25 and so exercises the second segment.
    EXPECT_NEAR(curve.GetMaxCurve()->curve.Evaluate(0.6f) * 2.0f, curve.Evaluate(0.6f, 0.0f), 1e-4f);

    // Four keys need three segments, one more than the split form holds, so the flag must drop
    // even though the previous build had set it.
    const Keyframe four[4] = {Keyframe(0.0f, 0.0f), Keyframe(0.3f, 1.0f), Keyframe(0.6f, 0.0f), Keyframe(1.0f, 1.0f)};
    curve.AcquireMaxCurve().curve.Assign(four, four + 4);
    curve.BuildPolynomialForm();
    EXPECT_FALSE(curve.IsSplitCubic());
    // Evaluated through the curve itself, times the scalar.
    EXPECT_NEAR(curve.GetMaxCurve()->curve.Evaluate(0.45f) * 2.0f, curve.Evaluate(0.45f, 0.0f), 1e-5f);

    // The count would fit here, but the first key lies at 0.001 instead of 0. With more than one
    // key the form is refused when the keys do not start at 0, even by this little.
    const Keyframe late[3] = {Keyframe(0.001f, 0.0f), Keyframe(0.5f, 1.0f), Keyframe(1.0f, 0.0f)};
    curve.AcquireMaxCurve().curve.Assign(late, late + 3);
    curve.BuildPolynomialForm();
    EXPECT_FALSE(curve.IsSplitCubic());
}

// Keys assigned in place leave the flag stale; any transfer of the curve sets it again from its
// current curves.
TEST(MinMaxCurveTests, EveryTransferKindRecomputesTheSplitCubicFlag)
{
    const Keyframe one[1] = {Keyframe(0.5f, 3.0f)};
    const Keyframe four[4] = {Keyframe(0.0f, 0.0f), Keyframe(0.3f, 1.0f), Keyframe(0.6f, 0.0f), Keyframe(1.0f, 1.0f)};
    enum Kind
    {
        kTypeTree,
        kWrite,
        kRemap,
    };
    // Each kind runs in both directions, since a transfer that could only raise the flag, or only
    // clear it, would pass half of the cases.
    for (const Kind kind : {kTypeTree, kWrite, kRemap})
        for (const bool becomesSplit : {true, false})
        {
            MinMaxCurve curve;
            curve.ResetToMode(kMMCCurve, 2.0f);
            const Keyframe* before = becomesSplit ? four : one;
            const Keyframe* after = becomesSplit ? one : four;
            const size_t beforeCount = becomesSplit ? 4 : 1, afterCount = becomesSplit ? 1 : 4;
            curve.AcquireMaxCurve().curve.Assign(before, before + beforeCount);
            curve.BuildPolynomialForm();
            // Confirms the starting state is the opposite of the expected one; otherwise the final
            // check could pass without the transfer doing anything.
            ASSERT_EQ(!becomesSplit, curve.IsSplitCubic());
            // No rebuild follows this assignment on purpose: the transfer below has to do it.
            curve.AcquireMaxCurve().curve.Assign(after, after + afterCount);
            if (kind == kTypeTree)
            {
                TypeTree tree;
                TypeTreeBuildTransfer build(tree, 0);
                build.Transfer(curve, "curve");
            }
            else if (kind == kWrite)
            {
                dynamic_array<uint8_t> bytes;
                BinaryWriteTransfer write(bytes, 0);
                write.Transfer(curve, "curve");
            }
            else
            {
                RemapPPtrTransfer walk(0, false, nullptr);
                walk.Transfer(curve, "curve");
            }
            EXPECT_EQ(becomesSplit, curve.IsSplitCubic()) << kind;
            if (becomesSplit)
            {
                // A correct flag is not enough, because the coefficients must be rebuilt as well.
                // The single key gives 3 * 2 = 6 at every time, which coefficients left from the
                // four keys would not.
                EXPECT_NEAR(6.0f, curve.Evaluate(0.2f, 0.0f), 1e-5f) << kind;
            }
        }
}

TEST(MinMaxCurveTests, AcquiredCurvesStartFlatAtOneOrZeroByTheirScalar)
{
    // The first value is the scalar, the second the key value expected. A scalar of 1e-7 counts as
    // zero, so the test inside is a tolerance and not an exact comparison with 0.
    for (const auto& [minScalar, flat] : {std::pair {0.0f, 0.0f}, std::pair {1e-7f, 0.0f}, std::pair {0.5f, 1.0f}})
    {
        MinMaxCurve curve;
        // Has to be set before the curve is acquired, because the scalar is looked at when the
        // curve is created.
        curve.minScalar = minScalar;
        const AnimationCurve& created = curve.AcquireMinCurve().curve;
        ASSERT_EQ(2, created.GetKeyCount());
        EXPECT_EQ(flat, created.GetKey(0).value) << minScalar;
        EXPECT_EQ(flat, created.GetKey(1).value) << minScalar;
    }
}

TEST(MinMaxGradientTests, ColoursBlendInEightBitsAndTheRandomColourIgnoresTheTime)
{
    // A full weight of 255 does not reach the target: (255 * 255 + 128) / 256 rounds down to 254.
    // With weight 128 the same sum is (255 * 128 + 128) / 256 = 128.
    EXPECT_EQ(254u, BlendColor32(0, 255, 255) & 0xFF);
    EXPECT_EQ(128u, BlendColor32(0, 255, 128) & 0xFF);
    // Multiplying, unlike blending, is exact at both ends: white leaves the colour as it was and
    // zero clears all four channels.
    EXPECT_EQ(0x80402010u, MultiplyColor32(0x80402010u, 0xFFFFFFFFu));
    EXPECT_EQ(0u, MultiplyColor32(0x80402010u, 0u));

    MinMaxGradient gradient;
    // Mode 2 mixes minColor and maxColor by the random.
    gradient.ResetToMode(2);
    gradient.minColor = ColorRGBAf(0, 0, 0, 1);
    gradient.maxColor = ColorRGBAf(1, 1, 1, 1);
    const float times[4] = {0, 0.3f, 0.6f, 1};
    const float randoms[4] = {0, 0.5f, 1, 1};
    uint32_t out[4];
    gradient.Evaluate4(times, randoms, out);
    EXPECT_EQ(0xFF000000u, out[0]);
    // The random 0.5 becomes the weight trunc(127.5) = 127, and (255 * 127 + 128) / 256 gives 127
    // = 0x7F. For the random 1 the weight is 255 and each colour channel stops at 254 = 0xFE.
    // Alpha is equal on both sides and stays 0xFF.
    EXPECT_EQ(0xFF7F7F7Fu, out[1]);
    EXPECT_EQ(0xFFFEFEFEu, out[2]);

    MinMaxGradient random;
    // In mode 4 the random takes the place of the time when the gradient is looked up.
    random.ResetToMode(4);
    GradientColorKey keys[2] = {{ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 0, 1, 1), 1.0f}};
    random.AcquireMaxGradient().SetColorKeys(keys, 2);
    // The same randoms with the times reversed: equal results show that the time is left out of
    // the lookup.
    const float other[4] = {1, 0.7f, 0.2f, 0};
    uint32_t a[4], b[4];
    random.Evaluate4(times, randoms, a);
    random.Evaluate4(other, randoms, b);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(a[i], b[i]) << i;
    // A random of 0 picks the first key, which is opaque red.
    EXPECT_EQ(0xFF0000FFu, a[0]);
}

// Red at 0 to blue at 1: the prepared table holds the times 0, 1 and the appended 1.
TEST(FastGradientTests, BlendedTablesMixTheKeysAroundEachTimeInEightBits)
{
    Gradient gradient;
    const GradientColorKey keys[2] = {{ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 0, 1, 1), 1.0f}};
    gradient.SetColorKeys(keys, 2);
    FastGradient table;
    table.Build(gradient);
    struct Case
    {
        float times[4];
        uint32_t colours[4];
    };
    // Weight trunc(f * 255); red 255 + floor((-255 w + 128) / 256), blue floor((255 w + 128) / 256).
    const Case cases[] = {
        {{0.0f, 0.25f, 0.5f, 1.0f}, {0xFF0000FFu, 0xFF3F00C0u, 0xFF7F0080u, 0xFFFF0000u}},
        // Past the last key beside a lane within: the last key's colour.
        {{1.5f, 0.5f, 0.5f, 0.5f}, {0xFFFF0000u, 0xFF7F0080u, 0xFF7F0080u, 0xFF7F0080u}},
        // Every lane past the last key: white.
        {{1.5f, 2.0f, 1.1f, 3.0f}, {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}},
    };
    for (const Case& c : cases)
    {
        uint32_t out[4];
        // The four times are evaluated as a group, and for a time past the last key the result
        // depends on its neighbours, so such a lane cannot be checked alone. Time 1 itself yields
        // exactly the last key: a weight of 255 between red and blue would have left blue at 254
        // and red at 1.
        EvaluateFastGradientBlend4(table, c.times, out);
        for (int lane = 0; lane < 4; ++lane)
            EXPECT_EQ(c.colours[lane], out[lane]) << c.times[lane];
    }
}

TEST(FastGradientTests, FixedTablesTakeTheColourOfTheNextKeyAsTheGradientDoes)
{
    Gradient gradient;
    const GradientColorKey keys[3] = {{ColorRGBAf(1, 0, 0, 1), 0.3f}, {ColorRGBAf(0, 1, 0, 1), 0.6f}, {ColorRGBAf(0, 0, 1, 1), 1.0f}};
    gradient.SetColorKeys(keys, 3);
    gradient.m_Mode = Gradient::kModeFixed;
    FastGradient table;
    table.Build(gradient);
    // A time takes the first key at or after it: 0.2 is before 0.3 and gives red, 0.45 falls
    // between 0.3 and 0.6 and gives green, 0.61 has just passed green and gives blue. The third
    // row lies wholly beyond the last key.
    const float times[3][4] = {{0.0f, 0.2f, 0.45f, 0.59f}, {0.61f, 0.8f, 0.99f, 0.35f}, {1.2f, 1.5f, 2.0f, 1.01f}};
    const uint32_t red = 0xFF0000FFu, green = 0xFF00FF00u, blue = 0xFFFF0000u;
    const uint32_t expected[3][4] = {{red, red, green, green}, {blue, blue, blue, green}, {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (int c = 0; c < 3; ++c)
    {
        uint32_t out[4];
        EvaluateFastGradientFixed4(table, times[c], out);
        ColorRGBA32 direct[4];
        EvaluateColor32x4Fixed(direct, gradient, times[c]);
        for (int lane = 0; lane < 4; ++lane)
        {
            EXPECT_EQ(expected[c][lane], out[lane]) << times[c][lane];
            // The comparison with the gradient's own evaluation covers the rows inside 0 to 1. For
            // the third row just the table's white is checked.
            if (c < 2)
            {
                EXPECT_EQ(PackColor32(direct[lane]), out[lane]) << times[c][lane];
            }
        }
    }
}

TEST(FastGradientTests, OnlyTheGradientModesArePrepared)
{
    MinMaxGradient two;
    // Mode 3 uses two gradients. Blackening the minimum and leaving the maximum white lets the
    // colours below tell which table came from which.
    two.ResetToMode(3);
    const GradientColorKey black[2] = {{ColorRGBAf(0, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 0, 0, 1), 1.0f}};
    two.AcquireMinGradient().SetColorKeys(black, 2);
    FastGradient tables[2];
    // A count of -1 cannot come from a build, so it marks a table that was left untouched.
    tables[0].count = tables[1].count = -1;
    two.PrepareFastGradients(tables);
    // Two keys plus the appended end entry make 3. Table 0 is built from the maximum and table 1
    // from the minimum, an order that users of the pair rely on.
    EXPECT_EQ(3, tables[0].count);
    EXPECT_EQ(3, tables[1].count);
    EXPECT_EQ(0xFF000000u, PackColor32(tables[1].colors[0]));
    EXPECT_EQ(0xFFFFFFFFu, PackColor32(tables[0].colors[0]));
    MinMaxGradient constant;
    constant.ResetToMode(0);
    // The marks are set anew because the call above replaced them. A constant colour has no
    // gradient to prepare, so both must survive.
    tables[0].count = tables[1].count = -1;
    constant.PrepareFastGradients(tables);
    EXPECT_EQ(-1, tables[0].count);
    EXPECT_EQ(-1, tables[1].count);
}

// A gradient of version 1: the colours as packed bytes.
struct FormerGradient
{
    // Reports the type name of the current class, so that the stored data passes for an earlier
    // version of it. There is no maxColor field, which lets a test see what the reader does about
    // a missing one.
    static const char* GetTypeString() { return "MinMaxGradient"; }
    uint16_t state;
    ColorRGBA32 low;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(state, "minMaxState");
        // The state takes two bytes; aligning pads the stream so that the colour starts on a
        // four-byte boundary. Leaving it out would shift everything behind it.
        transfer.Align();
        transfer.Transfer(low, "minColor");
    }
};

// A gradient stored with fewer than two keys in a list reads as two keys from 0 to 1 with the
// first key's value, by either reader.
TEST(MinMaxGradientTests, AGradientStoredWithFewerThanTwoKeysReadsAsTwo)
{
    MinMaxGradient stored;
    stored.ResetToMode(1);
    Gradient& short_ = stored.AcquireMaxGradient();
    // Slot 1 holds a different colour, blue, so a reader that merely raised the key count without
    // copying slot 0 would be caught.
    short_.m_Keys[0] = ColorRGBAf(1, 0, 0, 0.5f);
    short_.m_Keys[1] = ColorRGBAf(0, 0, 1, 1);
    // Times are 16-bit fractions with 65535 standing for 1. The value 30000 is neither end, which
    // shows below that the stored time is replaced and not kept.
    short_.m_ColorTimes[0] = short_.m_AlphaTimes[0] = 30000;
    short_.m_NumColorKeys = 1;
    // With no alpha keys at all, the alpha in slot 0 is still the one used, as the 0.5 expected
    // below shows.
    short_.m_NumAlphaKeys = 0;
    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer write(bytes, 0);
    write.Transfer(stored, "Base");
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    build.Transfer(stored, "Base");
    // The checked reader is given the type tree to go by, whereas the plain one gets the bytes
    // alone and depends on their order. The repair of short key lists has to happen on both paths.
    for (bool checked : {false, true})
    {
        MinMaxGradient gradient;
        if (checked)
        {
            CheckedReadTransfer read(tree, bytes.data(), bytes.size(), 0);
            read.Transfer(gradient, "Base");
        }
        else
        {
            BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
            read.Transfer(gradient, "Base");
        }
        // Stops the test here if no gradient was created, since the next line dereferences the
        // pointer.
        ASSERT_NE(nullptr, gradient.GetMaxGradient());
        const Gradient& read = *gradient.GetMaxGradient();
        EXPECT_EQ(2, read.m_NumColorKeys) << checked;
        EXPECT_EQ(2, read.m_NumAlphaKeys) << checked;
        EXPECT_EQ(ColorRGBAf(1, 0, 0, 0.5f), read.m_Keys[1]) << checked;
        EXPECT_EQ(0, read.m_ColorTimes[0]) << checked;
        EXPECT_EQ(65535, read.m_ColorTimes[1]) << checked;
        EXPECT_EQ(0, read.m_AlphaTimes[0]) << checked;
        EXPECT_EQ(65535, read.m_AlphaTimes[1]) << checked;
    }
}

// A curve of version 1 in the two-constants mode: the constants as the first keys of two curves.
struct FormerCurve
{
    // Carries the current type name with version 1 and has no minScalar field, so whatever the
    // reader puts there comes from the curves or was there before.
    static const char* GetTypeString() { return "MinMaxCurve"; }
    uint16_t state;
    float scalar;
    AnimationCurve maxCurve, minCurve;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(state, "minMaxState");
        transfer.Align();
        transfer.Transfer(scalar, "scalar");
        transfer.Transfer(maxCurve, "maxCurve");
        transfer.Transfer(minCurve, "minCurve");
    }
};

TEST(MinMaxCurveTests, AFormerTwoConstantsCurveTakesItsConstantsFromTheCurvesFirstKeysTimesTheScalar)
{
    struct Case
    {
        const char* name;
        uint16_t state;
        int keys; // on each stored curve
        float minScalar, scalar;
    };
    // The last two columns are the expected results with a stored scalar of 3: the minimum key 2
    // gives 2 * 3 = 6 and the maximum key 4 gives 4 * 3 = 12. Curves without keys count as 0. For
    // a constant no conversion takes place, so the scalar stays 3 and the minimum stays what it
    // was before reading.
    const Case cases[] = {
        {"two constants", kMMCTwoConstants, 1, 6.0f, 12.0f},
        {"two constants, curves without keys", kMMCTwoConstants, 0, 0.0f, 0.0f},
        {"a constant keeps its fields", kMMCScalar, 1, 0.5f, 3.0f},
    };
    for (const Case& c : cases)
    {
        FormerCurve stored {c.state, 3.0f, {}, {}};
        if (c.keys > 0)
        {
            stored.minCurve.AssignSingleKey(Keyframe(0.0f, 2.0f));
            stored.maxCurve.AssignSingleKey(Keyframe(0.0f, 4.0f));
        }
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, 0);
        build.Transfer(stored, "Base");
        dynamic_array<uint8_t> bytes;
        BinaryWriteTransfer write(bytes, 0);
        write.Transfer(stored, "Base");
        MinMaxCurve curve;
        // A value that the stored data lacks: it must remain for the constant case and be
        // overwritten for both two-constants cases.
        curve.minScalar = 0.5f;
        CheckedReadTransfer read(tree, bytes.data(), bytes.size(), 0);
        read.Transfer(curve, "Base");
        EXPECT_EQ(c.state, curve.minMaxState) << c.name;
        EXPECT_EQ(c.minScalar, curve.minScalar) << c.name;
        EXPECT_EQ(c.scalar, curve.scalar) << c.name;
    }
}

TEST(MinMaxGradientTests, AFormerGradientsPackedColoursReadAsFloatsAndAMissingOneAsWhite)
{
    FormerGradient stored {2, ColorRGBA32(0, 0, 255, 128)};
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    build.Transfer(stored, "Base");
    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer write(bytes, 0);
    write.Transfer(stored, "Base");
    MinMaxGradient gradient;
    // Starts as transparent black, so finding white afterwards proves that the reader filled in
    // the missing colour and did not leave the old one.
    gradient.maxColor = ColorRGBAf(0, 0, 0, 0);
    CheckedReadTransfer read(tree, bytes.data(), bytes.size(), 0);
    read.Transfer(gradient, "Base");
    EXPECT_EQ(2, gradient.minMaxState);
    EXPECT_EQ(0.0f, gradient.minColor.r);
    EXPECT_EQ(0.0f, gradient.minColor.g);
    EXPECT_EQ(1.0f, gradient.minColor.b);
    // Bytes become floats by dividing by 255, so 128 is slightly more than one half.
    EXPECT_FLOAT_EQ(128.0f / 255.0f, gradient.minColor.a);
    EXPECT_EQ(1.0f, gradient.maxColor.r);
    EXPECT_EQ(1.0f, gradient.maxColor.a);
}
}

namespace
{
TEST(MinMaxCurveScript, AScriptValueSetsTheModesFieldsAndLeavesTheRest)
{
    AnimationCurve ramp;
    Keyframe keys[] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 2.0f)};
    keys[0].outSlope = keys[1].inSlope = 2.0f;
    ramp.Assign(keys, keys + 2);
    // Constant: only the upper constant; the old minimum stays.
    MinMaxCurve c;
    c.ResetToMode(kMMCTwoConstants, 4.0f);
    c.minScalar = 1.5f;
    // The arguments are mode, multiplier, minimum curve, maximum curve, minimum constant and
    // maximum constant. Script modes are numbered 0 constant, 1 curve, 2 two curves and 3 two
    // constants. The multiplier 9 must not show up in a constant mode, nor may the unused minimum
    // -7.
    c.AssignFromScript(0, 9.0f, nullptr, nullptr, -7.0f, 3.0f);
    EXPECT_EQ(kMMCScalar, c.minMaxState);
    EXPECT_EQ(3.0f, c.scalar);
    EXPECT_EQ(1.5f, c.minScalar);
    // Two constants take both.
    c.AssignFromScript(3, 9.0f, nullptr, nullptr, -5.0f, 3.0f);
    EXPECT_EQ(-5.0f, c.minScalar);
    EXPECT_EQ(3.0f, c.scalar);
    // A curve without its script curve is the single key 1: the multiplier at every time.
    c.AssignFromScript(1, 2.5f, nullptr, nullptr, 0.0f, 0.0f);
    EXPECT_EQ(kMMCCurve, c.minMaxState);
    EXPECT_NEAR(2.5f, c.Evaluate(0.0f, 0.0f), 1e-6f);
    EXPECT_NEAR(2.5f, c.Evaluate(0.8f, 0.0f), 1e-6f);
    // Two curves copy both, the multiplier scaling them.
    c.AssignFromScript(2, 0.5f, nullptr, &ramp, 0.0f, 0.0f);
    EXPECT_NEAR(0.5f, c.EvaluateMin(0.3f), 1e-6f);
    // The ramp is 1.5 at 0.75 and the multiplier halves it to 0.75. The minimum has no script
    // curve and is the constant 1 * 0.5, so the blend below lies midway between 0.5 and 0.75, at
    // 0.625.
    EXPECT_NEAR(0.5f * 2.0f * 0.75f, c.EvaluateMax(0.75f), 1e-5f);
    EXPECT_NEAR(0.5f + (0.75f - 0.5f) * 0.5f, c.Evaluate(0.75f, 0.5f), 1e-5f);
    // A mode outside 0 to 3 keeps its low 16 bits and takes the constants.
    c.AssignFromScript(0x10004, 0.0f, nullptr, nullptr, 1.0f, 2.0f);
    EXPECT_EQ(4, c.minMaxState);
    EXPECT_EQ(1.0f, c.minScalar);
    EXPECT_EQ(2.0f, c.scalar);
}

TEST(MinMaxCurveScript, ClampsForceBothScalarsIntoTheirRange)
{
    struct Case
    {
        float lo, hi, scalar, minScalar, wantScalar, wantMin;
    };
    // Each row pushes the scalars past one or both limits, except the second, which lies inside
    // and has to come through unchanged. The two scalars are clamped independently, each to the
    // same range.
    const Case cases[] = {
        {0.0f, 0.9999f, 1.0f, -0.5f, 0.9999f, 0.0f},
        {0.0f, 0.9999f, 0.3f, 0.3f, 0.3f, 0.3f},
        {-100000.0f, 100000.0f, 250000.0f, -1e9f, 100000.0f, -100000.0f},
        {0.0f, 2.0f, 2.5f, -1.0f, 2.0f, 0.0f},
    };
    for (const Case& k : cases)
    {
        MinMaxCurve c;
        c.ResetToMode(kMMCTwoConstants, k.scalar);
        c.minScalar = k.minScalar;
        // Clamping works on the values in place, so both have to be set beforehand.
        c.ClampScalars(k.lo, k.hi);
        EXPECT_EQ(k.wantScalar, c.scalar);
        EXPECT_EQ(k.wantMin, c.minScalar);
    }
}
}

// The range a curve's values span: constants reach down or up to 0, two constants are
// ordered, curves count their turning points between keys and take the multiplier.
TEST(MinMaxCurveTests, TheCurveRangeCoversEveryValueTheCurveCanTake)
{
    struct Case
    {
        const char* name;
        uint16_t mode;
        float scalar, minScalar;
        std::vector<Keyframe> maxKeys, minKeys;
        float lo, hi;
    };
    Keyframe rise(0.0f, 0.0f), fall(1.0f, 0.0f);
    // With these slopes and both keys at 0 the segment is 4t(1 - t), which peaks at 1 for t = 0.5.
    // Looking at the key values alone would report an empty range from 0 to 0.
    rise.outSlope = 4.0f;
    fall.inSlope = -4.0f;
    // A negative multiplier swaps the ends: values 0.5 to 2 times -1 span -2 to -0.5, and unlike a
    // constant, the range is not stretched to 0. Two curves give the union of both: the lowest is
    // -1 * 2 = -2 from the minimum, the highest 1 * 2 = 2 from the maximum.
    const Case cases[] = {
        {"constant", kMMCScalar, 2.0f, 0.0f, {}, {}, 0.0f, 2.0f},
        {"negative constant", kMMCScalar, -1.0f, 0.0f, {}, {}, -1.0f, 0.0f},
        {"two constants", kMMCTwoConstants, 1.0f, 3.0f, {}, {}, 1.0f, 3.0f},
        {"ramp", kMMCCurve, 2.0f, 0.0f, {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)}, {}, 0.0f, 2.0f},
        // Between two keys of value 0 the curve rises to 1 at the middle.
        {"hump between the keys", kMMCCurve, 3.0f, 0.0f, {rise, fall}, {}, 0.0f, 3.0f},
        {"negative multiplier", kMMCCurve, -1.0f, 0.0f, {Keyframe(0.0f, 0.5f), Keyframe(1.0f, 2.0f)}, {}, -2.0f, -0.5f},
        {"two curves", kMMCTwoCurves, 2.0f, 0.0f, {Keyframe(0.0f, 0.5f), Keyframe(1.0f, 1.0f)}, {Keyframe(0.0f, -1.0f), Keyframe(1.0f, 0.25f)}, -2.0f,
            2.0f},
    };
    for (const Case& c : cases)
    {
        MinMaxCurve curve;
        curve.ResetToMode(c.mode, c.scalar);
        curve.minScalar = c.minScalar;
        // Acquiring would create a curve, so rows without keys skip it and the constant modes are
        // measured without any.
        if (!c.maxKeys.empty())
            curve.AcquireMaxCurve().curve.Assign(c.maxKeys.data(), c.maxKeys.data() + c.maxKeys.size());
        if (!c.minKeys.empty())
            curve.AcquireMinCurve().curve.Assign(c.minKeys.data(), c.minKeys.data() + c.minKeys.size());
        // Comes after both assignments, because the polynomial form must match the final keys
        // before the range is taken.
        curve.BuildPolynomialForm();
        const std::pair<float, float> range = curve.GetCurveRange();
        EXPECT_NEAR(c.lo, range.first, 1e-4f) << c.name;
        EXPECT_NEAR(c.hi, range.second, 1e-4f) << c.name;
    }
}
