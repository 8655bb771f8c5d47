#pragma once

#include <cstdint>

#include "Scripts/Engine/math/VectorMath.h"

// The members of ZizavEngine.Matrix4x4: products and point transforms are script arithmetic
// (sums left to right); the inverse, TRS and orthographic matrices are internal calls.
namespace ZizavEngine
{
struct Matrix4x4Math
{
    // Row r, column c of the column-major fields.
    static float At(const Matrix4x4& m, int row, int column) { return (&m.m00)[column * 4 + row]; }
    static float& At(Matrix4x4& m, int row, int column) { return (&m.m00)[column * 4 + row]; }

    static Matrix4x4 FromColumns(Vector4 c0, Vector4 c1, Vector4 c2, Vector4 c3)
    {
        return Matrix4x4 {c0.x, c0.y, c0.z, c0.w, c1.x, c1.y, c1.z, c1.w, c2.x, c2.y, c2.z, c2.w, c3.x, c3.y, c3.z, c3.w};
    }
    static Matrix4x4 zero() { return Matrix4x4 {}; }
    static Matrix4x4 identity() { return Matrix4x4 {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

    static Vector4 GetColumn(const Matrix4x4& m, std::int32_t index)
    {
        if (index < 0 || index > 3)
            Vector3Math::RaiseIndex("Invalid column index!");
        return Vector4 {At(m, 0, index), At(m, 1, index), At(m, 2, index), At(m, 3, index)};
    }
    static Matrix4x4 Multiply(const Matrix4x4& a, const Matrix4x4& b)
    {
        Matrix4x4 r {};
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                At(r, i, j) = At(a, i, 0) * At(b, 0, j) + At(a, i, 1) * At(b, 1, j) + At(a, i, 2) * At(b, 2, j) + At(a, i, 3) * At(b, 3, j);
        return r;
    }
    static Vector4 Multiply(const Matrix4x4& m, Vector4 v)
    {
        auto row = [&](int i) { return At(m, i, 0) * v.x + At(m, i, 1) * v.y + At(m, i, 2) * v.z + At(m, i, 3) * v.w; };
        return Vector4 {row(0), row(1), row(2), row(3)};
    }
    // Projective: divides by the homogeneous term through its reciprocal; no test for zero.
    static Vector3 MultiplyPoint(const Matrix4x4& m, Vector3 p)
    {
        const float s = 1.0f / (m.m30 * p.x + m.m31 * p.y + m.m32 * p.z + m.m33);
        return Vector3 {(m.m00 * p.x + m.m01 * p.y + m.m02 * p.z + m.m03) * s, (m.m10 * p.x + m.m11 * p.y + m.m12 * p.z + m.m13) * s,
            (m.m20 * p.x + m.m21 * p.y + m.m22 * p.z + m.m23) * s};
    }
    static Vector3 MultiplyPoint3x4(const Matrix4x4& m, Vector3 p)
    {
        return Vector3 {m.m00 * p.x + m.m01 * p.y + m.m02 * p.z + m.m03, m.m10 * p.x + m.m11 * p.y + m.m12 * p.z + m.m13,
            m.m20 * p.x + m.m21 * p.y + m.m22 * p.z + m.m23};
    }
    // The zero matrix for a singular one.
    static Matrix4x4 Inverse(const Matrix4x4& m);
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
};
}
