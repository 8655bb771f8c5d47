/*
 * Gives scripts single-precision scalar, vector and quaternion arithmetic. The scalar helpers form
 * a script class declared through the runtime macros, while the vector and quaternion helpers are
 * plain structs of static functions over the value types of MathTypes.h. The vector code builds on
 * the scalar clamps and on Magnitude, and the two quaternion operators at the end forward to the
 * struct before them. No function keeps state, so calls need no order.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Scripts/Engine/MathTypes.h"

// ZizavEngine.Mathf: single-precision helpers, each sum and product rounded on its own in the
// written order; the elementary functions go through double and narrow the result.
namespace ZizavEngine
{
class Mathf : public System::Object
{
    DO2RUR_CLASS(Mathf, System::Object)
public:
    // The smallest normal float: this system flushes denormals to zero.
    static constexpr float Epsilon = 1.17549435e-38f;
    static constexpr float Deg2Rad = 0.017453292f;
    static constexpr float Rad2Deg = 57.29578f;

    static float Sqrt(float f) { return static_cast<float>(std::sqrt(static_cast<double>(f))); }
    DO2RUR_METHOD(Sqrt)
    static float Sin(float f) { return static_cast<float>(std::sin(static_cast<double>(f))); }
    DO2RUR_METHOD(Sin)
    static float Cos(float f) { return static_cast<float>(std::cos(static_cast<double>(f))); }
    DO2RUR_METHOD(Cos)
    static float Acos(float f) { return static_cast<float>(std::acos(static_cast<double>(f))); }
    DO2RUR_METHOD(Acos)
    static float Abs(float f) { return std::fabs(f); }
    DO2RUR_METHOD(Abs)
    static float Min(float a, float b) { return a < b ? a : b; }
    DO2RUR_METHOD(Min)
    static float Max(float a, float b) { return a > b ? a : b; }
    DO2RUR_METHOD(Max)
    static float Clamp(float value, float min, float max)
    {
        // NaN fails both tests and comes back unchanged. The lower bound is tested first, so it
        // wins for a value below both when min is above max.
        if (value < min)
            return min;
        if (value > max)
            return max;
        return value;
    }
    DO2RUR_METHOD(Clamp)
    // NaN stays NaN.
    static float Clamp01(float value)
    {
        if (value < 0.0f)
            return 0.0f;
        return value > 1.0f ? 1.0f : value;
    }
    DO2RUR_METHOD(Clamp01)
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    DO2RUR_METHOD(Lerp)
    static float InverseLerp(float a, float b, float value) { return a != b ? Clamp01((value - a) / (b - a)) : 0.0f; }
    // InverseLerp also takes a range that runs downwards: (10, 0, 2.5) gives -7.5 / -10 = 0.75.
    // The a != b test keeps the division from a zero range.
    DO2RUR_METHOD(InverseLerp)
    static float Repeat(float t, float length) { return Clamp(t - static_cast<float>(std::floor(static_cast<double>(t / length))) * length, 0.0f, length); }
    // In Repeat the floor wraps negative input upwards: t = -340 with length 360 has floor -1 and
    // gives 20. The clamp catches rounding that lands just outside the range, so length itself can
    // be returned. A zero length gives NaN.
    DO2RUR_METHOD(Repeat)
    static float LerpAngle(float a, float b, float t)
    {
        // Picks the shorter way round: from 10 to 350 the raw delta is 340, which becomes -20, so
        // t = 0.5 gives 0. A delta of exactly 180 stays positive. The sum is not wrapped back into
        // one turn.
        float delta = Repeat(b - a, 360.0f);
        if (delta > 180.0f)
            delta = delta - 360.0f;
        return a + delta * Clamp01(t);
    }
    DO2RUR_METHOD(LerpAngle)
    static bool Approximately(float a, float b) { return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f); }
    // Approximately scales its tolerance with the larger operand, about 0.001 at 1000, and near
    // zero falls back to eight times Epsilon. NaN compares false.
    DO2RUR_METHOD(Approximately)
    DO2RUR_END
};

// The static members of ZizavEngine.Vector3 (the value type's layout stays its three fields).
struct Vector3Math
{
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static float SqrMagnitude(Vector3 v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
    static float Distance(Vector3 a, Vector3 b) { return Magnitude(a - b); }
    static Vector3 Cross(Vector3 a, Vector3 b) { return Vector3 {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t)
    {
        t = Mathf::Clamp01(t);
        // At t = 1 this is a + (b - a), which need not equal b: from 1e8 to -3.25 the difference
        // rounds to -1e8 and the result is 0.
        return Vector3 {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static Vector3 Normalize(Vector3 v)
    {
        const float m = Magnitude(v);
        // Lengths up to 1e-5, and a NaN length, give the zero vector, so callers must not assume a
        // unit result.
        return m > 1e-5f ? Vector3 {v.x / m, v.y / m, v.z / m} : Vector3 {0, 0, 0};
    }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta)
    {
        const Vector3 d = target - current;
        const float dist = Magnitude(d);
        // Returning the target itself ends the move exactly, without overshoot or a leftover from
        // rounding. A negative step passes this test and moves away from the target.
        if (maxDistanceDelta >= dist || dist < 1.4e-45f)
            return target;
        return Vector3 {current.x + d.x / dist * maxDistanceDelta, current.y + d.y / dist * maxDistanceDelta, current.z + d.z / dist * maxDistanceDelta};
    }
    static Vector3 ClampMagnitude(Vector3 v, float maxLength)
    {
        // Comparing squares spares the square root for vectors already short enough.
        if (SqrMagnitude(v) > maxLength * maxLength)
            return Normalize(v) * maxLength;
        return v;
    }
    static Vector3 Project(Vector3 v, Vector3 onNormal)
    {
        // The normal need not have unit length because its square is divided out: (2, 2, 0) onto
        // (2, 0, 0) has s = 4 and dot = 4, giving (2, 0, 0).
        const float s = Dot(onNormal, onNormal);
        if (s < Mathf::Epsilon)
            return Vector3 {0, 0, 0};
        const float dot = Dot(v, onNormal);
        return Vector3 {onNormal.x * dot / s, onNormal.y * dot / s, onNormal.z * dot / s};
    }
    // Degrees in [0, 180]; a zero vector gives 90.
    static float Angle(Vector3 from, Vector3 to) { return Mathf::Acos(Mathf::Clamp(Dot(Normalize(from), Normalize(to)), -1.0f, 1.0f)) * Mathf::Rad2Deg; }
    // Works per component, so the result may equal neither input: (1, 5, 0) and (2, 3, 0) give (1,
    // 3, 0).
    static Vector3 Min(Vector3 a, Vector3 b) { return Vector3 {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)}; }
    static Vector3 Max(Vector3 a, Vector3 b) { return Vector3 {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)}; }
    static std::int32_t GetHashCode(const Vector3& v)
    {
        std::int32_t h[3];
        // Reads the float bits, which relies on Vector3 being three packed floats. The left shift
        // below is done unsigned because a signed one could overflow.
        std::memcpy(h, &v, sizeof(h));
        return h[0] ^ static_cast<std::int32_t>(static_cast<std::uint32_t>(h[1]) << 2) ^ (h[2] >> 2);
    }
    // Exact: NaN equals NaN, +0 equals -0.
    static bool Equals(const Vector3& a, const Vector3& b)
    {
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
    static Quaternion Identity() { return Quaternion {0, 0, 0, 1}; }
    // Applies b first, then a; each sum left to right as written.
    static Quaternion Multiply(Quaternion a, Quaternion b)
    {
        return Quaternion {a.x * b.w + a.w * b.x + a.y * b.z - a.z * b.y, a.y * b.w + a.w * b.y + a.z * b.x - a.x * b.z, a.z * b.w + a.w * b.z + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    static Vector3 Rotate(Quaternion q, Vector3 v)
    {
        // Expands q into the rows of a rotation matrix and applies them to v. This holds for unit
        // quaternions only, and q is not normalized here.
        const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
        const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2, xy = q.x * y2, xz = q.x * z2, yz = q.y * z2, wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
        return Vector3 {(1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z, (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
            (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z};
    }
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Takes the sign into account, unlike Angle. For unit quaternions the limit is about 0.16
    // degrees of rotation.
    static bool Equal(Quaternion a, Quaternion b) { return Dot(a, b) > 0.999999f; }
    // Degrees in [0, 180]; q and -q are the same rotation here.
    static float Angle(Quaternion a, Quaternion b) { return Mathf::Acos(Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f)) * 2.0f * Mathf::Rad2Deg; }
    // Degrees, turned by z, then x, then y.
    static Quaternion Euler(float x, float y, float z) { return Internal_FromEulerRad(Vector3 {x, y, z} * Mathf::Deg2Rad); }
    // Takes radians; Euler does the conversion from degrees.
    static Quaternion Internal_FromEulerRad(Vector3 euler);
    static Quaternion Inverse(Quaternion rotation);
};

inline Quaternion operator*(Quaternion a, Quaternion b)
{
    return QuaternionMath::Multiply(a, b);
}
inline Vector3 operator*(Quaternion q, Vector3 v)
{
    return QuaternionMath::Rotate(q, v);
}
}
