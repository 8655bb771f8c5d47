/*
 * Fills the G-buffer of a deferred render loop. The driver obtains and clears the targets, then
 * cuts the draw order into ranges and hands each to a job. A job walks its range, sets each
 * object's own values, and starts a new batch whenever the material, pass or other draw state
 * changes. All jobs read the same loop object and add to its atomic counters, while keywords and
 * pass state live in a scratch per job. Lightmap data has to be in the loop before the jobs start,
 * because they only read it.
 */
#include "Runtime/Camera/deferred/DeferredRenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/deferred/DeferredRenderLoopInternal.h"
#include "Runtime/Camera/drawing/DrawBatcher.h"
#include "Runtime/Camera/renderloop/ForwardRenderLoop.h"
#include "Runtime/Camera/drawing/LODFadeParameters.h"
#include "Runtime/Camera/lights/LightColorBindings.h"
#include "Runtime/Camera/probes/LightProbeSampling.h"
#include "Runtime/Camera/lights/LightmapParameters.h"
#include "Runtime/Camera/lights/LightmapSource.h"
#include "Runtime/Camera/renderloop/PerObjectDrawStates.h"
#include "Runtime/Camera/probes/ProbeShaderParameters.h"
#include "Runtime/Camera/probes/ProxyVolumeParameters.h"
#include "Runtime/Camera/probes/ReflectionProbes.h"
#include "Runtime/Camera/renderloop/RenderLoopContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/Camera/culling/SharedRenderData.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/textures/BuiltinTextures.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <algorithm>
#include <atomic>

using namespace DeferredRenderLoopInternal;

uint32_t DeferredPackedDrawState(int subShaderIndex, const RenderNode& node)
{
    return (uint32_t(subShaderIndex) & 0x7FFF) | (node.IsMirrored() ? 0x8000u : 0u) | (node.lodFade != 0.0f ? 0x10000u : 0u) | (node.lodFade < 0.0f ? 0x20000u : 0u);
}

// A difference here makes the job flush and set its state again. Anything set up only on such a
// change has to be covered by these fields, or an object would be drawn with the state of the one
// before it.
bool DeferredDrawKeysDiffer(const DeferredGBufferDrawKey& a, const DeferredGBufferDrawKey& b)
{
    return a.material != b.material || a.pass != b.pass || a.packedState != b.packedState || a.lightmapWord != b.lightmapWord || a.stencil != b.stencil;
}

namespace DeferredRenderLoopInternal
{
// Gives the slice argument for binding the targets: -1 in stereo modes 2 and 3, otherwise 0.
int StereoTargetSlice(const GfxDevice& device)
{
    const int mode = device.GetSinglePassStereo();
    return mode == 2 || mode == 3 ? -1 : 0;
}
}

// Clears the listed targets to zero and leaves them all bound together. The mask decides whether
// depth and stencil are cleared as well, and bindFlags what may be discarded on binding.
void ClearGBufferTargets(GfxDevice& device, int count, RenderSurfaceBase* const* colors, RenderTexture* const* textures, RenderSurfaceBase* depth,
    uint32_t mask, int bindFlags)
{
    const int stereoMode = device.GetSinglePassStereo();
    const ColorRGBAf clear(0, 0, 0, 0);
    if (stereoMode == 1)
    {
        for (int i = 0; i < count; ++i)
        {
            // In this mode each target is bound alone with the shared depth surface, so a mask
            // that includes depth clears it again for each target, to the same 1.0.
            RenderTexture::SetRenderTargets(1, &colors[i], depth, textures[i], 0, -1, 0, bindFlags);
            device.Clear(mask, clear, 1.0f, 0);
        }
        // The cleared contents are kept: nothing is discarded on this binding.
        RenderTexture::SetRenderTargets(count, colors, depth, textures[0], 0, -1, 0, 0);
        return;
    }
    RenderTexture::SetRenderTargets(count, colors, depth, textures[0], 0, -1, StereoTargetSlice(device), bindFlags);
    device.Clear(mask, clear, 1.0f, 0);
}

// Reports success through `count`: 4 or 5 targets, or 0 with every entry of `targets` null when a
// texture could not be had. In the second case no job was started and `classification` is still
// the caller's to wait on.
void RenderDeferredGBuffer(DeferredRenderLoop& loop, RenderTexture& target, RenderTexture* targets[5], bool hdr, JobFence& classification,
    const DeferredRenderLoopScratch& driverScratch, int& count, RenderSurfaceBase* depthOverride)
{
    GfxDevice& device = GetGfxDevice();
    RenderLoopContext& context = *loop.context;
    Camera& camera = *context.camera;
    CameraStackState* stack = GetRenderManager().GetCurrentStackState();
    count = 0;
    std::fill(targets, targets + 5, nullptr);
    device.SetUserBackfaceMode(false);
    // The test always passes and the reference value replaces only the bits in the write mask, so
    // other stencil bits survive. The reference itself is set per batch in the job.
    const DeviceStencilState* stencil =
        device.CreateStencilState(StencilOnBothFaces(255, kDeferredStencilGBufferWriteMask, kCompareAlways, kStencilReplace, kStencilKeep, kStencilKeep));
    const bool tenBit = GetGraphicsCaps().renderTextures.supportsFormat[8];
    // Only targets 2 and 3 use format 8, and only where it is supported; the others stay at format
    // 0.
    const int formats[5] = {0, 0, tenBit ? 8 : 0, tenBit ? 8 : 0, 0};
    static const int kBuiltinTypes[5] = {10, 11, 12, 13, 16};
    const int width = target.GetDataWidth(), height = target.GetDataHeight();
    int made = 5;
    RenderSurfaceBase* colors[5] = {};
    RenderSurfaceBase* listed[5] = {};
    RenderTexture* listedTextures[5] = {};
    // Collects the targets that are cleared to zero. With hdr these are 0, 1 and 2, because the
    // camera's own target serves as number 3; without it they are 0 to 3. Target 4 is never
    // listed, as it needs a different clear value.
    int listedCount = 0;
    for (int i = 0; i < 5; ++i)
    {
        if (i == 3 && hdr)
        {
            targets[3] = &target;
            colors[3] = target.GetColorSurface();
            continue;
        }
        if (i == 4 && driverScratch.shadowmaskMode != 1)
        {
            made = 4;
            break;
        }
        RenderTexture* texture = stack != nullptr ? stack->GetTemporaryBuiltin(kBuiltinTypes[i], width, height, 0, formats[i], 0, i >= 2 ? 1 : 0, 0, 1) : nullptr;
        // The lights need every target: without one nothing is drawn deferred.
        if (texture == nullptr)
        {
            std::fill(targets, targets + 5, nullptr);
            return;
        }
        texture->SetName("Deferred GBuffer");
        texture->SetFilterMode(0);
        texture->Create();
        targets[i] = texture;
        colors[i] = texture->GetColorSurface();
        if (i != 4)
        {
            listedTextures[listedCount] = texture;
            listed[listedCount++] = colors[i];
        }
    }
    RenderSurfaceBase* depth = depthOverride != nullptr ? depthOverride : target.GetDepthSurface();
    if (hdr)
    {
        // Target 3 is the camera's own image here, so it gets the camera's clear and not the zero
        // of the G-buffer. This happens before the other targets are bound.
        RenderTexture::SetActive(&target, 0, -1, StereoTargetSlice(device));
        camera.ClearTarget(device, true);
    }
    // A camera that clears nothing keeps the depth and stencil it has; what is cleared needs
    // no earlier contents.
    const bool keepsDepth = camera.GetClearFlags() == Camera::kClearNothing;
    const uint32_t mask = keepsDepth ? uint32_t(kClearColor) : uint32_t(kClearAll);
    const int bindFlags = kRTActivateDiscardColor | (keepsDepth ? 0 : kRTActivateDiscardDepth);
    if (made == 5)
    {
        // Fully lit until a light's shadowmask says otherwise.
        RenderTexture::SetRenderTargets(1, &colors[4], depth, targets[4], 0, -1, 0, 0);
        // Bound alone because a clear has one colour for all bound targets, and this one needs
        // ones where the others need zeros.
        device.Clear(mask, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
    }
    ClearGBufferTargets(device, listedCount, listed, listedTextures, depth, mask, bindFlags);
    if (!hdr)
    {
        // The lighting target starts at no light, which its encoding stores as white.
        RenderTexture::SetRenderTargets(1, &colors[3], depth, targets[3], 0, -1, 0, 0);
        // Has to follow ClearGBufferTargets, which also includes this target when hdr is off and
        // would overwrite the white with zero. Only colour is cleared, so the depth stays as it
        // is.
        device.Clear(kClearColor, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
    }
    // The clears above changed the binding, so the full set is bound again. Flags of 0 keep the
    // cleared contents.
    RenderTexture::SetRenderTargets(made, colors, depth, targets[0], 0, -1, StereoTargetSlice(device), 0);
    device.SetViewMatrix(context.worldToCamera);
    ExecuteCameraEvent(camera, 4);

    if (LightmapSource* source = FindLightmapSource())
    {
        // Acquired at most once per loop; a second acquire would overwrite the data already held.
        if (loop.lightmaps == nullptr)
            loop.lightmaps = source->AcquireRenderData();
        source->GetLightmapDecodeValues(loop.lightmapDecode);
        source->GetRealtimeLightmapDecodeValues(loop.realtimeLightmapDecode);
    }

    // The draw order split into the device's jobs, at least one (which then only sets up and
    // tears down its states).
    const int objectCount = int(loop.drawOrder.size());
    const int jobCount = std::max(1, device.GetRenderLoopJobCount(objectCount));
    // Adding one rounds up, so there are never more ranges than jobCount. 1000 objects in 4 jobs
    // with a minimum of 100 give 251 each, and the last range holds 247. A larger minimum gives
    // fewer, longer ranges.
    const int perJob = std::max(device.GetMinRenderLoopNodesPerJob(), objectCount / jobCount + 1);
    dynamic_array<GfxDeviceAsyncCommand::ArgScratch*> scratches(kMemTempAlloc);
    // The second condition lets an empty draw order through once, giving a single scratch with the
    // range 0 to 0.
    for (int first = 0; first < objectCount || scratches.empty(); first += perJob)
    {
        DeferredRenderLoopScratch* scratch = new DeferredRenderLoopScratch();
        // Each job gets a copy of the global state, since it switches keywords while drawing and
        // jobs may run side by side.
        scratch->passState.CopyFrom(GetShaderGlobalState());
        scratch->shadowmaskMode = driverScratch.shadowmaskMode;
        scratch->mainLightBakeClassOne = driverScratch.mainLightBakeClassOne;
        scratch->objectCount = driverScratch.objectCount;
        scratch->context = &context;
        // The scratch keeps a pointer to the context, so it takes its own reference.
        context.AddRef();
        scratch->stencil = stencil;
        scratch->firstObject = first;
        scratch->endObject = std::min(objectCount, first + perJob);
        scratches.push_back(scratch);
    }
    g_Stats.gbufferJobs = int(scratches.size());
    g_Stats.shadowmaskTarget = made == 5;
    device.ExecuteRenderJobs(int(scratches.size()), DeferredGBufferJob, scratches.data(), &loop, classification);
    // The fence went to the device with the jobs; resetting it leaves the caller nothing to wait
    // on again.
    classification = JobFence();
    ExecuteCameraEvent(camera, 5);
    for (GfxDeviceAsyncCommand::ArgScratch* scratch : scratches)
        scratch->Release();
    count = made;
}

namespace
{
// An object's own values before its passes: lightmap offset, LOD fade, light probes and their
// occlusion, proxy volume, and its reflection probes unless the deferred reflections pass draws them.
void SetGBufferObjectValues(PerObjectDrawStates& perObject, DrawBatcher& batcher, const DeferredRenderLoop& loop, const DeferredRenderLoopScratch& scratch,
    const LightProbes* probes, const RenderNode& node, int mode)
{
    const SharedRenderData* shared = loop.context->shared;
    SetLightmapScaleOffset(perObject.lightmap, node);
    SetLODFade(perObject.lodFade, node.lodFade);
    // The same probe source serves the light probes here and the occlusion below, so both sample
    // at the node's tetrahedron.
    ObjectProbeSource source;
    source.tetrahedron = node.tetrahedron;
    SetObjectSH(perObject.sh, nullptr, probes, source, mode);
    // Proxy volumes depend on the scene's light-probe data, so without it the node's volume index
    // is not looked at.
    if (shared != nullptr && shared->lightProbesHaveData)
    {
        GetProxyVolume(shared->proxyVolumes.data(), int(shared->proxyVolumes.size()), node.proxyVolumeIndex, perObject.proxyVolume);
        perObject.ApplyProxyVolume(batcher, node.proxyVolumeIndex, mode);
    }
    // The last argument is 1 only for an object with lightmap index 0xFFFF and a mode above 1
    // while shadowmask mode 1 is on.
    GetProbeOcclusion(perObject.occlusion, probes, source, node.lightmapIndex == 0xFFFF && mode > 1 && scratch.shadowmaskMode == 1 ? 1 : 0);
    // When the deferred reflections pass draws the probes, the black ones set at the start of the
    // job must stay in place, so nothing is updated per object.
    if ((loop.flags & kDeferredDrawsReflections) == 0 && shared != nullptr)
    {
        ReflectionProbeRecord record;
        GetRendererBlendInfo(shared->reflectionProbes, node, record);
        UpdateReflectionProbes(perObject.reflection, record);
    }
}
}

void DeferredGBufferJob(GfxDeviceAsyncCommand::ArgScratch* scratchArg, const GfxDeviceAsyncCommand::Arg* loopArg)
{
    DeferredRenderLoopScratch& scratch = *static_cast<DeferredRenderLoopScratch*>(scratchArg);
    // The job interface passes the loop as const, but the totals at the end have to be added to
    // it. They are atomic because every job shares this one object.
    DeferredRenderLoop& loop = *const_cast<DeferredRenderLoop*>(static_cast<const DeferredRenderLoop*>(loopArg));
    GfxDevice& device = *scratch.device;
    const RenderNodeQueue& nodes = *loop.context->renderNodes;
    const SharedRenderData* shared = loop.context->shared;
    ShaderKeywordSet& keywords = scratch.passState.keywords;
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    SetLightmapDecodeValues(GetGlobalShaderProperties(), loop.lightmapDecode, loop.realtimeLightmapDecode);

    DrawBatcher batcher;
    batcher.Begin(device, nodes, (loop.flags & kDeferredDynamicBatching) != 0, true);
    // The deferred reflections pass draws the probes: the objects' own reflections stay black.
    ReflectionProbeRecord defaults;
    if ((loop.flags & kDeferredDrawsReflections) != 0)
    {
        for (ReflectionProbeRecord::Probe& probe : defaults.probes)
        {
            probe.texture = builtintex::GetBlackCubeTextureID();
            probe.hdr[0] = probe.hdr[1] = 1.0f;
        }
        // Set once for the whole job, as SetGBufferObjectValues skips reflections under the same
        // flag.
        SetReflectionProbes(batcher, defaults);
    }
    else if (shared != nullptr)
        defaults = shared->defaultReflection;
    PerObjectDrawStates perObject;
    // Gives the per-object states a known starting point, since later calls update them object by
    // object.
    ResetPerObjectDrawStates(perObject, batcher, keywords, defaults);
    const LightProbes* probes = GetLightProbes();

    // Kept across objects, so neighbours in the draw order with equal keys can go into one batch.
    DeferredGBufferDrawKey last;
    int objectsDrawn = 0;
    for (int k = scratch.firstObject; k < scratch.endObject; ++k)
    {
        // One index into `passes`, `fallbackMarks` and `objects`, which run in parallel; the draw
        // order only decides the sequence.
        const int32_t index = loop.drawOrder[size_t(k)];
        ShaderLab::Pass* deferredPass = loop.passes[size_t(index)];
        // An object without a deferred pass, or with bit 0 of its fallback mark set, is not drawn
        // into the G-buffer.
        if (deferredPass == nullptr || (loop.fallbackMarks[size_t(index)] & 1) != 0)
            continue;
        const RenderObjectEntry& entry = loop.objects[size_t(index)];
        const RenderNode& node = nodes.nodes[size_t(entry.node)];
        Material* material = node.materials[entry.materialSlot].material;
        Shader* shader = entry.shader;
        const ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
        // A material that switches its DEFERRED passes off draws nothing here.
        if (material == nullptr || runtime == nullptr || MaterialDisablesLightMode(node.materials[entry.materialSlot].data, ShaderLab::kLightModeDeferred))
            continue;
        // A negative index means the entry did not fix a subshader, so the shader's active one is
        // used. The resolved index goes into the key.
        const int subShaderIndex = entry.subShaderIndex >= 0 ? entry.subShaderIndex : shader->GetActiveSubShaderIndex();
        ShaderLab::SubShader& subShader = runtime->GetSubShader(subShaderIndex);
        DeferredGBufferDrawKey key;
        key.material = node.materials[entry.materialSlot].data;
        key.shader = shader;
        key.packedState = DeferredPackedDrawState(subShaderIndex, node);
        key.lightmapWord = node.GetLightmapIndices();

        const int mode = GetNodeLightmapMode(loop.lightingContext, node, 1);
        SetGBufferObjectValues(perObject, batcher, loop, scratch, probes, node, mode);

        const RenderNodeItem item {entry.node, int(entry.materialSlot)};
        uint32_t stateWord = node.draw.instancingOptions;
        // The instancing bit is dropped for an object in a mode above 1 or with a lightmap index
        // below 0xFFFE. Index 3 loses it; index 0xFFFF in mode 1 keeps it.
        if (mode > 1 || node.lightmapIndex < 0xFFFE)
            stateWord &= ~uint32_t(kDrawBatcherInstancing);
        const uint32_t stencilValue = DeferredObjectStencil(node.lightmapIndex, mode, int(node.layer), loop.layers);
        bool drawn = false;
        // A subshader may hold several deferred passes. Each has its own key, so going from one to
        // the next starts a new batch.
        for (int p = 0; p < subShader.GetPassCount(); ++p)
        {
            ShaderLab::Pass* pass = subShader.GetPass(p);
            if (pass->GetLightMode() != ShaderLab::kLightModeDeferred)
                continue;
            key.pass = pass;
            key.stencil = stencilValue;
            if (DeferredDrawKeysDiffer(key, last) || !batcher.IsInstancingCompatible(stateWord))
            {
                // The waiting items belong to the old state and have to be drawn before any of the
                // calls below change it.
                batcher.Flush();
                last = key;
                const uint32_t fadeBits = (key.packedState >> 16) & 3u;
                // A positive fade has only the low bit and gives 1, a negative one has both and
                // gives -1, and no fade gives 0. The value 2 cannot occur, because a negative fade
                // is also nonzero.
                SetLODFadeKeywords(keywords, fadeBits == 3 ? -1 : int(fadeBits));
                DrawBatcher::SetMirroredSign(device, node.IsMirrored());
                SetupLightmaps(loop.lightmaps, key.lightmapWord, keywords, builtins);
                SetupShadowMaskTexture(scratch.shadowmaskMode == 1, loop.lightmaps, node, keywords, builtins);
                batcher.ApplyPassOf(scratch.passState, *material, *pass, shader, node.draw.instancingOptions, false);
                // The object's value is combined with the device's base value, so bits the device
                // reserves stay set in the reference.
                device.SetStencilState(scratch.stencil, device.StencilBaseValue() | int(stencilValue));
            }
            batcher.Add(item);
            // Counts an object once however many passes it has, and only if the batcher reported
            // channels of 0 or more for at least one of them.
            drawn = drawn || batcher.GetPassChannels() >= 0;
        }
        objectsDrawn += drawn ? 1 : 0;
    }
    // The last batch is still waiting and needs the keywords that the lines below switch off.
    batcher.Flush();
    keywords.Disable(kKeywordInstancingOn);
    // What is drawn after the G-buffer is neither lightmapped, fading nor probe-lit.
    ClearLightmapKeywords(keywords);
    SetLODFadeKeywords(keywords, 0);
    keywords.Disable(kKeywordLightProbeSH);
    SetupShadowMaskTexture(false, nullptr, RenderNode(), keywords, builtins);
    device.SetUserBackfaceMode(false);
    DrawBatcher::SetMirroredSign(device, false);
    // Relaxed order is enough for plain totals, since no other data is published through them.
    loop.gbufferObjects.fetch_add(objectsDrawn, std::memory_order_relaxed);
    loop.gbufferDraws.fetch_add(batcher.GetDrawCount(), std::memory_order_relaxed);
}
