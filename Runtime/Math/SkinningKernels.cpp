#include "Runtime/Math/SkinningKernels.h"

#include "Runtime/Math/SimdFloat4.h"

#include <cstring>

namespace
{
// Blended matrix ((w0 * M0 + w1 * M1) + w2 * M2) + w3 * M3, element by element.
inline Matrix4Columns Bone(const float* bones, int32_t index)
{
    return Matrix4Columns::Load(bones + index * 16);
}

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
    constexpr int kFloats = 3 + (Normals ? 3 : 0) + (Tangents ? 4 : 0);
    const float* src = static_cast<const float*>(in);
    const float* end = static_cast<const float*>(inEnd);
    float* dst = static_cast<float*>(out);
    while (src < end)
    {
        const Matrix4Columns m = Blend(bones, *influences);
        m.TransformPoint(src).Store3(dst);
        if constexpr (Normals)
            m.TransformDirection(src + 3).Store3(dst + 3);
        if constexpr (Tangents)
        {
            m.TransformDirection(src + 6).Store3(dst + 6);
            std::memcpy(dst + 9, src + 9, 4);
        }
        src += kFloats;
        dst += kFloats;
        ++influences;
    }
}
}

#if defined(__x86_64__) || defined(__i386__)
// The same kernels eight lanes wide, for processors with AVX2: a matrix is two vectors, columns
// 0 and 1, then 2 and 3. Multiplies and adds stay separate and in the same order, so every
// result is the 128-bit kernels' to the bit.
#include <immintrin.h>

#define COBBLE_SKIN_AVX2 __attribute__((target("avx2")))
#endif

namespace
{
#if defined(__x86_64__) || defined(__i386__)
struct Matrix8
{
    __m256 c01, c23;
};

COBBLE_SKIN_AVX2 inline Matrix8 Bone8(const float* bones, int32_t index)
{
    return {_mm256_loadu_ps(bones + index * 16), _mm256_loadu_ps(bones + index * 16 + 8)};
}

COBBLE_SKIN_AVX2 inline Matrix8 Blend8(const float* bones, const int32_t& influence)
{
    return Bone8(bones, influence);
}

COBBLE_SKIN_AVX2 inline Matrix8 Blend8(const float* bones, const BoneWeights2& influence)
{
    const Matrix8 a = Bone8(bones, influence.boneIndex[0]);
    const Matrix8 b = Bone8(bones, influence.boneIndex[1]);
    const __m256 w0 = _mm256_set1_ps(influence.weight[0]);
    const __m256 w1 = _mm256_set1_ps(influence.weight[1]);
    return {_mm256_add_ps(_mm256_mul_ps(w0, a.c01), _mm256_mul_ps(w1, b.c01)), _mm256_add_ps(_mm256_mul_ps(w0, a.c23), _mm256_mul_ps(w1, b.c23))};
}

COBBLE_SKIN_AVX2 inline Matrix8 Blend8(const float* bones, const BoneWeights4& influence)
{
    Matrix8 r = Bone8(bones, influence.boneIndex[0]);
    __m256 w = _mm256_set1_ps(influence.weight[0]);
    r = {_mm256_mul_ps(w, r.c01), _mm256_mul_ps(w, r.c23)};
    for (int k = 1; k < 4; ++k)
    {
        const Matrix8 b = Bone8(bones, influence.boneIndex[k]);
        w = _mm256_set1_ps(influence.weight[k]);
        r = {_mm256_add_ps(r.c01, _mm256_mul_ps(w, b.c01)), _mm256_add_ps(r.c23, _mm256_mul_ps(w, b.c23))};
    }
    return r;
}

// x, y, z from p, reading nothing past p[2].
COBBLE_SKIN_AVX2 inline __m128 Load3(const float* p)
{
    const __m128 xy = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i_u*>(p)));
    return _mm_movelh_ps(xy, _mm_load_ss(p + 2));
}

// The point ((c0 * x + c1 * y) + c2 * z) + c3 or the direction (c0 * x + c1 * y) + c2 * z, as
// the 128-bit kernels compute them.
COBBLE_SKIN_AVX2 inline __m128 Transform8(const Matrix8& m, __m128 v, bool point)
{
    const __m256 xy = _mm256_permutevar8x32_ps(_mm256_castps128_ps256(v), _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1));
    const __m256 a = _mm256_mul_ps(m.c01, xy);
    const __m128 cz = _mm_mul_ps(_mm256_castps256_ps128(m.c23), _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2)));
    const __m128 r = _mm_add_ps(_mm_add_ps(_mm256_castps256_ps128(a), _mm256_extractf128_ps(a, 1)), cz);
    return point ? _mm_add_ps(r, _mm256_extractf128_ps(m.c23, 1)) : r;
}

COBBLE_SKIN_AVX2 inline void Store3(float* p, __m128 v)
{
    _mm_storel_pi(reinterpret_cast<__m64*>(p), v);
    _mm_store_ss(p + 2, _mm_movehl_ps(v, v));
}

template<typename Influence, bool Normals, bool Tangents>
COBBLE_SKIN_AVX2 void Skin256(const float* bones, const void* in, const void* inEnd, const Influence* influences, void* out)
{
    constexpr int kFloats = 3 + (Normals ? 3 : 0) + (Tangents ? 4 : 0);
    const float* src = static_cast<const float*>(in);
    const float* end = static_cast<const float*>(inEnd);
    float* dst = static_cast<float*>(out);
    while (src < end)
    {
        const Matrix8 m = Blend8(bones, *influences);
        Store3(dst, Transform8(m, Load3(src), true));
        if constexpr (Normals)
            Store3(dst + 3, Transform8(m, Load3(src + 3), false));
        if constexpr (Tangents)
        {
            Store3(dst + 6, Transform8(m, Load3(src + 6), false));
            std::memcpy(dst + 9, src + 9, 4);
        }
        src += kFloats;
        dst += kFloats;
        ++influences;
    }
}

int WidestSkinningKernels()
{
    static const int width = __builtin_cpu_supports("avx2") ? 256 : 128;
    return width;
}
#else
int WidestSkinningKernels()
{
    return 128;
}
#endif

int s_SkinningKernelWidth = 0;

template<typename Influence, bool Normals, bool Tangents>
void Skin(const float* bones, const void* in, const void* inEnd, const Influence* influences, void* out)
{
#if defined(__x86_64__) || defined(__i386__)
    if (GetSkinningKernelWidth() == 256)
        return Skin256<Influence, Normals, Tangents>(bones, in, inEnd, influences, out);
#endif
    Skin128<Influence, Normals, Tangents>(bones, in, inEnd, influences, out);
}
}

int GetSkinningKernelWidth()
{
    if (s_SkinningKernelWidth == 0)
        s_SkinningKernelWidth = WidestSkinningKernels();
    return s_SkinningKernelWidth;
}

int SetSkinningKernelWidth(int bits)
{
    s_SkinningKernelWidth = bits >= 256 ? WidestSkinningKernels() : 128;
    return s_SkinningKernelWidth;
}

extern "C"
{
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

    void _s_SkinVertices4Bones_Tangents_NEON(const float* bones, const void* in, const void* inEnd, const BoneWeights4* influences, void* out)
    {
        Skin<BoneWeights4, true, true>(bones, in, inEnd, influences, out);
    }
}
