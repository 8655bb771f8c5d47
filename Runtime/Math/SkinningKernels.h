#pragma once

#include <cstdint>

// Two influences per vertex, 16 bytes.
struct alignas(16) BoneWeights2
{
    float weight[2] = {};
    int32_t boneIndex[2] = {};
};
static_assert(sizeof(BoneWeights2) == 16);

// Four influences per vertex, 32 bytes.
// Also the mesh's serialized per-vertex skin record (its transfer lives with the mesh).
struct alignas(16) BoneWeights4
{
    float weight[4] = {};
    int32_t boneIndex[4] = {};

    static const char* GetTypeString() { return "BoneWeights4"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
static_assert(sizeof(BoneWeights4) == 32);

// The vector width in bits the kernels below run at: 256 where the processor has AVX2 and FMA,
// else 128. The 128-bit kernels multiply and add separately, in the order of the blend below;
// the 256-bit ones fuse them, so their results differ by rounding only. Setting asks for a
// width (tests run both) and answers the one in use: never wider than the processor's.
int GetSkinningKernelWidth();
int SetSkinningKernelWidth(int bits);

// CPU skinning kernels exported as plain C functions under their historic names. Bone matrices are
// 16 column-major floats each, 16-byte aligned. The blended matrix is sum(weight_k * bone_k),
// weights used as given. Vertex layouts, input and output alike: position + normal (24 bytes),
// position only (12), position + normal + tangent (40); tangent w passes through.
extern "C"
{
    void _s_SkinVertices_NEON(const float* bones, const void* in, const void* inEnd, const int32_t* influences, void* out);
    void _s_SkinVertices_NoNormals_NEON(const float* bones, const void* in, const void* inEnd, const int32_t* influences, void* out);
    void _s_SkinVertices_Tangents_NEON(const float* bones, const void* in, const void* inEnd, const int32_t* influences, void* out);
    void _s_SkinVertices2Bones_NEON(const float* bones, const void* in, const void* inEnd, const BoneWeights2* influences, void* out);
    void _s_SkinVertices2Bones_NoNormals_NEON(const float* bones, const void* in, const void* inEnd, const BoneWeights2* influences, void* out);
    void _s_SkinVertices2Bones_Tangents_NEON(const float* bones, const void* in, const void* inEnd, const BoneWeights2* influences, void* out);
    void _s_SkinVertices4Bones_NEON(const float* bones, const void* in, const void* inEnd, const BoneWeights4* influences, void* out);
    void _s_SkinVertices4Bones_NoNormals_NEON(const float* bones, const void* in, const void* inEnd, const BoneWeights4* influences, void* out);
    void _s_SkinVertices4Bones_Tangents_NEON(const float* bones, const void* in, const void* inEnd, const BoneWeights4* influences, void* out);
}
