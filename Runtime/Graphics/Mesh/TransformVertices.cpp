/*
 * Transforms a run of vertices by a matrix and packs the result tightly into a destination buffer,
 * optionally adding normals, tangents, a colour, words from a second stream and a block of zeros.
 * The entry point picks one of three routes: a sprite kernel for one fixed layout, a kernel table
 * for flagless calls, or a scalar loop for the remaining combinations. The small basis helpers
 * serve the scalar loop, where directions must ignore the matrix's translation. The routes return
 * the number of bytes written, and nothing checks the destination's capacity, so the caller must
 * size it beforehand.
 */
#include "Runtime/Graphics/Mesh/TransformVertices.h"

#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/VertexKernels.h"

#include <cstring>

namespace
{
// Holds the upper 3x3 of a matrix, so applying it rotates and scales a direction but never
// translates it. The result is not renormalised.
struct Basis
{
    float m[9]; // column-major 3x3
    Vector3f Apply(const Vector3f& v) const
    {
        return Vector3f(m[0] * v.x + m[3] * v.y + m[6] * v.z, m[1] * v.x + m[4] * v.y + m[7] * v.z, m[2] * v.x + m[5] * v.y + m[8] * v.z);
    }
};

Basis UpperBasis(const Matrix4x4f& matrix)
{
    Basis basis;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            basis.m[3 * c + r] = matrix.Get(r, c);
    return basis;
}

// Keeps normals perpendicular to their surface under uneven scale. For a scale of (2, 1, 1) the
// determinant is 2 and the cofactors are (1, 2, 2), giving (0.5, 1, 1).
Basis InverseTransposeBasis(const Matrix4x4f& matrix)
{
    const Basis b = UpperBasis(matrix);
    auto at = [&](int r, int c) { return b.m[3 * c + r]; };
    const float c00 = at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1);
    const float c01 = at(1, 2) * at(2, 0) - at(1, 0) * at(2, 2);
    const float c02 = at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0);
    const float det = at(0, 0) * c00 + at(0, 1) * c01 + at(0, 2) * c02;
    // A singular matrix has no inverse; the zero factor turns its normals into zero vectors
    // instead of infinities or NaNs.
    const float inv = det != 0.0f ? 1.0f / det : 0.0f;
    // The inverse transpose is the cofactor matrix divided by the determinant.
    Basis result;
    const float cofactor[3][3] = {{c00, c01, c02},
        {at(0, 2) * at(2, 1) - at(0, 1) * at(2, 2), at(0, 0) * at(2, 2) - at(0, 2) * at(2, 0), at(0, 1) * at(2, 0) - at(0, 0) * at(2, 1)},
        {at(0, 1) * at(1, 2) - at(0, 2) * at(1, 1), at(0, 2) * at(1, 0) - at(0, 0) * at(1, 2), at(0, 0) * at(1, 1) - at(0, 1) * at(1, 0)}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            result.m[3 * c + r] = cofactor[r][c] * inv;
    return result;
}

// Copies through memcpy because a vertex attribute in a byte stream need not be aligned for float
// access.
Vector3f ReadVector(const uint8_t* p)
{
    Vector3f v;
    memcpy(&v, p, sizeof(v));
    return v;
}

using StridedKernel = void (*)(const void*, const void*, const void*, const float*, void*, int);
using StridedTangentKernel = void (*)(const void*, const void*, const void*, const float*, void*, int, const void*);
using SpriteKernel = void (*)(const void*, const void*, const float*, void*, uint32_t);

// Indexed by the number of further words copied.
constexpr StridedKernel kPositionKernels[6] = {_s_TransformVertices_Strided_XYZ_0_NEON, _s_TransformVertices_Strided_XYZ_1_NEON,
    _s_TransformVertices_Strided_XYZ_2_NEON, _s_TransformVertices_Strided_XYZ_3_NEON, _s_TransformVertices_Strided_XYZ_4_NEON,
    _s_TransformVertices_Strided_XYZ_5_NEON};
constexpr StridedKernel kNormalKernels[6] = {_s_TransformVertices_Strided_XYZN_0_NEON, _s_TransformVertices_Strided_XYZN_1_NEON,
    _s_TransformVertices_Strided_XYZN_2_NEON, _s_TransformVertices_Strided_XYZN_3_NEON, _s_TransformVertices_Strided_XYZN_4_NEON,
    _s_TransformVertices_Strided_XYZN_5_NEON};
constexpr StridedTangentKernel kTangentKernels[6] = {_s_TransformVertices_Strided_XYZNT_0_NEON, _s_TransformVertices_Strided_XYZNT_1_NEON,
    _s_TransformVertices_Strided_XYZNT_2_NEON, _s_TransformVertices_Strided_XYZNT_3_NEON, _s_TransformVertices_Strided_XYZNT_4_NEON,
    _s_TransformVertices_Strided_XYZNT_5_NEON};

// Returns the position just past the written floats, so successive calls pack attributes without
// padding.
uint8_t* WriteFloats(uint8_t* p, const float* values, int count)
{
    memcpy(p, values, sizeof(float) * static_cast<size_t>(count));
    return p + sizeof(float) * static_cast<size_t>(count);
}
}

// A negative normalOffset or tangentOffset means the source lacks that attribute. Attributes are
// written in the order position, normal, colour, extra words, zero block, tangent.
uint32_t TransformVerticesStrided(uint8_t* dst, const Matrix4x4f& matrix, uint32_t vertexCount, const uint8_t* src, int normalOffset, int tangentOffset,
    uint32_t srcStride, const uint8_t* extraSrc, uint32_t extraStride, uint32_t copyBytes, uint32_t flags, uint32_t color)
{
    uint8_t* const start = dst;
    const bool hasNormal = normalOffset >= 0;
    const bool hasTangent = tangentOffset >= 0;
    // The table kernels receive a single stride for both streams, so an extra stream with another
    // stride has to go through the scalar loop.
    const bool extraInStep = extraSrc == nullptr || extraStride == srcStride;
    // A tangent without a normal is excluded because the sprite kernels come only as position,
    // position with normal, and position with both.
    const bool sprite = (flags & kTransformSprite) != 0 && !hasNormal && !hasTangent && srcStride == 20 && copyBytes / 4 == 2 && (flags & kTransformWriteColor) != 0 && !((flags & kTransformGenerateTangent) != 0 && (flags & kTransformGenerateNormal) == 0) && extraInStep;

    if (vertexCount == 0)
        return 0;
    const uint8_t* const srcEnd = src + static_cast<size_t>(vertexCount) * srcStride;
    // Mirroring scales the position's x and y before the matrix.
    Matrix4x4f mirrored = matrix;
    const float sx = (flags & kTransformMirrorX) != 0 ? -1.0f : 1.0f;
    const float sy = (flags & kTransformMirrorY) != 0 ? -1.0f : 1.0f;
    for (int r = 0; r < 4; ++r)
    {
        // Negating columns 0 and 1 flips the vertex about its local origin and leaves the
        // translation column alone: with x = 3 and a translation of 10, unscaled, the result is 7
        // rather than 13.
        mirrored.Get(r, 0) *= sx;
        mirrored.Get(r, 1) *= sy;
    }
    if (sprite)
    {
        const bool normals = (flags & kTransformGenerateNormal) != 0;
        const bool tangents = normals && (flags & kTransformGenerateTangent) != 0;
        const SpriteKernel kernel =
            tangents ? _s_TransformSpriteVertices_XYZNT_NEON : (normals ? _s_TransformSpriteVertices_XYZN_NEON : _s_TransformSpriteVertices_XYZ_NEON);
        kernel(src, srcEnd, mirrored.GetPtr(), dst, color);
        // The 24 bytes are 12 of position, 4 of colour and 8 of copied words; a normal adds 12 and
        // a tangent another 16.
        return vertexCount * (tangents ? 52u : (normals ? 36u : 24u));
    }
    // The table kernels read the normal right after the position; a normal elsewhere takes the
    // general loop.
    if (flags == 0 && copyBytes <= 23 && extraInStep && (!hasTangent || hasNormal) && (!hasNormal || normalOffset == 12))
    {
        // The limit of 23 bytes keeps this index at 5 or less, the last entry of each table.
        // Without an extra stream copyBytes is ignored.
        const uint32_t k = extraSrc != nullptr ? copyBytes / 4 : 0;
        const float* m = matrix.GetPtr();
        if (hasTangent)
            kTangentKernels[k](src, srcEnd, extraSrc, m, dst, int(srcStride), src + tangentOffset);
        else if (hasNormal)
            kNormalKernels[k](src, srcEnd, extraSrc, m, dst, int(srcStride));
        else
            kPositionKernels[k](src, srcEnd, extraSrc, m, dst, int(srcStride));
        // With normal, tangent and two extra words this is 12 + 12 + 8 + 16 = 48 bytes per vertex.
        return vertexCount * (12u + (hasNormal ? 12u : 0u) + 4u * k + (hasTangent ? 16u : 0u));
    }
    // Built from the unmirrored matrix, so the mirror flags affect positions only in the loop
    // below.
    const Basis normalBasis = (flags & kTransformNormalsInverseTranspose) != 0 ? InverseTransposeBasis(matrix) : UpperBasis(matrix);
    const Basis tangentBasis = UpperBasis(matrix);
    const uint32_t words = copyBytes / 4;
    const float generatedNormalZ = (flags & kTransformSprite) != 0 ? -1.0f : 1.0f;
    const float generatedTangentW = (flags & kTransformSprite) != 0 ? -1.0f : 1.0f;

    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        const uint8_t* vertex = src + static_cast<size_t>(v) * srcStride;
        const Vector3f position = mirrored.MultiplyPoint3(ReadVector(vertex));
        dst = WriteFloats(dst, &position.x, 3);
        if (hasNormal || (flags & kTransformGenerateNormal) != 0)
        {
            const Vector3f normal = normalBasis.Apply(hasNormal ? ReadVector(vertex + normalOffset) : Vector3f(0, 0, generatedNormalZ));
            dst = WriteFloats(dst, &normal.x, 3);
        }
        if ((flags & kTransformWriteColor) != 0)
        {
            memcpy(dst, &color, 4);
            dst += 4;
        }
        if (extraSrc != nullptr)
        {
            // Only whole words are copied: a copyBytes of 10 gives two words, 8 bytes.
            memcpy(dst, extraSrc + static_cast<size_t>(v) * extraStride, 4 * static_cast<size_t>(words));
            dst += 4 * words;
        }
        if ((flags & kTransformZeroBlock) != 0)
        {
            memset(dst, 0, 8);
            dst += 8;
        }
        if (hasTangent || (flags & kTransformGenerateTangent) != 0)
        {
            float tangent[4];
            if (hasTangent)
            {
                // The fourth component is carried over unchanged; only the first three form a
                // direction to transform.
                memcpy(tangent, vertex + tangentOffset, sizeof(tangent));
                const Vector3f t = tangentBasis.Apply(Vector3f(tangent[0], tangent[1], tangent[2]));
                tangent[0] = t.x;
                tangent[1] = t.y;
                tangent[2] = t.z;
            }
            else
            {
                // A generated tangent is the local x axis, so it ends up as the matrix's first
                // column.
                const Vector3f t = tangentBasis.Apply(Vector3f(1, 0, 0));
                tangent[0] = t.x;
                tangent[1] = t.y;
                tangent[2] = t.z;
                tangent[3] = generatedTangentW;
            }
            dst = WriteFloats(dst, tangent, 4);
        }
    }
    return static_cast<uint32_t>(dst - start);
}
