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
    static float4 Set(float x, float y, float z, float w) { return {_mm_setr_ps(x, y, z, w)}; }
    void Store(float* p) const { _mm_storeu_ps(p, v); }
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
    static float4 Set(float x, float y, float z, float w) { return {{x, y, z, w}}; }
    void Store(float* p) const { p[0] = v[0]; p[1] = v[1]; p[2] = v[2]; p[3] = v[3]; }
    float4 operator*(const float4& o) const { return {{v[0] * o.v[0], v[1] * o.v[1], v[2] * o.v[2], v[3] * o.v[3]}}; }
    float4 operator+(const float4& o) const { return {{v[0] + o.v[0], v[1] + o.v[1], v[2] + o.v[2], v[3] + o.v[3]}}; }
    float4 operator-(const float4& o) const { return {{v[0] - o.v[0], v[1] - o.v[1], v[2] - o.v[2], v[3] - o.v[3]}}; }
};
#endif
