/*
 * Connects mesh renderers to the render queue by putting two callbacks on a node, one for a single
 * sub-mesh and one for a run of nodes. The run callback turns the batch's items into parallel
 * arrays of renderers and sub-mesh slots, then hands them to instancing or to DrawMeshesBatched.
 * The node's renderer is cast to MeshRenderer without a check, so only nodes of mesh renderers may
 * be set up here.
 */
#include "Runtime/Camera/drawing/DrawBatcher.h"
#include "Runtime/Camera/drawing/ForwardInstancing.h"
#include "Runtime/Camera/drawing/MeshBatching.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Shaders/ShaderLab/Material.h"

#include <vector>

namespace
{
int DrawMeshNode(GfxDevice& device, const RenderNodeQueue& queue, int nodeIndex, uint32_t channels, int subIndex)
{
    MeshRenderer& renderer = *static_cast<MeshRenderer*>(queue.nodes[size_t(nodeIndex)].renderer);
    return renderer.DrawSubset(device, subIndex, channels) ? 1 : 0;
}

int RenderMeshNodesBatched(GfxDevice& device, const RenderNodeQueue& queue, const RenderNodeBatch& batch, uint32_t channels)
{
    std::vector<MeshRenderer*> renderers(size_t(batch.count));
    std::vector<int> slots(size_t(batch.count));
    for (int i = 0; i < batch.count; ++i)
    {
        renderers[size_t(i)] = static_cast<MeshRenderer*>(queue.nodes[size_t(batch.items[i].nodeIndex)].renderer);
        slots[size_t(i)] = batch.items[i].subIndex;
    }
    if (batch.instancing != nullptr)
    {
        // The first item's material supplies the properties for the whole instanced run, so the
        // batch must have at least one item and that item a material.
        const RenderNode& first = queue.nodes[size_t(batch.items[0].nodeIndex)];
        Material* material = first.materials[batch.items[0].subIndex].material;
        return DrawMeshRenderersInstanced(device, *batch.instancing, renderers.data(), slots.data(), batch.count, channels, material->GetProperties());
    }
    return DrawMeshesBatched(device, renderers.data(), slots.data(), batch.count, channels, batch.dynamicBatching);
}
}

void SetMeshNodeDrawBlock(RenderNode& node)
{
    MeshRenderer& renderer = *static_cast<MeshRenderer*>(node.renderer);
    node.draw.single = DrawMeshNode;
    node.draw.multi = RenderMeshNodesBatched;
    node.draw.batchWords[0] = kRenderNodeBatchable;
    node.draw.instancingOptions = CanInstanceMeshRenderer(renderer, 0) ? uint32_t(kDrawBatcherInstancing) : 0u;
}
