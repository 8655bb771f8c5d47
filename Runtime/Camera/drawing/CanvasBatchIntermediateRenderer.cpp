/*
 * Builds pooled renderers for canvas batches, queues them in a camera's list or the global one,
 * and draws their ranges from a shared vertex and index buffer pair. CreateBatchRenderer fills a
 * renderer, AppendDraw adds its ranges, and drawing then goes either directly through Draw or
 * through a render node that SetRenderNodeDraw fills for DrawBatch. Mesh data and property sheets
 * are reference counted by hand, so each AddRef here is paired with a Release in a destructor or
 * cleanup path. The pool has to exist before a renderer is created and has to outlive the last
 * one.
 */
#include "Runtime/Camera/drawing/CanvasBatchIntermediateRenderer.h"

#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/renderer/RendererScene.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <new>

namespace
{
constexpr int kPoolBubbleSize = 65536;
constexpr int kPoolAlignment = 16;

MemoryPool* s_CanvasBatchPool = nullptr;

void CreateIntermediateRendererPools(void*)
{
    // Blocks are exactly the size of this class, so a larger derived class could not be allocated
    // from this pool.
    s_CanvasBatchPool = new MemoryPool(kMemPoolAlloc, false, "CanvasBatchIntermediateRenderer", int(sizeof(CanvasBatchIntermediateRenderer)),
        kPoolBubbleSize, kPoolAlignment);
    RegisterMemoryPool(s_CanvasBatchPool);
}

void DestroyIntermediateRendererPools(void*)
{
    // Queued renderers give their blocks back before the pool goes.
    GetGlobalIntermediateRenderers().ClearIntermediateRenderers();
    ClearAllCameraIntermediateRenderers(GetCameraIntermediateRendererMap());
    UnregisterMemoryPool(s_CanvasBatchPool);
    delete s_CanvasBatchPool;
    // The null pointer makes a later CreateBatchRenderer return null and a later operator delete
    // do nothing.
    s_CanvasBatchPool = nullptr;
}

RegisterRuntimeInitializeAndCleanup s_PoolsEntry(&CreateIntermediateRendererPools, &DestroyIntermediateRendererPools, -1);
}

CanvasBufferPair::CanvasBufferPair(MemLabelId memoryLabel, GfxBuffer* vertices, GfxBuffer* indices)
    : label(memoryLabel), vertexBuffer(vertices), indexBuffer(indices)
{
}

void CanvasBufferPair::Release()
{
    // The count starts at 1 for the creator. With two renderers attached it is 3, and the buffers
    // go only when the creator and both renderers have released.
    if (--refCount > 0)
        return;
    ReleaseCanvasBufferPair(*this);
    delete this;
}

void ReleaseCanvasBufferPair(CanvasBufferPair& pair)
{
    GfxBuffer* vertexBuffer = pair.vertexBuffer;
    GfxBuffer* indexBuffer = pair.indexBuffer;
    // The pair is emptied before the deletes, so a second call finds null pointers and deletes
    // nothing.
    pair.vertexBuffer = nullptr;
    pair.indexBuffer = nullptr;
    // Buffers can only be deleted through a device; without one the pointers are simply dropped.
    if (IsGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        if (vertexBuffer != nullptr)
            device.DeleteBuffer(vertexBuffer);
        if (indexBuffer != nullptr)
            device.DeleteBuffer(indexBuffer);
    }
}

CanvasBatchIntermediateRenderer::CanvasBatchIntermediateRenderer()
    : IntermediateRenderer(kRendererType), m_Owner(this), m_Draws(kMemDynamicArray)
{
}

CanvasBatchIntermediateRenderer* CanvasBatchIntermediateRenderer::CreateBatchRenderer(CanvasBatchRendererList* canvas, CanvasBufferPair* meshData,
    VertexDeclaration* vertexLayout, uint32_t vertexStride, const Matrix4x4f& matrix, uint16_t sortTieBreak, const AABB& localBounds,
    int32_t materialID, int layer, int castShadows, int receiveShadows, Camera* camera, bool clipped)
{
    if (s_CanvasBatchPool == nullptr)
        return nullptr;
    void* block = s_CanvasBatchPool->Allocate();
    if (block == nullptr)
        return nullptr;
    CanvasBatchIntermediateRenderer* renderer;
    try
    {
        // The constructor runs in the pool block. If it throws, the handler has to return the
        // block itself, because no renderer exists whose deletion would do it.
        renderer = ::new (block) CanvasBatchIntermediateRenderer();
    }
    catch (...)
    {
        s_CanvasBatchPool->Deallocate(block);
        return nullptr;
    }
    if (canvas != nullptr)
        renderer->LinkInto(*canvas);
    // The renderer takes its own reference, so the caller keeps the one it had and still has to
    // release it.
    if (meshData != nullptr)
        meshData->AddRef();
    renderer->m_MeshData = meshData;
    renderer->m_VertexLayout = vertexLayout;
    renderer->m_VertexStride = vertexStride;
    renderer->m_SortTieBreak = sortTieBreak;
    renderer->m_Clipped = clipped;
    renderer->Setup(matrix, localBounds, materialID, layer, 0, kCullingMaskHigh, castShadows, receiveShadows);
    IntermediateRendererList& list = camera != nullptr ? GetOrCreateCameraIntermediateRenderers(GetCameraIntermediateRendererMap(), camera->GetInstanceID())
                                                       : GetGlobalIntermediateRenderers().GetIntermediateRenderers();
    list.Append(renderer);
    return renderer;
}

CanvasBatchIntermediateRenderer::~CanvasBatchIntermediateRenderer()
{
    // Sheets and mesh data are released here, while the base destructor has yet to run; unlinking
    // keeps the canvas's list from pointing at a dead renderer.
    ReleaseBatchReferences();
    Unlink();
}

void CanvasBatchIntermediateRenderer::operator delete(void* block)
{
    if (s_CanvasBatchPool != nullptr)
        s_CanvasBatchPool->Deallocate(block);
}

void CanvasBatchIntermediateRenderer::AppendDraw(const DrawBuffersRange& range, ShaderPropertySheet* properties)
{
    CanvasBatchDraw draw;
    draw.range = range;
    draw.properties = properties;
    if (properties != nullptr)
        properties->AddRef();
    // The array copies the bare pointer without counting, so the reference taken above now belongs
    // to the stored entry.
    m_Draws.push_back(draw);
}

// Can run more than once: pointers are nulled and the array emptied, so the destructor finds
// nothing left after an earlier ReleaseAssetReferences. The renderer stays linked in its canvas's
// list.
void CanvasBatchIntermediateRenderer::ReleaseBatchReferences()
{
    for (CanvasBatchDraw& draw : m_Draws)
    {
        if (draw.properties != nullptr)
            draw.properties->Release();
        draw.properties = nullptr;
    }
    if (m_MeshData != nullptr)
        m_MeshData->Release();
    m_MeshData = nullptr;
    m_Draws.clear_dealloc();
}

// Inserts at the head, so walking the list meets the newest batch first. The list's address is
// kept for Unlink, so the list must not move or die while renderers are linked.
void CanvasBatchIntermediateRenderer::LinkInto(CanvasBatchRendererList& canvas)
{
    m_Canvas = &canvas;
    m_Previous = nullptr;
    m_Next = canvas.first;
    if (m_Next != nullptr)
        m_Next->m_Previous = this;
    canvas.first = this;
}

void CanvasBatchIntermediateRenderer::Unlink()
{
    if (m_Canvas == nullptr)
        return;
    // Without a predecessor this renderer is the head. Removing A from A, B, C sets first to B and
    // B's previous to null; removing B joins A and C.
    if (m_Previous != nullptr)
        m_Previous->m_Next = m_Next;
    else
        m_Canvas->first = m_Next;
    if (m_Next != nullptr)
        m_Next->m_Previous = m_Previous;
    m_Canvas = nullptr;
    m_Next = m_Previous = nullptr;
}

void CanvasBatchIntermediateRenderer::BeginMaterialUse(Material& material)
{
    // The material is shared with other batches: its clip keyword follows this batch only
    // while the batch draws.
    m_KeywordWasEnabled = material.IsKeywordEnabled(kCanvasClipRectKeyword);
    if (m_KeywordWasEnabled && !m_Clipped)
        material.DisableKeyword(kCanvasClipRectKeyword);
    else if (!m_KeywordWasEnabled && m_Clipped)
        material.EnableKeyword(kCanvasClipRectKeyword);
}

void CanvasBatchIntermediateRenderer::EndMaterialUse(Material& material)
{
    // Repeats the conditions of BeginMaterialUse to undo just what it switched. With the keyword
    // on and an unclipped batch, Begin disables it and this enables it again; when both states
    // agreed, neither call touches the material.
    if (m_KeywordWasEnabled && !m_Clipped)
        material.EnableKeyword(kCanvasClipRectKeyword);
    else if (!m_KeywordWasEnabled && m_Clipped)
        material.DisableKeyword(kCanvasClipRectKeyword);
}

namespace
{
int DrawBatch(GfxDevice& device, const RenderNodeQueue& queue, int nodeIndex, uint32_t channels, int)
{
    const CanvasBatchDrawData* data = static_cast<const CanvasBatchDrawData*>(queue.nodes[size_t(nodeIndex)].drawData);
    if (data == nullptr || data->vertexBuffer == nullptr)
        return 0;
    VertexStreamSource stream;
    stream.buffer = data->vertexBuffer;
    stream.stride = data->vertexStride;
    for (uint32_t d = 0; d < data->drawCount; ++d)
    {
        const CanvasBatchDraw& draw = data->draws[d];
        if (draw.properties != nullptr)
            device.SetShaderPropertiesCopied(*draw.properties);
        device.DrawBuffers(data->indexBuffer, &stream, 1, &draw.range, 1, data->vertexLayout, channels);
    }
    return int(data->drawCount);
}

// Drops the references SetRenderNodeDraw took for the node's copies; the renderer's own references
// are separate.
void ReleaseDrawReferences(RenderNodeQueue& queue, int nodeIndex)
{
    CanvasBatchDrawData* data = static_cast<CanvasBatchDrawData*>(queue.nodes[size_t(nodeIndex)].drawData);
    if (data == nullptr)
        return;
    for (uint32_t d = 0; d < data->drawCount; ++d)
    {
        if (data->draws[d].properties != nullptr)
            data->draws[d].properties->Release();
        data->draws[d].properties = nullptr;
    }
}
}

void CanvasBatchIntermediateRenderer::SetRenderNodeDraw(RenderNodeQueue& queue, int nodeIndex)
{
    // The node may be drawn after the list that owns this renderer is cleared: it keeps copies.
    void* memory = queue.AllocateNodeData(sizeof(CanvasBatchDrawData));
    void* draws = queue.AllocateNodeData(sizeof(CanvasBatchDraw) * m_Draws.size());
    // Checked before any reference is taken, so returning here leaves the node untouched and
    // nothing to release.
    if (memory == nullptr || draws == nullptr)
        return;
    CanvasBatchDrawData* data = new (memory) CanvasBatchDrawData();
    data->vertexBuffer = m_MeshData != nullptr ? m_MeshData->vertexBuffer : nullptr;
    data->indexBuffer = m_MeshData != nullptr ? m_MeshData->indexBuffer : nullptr;
    data->vertexLayout = m_VertexLayout;
    data->vertexStride = m_VertexStride;
    data->drawCount = uint32_t(m_Draws.size());
    data->draws = static_cast<CanvasBatchDraw*>(draws);
    for (size_t d = 0; d < m_Draws.size(); ++d)
    {
        // Copying a draw does not count its sheet, hence the AddRef that follows. Three draws with
        // sheets give three extra references, which the cleanup callback releases.
        new (&data->draws[d]) CanvasBatchDraw(m_Draws[d]);
        if (m_Draws[d].properties != nullptr)
            m_Draws[d].properties->AddRef();
    }
    RenderNode& node = queue.nodes[size_t(nodeIndex)];
    node.drawData = data;
    node.draw.single = &DrawBatch;
    node.draw.cleanup = &ReleaseDrawReferences;
}

int CanvasBatchIntermediateRenderer::Draw(GfxDevice& device, uint32_t channels)
{
    if (m_MeshData == nullptr || m_MeshData->vertexBuffer == nullptr)
        return 0;
    VertexStreamSource stream;
    stream.buffer = m_MeshData->vertexBuffer;
    stream.stride = m_VertexStride;
    int draws = 0;
    for (const CanvasBatchDraw& draw : m_Draws)
    {
        if (draw.properties != nullptr)
            device.SetShaderPropertiesCopied(*draw.properties);
        device.DrawBuffers(m_MeshData->indexBuffer, &stream, 1, &draw.range, 1, m_VertexLayout, channels);
        ++draws;
    }
    return draws;
}
