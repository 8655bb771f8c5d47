#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"

#include <cstdint>

class GfxDevice;
class Material;
struct RenderNodeQueue;

// A renderer without a game object that puts geometry with one material into the rendering of
// one camera, or of all cameras, for the current frame only; the list it is queued in owns it.
class IntermediateRenderer
{
public:
    // The flags word: the same bits as a component renderer's, 24 bits wide.
    enum Flags : uint32_t
    {
        kTypeMask = 0x3F,
        kCastShadowsShift = 6,
        kCastShadowsMask = 0x3u << 6,
        // Bits 8 to 11 are written together from the receive-shadows value.
        kReceiveShadowsShift = 8,
        kReceiveShadowsMask = 0xFu << 8,
        kVisibleBit = 1u << 12,
        kFlagsMask = 0xFFFFFF,
    };
    // Renderer types above this one have no game object.
    static constexpr int kLastComponentRendererType = 10;

    explicit IntermediateRenderer(int rendererType);
    virtual ~IntermediateRenderer();
    IntermediateRenderer(const IntermediateRenderer&) = delete;
    IntermediateRenderer& operator=(const IntermediateRenderer&) = delete;

    // Material, layer (0 for 32 and above), culling mask halves, shadow values, matrix and
    // bounds; the renderer becomes visible.
    void Setup(const Matrix4x4f& matrix, const AABB& localBounds, int32_t materialID, int layer, uint32_t cullingMaskLow, uint32_t cullingMaskHigh,
        int castShadows, int receiveShadows);

    virtual void BecameVisible() { m_Flags |= kVisibleBit; }
    virtual void BecameInvisible() { m_Flags &= ~uint32_t(kVisibleBit); }
    int GetLayer() const { return m_Layer; }
    uint32_t GetLayerMask() const { return m_Layer < 32 ? 1u << m_Layer : 0u; }
    uint64_t GetCullingMask() const { return m_CullingMask; }
    int GetMaterialCount() const { return 1; }
    int32_t GetMaterial(int) const { return m_Material; }
    int GetSubsetIndex(int materialIndex) const { return materialIndex; }

    // The second sorting word: 20 upper bits and 12 low bits.
    uint32_t GetSortingUpperBits() const { return m_Sorting[1] >> 12; }
    void SetSortingUpperBits(uint32_t value) { m_Sorting[1] = (m_Sorting[1] & 0xFFFu) | (value << 12); }
    uint32_t GetSortingLowBits() const { return m_Sorting[1] & 0xFFFu; }
    void SetSortingLowBits(uint32_t value) { m_Sorting[1] = (m_Sorting[1] & ~0xFFFu) | (value & 0xFFFu); }
    uint64_t GetSorting() const { return uint64_t(m_Sorting[0]) | (uint64_t(m_Sorting[1]) << 32); }
    void SetSorting(uint32_t first, uint32_t second)
    {
        m_Sorting[0] = first;
        m_Sorting[1] = second;
    }
    // Render loops compare it last, so that renderers of one source keep their order.
    virtual uint16_t GetSortTieBreak() const { return 0; }

    int GetRendererType() const { return int(m_Flags & kTypeMask); }
    int GetCastShadows() const { return int((m_Flags & kCastShadowsMask) >> kCastShadowsShift); }
    bool IsVisible() const { return (m_Flags & kVisibleBit) != 0; }
    uint32_t GetFlags() const { return m_Flags; }
    void CopyWorldMatrixToPrevious() { m_PreviousWorldMatrix = m_WorldMatrix; }
    const Matrix4x4f& GetWorldMatrix() const { return m_WorldMatrix; }
    const Matrix4x4f& GetPreviousWorldMatrix() const { return m_PreviousWorldMatrix; }
    const AABB& GetWorldAABB() const { return m_WorldAABB; }
    const AABB& GetLocalAABB() const { return m_LocalAABB; }
    uint32_t GetTransformType() const { return m_TransformType; }

    // False when the renderer has nothing to draw: it makes no render node.
    virtual bool EmitsRenderNode() const { return true; }
    // Gives the node made of this renderer its own draw data and draw, so that the node draws
    // without the renderer.
    virtual void SetRenderNodeDraw(RenderNodeQueue&, int /*nodeIndex*/) {}
    // Around the material's pass set-up and draws in a render loop: the renderer may switch the
    // material's state for its draws and must put it back after.
    virtual void BeginMaterialUse(Material&) {}
    virtual void EndMaterialUse(Material&) {}
    // Draws the geometry with the current pass set up, asking for the channels; answers the
    // device draws issued.
    virtual int Draw(GfxDevice& device, uint32_t channels) = 0;

protected:
    Matrix4x4f m_WorldMatrix = Matrix4x4f::identity;
    Matrix4x4f m_PreviousWorldMatrix = Matrix4x4f::identity;
    AABB m_WorldAABB = AABB::zero;
    AABB m_LocalAABB = AABB::zero;
    uint32_t m_TransformType = 0;
    uint32_t m_Sorting[2] = {0, 0};
    uint32_t m_Flags = 0;
    int32_t m_Material = 0;
    int m_Layer = 0;
    uint64_t m_CullingMask = 0;
};
