/*
 * Compares the vertex kernels with simple scalar code and checks the packed layout of their
 * output. Point and Direction compute the expected values, and a table of function pointers lets
 * one test run the strided kernels for all sizes and kinds. Results are mostly compared as raw
 * bytes, so rounding and the sign of zero count too. Some output buffers have one extra element
 * with a known value, which reveals a write past the last record.
 */
#include "Runtime/Math/VertexKernels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
using StridedFunc = void (*)(const void*, const void*, const void*, const float*, void*, int, const void*);

// Adapts the six-argument kernels to the seven-argument signature by dropping the tangents. F is a
// template argument, not a captured value, so each instantiation is an ordinary function whose
// address fits the table.
template<void (*F)(const void*, const void*, const void*, const float*, void*, int)>
void NoTangents(const void* p, const void* e, const void* x, const float* m, void* o, int s, const void*)
{
    F(p, e, x, m, o, s);
}

#define ROW(N)                                                                                                             \
    {                                                                                                                      \
        NoTangents<_s_TransformVertices_Strided_XYZ_##N##_NEON>, NoTangents<_s_TransformVertices_Strided_XYZN_##N##_NEON>, \
            _s_TransformVertices_Strided_XYZNT_##N##_NEON                                                                  \
    }
// Indexed as [N][kind], where kind 0 is position only, 1 adds the normal and 2 adds the tangent.
const StridedFunc kFuncs[6][3] = {ROW(0), ROW(1), ROW(2), ROW(3), ROW(4), ROW(5)};
#undef ROW

// The grouping of the sum matters: the results are compared bit for bit, and adding the same terms
// in another order can round differently.
void Point(const float* m, const float* p, float* o)
{
    for (int r = 0; r < 3; ++r)
        o[r] = ((m[r] * p[0] + m[4 + r] * p[1]) + m[8 + r] * p[2]) + m[12 + r];
}

// Leaves out elements 12 to 14, so the translation has no effect on directions.
void Direction(const float* m, const float* d, float* o)
{
    for (int r = 0; r < 3; ++r)
        o[r] = (m[r] * d[0] + m[4 + r] * d[1]) + m[8 + r] * d[2];
}

// The caller's fixed seed makes the generator repeat the same sequence, so a failure can be
// reproduced.
std::vector<float> RandomFloats(size_t count, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-5.0f, 5.0f);
    std::vector<float> v(count);
    for (float& f : v)
        f = dist(rng);
    return v;
}

// Column-major: the last row of four holds the translation (10, -20, 30). The other columns are
// neither orthogonal nor of unit length, so a swapped row and column would show.
const float kMatrix[16] = {0.5f, 1.25f, -2.0f, 0, 3.0f, -0.75f, 0.1f, 0, -1.5f, 2.2f, 0.9f, 0, 10, -20, 30, 1};
}

TEST(VertexKernels, StridedTransformsMatchTheScalarDefinition)
{
    // Interleaved vertex: position, normal, six free words, tangent: 16 floats, 64-byte stride.
    const int kVertices = 9;
    const int kStride = 64;
    std::vector<float> data = RandomFloats(kVertices * 16, 5);
    // Float 15 is the tangent's w; alternating its sign shows that it is copied for each vertex
    // separately.
    for (int v = 0; v < kVertices; ++v)
        data[v * 16 + 15] = v % 2 ? -1.0f : 1.0f;
    const float* positions = data.data();
    // The extra words start at float 6 and the tangent at float 12, so even N = 5 stops one word
    // short of the tangent.
    const float* extra = data.data() + 6;
    const float* tangents = data.data() + 12;

    for (int n = 0; n < 6; ++n)
    {
        for (int kind = 0; kind < 3; ++kind)
        {
            // Record length in floats: N = 2 with kind 2 gives 3 + 3 + 2 + 4 = 12.
            const int record = 3 + (kind >= 1 ? 3 : 0) + n + (kind == 2 ? 4 : 0);
            // The extra last element keeps 777 in both buffers unless a kernel writes too far.
            std::vector<float> out(kVertices * record + 1, 777.0f);
            kFuncs[n][kind](positions, positions + kVertices * 16, extra, kMatrix, out.data(), kStride, tangents);

            std::vector<float> expected(kVertices * record + 1, 777.0f);
            for (int v = 0; v < kVertices; ++v)
            {
                const float* src = data.data() + v * 16;
                float* dst = expected.data() + v * record;
                Point(kMatrix, src, dst);
                dst += 3;
                if (kind >= 1)
                {
                    Direction(kMatrix, src + 3, dst);
                    dst += 3;
                }
                std::memcpy(dst, src + 6, n * 4);
                dst += n;
                if (kind == 2)
                {
                    Direction(kMatrix, src + 12, dst);
                    dst[3] = src[15];
                }
            }
            // The length covers the guard element as well as all the records.
            EXPECT_EQ(std::memcmp(out.data(), expected.data(), out.size() * 4), 0) << "N " << n << " kind " << kind;
        }
    }
}

TEST(VertexKernels, StrideOf36WithThreeWordsWritesPackedRecords)
{
    // Position and three words per 36-byte vertex; output records are 24 bytes back to back.
    uint32_t data[3][9];
    // Each word encodes its vertex and index, so a misplaced copy is recognizable: word 5 of
    // vertex 2 is 0xA0000025.
    for (int v = 0; v < 3; ++v)
    {
        float p[3] = {float(v), float(v + 1), float(v + 2)};
        std::memcpy(data[v], p, 12);
        for (int k = 3; k < 9; ++k)
            data[v][k] = 0xA0000000u + v * 16 + k;
    }
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    uint32_t out[3 * 6 + 1];
    // Three records of six words fill entries 0 to 17, so entry 18 must survive.
    out[18] = 0xDEADBEEF;
    // data + 3 lies 108 bytes on, three strides of 36. The extra pointer begins at word 3, so
    // words 6 to 8 of each vertex are skipped.
    _s_TransformVertices_Strided_XYZ_3_NEON(data, data + 3, &data[0][3], identity, out, 36);
    for (int v = 0; v < 3; ++v)
    {
        EXPECT_EQ(std::memcmp(&out[v * 6], data[v], 12), 0);
        EXPECT_EQ(out[v * 6 + 3], data[v][3]);
        EXPECT_EQ(out[v * 6 + 5], data[v][5]);
    }
    EXPECT_EQ(out[18], 0xDEADBEEFu);
}

TEST(VertexKernels, NormalsAreNotRenormalized)
{
    float scale[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    float vertex[6] = {1, 1, 1, 0, 1, 0};
    float out[6];
    // The extra pointer can be null because N is 0. Doubling the unit normal (0, 1, 0) must leave
    // a y of 2 in out[4], after the three position floats.
    _s_TransformVertices_Strided_XYZN_0_NEON(vertex, vertex + 6, nullptr, scale, out, 24);
    EXPECT_EQ(out[4], 2.0f);
}

TEST(VertexKernels, SpriteVertices)
{
    // Five floats, matching the 20 bytes by which the sprite kernels advance.
    struct SpriteVertex
    {
        float x, y, z, u, v;
    };
    const SpriteVertex in[2] = {{1, 2, 3, 0.25f, 0.75f}, {-1, 0, 4, 1.0f, 0.0f}};
    const uint32_t color = 0x80FF4020u;

    // Records of 6, 9 and 13 floats are the 24, 36 and 52 bytes of the three layouts.
    float xyz[2 * 6];
    _s_TransformSpriteVertices_XYZ_NEON(in, in + 2, kMatrix, xyz, color);
    float xyzn[2 * 9];
    _s_TransformSpriteVertices_XYZN_NEON(in, in + 2, kMatrix, xyzn, color);
    float xyznt[2 * 13];
    _s_TransformSpriteVertices_XYZNT_NEON(in, in + 2, kMatrix, xyznt, color);

    for (int v = 0; v < 2; ++v)
    {
        float p[3];
        Point(kMatrix, &in[v].x, p);
        uint32_t c;

        const float* r = xyz + v * 6;
        EXPECT_EQ(std::memcmp(r, p, 12), 0);
        // The colour sits in a float slot, so its bits are copied out instead of being read as a
        // number.
        std::memcpy(&c, r + 3, 4);
        EXPECT_EQ(c, color);
        EXPECT_EQ(r[4], in[v].u);
        EXPECT_EQ(r[5], in[v].v);

        r = xyzn + v * 9;
        EXPECT_EQ(std::memcmp(r, p, 12), 0);
        EXPECT_EQ(r[3], -kMatrix[8]);
        EXPECT_EQ(r[4], -kMatrix[9]);
        EXPECT_EQ(r[5], -kMatrix[10]);
        std::memcpy(&c, r + 6, 4);
        EXPECT_EQ(c, color);
        EXPECT_EQ(r[7], in[v].u);

        r = xyznt + v * 13;
        // The first 36 bytes must equal the XYZN record checked above, which leaves only the
        // tangent to test.
        EXPECT_EQ(std::memcmp(r, xyzn + v * 9, 36), 0);
        EXPECT_EQ(r[9], kMatrix[0]);
        EXPECT_EQ(r[10], kMatrix[1]);
        EXPECT_EQ(r[11], kMatrix[2]);
        EXPECT_EQ(r[12], -1.0f);
    }
}
