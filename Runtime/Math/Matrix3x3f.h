#pragma once

#include "Runtime/Math/Vector3f.h"

class Matrix4x4f;
struct Quaternionf;

// 3x3 float matrix, column-major: element (row r, column c) at index r + 3c.
class Matrix3x3f
{
public:
    float m_Data[9];

    Matrix3x3f() = default;
    struct IdentityTag
    {};
    constexpr explicit Matrix3x3f(IdentityTag)
        : m_Data {1, 0, 0, 0, 1, 0, 0, 0, 1} {}
    explicit Matrix3x3f(const Matrix4x4f& m);
    Matrix3x3f& operator=(const Matrix4x4f& m);

    float& Get(int row, int column) { return m_Data[row + column * 3]; }
    float Get(int row, int column) const { return m_Data[row + column * 3]; }
    float& operator[](int index) { return m_Data[index]; }
    float operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetColumn(int c) const { return Vector3f(m_Data[c * 3], m_Data[c * 3 + 1], m_Data[c * 3 + 2]); }
    void SetColumn(int c, const Vector3f& v)
    {
        m_Data[c * 3] = v.x;
        m_Data[c * 3 + 1] = v.y;
        m_Data[c * 3 + 2] = v.z;
    }

    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetZero();
    // Columns 0, 1, 2 multiplied by s.x, s.y, s.z.
    Matrix3x3f& Scale(const Vector3f& s);
    Matrix3x3f& operator*=(const Matrix3x3f& m);
    // False for a singular matrix, which is then all zeros.
    bool Invert();
    void InvertTranspose();
    void Transpose();

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
            m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
            m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }
    Vector3f MultiplyPoint3(const Vector3f& v) const { return MultiplyVector3(v); }

    static const Matrix3x3f identity;
};
static_assert(sizeof(Matrix3x3f) == 36);

inline constexpr Matrix3x3f Matrix3x3f::identity {Matrix3x3f::IdentityTag {}};

void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& out);

// The inverse of a 3x3 matrix (columns), a pseudo-inverse when nearly singular, zero when
// practically zero.
void SafeInverse3x3(const Vector3f columns[3], Vector3f out[3]);
