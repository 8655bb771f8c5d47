#pragma once

#include <cstdint>

class Matrix4x4f;

enum VertexTransformFlags : uint32_t
{
    kTransformGenerateNormal = 0x1,
    kTransformWriteColor = 0x2,
    kTransformZeroBlock = 0x4,
    kTransformGenerateTangent = 0x8,
    kTransformNormalsInverseTranspose = 0x10,
    kTransformSprite = 0x20,
    kTransformMirrorX = 0x40,
    kTransformMirrorY = 0x80,
};

// Transforms strided vertices into a tightly packed batch layout: position, [normal],
// [colour], copyBytes / 4 words of further data, [8 zero bytes], [tangent]. Offsets of -1 mark
// a source without normal or tangent. Answers the bytes written.
uint32_t TransformVerticesStrided(uint8_t* dst, const Matrix4x4f& matrix, uint32_t vertexCount, const uint8_t* src, int normalOffset, int tangentOffset,
    uint32_t srcStride, const uint8_t* extraSrc, uint32_t extraStride, uint32_t copyBytes, uint32_t flags, uint32_t color);
