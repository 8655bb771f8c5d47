#include "Runtime/Math/Matrix3x3f.h"

#include "Runtime/Math/Matrix4x4f.h"

#include <utility>

Matrix3x3f::Matrix3x3f(const Matrix4x4f& m)
{
    *this = m;
}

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
        float row[3] = {Get(r, 0), Get(r, 1), Get(r, 2)};
        for (int c = 0; c < 3; ++c)
            Get(r, c) = row[0] * m.Get(0, c) + row[1] * m.Get(1, c) + row[2] * m.Get(2, c);
    }
    return *this;
}

bool Matrix3x3f::Invert()
{
    Matrix4x4f m(*this);
    bool ok = InvertMatrix4x4_Full(m.m_Data, m.m_Data);
    *this = m;
    return ok;
}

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
