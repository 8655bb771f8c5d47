/*
 * Draws depth, or a replacement shader's output, for a scene's render nodes or for a list of them.
 * The entry points turn each drawable material slot into an item with integer sort keys and
 * collect the items in a heap-allocated pass. The Execute functions schedule the sort as a job,
 * cut the sorted range into shares and hand these to the device, whose jobs set up shader passes
 * and draw. The pass holds a reference on the shared render data that items index into, and
 * gathers the jobs' draw counts in an atomic. Once handed to an Execute function, a pass is
 * released there and must not be touched again.
 */
#include "Runtime/Camera/renderloop/DepthPass.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/drawing/DrawBatcher.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Camera/settings/GraphicsSettings.h"
#include "Runtime/Camera/renderloop/RenderLoopContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/Camera/culling/SharedRenderData.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <algorithm>
#include <cstring>

namespace
{
// Nodes whose both shadow-casting bits are set cast shadows only: no depth of their own.
constexpr uint16_t kShadowsOnlyBits = 0xC0;
// Inclusive: a slot in queue 2500 is drawn, one in 2501 is left out. The replacement pass has no
// such limit.
constexpr int kDepthPassQueueLast = 2500;

// The view-space z of the node's bounds centre (negative in front of the camera).
float ViewZ(const Matrix4x4f& worldToCamera, const RenderNode& node)
{
    // Row 2 of the matrix times the centre with w = 1. With a view that only moves z by -10, a
    // centre at z = 3 gives -7.
    const Vector3f& c = node.worldAABB.m_Center;
    return worldToCamera.Get(2, 0) * c.x + worldToCamera.Get(2, 1) * c.y + worldToCamera.Get(2, 2) * c.z + worldToCamera.Get(2, 3);
}

// The depth pass's item of a node's slot; false when the slot is not drawn.
bool MakeDepthItem(const RenderNode& node, int nodeIndex, int slot, float distance, const ShaderReplacement& replacement, DepthPassItem& out)
{
    const RenderMaterialSlot& materialSlot = node.materials[slot];
    Material* material = materialSlot.material;
    Shader* own = material != nullptr ? material->GetShader() : nullptr;
    if (own == nullptr)
        return false;
    // A custom queue of 0 or more overrides the material's own, so 0 is a real override and only a
    // negative value means none.
    const int queue = materialSlot.customQueue >= 0 ? materialSlot.customQueue : material->GetRenderQueue();
    if (queue > kDepthPassQueueLast)
        return false;
    // The sub-shader is picked with the slot's own shader and material, even when the drawing
    // shader is the replacement; a negative index drops the slot.
    const int subShader = GetReplacementSubShaderIndex(*own, replacement, *material);
    if (subShader < 0)
        return false;
    Shader* shader = replacement.shader != nullptr ? replacement.shader : own;
    int passIndex = 0;
    // Only the existence of a caster pass matters here. The index is discarded, and DepthPassJob
    // looks the pass up again from the shader and sub-shader kept in the item.
    if (shader->GetShadowCasterPassToUse(subShader, &passIndex) == nullptr)
        return false;
    DepthPassItemKeys(material->GetInstanceID(), node.staticBatchFirstSubMesh, node.staticBatchSubMeshCount, node.meshSortValue, subShader, distance,
        out.keyA, out.keyB);
    out.node = nodeIndex;
    out.subShader = subShader;
    out.shader = shader;
    out.materialSlot = slot;
    return true;
}

// Unlike MakeDepthItem it needs a replacement shader and asks neither for a queue limit nor for a
// shadow-caster pass, so transparent slots can produce items too.
bool MakeReplacementItem(const RenderNode& node, int nodeIndex, int slot, float distance, const ShaderReplacement& replacement,
    ReplacementPassItem& out)
{
    Material* material = node.materials[slot].material;
    Shader* own = material != nullptr ? material->GetShader() : nullptr;
    if (own == nullptr || replacement.shader == nullptr)
        return false;
    const int subShader = GetReplacementSubShaderIndex(*own, replacement, *material);
    const ShaderLab::RuntimeShader* runtime = replacement.shader->GetShaderLabShader();
    // ReplacementPassJob fetches the sub-shader by this index with no checks of its own, so a
    // missing runtime shader or an index past the end has to be refused here.
    if (subShader < 0 || runtime == nullptr || subShader >= runtime->GetSubShaderCount())
        return false;
    DepthPassItemKeys(material->GetInstanceID(), node.staticBatchFirstSubMesh, node.staticBatchSubMeshCount, node.meshSortValue, subShader, distance,
        out.keyA, out.keyB);
    out.node = nodeIndex;
    out.subShader = subShader;
    out.shader = replacement.shader;
    out.materialSlot = slot;
    out.lodFade = node.lodFade;
    // The sorting value outranks the keys in ReplacementPassItemLess, and the order value settles
    // what the keys leave equal.
    out.sortingValue = node.sortingValue;
    out.sortingGroupWord = node.sortingGroupWord;
    out.orderValue = node.orderValue;
    return true;
}

// The current camera's view; the device's outside a camera render.
Matrix4x4f CurrentWorldToCamera(const GfxDevice& device)
{
    const Camera* camera = GetRenderManager().GetCurrentCamera();
    return camera != nullptr ? camera->GetWorldToCameraMatrix() : device.GetViewMatrix();
}

// Without build settings batching counts as enabled; bit 0 of the options vetoes it either way, so
// options = 1 answers false.
bool DynamicBatchingAllowed(uint32_t options)
{
    const BuildSettings* build = GetBuildSettingsPtr();
    return (build == nullptr || build->GetEnableDynamicBatching()) && (options & 1) == 0;
}

// Must run before any item is made from the nodes, because their distances are measured with the
// view stored here.
void FillDepthPass(const GfxDevice& device, DepthPass& pass, uint32_t options)
{
    pass.worldToCamera = CurrentWorldToCamera(device);
    const QualitySettings* quality = FindQualitySettings();
    // Without quality settings the projection is 0, which leaves the split-spheres keyword off in
    // ExecuteDepthPass.
    pass.shadowProjection = quality != nullptr ? quality->GetCurrent().shadowProjection : 0;
    pass.dynamicBatching = DynamicBatchingAllowed(options);
    pass.instancing = true;
}

// Job entry point; userData is the pass's own item array, sorted in place. Nothing may add items
// or release the pass until the sort fence has completed.
template<typename Item>
void SortItemsJob(void* userData)
{
    dynamic_array<Item>& items = *static_cast<dynamic_array<Item>*>(userData);
    if constexpr (std::is_same_v<Item, DepthPassItem>)
        std::sort(items.begin(), items.end(), DepthPassItemLess);
    else
        std::sort(items.begin(), items.end(), ReplacementPassItemLess);
}

// Sorts in a job, runs the device's jobs after it and releases the pass and the scratches.
template<typename Pass>
int ExecutePass(GfxDevice& device, Pass& pass, GfxDeviceAsyncCommand::JobFunc job)
{
    using Item = typename decltype(pass.items)::value_type;
    // At least 1, since both callers return early on an empty pass. The job count never exceeds
    // it, so each share holds at least one item.
    const int count = int(pass.items.size());
    // The item count is fixed by now and sorting does not change it, so the shares below can be
    // cut while the sort is still running.
    ScheduleJob(pass.sortFence, SortItemsJob<Item>, &pass.items);
    const int jobs = DepthPassJobCount(device.GetRenderLoopJobCount(count), count);
    const int perJob = count / jobs;
    dynamic_array<GfxDeviceAsyncCommand::ArgScratch*> scratches(kMemTempAlloc);
    for (int j = 0; j < jobs; ++j)
    {
        DepthOrReplacementPassScratch* scratch = new DepthOrReplacementPassScratch();
        // Each job gets its own copy of the global shader state, because setting up a pass works
        // on that state and parallel jobs would otherwise disturb one another.
        scratch->passState.CopyFrom(GetShaderGlobalState());
        scratch->firstItem = j * perJob;
        // The last job also takes the remainder: 1000 items over 3 jobs give shares of 333, 333
        // and 334.
        scratch->itemCount = j == jobs - 1 ? count - j * perJob : perJob;
        scratches.push_back(scratch);
    }
    // The sort fence goes along because the shares are index ranges of the sorted array: a job
    // that started earlier would read items while they move.
    device.ExecuteRenderJobs(jobs, job, scratches.data(), &pass, pass.sortFence);
    CompleteFence(pass.sortFence);
    for (GfxDeviceAsyncCommand::ArgScratch* scratch : scratches)
        scratch->Release();
    // Read before the release on the next line, after which the pass may no longer exist.
    const int draws = pass.draws.load(std::memory_order_relaxed);
    device.ReleaseAsyncCommandArg(&pass);
    return draws;
}

// Draws the node's slot with the pass set up last.
int DrawItemNode(GfxDevice& device, const RenderNodeQueue& nodes, int nodeIndex, int slot, int channels)
{
    const RenderNode& node = nodes.nodes[size_t(nodeIndex)];
    // Negative channels mean that the shader pass could not be set up, and a node may have no draw
    // function; neither counts as a draw.
    if (channels < 0 || node.draw.single == nullptr)
        return 0;
    // The sign belongs to the node and not to the shader pass, so it is set for every draw; the
    // jobs put it back to false when they end.
    DrawBatcher::SetMirroredSign(device, node.IsMirrored());
    device.SetWorldMatrixAndType(node.worldMatrix, node.transformFlags);
    return node.draw.single(device, nodes, nodeIndex, uint32_t(channels), slot);
}
}

// Instance ID 10, first sub-mesh 2 and mesh sort value 3 give key A 0x05020003. With sub-shader 0,
// a nonzero batch count and distance -10, key B is 0x00000F04: the mesh gives 0xC00 and the
// distance 0x304.
void DepthPassItemKeys(int32_t materialInstanceID, int firstStaticBatchSubMesh, int staticBatchSubMeshCount, int32_t meshSortValue, int subShader,
    float distance, uint32_t& keyA, uint32_t& keyB)
{
    keyA = ((uint32_t(materialInstanceID) >> 1) & 0xFFu) << 24 | (uint32_t(firstStaticBatchSubMesh) & 0xFFu) << 16 | (uint32_t(meshSortValue) & 0xFFFFu);
    // The distance is compared by its bit pattern. Negative floats grow as unsigned integers with
    // their magnitude, so in front of the camera nearer comes first, in coarse steps: -8 and -10
    // both give 0x304, -12 gives 0x305. Integer keys also keep the ordering valid for a NaN
    // distance.
    uint32_t bits = 0;
    std::memcpy(&bits, &distance, sizeof(bits));
    // Nodes outside a static batch share one all-ones mesh field, so within a sub-shader the
    // distance orders them next. Batched nodes are grouped by the low 14 bits of their mesh sort
    // value before distance counts.
    const uint32_t mesh = staticBatchSubMeshCount == 0 ? 0xFFFC00u : (uint32_t(meshSortValue) << 10) & 0xFFFC00u;
    keyB = (uint32_t(subShader) & 0xFFu) << 24 | mesh | (bits >> 22);
}

bool DepthPassItemLess(const DepthPassItem& a, const DepthPassItem& b)
{
    // Key B forms the high half, so sub-shader, mesh and distance all outrank the material in key
    // A.
    const uint64_t ka = uint64_t(a.keyB) << 32 | a.keyA, kb = uint64_t(b.keyB) << 32 | b.keyA;
    if (ka != kb)
        return ka < kb;
    return a.materialSlot < b.materialSlot;
}

bool ReplacementPassItemLess(const ReplacementPassItem& a, const ReplacementPassItem& b)
{
    // Compared ahead of the keys, so grouping by material or mesh never reorders items with
    // different sorting values.
    if (a.sortingValue != b.sortingValue)
        return a.sortingValue < b.sortingValue;
    const uint64_t ka = uint64_t(a.keyB) << 32 | a.keyA, kb = uint64_t(b.keyB) << 32 | b.keyA;
    if (ka != kb)
        return ka < kb;
    // The comparison is reversed: between items with equal keys, order value 5 is drawn before 2.
    return a.orderValue > b.orderValue;
}

DepthPass::DepthPass(SharedRenderData& data)
    : shared(&data), items(kMemTempJobAlloc)
{
    // Paired with the release in the destructor, so the render nodes the jobs index stay alive as
    // long as the pass does.
    shared->AddRef();
}

DepthPass::~DepthPass()
{
    shared->Release();
}

ReplacementPass::ReplacementPass(SharedRenderData& data)
    : shared(&data), items(kMemTempJobAlloc)
{
    shared->AddRef();
}

ReplacementPass::~ReplacementPass()
{
    shared->Release();
}

int DepthPassJobCount(int deviceJobs, int count)
{
    // 600 items on a device offering 8 jobs run as 600 / 256 + 1 = 3. The lower bound of 1 holds
    // even if the device offers none, which keeps the division in ExecutePass valid.
    return std::max(1, std::min(deviceJobs, count / 256 + 1));
}

int RenderDepthPassForNodes(GfxDevice& device, SharedRenderData& shared, const ShaderReplacement& replacement, uint32_t options)
{
    const RenderNodeQueue& nodes = shared.renderNodes;
    if (nodes.nodes.empty())
        return 0;
    DepthPass* pass = new DepthPass(shared);
    FillDepthPass(device, *pass, options);
    pass->items.reserve(nodes.nodes.size());
    for (size_t n = 0; n < nodes.nodes.size(); ++n)
    {
        const RenderNode& node = nodes.nodes[n];
        // Both bits have to be set: a node with only 0x40 or only 0x80 still gets depth.
        if ((node.rendererFlags & kShadowsOnlyBits) == kShadowsOnlyBits)
            continue;
        const float distance = ViewZ(pass->worldToCamera, node);
        for (uint32_t slot = 0; slot < node.materialCount; ++slot)
        {
            DepthPassItem item;
            if (MakeDepthItem(node, int(n), int(slot), distance, replacement, item))
                pass->items.push_back(item);
        }
    }
    return ExecuteDepthPass(device, *pass);
}

// The list decides what is considered: the shadows-only bits are not tested here, and each entry
// names a single slot. Entry node indices must refer to the render nodes of `shared`.
int RenderDepthPassForList(GfxDevice& device, const dynamic_array<RenderObjectEntry>& list, SharedRenderData& shared,
    const ShaderReplacement& replacement, uint32_t options)
{
    if (list.empty())
        return 0;
    DepthPass* pass = new DepthPass(shared);
    FillDepthPass(device, *pass, options);
    pass->items.reserve(list.size());
    const RenderNodeQueue& nodes = shared.renderNodes;
    for (const RenderObjectEntry& entry : list)
    {
        const RenderNode& node = nodes.nodes[size_t(entry.node)];
        DepthPassItem item;
        if (MakeDepthItem(node, entry.node, entry.materialSlot, entry.sortDistance, replacement, item))
            pass->items.push_back(item);
    }
    return ExecuteDepthPass(device, *pass);
}

int RenderReplacementPassForNodes(GfxDevice& device, SharedRenderData& shared, Shader& replacementShader, const char* tagName)
{
    const RenderNodeQueue& nodes = shared.renderNodes;
    if (nodes.nodes.empty())
        return 0;
    // A null or empty tag name becomes tag 0, not a lookup of an empty name.
    const ShaderReplacement replacement {&replacementShader, tagName != nullptr && tagName[0] != '\0' ? ShaderLab::GetShaderTagID(tagName) : 0};
    ReplacementPass* pass = new ReplacementPass(shared);
    pass->worldToCamera = CurrentWorldToCamera(device);
    pass->dynamicBatching = DynamicBatchingAllowed(0);
    pass->items.reserve(nodes.nodes.size());
    for (size_t n = 0; n < nodes.nodes.size(); ++n)
    {
        const RenderNode& node = nodes.nodes[n];
        // Distances come from the view stored above; every node takes part, shadows-only ones
        // included.
        const float distance = ViewZ(pass->worldToCamera, node);
        for (uint32_t slot = 0; slot < node.materialCount; ++slot)
        {
            ReplacementPassItem item;
            if (MakeReplacementItem(node, int(n), int(slot), distance, replacement, item))
                pass->items.push_back(item);
        }
    }
    return ExecuteReplacementPass(device, *pass);
}

int RenderReplacementPassForList(GfxDevice& device, const dynamic_array<RenderObjectEntry>& list, SharedRenderData& shared,
    const ShaderReplacement& replacement)
{
    if (list.empty())
        return 0;
    ReplacementPass* pass = new ReplacementPass(shared);
    pass->worldToCamera = CurrentWorldToCamera(device);
    pass->dynamicBatching = DynamicBatchingAllowed(0);
    pass->items.reserve(list.size());
    const RenderNodeQueue& nodes = shared.renderNodes;
    for (const RenderObjectEntry& entry : list)
    {
        ReplacementPassItem item;
        if (MakeReplacementItem(nodes.nodes[size_t(entry.node)], entry.node, entry.materialSlot, entry.sortDistance, replacement, item))
            pass->items.push_back(item);
    }
    return ExecuteReplacementPass(device, *pass);
}

int ExecuteDepthPass(GfxDevice& device, DepthPass& pass)
{
    // An empty pass must still be released, or it and its reference on the shared data would leak.
    if (pass.items.empty())
    {
        device.ReleaseAsyncCommandArg(&pass);
        return 0;
    }
    // Shadow casters are drawn as for a directional light's shadow map.
    ShaderKeywordSet& keywords = ShaderLab::GetGlobalShaderKeywords();
    // A copy, not a reference: the changes below go straight into the global keywords, and this is
    // what puts them back after the draws.
    const ShaderKeywordSet saved = keywords;
    keywords.Enable(kKeywordShadowsDepth);
    keywords.Disable(kKeywordShadowsScreen);
    keywords.Disable(kKeywordShadowsCube);
    keywords.Disable(kKeywordShadowsSoft);
    if (pass.shadowProjection == 1)
        keywords.Enable(kKeywordShadowsSplitSpheres);
    else
        keywords.Disable(kKeywordShadowsSplitSpheres);
    // The keywords have to be in place by now, as ExecutePass copies the global shader state for
    // its jobs.
    const int draws = ExecutePass(device, pass, DepthPassJob);
    keywords = saved;
    return draws;
}

int ExecuteReplacementPass(GfxDevice& device, ReplacementPass& pass)
{
    if (pass.items.empty())
    {
        device.ReleaseAsyncCommandArg(&pass);
        return 0;
    }
    return ExecutePass(device, pass, ReplacementPassJob);
}

void DepthPassJob(GfxDeviceAsyncCommand::ArgScratch* scratchArg, const GfxDeviceAsyncCommand::Arg* passArg)
{
    DepthOrReplacementPassScratch& scratch = *static_cast<DepthOrReplacementPassScratch*>(scratchArg);
    // The device hands the argument over as const, but the job must add to the draw counter. The
    // items are only read, so the jobs can share them.
    DepthPass& pass = *const_cast<DepthPass*>(static_cast<const DepthPass*>(passArg));
    GfxDevice& device = *scratch.device;
    const RenderNodeQueue& nodes = pass.shared->renderNodes;
    device.SetViewMatrix(pass.worldToCamera);
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    int biasIndex = -1;
    // Zeroed so that a caster pass reading this vector does not offset the depth by a bias left
    // from earlier drawing. The dirty flag marks the changed values.
    if (FindBuiltinVectorParam("zizav_LightShadowBias", &biasIndex) && biasIndex >= 0)
    {
        values.vectors[biasIndex] = {0.0f, 0.0f, 0.0f, 0.0f};
        values.dirty = 1;
    }
    const Material* lastMaterial = nullptr;
    const Shader* lastShader = nullptr;
    // No packed value can equal this, as those fit in 16 bits, so the first item always sets up
    // its pass.
    uint32_t lastPacked = ~0u;
    int channels = -1, draws = 0;
    for (int i = scratch.firstItem; i < scratch.firstItem + scratch.itemCount; ++i)
    {
        const DepthPassItem& item = pass.items[size_t(i)];
        const RenderNode& node = nodes.nodes[size_t(item.node)];
        Material* material = node.materials[item.materialSlot].material;
        // Sub-shader in the low 15 bits, mirroring in bit 15: sub-shader 1 on a mirrored node
        // packs to 0x8001. A change of mirroring thus forces a new pass set-up.
        const uint32_t packed = (uint32_t(item.subShader) & 0x7FFF) | (node.IsMirrored() ? 0x8000u : 0u);
        // The sort brings like items together, so runs sharing material, shader and sub-shader
        // reuse one set-up. The channels of the last set-up stay valid for the run, including -1,
        // which skips all its draws.
        if (material != lastMaterial || item.shader != lastShader || packed != lastPacked)
        {
            int passIndex = 0;
            ShaderLab::Pass* caster = item.shader->GetShadowCasterPassToUse(item.subShader, &passIndex);
            channels = caster != nullptr ? material->SetPassWithShader(*caster, item.shader, nullptr, nullptr, &scratch.passState) : -1;
            lastMaterial = material;
            lastShader = item.shader;
            lastPacked = packed;
        }
        draws += DrawItemNode(device, nodes, item.node, item.materialSlot, channels);
    }
    DrawBatcher::SetMirroredSign(device, false);
    // One addition per job. Relaxed order is enough for a plain sum that guards no other data.
    pass.draws.fetch_add(draws, std::memory_order_relaxed);
}

void ReplacementPassJob(GfxDeviceAsyncCommand::ArgScratch* scratchArg, const GfxDeviceAsyncCommand::Arg* passArg)
{
    DepthOrReplacementPassScratch& scratch = *static_cast<DepthOrReplacementPassScratch*>(scratchArg);
    ReplacementPass& pass = *const_cast<ReplacementPass*>(static_cast<const ReplacementPass*>(passArg));
    GfxDevice& device = *scratch.device;
    const RenderNodeQueue& nodes = pass.shared->renderNodes;
    device.SetViewMatrix(pass.worldToCamera);
    int draws = 0;
    for (int i = scratch.firstItem; i < scratch.firstItem + scratch.itemCount; ++i)
    {
        const ReplacementPassItem& item = pass.items[size_t(i)];
        Material* material = nodes.nodes[size_t(item.node)].materials[item.materialSlot].material;
        const ShaderLab::SubShader& subShader = item.shader->GetShaderLabShader()->GetSubShader(item.subShader);
        // With several passes per item the set-up is repeated for each one, in sub-shader order,
        // and nothing is carried over between items. The set-up is an argument of the draw call,
        // so it is done before the node's matrix is set.
        for (int p = 0; p < subShader.GetPassCount(); ++p)
            draws += DrawItemNode(
                device, nodes, item.node, item.materialSlot, material->SetPassWithShader(*subShader.GetPass(p), item.shader, nullptr, nullptr, &scratch.passState));
    }
    DrawBatcher::SetMirroredSign(device, false);
    pass.draws.fetch_add(draws, std::memory_order_relaxed);
}

int RenderDepthPass(GfxDevice& device, const RenderLoopContext& context)
{
    // The default replacement has no shader, so each slot is drawn with its own, and options of 0
    // leave batching to the build settings.
    return context.shared != nullptr ? RenderDepthPassForNodes(device, *context.shared, ShaderReplacement(), 0) : 0;
}

int RenderReplacementPass(GfxDevice& device, const RenderLoopContext& context, Shader& replacement, int tagID)
{
    if (context.shared == nullptr)
        return 0;
    const ShaderReplacement pair {&replacement, tagID};
    return RenderReplacementPassForList(device, context.opaqueList, *context.shared, pair) +
           RenderReplacementPassForList(device, context.transparentList, *context.shared, pair);
}

int FinishDepthTexturesForList(GfxDevice& device, const RenderLoopContext& context, RenderTexture* depthTexture, RenderTexture* depthNormalsTexture,
    const dynamic_array<RenderObjectEntry>& list, bool standaloneDepth, bool skipDepth)
{
    if (depthTexture == nullptr || list.empty() || context.shared == nullptr || context.camera == nullptr)
        return 0;
    Camera& camera = *context.camera;
    // The scene's depth, which the objects' depth is tested against.
    RenderSurfaceBase* cameraDepth = device.GetActiveRenderDepthSurface();
    int draws = 0;
    if (!skipDepth && GetGraphicsCaps().hasDepthStencilTextures && (camera.GetDepthTextureMode() & kDepthTextureModeDepth) != 0)
    {
        RenderSurfaceBase* color = depthTexture->GetColorSurface();
        // A standalone depth texture, or one without a colour surface, is made active by itself.
        // Otherwise its colour surface is paired with the camera's depth, so objects hidden by the
        // scene do not write to it.
        const bool bound = standaloneDepth || color == nullptr ? RenderTexture::SetActive(depthTexture)
                                                               : RenderTexture::SetRenderTargets(1, &color, cameraDepth, depthTexture, 0, -1, 0, 0);
        if (bound)
        {
            draws += RenderDepthPassForList(device, list, *context.shared, ShaderReplacement(), 0);
            // The pass replaced the device's view and the targets were rebound, so the camera's
            // set-up is applied again before anything else draws.
            camera.SetupRender(device, false);
        }
    }
    const GraphicsSettings* settings = FindGraphicsSettings();
    if (depthNormalsTexture != nullptr && (camera.GetDepthTextureMode() & kDepthTextureModeDepthNormals) != 0 && settings != nullptr &&
        settings->m_DepthNormals.m_Mode != 0)
    {
        PPtr<Shader> reference;
        reference.SetInstanceID(settings->m_DepthNormals.m_Shader.GetInstanceID());
        Shader* shader = reference;
        RenderSurfaceBase* color = depthNormalsTexture->GetColorSurface();
        // The camera's depth surface was fetched before the block above could rebind the targets,
        // so this still tests against the scene. If the shader does not resolve or binding fails,
        // the normals are skipped and the depth draws still count.
        if (shader != nullptr && color != nullptr && RenderTexture::SetRenderTargets(1, &color, cameraDepth, depthNormalsTexture, 0, -1, 0, 0))
        {
            draws += RenderReplacementPassForList(device, list, *context.shared, ShaderReplacement {shader, ShaderLab::GetShaderTagID("RenderType")});
            camera.SetupRender(device, false);
        }
    }
    return draws;
}
