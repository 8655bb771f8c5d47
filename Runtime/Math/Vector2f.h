/*
 * A pair of floats with component-wise arithmetic, plus free functions for products, length,
 * interpolation and comparison. The compound operators change the left side and return it for
 * chaining, while the free operators build a new vector. Length and normalization both rest on
 * Dot, and the vector overloads of Lerp, IsFinite and CompareApproximately apply the scalar ones
 * to x and y.
 */
#pragma once

#include "Runtime/Math/FloatMath.h"

struct Vector2f
{
    float x, y;

    constexpr Vector2f()
        : x(0.0f), y(0.0f) {}
    constexpr Vector2f(float x_, float y_)
        : x(x_), y(y_) {}

    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    // i must be 0 for x or 1 for y; it is not checked.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Vector2f& operator+=(const Vector2f& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2f& operator-=(const Vector2f& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // s is a copy, so v *= v.x scales both components by the old x.
    Vector2f& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    Vector2f& operator/=(float s)
    {
        x /= s;
        y /= s;
        return *this;
    }
    Vector2f operator-() const { return Vector2f(-x, -y); }

    // Exact comparison: 0 equals -0, and a vector holding NaN is unequal even to itself.
    bool operator==(const Vector2f& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vector2f& o) const { return !(*this == o); }

    // Only declared here, because the type is still incomplete inside its own body; the constexpr
    // definitions follow the struct.
    static const Vector2f zero;
    static const Vector2f one;
};

inline constexpr Vector2f Vector2f::zero(0.0f, 0.0f);
inline constexpr Vector2f Vector2f::one(1.0f, 1.0f);

inline Vector2f operator+(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x + b.x, a.y + b.y); }
inline Vector2f operator-(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x - b.x, a.y - b.y); }
inline Vector2f operator*(const Vector2f& a, float s) { return Vector2f(a.x * s, a.y * s); }
inline Vector2f operator*(float s, const Vector2f& a) { return Vector2f(a.x * s, a.y * s); }
inline Vector2f operator/(const Vector2f& a, float s) { return Vector2f(a.x / s, a.y / s); }

// Component-wise product.
inline Vector2f Scale(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x * b.x, a.y * b.y); }
inline float Dot(const Vector2f& a, const Vector2f& b) { return a.x * b.x + a.y * b.y; }
// z of the 3D cross product of (a, 0) and (b, 0).
inline float Cross(const Vector2f& a, const Vector2f& b) { return a.x * b.y - a.y * b.x; }
inline float SqrMagnitude(const Vector2f& v) { return Dot(v, v); }
inline float Magnitude(const Vector2f& v) { return std::sqrt(SqrMagnitude(v)); }
// v must not be zero, as 0 / 0 gives NaN. (3, 4) has length 5 and becomes (0.6, 0.8).
inline Vector2f Normalize(const Vector2f& v) { return v / Magnitude(v); }
inline Vector2f Lerp(const Vector2f& a, const Vector2f& b, float t) { return Vector2f(Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)); }
// If either value is NaN the comparison is false and b's value is taken, so the argument order
// matters then.
inline Vector2f Min(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y); }
inline Vector2f Max(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y); }
inline bool IsFinite(const Vector2f& v) { return IsFinite(v.x) && IsFinite(v.y); }

// Both axes must pass on their own; the distance between the points is not what is tested.
inline bool CompareApproximately(const Vector2f& a, const Vector2f& b, float epsilon = 0.000001f)
{
    return CompareApproximately(a.x, b.x, epsilon) && CompareApproximately(a.y, b.y, epsilon);
}
