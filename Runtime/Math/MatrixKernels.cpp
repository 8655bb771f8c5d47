#include "Runtime/Math/MatrixKernels.h"

#include "Runtime/Math/SimdFloat4.h"

#include <cstring>

// Every output column j is ((c0 * r0j + c1 * r1j) + c2 * r2j) + c3 * r3j, rounded after each
// multiply and each add: the same operations in the same order as the scalar definition, so the
// vector and scalar paths agree bit for bit.
namespace
{
inline void Multiply(const float* lhs, const float* rhs, float* out)
{
    const float4 c0 = float4::Load(lhs);
    const float4 c1 = float4::Load(lhs + 4);
    const float4 c2 = float4::Load(lhs + 8);
    const float4 c3 = float4::Load(lhs + 12);
    for (int j = 0; j < 4; ++j)
    {
        const float* r = rhs + j * 4;
        float4 v = c0 * float4::Splat(r[0]);
        v = v + c1 * float4::Splat(r[1]);
        v = v + c2 * float4::Splat(r[2]);
        v = v + c3 * float4::Splat(r[3]);
        v.Store(out + j * 4);
    }
}
}

extern "C"
{
    void _CopyMatrix4x4_NEON(const float* source, float* destination)
    {
        std::memmove(destination, source, 16 * sizeof(float));
    }

    void _TransposeMatrix4x4_NEON(const float* source, float* destination)
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                destination[r + c * 4] = source[c + r * 4];
    }

    void _MultiplyMatrices4x4_NEON(const float* lhs, const float* rhs, float* out)
    {
        Multiply(lhs, rhs, out);
    }

    void _MultiplyMatrixArray4x4_NEON(const float* lhs, const float* rhs, float* out, int count)
    {
        for (int i = 0; i < count; ++i)
            Multiply(lhs + i * 16, rhs + i * 16, out + i * 16);
    }

    void _MultiplyMatrixArrayWithBase4x4_NEON(const float* base, const float* lhs, const float* rhs, float* out, int count)
    {
        alignas(16) float temp[16];
        for (int i = 0; i < count; ++i)
        {
            Multiply(lhs + i * 16, rhs + i * 16, temp);
            Multiply(base, temp, out + i * 16);
        }
    }
}
