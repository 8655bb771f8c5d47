/*
 * A three-float vector with component-wise operators and the usual geometric functions as free
 * inline functions. Dot feeds SqrMagnitude, which feeds Magnitude, and both normalizing functions
 * divide by that length. They differ on short input: Normalize divides regardless, while
 * NormalizeSafe returns a fallback. The fixed size and the x, y, z order are part of the contract,
 * since GetPtr hands out the components as a plain float array.
 */
#pragma once

#include "Runtime/Math/FloatMath.h"

// Three 32-bit floats, 12 bytes: the layout serialized files and vertex streams rely on.
struct Vector3f
{
    float x, y, z;

    constexpr Vector3f()
        : x(0.0f), y(0.0f), z(0.0f) {}
    constexpr Vector3f(float x_, float y_, float z_)
        : x(x_), y(y_), z(z_) {}
    // v must point to at least three readable floats. Being explicit, it keeps a float pointer
    // from turning into a vector unnoticed in a call.
    explicit Vector3f(const float* v)
        : x(v[0]), y(v[1]), z(v[2]) {}

    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    // i runs from 0 to 2 for x, y and z, without a range check.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    void Set(float x_, float y_, float z_)
    {
        x = x_;
        y = y_;
        z = z_;
    }

    Vector3f& operator+=(const Vector3f& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3f& operator-=(const Vector3f& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3f& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // s is passed by value, so v /= v.x divides y and z by the original x, not by the 1 just
    // stored there.
    Vector3f& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    Vector3f operator-() const { return Vector3f(-x, -y, -z); }

    // Bitwise equality is not the test: 0 equals -0, and NaN never equals NaN. Use
    // CompareApproximately for computed values.
    bool operator==(const Vector3f& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vector3f& o) const { return !(*this == o); }

    static const Vector3f zero;
    static const Vector3f one;
    static const Vector3f xAxis;
    static const Vector3f yAxis;
    static const Vector3f zAxis;
};
// Adding a field or a virtual function would change the size and stop the build here.
static_assert(sizeof(Vector3f) == 12);

inline constexpr Vector3f Vector3f::zero(0.0f, 0.0f, 0.0f);
inline constexpr Vector3f Vector3f::one(1.0f, 1.0f, 1.0f);
inline constexpr Vector3f Vector3f::xAxis(1.0f, 0.0f, 0.0f);
inline constexpr Vector3f Vector3f::yAxis(0.0f, 1.0f, 0.0f);
inline constexpr Vector3f Vector3f::zAxis(0.0f, 0.0f, 1.0f);

inline Vector3f operator+(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vector3f operator-(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z); }
inline Vector3f operator*(const Vector3f& a, float s) { return Vector3f(a.x * s, a.y * s, a.z * s); }
inline Vector3f operator*(float s, const Vector3f& a) { return Vector3f(a.x * s, a.y * s, a.z * s); }
inline Vector3f operator/(const Vector3f& a, float s) { return Vector3f(a.x / s, a.y / s, a.z / s); }

// Component-wise product.
inline Vector3f Scale(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z); }
inline float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Anti-symmetric, so swapping the arguments flips the sign: xAxis with yAxis gives zAxis, yAxis
// with xAxis gives -zAxis.
inline Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
// Avoids the square root, which is enough for comparing lengths against each other or against a
// squared limit.
inline float SqrMagnitude(const Vector3f& v) { return Dot(v, v); }
inline float Magnitude(const Vector3f& v) { return std::sqrt(SqrMagnitude(v)); }
// Needs a non-zero length; the zero vector would yield NaN in all components.
inline Vector3f Normalize(const Vector3f& v) { return v / Magnitude(v); }

// Normalize, or the fallback when the length is not above epsilon.
inline Vector3f NormalizeSafe(const Vector3f& v, const Vector3f& fallback = Vector3f::zero, float epsilon = 0.00001f)
{
    float m = Magnitude(v);
    // The test is written so that a NaN length also fails it and returns the fallback. (0, 3, 4)
    // has length 5 and gives (0, 0.6, 0.8); a length equal to epsilon still gives the fallback.
    return m > epsilon ? v / m : fallback;
}

inline Vector3f Lerp(const Vector3f& a, const Vector3f& b, float t)
{
    return Vector3f(Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t));
}
// Each axis is chosen separately, so the result can be neither input: (1, 5, 2) and (3, 4, 2) give
// (1, 4, 2). With Max this yields the corners of the box around two points.
inline Vector3f Min(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z);
}
inline Vector3f Max(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z);
}
inline Vector3f Abs(const Vector3f& v) { return Vector3f(Abs(v.x), Abs(v.y), Abs(v.z)); }
inline bool IsFinite(const Vector3f& v) { return IsFinite(v.x) && IsFinite(v.y) && IsFinite(v.z); }

// epsilon applies per axis, so one axis out of tolerance fails the whole comparison.
inline bool CompareApproximately(const Vector3f& a, const Vector3f& b, float epsilon = 0.000001f)
{
    return CompareApproximately(a.x, b.x, epsilon) && CompareApproximately(a.y, b.y, epsilon) &&
           CompareApproximately(a.z, b.z, epsilon);
}
