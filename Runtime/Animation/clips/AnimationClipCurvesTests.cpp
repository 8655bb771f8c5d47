/*
 * Checks the clip curve types by evaluation and by a round trip through the compressed rotation
 * form. Evaluation is compared with a separate cubic Hermite built straight from the same keys, so
 * an error in the curve code cannot hide in the expected values. The compression tests pass keys
 * through CompressRotationCurve and ExpandRotationCurve, first within error bounds, then with
 * damaged records, then by reading the packed bits themselves. RotationKeys and kTimes serve both
 * the evaluation test and the first compression test, so a change to either moves both.
 */
#include "Runtime/Animation/clips/AnimationClipCurves.h"

#include "Runtime/Math/Rotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// The cubic Hermite of two keys, written out: the reference the curves are checked against.
template<class T>
T Hermite(const KeyframeTpl<T>& a, const KeyframeTpl<T>& b, float t)
{
    const float dt = b.time - a.time;
    // The two key times must differ, or this divides by zero.
    const float s = (t - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    // Slopes are per unit of time while s runs from 0 to 1, so both slope terms are scaled by dt.
    // Halfway, at s = 0.5, the weights are 0.5 for each value, 0.125 * dt for the out slope and
    // -0.125 * dt for the in slope.
    return a.value * (2 * s3 - 3 * s2 + 1) + a.outSlope * ((s3 - 2 * s2 + s) * dt) + b.value * (-2 * s3 + 3 * s2) + b.inSlope * ((s3 - s2) * dt);
}

// Expects at least one key, sorted by time. Times at or beyond either end give that end's value,
// which is the clamping the curves are expected to show.
template<class T>
T Direct(const std::vector<KeyframeTpl<T>>& keys, float t)
{
    if (t <= keys.front().time)
        return keys.front().value;
    if (t >= keys.back().time)
        return keys.back().value;
    size_t i = 0;
    // The checks above leave t strictly before the last key, so i + 1 stays in range. A time equal
    // to a key's picks the segment that starts there: with keys at 0, 0.5 and 1, t = 0.5 gives i =
    // 1 and s = 0.
    while (t >= keys[i + 1].time)
        ++i;
    return Hermite(keys[i], keys[i + 1], t);
}

Quaternionf YRotation(float radians)
{
    Quaternionf q;
    EulerToQuaternion(q, Vector3f(0, radians, 0), 4);
    return q;
}

// Mixes exact key times, times between keys, times just before a key (1.49, 1.99) and one past the
// last key at 2.0, which tests the clamp.
const float kTimes[] = {0.0f, 0.1f, 0.25f, 0.33f, 0.5f, 0.9f, 1.0f, 1.49f, 1.75f, 1.99f, 2.0f, 2.5f};

// Nine keys, 0.25 apart, each turned 0.7 radians further about Y.
std::vector<KeyframeTpl<Quaternionf>> RotationKeys()
{
    std::vector<KeyframeTpl<Quaternionf>> keys;
    for (int i = 0; i <= 8; ++i)
    {
        KeyframeTpl<Quaternionf> key(float(i) * 0.25f, YRotation(float(i) * 0.7f));
        // A forward difference over 0.01 radians gives the change per radian; 0.7 / 0.25 = 2.8
        // radians per second turns that into a slope per second.
        key.inSlope = key.outSlope = (YRotation(float(i) * 0.7f + 0.01f) - YRotation(float(i) * 0.7f)) * (0.7f / 0.01f / 0.25f);
        keys.push_back(key);
    }
    return keys;
}

TEST(ClipCurveTests, EveryCurveKindEvaluatesItsKeysCubic)
{
    std::vector<Keyframe> floats;
    std::vector<KeyframeTpl<Vector3f>> vectors;
    for (int i = 0; i <= 4; ++i)
    {
        const float t = float(i) * 0.5f;
        Keyframe f(t, std::sin(t * 2.0f));
        // The derivative of sin(2t), as the slopes below are those of (t, t * t, -t).
        f.inSlope = f.outSlope = 2.0f * std::cos(t * 2.0f);
        floats.push_back(f);
        KeyframeTpl<Vector3f> v(t, Vector3f(t, t * t, -t));
        v.inSlope = v.outSlope = Vector3f(1, 2 * t, -1);
        vectors.push_back(v);
    }
    const std::vector<KeyframeTpl<Quaternionf>> rotations = RotationKeys();
    FloatCurve floatCurve;
    floatCurve.curve.Assign(floats.data(), floats.data() + floats.size());
    Vector3Curve vectorCurve;
    vectorCurve.curve.Assign(vectors.data(), vectors.data() + vectors.size());
    QuaternionCurve rotationCurve;
    rotationCurve.curve.Assign(rotations.data(), rotations.data() + rotations.size());
    for (float t : kTimes)
    {
        EXPECT_NEAR(Direct(floats, t), floatCurve.curve.Evaluate(t), 1e-5f) << t;
        const Vector3f v = vectorCurve.curve.EvaluateClamp(t);
        const Vector3f dv = Direct(vectors, t);
        EXPECT_NEAR(dv.x, v.x, 1e-5f) << t;
        EXPECT_NEAR(dv.y, v.y, 1e-5f) << t;
        EXPECT_NEAR(dv.z, v.z, 1e-5f) << t;
        const Quaternionf q = rotationCurve.curve.EvaluateClamp(t);
        const Quaternionf dq = Direct(rotations, t);
        // Turning about Y leaves x and z at zero, so y and w carry the whole rotation.
        EXPECT_NEAR(dq.y, q.y, 1e-5f) << t;
        EXPECT_NEAR(dq.w, q.w, 1e-5f) << t;
    }
}

// Compressed, the values keep 9 or 10 bits per component (within 2/511 each), the slopes six
// bits over their range, the times 1/100 s: the curve stays within those bounds of its keys.
TEST(ClipCurveTests, CompressedRotationCurvesStayWithinTheirQuantisation)
{
    const std::vector<KeyframeTpl<Quaternionf>> keys = RotationKeys();
    QuaternionCurve curve;
    curve.path = EngineString("Arm/Hand");
    curve.curve.Assign(keys.data(), keys.data() + keys.size());
    CompressedAnimationCurve compressed;
    CompressRotationCurve(curve, compressed);
    // Values count one item per key, slopes one per component: 9 and 36 here.
    EXPECT_EQ(uint32_t(keys.size()), compressed.m_Values.m_NumItems);
    // Equal in and out slopes are stored once.
    EXPECT_EQ(uint32_t(keys.size() * 4), compressed.m_Slopes.m_NumItems);
    QuaternionCurve expanded;
    ASSERT_TRUE(ExpandRotationCurve(compressed, expanded));
    EXPECT_STREQ("Arm/Hand", expanded.path.c_str());
    ASSERT_EQ(int(keys.size()), expanded.curve.GetKeyCount());
    // All four components share one slope range, so the zero x and z slopes belong in the minimum
    // and maximum too.
    float slopeMin = 1e9f, slopeMax = -1e9f;
    for (const auto& key : keys)
        for (float c : {key.inSlope.x, key.inSlope.y, key.inSlope.z, key.inSlope.w})
            slopeMin = std::min(slopeMin, c), slopeMax = std::max(slopeMax, c);
    // Six bits give codes 0 to 63, hence 63 steps; rounding to the nearest code errs by half a
    // step at most.
    const float slopeStep = (slopeMax - slopeMin) / 63.0f;
    for (size_t i = 0; i < keys.size(); ++i)
    {
        const auto& key = expanded.curve.GetKey(int(i));
        EXPECT_NEAR(keys[i].time, key.time, 0.01f);
        EXPECT_NEAR(keys[i].value.y, key.value.y, 2.0f / 511.0f);
        EXPECT_NEAR(keys[i].value.w, key.value.w, 2.0f / 511.0f);
        EXPECT_NEAR(keys[i].inSlope.y, key.inSlope.y, slopeStep * 0.5f + 1e-5f);
    }
    // Between keys the cubic moves by value error plus slope error times the segment length.
    for (float t : kTimes)
    {
        const Quaternionf a = curve.curve.EvaluateClamp(t);
        const Quaternionf b = expanded.curve.EvaluateClamp(t);
        // The two slope weights together never exceed a quarter of the segment length, so a whole
        // slope step times 0.25 leaves slack.
        const float bound = 4.0f / 511.0f + slopeStep * 0.25f;
        EXPECT_NEAR(a.y, b.y, bound) << t;
        EXPECT_NEAR(a.w, b.w, bound) << t;
    }
}

TEST(ClipCurveTests, CompressedCurvesShiftNegativeTimesAndKeepDistinctOutSlopes)
{
    KeyframeTpl<Quaternionf> a(-0.5f, YRotation(0)), b(0.5f, YRotation(1));
    a.outSlope = Quaternionf(0, 0.4f, 0, 0);
    QuaternionCurve curve;
    const KeyframeTpl<Quaternionf> keys[] = {a, b};
    curve.curve.Assign(keys, keys + 2);
    CompressedAnimationCurve compressed;
    CompressRotationCurve(curve, compressed);
    // With out slopes unlike the in slopes both sets are stored: 2 keys * 4 components * 2 sets =
    // 16.
    EXPECT_EQ(16u, compressed.m_Slopes.m_NumItems);
    QuaternionCurve expanded;
    ASSERT_TRUE(ExpandRotationCurve(compressed, expanded));
    // The first time, -0.5, becomes the new zero, so the key at 0.5 comes back at 1.0: the spacing
    // survives but the original offset does not.
    EXPECT_FLOAT_EQ(0.0f, expanded.curve.GetKey(0).time);
    EXPECT_FLOAT_EQ(1.0f, expanded.curve.GetKey(1).time);
    EXPECT_NEAR(0.4f, expanded.curve.GetKey(0).outSlope.y, 0.4f / 63.0f);
    EXPECT_NEAR(0.0f, expanded.curve.GetKey(0).inSlope.y, 0.4f / 63.0f);
}

TEST(ClipCurveTests, CompressedCurvesWhoseCountsDisagreeAreRefused)
{
    QuaternionCurve curve;
    const KeyframeTpl<Quaternionf> keys[] = {KeyframeTpl<Quaternionf>(0, YRotation(0)), KeyframeTpl<Quaternionf>(1, YRotation(1))};
    curve.curve.Assign(keys, keys + 2);
    CompressedAnimationCurve compressed;
    CompressRotationCurve(curve, compressed);
    CompressedAnimationCurve fewerTimes = compressed;
    fewerTimes.m_Times.m_NumItems = 1;
    CompressedAnimationCurve shortData = compressed;
    // Each packed rotation takes 4 bytes, so two keys need 8 and this holds only one.
    shortData.m_Values.m_Data.resize_uninitialized(4);
    CompressedAnimationCurve oddSlopes = compressed;
    // Two keys can have 8 slope items, or 16 with separate out slopes; 5 matches neither.
    oddSlopes.m_Slopes.m_NumItems = 5;
    for (const CompressedAnimationCurve* damaged : {&fewerTimes, &shortData, &oddSlopes})
    {
        QuaternionCurve out;
        // Starts with a key in place, so that a count of 0 shows the failed call emptied the
        // target.
        out.curve.Assign(keys, keys + 1);
        EXPECT_FALSE(ExpandRotationCurve(*damaged, out));
        EXPECT_EQ(0, out.curve.GetKeyCount());
    }
}
// The packed forms' own numbers: what a stored clip holds bit for bit.
TEST(ClipCurveTests, CompressedCurvesHoldTheirTicksCodesAndSlopeRangesBitForBit)
{
    // Reads a code whose lowest bit comes first and which may cross bytes: first = 12, count = 10
    // takes the top four bits of byte 1, then the low six of byte 2.
    auto bits = [](const dynamic_array<uint8_t>& data, uint32_t first, uint32_t count) {
        uint32_t value = 0;
        for (uint32_t b = 0; b < count; ++b)
            value |= uint32_t((data[(first + b) / 8] >> ((first + b) % 8)) & 1) << b;
        return value;
    };
    struct Key
    {
        float time;
        Quaternionf value;
        float slope; // every slope component
    };
    struct Case
    {
        const char* what;
        std::vector<Key> keys;
        // Ticks since the previous key, not absolute times: 0, 0.5 and 1 s give 0, 50, 50, and the
        // largest, 50, needs 6 bits.
        std::vector<uint32_t> timeCodes;
        uint8_t timeBits;
        std::vector<float> expandedTimes;
        uint8_t slopeBits;
    };
    const Quaternionf identity(0, 0, 0, 1);
    // A unit quaternion whose largest component, w, is negative, to exercise the stored sign.
    const Quaternionf negativeW(0.3f, -0.2f, std::sqrt(1.0f - 0.09f - 0.04f - 0.81f), -0.9f);
    const Case cases[] = {
        {"no keys", {}, {}, 0, {}, 6},
        {"ticks of 0, 0.5 and 1", {{0.0f, identity, 0.5f}, {0.5f, identity, 1.0f}, {1.0f, identity, 0.0f}}, {0, 50, 50}, 6, {0.0f, 0.5f, 1.0f}, 6},
        {"truncated to the hundredth", {{0.0149f, identity, 0.0f}}, {1}, 1, {0.01f}, 0},
        {"equal slopes take no bits", {{0.0f, negativeW, 0.25f}, {0.25f, identity, 0.25f}}, {0, 25}, 5, {0.0f, 0.25f}, 0},
    };
    for (const Case& c : cases)
    {
        std::vector<KeyframeTpl<Quaternionf>> keys;
        for (const Key& key : c.keys)
        {
            KeyframeTpl<Quaternionf> k(key.time, key.value);
            k.inSlope = k.outSlope = Quaternionf(key.slope, key.slope, key.slope, key.slope);
            keys.push_back(k);
        }
        QuaternionCurve curve;
        curve.curve.Assign(keys.data(), keys.data() + keys.size());
        CompressedAnimationCurve compressed;
        CompressRotationCurve(curve, compressed);
        const uint32_t n = uint32_t(keys.size());
        ASSERT_EQ(n, compressed.m_Times.m_NumItems) << c.what;
        EXPECT_EQ(c.timeBits, compressed.m_Times.m_BitSize) << c.what;
        // Data is rounded up to whole bytes: three 6-bit codes are 18 bits, so 3 bytes.
        EXPECT_EQ((n * c.timeBits + 7) / 8, compressed.m_Times.m_Data.size()) << c.what;
        for (uint32_t k = 0; k < n; ++k)
            EXPECT_EQ(c.timeCodes[k], bits(compressed.m_Times.m_Data, k * c.timeBits, c.timeBits)) << c.what << " key " << k;
        EXPECT_EQ(n, compressed.m_Values.m_NumItems) << c.what;
        EXPECT_EQ(4 * n, compressed.m_Values.m_Data.size()) << c.what;
        EXPECT_EQ(4 * n, compressed.m_Slopes.m_NumItems) << c.what;
        EXPECT_EQ(c.slopeBits, compressed.m_Slopes.m_BitSize) << c.what;
        EXPECT_EQ((4 * n * c.slopeBits + 7) / 8, compressed.m_Slopes.m_Data.size()) << c.what;
        if (n == 0)
        {
            EXPECT_EQ(INFINITY, compressed.m_Slopes.m_Start);
            EXPECT_EQ(-INFINITY, compressed.m_Slopes.m_Range);
        }
        QuaternionCurve expanded;
        ASSERT_TRUE(ExpandRotationCurve(compressed, expanded)) << c.what;
        ASSERT_EQ(int(n), expanded.curve.GetKeyCount()) << c.what;
        EXPECT_EQ(4, expanded.curve.GetRotationOrder()) << c.what;
        for (uint32_t k = 0; k < n; ++k)
        {
            const KeyframeTpl<Quaternionf>& key = expanded.curve.GetKey(int(k));
            // Compared exactly, so the expected time is formed as a whole tick times 0.01 in
            // double, then narrowed to float. Adding 0.5 keeps 0.01f * 100 from truncating to tick
            // 0.
            EXPECT_EQ(float(double(uint32_t(c.expandedTimes[k] * 100.0f + 0.5f)) * 0.01), key.time) << c.what << " key " << k;
            // q and -q are the same rotation, but the cubic blends components, so a flipped sign
            // would change the curve between keys.
            EXPECT_EQ(keys[k].value.w < 0, key.value.w < 0) << c.what << " key " << k;
            EXPECT_NEAR(keys[k].value.w, key.value.w, 2.0f / 511.0f) << c.what << " key " << k;
            if (c.slopeBits == 0)
            {
                // With a zero range every slope is the stored start, so it returns exactly; the
                // out slope equals the in slope because only one set was stored.
                EXPECT_EQ(keys[k].inSlope.x, key.outSlope.x) << c.what << " key " << k;
            }
        }
    }

    // The identity: index 3, positive, x at its 9-bit mid code, y and z at their 10-bit ones.
    CompressedAnimationCurve compressed;
    QuaternionCurve curve;
    const KeyframeTpl<Quaternionf> key(0.0f, identity);
    curve.curve.Assign(&key, &key + 1);
    CompressRotationCurve(curve, compressed);
    const dynamic_array<uint8_t>& data = compressed.m_Values.m_Data;
    EXPECT_EQ(3u, bits(data, 0, 2));
    EXPECT_EQ(0u, bits(data, 2, 1));
    // Zero falls halfway, at 255.5 of 511 and 511.5 of 1023, and the expected codes drop the
    // fraction.
    EXPECT_EQ(255u, bits(data, 3, 9));
    EXPECT_EQ(511u, bits(data, 12, 10));
    EXPECT_EQ(511u, bits(data, 22, 10));
}
}
