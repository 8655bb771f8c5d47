#pragma once

#include <cstdint>

// Vertex-stream kernels exported as plain C functions under their historic names. Matrices are
// 16 column-major floats; inputs advance by `stride` bytes per vertex until positions reaches
// positionsEnd; outputs are packed records. Points get the full transform, normals and tangents the
// upper-left 3x3 (no normalization), tangent w passes through; extra words are copied bit for bit.
extern "C"
{
#define COBBLE_DECLARE_STRIDED_TRANSFORMS(N)                                                            \
    void _s_TransformVertices_Strided_XYZ_##N##_NEON(const void* positions, const void* positionsEnd,   \
        const void* extra, const float* matrix, void* out, int stride);                                 \
    void _s_TransformVertices_Strided_XYZN_##N##_NEON(const void* positions, const void* positionsEnd,  \
        const void* extra, const float* matrix, void* out, int stride);                                 \
    void _s_TransformVertices_Strided_XYZNT_##N##_NEON(const void* positions, const void* positionsEnd, \
        const void* extra, const float* matrix, void* out, int stride,                                  \
        const void* tangents);

    // XYZ: position, N extra words (12 + 4N bytes). XYZN: the normal follows the position in its
    // stream; writes position, normal, N words (24 + 4N). XYZNT: plus a tangent stream of the same
    // stride; writes position, normal, N words, tangent (40 + 4N).
    COBBLE_DECLARE_STRIDED_TRANSFORMS(0)
    COBBLE_DECLARE_STRIDED_TRANSFORMS(1)
    COBBLE_DECLARE_STRIDED_TRANSFORMS(2)
    COBBLE_DECLARE_STRIDED_TRANSFORMS(3)
    COBBLE_DECLARE_STRIDED_TRANSFORMS(4)
    COBBLE_DECLARE_STRIDED_TRANSFORMS(5)
#undef COBBLE_DECLARE_STRIDED_TRANSFORMS

    // Sprite vertices in: position (3 floats), UV (2 floats), 20 bytes. Out, packed:
    // XYZ: position, colour, UV (24 bytes); XYZN: position, normal = -column 2, colour, UV (36 bytes);
    // XYZNT: as XYZN then tangent = (column 0, -1) (52 bytes).
    void _s_TransformSpriteVertices_XYZ_NEON(const void* in, const void* inEnd, const float* matrix, void* out, uint32_t color);
    void _s_TransformSpriteVertices_XYZN_NEON(const void* in, const void* inEnd, const float* matrix, void* out, uint32_t color);
    void _s_TransformSpriteVertices_XYZNT_NEON(const void* in, const void* inEnd, const float* matrix, void* out, uint32_t color);
}
