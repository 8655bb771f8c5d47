/*
 * Runs the exported skinning routines and compares them with a plain scalar version of the same
 * arithmetic. Random but repeatable bones and vertices go in through buffers that end at an
 * inaccessible page, so an overrun crashes at once. Results must match to the bit at 128 bits and
 * within a small tolerance at 256. The kernel width is process-wide state, so tests that change it
 * ask for 256 again at the end.
 */
#include "Runtime/Math/SkinningKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace
{
// The three matrices are contiguous, so m[0] can be passed as the start of the whole bone array.
struct alignas(16) Bones
{
    float m[3][16];
};

Bones MakeBones()
{
    // A fixed seed gives the same bones on each call, so a failure can be repeated.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> dist(-2.0f, 2.0f);
    Bones b;
    for (auto& m : b.m)
    {
        for (float& f : m)
            f = dist(rng);
        // With columns stored one after another, elements 3, 7, 11 and 15 form the bottom row; (0,
        // 0, 0, 1) makes the matrix affine.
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
        // A single bone is copied without its weight, as the one-bone kernels do.
        out[e] = count == 1 ? b.m[index[0]][e] : v;
    }
}

void Transform(const float* m, const float* in, float* out, int floats)
{
    for (int r = 0; r < 3; ++r)
        out[r] = ((m[r] * in[0] + m[4 + r] * in[1]) + m[8 + r] * in[2]) + m[12 + r];
    // Visits the normal at 3 and the tangent at 6 when the layout has them: 3 floats give no pass,
    // 6 give one and 10 give two.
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
    // A known tangent w lets the tests check that it passes through unchanged.
    if (floats == 10)
        for (int i = 0; i < count; ++i)
            v[i * 10 + 9] = -1.0f;
    return v;
}

using OneBone = void (*)(const float*, const void*, const void*, const int32_t*, void*);
using TwoBones = void (*)(const float*, const void*, const void*, const BoneWeights2*, void*);
using FourBones = void (*)(const float*, const void*, const void*, const BoneWeights4*, void*);

const int kLayouts[3] = {6, 3, 10}; // plain, no normals, tangents
// The three tables share the index of kLayouts, so a routine and its vertex size must stay in the
// same position.
const OneBone kOne[3] = {_s_SkinVertices_NEON, _s_SkinVertices_NoNormals_NEON, _s_SkinVertices_Tangents_NEON};
const TwoBones kTwo[3] = {_s_SkinVertices2Bones_NEON, _s_SkinVertices2Bones_NoNormals_NEON, _s_SkinVertices2Bones_Tangents_NEON};
const FourBones kFour[3] = {_s_SkinVertices4Bones_NEON, _s_SkinVertices4Bones_NoNormals_NEON, _s_SkinVertices4Bones_Tangents_NEON};
const int kCount = 5;

// Floats ending where an inaccessible page begins: a kernel reading or writing past the last
// vertex faults (wide loads through intrinsics are not seen by the address sanitizer).
class GuardedFloats
{
public:
    explicit GuardedFloats(const std::vector<float>& values)
    {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        const size_t bytes = values.size() * sizeof(float);
        // Rounds up to whole pages, and one more page is added as the guard. With 4096-byte pages,
        // 200 bytes take one data page and a mapping of 8192.
        const size_t dataPages = (bytes + page - 1) / page;
        m_Size = (dataPages + 1) * page;
        m_Base = static_cast<uint8_t*>(mmap(nullptr, m_Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        if (m_Base == MAP_FAILED)
        {
            // After a failed mapping the data pointer stays null, which callers check, and the
            // destructor has nothing to unmap.
            m_Base = nullptr;
            return;
        }
        mprotect(m_Base + dataPages * page, page, PROT_NONE);
        // Pushes the data against the guard page: 200 bytes start at offset 3896. That is not a
        // multiple of 16, so the kernels must also cope with unaligned vertices.
        m_Data = reinterpret_cast<float*>(m_Base + dataPages * page - bytes);
        std::memcpy(m_Data, values.data(), bytes);
        m_Count = values.size();
    }
    ~GuardedFloats()
    {
        if (m_Base != nullptr)
            munmap(m_Base, m_Size);
    }
    // The destructor unmaps the pages, so a copy would release them twice.
    GuardedFloats(const GuardedFloats&) = delete;
    GuardedFloats& operator=(const GuardedFloats&) = delete;

    // Hands out a writable pointer even from a const object, which lets the const destination
    // receive the output.
    float* data() const { return m_Data; }
    float* end() const { return m_Data + m_Count; }
    std::vector<float> Copy() const { return std::vector<float>(m_Data, m_Data + m_Count); }

private:
    uint8_t* m_Base = nullptr;
    size_t m_Size = 0;
    float* m_Data = nullptr;
    size_t m_Count = 0;
};

// One routine over count vertices of a layout, from and into buffers that end at a guard page,
// against the scalar definition.
void CheckRoutine(int bonesPerVertex, int layout, int count, bool exact)
{
    const Bones bones = MakeBones();
    const int floats = kLayouts[layout];
    std::vector<int32_t> one(count);
    std::vector<BoneWeights2> two(count);
    std::vector<BoneWeights4> four(count);
    for (int i = 0; i < count; ++i)
    {
        one[i] = (i * 2) % 3;
        // The weights often do not add up to 1: vertex 5 has 0.55 and 0.7. A kernel that
        // normalized them would fail.
        two[i] = {{0.3f + 0.05f * float(i % 7), 0.7f - 0.05f * float(i % 5)}, {i % 3, (i + 1) % 3}};
        // The same bone can appear twice in a record, as in vertex 0 with bones 0, 2, 2 and 1, and
        // vertices 0, 4, 8 and so on have a zero weight.
        four[i] = {{0.1f, 0.2f * float(i % 4), 0.3f, 0.4f}, {i % 3, 2, (i + 2) % 3, 1}};
    }
    const std::vector<float> in = Vertices(count, floats);
    std::vector<float> expected(in.size());
    const GuardedFloats source(in);
    const GuardedFloats destination(std::vector<float>(in.size()));
    // Without the mappings the kernels would get null pointers, so the check stops here.
    ASSERT_NE(source.data(), nullptr);
    ASSERT_NE(destination.data(), nullptr);
    if (bonesPerVertex == 1)
        kOne[layout](bones.m[0], source.data(), source.end(), one.data(), destination.data());
    else if (bonesPerVertex == 2)
        kTwo[layout](bones.m[0], source.data(), source.end(), two.data(), destination.data());
    else
        kFour[layout](bones.m[0], source.data(), source.end(), four.data(), destination.data());
    const std::vector<float> out = destination.Copy();
    float m[16];
    for (int i = 0; i < count; ++i)
    {
        const float unit = 1.0f;
        if (bonesPerVertex == 1)
            Blend(bones, &one[i], &unit, 1, m);
        else if (bonesPerVertex == 2)
            Blend(bones, two[i].boneIndex, two[i].weight, 2, m);
        else
            Blend(bones, four[i].boneIndex, four[i].weight, 4, m);
        Transform(m, &in[i * floats], &expected[i * floats], floats);
    }
    for (size_t f = 0; f < out.size(); ++f)
    {
        if (exact)
        {
            ASSERT_EQ(out[f], expected[f]) << "float " << f;
        }
        else
        {
            // The tolerance grows with the value: an expected 9 allows an error of 0.0001.
            ASSERT_NEAR(out[f], expected[f], 1e-5f * (1.0f + std::fabs(expected[f]))) << "float " << f;
        }
    }
    // The tangent w is copied, not computed, so it must be exact at either width.
    if (floats == 10)
    {
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(out[i * 10 + 9], -1.0f);
    }
}
}

// Every routine at every width against the scalar definition: to the bit at 128 bits, within
// rounding where multiplies and adds are fused; vertex counts around the vector widths.
TEST(SkinningKernels, EveryRoutineMatchesTheScalarDefinition)
{
    for (int width : {128, 256})
    {
        // Without AVX2 and FMA the request for 256 is answered with 128. Exactness follows the
        // width in use, so the second pass is then compared to the bit as well.
        const int used = SetSkinningKernelWidth(width);
        for (int bonesPerVertex : {1, 2, 4})
            for (int layout = 0; layout < 3; ++layout)
                for (int count : {1, 2, 3, 4, 5, 7, 8, 9, 17, 64, 65})
                {
                    SCOPED_TRACE(testing::Message() << used << "-bit kernels, " << bonesPerVertex << " bones, " << kLayouts[layout] << " floats, " << count
                                                    << " vertices");
                    CheckRoutine(bonesPerVertex, layout, count, used == 128);
                }
    }
    SetSkinningKernelWidth(256);
}

// An empty range writes nothing.
TEST(SkinningKernels, AnEmptyRangeWritesNothing)
{
    const Bones bones = MakeBones();
    const BoneWeights4 w = {{1, 0, 0, 0}, {0, 0, 0, 0}};
    for (int width : {128, 256})
    {
        SetSkinningKernelWidth(width);
        // Input and output each have room for one full vertex, so a kernel that wrongly handled
        // one would overwrite the sevens instead of crashing.
        float in[6] = {1, 2, 3, 4, 5, 6};
        float out[6] = {7, 7, 7, 7, 7, 7};
        _s_SkinVertices4Bones_NEON(bones.m[0], in, in, &w, out);
        for (float f : out)
            EXPECT_EQ(f, 7.0f);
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
        // Half of a value plus half of the same value is that value exactly, fused or not, so the
        // two outputs can be compared byte for byte.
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
    // Elements 0, 5, 10 and 15 are the diagonal; the initializer has already zeroed the rest.
    for (int k = 0; k < 3; ++k)
        for (int d = 0; d < 4; ++d)
            bones.m[k][d * 5] = 1.0f; // identity
    // The weights add up to 0.5, so the blend is half the identity and 4, 8, -12 become 2, 4, -6.
    // Normalized weights would return the input unchanged.
    alignas(16) BoneWeights4 w = {{0.25f, 0.25f, 0.0f, 0.0f}, {0, 1, 2, 0}};
    float in[3] = {4, 8, -12};
    float out[3];
    _s_SkinVertices4Bones_NoNormals_NEON(bones.m[0], in, in + 3, &w, out);
    EXPECT_EQ(out[0], 2.0f);
    EXPECT_EQ(out[1], 4.0f);
    EXPECT_EQ(out[2], -6.0f);
}
