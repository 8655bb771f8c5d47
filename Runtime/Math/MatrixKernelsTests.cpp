/*
 * Checks the matrix kernels against a plain scalar product, comparing raw bits instead of allowing
 * a tolerance. Inputs are drawn from fixed seeds, so a failing case can be repeated. The scalar
 * results serve as expected values for the single, array and base-times-array products alike,
 * which ties the three kernels to one definition.
 */
#include "Runtime/Math/MatrixKernels.h"

#include "Runtime/Math/Matrix4x4f.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
// The scalar definition: column j = sum over k of lhs column k * rhs(k, j), accumulated in k order.
void ReferenceMultiply(const float* lhs, const float* rhs, float* out)
{
    for (int j = 0; j < 4; ++j)
        for (int r = 0; r < 4; ++r)
        {
            // The order of these four steps matters: summing the terms differently could change
            // the last bit and fail the comparison.
            float v = lhs[r] * rhs[j * 4];
            v = v + lhs[4 + r] * rhs[j * 4 + 1];
            v = v + lhs[8 + r] * rhs[j * 4 + 2];
            v = v + lhs[12 + r] * rhs[j * 4 + 3];
            out[j * 4 + r] = v;
        }
}

// Matrices lie back to back, 16 floats each, the layout the array kernels step through.
std::vector<float> RandomMatrices(int count, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-10.0f, 10.0f);
    std::vector<float> v(count * 16);
    for (float& f : v)
        f = dist(rng);
    return v;
}

// count is in floats, not matrices. Bytes are stricter than ==: 0.0 and -0.0 differ here.
void ExpectBitsEqual(const float* a, const float* b, int count)
{
    EXPECT_EQ(std::memcmp(a, b, count * sizeof(float)), 0);
}
}

TEST(MatrixKernels, CopyAndTranspose)
{
    float m[16], copy[16], t[16];
    for (int i = 0; i < 16; ++i)
        m[i] = float(i);
    _CopyMatrix4x4_NEON(m, copy);
    ExpectBitsEqual(m, copy, 16);
    _TransposeMatrix4x4_NEON(m, t);
    // Row 1, column 2: m[6] = 6 must land in t[9].
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(t[4 * c + r], float(4 * r + c));
    _TransposeMatrix4x4_NEON(Matrix4x4f::identity.m_Data, t);
    ExpectBitsEqual(t, Matrix4x4f::identity.m_Data, 16);
}

TEST(MatrixKernels, IdentityFromEitherSideIsExact)
{
    std::vector<float> m = RandomMatrices(1, 1);
    float out[16];
    // Exact because each entry is multiplied by 1 and the other three terms are zeros, which leave
    // a nonzero value unchanged.
    _MultiplyMatrices4x4_NEON(Matrix4x4f::identity.m_Data, m.data(), out);
    ExpectBitsEqual(out, m.data(), 16);
    _MultiplyMatrices4x4_NEON(m.data(), Matrix4x4f::identity.m_Data, out);
    ExpectBitsEqual(out, m.data(), 16);
}

TEST(MatrixKernels, ProductsMatchTheScalarDefinitionBitForBit)
{
    const int kCount = 37;
    std::vector<float> lhs = RandomMatrices(kCount, 2), rhs = RandomMatrices(kCount, 3), base = RandomMatrices(1, 4);
    std::vector<float> out(kCount * 16), expected(kCount * 16), withBase(kCount * 16);

    _MultiplyMatrixArray4x4_NEON(lhs.data(), rhs.data(), out.data(), kCount);
    for (int i = 0; i < kCount; ++i)
        ReferenceMultiply(&lhs[i * 16], &rhs[i * 16], &expected[i * 16]);
    ExpectBitsEqual(out.data(), expected.data(), kCount * 16);

    float single[16];
    // Matrix 1 starts at float 16.
    _MultiplyMatrices4x4_NEON(&lhs[16], &rhs[16], single);
    ExpectBitsEqual(single, &expected[16], 16);

    _MultiplyMatrixArrayWithBase4x4_NEON(base.data(), lhs.data(), rhs.data(), withBase.data(), kCount);
    for (int i = 0; i < kCount; ++i)
    {
        float ref[16];
        // Keeps the grouping base * (lhs * rhs); (base * lhs) * rhs can round differently.
        ReferenceMultiply(base.data(), &expected[i * 16], ref);
        ExpectBitsEqual(&withBase[i * 16], ref, 16);
    }
}
