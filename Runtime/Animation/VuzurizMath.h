#pragma once

// The animation runtime's four-lane maths: 16-byte aligned float vectors, quaternions as
// (x, y, z, w) and the translation-rotation-scale transform `xform`.

#include <cmath>
#include <cstdint>
#include <cstring>

namespace vuzuriz::math
{
struct alignas(16) float4
{
    float x, y, z, w;

    float4() = default;
    constexpr float4(float x_, float y_, float z_, float w_)
        : x(x_), y(y_), z(z_), w(w_) {}
    float& operator[](int i) { return (&x)[i]; }
    float operator[](int i) const { return (&x)[i]; }
};

inline float4 operator+(const float4& a, const float4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
inline float4 operator-(const float4& a, const float4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
inline float4 operator*(const float4& a, const float4& b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
inline float4 operator*(const float4& a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
inline float4 operator*(float s, const float4& a) { return a * s; }
inline float4 operator-(const float4& a) { return {-a.x, -a.y, -a.z, -a.w}; }
inline bool operator==(const float4& a, const float4& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

inline float dot4(const float4& a, const float4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline float dot3(const float4& a, const float4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float4 cross3(const float4& a, const float4& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0}; }
inline float length3(const float4& a) { return std::sqrt(dot3(a, a)); }
inline float4 lerp(const float4& a, const float4& b, float w) { return a * (1.0f - w) + b * w; }
inline bool signbit(float v) { return std::signbit(v); }

// 1/sqrt(x) to single precision.
inline float rsqrt(float x)
{
    return 1.0f / std::sqrt(x);
}

// 1/x per lane, 0 for lanes whose magnitude is below 1e-9.
inline float4 rcpSafe(const float4& a)
{
    auto r = [](float v) { return std::fabs(v) < 1e-9f ? 0.0f : 1.0f / v; };
    return {r(a.x), r(a.y), r(a.z), r(a.w)};
}

inline float4 quatIdentity() { return {0, 0, 0, 1}; }
inline float4 quatConj(const float4& q) { return {-q.x, -q.y, -q.z, q.w}; }
// The Hamilton product a ⊗ b.
inline float4 quatMul(const float4& a, const float4& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
        a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
// A zero quaternion stays as it is: nothing to normalise.
inline float4 normalize4(const float4& q)
{
    const float d = dot4(q, q);
    if (!(d > 0.0f))
        return q;
    return q * rsqrt(d);
}
inline float4 quatRotate(const float4& q, const float4& v)
{
    const float4 u {q.x, q.y, q.z, 0};
    const float4 t = cross3(u, v) * 2.0f;
    const float4 r = v + t * q.w + cross3(u, t);
    return {r.x, r.y, r.z, 0};
}
inline float4 quatAxisAngle(const float4& axis, float angle)
{
    const float s = std::sin(angle * 0.5f);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f)};
}
// The shortest rotation taking u to v: normalize(u × v, u·v + |u||v|).
inline float4 quatArc(const float4& u, const float4& v)
{
    const float4 c = cross3(u, v);
    return normalize4({c.x, c.y, c.z, dot3(u, v) + length3(u) * length3(v)});
}

struct alignas(16) xform
{
    float4 t {0, 0, 0, 0};
    float4 q {0, 0, 0, 1};
    float4 s {1, 1, 1, 1};
};

inline xform xformIdentity() { return xform(); }
// a ∘ b; the rotation is not renormalised.
inline xform xformMul(const xform& a, const xform& b)
{
    xform r;
    r.t = a.t + quatRotate(a.q, a.s * b.t);
    r.q = quatMul(a.q, b.q);
    r.s = a.s * b.s;
    return r;
}
// a⁻¹ ∘ b, with 0 for the lanes of near-zero scales.
inline xform xformInvMul(const xform& a, const xform& b)
{
    const float4 inv = rcpSafe(a.s);
    xform r;
    r.t = inv * quatRotate(quatConj(a.q), b.t - a.t);
    r.q = quatMul(quatConj(a.q), b.q);
    r.s = inv * b.s;
    return r;
}
inline float4 xformMulVec(const xform& a, const float4& p) { return a.t + quatRotate(a.q, a.s * p); }
}
