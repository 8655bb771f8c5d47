/*
 * Skins vertices on the CPU: for each vertex it blends bone matrices by the vertex's influence
 * record, then transforms the position and, where the layout has them, the normal and tangent. The
 * exported functions only choose template arguments; they all pass through Skin, which picks the
 * 128-bit or 256-bit loop from a width shared by the whole process. That width is detected on
 * first use and can be changed by the setter. Input, output and influences advance together, one
 * vertex at a time, and the output has the same packed layout as the input.
 */
#include "Runtime/Math/SkinningKernels.h"

#include "Runtime/Math/SimdFloat4.h"

#include <atomic>
#include <cstddef>
#include <cstring>

namespace
{
// Blended matrix ((w0 * M0 + w1 * M1) + w2 * M2) + w3 * M3, element by element.
inline Matrix4Columns Bone(const float* bones, int32_t index)
{
    // Matrices lie back to back, 16 floats each, so index 2 starts at float 32. The index must
    // name a matrix inside the array.
    return Matrix4Columns::Load(bones + index * 16);
}

// A single influence has no weight, so the bone matrix is used as stored.
inline Matrix4Columns Blend(const float* bones, const int32_t& influence)
{
    return Bone(bones, influence);
}

inline Matrix4Columns Blend(const float* bones, const BoneWeights2& influence)
{
    Matrix4Columns a = Bone(bones, influence.boneIndex[0]);
    Matrix4Columns b = Bone(bones, influence.boneIndex[1]);
    float4 w0 = float4::Splat(influence.weight[0]);
    float4 w1 = float4::Splat(influence.weight[1]);
    return {w0 * a.c0 + w1 * b.c0, w0 * a.c1 + w1 * b.c1, w0 * a.c2 + w1 * b.c2, w0 * a.c3 + w1 * b.c3};
}

// Adds the bones strictly from first to last. The order decides the rounding, and the 128-bit
// results are expected to match scalar code to the bit.
inline Matrix4Columns Blend(const float* bones, const BoneWeights4& influence)
{
    Matrix4Columns r = Bone(bones, influence.boneIndex[0]);
    float4 w = float4::Splat(influence.weight[0]);
    r = {w * r.c0, w * r.c1, w * r.c2, w * r.c3};
    for (int k = 1; k < 4; ++k)
    {
        Matrix4Columns b = Bone(bones, influence.boneIndex[k]);
        w = float4::Splat(influence.weight[k]);
        r = {r.c0 + w * b.c0, r.c1 + w * b.c1, r.c2 + w * b.c2, r.c3 + w * b.c3};
    }
    return r;
}

template<typename Influence, bool Normals, bool Tangents>
void Skin128(const float* bones, const void* in, const void* inEnd, const Influence* influences, void* out)
{
    // Floats per vertex: 3, 6 or 10. The tangent is read at a fixed offset of 6, so Tangents may
    // only be set together with Normals.
    constexpr int kFloats = 3 + (Normals ? 3 : 0) + (Tangents ? 4 : 0);
    const float* src = static_cast<const float*>(in);
    const float* end = static_cast<const float*>(inEnd);
    float* dst = static_cast<float*>(out);
    // Only the start of a vertex is tested against the end, so the range must hold whole vertices.
    // An empty range does nothing.
    while (src < end)
    {
        const Matrix4Columns m = Blend(bones, *influences);
        m.TransformPoint(src).Store3(dst);
        // Directions leave out the translation column and are not renormalized, so a scaling bone
        // also scales the normal.
        if constexpr (Normals)
            m.TransformDirection(src + 3).Store3(dst + 3);
        if constexpr (Tangents)
        {
            m.TransformDirection(src + 6).Store3(dst + 6);
            // The fourth tangent float is copied as raw bytes, past the matrix.
            std::memcpy(dst + 9, src + 9, 4);
        }
        src += kFloats;
        dst += kFloats;
        ++influences;
    }
}
}

#if defined(__x86_64__) || defined(__i386__)
// The same kernels eight lanes wide, for processors with AVX2 and FMA: a matrix is two vectors,
// columns 0 and 1, then 2 and 3. Multiplies and adds are fused, so results differ from the
// 128-bit kernels' by rounding only.
#include <immintrin.h>

// Turns on AVX2 and FMA for one function at a time, so the rest of the file still runs on
// processors without them. Functions marked with it may run only after the processor check.
#define COBBLE_SKIN_AVX2 __attribute__((target("avx2,fma")))
#endif

namespace
{
#if defined(__x86_64__) || defined(__i386__)
// The low half of each vector is the lower-numbered column, so one multiply handles two columns.
struct Matrix8
{
    __m256 c01, c23;
};

COBBLE_SKIN_AVX2 inline Matrix8 Bone8(const float* bones, int32_t index)
{
    const float* m = bones + static_cast<ptrdiff_t>(index) * 16;
    return {_mm256_loadu_ps(m), _mm256_loadu_ps(m + 8)};
}

COBBLE_SKIN_AVX2 inline Matrix8 Blend8(const float* bones, const int32_t& influence)
{
    return Bone8(bones, influence);
}

// Only the second product is fused: w0 * a is rounded first, then w1 * b is added with a single
// rounding.
COBBLE_SKIN_AVX2 inline Matrix8 Blend8(const float* bones, const BoneWeights2& influence)
{
    const Matrix8 a = Bone8(bones, influence.boneIndex[0]);
    const Matrix8 b = Bone8(bones, influence.boneIndex[1]);
    const __m256 w0 = _mm256_broadcast_ss(&influence.weight[0]);
    const __m256 w1 = _mm256_broadcast_ss(&influence.weight[1]);
    return {_mm256_fmadd_ps(w1, b.c01, _mm256_mul_ps(w0, a.c01)), _mm256_fmadd_ps(w1, b.c23, _mm256_mul_ps(w0, a.c23))};
}

COBBLE_SKIN_AVX2 inline Matrix8 Blend8(const float* bones, const BoneWeights4& influence)
{
    // Two chains of two bones each, summed at the end: half the dependent latency of one chain.
    const Matrix8 a = Bone8(bones, influence.boneIndex[0]);
    const Matrix8 b = Bone8(bones, influence.boneIndex[1]);
    const Matrix8 c = Bone8(bones, influence.boneIndex[2]);
    const Matrix8 d = Bone8(bones, influence.boneIndex[3]);
    const __m256 w0 = _mm256_broadcast_ss(&influence.weight[0]);
    const __m256 w1 = _mm256_broadcast_ss(&influence.weight[1]);
    const __m256 w2 = _mm256_broadcast_ss(&influence.weight[2]);
    const __m256 w3 = _mm256_broadcast_ss(&influence.weight[3]);
    const __m256 ab01 = _mm256_fmadd_ps(w1, b.c01, _mm256_mul_ps(w0, a.c01));
    const __m256 ab23 = _mm256_fmadd_ps(w1, b.c23, _mm256_mul_ps(w0, a.c23));
    const __m256 cd01 = _mm256_fmadd_ps(w3, d.c01, _mm256_mul_ps(w2, c.c01));
    const __m256 cd23 = _mm256_fmadd_ps(w3, d.c23, _mm256_mul_ps(w2, c.c23));
    // This groups the sum as (0 + 1) + (2 + 3), not as the running chain of the 128-bit blend,
    // which is a second source of rounding differences.
    return {_mm256_add_ps(ab01, cd01), _mm256_add_ps(ab23, cd23)};
}

// x, y, z of p in both halves. Wide reads four floats (p[3] is read, never used); the last
// vertex of a buffer reads exactly three.
template<bool Wide>
COBBLE_SKIN_AVX2 inline __m256 Load3Both(const float* p)
{
    if constexpr (Wide)
        return _mm256_broadcast_ps(reinterpret_cast<const __m128*>(p));
    else
    {
        // Eight bytes and then four are loaded, giving (x, y, z, 0) without touching p[3].
        const __m128 xy = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i_u*>(p)));
        const __m128 v = _mm_movelh_ps(xy, _mm_load_ss(p + 2));
        return _mm256_insertf128_ps(_mm256_castps128_ps256(v), v, 1);
    }
}

// The point c0 * x + c1 * y + c2 * z + c3, or the direction without c3: the lanes of
// c01 * (x | y) + c23 * (z | w), w 1 or 0, halves added.
template<bool Point>
COBBLE_SKIN_AVX2 inline __m128 Transform8(const Matrix8& m, __m256 v)
{
    // The permute picks only within its own 128-bit half, which is why both halves must hold the
    // full vector. The result is x four times, then y four times.
    const __m256 xy = _mm256_permutevar_ps(v, _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1));
    __m256 zw = _mm256_permutevar_ps(v, _mm256_setr_epi32(2, 2, 2, 2, 2, 2, 2, 2));
    // The mask 0xF0 replaces the upper four lanes, so column 3 is multiplied by 1 for a point and
    // by 0 for a direction, which drops the translation.
    zw = _mm256_blend_ps(zw, Point ? _mm256_set1_ps(1.0f) : _mm256_setzero_ps(), 0xF0);
    const __m256 s = _mm256_fmadd_ps(m.c23, zw, _mm256_mul_ps(m.c01, xy));
    // The low half holds c0 * x + c2 * z and the high half c1 * y + c3 * w; their sum is the
    // result.
    return _mm_add_ps(_mm256_castps256_ps128(s), _mm256_extractf128_ps(s, 1));
}

// Writes exactly three floats, since the fourth belongs to the next attribute or vertex, or lies
// past the buffer.
COBBLE_SKIN_AVX2 inline void Store3(float* p, __m128 v)
{
    _mm_storel_pi(reinterpret_cast<__m64*>(p), v);
    _mm_store_ss(p + 2, _mm_movehl_ps(v, v));
}

template<typename Influence, bool Normals, bool Tangents, bool Wide>
COBBLE_SKIN_AVX2 inline void SkinVertex256(const float* bones, const float* src, const Influence& influence, float* dst)
{
    // A vector followed by more of the same vertex may be read four floats wide; the last
    // vector of the buffer's last vertex is read exactly.
    constexpr bool kWidePosition = Wide || Normals;
    constexpr bool kWideNormal = Wide || Tangents;
    const Matrix8 m = Blend8(bones, influence);
    Store3(dst, Transform8<true>(m, Load3Both<kWidePosition>(src)));
    if constexpr (Normals)
        Store3(dst + 3, Transform8<false>(m, Load3Both<kWideNormal>(src + 3)));
    if constexpr (Tangents)
    {
        // Reading four floats here is fine even for the last vertex, because the fourth is the
        // tangent's own w.
        Store3(dst + 6, Transform8<false>(m, Load3Both<true>(src + 6)));
        std::memcpy(dst + 9, src + 9, 4);
    }
}

template<typename Influence, bool Normals, bool Tangents>
COBBLE_SKIN_AVX2 void Skin256(const float* bones, const void* in, const void* inEnd, const Influence* influences, void* out)
{
    constexpr int kFloats = 3 + (Normals ? 3 : 0) + (Tangents ? 4 : 0);
    const float* src = static_cast<const float*>(in);
    const float* end = static_cast<const float*>(inEnd);
    float* dst = static_cast<float*>(out);
    // The last vertex is handled outside the loop without a test, so an empty range has to leave
    // here.
    if (src >= end)
        return;
    // Start of the last vertex. With 6 floats and 5 vertices, (29 / 6) * 6 = 24, the fifth vertex.
    const float* last = src + ((end - src - 1) / kFloats) * kFloats;
    // Wide reads may run one float into the following vertex, which exists for every vertex in
    // this loop.
    for (; src < last; src += kFloats, dst += kFloats, ++influences)
        SkinVertex256<Influence, Normals, Tangents, true>(bones, src, *influences, dst);
    SkinVertex256<Influence, Normals, Tangents, false>(bones, src, *influences, dst);
}

// Both features are required, since the kernels are built for the pair. The answer is kept in a
// static and found once.
int WidestSkinningKernels()
{
    static const int width = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") ? 256 : 128;
    return width;
}
#else
int WidestSkinningKernels()
{
    return 128;
}
#endif

// Read by every skinning job on any thread.
std::atomic<int> s_SkinningKernelWidth {0};

template<typename Influence, bool Normals, bool Tangents>
void Skin(const float* bones, const void* in, const void* inEnd, const Influence* influences, void* out)
{
#if defined(__x86_64__) || defined(__i386__)
    // The width is read once per call, so a change made meanwhile cannot mix kernels within one
    // range.
    if (GetSkinningKernelWidth() == 256)
        return Skin256<Influence, Normals, Tangents>(bones, in, inEnd, influences, out);
#endif
    Skin128<Influence, Normals, Tangents>(bones, in, inEnd, influences, out);
}
}

int GetSkinningKernelWidth()
{
    // Zero means not chosen yet. Relaxed order is enough because the number guards no other data,
    // and threads racing through the first call detect the same width.
    int width = s_SkinningKernelWidth.load(std::memory_order_relaxed);
    if (width == 0)
    {
        width = WidestSkinningKernels();
        s_SkinningKernelWidth.store(width, std::memory_order_relaxed);
    }
    return width;
}

int SetSkinningKernelWidth(int bits)
{
    // Anything below 256 gives 128, so a request for 200 does too; 256 or more gives the widest
    // supported. The returned width may be smaller than the one asked for.
    const int width = bits >= 256 ? WidestSkinningKernels() : 128;
    s_SkinningKernelWidth.store(width, std::memory_order_relaxed);
    return width;
}

extern "C"
{
    // The suffix in these names selects nothing: the instruction set follows from the current
    // width. Here a vertex is 6 floats and its influence a bare bone index.
    void _s_SkinVertices_NEON(const float* bones, const void* in, const void* inEnd, const int32_t* influences, void* out)
    {
        Skin<int32_t, true, false>(bones, in, inEnd, influences, out);
    }

    void _s_SkinVertices_NoNormals_NEON(const float* bones, const void* in, const void* inEnd, const int32_t* influences, void* out)
    {
        Skin<int32_t, false, false>(bones, in, inEnd, influences, out);
    }

    void _s_SkinVertices_Tangents_NEON(const float* bones, const void* in, const void* inEnd, const int32_t* influences, void* out)
    {
        Skin<int32_t, true, true>(bones, in, inEnd, influences, out);
    }

    void _s_SkinVertices2Bones_NEON(const float* bones, const void* in, const void* inEnd, const BoneWeights2* influences, void* out)
    {
        Skin<BoneWeights2, true, false>(bones, in, inEnd, influences, out);
    }

    void _s_SkinVertices2Bones_NoNormals_NEON(const float* bones, const void* in, const void* inEnd, const BoneWeights2* influences, void* out)
    {
        Skin<BoneWeights2, false, false>(bones, in, inEnd, influences, out);
    }

    // Vertices are 10 floats here, and the influence pointer moves 16 bytes per vertex.
    void _s_SkinVertices2Bones_Tangents_NEON(const float* bones, const void* in, const void* inEnd, const BoneWeights2* influences, void* out)
    {
        Skin<BoneWeights2, true, true>(bones, in, inEnd, influences, out);
    }

    void _s_SkinVertices4Bones_NEON(const float* bones, const void* in, const void* inEnd, const BoneWeights4* influences, void* out)
    {
        Skin<BoneWeights4, true, false>(bones, in, inEnd, influences, out);
    }

    void _s_SkinVertices4Bones_NoNormals_NEON(const float* bones, const void* in, const void* inEnd, const BoneWeights4* influences, void* out)
    {
        Skin<BoneWeights4, false, false>(bones, in, inEnd, influences, out);
    }

    // The heaviest case: four matrices blended and three vectors transformed for each vertex.
    void _s_SkinVertices4Bones_Tangents_NEON(const float* bones, const void* in, const void* inEnd, const BoneWeights4* influences, void* out)
    {
        Skin<BoneWeights4, true, true>(bones, in, inEnd, influences, out);
    }
}
