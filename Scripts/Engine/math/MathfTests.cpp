/*
 * Pins the scalar, vector and quaternion helpers to exact results, edge cases and tie rules. The
 * bit-exact tests rebuild a formula one operation at a time, rounding after each through R, and
 * compare with EXPECT_EQ, so a regrouped or fused expression in the header fails them. A tolerance
 * is used just where rounding inside the formula makes an exact answer unreasonable. The tests
 * share no state apart from the float limits, which the first use fills in.
 */
#include "Scripts/Engine/math/Mathf.h"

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
    // The product of two floats fits exactly in a long double, so this cast is the single rounding
    // that float arithmetic would do.
    return static_cast<float>(value);
}

TEST(Mathf, ClampLerpAndAnglesFollowTheirEdgeRules)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A clamp written with its comparisons the other way round could turn NaN into 0 or 1.
    EXPECT_TRUE(std::isnan(Mathf::Clamp01(nan)));
    EXPECT_TRUE(std::isnan(Mathf::Lerp(0, 10, nan)));
    // The short way from 350 to 10 is +20, so halfway is 360; the result is not wrapped to 0.
    EXPECT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360.0f);
    // Equal ends would divide by 0, so the answer is fixed at 0 whatever the value.
    EXPECT_EQ(Mathf::InverseLerp(5, 5, 7), 0.0f);
    EXPECT_EQ(Mathf::InverseLerp(0, 10, 15), 1.0f);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0000005f));
    // Near 0 the relative part of the tolerance vanishes and 8 * Epsilon, about 9.4e-38, decides:
    // 1e-37 lies above it and 9e-38 below.
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-37f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 9e-38f));
}

TEST(Mathf, EpsilonIsTheSmallestNormalFloatFromTheFloatLimits)
{
    using ZizavEngineInternal::FloatLimits;
    // Called before the limits are inspected, because this is what runs the set-up; the
    // FloatLimits fields below are read directly.
    const float epsilon = Mathf::GetEpsilon();
    EXPECT_TRUE(FloatLimits::FlushToZeroEnabled);
    EXPECT_EQ(FloatLimits::MinNormal, std::numeric_limits<float>::min());
    EXPECT_EQ(FloatLimits::MinDenormal, std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(epsilon, std::numeric_limits<float>::min());
    EXPECT_EQ(epsilon * 8.0f, 9.403955e-38f);
}

TEST(Mathf, ResultsAreBitExactToSinglePrecisionInTheWrittenOrder)
{
    struct Case
    {
        // The magnitudes are mixed on purpose. Floats near 1e8 are 8 apart, so -3.25 - 1e8 has to
        // round and a different order of operations shows up.
        float a, b, t;
    } cases[] = {{0.1f, 0.7f, 0.3f}, {1e8f, -3.25f, 0.999f}, {-7.5f, 1e-3f, 0.125f}, {123.456f, 654.321f, 0.61803f}};
    for (const Case& c : cases)
    {
        // a + (b - a) * t, every operation rounded on its own.
        const float expected = R(static_cast<long double>(c.a) + R(static_cast<long double>(R(static_cast<long double>(c.b) - c.a)) * c.t));
        EXPECT_EQ(Mathf::Lerp(c.a, c.b, c.t), expected) << c.a << " " << c.b << " " << c.t;
        // Both vectors reuse the same three numbers in a different order, so their products differ
        // in size and the order of the sum matters.
        const Vector3 u {c.a, c.b, c.t};
        const Vector3 v {c.t, c.a, c.b};
        const float dot = R(static_cast<long double>(R(static_cast<long double>(R(static_cast<long double>(c.a) * c.t)) + R(static_cast<long double>(c.b) * c.a))) +
                            R(static_cast<long double>(c.t) * c.b));
        EXPECT_EQ(Vector3Math::Dot(u, v), dot);
        // The squared length is already rounded to float before the root is taken, so the root
        // starts from that value.
        EXPECT_EQ(ZizavEngine::Magnitude(u), R(std::sqrt(static_cast<long double>(Vector3Math::SqrMagnitude(u)))));
    }
}

TEST(Vector3Math, MembersMatchTheirDefinitions)
{
    EXPECT_TRUE(Vector3Math::Equals(Vector3Math::Cross(Vector3 {1, 0, 0}, Vector3 {0, 1, 0}), Vector3 {0, 0, 1}));
    // 1e-6 is under the 1e-5 length limit and counts as having no direction.
    EXPECT_TRUE(Vector3Math::Equals(Vector3Math::Normalize(Vector3 {1e-6f, 0, 0}), Vector3 {0, 0, 0}));
    EXPECT_EQ(Vector3Math::Angle(Vector3 {0, 0, 0}, Vector3 {1, 0, 0}), 90.0f);
    EXPECT_EQ(Vector3Math::Angle(Vector3 {1, 0, 0}, Vector3 {0, 0, 2}), 90.0f);
    // A step of 10 exceeds the distance of 5, so the target is returned; the next line moves 1 of
    // the 5 units.
    EXPECT_TRUE(Vector3Math::Equals(Vector3Math::MoveTowards(Vector3 {0, 0, 0}, Vector3 {3, 4, 0}, 10), Vector3 {3, 4, 0}));
    EXPECT_TRUE(Vector3Math::Equals(Vector3Math::MoveTowards(Vector3 {0, 0, 0}, Vector3 {3, 4, 0}, 1), Vector3 {0.6f, 0.8f, 0}));
    EXPECT_TRUE(Vector3Math::Equals(Vector3Math::ClampMagnitude(Vector3 {0, 10, 0}, 2), Vector3 {0, 2, 0}));
    // A zero normal must give zero and not NaN from 0 / 0.
    EXPECT_TRUE(Vector3Math::Equals(Vector3Math::Project(Vector3 {2, 2, 0}, Vector3 {0, 0, 0}), Vector3 {0, 0, 0}));
    EXPECT_TRUE(Vector3Math::Equals(Vector3Math::Lerp(Vector3 {0, 0, 0}, Vector3 {10, 0, 0}, 2), Vector3 {10, 0, 0}));
    // Approximate equality below the square of 1e-5; exact equality treats NaN as equal.
    EXPECT_TRUE((Vector3 {1, 2, 3}) == (Vector3 {1.000001f, 2, 3}));
    // The squared difference is about 1e-8, well above the limit of 1e-10; the pair before it
    // differs by about 1e-12.
    EXPECT_FALSE((Vector3 {1, 2, 3}) == (Vector3 {1.0001f, 2, 3}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The operator is false for NaN where Equals is true, so the two cannot be swapped for one
    // another.
    EXPECT_FALSE((Vector3 {nan, 0, 0}) == (Vector3 {nan, 0, 0}));
    EXPECT_TRUE(Vector3Math::Equals(Vector3 {nan, 0, -0.0f}, Vector3 {nan, 0, 0.0f}));
    // h(x) ^ (h(y) << 2) ^ (h(z) >> 2) of the bit patterns: 1.0f is 0x3f800000.
    EXPECT_EQ(Vector3Math::GetHashCode(Vector3 {1, 0, 0}), 0x3f800000);
    // 0x3f800000 shifted left by 2 loses its top bits and becomes 0xfe000000; shifted right by 2
    // it is 0x0fe00000.
    EXPECT_EQ(Vector3Math::GetHashCode(Vector3 {0, 1, 1}), static_cast<int32_t>(0xfe000000u ^ 0x0fe00000u));
}

TEST(QuaternionMath, TheProductIsTheHamiltonProductInTheWrittenOrder)
{
    using ZizavEngine::Quaternion;
    using ZizavEngine::QuaternionMath;
    // Its squares sum to about 1 (0.01 + 0.04 + 0.09 + 0.86), which op_Equality(a, a) below relies
    // on.
    const Quaternion a {0.1f, 0.2f, 0.3f, 0.927362f};
    const Quaternion b {-0.7f, 0.05f, 0.333f, 0.6288f};
    // One rounding per call, so the nesting below spells out the evaluation order expected of
    // op_Multiply.
    auto mul = [](float p, float q) { return R(static_cast<long double>(p) * q); };
    auto add = [](float p, float q) { return R(static_cast<long double>(p) + q); };
    auto sub = [](float p, float q) { return R(static_cast<long double>(p) - q); };
    const Quaternion p = QuaternionMath::op_Multiply(a, b);
    EXPECT_EQ(p.x, sub(add(add(mul(a.x, b.w), mul(a.w, b.x)), mul(a.y, b.z)), mul(a.z, b.y)));
    EXPECT_EQ(p.y, sub(add(add(mul(a.y, b.w), mul(a.w, b.y)), mul(a.z, b.x)), mul(a.x, b.z)));
    EXPECT_EQ(p.z, sub(add(add(mul(a.z, b.w), mul(a.w, b.z)), mul(a.x, b.y)), mul(a.y, b.x)));
    EXPECT_EQ(p.w, sub(sub(sub(mul(a.w, b.w), mul(a.x, b.x)), mul(a.y, b.y)), mul(a.z, b.z)));
    // Rotating by the identity changes nothing; equality is a dot product above 0.999999.
    const Vector3 v {1.5f, -2, 0.25f};
    EXPECT_TRUE(Vector3Math::Equals(QuaternionMath::get_identity() * v, v));
    EXPECT_TRUE(QuaternionMath::op_Equality(a, a));
    // The dot product of a and -a is about -1, far below the threshold, although both describe the
    // same rotation.
    EXPECT_FALSE(QuaternionMath::op_Equality(a, Quaternion {-a.x, -a.y, -a.z, -a.w}));
    // The arc cosine is steep near 1: a dot product one float step below 1 already gives about
    // 0.04 degrees, hence the tolerance of 0.05.
    EXPECT_NEAR(QuaternionMath::Angle(a, Quaternion {-a.x, -a.y, -a.z, -a.w}), 0.0f, 0.05f);
}
}

namespace
{
TEST(Mathf, RoundingSignAndIntegerHelpersFollowTheirTieRules)
{
    struct Case
    {
        // The rows cover ties on both sides of zero, plain values, and values beyond int32 where
        // the integer forms saturate while Round keeps the float.
        float value;
        float round;
        std::int32_t roundToInt, floorToInt, ceilToInt;
    } cases[] = {
        {0.5f, 0, 0, 0, 1},
        {1.5f, 2, 2, 1, 2},
        {2.5f, 2, 2, 2, 3},
        {3.5f, 4, 4, 3, 4},
        {-2.5f, -2, -2, -3, -2},
        {-0.5f, -0.0f, 0, -1, 0},
        {2.4f, 2, 2, 2, 3},
        {-2.6f, -3, -3, -3, -2},
        {3e9f, 3e9f, INT32_MAX, INT32_MAX, INT32_MAX},
        {-3e9f, -3e9f, INT32_MIN, INT32_MIN, INT32_MIN},
    };
    for (const Case& c : cases)
    {
        // Compared by value, so -0 and +0 count as equal here.
        EXPECT_EQ(Mathf::Round(c.value), c.round) << c.value;
        EXPECT_EQ(Mathf::RoundToInt(c.value), c.roundToInt) << c.value;
        EXPECT_EQ(Mathf::FloorToInt(c.value), c.floorToInt) << c.value;
        EXPECT_EQ(Mathf::CeilToInt(c.value), c.ceilToInt) << c.value;
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN has no nearest integer; 0 is the fixed answer.
    EXPECT_EQ(Mathf::RoundToInt(nan), 0);
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(nan), -1.0f);
    // The positive counterpart does not fit in int32, so the unsigned negation wraps back to the
    // same value.
    EXPECT_EQ(Mathf::Abs(INT32_MIN), INT32_MIN);
    EXPECT_EQ(Mathf::Abs(-7), 7);
    // EXPECT_EQ cannot tell -0 from +0, so the sign bit is checked directly.
    EXPECT_FALSE(std::signbit(Mathf::Abs(-0.0f)));
    // With the bounds reversed, the lower one is tested first and wins.
    EXPECT_EQ(Mathf::Clamp(5.0f, 10.0f, 0.0f), 10.0f);
    EXPECT_EQ(Mathf::Clamp(5, 10, 0), 10);
    EXPECT_EQ(Mathf::Clamp(50, 0, 10), 10);
    EXPECT_EQ(Mathf::Min(3, -4), -4);
    EXPECT_EQ(Mathf::Max(3, -4), 3);
    EXPECT_EQ(Mathf::Log(8.0f, 2.0f), 3.0f);
    // ln 1 / ln 0.5 is -0 before Log replaces it with +0.
    EXPECT_FALSE(std::signbit(Mathf::Log(1.0f, 0.5f)));
}

TEST(Mathf, RepeatPingPongAndMoveTowardsKeepTheirRanges)
{
    // -1 / 3 floors to -1, so one length is added: -1 + 3 = 2.
    EXPECT_EQ(Mathf::Repeat(-1, 3), 2.0f);
    EXPECT_EQ(Mathf::Repeat(3, 3), 0.0f);
    // The period is 6 and 4 is on the way back, 1 past the turn at 3, which leaves 2.
    EXPECT_EQ(Mathf::PingPong(4, 3), 2.0f);
    EXPECT_EQ(Mathf::PingPong(1, 3), 1.0f);
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 20), 10.0f);
    // A negative step is not taken as arrival; it moves away from the target.
    EXPECT_EQ(Mathf::MoveTowards(0, 10, -1), -1.0f);
    EXPECT_EQ(Mathf::MoveTowards(5, 0, 2), 3.0f);
}

TEST(Mathf, SmoothStepAndSmoothDampAreBitExactInTheWrittenOrder)
{
    auto mul = [](float p, float q) { return R(static_cast<long double>(p) * q); };
    auto add = [](float p, float q) { return R(static_cast<long double>(p) + q); };
    auto sub = [](float p, float q) { return R(static_cast<long double>(p) - q); };
    auto div = [](float p, float q) { return R(static_cast<long double>(p) / q); };
    // Inside (0, 1) the clamp leaves t alone, so the expected value can skip it.
    for (float t : {0.1f, 0.33f, 0.5f, 0.875f})
    {
        const float u = add(mul(t, mul(t, mul(t, -2.0f))), mul(t, mul(t, 3.0f)));
        EXPECT_EQ(Mathf::SmoothStep(-3.5f, 12.25f, t), add(mul(sub(1.0f, u), -3.5f), mul(u, 12.25f))) << t;
    }
    // One step of the damped spring away from overshooting.
    const float current = 0.0f, target = 10.0f, smoothTime = 0.3f, deltaTime = 0.02f;
    // SmoothDamp overwrites this, so the expected values below repeat 1.5f instead of reading it
    // back.
    float velocity = 1.5f;
    // The speed limit allows 1000 * 0.3 = 300 units, more than the distance of 10, so the clamp
    // has no effect. The result is about 0.106, short of the target, which tests the ordinary
    // branch.
    const float result = Mathf::SmoothDamp(current, target, velocity, smoothTime, 1000.0f, deltaTime);
    const float omega = div(2.0f, smoothTime);
    const float x = mul(omega, deltaTime);
    const float k = div(1.0f, add(add(add(x, 1.0f), mul(x, mul(x, 0.48f))), mul(x, mul(x, mul(x, 0.235f)))));
    const float change = sub(current, target);
    const float temp = mul(add(1.5f, mul(omega, change)), deltaTime);
    // current - change is how the function rebuilds its target, so the expected value must round
    // there too.
    EXPECT_EQ(result, add(sub(current, change), mul(add(change, temp), k)));
    EXPECT_EQ(velocity, mul(sub(1.5f, mul(omega, temp)), k));
    // A step that would pass the target lands on it and stops.
    velocity = 100.0f;
    // Unclamped, the step would end near 18.7, so the landing branch is taken.
    EXPECT_EQ(Mathf::SmoothDamp(0.0f, 1.0f, velocity, 1.0f, Mathf::Infinity, 0.5f), 1.0f);
    EXPECT_EQ(velocity, 0.0f);
    // A frame without time at rest on the goal keeps the velocity a number, so the next step moves.
    struct Still
    {
        float at, velocity;
    } stills[] = {{0.0f, 0.0f}, {5.0f, 3.0f}, {-2.5f, -1.0f}};
    for (const Still& c : stills)
    {
        velocity = c.velocity;
        // With no time passed the position stays put, both overshoot comparisons are false and the
        // landing branch runs; it has to give velocity 0 even when the old velocity was not.
        EXPECT_EQ(Mathf::SmoothDamp(c.at, c.at, velocity, 0.3f, Mathf::Infinity, 0.0f), c.at) << c.at;
        EXPECT_EQ(velocity, 0.0f) << c.at;
        // Feeds the same velocity into a normal step, where a NaN left behind would spread into
        // the position.
        const float next = Mathf::SmoothDamp(c.at, c.at + 1.0f, velocity, 0.3f, Mathf::Infinity, 0.02f);
        EXPECT_FALSE(std::isnan(next)) << c.at;
        EXPECT_GT(next, c.at) << c.at;
    }
}

TEST(Vector3Math, SmoothDampNegationAndIndexing)
{
    Vector3 velocity {100, 0, 0};
    // The same numbers as the scalar overshoot case, laid along x.
    const Vector3 result = Vector3Math::SmoothDamp(Vector3 {0, 0, 0}, Vector3 {1, 0, 0}, velocity, 1.0f, Mathf::Infinity, 0.5f);
    EXPECT_TRUE(Vector3Math::Equals(result, Vector3 {1, 0, 0}));
    EXPECT_TRUE(Vector3Math::Equals(velocity, Vector3 {0, 0, 0}));
    const Vector3 n = Vector3Math::Negate(Vector3 {0, 1, -2});
    // Negating 0 must give -0, so the sign bit is checked and not the value.
    EXPECT_TRUE(std::signbit(n.x));
    EXPECT_EQ(n.z, 2.0f);
    Vector3 v {1, 2, 3};
    Vector3Math::Set(v, 2, 9);
    EXPECT_EQ(Vector3Math::Get(v, 2), 9.0f);
    // Opposite vectors have a zero cross product and a negative dot product; atan2 then returns
    // pi.
    EXPECT_EQ(Vector3Math::Angle(Vector3 {1, 0, 0}, Vector3 {-2, 0, 0}), 180.0f);
    EXPECT_EQ(Vector3Math::Angle(Vector3 {0, 3, 0}, Vector3 {0, 3, 0}), 0.0f);
    // A vector and itself, or a multiple of it, are exactly 0 apart whatever its direction.
    for (const Vector3& v : {Vector3 {1, 2, 3}, Vector3 {0.3f, -7.0f, 2.5f}, Vector3 {-1e3f, 0.1f, 42.0f}})
    {
        // For equal inputs the two products in each cross component are identical and cancel to 0.
        // Scaling by 4, a power of two, leaves the normalized components unchanged, so the next
        // check is exact as well.
        EXPECT_EQ(Vector3Math::Angle(v, v), 0.0f) << v.x;
        EXPECT_EQ(Vector3Math::Angle(v, v * 4.0f), 0.0f) << v.x;
    }
    // The diagonal's length is the square root of 2, which has to be rounded, so a small tolerance
    // is allowed.
    EXPECT_NEAR(Vector3Math::Angle(Vector3 {1, 0, 0}, Vector3 {1, 1, 0}), 45.0f, 1e-4f);
}

TEST(QuaternionMath, EulerAnglesFoldIntoTheirBand)
{
    using ZizavEngine::QuaternionMath;
    struct Case
    {
        // The rows cover a shift up, a value close enough to 0 to stay, a shift down just under
        // 360, and values a full turn out. 359.999f - 360.0f is written as a subtraction so that
        // it rounds exactly as the fold does.
        Vector3 in, out;
    } cases[] = {
        {{-10, 0, 0}, {350, 0, 0}},
        {{-0.004f, 0, 0}, {-0.004f, 0, 0}},
        {{0, 359.999f, 0}, {0, 359.999f - 360.0f, 0}},
        {{0, 720 - 1, -359}, {0, 359, 1}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Vector3Math::Equals(QuaternionMath::Internal_MakePositive(c.in), c.out)) << c.in.x << " " << c.in.y << " " << c.in.z;
}
}
