/*
 * Supplies the vector, quaternion and rigid-transform arithmetic of the physics headers. A
 * transform rotates first and then translates, and products read right to left, so a * b applies b
 * before a. The rotation code expects unit quaternions and no operation renormalizes its result,
 * so rounding drift builds up over long products until getNormalized is called.
 */
#pragma once

#include <cmath>
#include <cstdint>

namespace physx
{
using PxU8 = uint8_t;
using PxI16 = int16_t;
using PxU16 = uint16_t;
using PxU32 = uint32_t;
using PxI32 = int32_t;
using PxReal = float;

struct PxVec3
{
    float x = 0.0f, y = 0.0f, z = 0.0f;

    PxVec3() = default;
    PxVec3(float ax, float ay, float az)
        : x(ax), y(ay), z(az) {}
    explicit PxVec3(float v)
        : x(v), y(v), z(v) {}

    PxVec3 operator+(const PxVec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    PxVec3 operator-(const PxVec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    PxVec3 operator-() const { return {-x, -y, -z}; }
    PxVec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    PxVec3& operator+=(const PxVec3& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    // Exact comparison without tolerance; a vector holding NaN is not equal even to itself.
    bool operator==(const PxVec3& o) const { return x == o.x && y == o.y && z == o.z; }
    float dot(const PxVec3& o) const { return x * o.x + y * o.y + z * o.z; }
    PxVec3 cross(const PxVec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    float magnitude() const { return std::sqrt(dot(*this)); }
    float magnitudeSquared() const { return dot(*this); }
    PxVec3 getNormalized() const
    {
        const float m = magnitude();
        // A zero or NaN length fails the test and gives the zero vector instead of a division by
        // zero; (0, 3, 4) has m = 5 and gives (0, 0.6, 0.8).
        return m > 0.0f ? *this * (1.0f / m) : PxVec3();
    }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
};

struct PxQuat
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    PxQuat() = default;
    PxQuat(float ax, float ay, float az, float aw)
        : x(ax), y(ay), z(az), w(aw) {}
    // A rotation of angle radians about a unit axis.
    PxQuat(float angle, const PxVec3& axis)
    {
        // Half the angle, because rotate applies the quaternion twice: pi/2 about Z stores z = w =
        // 0.7071, and rotate then turns (1, 0, 0) into (0, 1, 0).
        const float s = std::sin(angle * 0.5f);
        x = axis.x * s;
        y = axis.y * s;
        z = axis.z * s;
        w = std::cos(angle * 0.5f);
    }

    PxQuat operator*(const PxQuat& q) const
    {
        return {w * q.x + q.w * x + y * q.z - q.y * z, w * q.y + q.w * y + z * q.x - q.z * x,
            w * q.z + q.w * z + x * q.y - q.x * y, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Compares components, so q and its negation differ here although they turn vectors alike.
    bool operator==(const PxQuat& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    PxQuat getConjugate() const { return {-x, -y, -z, w}; }
    PxQuat getNormalized() const
    {
        const float m = std::sqrt(x * x + y * y + z * z + w * w);
        // Falls back to the identity rotation when there is no usable length.
        return m > 0.0f ? PxQuat(x / m, y / m, z / m, w / m) : PxQuat();
    }
    PxVec3 rotate(const PxVec3& v) const
    {
        const PxVec3 u(x, y, z);
        const PxVec3 t = u.cross(v) * 2.0f;
        return v + t * w + u.cross(t);
    }
    // The conjugate is the inverse only at unit length.
    PxVec3 rotateInv(const PxVec3& v) const { return getConjugate().rotate(v); }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w); }
};

struct PxTransform
{
    PxQuat q;
    PxVec3 p;

    PxTransform() = default;
    explicit PxTransform(const PxVec3& position)
        : p(position) {}
    PxTransform(const PxVec3& position, const PxQuat& rotation)
        : q(rotation), p(position) {}

    PxTransform operator*(const PxTransform& o) const { return {q.rotate(o.p) + p, q * o.q}; }
    // The negated position must itself be turned back: a quarter turn about Z with p = (1, 0, 0)
    // inverts to position (0, 1, 0).
    PxTransform getInverse() const { return {q.rotateInv(-p), q.getConjugate()}; }
    PxVec3 transform(const PxVec3& v) const { return q.rotate(v) + p; }
    PxVec3 transformInv(const PxVec3& v) const { return q.rotateInv(v - p); }
    bool operator==(const PxTransform& o) const { return q == o.q && p == o.p; }
    bool isFinite() const { return q.isFinite() && p.isFinite(); }
};

struct PxBounds3
{
    // A default box is the single point at the origin, not an empty box.
    PxVec3 minimum, maximum;
};
}
