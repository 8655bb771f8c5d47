/*
 * Tests the helpers of Mathf.h with GoogleTest, covering edge rules such as NaN and zero-length
 * input as well as exact rounding. The exactness tests recompute a formula in long double, narrow
 * after each step and compare with EXPECT_EQ, so fusing or reordering operations can surface as a
 * mismatch. Each test builds its own inputs and depends on no other.
 */
#include "Scripts/Engine/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using ZizavEngine::Mathf;
using ZizavEngine::Vector3;
using ZizavEngine::Vector3Math;

// Rounds each step to single precision, as the script maths must, in long double.
float R(long double value)
{
    // The product of two floats is exact in long double, so narrowing it rounds once, just as a
    // float multiply does.
    return static_cast<float>(value);
}

TEST(Mathf, ClampLerpAndAnglesFollowTheirEdgeRules)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(Mathf::Clamp01(nan)));
    EXPECT_TRUE(std::isnan(Mathf::Lerp(0, 10, nan)));
    // The delta is 20 and half of it is added to 350; the result stays 360 rather than wrapping to
    // 0.
    EXPECT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360.0f);
    EXPECT_EQ(Mathf::InverseLerp(5, 5, 7), 0.0f);
    EXPECT_EQ(Mathf::InverseLerp(0, 10, 15), 1.0f);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0000005f));
    // Near zero the limit is eight times Epsilon, about 9.4e-38, which 1e-37 misses and 9e-38
    // meets.
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-37f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 9e-38f));
}

TEST(Mathf, ResultsAreBitExactToSinglePrecisionInTheWrittenOrder)
{
    struct Case
    {
        // Every t lies within 0 to 1, because the expected formula leaves out the clamp in Lerp.
        // In the second case b - a rounds from -100000003.25 to -100000000.
        float a, b, t;
    } cases[] = {{0.1f, 0.7f, 0.3f}, {1e8f, -3.25f, 0.999f}, {-7.5f, 1e-3f, 0.125f}, {123.456f, 654.321f, 0.61803f}};
    for (const Case& c : cases)
    {
        // a + (b - a) * t, every operation rounded on its own.
        const float expected = R(static_cast<long double>(c.a) + R(static_cast<long double>(R(static_cast<long double>(c.b) - c.a)) * c.t));
        EXPECT_EQ(Mathf::Lerp(c.a, c.b, c.t), expected) << c.a << " " << c.b << " " << c.t;
        const Vector3 u {c.a, c.b, c.t};
        const Vector3 v {c.t, c.a, c.b};
        const float dot = R(static_cast<long double>(R(static_cast<long double>(R(static_cast<long double>(c.a) * c.t)) + R(static_cast<long double>(c.b) * c.a))) +
                            R(static_cast<long double>(c.t) * c.b));
        EXPECT_EQ(Vector3Math::Dot(u, v), dot);
        // SqrMagnitude adds in the same order as Magnitude, so both roots start from the same
        // float.
        EXPECT_EQ(ZizavEngine::Magnitude(u), R(std::sqrt(static_cast<long double>(Vector3Math::SqrMagnitude(u)))));
    }
}

TEST(Vector3Math, MembersMatchTheirDefinitions)
{
    EXPECT_TRUE(Vector3Math::Equals(Vector3Math::Cross(Vector3 {1, 0, 0}, Vector3 {0, 1, 0}), Vector3 {0, 0, 1}));
    EXPECT_TRUE(Vector3Math::Equals(Vector3Math::Normalize(Vector3 {1e-6f, 0, 0}), Vector3 {0, 0, 0}));
    // The zero vector normalizes to zero, so the dot product is 0 and its arc cosine is 90
    // degrees.
    EXPECT_EQ(Vector3Math::Angle(Vector3 {0, 0, 0}, Vector3 {1, 0, 0}), 90.0f);
    EXPECT_EQ(Vector3Math::Angle(Vector3 {1, 0, 0}, Vector3 {0, 0, 2}), 90.0f);
    EXPECT_TRUE(Vector3Math::Equals(Vector3Math::MoveTowards(Vector3 {0, 0, 0}, Vector3 {3, 4, 0}, 10), Vector3 {3, 4, 0}));
    // The distance is 5, so a step of 1 covers a fifth of each component.
    EXPECT_TRUE(Vector3Math::Equals(Vector3Math::MoveTowards(Vector3 {0, 0, 0}, Vector3 {3, 4, 0}, 1), Vector3 {0.6f, 0.8f, 0}));
    EXPECT_TRUE(Vector3Math::Equals(Vector3Math::ClampMagnitude(Vector3 {0, 10, 0}, 2), Vector3 {0, 2, 0}));
    EXPECT_TRUE(Vector3Math::Equals(Vector3Math::Project(Vector3 {2, 2, 0}, Vector3 {0, 0, 0}), Vector3 {0, 0, 0}));
    EXPECT_TRUE(Vector3Math::Equals(Vector3Math::Lerp(Vector3 {0, 0, 0}, Vector3 {10, 0, 0}, 2), Vector3 {10, 0, 0}));
    // Approximate equality below the square of 1e-5; exact equality treats NaN as equal.
    EXPECT_TRUE((Vector3 {1, 2, 3}) == (Vector3 {1.000001f, 2, 3}));
    // A gap of 1e-4 squares to about 1e-8, well over the limit near 1e-10.
    EXPECT_FALSE((Vector3 {1, 2, 3}) == (Vector3 {1.0001f, 2, 3}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE((Vector3 {nan, 0, 0}) == (Vector3 {nan, 0, 0}));
    EXPECT_TRUE(Vector3Math::Equals(Vector3 {nan, 0, -0.0f}, Vector3 {nan, 0, 0.0f}));
    // h(x) ^ (h(y) << 2) ^ (h(z) >> 2) of the bit patterns: 1.0f is 0x3f800000.
    EXPECT_EQ(Vector3Math::GetHashCode(Vector3 {1, 0, 0}), 0x3f800000);
    // The combined value 0xf1e00000 has its top bit set, hence the cast to a signed integer.
    EXPECT_EQ(Vector3Math::GetHashCode(Vector3 {0, 1, 1}), static_cast<int32_t>(0xfe000000u ^ 0x0fe00000u));
}

TEST(QuaternionMath, TheProductIsTheHamiltonProductInTheWrittenOrder)
{
    using ZizavEngine::Quaternion;
    using ZizavEngine::QuaternionMath;
    // The squares of these parts sum to about 1, which Equal(a, a) below needs: a shorter
    // quaternion's dot product with itself could fall under 0.999999.
    const Quaternion a {0.1f, 0.2f, 0.3f, 0.927362f};
    const Quaternion b {-0.7f, 0.05f, 0.333f, 0.6288f};
    auto mul = [](float p, float q) { return R(static_cast<long double>(p) * q); };
    auto add = [](float p, float q) { return R(static_cast<long double>(p) + q); };
    auto sub = [](float p, float q) { return R(static_cast<long double>(p) - q); };
    const Quaternion p = QuaternionMath::Multiply(a, b);
    // The nesting mirrors the source: products first, then the sums from left to right. Regrouping
    // the terms would change the rounding.
    EXPECT_EQ(p.x, sub(add(add(mul(a.x, b.w), mul(a.w, b.x)), mul(a.y, b.z)), mul(a.z, b.y)));
    EXPECT_EQ(p.y, sub(add(add(mul(a.y, b.w), mul(a.w, b.y)), mul(a.z, b.x)), mul(a.x, b.z)));
    EXPECT_EQ(p.z, sub(add(add(mul(a.z, b.w), mul(a.w, b.z)), mul(a.x, b.y)), mul(a.y, b.x)));
    EXPECT_EQ(p.w, sub(sub(sub(mul(a.w, b.w), mul(a.x, b.x)), mul(a.y, b.y)), mul(a.z, b.z)));
    // Rotating by the identity changes nothing; equality is a dot product above 0.999999.
    const Vector3 v {1.5f, -2, 0.25f};
    EXPECT_TRUE(Vector3Math::Equals(QuaternionMath::Identity() * v, v));
    EXPECT_TRUE(QuaternionMath::Equal(a, a));
    EXPECT_FALSE(QuaternionMath::Equal(a, Quaternion {-a.x, -a.y, -a.z, -a.w}));
    // Needs a tolerance because the arc cosine is steep near 1: a dot product one float step below
    // 1 already gives about 0.04 degrees.
    EXPECT_NEAR(QuaternionMath::Angle(a, Quaternion {-a.x, -a.y, -a.z, -a.w}), 0.0f, 0.05f);
}
}
