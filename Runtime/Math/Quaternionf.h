/*
 * Supplies the quaternion type with its component-wise arithmetic, the rotation product and the
 * rotation of a vector. Nothing here normalizes implicitly: constructors and operators keep the
 * components as they come, and callers use Normalize when they need unit length. Conjugate,
 * SqrMagnitude and Dot are the building blocks of the inverse and length functions.
 */
#pragma once

#include "Runtime/Math/Vector3f.h"

// Rotation quaternion; w is the scalar part. Products are Hamilton products, so in A * B * C
// the rotation C acts first.
struct Quaternionf
{
    // The order is relied on: GetPtr and operator[] address the four floats from x, so index 3 is
    // w.
    float x, y, z, w;

    // Starts as the identity rotation, not as all zeros.
    constexpr Quaternionf()
        : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    constexpr Quaternionf(float x_, float y_, float z_, float w_)
        : x(x_), y(y_), z(z_), w(w_) {}

    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    void Set(float x_, float y_, float z_, float w_)
    {
        x = x_;
        y = y_;
        z = z_;
        w = w_;
    }

    // Exact comparison of components. q and -q describe the same rotation but compare unequal.
    bool operator==(const Quaternionf& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const Quaternionf& o) const { return !(*this == o); }

    Quaternionf& operator*=(const Quaternionf& o);

    static constexpr Quaternionf identity() { return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f); }
};
static_assert(sizeof(Quaternionf) == 16);

// Not commutative. The cross-product terms change sign when a and b are swapped.
inline Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
        a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
        a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
        a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

// Multiplies on the right, so o acts before the existing rotation. The product is complete before
// it is assigned, so q *= q works.
inline Quaternionf& Quaternionf::operator*=(const Quaternionf& o)
{
    *this = *this * o;
    return *this;
}

inline Quaternionf operator+(const Quaternionf& a, const Quaternionf& b) { return Quaternionf(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline Quaternionf operator-(const Quaternionf& a, const Quaternionf& b) { return Quaternionf(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
// The same rotation with opposite signs; QuaternionSlerp uses it to choose the shorter arc.
inline Quaternionf operator-(const Quaternionf& q) { return Quaternionf(-q.x, -q.y, -q.z, -q.w); }
inline Quaternionf operator*(const Quaternionf& q, float s) { return Quaternionf(q.x * s, q.y * s, q.z * s, q.w * s); }
inline Quaternionf operator*(float s, const Quaternionf& q) { return q * s; }
inline Quaternionf operator/(const Quaternionf& q, float s) { return Quaternionf(q.x / s, q.y / s, q.z / s, q.w / s); }

// For unit quaternions, the cosine of half the angle between the two rotations, up to sign.
inline float Dot(const Quaternionf& a, const Quaternionf& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline float SqrMagnitude(const Quaternionf& q) { return Dot(q, q); }
inline float Magnitude(const Quaternionf& q) { return std::sqrt(SqrMagnitude(q)); }
// q must not be zero, as the length is a divisor.
inline Quaternionf Normalize(const Quaternionf& q) { return q / Magnitude(q); }
inline Quaternionf Conjugate(const Quaternionf& q) { return Quaternionf(-q.x, -q.y, -q.z, q.w); }
// Dividing by the squared length makes this hold for non-unit q: (0, 0, 0, 2) gives w = 2 / 4 =
// 0.5. For unit q the conjugate alone is enough.
inline Quaternionf Inverse(const Quaternionf& q) { return Conjugate(q) / SqrMagnitude(q); }

// q * v * q^-1 for a unit quaternion, expanded into its rotation matrix terms.
inline Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    // A quarter turn about z has z = w = 0.7071, so zz = wz = 1 and (1, 0, 0) becomes (0, 1, 0).
    float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return Vector3f((1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
        (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
        (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z);
}
inline Vector3f operator*(const Quaternionf& q, const Vector3f& v) { return RotateVectorByQuat(q, v); }

// Compares component by component, so q and -q do not match here either.
inline bool CompareApproximately(const Quaternionf& a, const Quaternionf& b, float epsilon = 0.000001f)
{
    return CompareApproximately(a.x, b.x, epsilon) && CompareApproximately(a.y, b.y, epsilon) &&
           CompareApproximately(a.z, b.z, epsilon) && CompareApproximately(a.w, b.w, epsilon);
}
