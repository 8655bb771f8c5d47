/*
 * Checks the packed bit vectors and the compressed rotation curve by packing small inputs and
 * unpacking them again. The first three tests read the packed fields directly, so they also fix
 * the stored layout: bit sizes, byte counts and bit positions. The curve tests build their input
 * with CurveOf and YRotation and compare the expanded keys with the plain ones within the step of
 * the quantisation. The last one damages a valid compressed curve and expects the expansion to
 * refuse it.
 */
#include "Runtime/Animation/AnimationClipCurves.h"

#include "Runtime/Math/Rotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
QuaternionCurve CurveOf(std::initializer_list<KeyframeTpl<Quaternionf>> keys)
{
    QuaternionCurve curve;
    curve.curve.Assign(keys.begin(), keys.end());
    return curve;
}

// A turn about y alone leaves x and z at 0, with y = sin(radians / 2) and w = cos(radians / 2): 2
// radians give about 0.841 and 0.540.
Quaternionf YRotation(float radians)
{
    Quaternionf q;
    EulerToQuaternion(q, Vector3f(0, radians, 0), 4);
    return q;
}

// A refused expansion fails the calling test through EXPECT_TRUE but does not stop it, so the
// caller goes on with whatever curve was left.
QuaternionCurve RoundTrip(const QuaternionCurve& curve)
{
    CompressedAnimationCurve compressed;
    CompressRotationCurve(curve, compressed);
    QuaternionCurve expanded;
    EXPECT_TRUE(ExpandRotationCurve(compressed, expanded));
    return expanded;
}

TEST(PackedBitVectorTests, IntegersTakeTheBitLengthOfTheLargestValue)
{
    struct Case
    {
        std::vector<uint32_t> values;
        int bitSize;
        size_t bytes;
    };
    // The width follows the largest value and the bytes round the total bits up: 50 needs 6 bits,
    // so three items take 18 bits and 3 bytes; a full 32-bit value makes the 7 beside it take 32
    // bits too, 8 bytes in all. Zeros need no bits at all.
    const Case cases[] = {
        {{}, 0, 0},
        {{0, 0, 0}, 0, 0},
        {{0, 50, 50}, 6, 3},
        {{1}, 1, 1},
        {{0xFFFFFFFFu, 7}, 32, 8},
    };
    for (const Case& c : cases)
    {
        PackedBitVectorInt packed;
        packed.Pack(c.values.data(), uint32_t(c.values.size()));
        EXPECT_EQ(c.bitSize, packed.m_BitSize);
        EXPECT_EQ(c.bytes, packed.m_Data.size());
        // Filled with 99 so that an Unpack that writes nothing is noticed, above all for the
        // zeros, which have no stored data.
        std::vector<uint32_t> out(c.values.size(), 99);
        ASSERT_TRUE(packed.Unpack(out.data()));
        EXPECT_EQ(c.values, out);
    }
}

TEST(PackedBitVectorTests, FloatsQuantiseOverTheirRange)
{
    const float values[] = {-1.0f, 0.25f, 0.3f, 3.0f};
    PackedBitVectorFloat packed;
    // 6 bits give 63 steps over the range 3 - (-1) = 4. 0.25 lies at 1.25 / 4 * 63 = 19.7 and 0.3
    // at 20.5, so rounding to the nearest step gives both code 20, about 0.27.
    packed.Pack(values, 4, 6, false);
    EXPECT_EQ(6, packed.m_BitSize);
    EXPECT_FLOAT_EQ(-1.0f, packed.m_Start);
    EXPECT_FLOAT_EQ(4.0f, packed.m_Range);
    float out[4];
    ASSERT_TRUE(packed.Unpack(out, 0, 4));
    // Half a step of 4 / 63 at most.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(values[i], out[i], 4.0f / 63.0f * 0.5f + 1e-6f);
    EXPECT_FLOAT_EQ(-1.0f, out[0]);
    EXPECT_FLOAT_EQ(3.0f, out[3]);

    // Equal values need no bits; every item comes back as the start.
    const float same[] = {0.5f, 0.5f, 0.5f};
    packed.Pack(same, 3, 6, false);
    EXPECT_EQ(0, packed.m_BitSize);
    EXPECT_TRUE(packed.m_Data.empty());
    ASSERT_TRUE(packed.Unpack(out, 0, 3));
    EXPECT_FLOAT_EQ(0.5f, out[2]);

    // Nothing packed: infinite start, negative infinite range, the bit size kept as asked.
    packed.Pack(nullptr, 0, 6, false);
    EXPECT_EQ(0u, packed.m_NumItems);
    EXPECT_EQ(std::numeric_limits<float>::infinity(), packed.m_Start);
}

TEST(PackedBitVectorTests, QuaternionsKeepTheirLargestComponentsSign)
{
    PackedBitVectorQuat packed;
    const Quaternionf values[] = {Quaternionf(0, 0, 0, 1), Normalize(Quaternionf(0.3f, -0.2f, 0.1f, -0.9f)), YRotation(2.0f)};
    packed.Pack(values, 3);
    // Each quaternion takes 32 bits: 3 for the largest component's index and sign, then 9, 10 and
    // 10 for the other three.
    EXPECT_EQ(12u, packed.m_Data.size());
    // Index 3 and no sign in bits 0-2; x mid code 255 in 9 bits, y and z 511 in 10 bits.
    const uint32_t first = uint32_t(packed.m_Data[0]) | uint32_t(packed.m_Data[1]) << 8 | uint32_t(packed.m_Data[2]) << 16 | uint32_t(packed.m_Data[3]) << 24;
    EXPECT_EQ(3u, first & 7u);
    EXPECT_EQ(255u, (first >> 3) & 0x1FFu);
    EXPECT_EQ(511u, (first >> 12) & 0x3FFu);
    EXPECT_EQ(511u, (first >> 22) & 0x3FFu);
    Quaternionf out[3];
    ASSERT_TRUE(packed.Unpack(out));
    EXPECT_LE(std::fabs(out[0].x), 1.0f / 511.0f);
    EXPECT_NEAR(1.0f, out[0].w, 1e-5f);
    EXPECT_LT(out[1].w, 0.0f);
    for (int i = 0; i < 3; ++i)
    {
        // Truncation to 9 or 10 bits over [-1, 1]: within one step per component.
        EXPECT_NEAR(values[i].x, out[i].x, 2.0f / 511.0f);
        EXPECT_NEAR(values[i].y, out[i].y, 2.0f / 511.0f);
        EXPECT_NEAR(values[i].z, out[i].z, 2.0f / 511.0f);
        EXPECT_NEAR(values[i].w, out[i].w, 2.0f / 511.0f * 2.0f);
    }
}

TEST(CompressedRotationCurveTests, KeyTimesAreTruncatedToHundredths)
{
    const QuaternionCurve curve = CurveOf({KeyframeTpl<Quaternionf>(0.0f, YRotation(0)), KeyframeTpl<Quaternionf>(0.0149f, YRotation(0.1f)),
        KeyframeTpl<Quaternionf>(0.5f, YRotation(1)), KeyframeTpl<Quaternionf>(1.0f, YRotation(2))});
    CompressedAnimationCurve compressed;
    CompressRotationCurve(curve, compressed);
    uint32_t ticks[4];
    ASSERT_TRUE(compressed.m_Times.Unpack(ticks));
    // The stored times are steps between keys: 0, 1, 50 and 100 hundredths become 0, 1, 49 and 50.
    // 0.0149 truncates to 1, and adding the steps up gives 100, or 1.0, for the last key.
    EXPECT_EQ((std::vector<uint32_t> {0, 1, 49, 50}), std::vector<uint32_t>(ticks, ticks + 4));
    const QuaternionCurve expanded = RoundTrip(curve);
    ASSERT_EQ(4, expanded.curve.GetKeyCount());
    EXPECT_FLOAT_EQ(0.01f, expanded.curve.GetKey(1).time);
    EXPECT_FLOAT_EQ(1.0f, expanded.curve.GetKey(3).time);
    // Equal slopes are stored once.
    EXPECT_EQ(16u, compressed.m_Slopes.m_NumItems);
}

TEST(CompressedRotationCurveTests, NegativeTimesShiftAndOutSlopesAreKept)
{
    KeyframeTpl<Quaternionf> a(-0.5f, YRotation(0)), b(0.5f, YRotation(1));
    a.outSlope = Quaternionf(0, 0.4f, 0, 0);
    const QuaternionCurve expanded = RoundTrip(CurveOf({a, b}));
    ASSERT_EQ(2, expanded.curve.GetKeyCount());
    EXPECT_FLOAT_EQ(0.0f, expanded.curve.GetKey(0).time);
    EXPECT_FLOAT_EQ(1.0f, expanded.curve.GetKey(1).time);
    EXPECT_NEAR(0.4f, expanded.curve.GetKey(0).outSlope.y, 0.4f / 63.0f);
    EXPECT_NEAR(0.0f, expanded.curve.GetKey(0).inSlope.y, 0.4f / 63.0f);

    const QuaternionCurve empty = RoundTrip(QuaternionCurve());
    EXPECT_EQ(0, empty.curve.GetKeyCount());
}

// The expanded curve evaluates like the plain one within the quantisation of its values and
// slopes, at times across and between keys.
TEST(CompressedRotationCurveTests, ExpandedCurvesEvaluateLikeTheirKeys)
{
    std::vector<KeyframeTpl<Quaternionf>> keys;
    for (int i = 0; i <= 8; ++i)
    {
        KeyframeTpl<Quaternionf> key(float(i) * 0.25f, YRotation(float(i) * 0.7f));
        // The derivative by finite difference: the change over 0.01 radian, scaled to the 0.7
        // radian turned in each 0.25 second, or 2.8 radians per second.
        const Quaternionf slope = (YRotation(float(i) * 0.7f + 0.01f) - YRotation(float(i) * 0.7f)) * (0.7f / 0.01f / 0.25f);
        key.inSlope = key.outSlope = slope;
        keys.push_back(key);
    }
    QuaternionCurve curve;
    curve.curve.Assign(keys.data(), keys.data() + keys.size());
    const QuaternionCurve expanded = RoundTrip(curve);
    for (float t : {0.0f, 0.1f, 0.25f, 0.33f, 0.9f, 1.0f, 1.49f, 1.75f, 1.99f, 2.0f, 2.5f})
    {
        const Quaternionf a = curve.curve.EvaluateClamp(t);
        const Quaternionf b = expanded.curve.EvaluateClamp(t);
        EXPECT_NEAR(a.y, b.y, 0.02f) << t;
        EXPECT_NEAR(a.w, b.w, 0.02f) << t;
    }
}

TEST(CompressedRotationCurveTests, DisagreeingCountsAreRefused)
{
    CompressedAnimationCurve compressed;
    CompressRotationCurve(CurveOf({KeyframeTpl<Quaternionf>(0, YRotation(0)), KeyframeTpl<Quaternionf>(1, YRotation(1))}), compressed);
    CompressedAnimationCurve fewerTimes = compressed;
    fewerTimes.m_Times.m_NumItems = 1;
    CompressedAnimationCurve shortData = compressed;
    shortData.m_Values.m_Data.resize_uninitialized(4);
    CompressedAnimationCurve oddSlopes = compressed;
    // Two keys hold 8 slope components, or 16 with separate out slopes; 5 fits neither. Likewise
    // two quaternions need 8 bytes, not 4.
    oddSlopes.m_Slopes.m_NumItems = 5;
    for (const CompressedAnimationCurve* damaged : {&fewerTimes, &shortData, &oddSlopes})
    {
        // Starts with a key, so that a refusal has to empty the curve it was given.
        QuaternionCurve out = CurveOf({KeyframeTpl<Quaternionf>(0, YRotation(0))});
        EXPECT_FALSE(ExpandRotationCurve(*damaged, out));
        EXPECT_EQ(0, out.curve.GetKeyCount());
    }
}
}
