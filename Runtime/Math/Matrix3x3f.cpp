/*
 * Implements the 3x3 matrix operations and a tolerant inverse for three column vectors. Ordinary
 * inversion widens the matrix to 4x4, runs the general inverter and narrows the result again. The
 * tolerant version first scales its input to a common size, then uses cofactors, or an eigen
 * decomposition when the determinant is close to zero.
 */
#include "Runtime/Math/Matrix3x3f.h"

#include "Runtime/Math/Matrix4x4f.h"

#include <algorithm>
#include <cmath>
#include <utility>

Matrix3x3f::Matrix3x3f(const Matrix4x4f& m)
{
    *this = m;
}

// Takes the upper-left 3x3 block; the fourth row and column are dropped.
Matrix3x3f& Matrix3x3f::operator=(const Matrix4x4f& m)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
    return *this;
}

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    SetZero();
    m_Data[0] = m_Data[4] = m_Data[8] = 1.0f;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetZero()
{
    for (float& f : m_Data)
        f = 0.0f;
    return *this;
}

Matrix3x3f& Matrix3x3f::Scale(const Vector3f& s)
{
    for (int r = 0; r < 3; ++r)
    {
        m_Data[r] *= s.x;
        m_Data[3 + r] *= s.y;
        m_Data[6 + r] *= s.z;
    }
    return *this;
}

Matrix3x3f& Matrix3x3f::operator*=(const Matrix3x3f& m)
{
    for (int r = 0; r < 3; ++r)
    {
        // The row is copied first because its elements are overwritten while later columns still
        // need the old values.
        float row[3] = {Get(r, 0), Get(r, 1), Get(r, 2)};
        for (int c = 0; c < 3; ++c)
            Get(r, c) = row[0] * m.Get(0, c) + row[1] * m.Get(1, c) + row[2] * m.Get(2, c);
    }
    return *this;
}

bool Matrix3x3f::Invert()
{
    // Widening adds a fourth row and column from the identity, so the 3x3 block of the 4x4 inverse
    // is the inverse wanted here. The inverter works on its own copy, so input and output may be
    // the same array.
    Matrix4x4f m(*this);
    bool ok = InvertMatrix4x4_Full(m.m_Data, m.m_Data);
    *this = m;
    return ok;
}

// A singular matrix ends up as all zeros, since transposing the zeroed result changes nothing.
void Matrix3x3f::InvertTranspose()
{
    Invert();
    Transpose();
}

void Matrix3x3f::Transpose()
{
    std::swap(m_Data[1], m_Data[3]);
    std::swap(m_Data[2], m_Data[6]);
    std::swap(m_Data[5], m_Data[7]);
}

void SafeInverse3x3(const Vector3f a[3], Vector3f out[3])
{
    // About the mean squared column length. Dividing by its root brings the matrix to roughly unit
    // size, so the determinant threshold below does not depend on the input's scale.
    const float s = (SqrMagnitude(a[0]) + SqrMagnitude(a[1]) + SqrMagnitude(a[2])) * 0.333333f;
    if (s < 1e-30f)
    {
        out[0] = out[1] = out[2] = Vector3f(0, 0, 0);
        return;
    }
    const float k = (1.0f / std::sqrt(s)) * 1.00196f;
    const Vector3f b[3] = {a[0] * k, a[1] * k, a[2] * k};
    // These cross products are the rows of the adjugate, and b[0] dotted with the first one is the
    // determinant.
    const Vector3f c[3] = {Cross(b[1], b[2]), Cross(b[2], b[0]), Cross(b[0], b[1])};
    const float det = Dot(b[0], c[0]);
    if (std::fabs(det) > 1e-6f)
    {
        // Rows of the inverse are the cofactor columns over the determinant.
        for (int col = 0; col < 3; ++col)
            out[col] = Vector3f(c[0][col], c[1][col], c[2][col]) * (k / det);
        return;
    }
    // Nearly singular: the pseudo-inverse V S+ U^T from the Jacobi eigen decomposition of B^T B.
    float m[3][3];
    // B^T B is symmetric, its eigenvalues are the squared singular values of B, and its
    // eigenvectors are the vectors v_i used below.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = Dot(b[i], b[j]);
    float v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Runs a fixed five sweeps over the three off-diagonal pairs instead of testing for
    // convergence.
    for (int sweep = 0; sweep < 5; ++sweep)
        for (int pIndex = 0; pIndex < 2; ++pIndex)
            for (int q = pIndex + 1; q < 3; ++q)
            {
                if (std::fabs(m[pIndex][q]) < 1e-20f)
                    continue;
                // This angle makes the rotated element (pIndex, q) zero, because tan(2 theta) = 2
                // m_pq / (m_qq - m_pp).
                const float theta = 0.5f * std::atan2(2.0f * m[pIndex][q], m[q][q] - m[pIndex][pIndex]);
                const float cs = std::cos(theta), sn = std::sin(theta);
                // Rotating the columns and then the rows keeps m symmetric; v takes the column
                // rotation alone and so collects the eigenvectors.
                for (int r = 0; r < 3; ++r)
                {
                    const float mp = m[r][pIndex], mq = m[r][q];
                    m[r][pIndex] = cs * mp - sn * mq;
                    m[r][q] = sn * mp + cs * mq;
                }
                for (int r = 0; r < 3; ++r)
                {
                    const float mp = m[pIndex][r], mq = m[q][r];
                    m[pIndex][r] = cs * mp - sn * mq;
                    m[q][r] = sn * mp + cs * mq;
                }
                for (int r = 0; r < 3; ++r)
                {
                    const float vp = v[r][pIndex], vq = v[r][q];
                    v[r][pIndex] = cs * vp - sn * vq;
                    v[r][q] = sn * vp + cs * vq;
                }
            }
    // B+ = sum over singular values: v_i (B v_i)^T / sigma_i^2.
    Vector3f result[3] = {Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    for (int i = 0; i < 3; ++i)
    {
        // Rounding can leave a tiny negative eigenvalue, which would turn the square root into
        // NaN.
        const float sigma = std::sqrt(std::max(m[i][i], 0.0f));
        // Directions that B flattens are left out, because dividing by their near-zero sigma would
        // blow up the result.
        if (sigma < 1e-6f)
            continue;
        const Vector3f vi(v[0][i], v[1][i], v[2][i]);
        const Vector3f bv = b[0] * vi.x + b[1] * vi.y + b[2] * vi.z;
        const float scale = 1.0f / (sigma * sigma);
        // Column col of B+ = vi * bv[col] / sigma^2.
        for (int col = 0; col < 3; ++col)
            result[col] += vi * (bv[col] * scale);
    }
    // The decomposition inverted B = k * A, so multiplying by k gives the inverse for A.
    for (int col = 0; col < 3; ++col)
        out[col] = result[col] * k;
}
