/*
 * Packs a renderer's type, shadow settings and visibility into one flags word, and derives its
 * transform type and world bounds from the matrix given to Setup.
 */
#include "Runtime/Graphics/IntermediateRenderer.h"

IntermediateRenderer::IntermediateRenderer(int rendererType)
    : m_Flags(uint32_t(rendererType) & kTypeMask)
{
}

IntermediateRenderer::~IntermediateRenderer()
{
    m_Flags &= ~uint32_t(kVisibleBit);
}

void IntermediateRenderer::Setup(const Matrix4x4f& matrix, const AABB& localBounds, int32_t materialID, int layer, uint32_t cullingMaskLow,
    uint32_t cullingMaskHigh, int castShadows, int receiveShadows)
{
    m_Material = materialID;
    m_Layer = layer > 31 || layer < 0 ? 0 : layer;
    m_CullingMask = uint64_t(cullingMaskLow) | (uint64_t(cullingMaskHigh) << 32);
    const uint32_t shadows = ((uint32_t(castShadows) & 3u) << kCastShadowsShift) | ((uint32_t(receiveShadows) & 0xFu) << kReceiveShadowsShift);
    // Type and visible bits are kept. Cast 2 and receive 1 give 0x80 | 0x100 = 0x180.
    m_Flags = (m_Flags & ~uint32_t(kCastShadowsMask | kReceiveShadowsMask)) | shadows;
    m_WorldMatrix = matrix;
    m_TransformType = uint32_t(matrix.ScaleKind(0.00001f));
    m_LocalAABB = localBounds;
    TransformAABB(localBounds, matrix, m_WorldAABB);
    // This call is virtual and comes last, so an override sees the new matrix and bounds.
    BecameVisible();
}
