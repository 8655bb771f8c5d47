/*
 * Arithmetic on two- and four-component vectors as static functions over plain structs, with no
 * state of their own. Operands come in by value and results go out as new values; the in-place
 * scale and the two indexed setters are the ones that write through a reference. Length, distance
 * and the equality tests build on SqrMagnitude, and a bad index goes to Vector3Math::RaiseIndex.
 */
#pragma once

#include <cstdint>

#include "Scripts/Engine/math/Mathf.h"

// The members of ZizavEngine.Vector2 and ZizavEngine.Vector4, in single precision in the
// written order (see Mathf.h).
namespace ZizavEngine
{
struct Vector2Math
{
    static Vector2 Add(Vector2 a, Vector2 b) { return Vector2 {a.x + b.x, a.y + b.y}; }
    static Vector2 Subtract(Vector2 a, Vector2 b) { return Vector2 {a.x - b.x, a.y - b.y}; }
    static Vector2 Multiply(Vector2 a, float d) { return Vector2 {a.x * d, a.y * d}; }
    // Divides component by component instead of multiplying by 1 / d, which could round
    // differently in the last bit. A zero d isn't tested: it gives infinities or NaN.
    static Vector2 Divide(Vector2 a, float d) { return Vector2 {a.x / d, a.y / d}; }
    static Vector2 Scale(Vector2 a, Vector2 b) { return Vector2 {a.x * b.x, a.y * b.y}; }
    static void ScaleInPlace(Vector2& v, Vector2 scale)
    {
        v.x = v.x * scale.x;
        v.y = v.y * scale.y;
    }
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float SqrMagnitude(Vector2 v) { return v.x * v.x + v.y * v.y; }
    static float Magnitude(Vector2 v) { return Mathf::Sqrt(SqrMagnitude(v)); }
    static float Distance(Vector2 a, Vector2 b) { return Magnitude(Subtract(a, b)); }
    static Vector2 Normalized(Vector2 v)
    {
        const float m = Magnitude(v);
        // A vector of length 1e-5 or less becomes zero, which avoids dividing by zero. (3, 4) has
        // length 5 and gives (0.6, 0.8). A NaN length fails the comparison too and so gives zero.
        return m > 1e-5f ? Divide(v, m) : Vector2 {0, 0};
    }
    // Compares the squared distance, so the limit is about 1e-5 in length: vectors 0.000005 apart
    // are equal, vectors 0.00002 apart are not. A NaN component makes the result false, even for a
    // vector compared with itself.
    static bool ApproximatelyEqual(Vector2 a, Vector2 b) { return SqrMagnitude(Subtract(a, b)) < 9.99999944e-11f; }
    static Vector2 FromVector3(Vector3 v) { return Vector2 {v.x, v.y}; }
    static Vector3 ToVector3(Vector2 v) { return Vector3 {v.x, v.y, 0}; }
    static float Get(const Vector2& v, std::int32_t index)
    {
        switch (index)
        {
        case 0: return v.x;
        case 1: return v.y;
        // Nothing is returned after this call, so RaiseIndex must leave by raising.
        default: Vector3Math::RaiseIndex("Invalid Vector2 index!");
        }
    }
    static void Set(Vector2& v, std::int32_t index, float value)
    {
        switch (index)
        {
        case 0: v.x = value; break;
        case 1: v.y = value; break;
        default: Vector3Math::RaiseIndex("Invalid Vector2 index!");
        }
    }
    static Vector2 zero() { return Vector2 {0, 0}; }
    static Vector2 one() { return Vector2 {1, 1}; }
    static Vector2 up() { return Vector2 {0, 1}; }
    static Vector2 right() { return Vector2 {1, 0}; }
};

struct Vector4Math
{
    static Vector4 Subtract(Vector4 a, Vector4 b) { return Vector4 {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
    static Vector4 Divide(Vector4 a, float d) { return Vector4 {a.x / d, a.y / d, a.z / d, a.w / d}; }
    static Vector4 Scale(Vector4 a, Vector4 b) { return Vector4 {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
    static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float SqrMagnitude(Vector4 v) { return Dot(v, v); }
    static bool ApproximatelyEqual(Vector4 a, Vector4 b) { return SqrMagnitude(Subtract(a, b)) < 9.99999944e-11f; }
    // With w = 0 a matrix product ignores the translation column, so the result transforms as a
    // direction; a point needs w = 1.
    static Vector4 FromVector3(Vector3 v) { return Vector4 {v.x, v.y, v.z, 0}; }
    // Drops w without dividing by it.
    static Vector3 ToVector3(Vector4 v) { return Vector3 {v.x, v.y, v.z}; }
    static float Get(const Vector4& v, std::int32_t index)
    {
        switch (index)
        {
        case 0: return v.x;
        case 1: return v.y;
        case 2: return v.z;
        case 3: return v.w;
        default: Vector3Math::RaiseIndex("Invalid Vector4 index!");
        }
    }
    static void Set(Vector4& v, std::int32_t index, float value)
    {
        switch (index)
        {
        case 0: v.x = value; break;
        case 1: v.y = value; break;
        case 2: v.z = value; break;
        case 3: v.w = value; break;
        default: Vector3Math::RaiseIndex("Invalid Vector4 index!");
        }
    }
    static Vector4 zero() { return Vector4 {0, 0, 0, 0}; }
    static Vector4 one() { return Vector4 {1, 1, 1, 1}; }
};
}
