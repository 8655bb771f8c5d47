/*
 * Turns visible renderers into flat nodes inside a queue and answers which lightmap mode a node
 * draws with. A fill appends a node, copies the renderer's state, then adds lighting, materials
 * and the draw block; the later steps read or overwrite what the base copy set, so that order
 * matters. Material lists live in the queue's pages and each filled slot holds a reference on
 * shared material data, which clearing the queue gives back before it frees the pages. Component
 * renderers and intermediate renderers take parallel paths, but only the former look up light
 * probes.
 */
#include "Runtime/Camera/culling/RenderNode.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/probes/LightProbeProxyVolume.h"
#include "Runtime/Camera/drawing/MeshBatching.h"
#include "Runtime/Graphics/IntermediateRenderer.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>

namespace
{
// Bits 14-15 of the node's renderer flags; the next mask covers bits 0-1 of its probe byte.
constexpr uint16_t kNodeReflectionProbeMask = 0xC000;
constexpr uint8_t kNodeLightProbeMask = 0x3;

// The renderer's light-probe usage and dynamic-occludee bit in the node's probe byte.
uint8_t ProbeFlagsOf(uint32_t flags)
{
    // Usage lands in bits 0-1 and the occludee bit in bit 2: usage 2 on a dynamic occludee gives 2
    // | 4 = 6.
    const uint32_t usage = (flags & Renderer::kLightProbeMask) >> Renderer::kLightProbeShift;
    return uint8_t(usage | ((flags & Renderer::kDynamicOccludeeBit) != 0 ? 4u : 0u));
}

// Found without loading: node building may run off the main thread.
const Transform* ProbeAnchorOf(const Renderer& renderer)
{
    Object* anchor = renderer.GetProbeAnchor() != 0 ? Object::IDToPointer(renderer.GetProbeAnchor()) : nullptr;
    // An anchor that is gone or is not a transform counts as no anchor, and the caller falls back
    // to the bounds.
    return anchor != nullptr && anchor->Is<Transform>() ? static_cast<const Transform*>(anchor) : nullptr;
}

// Resets what the base copy does not take from the renderer, so later steps can leave fields alone
// when they have nothing to add. It forgets the material list without releasing its references, so
// the node must not own any yet.
void ClearNodeDerivedFields(float lodFade, RenderNode& node)
{
    node.meshSortValue = 0;
    node.orderValue = 0;
    node.sortDistanceOffset = 0.0f;
    node.lodMask = 0;
    node.customCallback = 0;
    node.draw = RenderNodeDrawBlock();
    node.proxyVolumeIndex = -1;
    node.probeIndices[0] = -1;
    node.lodFade = lodFade;
    node.materials = nullptr;
    node.materialCount = 0;
}

RenderMaterialSlot* AllocateSlots(PageAllocatorCursor& pages, int count)
{
    return static_cast<RenderMaterialSlot*>(pages.Allocate(size_t(count) * sizeof(RenderMaterialSlot)));
}

// A missing material leaves the slot empty: the loops skip it, and filling nodes never creates
// the default material.
void FillSlot(Material* material, RenderMaterialSlot& slot)
{
    slot.customQueue = material != nullptr ? material->GetCustomRenderQueue() : -1;
    slot.material = material;
    // The reference taken here is the one RenderNodeQueue::Clear releases; an empty slot has null
    // data and is skipped there.
    slot.data = material != nullptr ? material->AcquireSharedMaterialData() : nullptr;
}

// Materials named by instance ID, resolved by `lookup`.
template<class Lookup>
void FillMaterials(int count, PageAllocatorCursor& pages, RenderNode& node, Lookup lookup)
{
    node.materialCount = uint32_t(count < 0 ? 0 : count);
    if (count < 1)
    {
        node.materials = nullptr;
        return;
    }
    node.materials = AllocateSlots(pages, count);
    // Without memory the count goes back to 0, so loops over the materials never follow the null
    // list.
    if (node.materials == nullptr)
    {
        node.materialCount = 0;
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        // Pages hand out raw memory, so each slot is constructed before it is filled.
        new (&node.materials[i]) RenderMaterialSlot();
        FillSlot(lookup(i), node.materials[i]);
    }
}

Material* LoadMaterial(int32_t instanceID)
{
    PPtr<Material> reference;
    reference.SetInstanceID(instanceID);
    // Converting the reference to a pointer may load the material, so this is for the main thread;
    // FindLoadedMaterial is the lookup that does not load.
    return reference;
}
}

RenderNodeQueue::RenderNodeQueue(MemLabelId label)
    : nodes(label)
    , pages("RenderNodeQueue", label)
    , fences(label)
{
    // The first page is taken when the first material list needs it.
    cursor.owner = &pages;
}

RenderNodeQueue::~RenderNodeQueue()
{
    // Jobs may still be using the queue's nodes and pages, so they finish before Clear, which does
    // not wait by itself.
    WaitForJobs();
    Clear();
}

void RenderNodeQueue::AddFence(const JobFence& fence)
{
    fences.push_back(fence);
}

void RenderNodeQueue::WaitForJobs()
{
    for (JobFence& fence : fences)
        CompleteFence(fence);
    // Completed fences are dropped, so a second call has nothing left to wait for.
    fences.clear();
}

void RenderNodeQueue::Clear()
{
    // Clean-ups run first because they get the queue and an index, and may need the node, its draw
    // data and its materials intact. Material references go next, as the slots sit in the pages,
    // and the pages go last.
    for (size_t n = 0; n < nodes.size(); ++n)
        if (nodes[n].draw.cleanup != nullptr)
            nodes[n].draw.cleanup(*this, int(n));
    for (RenderNode& node : nodes)
        for (uint32_t i = 0; i < node.materialCount; ++i)
            if (node.materials[i].data != nullptr)
                node.materials[i].data->Release();
    nodes.clear();
    pages.FreeAllPages();
    // The old cursor pointed into pages that are now freed; a fresh one takes a new page at the
    // next allocation.
    cursor = PageAllocatorCursor();
    cursor.owner = &pages;
}

Material* FindLoadedMaterial(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    // An ID that belongs to another kind of object gives null, just like one that is not loaded.
    return dynamic_cast<Material*>(Object::IDToPointer(instanceID));
}

bool AreMaterialsReady(const Renderer& renderer)
{
    for (int i = 0; i < renderer.GetMaterialCount(); ++i)
    {
        const int32_t id = renderer.GetMaterial(i);
        // An empty slot does not hold a renderer back: it needs no loading and becomes an empty
        // node slot.
        if (id == 0)
            continue;
        const Material* material = FindLoadedMaterial(id);
        const SharedMaterialData* data = material != nullptr ? material->GetBuiltSharedMaterialData() : nullptr;
        if (data == nullptr)
            return false;
    }
    return true;
}

// Copies from the cached transform info, so the caller brings that up to date first. The lighting
// step reads the bounds and flags written here and must come after.
void FillNodeBase(Renderer& renderer, float lodFade, RenderNode& node)
{
    ClearNodeDerivedFields(lodFade, node);
    const RendererTransformInfo& info = renderer.GetTransformInfo();
    node.worldMatrix = info.worldMatrix;
    // Without a previous matrix the current one stands in, so the node shows no movement.
    node.previousWorldMatrix = info.hasPrevious ? info.previousWorldMatrix : info.worldMatrix;
    node.worldAABB = info.worldAABB;
    node.localAABB = info.localAABB;
    node.transformFlags = info.transformType;
    node.staticBatchFirstSubMesh = renderer.GetStaticBatchInfo().firstSubMesh;
    node.staticBatchSubMeshCount = renderer.GetStaticBatchInfo().subMeshCount;
    node.sortingValue = renderer.GetSortingKey();
    // The group index fills the upper 20 bits: index 3 becomes 0x3000.
    node.sortingGroupWord = renderer.GetRendererGroupIndex() << 12;
    node.lightmapST = renderer.GetLightmapTilingOffset();
    node.dynamicLightmapST = renderer.GetLightmapTilingOffsetDynamic();
    // Both indices come packed in one word, the baked one in the low half: 0xFFFF0005 gives
    // lightmap 5 and dynamic index 0xFFFF, which means none.
    node.lightmapIndex = uint16_t(renderer.GetLightmapIndices() & 0xFFFF);
    node.dynamicLightmapIndex = uint16_t(renderer.GetLightmapIndices() >> 16);
    node.tetrahedronHint = renderer.GetLightProbeTetrahedron();
    node.rendererFlags = uint16_t(renderer.GetFlags() & ~uint32_t(Renderer::kVisibleBit));
    node.probeFlags = ProbeFlagsOf(renderer.GetFlags());
    node.properties = renderer.GetPropertyBlock();
    node.rendererInstanceID = renderer.GetInstanceID();
    // The levels of the renderer's LOD group that list it.
    if (renderer.GetRendererType() <= kRendererSpriteMask)
    {
        int group = -1;
        renderer.GetLODGroupInfo(group, node.lodMask);
    }
    node.layer = renderer.GetLayer();
    node.renderer = &renderer;
    node.intermediate = nullptr;
}

void FillNodeBase(IntermediateRenderer& renderer, float lodFade, RenderNode& node)
{
    ClearNodeDerivedFields(lodFade, node);
    node.worldMatrix = renderer.GetWorldMatrix();
    node.previousWorldMatrix = renderer.GetPreviousWorldMatrix();
    node.worldAABB = renderer.GetWorldAABB();
    node.localAABB = renderer.GetLocalAABB();
    node.transformFlags = renderer.GetTransformType();
    node.staticBatchFirstSubMesh = 0;
    node.staticBatchSubMeshCount = 0;
    // The 64-bit sorting key splits in two: the low word is layer and order, the high word the
    // group.
    node.sortingValue = uint32_t(renderer.GetSorting() & 0xFFFFFFFFu);
    node.sortingGroupWord = uint32_t(renderer.GetSorting() >> 32);
    node.lightmapST = Vector4f(1, 1, 0, 0);
    node.dynamicLightmapST = Vector4f(1, 1, 0, 0);
    node.lightmapIndex = 0xFFFF;
    node.dynamicLightmapIndex = 0xFFFF;
    node.tetrahedronHint = -1;
    // Set here because FillNodeLighting takes only component renderers and never runs for this
    // node.
    node.lightProbeVolume = node.worldAABB;
    node.rendererFlags = uint16_t(renderer.GetFlags() & ~uint32_t(IntermediateRenderer::kVisibleBit));
    // No light-probe usage, with the dynamic-occludee bit set.
    node.probeFlags = 4;
    node.properties = nullptr;
    node.orderValue = renderer.GetSortTieBreak();
    node.rendererInstanceID = 0;
    node.layer = uint32_t(renderer.GetLayer());
    node.renderer = nullptr;
    node.intermediate = &renderer;
}

void FillNodeLighting(Renderer& renderer, const AABB& bounds, const LightProbes* probes, const ProxyVolumeRegistry* volumes, RenderNode& node)
{
    const Transform* anchor = ProbeAnchorOf(renderer);
    // An anchor moves the sampling centre but keeps the size of the bounds.
    node.lightProbeVolume = anchor != nullptr ? AABB(anchor->GetPosition(), bounds.m_Extent) : bounds;
    node.proxyVolumeIndex = int16_t(GetProxyVolumeIndex(volumes, renderer));
    uint8_t usage = node.probeFlags & kNodeLightProbeMask;
    // Usage 2 asks for a proxy volume; without one the node falls back to blended probes, usage 1.
    // Probe flags 6 become 5, so the occludee bit survives.
    if (node.proxyVolumeIndex == -1 && usage == 2)
    {
        usage = 1;
        node.probeFlags = uint8_t((node.probeFlags & ~kNodeLightProbeMask) | usage);
    }
    if (usage != 1 && usage != 2)
        return;
    // For a fixed probe the stored tetrahedron value is the probe's own index. This is tested
    // before the null check, as it needs no probe set, and it leaves the renderer's value
    // unchanged.
    if ((node.rendererFlags & Renderer::kFixedLightProbeBit) != 0)
    {
        ResetProbeTetrahedron(renderer.GetLightProbeTetrahedron(), node.tetrahedron);
        return;
    }
    if (probes == nullptr)
        return;
    FindProbeTetrahedron(*probes, node.lightProbeVolume.m_Center, renderer.GetLightProbeTetrahedron(), node.tetrahedron);
    // The cell found becomes the starting hint for the renderer's next search.
    renderer.SetLightProbeTetrahedron(node.tetrahedron.index);
}

void FillNodeMaterials(Renderer& renderer, PageAllocatorCursor& pages, RenderNode& node)
{
    FillMaterials(renderer.GetMaterialCount(), pages, node, [&](int i) { return LoadMaterial(renderer.GetMaterial(i)); });
}

void FillNodeMaterials(IntermediateRenderer& renderer, PageAllocatorCursor& pages, RenderNode& node)
{
    FillMaterials(renderer.GetMaterialCount(), pages, node, [&](int i) { return LoadMaterial(renderer.GetMaterial(i)); });
}

void FillNodeMaterialsLoaded(Renderer& renderer, PageAllocatorCursor& pages, RenderNode& node)
{
    FillMaterials(renderer.GetMaterialCount(), pages, node, [&](int i) {
        Material* material = FindLoadedMaterial(renderer.GetMaterial(i));
        // A loaded material without built shared data is treated as missing, so its slot stays
        // empty. AreMaterialsReady tells beforehand whether that would happen.
        return material != nullptr && material->GetBuiltSharedMaterialData() != nullptr ? material : nullptr;
    });
}

void ClearNodeProbeUsage(RenderNode& node)
{
    // Only the usage bits go: renderer flags 0xC105 become 0x0105, and probe flags 6 become 4.
    node.rendererFlags &= uint16_t(~kNodeReflectionProbeMask);
    node.probeFlags &= uint8_t(~kNodeLightProbeMask);
    node.proxyVolumeIndex = -1;
    node.probeIndices[0] = -1;
}

int FillRenderNode(RenderNodeQueue& queue, Renderer& renderer, float lodFade)
{
    // Checked before the append, so a refused renderer leaves the queue unchanged.
    if (!renderer.EmitsRenderNode())
        return -1;
    const int index = int(queue.nodes.size());
    queue.nodes.push_back(RenderNode());
    RenderNode& node = queue.nodes[size_t(index)];
    renderer.EnsureTransformInfoUpToDate();
    FillNodeBase(renderer, lodFade, node);
    // Volumes are listed by code; without a manager every volume index is -1.
    FillNodeLighting(renderer, node.worldAABB, GetLightProbes(), GetLightProbeProxyVolumeManager(), node);
    FillNodeMaterials(renderer, queue.cursor, node);
    // The draw block is set last because the base fill resets it. Other kinds get the queue and
    // index, through which they can reach both the node and its pages.
    if (renderer.GetRendererType() == kRendererMesh)
        SetMeshNodeDrawBlock(node);
    else
        renderer.SetRenderNodeDraw(queue, index);
    return index;
}

int FillRenderNode(RenderNodeQueue& queue, IntermediateRenderer& renderer, float lodFade)
{
    if (!renderer.EmitsRenderNode())
        return -1;
    const int index = int(queue.nodes.size());
    queue.nodes.push_back(RenderNode());
    RenderNode& node = queue.nodes[size_t(index)];
    FillNodeBase(renderer, lodFade, node);
    FillNodeMaterials(renderer, queue.cursor, node);
    renderer.SetRenderNodeDraw(queue, index);
    return index;
}

int GetNodeLightmapMode(const ObjectLightingContext& context, const RenderNode& node, int pass)
{
    // Blended probes are looked up in the set's cells; one fixed probe needs only the probes.
    const bool usesProbes = ((node.probeFlags & kNodeLightProbeMask) != 0 && (context.probeFlags & ObjectLightingContext::kLightProbeTetrahedra) != 0) ||
                            ((node.rendererFlags & Renderer::kFixedLightProbeBit) != 0 && (context.probeFlags & ObjectLightingContext::kLightProbeData) != 0);
    // Indices 0xFFFE and 0xFFFF mean no lightmap. A dynamic lightmap wins over everything else,
    // probes included.
    if (node.dynamicLightmapIndex < 0xFFFEu)
        return 0;
    const bool lightmapped = node.lightmapIndex < 0xFFFEu;
    // Only pass 1 of a node with lightmap mode 2 or more mixes the two: lightmap index 3 with
    // probes gives 4 here, but 0 in any other pass.
    if (node.lightmapMode >= 2 && usesProbes && pass == 1)
        return lightmapped ? 4 : 6;
    if (lightmapped)
        return 0;
    return usesProbes ? 6 : 1;
}
