#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/IntermediateRenderer.h"
#include "Runtime/Utilities/dynamic_array.h"

class Camera;
class CanvasBatchIntermediateRenderer;
class GfxBuffer;
class ShaderPropertySheet;
class VertexDeclaration;

// A canvas's geometry, shared by its batch renderers. The count is touched on the main thread
// only; the last release deletes both buffers on the current device.
struct CanvasBufferPair
{
    CanvasBufferPair(MemLabelId label, GfxBuffer* vertexBuffer, GfxBuffer* indexBuffer);

    void AddRef() { ++refCount; }
    void Release();

    MemLabelId label;
    int refCount = 1;
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
};

// Gives both buffers of the pair back to the current device.
void ReleaseCanvasBufferPair(CanvasBufferPair& pair);

// The head of a canvas's list of its batch renderers.
struct CanvasBatchRendererList
{
    CanvasBatchIntermediateRenderer* first = nullptr;
};

// One draw of a canvas batch, with its own properties or none.
struct CanvasBatchDraw
{
    DrawBuffersRange range;
    ShaderPropertySheet* properties = nullptr;
};

// What a canvas batch's render node carries, from the frame's node pages: the buffers, the
// layout and a copy of the draws, each holding its own reference on its sheet.
struct CanvasBatchDrawData
{
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    VertexDeclaration* vertexLayout = nullptr;
    uint32_t vertexStride = 0;
    uint32_t drawCount = 0;
    CanvasBatchDraw* draws = nullptr;
};

// Something that holds references on assets and drops them on request.
class AssetUser
{
public:
    virtual void ReleaseAssetReferences() = 0;
    virtual void AssetReferencesChanged() {}

protected:
    ~AssetUser() = default;
};

// The renderer of one canvas batch: the canvas's buffers drawn in ranges with one material.
class CanvasBatchIntermediateRenderer : public IntermediateRenderer, public AssetUser
{
public:
    static constexpr int kRendererType = 11;
    static constexpr uint32_t kCullingMaskHigh = 0x80000000u;

    // A renderer taken from the pool, linked into the canvas's list when there is a canvas and
    // queued for the camera, or for every camera without one; null when the pool has no block.
    static CanvasBatchIntermediateRenderer* CreateBatchRenderer(CanvasBatchRendererList* canvas, CanvasBufferPair* meshData,
        VertexDeclaration* vertexLayout, uint32_t vertexStride, const Matrix4x4f& matrix, uint16_t sortTieBreak, const AABB& localBounds,
        int32_t materialID, int layer, int castShadows, int receiveShadows, Camera* camera, bool clipped);

    ~CanvasBatchIntermediateRenderer() override;
    // The block goes back to its pool.
    static void operator delete(void* block);

    // Keeps a reference on the sheet.
    void AppendDraw(const DrawBuffersRange& range, ShaderPropertySheet* properties);
    // Drops the draws' sheets and the mesh data; the renderer then draws nothing.
    void ReleaseBatchReferences();

    bool EmitsRenderNode() const override { return !m_Draws.empty(); }
    void SetRenderNodeDraw(RenderNodeQueue& queue, int nodeIndex) override;
    uint16_t GetSortTieBreak() const override { return m_SortTieBreak; }
    void BeginMaterialUse(Material& material) override;
    void EndMaterialUse(Material& material) override;
    int Draw(GfxDevice& device, uint32_t channels) override;

    void ReleaseAssetReferences() override { ReleaseBatchReferences(); }

    const dynamic_array<CanvasBatchDraw>& GetDraws() const { return m_Draws; }
    CanvasBufferPair* GetMeshData() const { return m_MeshData; }
    bool IsClipped() const { return m_Clipped; }
    CanvasBatchIntermediateRenderer* GetNextInCanvas() const { return m_Next; }

private:
    CanvasBatchIntermediateRenderer();
    void LinkInto(CanvasBatchRendererList& canvas);
    void Unlink();

    CanvasBatchRendererList* m_Canvas = nullptr;
    CanvasBatchIntermediateRenderer* m_Next = nullptr;
    CanvasBatchIntermediateRenderer* m_Previous = nullptr;
    AssetUser* m_Owner = nullptr;
    CanvasBufferPair* m_MeshData = nullptr;
    VertexDeclaration* m_VertexLayout = nullptr;
    uint32_t m_VertexStride = 0;
    uint16_t m_SortTieBreak = 0;
    bool m_Clipped = false;
    // Whether the material's clip keyword was on before this renderer's draws switched it.
    bool m_KeywordWasEnabled = false;
    dynamic_array<CanvasBatchDraw> m_Draws;
};

// The material keyword a clipped batch draws with.
inline constexpr char kCanvasClipRectKeyword[] = "ZIZAV_UI_CLIP_RECT";
