#pragma once

#include "Runtime/Allocator/PageAllocator.h"
#include "Runtime/Camera/probes/LightProbeSampling.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <algorithm>
#include <new>
#include <utility>

#include <cstdint>

class GfxDevice;
class InstancingProps;
class IntermediateRenderer;
class LightProbes;
class Material;
class Renderer;
class RendererScene;
class ShaderPropertySheet;
struct RenderNode;
struct RenderNodeQueue;
struct SceneNode;
struct SharedMaterialData;

// One material slot of a render node: the material's shared data (with a reference), the
// material that sets its passes up, and its custom render queue.
struct RenderMaterialSlot
{
    SharedMaterialData* data = nullptr;
    Material* material = nullptr;
    int32_t customQueue = -1;
};

// One node (or one item of a batch) to draw with the pass already set up.
struct RenderNodeItem
{
    int32_t nodeIndex = 0;
    // The material slot the node draws.
    int32_t subIndex = 0;
};

// Consecutive items with the same draw callbacks, handed to the first node's multi-draw callback.
struct RenderNodeBatch
{
    const RenderNodeItem* items = nullptr;
    int count = 0;
    bool dynamicBatching = false;
    bool staticBatching = false;
    // The pass's instancing layout, or null when the batch is not drawn instanced.
    const InstancingProps* instancing = nullptr;
};

// The callbacks answer the device draws they made.
using RenderNodeSingleDraw = int (*)(GfxDevice& device, const RenderNodeQueue& queue, int nodeIndex, uint32_t channels, int subIndex);
using RenderNodeMultiDraw = int (*)(GfxDevice& device, const RenderNodeQueue& queue, const RenderNodeBatch& batch, uint32_t channels);
// A single draw through a kind's batch draw: the node as a batch of one.
template<RenderNodeMultiDraw Multi>
int DrawNodeAsBatchOfOne(GfxDevice& device, const RenderNodeQueue& queue, int nodeIndex, uint32_t channels, int subIndex)
{
    const RenderNodeItem item {nodeIndex, subIndex};
    RenderNodeBatch batch;
    batch.items = &item;
    batch.count = 1;
    return Multi(device, queue, batch, channels);
}
// Drops what the node's draw data holds when the queue is cleared.
using RenderNodeCleanup = void (*)(RenderNodeQueue& queue, int nodeIndex);

// How a renderer kind draws its node.
struct RenderNodeDrawBlock
{
    RenderNodeSingleDraw single = nullptr;
    RenderNodeSingleDraw customSingle = nullptr;
    RenderNodeMultiDraw multi = nullptr;
    RenderNodeCleanup cleanup = nullptr;
    // Bit 0 of the first word: the node may join a batch.
    uint32_t batchWords[2] = {0, 0};
    // Bit 1 instancing, bit 2 procedural instancing.
    uint32_t instancingOptions = 0;
};

enum RenderNodeBatchBits : uint32_t
{
    kRenderNodeBatchable = 1,
};

// A flat record of one visible renderer, so that the render loops never touch the renderer or
// its game object: a copy of the renderer's rendering state plus lighting, material and draw data.
struct RenderNode
{
    Matrix4x4f worldMatrix = Matrix4x4f::identity;
    Matrix4x4f previousWorldMatrix = Matrix4x4f::identity;
    AABB worldAABB = AABB::zero;
    AABB localAABB = AABB::zero;
    // Bit 2: the matrix mirrors.
    uint32_t transformFlags = 0;
    uint16_t staticBatchFirstSubMesh = 0;
    uint16_t staticBatchSubMeshCount = 0;
    // Sorting layer and order, each biased by 0x8000.
    uint32_t sortingValue = 0x80008000u;
    // Upper 20 bits: the sorting group (0xFFFFF none).
    uint32_t sortingGroupWord = 0xFFFFF000u;
    Vector4f lightmapST = Vector4f(1, 1, 0, 0);
    Vector4f dynamicLightmapST = Vector4f(1, 1, 0, 0);
    uint16_t lightmapIndex = 0xFFFF;
    uint16_t dynamicLightmapIndex = 0xFFFF;
    int32_t tetrahedronHint = -1;
    // Bits 0-5 type, 6-7 shadow casting, 8 receive shadows, 10-11 motion vectors, 14-15
    // reflection-probe usage.
    uint16_t rendererFlags = 0;
    // Bits 0-1 light-probe usage, bit 2 dynamic occludee.
    uint8_t probeFlags = 4;
    // How the renderer combines lightmaps and probes; 0 for every renderer kind here.
    uint8_t lightmapMode = 0;

    // 1 for a node that draws through a callback of its own.
    uint32_t customCallback = 0;
    uint32_t layer = 0;
    uint32_t materialCount = 0;
    int32_t meshSortValue = 0;
    // Its sign selects the LOD fade mode.
    float lodFade = 0.0f;
    uint8_t lodMask = 0;
    float sortDistanceOffset = 0.0f;
    int16_t proxyVolumeIndex = -1;
    uint16_t orderValue = 0;
    // The visible index and importance of the reflection probe on the renderer's probe anchor;
    // -1 (first) without one.
    int16_t probeIndices[2] = {-1, -1};
    // Where probes are sampled for the node: centred on its probe anchor, else its bounds.
    AABB lightProbeVolume = AABB::zero;
    // The cell the node's probes come from, or its one fixed probe as the index; found when the
    // node is filled, so the loops only read it.
    ProbeTetrahedronCache tetrahedron;
    RenderMaterialSlot* materials = nullptr;
    RenderNodeDrawBlock draw;
    // The renderer kind's own draw data, from the queue's pages; null for none.
    void* drawData = nullptr;
    // The renderer's own property sheet over its materials', or null.
    const ShaderPropertySheet* properties = nullptr;
    // The component's instance ID; 0 for a renderer that is not a component.
    int32_t rendererInstanceID = 0;
    Renderer* renderer = nullptr;
    IntermediateRenderer* intermediate = nullptr;

    uint16_t GetRendererType() const { return rendererFlags & 0x3F; }
    bool IsMirrored() const { return (transformFlags & 4) != 0; }
    bool ReceivesShadows() const { return (rendererFlags & 0x100) != 0; }
    uint32_t GetLightmapIndices() const { return uint32_t(lightmapIndex) | (uint32_t(dynamicLightmapIndex) << 16); }
};

// The ambient and light-probe environment every object of one render loop shares, filled once
// per loop by FillObjectLightingContext.
struct ObjectLightingContext
{
    enum ProbeFlags : uint32_t
    {
        // The scene's light-probe set holds probes.
        kLightProbeData = 1,
        // ... and cells to look them up in.
        kLightProbeTetrahedra = 2,
    };
    float ambientSH[27] = {};
    // The weight of the second probe coefficient set.
    float lightingRecordValue = 1.0f;
    // The loaded probe set's cells, baked coefficients, occlusion and second coefficient set;
    // all null without a set.
    const void* probeTetrahedra = nullptr;
    const void* probeCoefficients = nullptr;
    const void* probeOcclusion = nullptr;
    const void* probeSecondCoefficients = nullptr;
    uint32_t probeFlags = 0;
};

// The node's lightmap mode for a pass: 0 lightmapped, 1 neither lightmaps nor probes, 4
// lightmapped with probes, 6 probes only.
int GetNodeLightmapMode(const ObjectLightingContext& context, const RenderNode& node, int pass);

struct CullingResults;
struct RenderNodeExtractionJob;
struct SceneNodeListView;

// The visible renderers' nodes of one camera render, with the pages their material lists live
// in. The render loops work on the queue alone.
struct RenderNodeQueue
{
    explicit RenderNodeQueue(MemLabelId label = kMemTempJobAlloc);
    ~RenderNodeQueue();
    RenderNodeQueue(const RenderNodeQueue&) = delete;
    RenderNodeQueue& operator=(const RenderNodeQueue&) = delete;

    // Runs the nodes' clean-ups, drops their material references and frees the pages.
    void Clear();
    // Bytes for a node's draw data from the frame's pages, freed with them. Inline: the renderers
    // below the cameras fill their nodes' draw data.
    void* AllocateNodeData(size_t bytes)
    {
        // Draw data holds pointers and matrices: it starts 16-byte aligned.
        cursor.usedBytes = std::min(cursor.pageSize, (cursor.usedBytes + 15) & ~size_t(15));
        return cursor.Allocate(bytes);
    }
    // Jobs that must be done before the queue is used or destroyed.
    void AddFence(const JobFence& fence);
    void WaitForJobs();

    // Starts the extraction of the culled nodes in jobs after `dependency`; null when nothing
    // is visible.
    RenderNodeExtractionJob* PrepareRenderNodes(const CullingResults& results, const JobFence& dependency);
    // Waits for the jobs, extracts the deferred nodes on the main thread; whether any node was
    // extracted.
    bool CompleteRenderNodes(RenderNodeExtractionJob* job);
    bool ExtractRenderNodes(const CullingResults& results);

    dynamic_array<RenderNode> nodes;
    PageAllocator pages;
    PageAllocatorCursor cursor;
    dynamic_array<JobFence> fences;
};

// What one extraction job hands a renderer type's extraction function.
struct RenderNodeJobContext
{
    const SceneNodeListView* lists = nullptr;
    // The job's own output: node `produced` is the next one to write.
    RenderNode* output = nullptr;
    int produced = 0;
    PageAllocatorCursor pages;
    // Each type's per-job state, from its set-up function.
    void* typeStates[16] = {};
    // The scene's light probes, resolved on the main thread (resolving may load).
    const LightProbes* lightProbes = nullptr;
    // {list, index} of the nodes left for the main thread, in order.
    dynamic_array<std::pair<int, int>> deferred;
    // The node of the list's entry is written (or deferred) by the type's function.
    RenderNode& AppendNode() { return *new (&output[produced++]) RenderNode(); }
};

inline constexpr int kRenderNodeExtractorCount = 16;
inline constexpr int kRenderNodesPerJob = 128;

// Fills the node of one visible entry in a job, or defers it with DeferToMainThread.
using RenderNodeJobExtract = void (*)(RenderNodeJobContext& context, int list, int index, void* userData);
using RenderNodeJobSetup = void* (*)(void* userData);
using RenderNodeJobCleanup = void (*)(void* state, void* userData);
// Adds the entry's node on the main thread; its index, or -1 for none.
using RenderNodeMainThreadExtract = int (*)(RenderNodeQueue& queue, const SceneNodeListView& list, int index);

// Each renderer module registers its type's job extraction at start-up; a type without one is
// extracted on the main thread.
void RegisterRenderNodeExtractor(int type, void* userData, RenderNodeJobExtract extract, RenderNodeJobSetup setup, RenderNodeJobCleanup cleanup);
void RegisterMainThreadRenderNodeExtractor(int type, RenderNodeMainThreadExtract extract);
void DeferToMainThread(RenderNodeJobContext& context, int list, int index);
// The scene node a job extraction fills, or null: an entry of a list without scene nodes goes to
// the main thread, and a node removed while the scene was locked is skipped.
const SceneNode* JobExtractionNode(RenderNodeJobContext& context, int list, int index);

// Brings the scene's renderers up to date before a camera culls them: the installed particle
// module finishes its update jobs, then the renderer types' prepare hooks run and one update
// pass over the changed transforms; then moved lights and the light-probe proxy volumes.
void UpdateRenderersBeforeCameraRender(RendererScene& scene);

// The live material of the instance ID, without loading; null for 0.
Material* FindLoadedMaterial(int32_t instanceID);
// Whether every slot is empty or names a loaded material whose shared data is built and current.
bool AreMaterialsReady(const Renderer& renderer);

// The renderer-data copy, layer, LOD-fade value and identity of the node; the other fields
// cleared.
void FillNodeBase(Renderer& renderer, float lodFade, RenderNode& node);
void FillNodeBase(IntermediateRenderer& renderer, float lodFade, RenderNode& node);
// The node's probe volume, proxy volume and light-probe cell. A renderer blending probes (or
// asking for a proxy volume it has not got) gets its cell searched from its hint, which keeps
// the cell found; one lit by a fixed probe takes that probe. Null probes or volumes: none.
void FillNodeLighting(Renderer& renderer, const AABB& bounds, const LightProbes* probes, const ProxyVolumeRegistry* volumes, RenderNode& node);
// The material list from the frame's pages: each slot's material, loading it and building its
// shared data as needed (main thread); the default material's data and queue -1 for a missing one.
void FillNodeMaterials(Renderer& renderer, PageAllocatorCursor& pages, RenderNode& node);
void FillNodeMaterials(IntermediateRenderer& renderer, PageAllocatorCursor& pages, RenderNode& node);
// The same from loaded materials with built shared data only, so off the main thread too.
void FillNodeMaterialsLoaded(Renderer& renderer, PageAllocatorCursor& pages, RenderNode& node);
// Clears the node's reflection- and light-probe usage and its probe indices.
void ClearNodeProbeUsage(RenderNode& node);

// Appends the renderer's node with its kind's draw block (none when the kind has nothing to
// draw); answers its index.
int FillRenderNode(RenderNodeQueue& queue, Renderer& renderer, float lodFade);
int FillRenderNode(RenderNodeQueue& queue, IntermediateRenderer& renderer, float lodFade);
