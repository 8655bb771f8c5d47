/*
 * Runs the deferred path of one camera: the opaque objects are sorted and classified, drawn into
 * the G-buffer, lit from it and composed into the camera's target. RenderDeferredShading drives
 * this. Sorting and classification are two chained jobs that fill a DeferredRenderLoop, and the
 * G-buffer pass is given the second one's fence. What cannot be drawn deferred is appended to the
 * caller's fallback list. Stencil values tie the stages together: they tell the later passes which
 * pixels were drawn and which layers a light leaves out. The g_ variables keep the last run's
 * targets and counts for the getters.
 */
#include "Runtime/Camera/deferred/DeferredRenderLoop.h"

#include "Content/Manifest/engine/Shaders.h"
#include "Runtime/Camera/lights/ActiveLights.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/deferred/DeferredRenderLoopInternal.h"
#include "Runtime/Camera/renderloop/DepthPass.h"
#include "Runtime/Camera/DeviceMatrixScopes.h"
#include "Runtime/Camera/drawing/DrawBatcher.h"
#include "Runtime/Camera/renderloop/ForwardRenderLoop.h"
#include "Runtime/Camera/effects/GraphicsBlit.h"
#include "Runtime/Camera/settings/GraphicsSettings.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/lights/LightmapSource.h"
#include "Runtime/Camera/renderloop/RenderLoopContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Runtime/Camera/shadows/ShadowMapRendering.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/textures/BuiltinTextures.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace DeferredRenderLoopInternal
{
DeferredShadingStats g_Stats;
// Entries are not cleared between runs. g_GBufferCount, set to 0 at the start of each run, says
// how many of them may be read.
RenderTexture* g_GBuffer[5] = {};
RenderTexture* g_Reflections = nullptr;
// Kept beside the pointer because the temporary may be gone by the time someone asks; an ID can be
// looked up without touching the object.
int32_t g_ReflectionsID = 0;
int g_GBufferCount = 0;

// Mind the order of the operations: pass, stencil fail, then depth fail. Both faces get the same
// ones, so a volume drawn without culling behaves alike on its front and back.
GfxStencilState StencilOnBothFaces(uint8_t readMask, uint8_t writeMask, uint8_t compare, uint8_t pass, uint8_t fail, uint8_t depthFail)
{
    GfxStencilState state;
    state.stencilEnable = 1;
    state.readMask = readMask;
    state.writeMask = writeMask;
    state.stencilFuncFront = state.stencilFuncBack = compare;
    state.stencilPassOpFront = state.stencilPassOpBack = pass;
    state.stencilFailOpFront = state.stencilFailOpBack = fail;
    state.stencilZFailOpFront = state.stencilZFailOpBack = depthFail;
    return state;
}

// Null when there are no settings, when the setting's mode is 0, or when the active sub-shader has
// fewer passes than asked for. Callers can therefore use pass numbers below the minimum without
// checking them.
Shader* BuiltinSettingShader(int type, int minimumPasses)
{
    const GraphicsSettings* settings = FindGraphicsSettings();
    if (settings == nullptr)
        return nullptr;
    const BuiltinShaderSettings& setting = settings->GetBuiltinShaderSetting(type);
    if (setting.m_Mode == 0)
        return nullptr;
    PPtr<Shader> reference;
    reference.SetInstanceID(setting.m_Shader.GetInstanceID());
    Shader* shader = reference;
    const ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0 || runtime->GetSubShader(shader->GetActiveSubShaderIndex()).GetPassCount() < minimumPasses)
        return nullptr;
    return shader;
}

// The material is kept as long as it still uses the given shader, so a changed setting leads to a
// new one at the next call. A failed creation stores ID 0, and the next call tries again.
Material* CachedMaterial(PPtr<Material>& cache, Shader* shader)
{
    if (shader == nullptr)
        return nullptr;
    Material* material = cache;
    if (material != nullptr && material->GetShader() == shader)
        return material;
    material = Material::CreateMaterial(shader, 0x3D);
    cache.SetInstanceID(material != nullptr ? material->GetInstanceID() : 0);
    return material;
}

Material* DeferredMaterial()
{
    static PPtr<Material> cache;
    // Two passes are required because the final pass of the composition uses pass 1.
    return CachedMaterial(cache, BuiltinSettingShader(GraphicsSettings::kDeferredShading, 2));
}

// The first matching pass of the active sub-shader wins; other sub-shaders are not searched.
ShaderLab::Pass* PassOfLightMode(Shader* shader, int lightMode)
{
    const ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return nullptr;
    ShaderLab::SubShader& subShader = runtime->GetSubShader(shader->GetActiveSubShaderIndex());
    for (int i = 0; i < subShader.GetPassCount(); ++i)
        if (subShader.GetPass(i)->GetLightMode() == lightMode)
            return subShader.GetPass(i);
    return nullptr;
}

void SetDeferredAmbient(GfxDevice& device)
{
    int index = -1;
    const RenderSettings* settings = GetRenderSettingsPtr();
    // If the parameter or the settings are missing, the value set before stays in place.
    if (!FindBuiltinVectorParam("zizav_Ambient", &index) || index < 0 || settings == nullptr)
        return;
    const ColorRGBAf ambient = settings->GetShaderAmbientSkyColor();
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    builtins.vectors[index] = {ambient.r, ambient.g, ambient.b, ambient.a};
    builtins.dirty = 1;
}

// A name the device does not know is passed over silently, leaving the values and the dirty flag
// alone.
void SetBuiltinVector(GfxDevice& device, const char* name, const Vector4f& value)
{
    int index = -1;
    if (!FindBuiltinVectorParam(name, &index) || index < 0)
        return;
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    builtins.vectors[index] = {value.x, value.y, value.z, value.w};
    builtins.dirty = 1;
}

Vector4f PublishDeferredShadowFade(GfxDevice& device, const Camera& camera)
{
    return LightShadowData(PublishCameraShadowFade(device, camera), 1.0f);
}

void SetGlobalTexture(const char* name, RenderTexture* texture)
{
    // The texture is dereferenced here, so callers must have checked it first.
    GetGlobalShaderProperties().SetTextureProperty(ShaderLab::GetPropertyID(name), texture->GetTextureID(), kTexDim2D);
}

void PublishTargetDepthTexture(RenderTexture& target)
{
    // A target without a depth texture to sample leaves both globals as they were.
    if (target.GetSecondaryTextureID().m_ID == 0)
        return;
    for (const char* name : {"_CameraDepthTexture", "_LastCameraDepthTexture"})
        GetGlobalShaderProperties().SetTextureProperty(ShaderLab::GetPropertyID(name), target.GetSecondaryTextureID(), kTexDim2D);
}

// Lights sample the depth while the same surface stays bound for their depth and stencil tests,
// hence a copy. It has to be made after the last draw that should show in it. When no temporary
// can be had, the globals and the caller's record are left untouched.
void MakeDeferredDepthTexture(GfxDevice& device, CameraStackState& stack, int width, int height, RenderSurfaceBase* depth, DeferredDepthTextures* out)
{
    RenderTexture* depthTexture = stack.GetTemporaryBuiltin(5, width, height, 2, 1, 0, 1, 0, 1);
    if (depthTexture == nullptr)
        return;
    depthTexture->SetName("Deferred Depth");
    depthTexture->SetFilterMode(0);
    depthTexture->Create();
    device.ResolveDepthSurface(depth, depthTexture->GetDepthSurface());
    SetGlobalTexture("_CameraDepthTexture", depthTexture);
    SetGlobalTexture("_LastCameraDepthTexture", depthTexture);
    if (out != nullptr)
    {
        // Recorded only after the resolve, so a caller that finds a texture here can count on its
        // having been filled.
        out->depth = depthTexture;
        out->standaloneDepth = true;
    }
}
}

using namespace DeferredRenderLoopInternal;

namespace
{
// The active sub-shader's DEFERRED pass of a shader, or null.
ShaderLab::Pass* DeferredPass(Shader* shader)
{
    const ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return nullptr;
    ShaderLab::SubShader& subShader = runtime->GetSubShader(shader->GetActiveSubShaderIndex());
    for (int i = 0; i < subShader.GetPassCount(); ++i)
        if (subShader.GetPass(i)->GetLightMode() == ShaderLab::kLightModeDeferred)
            return subShader.GetPass(i);
    return nullptr;
}
}

// Hands out stencil bits 3, 2, 1 and 0 to the layers in the mask, lowest layer first. For layers 2
// and 8, layer 2 gets bit 3, layer 8 gets bit 2, and the result is 1. A fifth layer gets -1 but is
// still counted, so the result turns negative: -1 for four layers, -2 for five.
int BuildLayerChannelMap(LayerChannelMap& map, uint32_t mask)
{
    map.mask = mask;
    map.count = 0;
    int next = 3;
    for (int layer = 0; layer < 32; ++layer)
    {
        map.channels[layer] = -1;
        if ((mask & (1u << layer)) == 0)
            continue;
        ++map.count;
        if (next >= 0)
            map.channels[layer] = next--;
    }
    return 3 - map.count;
}

// Finds the layers that at least one light leaves out. Masks 0xFFFFFFFF and 0xFFFFFEFF have
// 0xFFFFFEFF in common, so the answer is 0x100, layer 8. Without lights it is 0.
uint32_t ExcludedLightLayers(const ActiveLightList& lights)
{
    uint32_t lit = 0xFFFFFFFFu;
    bool any = false;
    // A light with an empty mask is passed over; taken in, it would clear every bit and make all
    // layers count as excluded.
    for (const ActiveLightRecord& record : lights.records)
        if (record.cullingMask != 0)
        {
            lit &= record.cullingMask;
            any = true;
        }
    return any ? ~lit : 0u;
}

// The bits of the layers this light must not touch. With layer 8 on bit 2, a mask of 0xFFFFFEFF
// gives 4. An excluded layer that got no channel adds nothing, so the stencil cannot keep the
// light off it.
uint32_t LightExcludedStencilBits(uint32_t cullingMask, const LayerChannelMap& map)
{
    if (cullingMask == 0xFFFFFFFFu)
        return 0;
    uint32_t bits = 0;
    for (int layer = 0; layer < 32; ++layer)
        if ((cullingMask & (1u << layer)) == 0 && map.channels[layer] >= 0)
            bits |= 1u << map.channels[layer];
    return bits;
}

uint32_t DeferredObjectStencil(uint16_t lightmapIndex, int lightProbeMode, int layer, const LayerChannelMap& map)
{
    // Every object gets 0x80. The 0x40 is added for those with neither a lightmap, index 0xFFFE or
    // above, nor a probe mode of 2 or more. Such an object on a layer with channel 2 ends up as
    // 0xC4.
    uint32_t value = lightmapIndex >= 0xFFFE && lightProbeMode < 2 ? 0xC0u : 0x80u;
    if (layer >= 0 && layer < 32 && map.channels[layer] >= 0)
        value |= 1u << map.channels[layer];
    return value;
}

namespace
{
// -1, 0 or 1.
template<class T>
int CompareValues(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}
}

// A chain of keys, each looked at only when the ones before are equal. A minus sign puts the
// larger value first. The result must stay a strict order, false for equal objects, because
// std::sort depends on it.
bool CompareDeferredObjects(const RenderObjectEntry& a, const RenderObjectEntry& b, const RenderNodeQueue& nodes, bool distanceBuckets)
{
    const RenderNode& x = nodes.nodes[size_t(a.node)];
    const RenderNode& y = nodes.nodes[size_t(b.node)];
    int c = CompareValues(uint32_t(a.sortingValue), uint32_t(b.sortingValue));
    if (c == 0)
        c = CompareValues(a.renderQueue, b.renderQueue);
    const bool xStatic = x.staticBatchSubMeshCount != 0;
    const bool yStatic = y.staticBatchSubMeshCount != 0;
    if (c == 0 && xStatic != yStatic)
        c = xStatic ? -1 : 1;
    if (c == 0 && xStatic)
    {
        // Static batches end the comparison here.
        c = CompareValues(a.materialWord, b.materialWord);
        if (c == 0)
            c = CompareValues(x.meshSortValue, y.meshSortValue);
        // Ranges of one static batch come in the order of their first sub-mesh, so neighbouring
        // ranges end up next to each other.
        if (c == 0)
            c = CompareValues(x.staticBatchFirstSubMesh, y.staticBatchFirstSubMesh);
        // Returning here even on a tie keeps distance out of the order of static objects.
        return c < 0;
    }
    if (c == 0 && distanceBuckets)
    {
        // The top byte of a float holds its sign and the upper seven exponent bits, so a bucket
        // spans a factor of four: 0.5 up to 2 share 0x3F, 2 up to 8 share 0x40. Within a bucket
        // the lightmap, material and mesh keys below decide first, and the exact distance only
        // after them. Compared as unsigned bits, negative distances come after positive ones and
        // grow with their magnitude.
        uint32_t xBits, yBits;
        std::memcpy(&xBits, &a.sortDistance, 4);
        std::memcpy(&yBits, &b.sortDistance, 4);
        c = CompareValues(xBits >> 24, yBits >> 24);
    }
    // The material counts only between objects with the same lightmap indices, which keeps objects
    // sharing a lightmap together.
    if (c == 0)
        c = x.GetLightmapIndices() != y.GetLightmapIndices() ? CompareValues(x.GetLightmapIndices(), y.GetLightmapIndices()) : CompareValues(a.materialWord, b.materialWord);
    if (c == 0)
        c = -CompareValues(a.meshAndSubMesh, b.meshAndSubMesh);
    if (c == 0)
        c = -CompareValues(a.sortDistance, b.sortDistance);
    if (c == 0)
        c = -CompareValues(x.orderValue, y.orderValue);
    return c < 0;
}

void SortDeferredObjects(RenderObjectEntry* begin, RenderObjectEntry* end, const RenderNodeQueue& nodes, bool distanceBuckets)
{
    // The sort is not stable, so objects equal in every key may come out in either order.
    std::sort(begin, end, [&](const RenderObjectEntry& a, const RenderObjectEntry& b) { return CompareDeferredObjects(a, b, nodes, distanceBuckets); });
}

// 0 when no shadowmask is used, 1 when there is room for a target of its own, 2 when there is not.
// It would be the fifth target, so a device with 8 gives 1 and one with 4 gives 2.
int DeferredShadowmaskMode(bool usesShadowmask, int renderTargetCount)
{
    if (!usesShadowmask)
        return 0;
    return renderTargetCount > 4 ? 1 : 2;
}

bool DeferredObjectFallsBack(uint16_t lightmapIndex, int lightProbeMode, bool mainLightBakeClassOne, int shadowmaskMode)
{
    // Here 0xFFFE counts as not lightmapped, while the test below lets only 0xFFFF pass. With mode
    // 2, an object with index 0xFFFE therefore falls back as well.
    if (mainLightBakeClassOne && (lightmapIndex < 0xFFFE || lightProbeMode >= 2))
        return true;
    return lightmapIndex != 0xFFFF && shadowmaskMode == 2;
}

// These values are the classification's input, so they must be written before its job is
// scheduled.
void FillDeferredRenderLoopScratch(DeferredRenderLoopScratch& scratch, const CullingResults& visible, int objectCount, int renderTargetCount)
{
    scratch.shadowmaskMode = DeferredShadowmaskMode(visible.activeLights.mixedShadowMode, renderTargetCount);
    scratch.mainLightBakeClassOne = MainLightHasBakeClassOne(visible.activeLights);
    scratch.objectCount = objectCount;
}

DeferredRenderLoopScratch::~DeferredRenderLoopScratch()
{
    DeferredRenderLoopScratch::ReleaseAfterJob();
}

void DeferredRenderLoopScratch::ReleaseAfterJob()
{
    if (context != nullptr)
        context->Release();
    // Cleared so that the destructor, which calls this again, does not release the context a
    // second time.
    context = nullptr;
}

DeferredRenderLoop::DeferredRenderLoop(RenderLoopContext& loopContext, dynamic_array<RenderObjectEntry>& fallbackList)
    : context(&loopContext)
    , objects(kMemTempJobAlloc)
    , fallbackMarks(kMemTempJobAlloc)
    , receivers(*loopContext.camera)
    , fallback(&fallbackList)
    , drawOrder(kMemTempJobAlloc)
    , passes(kMemTempJobAlloc)
{
    // The loop sorts its own copy; the context's opaque list keeps its order, and the early exit
    // that draws everything forward uses that list.
    objects.insert(objects.end(), loopContext.opaqueList.begin(), loopContext.opaqueList.end());
    drawOrder.resize_uninitialized(objects.size());
    // Starts as the plain sequence. The sort moves the entries themselves, so the same indices
    // afterwards walk the sorted list.
    for (size_t i = 0; i < drawOrder.size(); ++i)
        drawOrder[i] = int32_t(i);
}

DeferredRenderLoop::~DeferredRenderLoop()
{
    if (lightmaps != nullptr)
        lightmaps->Release();
}

// Needs the sorted objects, as fallbackMarks and passes are indexed by position in that list. It
// writes to the caller's fallback list, which must be left alone until the job's fence is
// complete. An object ends up either in the fallback list or with a pass, never both.
void ClassifyDeferredObjects(const DeferredRenderLoopScratch& scratch, DeferredRenderLoop& loop, uint32_t excludedLayers)
{
    const RenderNodeQueue& nodes = *loop.context->renderNodes;
    const ObjectLightingContext& probeContext = loop.lightingContext;
    dynamic_array<RenderObjectEntry>& fallback = *loop.fallback;
    // Room for the worst case, in which every object falls back, so the list does not grow while
    // the loop runs.
    fallback.reserve(fallback.size() + loop.objects.size());
    loop.fallbackMarks.clear();
    loop.fallbackMarks.resize_initialized(loop.objects.size(), 0);
    loop.passes.clear();
    loop.passes.resize_initialized(loop.objects.size(), nullptr);
    loop.receiversInFallback = false;
    uint32_t deferredLayers = 0;
    for (const int32_t index : loop.drawOrder)
    {
        const RenderObjectEntry& entry = loop.objects[size_t(index)];
        const RenderNode& node = nodes.nodes[size_t(entry.node)];
        // Added before the object's path is known: shadow receivers count whether they are drawn
        // deferred or forward.
        const bool receiver = loop.receivers.Add(node.worldAABB, node.ReceivesShadows());
        // A node without a single draw is never deferred, whatever its shader offers.
        ShaderLab::Pass* pass = node.draw.single != nullptr ? DeferredPass(entry.shader) : nullptr;
        if (pass == nullptr)
        {
            fallback.push_back(entry);
            loop.receiversInFallback = loop.receiversInFallback || receiver;
            continue;
        }
        if (DeferredObjectFallsBack(node.lightmapIndex, GetNodeLightmapMode(probeContext, node, 1), scratch.mainLightBakeClassOne, scratch.shadowmaskMode))
        {
            fallback.push_back(entry);
            // Marks objects that have a DEFERRED pass but fall back over their baked lighting;
            // those without such a pass stay at 0.
            loop.fallbackMarks[size_t(index)] |= 1;
            loop.receiversInFallback = loop.receiversInFallback || receiver;
            continue;
        }
        loop.passes[size_t(index)] = pass;
        deferredLayers |= 1u << (node.layer & 31);
    }
    // Only layers that are both drawn deferred and left out by some light take one of the four
    // channels, so the few there are go where they matter.
    BuildLayerChannelMap(loop.layers, deferredLayers & excludedLayers);
}

// The main light, when there is one, is read from record 0; the flag alone is not trusted with an
// empty list.
bool MainLightHasBakeClassOne(const ActiveLightList& lights)
{
    return lights.hasMainLight && !lights.records.empty() && lights.records[0].bakeClass == 1;
}

uint32_t DeferredObjectStencil(const RenderNode& node, const ObjectLightingContext& probeContext, const LayerChannelMap& map)
{
    return DeferredObjectStencil(node.lightmapIndex, GetNodeLightmapMode(probeContext, node, 1), int(node.layer), map);
}

const DeferredShadingStats& GetLastDeferredShadingStats()
{
    return g_Stats;
}

RenderTexture* GetDeferredGBufferTexture(int index)
{
    return index >= 0 && index < g_GBufferCount ? g_GBuffer[index] : nullptr;
}

// Null when the material or the temporary cannot be had or made active. Its own texture is left as
// the active target, so the caller has to set its target again.
RenderTexture* CombineDepthNormals(GfxDevice& device, CameraStackState& stack, RenderTexture& normals, int width, int height)
{
    static PPtr<Material> cache;
    ScriptMapper* mapper = GetScriptMapper();
    Material* material = CachedMaterial(cache, mapper != nullptr ? mapper->FindShader(EngineString(Manifest::Shaders::kCombineDepthNormals)) : nullptr);
    if (material == nullptr)
        return nullptr;
    RenderTexture* texture = stack.GetTemporaryBuiltin(4, width, height, 0, 0, 0, 1, 0, 1);
    if (texture == nullptr)
        return nullptr;
    texture->SetFilterMode(0);
    texture->SetName("Camera DepthNormals");
    if (!RenderTexture::SetActive(texture))
        return nullptr;
    device.Clear(kClearColor, ColorRGBAf(0.5f, 0.5f, 1.0f, 1.0f), 1.0f, 0);
    // The pre-pass's normals stand where the G-buffer's would be read.
    material->SetTexture(ShaderLab::GetPropertyID("_CameraGBufferTexture2"), normals.GetInstanceID());
    BlitWithMaterial(ShaderLab::GetGlobalShaderKeywords(), nullptr, texture, 0, *material, 0, 0, -1, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
    SetGlobalTexture("_CameraDepthNormalsTexture", texture);
    SetGlobalTexture("_LastCameraDepthNormalsTexture", texture);
    return texture;
}

// Decodes the lighting target into the camera's target and answers the number of quads drawn. Both
// camera events run even when the material is missing, so what is attached to them does not depend
// on it.
int RenderDeferredFinalPass(DeferredRenderLoop& loop, RenderTexture& target, RenderTexture* lighting, RenderSurfaceBase* depthOverride)
{
    GfxDevice& device = GetGfxDevice();
    Camera& camera = *loop.context->camera;
    device.SetUserBackfaceMode(false);
    RenderSurfaceBase* color = target.GetColorSurface();
    RenderTexture::SetRenderTargets(1, &color, depthOverride != nullptr ? depthOverride : target.GetDepthSurface(), &target, 0, -1, StereoTargetSlice(device), 0);
    const bool wireframe = device.GetWireframe();
    // Off for the full-screen quad, which has to fill its pixels; the former setting returns at
    // the end.
    device.SetWireframe(false);
    ShaderPropertySheet& globals = GetGlobalShaderProperties();
    // 128 is the 0x80 bit that DeferredObjectStencil puts into every object's value.
    globals.SetFloat(ShaderLab::GetPropertyID("_StencilNonBackground"), 128.0f);
    camera.ClearTarget(device, true);
    const Texture2D* white = builtintex::GetWhiteTexture();
    // White stands in when there is no lighting target, so the shader has something to read in
    // either case.
    const TextureID lightBuffer = lighting != nullptr ? lighting->GetTextureID() : (white != nullptr ? white->GetTextureID() : TextureID());
    globals.SetTextureProperty(ShaderLab::GetPropertyID("_LightBuffer"), lightBuffer, kTexDim2D);
    ExecuteCameraEvent(camera, 8);
    int draws = 0;
    Material* deferred = DeferredMaterial();
    if (deferred != nullptr)
    {
        // Where the G-buffer pass drew nothing the camera's own clear stays.
        const DeviceStencilState* drawn = device.CreateStencilState(StencilOnBothFaces(kDeferredStencilDrawn, 0, kCompareEqual, 0, 0, 0));
        // Set on the material as well, where it takes precedence over the global of the same name.
        if (lighting != nullptr)
            deferred->SetTexture(ShaderLab::GetPropertyID("_LightBuffer"), lighting->GetInstanceID());
        const int channels = deferred->SetPass(1);
        if (channels >= 0)
        {
            DeviceMVPMatricesState savedMatrices(device);
            LoadUnitOrthoMatrix(0.0f, camera.GetEffectiveFar(), device);
            device.SetWorldMatrix(Matrix4x4f::identity);
            device.SetStencilState(drawn, int(kDeferredStencilDrawn));
            const Rectf whole[2] = {Rectf(0, 0, 1, 1), Rectf(0, 0, 1, 1)};
            DrawLightQuadPerEye(device, camera, uint32_t(channels), whole, camera.GetEffectiveNear() * 1.001f);
            // Back to the default before event 9, so that commands attached there are not limited
            // to the drawn pixels.
            device.SetStencilState(device.CreateStencilState(GfxStencilState()), 0);
            ++draws;
        }
    }
    ExecuteCameraEvent(camera, 9);
    device.SetWireframe(wireframe);
    return draws;
}

namespace
{
// Lives on the stack of RenderDeferredShading and is read through a pointer, so the job must have
// finished before that function returns.
struct DeferredSortJobData
{
    DeferredRenderLoop* loop;
    const RenderNodeQueue* nodes;
    bool distanceBuckets;
};

void SortDeferredObjectsJob(void* userData)
{
    const DeferredSortJobData& data = *static_cast<const DeferredSortJobData*>(userData);
    dynamic_array<RenderObjectEntry>& objects = data.loop->objects;
    SortDeferredObjects(objects.data(), objects.data() + objects.size(), *data.nodes, data.distanceBuckets);
}

struct DeferredClassifyJobData
{
    const DeferredRenderLoopScratch* scratch;
    DeferredRenderLoop* loop;
    uint32_t excludedLayers;
};

void ClassifyDeferredObjectsJob(void* userData)
{
    const DeferredClassifyJobData& data = *static_cast<const DeferredClassifyJobData*>(userData);
    ClassifyDeferredObjects(*data.scratch, *data.loop, data.excludedLayers);
}
}

// Tells whether the forward objects need to be in the depth before the lights read it: because the
// camera asks for a depth texture, or because a shadowed directional main light is collected over
// it. allObjects is filled in whatever the answer, and is true only for the first reason.
bool WantsFallbackDepth(const Camera& camera, const ActiveLightList& lights, bool* allObjects)
{
    const bool depth = (camera.GetDepthTextureMode() & kDepthTextureModeDepth) != 0;
    if (allObjects != nullptr)
        *allObjects = depth;
    const bool shadowedSun = lights.hasMainLight && !lights.records.empty() && lights.records[0].type == kLightDirectional && lights.records[0].castsShadows;
    return GetGraphicsCaps().hasDepthStencilTextures && (depth || shadowedSun);
}

// The forward objects are missing from the G-buffer's depth, so they are drawn into it here with
// depth passes. It leaves the given colour target bound, and callers that go on drawing elsewhere
// must bind theirs again.
int RenderFallbackDepth(GfxDevice& device, const RenderLoopContext& context, const dynamic_array<RenderObjectEntry>& fallback, RenderSurfaceBase* color,
    RenderTexture* colorTexture, RenderSurfaceBase* depth, bool allObjects)
{
    if (fallback.empty() || context.shared == nullptr || context.renderNodes == nullptr)
        return 0;
    // Without a depth texture asked for, only what the directional shadow is collected over.
    dynamic_array<RenderObjectEntry> receivers(kMemTempAlloc);
    if (!allObjects)
    {
        const RenderNodeQueue& nodes = *context.renderNodes;
        // An object counts when it receives shadows and has a ForwardBase pass.
        for (const RenderObjectEntry& entry : fallback)
            if (nodes.nodes[size_t(entry.node)].ReceivesShadows() && PassOfLightMode(entry.shader, ShaderLab::kLightModeForwardBase) != nullptr)
                receivers.push_back(entry);
        if (receivers.empty())
            return 0;
    }
    const dynamic_array<RenderObjectEntry>& list = allObjects ? fallback : receivers;
    if (!RenderTexture::SetRenderTargets(1, &color, depth, colorTexture, 0, -1, 0, 0))
        return 0;
    const bool bias = GetGraphicsCaps().fallbackDepthNeedsBias;
    if (bias)
        device.SetGlobalDepthBias(1.0f, 0.0f);
    // The bias is global device state, so it is set just around this call and put back to zero
    // afterwards.
    const int draws = RenderDepthPassForList(device, list, *context.shared, ShaderReplacement(), 0);
    if (bias)
        device.SetGlobalDepthBias(0.0f, 0.0f);
    // Counts the objects handed over, which can differ from the number of draws returned.
    g_Stats.fallbackDepthObjects = int(list.size());
    return draws;
}

bool MakesDeferredDepthTexture(int renderer)
{
    // These two get a resolved copy of the depth; for the others the lights sample the target's
    // own depth texture.
    return renderer == 11 || renderer == 17;
}

namespace
{
// The G-buffer's targets, the depth's clip-to-world matrix and the screen size, as the lights read them.
void PublishGBufferGlobals(int count, const Matrix4x4f& clipToWorld, int width, int height)
{
    static const char* const kGBufferNames[5] = {"_CameraGBufferTexture0", "_CameraGBufferTexture1", "_CameraGBufferTexture2", "_CameraGBufferTexture3",
        "_CameraGBufferTexture4"};
    // The first count entries of g_GBuffer must be set, since SetGlobalTexture dereferences them.
    for (int i = 0; i < count; ++i)
        SetGlobalTexture(kGBufferNames[i], g_GBuffer[i]);
    ShaderPropertySheet& globals = GetGlobalShaderProperties();
    globals.SetMatrix(ShaderLab::GetPropertyID("_DeferredClipToWorld"), clipToWorld.GetPtr());
    // Size and reciprocal size: 1920 by 1080 gives about 0.00052 and 0.00093 in the last two.
    // Neither side may be 0.
    const float screen[4] = {float(width), float(height), 1.0f / float(width), 1.0f / float(height)};
    globals.SetVector(ShaderLab::GetPropertyID("_DeferredScreenSize"), screen);
}

// The reflection probes into a target of their own, then the lights, each into the lighting
// target where the stencil lets it, then the reflections added to the light; returns the draws.
int RenderDeferredLighting(GfxDevice& device, RenderLoopContext& context, const CullingResults& visible, DeferredRenderLoop& loop, CameraStackState& stack,
    Material& deferred, int width, int height, bool hdr, RenderSurfaceBase* depth, RenderSurfaceBase* lighting)
{
    Camera& camera = *context.camera;
    int draws = 0;
    Material* reflections = DeferredReflectionsMaterial();
    if (reflections != nullptr)
        loop.flags |= kDeferredDrawsReflections;
    // Comes before the lights because it binds a target of its own. It may still answer null, in
    // which case the lights are drawn and the last step is skipped.
    if ((loop.flags & kDeferredDrawsReflections) != 0)
        g_Reflections = RenderDeferredReflections(device, context, stack, width, height, hdr, depth, *reflections);
    g_ReflectionsID = g_Reflections != nullptr ? g_Reflections->GetInstanceID() : 0;
    // The reflections left their own target bound, so the lighting target is bound with the
    // G-buffer's depth, whose stencil the lights test.
    RenderTexture::SetRenderTargets(1, &lighting, depth, g_GBuffer[3], 0, -1, 0, 0);
    device.SetViewMatrix(context.worldToCamera);
    // The lights, and the passes after them, read the G-buffer's normals as the camera's.
    SetGlobalTexture("_CameraNormalsTexture", g_GBuffer[2]);
    SetGlobalTexture("_LastCameraNormalsTexture", g_GBuffer[2]);
    draws += RenderDeferredLights(device, camera, visible, loop.layers, deferred, 0, hdr, LightingTarget {lighting, depth, g_GBuffer[3]}, loop.receivers);
    if ((loop.flags & kDeferredDrawsReflections) != 0 && g_Reflections != nullptr)
    {
        // Bound again instead of relying on whatever the lights left behind.
        RenderTexture::SetRenderTargets(1, &lighting, depth, g_GBuffer[3], 0, -1, 0, 0);
        ApplyDeferredReflections(device, camera, *reflections, *g_Reflections, hdr);
        ++draws;
    }
    return draws;
}

// The composition: an HDR target holds the light already; otherwise the encoded lighting
// target is decoded into the camera's target. Then the depth-normals texture the camera asks
// for, and the target made current again; returns the draws.
int ComposeDeferredShading(GfxDevice& device, DeferredRenderLoop& loop, Camera& camera, CameraStackState& stack, RenderTexture& target, int count, bool hdr,
    int width, int height, DeferredDepthTextures* depthTextures)
{
    int draws = 0;
    if (hdr)
    {
        // There is nothing to decode in HDR, but the two events still run here, so commands
        // attached to them work in both modes.
        ExecuteCameraEvent(camera, 8);
        ExecuteCameraEvent(camera, 9);
    }
    else
        draws += RenderDeferredFinalPass(loop, target, g_GBuffer[3], nullptr);
    // Needs the normals, the third target, and the depth published earlier in the run.
    if ((camera.GetDepthTextureMode() & kDepthTextureModeDepthNormals) != 0 && count > 2 && g_GBuffer[2] != nullptr)
    {
        RenderTexture* depthNormals = CombineDepthNormals(device, stack, *g_GBuffer[2], width, height);
        if (depthTextures != nullptr)
            depthTextures->depthNormals = depthNormals;
    }
    // The depth-normals step leaves its texture active, so the camera's target is set here in each
    // case.
    RenderTexture::SetActive(&target);
    // Left to the end because the final pass still tests the drawn bits.
    if (camera.GetClearStencilAfterLightingPass())
    {
        device.Clear(kClearStencil, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
        g_Stats.stencilCleared = true;
    }
    return draws;
}
}

// Answers the number of draws. Objects appended to the fallback list are left for the caller to
// draw forward; when 0 comes back because nothing could be deferred, that list holds all opaque
// objects.
int RenderDeferredShading(GfxDevice& device, RenderLoopContext& context, const CullingResults& visible, dynamic_array<RenderObjectEntry>& fallback,
    DeferredDepthTextures* depthTextures)
{
    // The path's keyword changes end with it.
    struct KeywordRestore
    {
        ShaderKeywordSet saved = ShaderLab::GetGlobalShaderKeywords();
        ~KeywordRestore() { ShaderLab::GetGlobalShaderKeywords() = saved; }
    } keywordRestore;
    // Reset before the first early return, so the getters never answer with the previous camera's
    // targets.
    g_Stats = DeferredShadingStats();
    g_GBufferCount = 0;
    g_Reflections = nullptr;
    g_ReflectionsID = 0;
    Camera& camera = *context.camera;
    CameraStackState* stack = GetRenderManager().GetCurrentStackState();
    RenderTexture* target = camera.GetCurrentTarget();
    Material* deferred = DeferredMaterial();
    // Without the deferred shader (or a target of its own) nothing can be drawn deferred: the
    // objects are drawn forward rather than not at all.
    if (deferred == nullptr || stack == nullptr || target == nullptr || !target->Create())
    {
        fallback.insert(fallback.end(), context.opaqueList.begin(), context.opaqueList.end());
        g_Stats.fallbackObjects = int(fallback.size());
        return 0;
    }
    const RenderNodeQueue& nodes = *context.renderNodes;
    SetDeferredAmbient(device);
    // The objects' passes read the fade without its scale and bias.
    const Vector4f fade = PublishDeferredShadowFade(device, camera);
    SetBuiltinVector(device, "zizav_LightmapFade", Vector4f(fade.x, fade.y, 1.0f, 1.0f));

    // The loop's own order, then classification: objects without a DEFERRED pass, baked objects
    // the main light of bake class 1 lights forward, and lightmapped ones whose shadowmask has no
    // target, fall back to the forward loop. The device releases the loop after its jobs.
    DeferredRenderLoop& loop = *new DeferredRenderLoop(context, fallback);
    struct LoopRelease
    {
        GfxDevice& device;
        DeferredRenderLoop& loop;
        DeferredRenderLoopScratch& scratch;
        // Runs at every return below. The loop goes through the device instead of being deleted
        // here, since device jobs may still be reading it.
        ~LoopRelease()
        {
            scratch.Release();
            device.ReleaseAsyncCommandArg(&loop);
        }
    } release {device, loop, *new DeferredRenderLoopScratch()};
    DeferredRenderLoopScratch& scratch = release.scratch;
    FillObjectLightingContext(loop.lightingContext);
    if (const BuildSettings* build = GetBuildSettingsPtr(); build == nullptr || build->GetEnableDynamicBatching())
        loop.flags |= kDeferredDynamicBatching;
    // The sort, then the classification, run as jobs; the G-buffer's device jobs wait for them.
    DeferredSortJobData sortData {&loop, &nodes, UsesOpaqueDistanceBuckets(camera)};
    // The job data are locals of this function, so both fences have to be completed before it can
    // return.
    JobFence sorted;
    ScheduleJob(sorted, SortDeferredObjectsJob, &sortData);
    FillDeferredRenderLoopScratch(scratch, visible, int(loop.objects.size()), GetGraphicsCaps().maxMRTs);
    DeferredClassifyJobData classifyData {&scratch, &loop, ExcludedLightLayers(visible.activeLights)};
    JobFence classified;
    ScheduleJobAfter(classified, ClassifyDeferredObjectsJob, &classifyData, sorted);

    // The G-buffer: albedo, specular, normals (10-bit where the device has it), the lighting
    // target unless the camera renders in HDR (whose target then takes the light), and the
    // shadowmask target when the scene's shadowmasks have room for one.
    const bool hdr = stack->IsHDR();
    const int width = target->GetDataWidth(), height = target->GetDataHeight();
    int count = 0;
    RenderTexture* targets[5] = {};
    RenderDeferredGBuffer(loop, *target, targets, hdr, classified, scratch, count, nullptr);
    // The fallback list and loop.passes are written by the classification job and may be read only
    // from here on.
    CompleteFence(classified);
    CompleteFence(sorted);
    g_Stats.fallbackObjects = int(fallback.size());
    // Every target is needed by the lights: without one the objects are drawn forward.
    if (count == 0)
    {
        // Objects without a pass are already in the fallback list from the classification; adding
        // only those with one keeps each from being drawn twice.
        for (const int32_t index : loop.drawOrder)
            if (loop.passes[size_t(index)] != nullptr)
                fallback.push_back(loop.objects[size_t(index)]);
        g_Stats.fallbackObjects = int(fallback.size());
        g_Stats.gbufferObjects = 0;
        return 0;
    }
    std::copy(std::begin(targets), std::end(targets), g_GBuffer);
    g_GBufferCount = count;
    // In HDR one of the entries is the camera's own target, which is not counted as a G-buffer
    // target.
    g_Stats.gbufferTargets = hdr ? count - 1 : count;
    g_Stats.gbufferObjects = loop.gbufferObjects.load(std::memory_order_relaxed);
    int draws = loop.gbufferDraws.load(std::memory_order_relaxed);
    RenderSurfaceBase* depth = target->GetDepthSurface();
    RenderSurfaceBase* colors[4] = {};
    // A count other than 0 must bring at least the first four targets, as they are used here
    // without a check.
    for (int i = 0; i < 4; ++i)
        colors[i] = g_GBuffer[i]->GetColorSurface();

    // The depth the lights read: the target's depth resolved into a texture of its own.
    const Matrix4x4f clipToWorld = [&] {
        // Projection times view, then inverted, so it takes a clip position back to the world. The
        // device's projection is used because the depth was written with its conventions.
        Matrix4x4f viewProjection = device.GetDeviceProjectionMatrix();
        viewProjection *= context.worldToCamera;
        Matrix4x4f inverse;
        Matrix4x4f::InvertFull(viewProjection, inverse);
        return inverse;
    }();
    // The fallback objects' depth joins the G-buffer's before it is read.
    if (bool allObjects = false; WantsFallbackDepth(camera, visible.activeLights, &allObjects))
    {
        draws += RenderFallbackDepth(device, context, fallback, colors[0], g_GBuffer[0], depth, allObjects);
        // The fallback depth left target 0 bound; in HDR the target that takes the light is put
        // back.
        if (hdr)
            RenderTexture::SetRenderTargets(1, &colors[3], depth, g_GBuffer[3], 0, -1, 0, 0);
    }
    if (MakesDeferredDepthTexture(device.GetRenderer()))
        MakeDeferredDepthTexture(device, *stack, width, height, depth, depthTextures);
    else
        PublishTargetDepthTexture(*target);
    PublishGBufferGlobals(count, clipToWorld, width, height);
    draws += RenderDeferredLighting(device, context, visible, loop, *stack, *deferred, width, height, hdr, depth, colors[3]);
    draws += ComposeDeferredShading(device, loop, camera, *stack, *target, count, hdr, width, height, depthTextures);
    // The quads and camera events may have changed the view and the facing, so both are set again
    // for whatever draws next.
    device.SetViewMatrix(context.worldToCamera);
    device.SetUserBackfaceMode(false);
    DrawBatcher::SetMirroredSign(device, false);
    return draws;
}
