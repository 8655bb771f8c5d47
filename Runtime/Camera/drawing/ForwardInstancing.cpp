/*
 * Draws mesh renderers as instances by describing each one as an InstancedNode and passing the
 * list to DrawInstancedNodes. That function gets SetupMeshRendererDraw as a callback, which turns
 * a node's sub-mesh into streams and an index range. Geometry taken in the callback collects in
 * one InstancedGeometry and is released after the draws.
 */
#include "Runtime/Camera/drawing/ForwardInstancing.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/InstancedDraw.h"
#include "Runtime/GfxDevice/InstancingProps.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"

#include <algorithm>
#include <vector>

namespace
{
// The geometry the draws use, held until they are made.
struct InstancedGeometry
{
    uint32_t channels = 0;
    std::vector<CustomMeshGeometry> taken;
};

// Answers false when the node has no drawable geometry: nothing to fill in, no usable range, no
// indices or too many streams.
bool SetupMeshRendererDraw(const InstancedNode& node, InstancedDrawDescription& out, void* userData)
{
    InstancedGeometry& geometry = *static_cast<InstancedGeometry*>(userData);
    MeshRenderer& renderer = *static_cast<MeshRenderer*>(node.rendererData);
    CustomMeshGeometry mesh;
    if (!renderer.FillCustomGeometry(mesh))
        return false;
    MeshDrawBinding binding;
    MeshDrawRange range;
    if (MeshBuffers::GetSubMeshDrawRange(mesh, geometry.channels, node.subMesh, binding, range, false) == 0 || range.indexCount == 0 ||
        binding.streamCount > InstancedDrawDescription::kMaxStreams)
    {
        // This geometry is not in the taken list yet, so the final release loop would miss it.
        mesh.Release();
        return false;
    }
    geometry.taken.push_back(mesh);
    MeshBuffers::DescribeInstancedDraw(binding, range, geometry.channels, out);
    return true;
}
}

bool CanInstanceMeshRenderer(MeshRenderer& renderer, int)
{
    const Mesh* mesh = renderer.GetCachedMesh();
    // A determinant of zero, as from a flattened scale, is refused along with the negative ones of
    // mirrored objects.
    return mesh != nullptr && mesh->GetSubMeshCount() != 0 && renderer.GetStaticBatchMeshID() == 0 && renderer.GetCachedAdditionalStreams() == nullptr &&
           renderer.GetWorldMatrix().GetDeterminant() > 0.0f;
}

int DrawMeshRenderersInstanced(GfxDevice& device, const InstancingProps& props, MeshRenderer* const* renderers, const int* materialIndices, int count,
    uint32_t channels, const ShaderPropertySheet& materialSheet)
{
    // A negative count gives an empty list instead of a huge size.
    std::vector<InstancedNode> nodes(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
    {
        MeshRenderer& renderer = *renderers[i];
        InstancedNode& node = nodes[size_t(i)];
        node.worldMatrix = renderer.GetWorldMatrix();
        node.lodFade = 0.0f;
        node.meshKey = reinterpret_cast<uintptr_t>(renderer.GetCachedMesh());
        node.subMesh = renderer.GetSubsetIndex(materialIndices[i]);
        node.rendererInstanceID = renderer.GetInstanceID();
        node.rendererData = &renderer;
        // A renderer's property block gives its instance's own values.
        node.properties = renderer.GetPropertyBlock();
        // Renderers without a block all get key 0.
        node.groupKey = reinterpret_cast<uintptr_t>(node.properties);
    }
    InstancedGeometry geometry;
    geometry.channels = channels;
    const int draws = DrawInstancedNodes(props, device, nodes.data(), count, &materialSheet, &SetupMeshRendererDraw, &geometry);
    // Released only here because the draw descriptions refer to this geometry until the call above
    // returns.
    for (CustomMeshGeometry& mesh : geometry.taken)
        mesh.Release();
    return draws;
}
