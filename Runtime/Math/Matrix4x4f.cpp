/*
 * Builds, combines, inverts and classifies 4x4 transforms stored column by column, with
 * translation in elements 12 to 14. Vectors are columns multiplied from the right, so Translate
 * and Scale act before the transform already held. The builders overwrite the whole matrix, while
 * Translate, Scale and AdjustDepthRange modify an existing one. There are two inverters: general
 * elimination for any matrix, and a cofactor version for affine ones. Rotations from quaternions
 * go through one shared template that serves both matrix sizes.
 */
#include "Runtime/Math/Matrix4x4f.h"

#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/TransformScaleType.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

Matrix4x4f::Matrix4x4f(const float data[16])
{
    std::memcpy(m_Data, data, sizeof m_Data);
}

Matrix4x4f::Matrix4x4f(const Matrix3x3f& m)
{
    *this = m;
}

Matrix4x4f& Matrix4x4f::operator=(const Matrix3x3f& m)
{
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
        // Together with the assignments after the loop, this fills the fourth row and column from
        // the identity, which makes the result a valid affine transform without translation.
        Get(3, c) = 0.0f;
    }
    m_Data[12] = m_Data[13] = m_Data[14] = 0.0f;
    m_Data[15] = 1.0f;
    return *this;
}

void Matrix4x4f::SetRow(int r, const Vector4f& v)
{
    // Elements of one row are four apart in column-major storage.
    m_Data[r] = v.x;
    m_Data[r + 4] = v.y;
    m_Data[r + 8] = v.z;
    m_Data[r + 12] = v.w;
}

void Matrix4x4f::SetColumn(int c, const Vector4f& v)
{
    m_Data[c * 4] = v.x;
    m_Data[c * 4 + 1] = v.y;
    m_Data[c * 4 + 2] = v.z;
    m_Data[c * 4 + 3] = v.w;
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    SetZero();
    m_Data[0] = m_Data[5] = m_Data[10] = m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetZero()
{
    for (float& f : m_Data)
        f = 0.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& t)
{
    SetIdentity();
    SetPosition(t);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& s)
{
    SetZero();
    m_Data[0] = s.x;
    m_Data[5] = s.y;
    m_Data[10] = s.z;
    m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    SetColumn(0, Vector4f(x, 0.0f));
    SetColumn(1, Vector4f(y, 0.0f));
    SetColumn(2, Vector4f(z, 0.0f));
    SetColumn(3, Vector4f(0.0f, 0.0f, 0.0f, 1.0f));
    return *this;
}

// Places the axes in rows, which for orthonormal axes gives the inverse of what SetBasis builds.
Matrix4x4f& Matrix4x4f::SetBasisTransposed(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    SetRow(0, Vector4f(x, 0.0f));
    SetRow(1, Vector4f(y, 0.0f));
    SetRow(2, Vector4f(z, 0.0f));
    SetRow(3, Vector4f(0.0f, 0.0f, 0.0f, 1.0f));
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPositionAndOrthoNormalBasis(const Vector3f& p, const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    SetColumn(0, Vector4f(x, 0.0f));
    SetColumn(1, Vector4f(y, 0.0f));
    SetColumn(2, Vector4f(z, 0.0f));
    SetColumn(3, Vector4f(p, 1.0f));
    return *this;
}

Matrix4x4f& Matrix4x4f::Translate(const Vector3f& t)
{
    // Equals multiplying by a translation on the right, so t is given in the matrix's local space.
    // With x scale 2 and position 1, translating by 3 gives 1 + 2 * 3 = 7. The fourth row is
    // included, which keeps the result right for projections too.
    for (int r = 0; r < 4; ++r)
        m_Data[12 + r] += m_Data[r] * t.x + m_Data[4 + r] * t.y + m_Data[8 + r] * t.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::Scale(const Vector3f& s)
{
    // Multiplies the three axis columns and leaves the translation alone, as a scale applied
    // before the existing transform does.
    for (int r = 0; r < 4; ++r)
    {
        m_Data[r] *= s.x;
        m_Data[4 + r] *= s.y;
        m_Data[8 + r] *= s.z;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::operator*=(const Matrix4x4f& m)
{
    // The product is built in a temporary so that neither operand changes while it is being read,
    // even when m is this same matrix.
    Matrix4x4f temp;
    _MultiplyMatrices4x4_NEON(m_Data, m.m_Data, temp.m_Data);
    *this = temp;
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    std::swap(m_Data[1], m_Data[4]);
    std::swap(m_Data[2], m_Data[8]);
    std::swap(m_Data[3], m_Data[12]);
    std::swap(m_Data[6], m_Data[9]);
    std::swap(m_Data[7], m_Data[13]);
    std::swap(m_Data[11], m_Data[14]);
    return *this;
}

float Matrix4x4f::GetDeterminant() const
{
    // Products and sum use double, which loses less when large terms of opposite sign cancel; the
    // result is narrowed at the end.
    double m[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = Get(r, c);

    // Leibniz expansion over the 24 permutations of the columns.
    static const int kPermutations[24][4] = {
        {0, 1, 2, 3}, {0, 1, 3, 2}, {0, 2, 1, 3}, {0, 2, 3, 1}, {0, 3, 1, 2}, {0, 3, 2, 1},
        {1, 0, 2, 3}, {1, 0, 3, 2}, {1, 2, 0, 3}, {1, 2, 3, 0}, {1, 3, 0, 2}, {1, 3, 2, 0},
        {2, 0, 1, 3}, {2, 0, 3, 1}, {2, 1, 0, 3}, {2, 1, 3, 0}, {2, 3, 0, 1}, {2, 3, 1, 0},
        {3, 0, 1, 2}, {3, 0, 2, 1}, {3, 1, 0, 2}, {3, 1, 2, 0}, {3, 2, 0, 1}, {3, 2, 1, 0}};
    // Entry i belongs to row i of the permutation table: 1 for an even number of swaps, -1 for an
    // odd one. {0, 1, 3, 2} is one swap from the identity, hence -1. Reordering one table means
    // reordering the other.
    static const int kSigns[24] = {1, -1, -1, 1, 1, -1, -1, 1, 1, -1, -1, 1,
        1, -1, -1, 1, 1, -1, -1, 1, 1, -1, -1, 1};
    double det = 0.0;
    for (int i = 0; i < 24; ++i)
    {
        const int* p = kPermutations[i];
        det += kSigns[i] * (m[0][p[0]] * m[1][p[1]] * m[2][p[2]] * m[3][p[3]]);
    }
    return static_cast<float>(det);
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& position, const Quaternionf& rotation)
{
    QuaternionToMatrix(rotation, *this);
    // Must come after the rotation, because the quaternion conversion resets the fourth column.
    SetColumn(3, Vector4f(position, 1.0f));
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    QuaternionToMatrix(rotation, *this);
    // Scaling the columns applies the scale before the rotation, so a point is scaled, rotated and
    // then moved.
    for (int r = 0; r < 3; ++r)
    {
        m_Data[r] *= scale.x;
        m_Data[4 + r] *= scale.y;
        m_Data[8 + r] *= scale.z;
    }
    SetColumn(3, Vector4f(position, 1.0f));
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& position, const Quaternionf& rotation)
{
    // Negating x, y and z gives the conjugate, which is the inverse rotation for a unit
    // quaternion.
    QuaternionToMatrix(Quaternionf(-rotation.x, -rotation.y, -rotation.z, rotation.w), *this);
    // The offset is removed before the inverse rotation is applied. With no rotation and position
    // (5, 0, 0), the point at x = 5 maps to 0.
    Translate(-position);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovYDegrees, float aspect, float zNear, float zFar)
{
    // Half the field of view in radians: 90 degrees gives 45 / 360 * 2 * pi = pi / 4, whose
    // cotangent is 1.
    float angle = ((fovYDegrees * 0.5f) / 360.0f) * 2.0f * kPI;
    float cotan = std::cos(angle) / std::sin(angle);
    SetZero();
    m_Data[0] = cotan / aspect;
    m_Data[5] = cotan;
    // With the two elements below, view depth maps to [-1, 1] after the divide by w. At z = -zNear
    // clip z is -zNear and w is zNear, giving -1; at -zFar the result is 1.
    m_Data[10] = (zNear + zFar) / (zNear - zFar);
    m_Data[14] = 2.0f * zNear * zFar / (zNear - zFar);
    // Makes w equal to -z, so the view looks along negative z. Element 15 has to stay 0 for this,
    // as SetZero left it.
    m_Data[11] = -1.0f;
    return *this;
}

// Uses the same cotangent for x and y, which corresponds to an aspect ratio of 1.
Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotan, float zNear, float zFar)
{
    SetZero();
    m_Data[0] = cotan;
    m_Data[5] = cotan;
    m_Data[10] = (zNear + zFar) / (zNear - zFar);
    m_Data[14] = 2.0f * zNear * zFar / (zNear - zFar);
    m_Data[11] = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    SetZero();
    // Each axis is scaled to a width of 2 and then centred: left 0 and right 10 give 0.2 and -1,
    // so x = 10 maps to 1. Equal bounds on an axis would divide by zero.
    m_Data[0] = 2.0f / (right - left);
    m_Data[12] = -(right + left) / (right - left);
    m_Data[5] = 2.0f / (top - bottom);
    m_Data[13] = -(top + bottom) / (top - bottom);
    m_Data[10] = -2.0f / (zFar - zNear);
    m_Data[14] = -(zFar + zNear) / (zFar - zNear);
    m_Data[15] = 1.0f;
    return *this;
}

void Matrix4x4f::AdjustDepthRange(float zNear, float zFar)
{
    // A fourth row of exactly 0, 0, 0, 1 marks an orthographic projection, where w stays 1;
    // anything else is handled as perspective.
    bool orthographic = m_Data[3] == 0.0f && m_Data[7] == 0.0f && m_Data[11] == 0.0f && m_Data[15] == 1.0f;
    if (orthographic)
    {
        m_Data[10] = -2.0f / (zFar - zNear);
        m_Data[14] = -(zNear + zFar) / (zFar - zNear);
    }
    else
    {
        // The same values SetPerspective computes, with both signs flipped. Just the two depth
        // elements change, so field of view and aspect are kept.
        m_Data[10] = -(zNear + zFar) / (zFar - zNear);
        m_Data[14] = -2.0f * zNear * zFar / (zFar - zNear);
    }
}

int Matrix4x4f::ScaleKind(float epsilon) const
{
    float lx = SqrMagnitude(GetAxisX());
    float ly = SqrMagnitude(GetAxisY());
    float lz = SqrMagnitude(GetAxisZ());
    float lo = std::min(lx, std::min(ly, lz));
    float hi = std::max(lx, std::max(ly, lz));
    // Compares squared lengths with 1, so no square root is needed to recognize an unscaled
    // matrix.
    if (lo >= 1.0f - epsilon && hi <= 1.0f + epsilon)
        return 0;
    // Compares the longest axis with the shortest. Squared lengths of 4 on all three axes give a
    // ratio of 1 and return 1. A zero-length axis skips the division and falls through to 2.
    if (lo != 0.0f && std::sqrt(hi) / std::sqrt(lo) < 1.0f + epsilon)
        return 1;
    return 2;
}

Vector3f Matrix4x4f::PerspectiveMultiplyPoint3(const Vector3f& p) const
{
    Vector4f r = MultiplyVector4(Vector4f(p, 1.0f));
    // The divide by w is what turns the projected result back into a point; for an affine matrix w
    // is 1.
    return Vector3f(r.x / r.w, r.y / r.w, r.z / r.w);
}

Vector4f Matrix4x4f::MultiplyVector4(const Vector4f& v) const
{
    Vector4f r;
    // The translation column is weighted by v.w, so 1 treats v as a point and 0 as a direction.
    for (int i = 0; i < 4; ++i)
        r[i] = m_Data[i] * v.x + m_Data[4 + i] * v.y + m_Data[8 + i] * v.z + m_Data[12 + i] * v.w;
    return r;
}

Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    _MultiplyMatrices4x4_NEON(a.m_Data, b.m_Data, out.m_Data);
    return out;
}

void MultiplyMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out)
{
    _MultiplyMatrices4x4_NEON(a->m_Data, b->m_Data, out->m_Data);
}

// Assumes both inputs have 0, 0, 0, 1 as their fourth row and never reads it. The result is
// written while a and b are still being read, so out must be a separate matrix.
void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            out.Get(r, c) = a.Get(r, 0) * b.Get(0, c) + a.Get(r, 1) * b.Get(1, c) + a.Get(r, 2) * b.Get(2, c);
        // The trailing a(r, 3) stands for a's translation times the implied 1 at the bottom of b's
        // fourth column.
        out.Get(r, 3) = a.Get(r, 0) * b.Get(0, 3) + a.Get(r, 1) * b.Get(1, 3) + a.Get(r, 2) * b.Get(2, 3) + a.Get(r, 3);
    }
    out.SetRow(3, Vector4f(0.0f, 0.0f, 0.0f, 1.0f));
}

bool InvertMatrix4x4_Full(const float* in, float* out)
{
    // Each row holds the matrix on the left and the identity on the right. Reducing the left half
    // turns the right half into the inverse. Working on this copy lets in and out be the same
    // array.
    float rows[4][8];
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            rows[r][c] = in[r + c * 4];
            rows[r][4 + c] = r == c ? 1.0f : 0.0f;
        }
    }
    // Row exchanges swap these pointers, not the data, and the right half travels along with its
    // row.
    float* r0 = rows[0];
    float* r1 = rows[1];
    float* r2 = rows[2];
    float* r3 = rows[3];

    auto fail = [out]() {
        for (int i = 0; i < 16; ++i)
            out[i] = 0.0f;
        return false;
    };
    // Subtracts f * pivot from row for columns [first, 4), and for the right half only where
    // the pivot row is non-zero.
    auto eliminate = [](float* row, const float* pivot, int column) {
        float f = row[column] / pivot[column];
        // The entry in the pivot column itself keeps its old value; it would become zero and is
        // not read again.
        for (int c = column + 1; c < 4; ++c)
            row[c] -= f * pivot[c];
        for (int c = 4; c < 8; ++c)
            if (pivot[c] != 0.0f)
                row[c] -= f * pivot[c];
    };

    // Three neighbour comparisons from the bottom up bring the row with the largest first element
    // to r0. A large pivot keeps the factors at 1 or below and limits rounding error.
    if (std::fabs(r3[0]) > std::fabs(r2[0]))
        std::swap(r3, r2);
    if (std::fabs(r2[0]) > std::fabs(r1[0]))
        std::swap(r2, r1);
    if (std::fabs(r1[0]) > std::fabs(r0[0]))
        std::swap(r1, r0);
    // The largest candidate being zero means the whole column is zero, so no inverse exists. The
    // test is for exact zero, so a nearly singular matrix is still inverted.
    if (r0[0] == 0.0f)
        return fail();
    eliminate(r1, r0, 0);
    eliminate(r2, r0, 0);
    eliminate(r3, r0, 0);

    // The same step for the second column; r0 is finished and takes no part.
    if (std::fabs(r3[1]) > std::fabs(r2[1]))
        std::swap(r3, r2);
    if (std::fabs(r2[1]) > std::fabs(r1[1]))
        std::swap(r2, r1);
    if (r1[1] == 0.0f)
        return fail();
    eliminate(r2, r1, 1);
    eliminate(r3, r1, 1);

    if (std::fabs(r3[2]) > std::fabs(r2[2]))
        std::swap(r3, r2);
    if (r2[2] == 0.0f)
        return fail();
    eliminate(r3, r2, 2);

    if (r3[3] == 0.0f)
        return fail();

    // Back substitution starts at the last row, which has a single unknown left. Each later loop
    // uses the rows already solved, so their order matters.
    for (int c = 4; c < 8; ++c)
        r3[c] = r3[c] / r3[3];
    for (int c = 4; c < 8; ++c)
    {
        // r2 is complete after this division, while r1 and r0 merely lose their r3 share and wait
        // for their own pivots.
        r2[c] = (r2[c] - r2[3] * r3[c]) / r2[2];
        r1[c] -= r1[3] * r3[c];
        r0[c] -= r0[3] * r3[c];
    }
    for (int c = 4; c < 8; ++c)
    {
        r1[c] = (r1[c] - r1[2] * r2[c]) / r1[1];
        r0[c] -= r0[2] * r2[c];
    }
    for (int c = 4; c < 8; ++c)
        r0[c] = (r0[c] - r0[1] * r1[c]) / r0[0];

    const float* result[4] = {r0, r1, r2, r3};
    // The right half is now the inverse, written out column by column.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[r + c * 4] = result[r][4 + c];
    return true;
}

bool Matrix4x4f::InvertFull(const Matrix4x4f& in, Matrix4x4f& out)
{
    return InvertMatrix4x4_Full(in.m_Data, out.m_Data);
}

// Inverts the 3x3 part by cofactors and derives the translation from it; the fourth row of the
// input is taken to be 0, 0, 0, 1 and is not read. The input is read while out is being filled, so
// the two must be different matrices.
bool Matrix4x4f::InvertAffine(const Matrix4x4f& in, Matrix4x4f& out)
{
    auto M = [&in](int r, int c) { return in.Get(r, c); };

    const float terms[6] = {
        M(0, 0) * M(1, 1) * M(2, 2),
        M(1, 0) * M(2, 1) * M(0, 2),
        M(2, 0) * M(0, 1) * M(1, 2),
        -(M(0, 2) * M(1, 1) * M(2, 0)),
        -(M(1, 0) * M(0, 1) * M(2, 2)),
        -(M(0, 0) * M(2, 1) * M(1, 2)),
    };
    // Positive and negative terms are summed apart, so cancellation happens once, in the final
    // addition.
    float pos = 0.0f;
    float neg = 0.0f;
    for (float t : terms)
    {
        if (t >= 0.0f)
            pos += t;
        else
            neg += t;
    }
    float det = pos + neg;
    float detSquared = det * det;
    // Rejects determinants with a magnitude below about 3.2e-13. A uniform scale of 1e-4 has
    // determinant 1e-12 and passes; 1e-5 has 1e-15 and gives a zero matrix and false.
    if (static_cast<double>(detSquared) < 1e-25)
    {
        out.SetZero();
        return false;
    }

    // These nine elements are the transposed cofactors over the determinant, which is why the
    // indices of each minor look swapped.
    out.Get(0, 0) = (M(1, 1) * M(2, 2) - M(2, 1) * M(1, 2)) / det;
    out.Get(0, 1) = -(M(0, 1) * M(2, 2) - M(2, 1) * M(0, 2)) / det;
    out.Get(0, 2) = (M(0, 1) * M(1, 2) - M(1, 1) * M(0, 2)) / det;
    out.Get(1, 0) = -(M(1, 0) * M(2, 2) - M(2, 0) * M(1, 2)) / det;
    out.Get(1, 1) = (M(0, 0) * M(2, 2) - M(2, 0) * M(0, 2)) / det;
    out.Get(1, 2) = -(M(0, 0) * M(1, 2) - M(1, 0) * M(0, 2)) / det;
    out.Get(2, 0) = (M(1, 0) * M(2, 1) - M(2, 0) * M(1, 1)) / det;
    out.Get(2, 1) = -(M(0, 0) * M(2, 1) - M(2, 0) * M(0, 1)) / det;
    out.Get(2, 2) = (M(0, 0) * M(1, 1) - M(1, 0) * M(0, 1)) / det;

    // Uses the inverse 3x3 part just written, so it has to run after it: the new translation is
    // minus that part times the old one.
    for (int r = 0; r < 3; ++r)
        out.Get(r, 3) = -(out.Get(r, 0) * M(0, 3) + out.Get(r, 1) * M(1, 3) + out.Get(r, 2) * M(2, 3));
    out.SetRow(3, Vector4f(0.0f, 0.0f, 0.0f, 1.0f));
    return true;
}

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon)
{
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(a.m_Data[i] - b.m_Data[i]) <= epsilon))
            return false;
    return true;
}

namespace
{
// Rotation terms shared by both matrix sizes; write(r, c, v) stores element (r, c).
template<typename Write>
void WriteQuaternionRotation(const Quaternionf& q, Write write)
{
    // The formula holds for unit quaternions; the length is not checked or corrected. For 90
    // degrees about z, z and w are about 0.7071, so zz and wz are 1 and the first column becomes
    // (0, 1, 0).
    float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;

    write(0, 0, 1.0f - (yy + zz));
    write(1, 0, xy + wz);
    write(2, 0, xz - wy);
    write(0, 1, xy - wz);
    write(1, 1, 1.0f - (xx + zz));
    write(2, 1, yz + wx);
    write(0, 2, xz + wy);
    write(1, 2, yz - wx);
    write(2, 2, 1.0f - (xx + yy));
}
}

void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& out)
{
    WriteQuaternionRotation(q, [&out](int r, int c, float v) { out.Get(r, c) = v; });
    // The rotation writes nine elements; the other seven are reset here, so any earlier
    // translation is lost.
    out.m_Data[3] = out.m_Data[7] = out.m_Data[11] = 0.0f;
    out.SetColumn(3, Vector4f(0.0f, 0.0f, 0.0f, 1.0f));
}

void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& out)
{
    WriteQuaternionRotation(q, [&out](int r, int c, float v) { out.Get(r, c) = v; });
}

void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, int count)
{
    // Strides are in bytes, so positions can sit inside larger vertex records, and memcpy copes
    // with any alignment. Each point is read fully before it is written, which allows transforming
    // in place with equal strides.
    const char* src = reinterpret_cast<const char*>(in);
    char* dst = reinterpret_cast<char*>(out);
    for (int i = 0; i < count; ++i, src += inStride, dst += outStride)
    {
        Vector3f p;
        std::memcpy(&p, src, sizeof p);
        p = m.MultiplyVector3(p);
        std::memcpy(dst, &p, sizeof p);
    }
}

void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, int count)
{
    const char* src = reinterpret_cast<const char*>(in);
    char* dst = reinterpret_cast<char*>(out);
    for (int i = 0; i < count; ++i, src += inStride, dst += outStride)
    {
        Vector3f p;
        std::memcpy(&p, src, sizeof p);
        // The point transform is what sets this loop apart from the 3x3 version, which calls the
        // vector transform.
        p = m.MultiplyPoint3(p);
        std::memcpy(dst, &p, sizeof p);
    }
}

uint32_t ClassifyTransformScale(const Matrix4x4f& matrix, float tolerance)
{
    float lengths[3];
    for (int axis = 0; axis < 3; ++axis)
    {
        const float x = matrix.Get(0, axis), y = matrix.Get(1, axis), z = matrix.Get(2, axis);
        // Squared length of one matrix column, which is the squared scale along that axis.
        lengths[axis] = x * x + y * y + z * z;
    }
    const float smallest = std::min({lengths[0], lengths[1], lengths[2]});
    const float largest = std::max({lengths[0], lengths[1], lengths[2]});
    // The tolerance applies to squared lengths here: an axis of length 1.01 counts as 1.0201.
    if (smallest >= 1.0f - tolerance && largest <= 1.0f + tolerance)
        return kNoScaleTransform;
    // The ratio uses real lengths: axes 2, 2, 2 give 1 and count as uniform, while 1, 1, 2 give 2
    // and do not. A zero-length axis is classed as non-uniform, and testing for it first avoids
    // dividing by zero.
    return smallest != 0.0f && std::sqrt(largest) / std::sqrt(smallest) < 1.0f + tolerance ? kUniformScaleTransform : kNonUniformScaleTransform;
}
