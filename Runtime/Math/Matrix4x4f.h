#pragma once

#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"

#include <cstddef>

class Matrix3x3f;
struct Quaternionf;

// 4x4 float matrix, column-major: element (row r, column c) at index r + 4c; an affine
// matrix keeps its translation in entries 12, 13, 14 and points are column vectors.
class alignas(16) Matrix4x4f
{
public:
    float m_Data[16];

    Matrix4x4f() = default;
    explicit Matrix4x4f(const float data[16]);
    // Constant-initialized builders, so the identity is ready before any static initializer.
    struct IdentityTag
    {};
    constexpr explicit Matrix4x4f(IdentityTag)
        : m_Data {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
    explicit Matrix4x4f(const Matrix3x3f& m);
    Matrix4x4f& operator=(const Matrix3x3f& m);

    float& Get(int row, int column) { return m_Data[row + column * 4]; }
    float Get(int row, int column) const { return m_Data[row + column * 4]; }
    float& operator[](int index) { return m_Data[index]; }
    float operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetAxisX() const { return Vector3f(m_Data[0], m_Data[1], m_Data[2]); }
    Vector3f GetAxisY() const { return Vector3f(m_Data[4], m_Data[5], m_Data[6]); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data[8], m_Data[9], m_Data[10]); }
    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }
    float GetAxisXLength() const { return Magnitude(GetAxisX()); }
    Vector4f GetRow(int r) const { return Vector4f(m_Data[r], m_Data[r + 4], m_Data[r + 8], m_Data[r + 12]); }
    Vector4f GetColumn(int c) const { return Vector4f(m_Data + c * 4); }
    void SetRow(int r, const Vector4f& v);
    void SetColumn(int c, const Vector4f& v);
    void SetPosition(const Vector3f& p)
    {
        m_Data[12] = p.x;
        m_Data[13] = p.y;
        m_Data[14] = p.z;
    }

    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetZero();
    Matrix4x4f& SetTranslate(const Vector3f& t);
    Matrix4x4f& SetScale(const Vector3f& s);
    Matrix4x4f& SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix4x4f& SetBasisTransposed(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix4x4f& SetPositionAndOrthoNormalBasis(const Vector3f& p, const Vector3f& x, const Vector3f& y, const Vector3f& z);

    // this = this * Translation(t).
    Matrix4x4f& Translate(const Vector3f& t);
    // this = this * Scale(s).
    Matrix4x4f& Scale(const Vector3f& s);
    Matrix4x4f& operator*=(const Matrix4x4f& m);
    Matrix4x4f& Transpose();

    float GetDeterminant() const;

    Matrix4x4f& SetTR(const Vector3f& position, const Quaternionf& rotation);
    Matrix4x4f& SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    // Inverse of SetTR for a unit quaternion.
    Matrix4x4f& SetTRInverse(const Vector3f& position, const Quaternionf& rotation);

    Matrix4x4f& SetPerspective(float fovYDegrees, float aspect, float zNear, float zFar);
    Matrix4x4f& SetPerspectiveCotan(float cotan, float zNear, float zFar);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);
    // Replaces the depth terms of an existing projection, keeping it orthographic or perspective.
    void AdjustDepthRange(float zNear, float zFar);

    // General inverse; false (and an all-zero out) on an exactly zero pivot. in and out may alias.
    static bool InvertFull(const Matrix4x4f& in, Matrix4x4f& out);
    // Inverse of an affine matrix (last row ignored); false (and an all-zero out) when
    // det^2 < 1e-25. out must differ from in.
    static bool InvertAffine(const Matrix4x4f& in, Matrix4x4f& out);

    // 0 no scale, 1 uniform scale, 2 non-uniform scale (within epsilon).
    int ScaleKind(float epsilon) const;

    Vector3f MultiplyPoint3(const Vector3f& p) const
    {
        return Vector3f(m_Data[0] * p.x + m_Data[4] * p.y + m_Data[8] * p.z + m_Data[12],
            m_Data[1] * p.x + m_Data[5] * p.y + m_Data[9] * p.z + m_Data[13],
            m_Data[2] * p.x + m_Data[6] * p.y + m_Data[10] * p.z + m_Data[14]);
    }
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
            m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
            m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }
    // Full projective transform: divides by w (no check for w = 0).
    Vector3f PerspectiveMultiplyPoint3(const Vector3f& p) const;
    Vector4f MultiplyVector4(const Vector4f& v) const;

    static const Matrix4x4f identity;
};
static_assert(sizeof(Matrix4x4f) == 64);

inline constexpr Matrix4x4f Matrix4x4f::identity {Matrix4x4f::IdentityTag {}};

// a * b, through the matrix kernels.
Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b);
void MultiplyMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out);
// out = a * b for affine matrices; row 3 of out is (0, 0, 0, 1). out must differ from a and b.
void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);

// The inverses on raw floats and as free functions.
bool InvertMatrix4x4_Full(const float* in, float* out);
inline bool InvertFull(const Matrix4x4f& in, Matrix4x4f& out) { return Matrix4x4f::InvertFull(in, out); }
inline bool InvertAffine(const Matrix4x4f& in, Matrix4x4f& out) { return Matrix4x4f::InvertAffine(in, out); }

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon = 0.000001f);

void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& out);

// Batch transforms over strided point arrays (strides in bytes, so they work on interleaved data).
void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, int count);
void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, int count);
inline void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    TransformPoints3x3(m, in, sizeof(Vector3f), out, sizeof(Vector3f), count);
}
inline void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    TransformPoints3x4(m, in, sizeof(Vector3f), out, sizeof(Vector3f), count);
}
