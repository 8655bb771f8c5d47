/*
 * Transforms vertex streams into packed records, one vertex at a time. Two templates hold the
 * loops, one for strided streams and one for sprites, and the exported C functions only select
 * their template arguments. The matrix is loaded once per call, then each pass writes its fields
 * through a single advancing output pointer, so the order of the writes is the record layout.
 */
#include "Runtime/Math/VertexKernels.h"

#include "Runtime/Math/SimdFloat4.h"

#include <cstring>

namespace
{
// The flags and N are compile-time values, so each instantiation contains just the steps it needs.
// Positions, extra words and tangents are separate pointers sharing one stride, which also lets
// them point into the same interleaved vertex.
template<int N, bool Normals, bool Tangents>
void TransformStrided(const void* positions, const void* positionsEnd, const void* extra, const float* matrix,
    void* out, int stride, const void* tangents)
{
    const Matrix4Columns m = Matrix4Columns::Load(matrix);
    const char* pos = static_cast<const char*>(positions);
    const char* end = static_cast<const char*>(positionsEnd);
    const char* ext = static_cast<const char*>(extra);
    const char* tan = static_cast<const char*>(tangents);
    float* dst = static_cast<float*>(out);
    // An empty range writes nothing. stride must be positive for the loop to end, and the range
    // should be a whole number of strides, as a remainder counts as one more vertex.
    while (pos < end)
    {
        const float* p = reinterpret_cast<const float*>(pos);
        m.TransformPoint(p).Store3(dst);
        dst += 3;
        if constexpr (Normals)
        {
            // The normal is read from the three floats right after the position, not from a stream
            // of its own.
            m.TransformDirection(p + 3).Store3(dst);
            dst += 3;
        }
        // With N = 0 the extra pointer is never read, so it may be null.
        if constexpr (N > 0)
        {
            // Copied as bytes because the words need not be floats; they may be packed colours or
            // integers.
            std::memcpy(dst, ext, N * 4);
            dst += N;
            ext += stride;
        }
        if constexpr (Tangents)
        {
            const float* t = reinterpret_cast<const float*>(tan);
            m.TransformDirection(t).Store3(dst);
            // Only x, y and z are transformed; w is carried over as it is.
            std::memcpy(dst + 3, t + 3, 4);
            dst += 4;
            tan += stride;
        }
        pos += stride;
    }
}

// The output must not overlap the input: each 20-byte vertex produces 24 to 52 bytes, which would
// run over vertices not yet read.
template<bool Normals, bool Tangents>
void TransformSprite(const void* in, const void* inEnd, const float* matrix, void* out, uint32_t color)
{
    const Matrix4Columns m = Matrix4Columns::Load(matrix);
    // Normal and tangent depend on the matrix alone, so they are worked out once and repeated for
    // each vertex. They equal the transformed directions (0, 0, -1) and (1, 0, 0), and keep the
    // scale of the matrix.
    const float normal[3] = {-matrix[8], -matrix[9], -matrix[10]};
    const float tangent[4] = {matrix[0], matrix[1], matrix[2], -1.0f};
    const char* src = static_cast<const char*>(in);
    const char* end = static_cast<const char*>(inEnd);
    float* dst = static_cast<float*>(out);
    while (src < end)
    {
        const float* v = reinterpret_cast<const float*>(src);
        m.TransformPoint(v).Store3(dst);
        dst += 3;
        if constexpr (Normals)
        {
            std::memcpy(dst, normal, sizeof normal);
            dst += 3;
        }
        // The colour's bits fill one float slot unconverted, and the two UV floats follow at dst +
        // 1, three slots in total.
        std::memcpy(dst, &color, 4);
        std::memcpy(dst + 1, v + 3, 8);
        dst += 3;
        if constexpr (Tangents)
        {
            std::memcpy(dst, tangent, sizeof tangent);
            dst += 4;
        }
        src += 20;
    }
}
}

extern "C"
{
// Templates cannot have C linkage, so the macro stamps out a plain function for each combination.
// The first two kinds pass a null tangent pointer, which their instantiations never read.
#define COBBLE_DEFINE_STRIDED_TRANSFORMS(N)                                                              \
    void _s_TransformVertices_Strided_XYZ_##N##_NEON(const void* positions, const void* positionsEnd,    \
        const void* extra, const float* matrix, void* out, int stride)                                   \
    {                                                                                                    \
        TransformStrided<N, false, false>(positions, positionsEnd, extra, matrix, out, stride, nullptr); \
    }                                                                                                    \
    void _s_TransformVertices_Strided_XYZN_##N##_NEON(const void* positions, const void* positionsEnd,   \
        const void* extra, const float* matrix, void* out, int stride)                                   \
    {                                                                                                    \
        TransformStrided<N, true, false>(positions, positionsEnd, extra, matrix, out, stride, nullptr);  \
    }                                                                                                    \
    void _s_TransformVertices_Strided_XYZNT_##N##_NEON(const void* positions, const void* positionsEnd,  \
        const void* extra, const float* matrix, void* out, int stride,                                   \
        const void* tangents)                                                                            \
    {                                                                                                    \
        TransformStrided<N, true, true>(positions, positionsEnd, extra, matrix, out, stride, tangents);  \
    }

    // These sizes must match the list of declarations in the header; a new one has to be added in
    // both places.
    COBBLE_DEFINE_STRIDED_TRANSFORMS(0)
    COBBLE_DEFINE_STRIDED_TRANSFORMS(1)
    COBBLE_DEFINE_STRIDED_TRANSFORMS(2)
    COBBLE_DEFINE_STRIDED_TRANSFORMS(3)
    COBBLE_DEFINE_STRIDED_TRANSFORMS(4)
    COBBLE_DEFINE_STRIDED_TRANSFORMS(5)
#undef COBBLE_DEFINE_STRIDED_TRANSFORMS

    void _s_TransformSpriteVertices_XYZ_NEON(const void* in, const void* inEnd, const float* matrix, void* out, uint32_t color)
    {
        TransformSprite<false, false>(in, inEnd, matrix, out, color);
    }

    void _s_TransformSpriteVertices_XYZN_NEON(const void* in, const void* inEnd, const float* matrix, void* out, uint32_t color)
    {
        TransformSprite<true, false>(in, inEnd, matrix, out, color);
    }

    void _s_TransformSpriteVertices_XYZNT_NEON(const void* in, const void* inEnd, const float* matrix, void* out, uint32_t color)
    {
        TransformSprite<true, true>(in, inEnd, matrix, out, color);
    }
}
