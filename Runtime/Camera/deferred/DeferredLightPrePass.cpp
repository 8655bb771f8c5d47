/*
 * Draws opaque objects in two rounds with the lighting in between. RenderLightPrePass first splits
 * the objects into those it can draw and a fallback list for its caller, then draws normals, depth
 * and stencil marks, publishes these as shader inputs, adds up the lights in a light buffer, and
 * finally draws the objects again to combine their colour with that light. Both rounds walk the
 * same object list, and the stages pass results on through global shader properties and the
 * g_GBuffer and g_Stats globals, so their order is fixed.
 */
#include "Runtime/Camera/deferred/DeferredRenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/renderloop/DepthPass.h"
#include "Runtime/Camera/deferred/DeferredRenderLoopInternal.h"
#include "Runtime/Camera/drawing/DrawBatcher.h"
#include "Runtime/Camera/renderloop/ForwardRenderLoop.h"
#include "Runtime/Camera/settings/GraphicsSettings.h"
#include "Runtime/Camera/drawing/LODFadeParameters.h"
#include "Runtime/Camera/lights/LightmapParameters.h"
#include "Runtime/Camera/lights/LightmapSource.h"
#include "Runtime/Camera/drawing/PerDrawValueTarget.h"
#include "Runtime/Camera/probes/ProxyVolumeParameters.h"
#include "Runtime/Camera/renderloop/RenderLoopContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/Camera/culling/SharedRenderData.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/textures/BuiltinTextures.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"

using namespace DeferredRenderLoopInternal;

namespace
{
// The static cache keeps the material between calls. The result can be null, and
// RenderLightPrePass then leaves every opaque object to the fallback.
Material* PrePassLightMaterial()
{
    static PPtr<Material> cache;
    return CachedMaterial(cache, BuiltinSettingShader(GraphicsSettings::kLegacyDeferredLighting, 2));
}

// The lightmaps of the objects one loop draws: the settings' lighting data held for the loop and
// the decode values set once; the keywords are cleared again at the end.
class ObjectLightmaps
{
public:
    // Without a lightmap source m_Data stays null, which Set passes on as it is and the destructor
    // tests before releasing.
    ObjectLightmaps()
    {
        if (LightmapSource* source = FindLightmapSource())
            m_Data = source->AcquireRenderData();
        SetLightmapDecodeProperties(GetGlobalShaderProperties());
    }
    ~ObjectLightmaps()
    {
        ClearLightmapKeywords(ShaderLab::GetGlobalShaderKeywords());
        if (m_Data != nullptr)
            m_Data->Release();
    }
    // A copy would hold the same pointer and release the lighting data a second time, so copying
    // is ruled out.
    ObjectLightmaps(const ObjectLightmaps&) = delete;
    ObjectLightmaps& operator=(const ObjectLightmaps&) = delete;

    // Writes global keywords and device built-ins for one node, so it has to run before that
    // node's pass is set and drawn. The values stay until the next call replaces them.
    void Set(GfxDevice& device, const RenderNode& node)
    {
        SetNodeLightmapsForDraw(node, m_Data, ShaderLab::GetGlobalShaderKeywords(), device.GetBuiltinParamValues());
    }

private:
    LightmapRenderData* m_Data = nullptr;
};

// The loops here draw node by node: per-object values go straight to the device's built-ins.
class DeviceValueTarget final : public PerDrawValueTarget
{
public:
    explicit DeviceValueTarget(GfxDevice& device)
        : m_Device(device)
    {
    }
    BuiltinShaderParamValues& GetBuiltins() override { return m_Device.GetBuiltinParamValues(); }
    ShaderPropertySheet& GetPerDrawSheet() override { return m_Sheet; }
    // Nothing is queued here: a value written to the built-ins is there for the next draw, and
    // code that changes values between draws has nothing to flush first.
    bool HasPendingDraws() const override { return false; }
    void FlushPendingDraws() override {}

private:
    GfxDevice& m_Device;
    ShaderPropertySheet m_Sheet;
};

// What the objects' light-probe modes read of the scene: its ambient and probes.
ObjectLightingContext ObjectProbeContext()
{
    ObjectLightingContext context;
    FillObjectLightingContext(context);
    return context;
}

// The objects' light-probe proxy volumes: the default volume from the start, so that no value of
// an earlier loop is sampled, then each object's when its volume or probe mode changes.
class ObjectProxyVolumes
{
public:
    // The default volume goes both to the device and into m_Record. Together with the starting
    // index -1 and mode 0 this describes what the device already holds, so a first node without a
    // volume and with mode 0 needs no further write.
    ObjectProxyVolumes(GfxDevice& device, const SharedRenderData* shared, const ObjectLightingContext& probeContext)
        : m_Target(device)
        , m_Shared(shared)
        , m_ProbeContext(probeContext)
    {
        SetDefaultProxyVolume(m_Target);
        DefaultProxyVolume(m_Record);
    }
    ObjectProxyVolumes(const ObjectProxyVolumes&) = delete;
    ObjectProxyVolumes& operator=(const ObjectProxyVolumes&) = delete;

    void Set(const RenderNode& node)
    {
        // With no shared data or no probe data, the default volume from the constructor stays in
        // force for the whole loop.
        if (m_Shared == nullptr || !m_Shared->lightProbesHaveData)
            return;
        const int mode = GetNodeLightmapMode(m_ProbeContext, node, 1);
        GetProxyVolume(m_Shared->proxyVolumes.data(), int(m_Shared->proxyVolumes.size()), node.proxyVolumeIndex, m_Record);
        // Both values have to match to skip the write. After a node with volume 2 and mode 1,
        // another with 2 and 1 returns here, while one with 2 and mode 3 is applied again, since
        // ApplyProxyVolume depends on the mode as well.
        if (node.proxyVolumeIndex == m_Index && mode == m_Mode)
            return;
        m_Index = node.proxyVolumeIndex;
        m_Mode = mode;
        ApplyProxyVolume(m_Target, m_Record, mode, m_Index != -1);
    }

private:
    DeviceValueTarget m_Target;
    const SharedRenderData* m_Shared;
    // Held by value because RenderPrePassFinal passes a temporary; a reference would dangle as
    // soon as the constructor returned.
    ObjectLightingContext m_ProbeContext;
    ProxyVolumeRecord m_Record;
    int m_Index = -1;
    int m_Mode = 0;
};

// The opaque objects whose shader has both pre-pass passes, and the layers they are on; the others
// go to the fallback.
uint32_t TakePrePassObjects(const RenderLoopContext& context, dynamic_array<RenderObjectEntry>& objects, dynamic_array<RenderObjectEntry>& fallback,
    ShadowReceiverBox& receivers)
{
    const RenderNodeQueue& nodes = *context.renderNodes;
    dynamic_array<RenderObjectEntry> sorted(kMemTempJobAlloc);
    // The sort works on a temporary copy, so the context's opaque list keeps its own order. Both
    // output lists receive their entries in the sorted order.
    sorted.insert(sorted.end(), context.opaqueList.begin(), context.opaqueList.end());
    SortDeferredObjects(sorted.data(), sorted.data() + sorted.size(), nodes, UsesOpaqueDistanceBuckets(*context.camera));
    uint32_t drawnLayers = 0;
    for (const RenderObjectEntry& entry : sorted)
    {
        const RenderNode& node = nodes.nodes[size_t(entry.node)];
        // Added before the split, so the receiver box covers the fallback objects as well as those
        // drawn here.
        receivers.Add(node.worldAABB, node.ReceivesShadows());
        // The later stages rely on this test: they call draw.single without a null check, and the
        // normals and final rounds dereference the result of PassOfLightMode. An entry that fails
        // it must not reach objects.
        if (node.draw.single == nullptr || PassOfLightMode(entry.shader, ShaderLab::kLightModePrepassBase) == nullptr ||
            PassOfLightMode(entry.shader, ShaderLab::kLightModePrepassFinal) == nullptr)
        {
            fallback.push_back(entry);
            continue;
        }
        objects.push_back(entry);
        // One bit per layer: layer 8 sets 0x100. The mask with 31 keeps the shift within the 32
        // bits of the word.
        drawnLayers |= 1u << (node.layer & 31);
    }
    return drawnLayers;
}

// The objects' normals, marking the stencil where objects are drawn.
int RenderPrePassNormals(GfxDevice& device, const RenderLoopContext& context, const dynamic_array<RenderObjectEntry>& objects, const LayerChannelMap& layers,
    RenderTexture* normals, RenderSurfaceBase* depth)
{
    const ObjectLightingContext probeContext = ObjectProbeContext();
    Camera& camera = *context.camera;
    const RenderNodeQueue& nodes = *context.renderNodes;
    RenderSurfaceBase* normalsSurface = normals->GetColorSurface();
    RenderTexture::SetRenderTargets(1, &normalsSurface, depth, normals, 0, -1, 0, 0);
    // A camera that clears nothing still gets its normals cleared, but the depth and stencil
    // already in its target are kept. Otherwise depth starts at 1 and stencil at 0.
    device.Clear(camera.GetClearFlags() == Camera::kClearNothing ? kClearColor : kClearAll, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    device.SetViewMatrix(context.worldToCamera);
    ExecuteCameraEvent(camera, 4);
    int draws = 0;
    // The compare lets every fragment through to the depth test, and the object's reference value
    // replaces only the bits in the G-buffer write mask; the other stencil bits keep their value.
    const DeviceStencilState* markStencil =
        device.CreateStencilState(StencilOnBothFaces(255, kDeferredStencilGBufferWriteMask, kCompareAlways, kStencilReplace, kStencilKeep, kStencilKeep));
    for (const RenderObjectEntry& entry : objects)
    {
        const RenderNode& node = nodes.nodes[size_t(entry.node)];
        Material* material = node.materials[entry.materialSlot].material;
        // A material that switches its PREPASSBASE passes off is left out here, not in the final pass.
        if (MaterialDisablesLightMode(node.materials[entry.materialSlot].data, ShaderLab::kLightModePrepassBase))
            continue;
        // The result is negative when there is no material or the pass can't be set, and the
        // object is then skipped before it is counted or touches the stencil state.
        const int channels = material != nullptr ? material->SetPassWithShader(*PassOfLightMode(entry.shader, ShaderLab::kLightModePrepassBase), entry.shader) : -1;
        if (channels < 0)
            continue;
        ++g_Stats.gbufferObjects;
        // Set after the material's pass, so that this marking state is the last one written before
        // the draw. The reference value depends on the node, its probe mode and its layer's
        // channel, hence a new call per object.
        device.SetStencilState(markStencil, int(DeferredObjectStencil(node, probeContext, layers)));
        device.SetWorldMatrixAndType(node.worldMatrix, node.transformFlags);
        draws += node.draw.single(device, nodes, entry.node, uint32_t(channels), entry.materialSlot);
    }
    // The default state is put back before the camera event, so that commands run there don't go
    // on marking the stencil.
    device.SetStencilState(device.CreateStencilState(GfxStencilState()), 0);
    ExecuteCameraEvent(camera, 5);
    return draws;
}

// A device of renderer type 8 reads no depth buffer: the objects' PREPASSBASE passes draw again
// into "Deferred BasePassDepth", a depth texture of its own, which becomes the camera's.
RenderTexture* RenderPrePassBaseDepth(GfxDevice& device, const RenderLoopContext& context, const dynamic_array<RenderObjectEntry>& objects, CameraStackState& stack,
    int width, int height)
{
    // A null result makes the caller leave the depth texture properties and depthTextures
    // untouched.
    RenderTexture* depthTexture = stack.GetTemporaryBuiltin(5, width, height, 2, 1, 0, 1, 0, 1);
    if (depthTexture == nullptr)
        return nullptr;
    depthTexture->SetName("Deferred BasePassDepth");
    depthTexture->Create();
    RenderTexture::SetActive(depthTexture);
    device.Clear(kClearAll, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    device.SetViewMatrix(context.worldToCamera);
    const RenderNodeQueue& nodes = *context.renderNodes;
    ShaderKeywordSet& keywords = ShaderLab::GetGlobalShaderKeywords();
    for (const RenderObjectEntry& entry : objects)
    {
        const RenderNode& node = nodes.nodes[size_t(entry.node)];
        Material* material = node.materials[entry.materialSlot].material;
        ShaderLab::Pass* pass = PassOfLightMode(entry.shader, ShaderLab::kLightModePrepassBase);
        if (material == nullptr || pass == nullptr)
            continue;
        // Only the sign of the fade selects the keyword: 0.5 gives 1, -0.5 gives -1 and 0 gives 0.
        // It is set ahead of SetPassWithShader, so the keywords are in place when the pass is
        // chosen.
        SetLODFadeKeywords(keywords, node.lodFade > 0.0f ? 1 : (node.lodFade < 0.0f ? -1 : 0));
        DrawBatcher::SetMirroredSign(device, node.IsMirrored());
        const int channels = material->SetPassWithShader(*pass, entry.shader);
        if (channels < 0)
            continue;
        device.SetWorldMatrixAndType(node.worldMatrix, node.transformFlags);
        node.draw.single(device, nodes, entry.node, uint32_t(channels), entry.materialSlot);
    }
    // The fade keywords are global and the mirrored sign belongs to the device, so the values of
    // the last object would otherwise carry over into the lighting and final passes.
    SetLODFadeKeywords(keywords, 0);
    DrawBatcher::SetMirroredSign(device, false);
    return depthTexture;
}

// What the lights read: the depth in its own texture (the target's, a copy, or the base passes'
// drawn again), the normals, the clip-to-world matrix and the screen size.
void PublishPrePassInputs(GfxDevice& device, const RenderLoopContext& context, CameraStackState& stack, RenderTexture& target, RenderTexture* normals,
    const dynamic_array<RenderObjectEntry>& objects, RenderSurfaceBase* depth, int width, int height, DeferredDepthTextures* depthTextures)
{
    // Projection times view takes world positions to clip space; the full inverse takes them back,
    // which lets a light pass rebuild a world position from screen position and depth. The
    // projection is read first, ahead of the depth work below.
    Matrix4x4f viewProjection = device.GetDeviceProjectionMatrix();
    viewProjection *= context.worldToCamera;
    Matrix4x4f clipToWorld;
    Matrix4x4f::InvertFull(viewProjection, clipToWorld);
    // One of three ways to a readable depth is taken, depending on the renderer: draw the objects
    // again, make a separate depth texture, or publish the target's own. The first two may report
    // their texture through depthTextures, which can be null.
    if (device.GetRenderer() == 8)
    {
        if (RenderTexture* baseDepth = RenderPrePassBaseDepth(device, context, objects, stack, width, height))
        {
            SetGlobalTexture("_CameraDepthTexture", baseDepth);
            SetGlobalTexture("_LastCameraDepthTexture", baseDepth);
            if (depthTextures != nullptr)
            {
                depthTextures->depth = baseDepth;
                depthTextures->standaloneDepth = true;
            }
        }
    }
    else if (MakesDeferredDepthTexture(device.GetRenderer()))
        MakeDeferredDepthTexture(device, stack, width, height, depth, depthTextures);
    else
        PublishTargetDepthTexture(target);
    SetGlobalTexture("_CameraNormalsTexture", normals);
    SetGlobalTexture("_LastCameraNormalsTexture", normals);
    ShaderPropertySheet& globals = GetGlobalShaderProperties();
    globals.SetMatrix(ShaderLab::GetPropertyID("_DeferredClipToWorld"), clipToWorld.GetPtr());
    // Size first, then its reciprocals: a target of 1920 by 1080 gives 1920, 1080, about 0.00052
    // and about 0.00093. The divisions need a width and height above zero.
    const float screen[4] = {float(width), float(height), 1.0f / float(width), 1.0f / float(height)};
    globals.SetVector(ShaderLab::GetPropertyID("_DeferredScreenSize"), screen);
}

// The light buffer stage: every light added into the "Light Buffer" (made on the first light),
// else the "Fake Light Buffer" holding no light; answers the draws made.
int RenderLightBuffer(GfxDevice& device, Camera& camera, const CullingResults& visible, const LayerChannelMap& layers, Material& lightMaterial,
    CameraStackState& stack, int width, int height, bool hdr, RenderSurfaceBase* depth, const ShadowReceiverBox& receivers, RenderTexture*& lightBuffer)
{
    // The target starts with the depth surface alone and no colour surface, because the light
    // buffer is made on demand during RenderDeferredLights through the prePass argument.
    LightingTarget target {nullptr, depth, nullptr};
    PrePassLightBuffer prePass {stack, width, height, hdr, target};
    const int draws = RenderDeferredLights(device, camera, visible, layers, lightMaterial, hdr ? 1 : 0, hdr, target, receivers, &prePass);
    // Read after the lights have run, since that call creates the buffer. The caller copes with a
    // null result.
    lightBuffer = prePass.buffer;
    return draws;
}

// The objects' colour from the light buffer, through their final pass, into the camera's target.
int RenderPrePassFinal(GfxDevice& device, const RenderLoopContext& context, const dynamic_array<RenderObjectEntry>& objects)
{
    const RenderNodeQueue& nodes = *context.renderNodes;
    int draws = 0;
    // Lives as long as the loop, so the lighting data stays held for every draw and the destructor
    // clears the lightmap keywords after the last one.
    ObjectLightmaps lightmaps;
    ObjectProxyVolumes proxyVolumes(device, context.shared, ObjectProbeContext());
    for (const RenderObjectEntry& entry : objects)
    {
        const RenderNode& node = nodes.nodes[size_t(entry.node)];
        Material* material = node.materials[entry.materialSlot].material;
        if (material != nullptr)
        {
            lightmaps.Set(device, node);
            proxyVolumes.Set(node);
        }
        // A missing material or one that switches off its PREPASSFINAL passes yields -1 and skips
        // the draw. The short circuit also keeps SetPassWithShader from being called on a null
        // material.
        const int channels = material != nullptr && !MaterialDisablesLightMode(node.materials[entry.materialSlot].data, ShaderLab::kLightModePrepassFinal)
                                 ? material->SetPassWithShader(*PassOfLightMode(entry.shader, ShaderLab::kLightModePrepassFinal), entry.shader)
                                 : -1;
        if (channels < 0)
            continue;
        device.SetWorldMatrixAndType(node.worldMatrix, node.transformFlags);
        draws += node.draw.single(device, nodes, entry.node, uint32_t(channels), entry.materialSlot);
    }
    return draws;
}
}

// Returns the number of draws and appends to fallback the opaque objects that the caller has to
// render some other way. On an early exit that is all of them and the result is 0. The camera's
// target is bound again at the end of a full run.
int RenderLightPrePass(GfxDevice& device, RenderLoopContext& context, const CullingResults& visible, dynamic_array<RenderObjectEntry>& fallback,
    DeferredDepthTextures* depthTextures)
{
    // Reset before any exit, so that an early return doesn't leave the statistics or buffer count
    // of an earlier camera behind.
    g_Stats = DeferredShadingStats();
    g_GBufferCount = 0;
    g_Reflections = nullptr;
    Camera& camera = *context.camera;
    CameraStackState* stack = GetRenderManager().GetCurrentStackState();
    RenderTexture* target = camera.GetCurrentTarget();
    Material* lightMaterial = PrePassLightMaterial();
    // The order of the tests matters: Create is reached only with a target that exists, and its
    // failure is handled like a missing target.
    if (lightMaterial == nullptr || stack == nullptr || target == nullptr || !target->Create())
    {
        fallback.insert(fallback.end(), context.opaqueList.begin(), context.opaqueList.end());
        g_Stats.fallbackObjects = int(fallback.size());
        return 0;
    }
    SetDeferredAmbient(device);
    SetBuiltinVector(device, "zizav_LightmapFade", PublishDeferredShadowFade(device, camera));
    dynamic_array<RenderObjectEntry> objects(kMemTempJobAlloc);
    ShadowReceiverBox receivers(camera);
    const uint32_t drawnLayers = TakePrePassObjects(context, objects, fallback, receivers);
    g_Stats.fallbackObjects = int(fallback.size());
    LayerChannelMap layers;
    // Only layers that are in both masks get a channel. With objects on layers 0 and 8 (0x101) and
    // lights excluding layers 8 and 9 (0x300), the map is built from 0x100 alone.
    BuildLayerChannelMap(layers, drawnLayers & ExcludedLightLayers(visible.activeLights));
    const bool hdr = stack->IsHDR();
    const int width = target->GetDataWidth(), height = target->GetDataHeight();
    RenderSurfaceBase* depth = target->GetDepthSurface();
    device.SetUserBackfaceMode(false);

    RenderTexture* normals = stack->GetTemporaryBuiltin(7, width, height, 0, 0, 0, 1, 0, 1);
    // The list already holds the objects refused by TakePrePassObjects, so adding the accepted
    // ones completes it without duplicates. Nothing has been drawn yet at this point.
    if (normals == nullptr)
    {
        fallback.insert(fallback.end(), objects.begin(), objects.end());
        g_Stats.fallbackObjects = int(fallback.size());
        g_Stats.gbufferObjects = 0;
        return 0;
    }
    normals->SetName("Deferred NormalsSpec");
    normals->SetFilterMode(0);
    normals->Create();
    g_GBuffer[0] = normals;
    g_GBufferCount = 1;
    g_Stats.gbufferTargets = 1;
    int draws = RenderPrePassNormals(device, context, objects, layers, normals, depth);
    // Fallback objects drawn here share the normals and depth with the others. This has to precede
    // PublishPrePassInputs, so that a depth copied there includes them. WantsFallbackDepth fills
    // allObjects before it is passed on.
    if (bool allObjects = false; WantsFallbackDepth(camera, visible.activeLights, &allObjects))
        draws += RenderFallbackDepth(device, context, fallback, normals->GetColorSurface(), normals, depth, allObjects);
    PublishPrePassInputs(device, context, *stack, *target, normals, objects, depth, width, height, depthTextures);

    RenderTexture* lightBuffer = nullptr;
    draws += RenderLightBuffer(device, camera, visible, layers, *lightMaterial, *stack, width, height, hdr, depth, receivers, lightBuffer);
    if (lightBuffer != nullptr)
    {
        // Slot 0 holds the normals and slot 1 the light; the count grows to 2 only when a light
        // buffer exists, so it never covers an empty slot.
        g_GBuffer[1] = lightBuffer;
        g_GBufferCount = 2;
    }

    // The depth and normals combined for the camera, when it asks for them.
    if ((camera.GetDepthTextureMode() & kDepthTextureModeDepthNormals) != 0)
    {
        RenderTexture* depthNormals = CombineDepthNormals(device, *stack, *normals, width, height);
        if (depthTextures != nullptr)
            depthTextures->depthNormals = depthNormals;
    }

    // The stages above bind surfaces of their own, so the camera's target has to be made active
    // before the stencil clear and the final pass.
    RenderTexture::SetActive(target);
    if (camera.GetClearStencilAfterLightingPass())
    {
        // Clears the stencil alone, and only once the lights are done with the marks; the depth
        // stays for the final pass.
        device.Clear(kClearStencil, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
        g_Stats.stencilCleared = true;
    }
    // Without a light buffer the final pass reads no light.
    const Texture2D* noLight = hdr ? builtintex::GetBlackTexture() : builtintex::GetWhiteTexture();
    const TextureID lightBufferID = lightBuffer != nullptr ? lightBuffer->GetTextureID() : (noLight != nullptr ? noLight->GetTextureID() : TextureID());
    GetGlobalShaderProperties().SetTextureProperty(ShaderLab::GetPropertyID("_LightBuffer"), lightBufferID, kTexDim2D);
    // Set again because the stages since the normals may have left another view matrix on the
    // device, and the final pass has to place the objects exactly where the depth was written.
    device.SetViewMatrix(context.worldToCamera);
    ExecuteCameraEvent(camera, 8);
    draws += RenderPrePassFinal(device, context, objects);
    ExecuteCameraEvent(camera, 9);
    device.SetUserBackfaceMode(false);
    return draws;
}
