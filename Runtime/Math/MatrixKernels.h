#pragma once

// Matrix kernels over raw 16-float column-major matrices (64 bytes each), exported as plain C
// functions under their historic names. Output must not overlap the inputs.
extern "C"
{
    void _CopyMatrix4x4_NEON(const float* source, float* destination);
    void _TransposeMatrix4x4_NEON(const float* source, float* destination);
    void _MultiplyMatrices4x4_NEON(const float* lhs, const float* rhs, float* out);
    // out[i] = lhs[i] * rhs[i] for i in [0, count).
    void _MultiplyMatrixArray4x4_NEON(const float* lhs, const float* rhs, float* out, int count);
    // out[i] = base * (lhs[i] * rhs[i]) for i in [0, count).
    void _MultiplyMatrixArrayWithBase4x4_NEON(const float* base, const float* lhs, const float* rhs, float* out, int count);
}
