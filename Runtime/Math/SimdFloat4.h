#pragma once

// Four-lane float vector for the kernels: SSE on x86-64, plain scalar lanes elsewhere. Only
// operations that round exactly like their scalar counterparts (separate multiply and add) are
// offered, so kernels stay bit-identical to scalar code.
#if defined(__SSE2__)
#include <xmmintrin.h>

struct float4
{
    __m128 v;

    static float4 Load(const float* p) { return {_mm_loadu_ps(p)}; }
    static float4 Splat(float s) { return {_mm_set1_ps(s)}; }
    static float4 LoadSplat(const float* p) { return {_mm_load1_ps(p)}; }
    static float4 Set(float x, float y, float z, float w) { return {_mm_setr_ps(x, y, z, w)}; }
    void Store(float* p) const { _mm_storeu_ps(p, v); }
    // Lanes x, y, z only, so nothing past p[2] is touched.
    void Store3(float* p) const
    {
        _mm_storel_pi(reinterpret_cast<__m64*>(p), v);
        _mm_store_ss(p + 2, _mm_movehl_ps(v, v));
    }
    float4 operator*(const float4& o) const { return {_mm_mul_ps(v, o.v)}; }
    float4 operator+(const float4& o) const { return {_mm_add_ps(v, o.v)}; }
    float4 operator-(const float4& o) const { return {_mm_sub_ps(v, o.v)}; }
};
#else
struct float4
{
    float v[4];

    static float4 Load(const float* p) { return {{p[0], p[1], p[2], p[3]}}; }
    static float4 Splat(float s) { return {{s, s, s, s}}; }
    static float4 LoadSplat(const float* p) { return Splat(*p); }
    static float4 Set(float x, float y, float z, float w) { return {{x, y, z, w}}; }
    void Store(float* p) const
    {
        p[0] = v[0];
        p[1] = v[1];
        p[2] = v[2];
        p[3] = v[3];
    }
    void Store3(float* p) const
    {
        p[0] = v[0];
        p[1] = v[1];
        p[2] = v[2];
    }
    float4 operator*(const float4& o) const { return {{v[0] * o.v[0], v[1] * o.v[1], v[2] * o.v[2], v[3] * o.v[3]}}; }
    float4 operator+(const float4& o) const { return {{v[0] + o.v[0], v[1] + o.v[1], v[2] + o.v[2], v[3] + o.v[3]}}; }
    float4 operator-(const float4& o) const { return {{v[0] - o.v[0], v[1] - o.v[1], v[2] - o.v[2], v[3] - o.v[3]}}; }
};
#endif

// The matrix columns as four vectors, and the point and direction transforms every kernel shares:
// point = ((c0 * x + c1 * y) + c2 * z) + c3, direction = (c0 * x + c1 * y) + c2 * z.
struct Matrix4Columns
{
    float4 c0, c1, c2, c3;

    static Matrix4Columns Load(const float* m)
    {
        return {float4::Load(m), float4::Load(m + 4), float4::Load(m + 8), float4::Load(m + 12)};
    }
    float4 TransformPoint(const float* p) const
    {
        return ((c0 * float4::LoadSplat(p) + c1 * float4::LoadSplat(p + 1)) + c2 * float4::LoadSplat(p + 2)) + c3;
    }
    float4 TransformDirection(const float* d) const
    {
        return (c0 * float4::LoadSplat(d) + c1 * float4::LoadSplat(d + 1)) + c2 * float4::LoadSplat(d + 2);
    }
};
