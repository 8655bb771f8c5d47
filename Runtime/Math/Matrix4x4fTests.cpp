/*
 * Checks the matrix code against hand-computed numbers and against independent routes to the same
 * result, such as an in-place Translate versus a full product, or the affine inverse versus the
 * general one. Two helpers feed many of the tests: one builds a matrix from numbers written row by
 * row, the other compares matrices entry by entry. Tolerances carry meaning: zero demands equal
 * values, while small ones allow for float rounding. The tests share no mutable state, so they can
 * run in any order.
 */
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/TransformScaleType.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Lets tests write matrices as they look on paper although storage is column-major: value 7 goes
// to row 1, column 3, which is m_Data[13]. The list must hold exactly 16 values, because the
// default constructor leaves entries unset and the index is not bounded.
Matrix4x4f FromRows(std::initializer_list<float> rowMajor)
{
    Matrix4x4f m;
    int i = 0;
    for (float v : rowMajor)
    {
        m.Get(i / 4, i % 4) = v;
        ++i;
    }
    return m;
}

// An affine, invertible matrix with unequal axes and a translation of (3, -1, 2), so swapped rows
// and columns or a wrong multiplication order change the result. Its small integers keep simple
// products exact in float.
Matrix4x4f Sample()
{
    return FromRows({2, 0, 1, 3,
        1, 3, 0, -1,
        0, 1, 4, 2,
        0, 0, 0, 1});
}

// An eps of 0 accepts only equal values, and a NaN entry fails at any eps.
void ExpectMatrixNear(const Matrix4x4f& a, const Matrix4x4f& b, float eps)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a[i], b[i], eps) << "entry " << i;
}
}

TEST(Matrix4x4f, StorageIsColumnMajor)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(1, 2, 3));
    EXPECT_EQ(m[12], 1.0f);
    EXPECT_EQ(m[13], 2.0f);
    EXPECT_EQ(m[14], 3.0f);
    EXPECT_EQ(m.Get(0, 3), 1.0f);
    EXPECT_EQ(Matrix4x4f::identity[0], 1.0f);
    EXPECT_EQ(Matrix4x4f::identity[1], 0.0f);
    EXPECT_EQ(Matrix4x4f::identity[15], 1.0f);
}

TEST(Matrix4x4f, Builders)
{
    // The default constructor sets nothing, so each builder has to write the fourth row and column
    // itself; the checks on row 3 and column 3 cover that.
    Matrix4x4f m;
    m.SetBasis(Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9));
    EXPECT_EQ(m.GetAxisY(), Vector3f(4, 5, 6));
    EXPECT_EQ(m.GetRow(3), Vector4f(0, 0, 0, 1));
    EXPECT_EQ(m[3], 0.0f);
    // The same vectors now become rows, so row 1 is (4, 5, 6) where SetBasis made that column 1.
    m.SetBasisTransposed(Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9));
    EXPECT_EQ(m.GetRow(1), Vector4f(4, 5, 6, 0));
    EXPECT_EQ(m.GetColumn(3), Vector4f(0, 0, 0, 1));
    m.SetScale(Vector3f(2, 3, 4));
    EXPECT_EQ(m.MultiplyPoint3(Vector3f(1, 1, 1)), Vector3f(2, 3, 4));

    Matrix3x3f r;
    for (int i = 0; i < 9; ++i)
        r[i] = float(i + 1);
    // Three-float columns widen to four-float ones, so r[3] lands at e[4], with zeros at 3, 7 and
    // 11 and a one at 15.
    Matrix4x4f e(r);
    const float expected[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(e[i], expected[i]);
    Matrix3x3f back(e);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(back[i], r[i]);
}

TEST(Matrix4x4f, TranslateAndScaleMultiplyOnTheRight)
{
    Matrix4x4f m = Sample();
    Matrix4x4f t;
    t.SetTranslate(Vector3f(1, -2, 0.5f));
    Matrix4x4f expected = m * t;
    m.Translate(Vector3f(1, -2, 0.5f));
    // The offset passes through the matrix's own axes first: the new x position is 2*1 + 0*(-2) +
    // 1*0.5 + 3 = 5.5, not 3 + 1. The values are exact in binary, which permits zero tolerance.
    ExpectMatrixNear(m, expected, 0.0f);

    m = Sample();
    Matrix4x4f s;
    s.SetScale(Vector3f(2, 3, -1));
    expected = m * s;
    m.Scale(Vector3f(2, 3, -1));
    ExpectMatrixNear(m, expected, 0.0f);
}

TEST(Matrix4x4f, ProductAndAffineProductAgree)
{
    Matrix4x4f a = Sample();
    Matrix4x4f b;
    b.SetTRS(Vector3f(1, 2, 3), Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)), Vector3f(1, 2, 3));
    Matrix4x4f full = a;
    full *= b;
    Matrix4x4f affine;
    MultiplyMatrices3x4(a, b, affine);
    // Both inputs are affine, so dropping the last row from the arithmetic must not change the
    // product beyond rounding.
    ExpectMatrixNear(affine, full, 1e-5f);
    EXPECT_EQ(affine.GetRow(3), Vector4f(0, 0, 0, 1));
}

TEST(Matrix4x4f, Transpose)
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m[i] = float(i);
    // Entry i held i, so after the swap index 1 (row 1, column 0) must hold 4, the value from row
    // 0, column 1.
    m.Transpose();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(m[r + 4 * c], float(4 * r + c));
}

TEST(Matrix4x4f, Determinant)
{
    struct Row
    {
        Matrix4x4f m;
        float det;
    };
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 3, 4));
    Matrix4x4f singular = FromRows({1, 2, 3, 4, 1, 2, 3, 4, 0, 1, 0, 1, 5, 1, 2, 0});
    // The singular matrix has two equal rows. Sample's last row is (0, 0, 0, 1), so its
    // determinant is that of the upper 3x3 block, 25. The last matrix swaps two pairs of rows, and
    // the two sign changes cancel to give +1.
    const Row rows[] = {
        {Matrix4x4f::identity, 1.0f},
        {scale, 24.0f},
        {singular, 0.0f},
        {Sample(), 2.0f * 12.0f - 0.0f + 1.0f * 1.0f},
        {FromRows({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0}), 1.0f},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.m.GetDeterminant(), r.det);
}

TEST(Matrix4x4f, InvertFull)
{
    Matrix4x4f inv;
    ASSERT_TRUE(InvertFull(Sample(), inv));
    ExpectMatrixNear(Sample() * inv, Matrix4x4f::identity, 1e-6f);

    // Zero diagonal: succeeds through row swaps.
    Matrix4x4f perm = FromRows({0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0});
    // The inverse of a permutation matrix is its transpose, and only zeros and ones are involved,
    // so the comparison can be exact.
    ASSERT_TRUE(InvertFull(perm, inv));
    Matrix4x4f t = perm;
    t.Transpose();
    ExpectMatrixNear(inv, t, 0.0f);

    // In place.
    Matrix4x4f m = Sample();
    ASSERT_TRUE(InvertFull(m, m));
    Matrix4x4f expected;
    InvertFull(Sample(), expected);
    ExpectMatrixNear(m, expected, 0.0f);
}

TEST(Matrix4x4f, InvertFullFailures)
{
    const Matrix4x4f singular[] = {
        FromRows({1, 2, 3, 4, 1, 2, 3, 4, 0, 1, 0, 1, 5, 1, 2, 0}), // two equal rows
        FromRows({0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), // zero column 0
        FromRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}), // zero last pivot
    };
    for (const Matrix4x4f& m : singular)
    {
        // Starting from identity shows that a failed inversion really overwrites the output with
        // zeros.
        Matrix4x4f out = Matrix4x4f::identity;
        EXPECT_FALSE(InvertFull(m, out));
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(out[i], 0.0f);
    }
    Matrix4x4f zero;
    zero.SetZero();
    Matrix3x3f m3(zero);
    EXPECT_FALSE(m3.Invert());
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(m3[i], 0.0f);
}

TEST(Matrix4x4f, InvertAffineThreshold)
{
    struct Row
    {
        float scale;
        bool ok;
    };
    // The determinant is the cube of the scale, and its square is tested against 1e-25. A scale of
    // 1e-4 gives 1e-24 and passes; 1e-5 gives 1e-30 and is rejected, although no entry on the
    // diagonal is zero.
    const Row rows[] = {{1.0f, true}, {1e-4f, true}, {1e-5f, false}, {0.0f, false}};
    for (const Row& r : rows)
    {
        Matrix4x4f m;
        m.SetScale(Vector3f(r.scale, r.scale, r.scale));
        m.SetPosition(Vector3f(1, 2, 3));
        Matrix4x4f out = Matrix4x4f::identity;
        EXPECT_EQ(InvertAffine(m, out), r.ok) << r.scale;
        if (r.ok)
            ExpectMatrixNear(out * m, Matrix4x4f::identity, 1e-5f);
        else
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(out[i], 0.0f);
    }

    Matrix4x4f inv;
    ASSERT_TRUE(InvertAffine(Sample(), inv));
    Matrix4x4f full;
    InvertFull(Sample(), full);
    ExpectMatrixNear(inv, full, 1e-6f);
}

TEST(Matrix4x4f, TRInverse)
{
    Quaternionf q = Normalize(Quaternionf(0.3f, -0.2f, 0.5f, 0.7f));
    Vector3f p(3, -1, 2);
    Matrix4x4f tr, inv;
    tr.SetTR(p, q);
    inv.SetTRInverse(p, q);
    ExpectMatrixNear(inv * tr, Matrix4x4f::identity, 1e-6f);
}

TEST(Matrix4x4f, QuaternionToMatrix)
{
    // Quarter turn about z takes x to y.
    float h = std::sqrt(0.5f);
    Matrix4x4f m;
    // The arguments are x, y, z, w. Both z and w are the sine and cosine of 45 degrees, half the
    // rotation angle.
    QuaternionToMatrix(Quaternionf(0, 0, h, h), m);
    Vector3f v = m.MultiplyVector3(Vector3f(1, 0, 0));
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.y, 1.0f, 1e-6f);
    EXPECT_EQ(m[3], 0.0f);
    EXPECT_EQ(m[15], 1.0f);

    Quaternionf q = Normalize(Quaternionf(0.1f, 0.7f, -0.3f, 0.4f));
    Matrix3x3f m3;
    QuaternionToMatrix(q, m3);
    QuaternionToMatrix(q, m);
    Vector3f a = m3.MultiplyVector3(Vector3f(1, 2, 3));
    Vector3f b = q * Vector3f(1, 2, 3);
    EXPECT_TRUE(CompareApproximately(a, b, 1e-5f));
    // Exact equality ties the 3x3 and 4x4 conversions together: changing the arithmetic of one
    // alone can break this.
    EXPECT_EQ(a, m.MultiplyVector3(Vector3f(1, 2, 3)));
}

TEST(Matrix4x4f, Projections)
{
    Matrix4x4f p;
    // The cotangent of half of 90 degrees is 1. With depths 1 and 3, entry 10 is -(3+1)/(3-1) = -2
    // and entry 14 is -2*3*1/(3-1) = -3; entry 11 of -1 makes w equal to -z.
    p.SetPerspective(90, 1, 1, 3);
    EXPECT_FLOAT_EQ(p[0], 1.0f);
    EXPECT_FLOAT_EQ(p[5], 1.0f);
    EXPECT_EQ(p[10], -2.0f);
    EXPECT_EQ(p[14], -3.0f);
    EXPECT_EQ(p[11], -1.0f);
    EXPECT_EQ(p[15], 0.0f);

    Matrix4x4f c;
    c.SetPerspectiveCotan(2, 1, 3);
    EXPECT_EQ(c[0], 2.0f);
    EXPECT_EQ(c[10], -2.0f);

    Matrix4x4f o;
    o.SetOrtho(-2, 2, -1, 1, 0, 10);
    EXPECT_EQ(o[0], 0.5f);
    EXPECT_EQ(o[5], 1.0f);
    EXPECT_EQ(o[10], -0.2f);
    EXPECT_EQ(o[14], -1.0f);
    EXPECT_EQ(o[15], 1.0f);

    // For an orthographic matrix the new terms are -2/(5-1) = -0.5 and -(5+1)/(5-1) = -1.5.
    o.AdjustDepthRange(1, 5);
    EXPECT_EQ(o[10], -0.5f);
    EXPECT_EQ(o[14], -1.5f);
    EXPECT_EQ(o.GetRow(3), Vector4f(0, 0, 0, 1));

    // The perspective formulas apply here instead: -(4+2)/(4-2) = -3 and -2*4*2/(4-2) = -8.
    p.AdjustDepthRange(2, 4);
    EXPECT_EQ(p[10], -3.0f);
    EXPECT_EQ(p[14], -8.0f);
    EXPECT_EQ(p[11], -1.0f);
    EXPECT_EQ(p[15], 0.0f);

    // Division by zero gives what the float arithmetic gives.
    o.SetOrtho(1, 1, -1, 1, 0, 1);
    EXPECT_TRUE(std::isinf(o[0]));
}

TEST(Matrix4x4f, ScaleKind)
{
    struct Row
    {
        Vector3f scale;
        int kind;
    };
    // Axis lengths carry no sign, so the mirrored scale (-1, 1, 1) counts as no scale. The
    // rotation used below keeps lengths only up to rounding, which the epsilon absorbs.
    const Row rows[] = {
        {Vector3f(2, 2, 2), 1},
        {Vector3f(1, 1, 2), 2},
        {Vector3f(1, 1, 1), 0},
        {Vector3f(1, 0, 1), 2},
        {Vector3f(-1, 1, 1), 0},
    };
    for (const Row& r : rows)
    {
        Matrix4x4f m;
        m.SetTRS(Vector3f(5, 6, 7), Normalize(Quaternionf(0.2f, 0.3f, 0.1f, 0.9f)), r.scale);
        EXPECT_EQ(m.ScaleKind(0.00001f), r.kind) << r.scale.x << " " << r.scale.y << " " << r.scale.z;
    }
}

TEST(Matrix4x4f, CompareApproximately)
{
    Matrix4x4f a = Sample();
    Matrix4x4f b = a;
    b[7] += 0.5f;
    // A difference equal to epsilon still passes, so the bound is inclusive.
    EXPECT_TRUE(CompareApproximately(a, b, 0.5f));
    EXPECT_FALSE(CompareApproximately(a, b, 0.25f));
    // Comparisons with NaN are false, so the test must be phrased to reject whatever is not proven
    // close, even with a huge epsilon.
    b[7] = std::nanf("");
    EXPECT_FALSE(CompareApproximately(a, b, 1e30f));
}

TEST(Matrix4x4f, TransformPointsWithStrides)
{
    struct Vertex
    {
        Vector3f p;
        float pad;
    };
    Vertex in[3] = {{Vector3f(1, 0, 0), 7}, {Vector3f(0, 1, 0), 8}, {Vector3f(0, 0, 1), 9}};
    Matrix4x4f m;
    m.SetTRS(Vector3f(10, 20, 30), Quaternionf(), Vector3f(2, 3, 4));
    Vertex out[3] = {};
    // The stride steps over pad. The first point becomes (1*2 + 10, 20, 30), and the zeroed pad in
    // the output must stay untouched.
    TransformPoints3x4(m, &in[0].p, sizeof(Vertex), &out[0].p, sizeof(Vertex), 3);
    EXPECT_EQ(out[0].p, Vector3f(12, 20, 30));
    EXPECT_EQ(out[2].p, Vector3f(10, 20, 34));
    EXPECT_EQ(out[0].pad, 0.0f);
    // In place on interleaved data.
    TransformPoints3x3(m, &in[0].p, sizeof(Vertex), &in[0].p, sizeof(Vertex), 3);
    // The 3x3 form leaves out the translation, giving (0, 3, 0). Working in place requires a point
    // to be read whole before its result is written.
    EXPECT_EQ(in[1].p, Vector3f(0, 3, 0));
    EXPECT_EQ(in[1].pad, 8.0f);
}

TEST(Matrix3x3f, Operations)
{
    Matrix3x3f a;
    a.SetIdentity();
    a.Scale(Vector3f(2, 3, 4));
    Matrix3x3f b = a;
    b *= a;
    EXPECT_EQ(b.Get(0, 0), 4.0f);
    EXPECT_EQ(b.Get(2, 2), 16.0f);

    Matrix3x3f m;
    // The determinant is 1, so the inverse has only integer entries.
    const float v[9] = {1, 2, 0, 0, 1, 0, 3, 0, 1};
    for (int i = 0; i < 9; ++i)
        m[i] = v[i];
    Matrix3x3f inv = m;
    ASSERT_TRUE(inv.Invert());
    Matrix3x3f prod = m;
    prod *= inv;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(prod.Get(r, c), r == c ? 1.0f : 0.0f, 1e-6f);

    Matrix3x3f it = m;
    it.InvertTranspose();
    // Compared exactly, so InvertTranspose has to yield the very values of Invert, mirrored across
    // the diagonal.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(it.Get(r, c), inv.Get(c, r));
}

TEST(ClassifyTransformScale, AxisLengthsWithinTheToleranceOfOneOrOfEachOther)
{
    // Lengths 1e-6 away from one fall within the 1e-5 tolerance, and (-2, 2, 2) is uniform because
    // signs vanish in lengths. A zero scale is expected to be non-uniform even though its three
    // lengths agree.
    const struct
    {
        Vector3f scale;
        uint32_t kind;
    } cases[] = {
        {{1, 1, 1}, kNoScaleTransform},
        {{1.000001f, 0.999999f, 1}, kNoScaleTransform},
        {{2, 2, 2}, kUniformScaleTransform},
        {{-2, 2, 2}, kUniformScaleTransform},
        {{2, 2, 2.1f}, kNonUniformScaleTransform},
        {{0, 0, 0}, kNonUniformScaleTransform},
        {{1, 1, 0.5f}, kNonUniformScaleTransform},
    };
    for (const auto& c : cases)
    {
        Matrix4x4f m;
        m.SetTRS(Vector3f(5, 6, 7), Quaternionf(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)), c.scale);
        EXPECT_EQ(c.kind, ClassifyTransformScale(m, 0.00001f)) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
    }
}
