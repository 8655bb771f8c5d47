/*
 * Single-precision scalar, vector and quaternion helpers in which the grouping of the operations
 * decides the last bit of the result, so regrouping an expression changes what callers get. The
 * vector and quaternion helpers lean on the scalar ones for clamping, tolerances and arc
 * functions. The shared state is a small set of float limits written by static constructors;
 * GetEpsilon runs that set-up before it reads, and Approximately and Project go through it. The
 * SmoothDamp functions keep no state of their own: the caller owns the velocity and passes the
 * same variable back on the next step.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Scripts/Engine/math/MathTypes.h"

// ZizavEngineInternal.FloatLimits: the float limits the maths classes build on, written once
// by the static constructor before the first use.
namespace ZizavEngineInternal
{
class FloatLimits : public System::Object
{
    DO2RUR_CLASS(FloatLimits, System::Object)
public:
    // Volatile makes each access a real load or store, so the compiler cannot fold in a value from
    // before the static constructor wrote them.
    static volatile float MinNormal;
    static volatile float MinDenormal;
    static volatile bool FlushToZeroEnabled;
    // Runs the static constructor on the first call only; safe from any thread.
    static void EnsureInitialized();
    DO2RUR_END

private:
    static void StaticConstructor();
};
}

// ZizavEngine.Mathf: single-precision helpers, each sum and product rounded on its own in the
// written order; the elementary functions go through double and narrow the result.
namespace ZizavEngine
{
class Mathf : public System::Object
{
    DO2RUR_CLASS(Mathf, System::Object)
public:
    // The smallest normal float when denormals flush to zero (as here), else the smallest
    // denormal; set by the static constructor from FloatLimits.
    static volatile float Epsilon;
    static void EnsureInitialized();
    // Read the tolerance through here rather than from the field, which may not have been written
    // yet when the first caller arrives.
    static float GetEpsilon()
    {
        EnsureInitialized();
        return Epsilon;
    }
    // pi / 180 and 180 / pi, each rounded to float, so converting there and back can differ from
    // the start in the last bit.
    static constexpr float Deg2Rad = 0.017453292f;
    static constexpr float Rad2Deg = 57.29578f;

    static constexpr float Infinity = __builtin_inff();

    // A double root narrowed to float equals the correctly rounded float root. A negative input
    // gives NaN.
    static float Sqrt(float f) { return static_cast<float>(std::sqrt(static_cast<double>(f))); }
    DO2RUR_METHOD(Sqrt)
    static float Sin(float f) { return static_cast<float>(std::sin(static_cast<double>(f))); }
    DO2RUR_METHOD(Sin)
    static float Cos(float f) { return static_cast<float>(std::cos(static_cast<double>(f))); }
    DO2RUR_METHOD(Cos)
    static float Tan(float f) { return static_cast<float>(std::tan(static_cast<double>(f))); }
    DO2RUR_METHOD(Tan)
    static float Acos(float f) { return static_cast<float>(std::acos(static_cast<double>(f))); }
    DO2RUR_METHOD(Acos)
    static float Exp(float f) { return static_cast<float>(std::exp(static_cast<double>(f))); }
    DO2RUR_METHOD(Exp)
    static float Atan2(float y, float x) { return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))); }
    DO2RUR_METHOD(Atan2)
    static float Pow(float f, float p) { return static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(p))); }
    DO2RUR_METHOD(Pow)
    // ln f / ln p in double; a zero quotient comes back as +0.
    static float Log(float f, float p)
    {
        // ln 1 / ln 0.5 is 0 over a negative number, which is -0. It compares equal to 0.0, so the
        // test below swaps it for +0.
        const double quotient = std::log(static_cast<double>(f)) / std::log(static_cast<double>(p));
        return quotient == 0.0 ? 0.0f : static_cast<float>(quotient);
    }
    DO2RUR_METHOD_AS(Log, float (*)(float, float))
    // Clears the sign bit, so -0 and -NaN lose theirs too.
    static float Abs(float f) { return std::fabs(f); }
    // The function pointer type picks one of the two Abs overloads, which the bare name could not.
    DO2RUR_METHOD_AS(Abs, float (*)(float))
    static std::int32_t Abs(std::int32_t value) { return value < 0 ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(value)) : value; }
    DO2RUR_METHOD_AS(Abs, std::int32_t (*)(std::int32_t))
    static float Min(float a, float b) { return a < b ? a : b; }
    DO2RUR_METHOD_AS(Min, float (*)(float, float))
    static float Max(float a, float b) { return a > b ? a : b; }
    DO2RUR_METHOD_AS(Max, float (*)(float, float))
    static std::int32_t Min(std::int32_t a, std::int32_t b) { return a < b ? a : b; }
    DO2RUR_METHOD_AS(Min, std::int32_t (*)(std::int32_t, std::int32_t))
    static std::int32_t Max(std::int32_t a, std::int32_t b) { return a > b ? a : b; }
    DO2RUR_METHOD_AS(Max, std::int32_t (*)(std::int32_t, std::int32_t))
    static float Ceil(float f) { return std::ceil(f); }
    DO2RUR_METHOD(Ceil)
    static float Floor(float f) { return std::floor(f); }
    DO2RUR_METHOD(Floor)
    static float Round(float f) { return static_cast<float>(RoundHalfToEven(static_cast<double>(f))); }
    DO2RUR_METHOD(Round)
    static std::int32_t CeilToInt(float f) { return ToInt32(static_cast<double>(std::ceil(f))); }
    DO2RUR_METHOD(CeilToInt)
    static std::int32_t FloorToInt(float f) { return ToInt32(static_cast<double>(std::floor(f))); }
    DO2RUR_METHOD(FloorToInt)
    static std::int32_t RoundToInt(float f) { return ToInt32(RoundHalfToEven(static_cast<double>(f))); }
    DO2RUR_METHOD(RoundToInt)
    // -0 gives 1, NaN gives -1.
    static float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
    DO2RUR_METHOD(Sign)
    static float Clamp(float value, float min, float max)
    {
        // The lower bound is tested first, so it wins when the bounds are reversed: Clamp(5, 10,
        // 0) gives 10. NaN fails both tests and comes back unchanged.
        if (value < min)
            return min;
        if (value > max)
            return max;
        return value;
    }
    DO2RUR_METHOD_AS(Clamp, float (*)(float, float, float))
    static std::int32_t Clamp(std::int32_t value, std::int32_t min, std::int32_t max)
    {
        if (value < min)
            return min;
        if (max < value)
            return max;
        return value;
    }
    DO2RUR_METHOD_AS(Clamp, std::int32_t (*)(std::int32_t, std::int32_t, std::int32_t))
    // NaN stays NaN.
    static float Clamp01(float value)
    {
        // Comparisons with NaN are false, so it passes this test and the next and is returned as
        // the value itself.
        if (value < 0.0f)
            return 0.0f;
        return value > 1.0f ? 1.0f : value;
    }
    DO2RUR_METHOD(Clamp01)
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    DO2RUR_METHOD(Lerp)
    static float InverseLerp(float a, float b, float value) { return a != b ? Clamp01((value - a) / (b - a)) : 0.0f; }
    DO2RUR_METHOD(InverseLerp)
    static float MoveTowards(float current, float target, float maxDelta)
    {
        // Snapping to the target when it is within reach prevents overshoot. A negative maxDelta
        // fails this test and moves away instead: from 0 toward 10 with -1 the result is 0 + 1 *
        // -1 = -1.
        if (Abs(target - current) <= maxDelta)
            return target;
        return current + Sign(target - current) * maxDelta;
    }
    DO2RUR_METHOD(MoveTowards)
    static float SmoothStep(float from, float to, float t)
    {
        // The cubic below eases between 0 and 1 only for t in that range, so t has to be clamped
        // first.
        t = Clamp01(t);
        // 3t^2 - 2t^3, grouped this way for its rounding. At t = 0.5 it is -0.25 + 0.75 = 0.5.
        t = t * (t * (t * -2.0f)) + t * (t * 3.0f);
        return (1.0f - t) * from + t * to;
    }
    DO2RUR_METHOD(SmoothStep)
    // A critically damped spring toward target; velocity carries over between calls.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed, float deltaTime)
    {
        // The floor keeps omega finite (at most 20000) and keeps an infinite maxSpeed from being
        // multiplied by 0 below, which would give NaN.
        smoothTime = smoothTime < 0.0001f ? 0.0001f : smoothTime;
        const float omega = 2.0f / smoothTime;
        const float x = omega * deltaTime;
        const float k = 1.0f / (((x + 1.0f) + x * (x * 0.48f)) + x * (x * (x * 0.235f)));
        float change = current - target;
        // Kept because target is moved below, while the overshoot test needs the place the caller
        // asked for.
        const float goal = target;
        // Limiting the distance limits the speed. An infinite maxSpeed gives infinite bounds, and
        // the clamp then changes nothing.
        const float maxChange = maxSpeed * smoothTime;
        change = Clamp(change, -maxChange, maxChange);
        // Brings the target in to match the clamped distance. From 0 toward 10 with a limit of 2,
        // change goes from -10 to -2 and the spring aims at 2 for this step.
        target = current - change;
        const float temp = (currentVelocity + omega * change) * deltaTime;
        float output = target + (change + temp) * k;
        // True when the step went past the goal, and also when current and output both sit on it,
        // since both comparisons are then false. From 0 toward 1 with velocity 100, smoothTime 1
        // and deltaTime 0.5, output comes to about 18.7, beyond 1, so it is pulled back.
        if ((goal - current > 0.0f) == (output > goal))
        {
            output = goal;
            // A paused frame (no time passed) at rest on the goal would divide 0 by 0 and carry
            // NaN into every later step.
            currentVelocity = deltaTime != 0.0f ? (output - goal) / deltaTime : 0.0f;
        }
        else
        {
            // temp already holds the incoming velocity times deltaTime, so it must be computed
            // before this line overwrites the velocity.
            currentVelocity = (currentVelocity - omega * temp) * k;
        }
        return output;
    }
    // maxSpeed infinite, deltaTime the frame's.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime);
    // Floor rather than truncation makes negative t wrap upward: for -1 and 3 the quotient floors
    // to -1, giving -1 + 3 = 2. The clamp catches a difference that rounding pushed just outside
    // the range. A length of 0 gives NaN, which the clamp lets through.
    static float Repeat(float t, float length) { return Clamp(t - Floor(t / length) * length, 0.0f, length); }
    DO2RUR_METHOD(Repeat)
    static float PingPong(float t, float length)
    {
        // One full swing is twice the length. For t = 4 and length 3, r is 4 and the result is 3 -
        // |4 - 3| = 2.
        const float r = Repeat(t, length + length);
        return length - Abs(r - length);
    }
    DO2RUR_METHOD(PingPong)
    static float LerpAngle(float a, float b, float t)
    {
        // The turn is first wrapped to a positive one, then taken the other way round if it
        // exceeds half a circle. From 350 to 10, -340 becomes 20; from 10 to 350, 340 becomes -20.
        // Exactly 180 stays positive, and the result itself is not wrapped.
        float delta = Repeat(b - a, 360.0f);
        if (delta > 180.0f)
            delta = delta - 360.0f;
        return a + delta * Clamp01(t);
    }
    DO2RUR_METHOD(LerpAngle)
    static bool Approximately(float a, float b) { return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), GetEpsilon() * 8.0f); }
    DO2RUR_METHOD(Approximately)

    static std::int32_t ClosestPowerOfTwo(std::int32_t value);
    DO2RUR_METHOD(ClosestPowerOfTwo)
    static std::int32_t NextPowerOfTwo(std::int32_t value);
    DO2RUR_METHOD(NextPowerOfTwo)
    static float PerlinNoise(float x, float y);
    DO2RUR_METHOD(PerlinNoise)

    // Ties go to the even neighbour: 0.5 -> 0, 1.5 -> 2, -2.5 -> -2.
    static double RoundHalfToEven(double value)
    {
        // modf cuts toward zero and gives the fraction the sign of value, which is why the
        // negative branch compares with -0.5.
        double integral = 0.0;
        const double fraction = std::modf(value, &integral);
        // fmod of a negative odd number is -1, so the test is against 0 and not against 1.
        const bool odd = std::fmod(integral, 2.0) != 0.0;
        // Ties are picked out because adding 0.5 would send 2.5 to 3. The sum is taken in double:
        // in float, 0.49999997 + 0.5 would round up to 1 and give the wrong whole number. NaN
        // takes the second branch and stays NaN.
        if (value >= 0.0)
            return fraction != 0.5 ? std::floor(value + 0.5) : (odd ? integral + 1.0 : integral);
        return fraction != -0.5 ? std::ceil(value - 0.5) : (odd ? integral - 1.0 : integral);
    }
    // Saturates outside the int32 range; NaN gives 0.
    static std::int32_t ToInt32(double value)
    {
        // NaN must go first, because it fails both range tests and would reach the cast.
        if (std::isnan(value))
            return 0;
        // Converting a double outside the int32 range is undefined behaviour, so both ends are
        // settled before the cast. The cast truncates, so callers that want another rounding apply
        // it beforehand.
        if (value <= -2147483648.0)
            return INT32_MIN;
        if (value >= 2147483647.0)
            return INT32_MAX;
        return static_cast<std::int32_t>(value);
    }
    DO2RUR_END

private:
    static void StaticConstructor();
};

// The static members of ZizavEngine.Vector3 (the value type's layout stays its three fields).
struct Vector3Math
{
    // Summed as (x + y) + z. Another grouping, or a fused multiply-add, can change the last bit.
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static float SqrMagnitude(Vector3 v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
    static float Distance(Vector3 a, Vector3 b) { return Magnitude(a - b); }
    // The x axis crossed with the y axis gives the z axis; swapping the arguments flips the sign.
    static Vector3 Cross(Vector3 a, Vector3 b) { return Vector3 {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t)
    {
        t = Mathf::Clamp01(t);
        return Vector3 {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static Vector3 Normalize(Vector3 v)
    {
        // A length of 1e-5 or less gives the zero vector instead of a direction made of rounding
        // noise. A NaN length fails the comparison too and also gives zero.
        const float m = Magnitude(v);
        return m > 1e-5f ? Vector3 {v.x / m, v.y / m, v.z / m} : Vector3 {0, 0, 0};
    }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta)
    {
        const Vector3 d = target - current;
        const float dist = Magnitude(d);
        // The second test is true just for a distance of 0, as the constant is the smallest
        // denormal. It matters for a negative maxDistanceDelta, which fails the first test and
        // would otherwise divide 0 by 0.
        if (maxDistanceDelta >= dist || dist < 1.4e-45f)
            return target;
        // d / dist is the unit direction: toward (3, 4, 0) with a step of 1, 3 / 5 and 4 / 5 give
        // (0.6, 0.8, 0).
        return Vector3 {current.x + d.x / dist * maxDistanceDelta, current.y + d.y / dist * maxDistanceDelta, current.z + d.z / dist * maxDistanceDelta};
    }
    static Vector3 ClampMagnitude(Vector3 v, float maxLength)
    {
        // Comparing squares saves a square root for vectors already short enough. For (0, 10, 0)
        // and 2, 100 > 4 holds and the result is (0, 1, 0) * 2.
        if (SqrMagnitude(v) > maxLength * maxLength)
            return Normalize(v) * maxLength;
        return v;
    }
    static Vector3 Project(Vector3 v, Vector3 onNormal)
    {
        // Dividing by the squared length means onNormal need not be a unit vector: (2, 2, 0) on
        // (0, 2, 0) has s = 4 and dot = 4, giving (0, 2, 0). The check below keeps a zero onNormal
        // from dividing by 0.
        const float s = Dot(onNormal, onNormal);
        if (s < Mathf::GetEpsilon())
            return Vector3 {0, 0, 0};
        const float dot = Dot(v, onNormal);
        return Vector3 {onNormal.x * dot / s, onNormal.y * dot / s, onNormal.z * dot / s};
    }
    // Degrees in [0, 180]; a zero vector gives 90.
    static float Angle(Vector3 from, Vector3 to)
    {
        // Normalize also turns vectors no longer than 1e-5 into zero, so those take the 90 degree
        // answer as well.
        const Vector3 a = Normalize(from), b = Normalize(to);
        if (SqrMagnitude(a) == 0.0f || SqrMagnitude(b) == 0.0f)
            return 90.0f;
        // The cross product's length against the dot product: exact for parallel vectors, where
        // the arc cosine of a dot product rounded just below 1 is not 0.
        return Mathf::Atan2(Magnitude(Cross(a, b)), Dot(a, b)) * Mathf::Rad2Deg;
    }
    // Works per component, so the result can be neither input: (1, 5, 0) and (3, 2, 0) give (1, 2,
    // 0).
    static Vector3 Min(Vector3 a, Vector3 b) { return Vector3 {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)}; }
    static Vector3 Max(Vector3 a, Vector3 b) { return Vector3 {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)}; }
    // Flips the sign bit, so a 0 component becomes -0, which subtracting from 0 would not do.
    static Vector3 Negate(Vector3 v) { return Vector3 {-v.x, -v.y, -v.z}; }
    static Vector3 Divide(Vector3 v, float d) { return Vector3 {v.x / d, v.y / d, v.z / d}; }
    static Vector3 Slerp(Vector3 a, Vector3 b, float t);
    // The same spring step as Mathf::SmoothDamp, but the limit applies to the length of the
    // offset, so a capped step keeps its direction. Limiting the axes separately would bend the
    // path.
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime, float maxSpeed, float deltaTime)
    {
        smoothTime = smoothTime < 0.0001f ? 0.0001f : smoothTime;
        const float omega = 2.0f / smoothTime;
        const float x = omega * deltaTime;
        const float k = 1.0f / (((x + 1.0f) + x * (x * 0.48f)) + x * (x * (x * 0.235f)));
        Vector3 change = current - target;
        // Saved for the overshoot test, since target is pulled closer to current below.
        const Vector3 goal = target;
        change = ClampMagnitude(change, maxSpeed * smoothTime);
        target = current - change;
        const Vector3 temp = (currentVelocity + omega * change) * deltaTime;
        // output is built from temp and not from the velocity, so updating the velocity first does
        // not affect it.
        currentVelocity = (currentVelocity - omega * temp) * k;
        Vector3 output = target + (change + temp) * k;
        // Positive when output lies beyond the goal as seen from current. The comparison is
        // strict, so a start on the goal gives 0 and skips this branch along with its division.
        if (Dot(goal - current, output - goal) > 0.0f)
        {
            output = goal;
            currentVelocity = Divide(output - goal, deltaTime);
        }
        return output;
    }
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime);
    static float Get(const Vector3& v, std::int32_t index)
    {
        switch (index)
        {
        case 0: return v.x;
        case 1: return v.y;
        case 2: return v.z;
        default: RaiseIndex("Invalid Vector3 index!");
        }
    }
    static void Set(Vector3& v, std::int32_t index, float value)
    {
        switch (index)
        {
        case 0: v.x = value; break;
        case 1: v.y = value; break;
        case 2: v.z = value; break;
        default: RaiseIndex("Invalid Vector3 index!");
        }
    }
    // Being noreturn, it lets Get end its default case without returning a value.
    [[noreturn]] static void RaiseIndex(const char* message);
    static Vector3 zero() { return Vector3 {0, 0, 0}; }
    static Vector3 one() { return Vector3 {1, 1, 1}; }
    static Vector3 up() { return Vector3 {0, 1, 0}; }
    static Vector3 down() { return Vector3 {0, -1, 0}; }
    static Vector3 left() { return Vector3 {-1, 0, 0}; }
    static Vector3 right() { return Vector3 {1, 0, 0}; }
    static Vector3 forward() { return Vector3 {0, 0, 1}; }
    static Vector3 back() { return Vector3 {0, 0, -1}; }
    static std::int32_t GetHashCode(const Vector3& v)
    {
        std::int32_t h[3];
        // Copies the raw bits, which requires Vector3 to be exactly three packed floats.
        std::memcpy(h, &v, sizeof(h));
        // The left shift is done unsigned because it can push bits through the sign, while the
        // right shift is signed and copies the sign bit down. Shifting y and z differently makes
        // the order of the components count.
        return h[0] ^ static_cast<std::int32_t>(static_cast<std::uint32_t>(h[1]) << 2) ^ (h[2] >> 2);
    }
    // Exact: NaN equals NaN, +0 equals -0.
    static bool Equals(const Vector3& a, const Vector3& b)
    {
        // Plain == already treats +0 and -0 as equal, but it is false for NaN, hence the second
        // test.
        auto same = [](float p, float q) { return p == q || (std::isnan(p) && std::isnan(q)); };
        return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z);
    }
};
}

namespace ZizavEngine
{
// The members of ZizavEngine.Quaternion: products and comparisons are script code; the Euler
// conversion and the inverse are internal calls.
struct QuaternionMath
{
    static Quaternion get_identity() { return Quaternion {0, 0, 0, 1}; }
    // Applies b first, then a; each sum left to right as written.
    static Quaternion op_Multiply(Quaternion a, Quaternion b)
    {
        return Quaternion {a.x * b.w + a.w * b.x + a.y * b.z - a.z * b.y, a.y * b.w + a.w * b.y + a.z * b.x - a.x * b.z, a.z * b.w + a.w * b.z + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    static Vector3 Rotate(Quaternion q, Vector3 v)
    {
        // Builds the rows of the rotation matrix from doubled products. q must have unit length,
        // or the result is scaled and skewed. For a quarter turn about z, (0, 0, 0.7071, 0.7071),
        // zz and wz are both about 1, so (1, 0, 0) goes to about (0, 1, 0).
        const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
        const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2, xy = q.x * y2, xz = q.x * z2, yz = q.y * z2, wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
        return Vector3 {(1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z, (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
            (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z};
    }
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Without an absolute value: q and -q compare unequal.
    static bool op_Equality(Quaternion a, Quaternion b) { return Dot(a, b) > 0.999999f; }
    static bool op_Inequality(Quaternion a, Quaternion b) { return !op_Equality(a, b); }
    // Degrees in [0, 180]; q and -q are the same rotation here.
    static float Angle(Quaternion a, Quaternion b) { return Mathf::Acos(Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f)) * 2.0f * Mathf::Rad2Deg; }
    // Degrees, turned by z, then x, then y.
    static Quaternion Euler(float x, float y, float z) { return Internal_FromEulerRad(Vector3 {x, y, z} * Mathf::Deg2Rad); }
    static Quaternion Euler(Vector3 euler) { return Internal_FromEulerRad(euler * Mathf::Deg2Rad); }
    static Quaternion Internal_FromEulerRad(Vector3 euler);
    static Vector3 Internal_ToEulerRad(Quaternion rotation);
    static Quaternion Inverse(Quaternion rotation);
    static Quaternion AngleAxis(float angle, Vector3 axis);
    static Quaternion FromToRotation(Vector3 fromDirection, Vector3 toDirection);
    static Quaternion LookRotation(Vector3 forward, Vector3 upwards);
    static Quaternion LookRotation(Vector3 forward) { return LookRotation(forward, Vector3 {0, 1, 0}); }
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta)
    {
        // Angle ignores the sign of the dot product, so from = -to also counts as 0 and returns
        // to. The early return avoids dividing by that 0.
        const float angle = Angle(from, to);
        if (angle == 0.0f)
            return to;
        // The allowed part of the turn as a fraction: 30 of 90 degrees gives t = 1/3. The cap at 1
        // prevents overshoot, while a negative maxDegreesDelta is passed on as a negative t.
        return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
    }
    // Degrees folded into about [0, 360): within 0.0001 radians of 0 or 360 stays as it is.
    static Vector3 EulerAngles(Quaternion q) { return Internal_MakePositive(Internal_ToEulerRad(q) * Mathf::Rad2Deg); }
    static Vector3 Internal_MakePositive(Vector3 euler)
    {
        // Shifts by one turn at most, so the input should be within about a turn of the range: 719
        // becomes 359, but 1000 would become 640. -10 becomes 350 and -0.004 stays.
        auto fold = [](float c) {
            if (c < -0.005729578f)
                return c + 360.0f;
            if (c > 359.99426f)
                return c - 360.0f;
            return c;
        };
        return Vector3 {fold(euler.x), fold(euler.y), fold(euler.z)};
    }
};

inline Quaternion operator*(Quaternion a, Quaternion b)
{
    return QuaternionMath::op_Multiply(a, b);
}
// With unit quaternions, (a * b) * v and a * (b * v) agree up to rounding.
inline Vector3 operator*(Quaternion q, Vector3 v)
{
    return QuaternionMath::Rotate(q, v);
}
}
