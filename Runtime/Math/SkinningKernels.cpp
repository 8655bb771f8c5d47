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
void Skin(const float* bones, const void* in, const void* inEnd, const Influence* influences, void* out)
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
