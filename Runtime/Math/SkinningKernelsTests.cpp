#include "Runtime/Math/SkinningKernels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
struct alignas(16) Bones
{
    float m[3][16];
};

Bones MakeBones()
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> dist(-2.0f, 2.0f);
    Bones b;
    for (auto& m : b.m)
    {
        for (float& f : m)
            f = dist(rng);
        m[3] = m[7] = m[11] = 0.0f;
        m[15] = 1.0f;
    }
    return b;
}

// Scalar definition: blended matrix element by element, weights in order, then the transform.
void Blend(const Bones& b, const int* index, const float* weight, int count, float* out)
{
    for (int e = 0; e < 16; ++e)
    {
        float v = weight[0] * b.m[index[0]][e];
        for (int k = 1; k < count; ++k)
            v = v + weight[k] * b.m[index[k]][e];
        out[e] = count == 1 ? b.m[index[0]][e] : v;
    }
}

void Transform(const float* m, const float* in, float* out, int floats)
{
    for (int r = 0; r < 3; ++r)
        out[r] = ((m[r] * in[0] + m[4 + r] * in[1]) + m[8 + r] * in[2]) + m[12 + r];
    for (int d = 3; d + 2 < floats && d <= 6; d += 3)
        for (int r = 0; r < 3; ++r)
            out[d + r] = (m[r] * in[d] + m[4 + r] * in[d + 1]) + m[8 + r] * in[d + 2];
    if (floats == 10)
        out[9] = in[9];
}

std::vector<float> Vertices(int count, int floats)
{
    std::mt19937 rng(12);
    std::uniform_real_distribution<float> dist(-3.0f, 3.0f);
    std::vector<float> v(count * floats);
    for (float& f : v)
        f = dist(rng);
    if (floats == 10)
        for (int i = 0; i < count; ++i)
            v[i * 10 + 9] = -1.0f;
    return v;
}

using OneBone = void (*)(const float*, const void*, const void*, const int32_t*, void*);
using TwoBones = void (*)(const float*, const void*, const void*, const BoneWeights2*, void*);
using FourBones = void (*)(const float*, const void*, const void*, const BoneWeights4*, void*);

const int kLayouts[3] = {6, 3, 10}; // plain, no normals, tangents
const OneBone kOne[3] = {_s_SkinVertices_NEON, _s_SkinVertices_NoNormals_NEON, _s_SkinVertices_Tangents_NEON};
const TwoBones kTwo[3] = {_s_SkinVertices2Bones_NEON, _s_SkinVertices2Bones_NoNormals_NEON, _s_SkinVertices2Bones_Tangents_NEON};
const FourBones kFour[3] = {_s_SkinVertices4Bones_NEON, _s_SkinVertices4Bones_NoNormals_NEON, _s_SkinVertices4Bones_Tangents_NEON};
const int kCount = 5;
}

// Each routine at the width in use against the scalar definition.
static void CheckEveryRoutine()
{
    const Bones bones = MakeBones();
    const int32_t one[kCount] = {0, 2, 1, 1, 0};
    BoneWeights2 two[kCount];
    alignas(16) BoneWeights4 four[kCount];
    for (int i = 0; i < kCount; ++i)
    {
        two[i] = {{0.3f + 0.1f * i, 0.7f - 0.1f * i}, {i % 3, (i + 1) % 3}};
        four[i] = {{0.1f, 0.2f * i, 0.3f, 0.4f}, {i % 3, 2, (i + 2) % 3, 1}};
    }
    for (int layout = 0; layout < 3; ++layout)
    {
        const int floats = kLayouts[layout];
        std::vector<float> in = Vertices(kCount, floats);
        std::vector<float> out(in.size()), expected(in.size());
        float m[16];

        kOne[layout](bones.m[0], in.data(), in.data() + in.size(), one, out.data());
        for (int i = 0; i < kCount; ++i)
        {
            float w = 1.0f;
            Blend(bones, &one[i], &w, 1, m);
            Transform(m, &in[i * floats], &expected[i * floats], floats);
        }
        EXPECT_EQ(std::memcmp(out.data(), expected.data(), out.size() * 4), 0) << "one bone, layout " << layout;

        kTwo[layout](bones.m[0], in.data(), in.data() + in.size(), two, out.data());
        for (int i = 0; i < kCount; ++i)
        {
            Blend(bones, two[i].boneIndex, two[i].weight, 2, m);
            Transform(m, &in[i * floats], &expected[i * floats], floats);
        }
        EXPECT_EQ(std::memcmp(out.data(), expected.data(), out.size() * 4), 0) << "two bones, layout " << layout;

        kFour[layout](bones.m[0], in.data(), in.data() + in.size(), four, out.data());
        for (int i = 0; i < kCount; ++i)
        {
            Blend(bones, four[i].boneIndex, four[i].weight, 4, m);
            Transform(m, &in[i * floats], &expected[i * floats], floats);
            EXPECT_EQ(out[i * floats + floats - 1], expected[i * floats + floats - 1]);
        }
        EXPECT_EQ(std::memcmp(out.data(), expected.data(), out.size() * 4), 0) << "four bones, layout " << layout;
    }
}

TEST(SkinningKernels, EveryRoutineMatchesTheScalarDefinition)
{
    for (int width : {128, 256})
    {
        const int used = SetSkinningKernelWidth(width);
        SCOPED_TRACE(used);
        CheckEveryRoutine();
    }
    SetSkinningKernelWidth(256);
}

TEST(SkinningKernels, HalfAndHalfOfOneBoneEqualsThatBone)
{
    const Bones bones = MakeBones();
    std::vector<float> in = Vertices(kCount, 10);
    std::vector<float> a(in.size()), b(in.size());
    int32_t one[kCount];
    BoneWeights2 two[kCount];
    for (int i = 0; i < kCount; ++i)
    {
        one[i] = i % 3;
        two[i] = {{0.5f, 0.5f}, {i % 3, i % 3}};
    }
    _s_SkinVertices_Tangents_NEON(bones.m[0], in.data(), in.data() + in.size(), one, a.data());
    _s_SkinVertices2Bones_Tangents_NEON(bones.m[0], in.data(), in.data() + in.size(), two, b.data());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * 4), 0);
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(a[i * 10 + 9], -1.0f);
}

TEST(SkinningKernels, WeightsAreNotNormalized)
{
    Bones bones {};
    for (int k = 0; k < 3; ++k)
        for (int d = 0; d < 4; ++d)
            bones.m[k][d * 5] = 1.0f; // identity
    alignas(16) BoneWeights4 w = {{0.25f, 0.25f, 0.0f, 0.0f}, {0, 1, 2, 0}};
    float in[3] = {4, 8, -12};
    float out[3];
    _s_SkinVertices4Bones_NoNormals_NEON(bones.m[0], in, in + 3, &w, out);
    EXPECT_EQ(out[0], 2.0f);
    EXPECT_EQ(out[1], 4.0f);
    EXPECT_EQ(out[2], -6.0f);
}
