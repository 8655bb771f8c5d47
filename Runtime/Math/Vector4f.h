/*
 * A four-float vector in which w is an ordinary fourth component: arithmetic, Dot, Lerp and both
 * kinds of comparison include it. It builds on Vector3f, from which it can be made by supplying w,
 * and xyz goes the other way.
 */
#pragma once

#include "Runtime/Math/Vector3f.h"

struct Vector4f
{
    float x, y, z, w;

    constexpr Vector4f()
        : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    constexpr Vector4f(float x_, float y_, float z_, float w_)
        : x(x_), y(y_), z(z_), w(w_) {}
    /* The caller picks w, since it decides how a 4x4 transform treats the vector: 1 lets the
       translation act, 0 leaves it out. */
    constexpr Vector4f(const Vector3f& v, float w_)
        : x(v.x), y(v.y), z(v.z), w(w_) {}
    explicit Vector4f(const float* v)
        : x(v[0]), y(v[1]), z(v[2]), w(v[3]) {}

    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    /* i runs from 0 to 3, with 3 for w, and is not checked. */
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    /* Drops w without dividing by it, so (2, 4, 6, 2) gives (2, 4, 6). */
    Vector3f xyz() const { return Vector3f(x, y, z); }

    Vector4f& operator+=(const Vector4f& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        w += o.w;
        return *this;
    }
    Vector4f& operator-=(const Vector4f& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        w -= o.w;
        return *this;
    }
    Vector4f& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    Vector4f operator-() const { return Vector4f(-x, -y, -z, -w); }

    bool operator==(const Vector4f& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const Vector4f& o) const { return !(*this == o); }
};
/* Four packed floats with no padding, so an array of these can be read as consecutive groups of
   four. */
static_assert(sizeof(Vector4f) == 16);

inline Vector4f operator+(const Vector4f& a, const Vector4f& b) { return Vector4f(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline Vector4f operator-(const Vector4f& a, const Vector4f& b) { return Vector4f(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline Vector4f operator*(const Vector4f& a, float s) { return Vector4f(a.x * s, a.y * s, a.z * s, a.w * s); }
inline Vector4f operator*(float s, const Vector4f& a) { return a * s; }
/* For a dot product of directions alone, w must be 0 in at least one argument. */
inline float Dot(const Vector4f& a, const Vector4f& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline Vector4f Lerp(const Vector4f& a, const Vector4f& b, float t)
{
    return Vector4f(Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t), Lerp(a.w, b.w, t));
}

inline bool CompareApproximately(const Vector4f& a, const Vector4f& b, float epsilon = 0.000001f)
{
    return CompareApproximately(a.x, b.x, epsilon) && CompareApproximately(a.y, b.y, epsilon) &&
           CompareApproximately(a.z, b.z, epsilon) && CompareApproximately(a.w, b.w, epsilon);
}
