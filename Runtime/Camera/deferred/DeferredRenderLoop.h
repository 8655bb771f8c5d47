#pragma once

#include "Runtime/Camera/renderloop/RenderLoopContext.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/Camera/shadows/ShadowMapRendering.h"
#include "Runtime/GfxDevice/GfxDeviceAsyncCommand.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/dynamic_array.h"

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"

#include <atomic>
#include <cstdint>
#include <vector>

class ActiveLightList;
class CameraStackState;
class GfxDevice;
class RenderSurfaceBase;
class RenderTexture;
struct DeviceStencilState;
struct LightmapRenderData;
struct VisibleReflectionProbeData;
struct ActiveLightRecord;
struct CullingResults;
struct RenderNodeQueue;
namespace ShaderLab
{
class Pass;
}

// The layers drawn deferred that some light leaves out, with the stencil bit each got: at most
// four, in ascending layer order, bits 3, 2, 1 and 0.
struct LayerChannelMap
{
    uint32_t mask = 0;
    int channels[32];
    int count = 0;
};

// Fills the map from a layer mask; answers 3 minus the number of set bits.
int BuildLayerChannelMap(LayerChannelMap& map, uint32_t mask);
// The layers some light with a non-zero culling mask leaves out; 0 without lights.
uint32_t ExcludedLightLayers(const ActiveLightList& lights);
// The stencil bits of the layers a light's culling mask leaves out (0 for a mask of all ones).
uint32_t LightExcludedStencilBits(uint32_t cullingMask, const LayerChannelMap& map);

// Stencil bits of the deferred paths: 0x80 drawn by the geometry pass, 0x40 an object without
// baked lighting, 0x10 the scratch bit of volume marking; the geometry pass writes with 0xCF.
enum DeferredStencilBits : uint32_t
{
    kDeferredStencilDrawn = 0x80,
    kDeferredStencilNoBakedLighting = 0x40,
    kDeferredStencilVolumeMark = 0x10,
    kDeferredStencilGBufferWriteMask = 0xCF,
};

// The stencil value an object writes in the G-buffer pass: 0xC0 when it is neither lightmapped
// (static lightmap index 0xFFFE or above) nor lit by probes in mode 2 or above, else 0x80, plus
// its layer's bit.
uint32_t DeferredObjectStencil(uint16_t lightmapIndex, int lightProbeMode, int layer, const LayerChannelMap& map);
struct RenderNode;
// The same for a node, by its light-probe mode in the scene's probe context.
uint32_t DeferredObjectStencil(const RenderNode& node, const ObjectLightingContext& probeContext, const LayerChannelMap& map);

// The draw order of both deferred paths: sorting value, queue, static batches first and together
// (by material, mesh and first submesh), then the distance bucket when asked, lightmaps, material,
// the larger mesh-and-submesh word, the nearer object and the larger order value first. Answers
// whether a goes before b.
bool CompareDeferredObjects(const RenderObjectEntry& a, const RenderObjectEntry& b, const RenderNodeQueue& nodes, bool distanceBuckets);
// Sorts the objects in place in that order.
void SortDeferredObjects(RenderObjectEntry* begin, RenderObjectEntry* end, const RenderNodeQueue& nodes, bool distanceBuckets);
// How the deferred path meets shadowmasks: 0 the scene uses none; 1 the device has more than four
// render targets (room for the mask beside the G-buffer); 2 it has at most four.
int DeferredShadowmaskMode(bool usesShadowmask, int renderTargetCount);
// Whether an object with a deferred pass is drawn forward all the same: baked lighting (a static
// lightmap or probes in mode 2 or above) is lit by the main light's forward passes when that light's
// bake class is 1; and an object with any static lightmap is when the shadowmask mode is 2 (its mask
// has no target of its own).
bool DeferredObjectFallsBack(uint16_t lightmapIndex, int lightProbeMode, bool mainLightBakeClassOne, int shadowmaskMode);
// Whether the culling results' main light has bake class 1.
bool MainLightHasBakeClassOne(const ActiveLightList& lights);

// What a G-buffer job reads beside the loop: the shadowmask mode, whether the main light has bake
// class 1, the object count, and the job's share of the draw order with the G-buffer's stencil
// state. A job's scratch holds a reference on the render-loop context until the device has run it.
struct DeferredRenderLoopScratch final : GfxDeviceAsyncCommand::ArgScratch
{
    ~DeferredRenderLoopScratch() override;
    // Drops the job's reference on the render-loop context.
    void ReleaseAfterJob() override;

    // The job's copy of the render pass state: the G-buffer draws set their keywords here.
    ShaderGlobalState passState;
    int shadowmaskMode = 0;
    bool mainLightBakeClassOne = false;
    int objectCount = 0;
    // Counted while set.
    RenderLoopContext* context = nullptr;
    const DeviceStencilState* stencil = nullptr;
    int firstObject = 0;
    int endObject = 0;
};
// The scratch of a deferred render over these culling results, on the device's render-target count.
void FillDeferredRenderLoopScratch(DeferredRenderLoopScratch& scratch, const CullingResults& visible, int objectCount, int renderTargetCount);

enum DeferredRenderLoopFlags : uint8_t
{
    // The deferred reflections shader is set and found.
    kDeferredDrawsReflections = 1u << 0,
    // The build settings allow dynamic batching.
    kDeferredDynamicBatching = 1u << 1,
};

// One deferred render's objects and what their classification found; handed to the device with
// its G-buffer jobs, which release it once they have run.
struct DeferredRenderLoop final : GfxDeviceAsyncCommand::Arg
{
    DeferredRenderLoop(RenderLoopContext& context, dynamic_array<RenderObjectEntry>& fallback);
    ~DeferredRenderLoop() override;
    DeferredRenderLoop(const DeferredRenderLoop&) = delete;
    DeferredRenderLoop& operator=(const DeferredRenderLoop&) = delete;

    RenderLoopContext* context;
    // Counted while set: the lightmaps the G-buffer jobs draw with.
    LightmapRenderData* lightmaps = nullptr;
    float lightmapDecode[4] = {0, 0, 0, 0};
    float realtimeLightmapDecode[4] = {0, 0, 0, 0};
    // A copy of the opaque list, sorted in place.
    dynamic_array<RenderObjectEntry> objects;
    // Per object: bit 0 set when it has a deferred pass but is drawn by the forward fallback.
    dynamic_array<uint8_t> fallbackMarks;
    // The shadow receivers within the shadow range, deferred and fallback alike.
    ShadowReceiverBox receivers;
    // A fallback object receives shadows within the range.
    bool receiversInFallback = false;
    dynamic_array<RenderObjectEntry>* fallback;
    dynamic_array<int32_t> drawOrder;
    LayerChannelMap layers;
    ObjectLightingContext lightingContext;
    uint8_t flags = 0;
    // Per object, its DEFERRED pass when it is drawn deferred, else null.
    dynamic_array<ShaderLab::Pass*> passes;
    // Objects the G-buffer jobs drew and the device draws they made.
    std::atomic<int> gbufferObjects {0};
    std::atomic<int> gbufferDraws {0};
};

// What two consecutive G-buffer passes compare: they share one pass set-up when the material, the
// pass, the packed draw state (sub-shader in 15 bits, bit 15 mirrored, bit 16 LOD-fading, bit 17
// fading out), the lightmap word and the stencil value agree. The shader is not compared.
struct DeferredGBufferDrawKey
{
    const void* material = nullptr;
    const void* shader = nullptr;
    const void* pass = nullptr;
    uint32_t packedState = ~0u;
    uint32_t lightmapWord = 0xFFFFFFFFu;
    uint32_t stencil = 0;
};
uint32_t DeferredPackedDrawState(int subShaderIndex, const RenderNode& node);
bool DeferredDrawKeysDiffer(const DeferredGBufferDrawKey& a, const DeferredGBufferDrawKey& b);

// Binds the G-buffer targets cleared together with the depth surface and clears them to
// (0, 0, 0, 0), depth 1, stencil 0 by mask. Side-by-side stereo (device mode 1) clears each
// target alone and then binds them together without a clear; stereo instancing and multiview
// (modes 2 and 3) bind all slices.
void ClearGBufferTargets(GfxDevice& device, int count, RenderSurfaceBase* const* colors, RenderTexture* const* textures, RenderSurfaceBase* depth,
    uint32_t mask, int bindFlags);
// The G-buffer pass: makes and clears the targets (albedo, specular, normals, the lighting target
// unless the camera target is HDR and takes the light itself, the shadowmask target in shadowmask
// mode 1), binds them together and runs DeferredGBufferJob over the loop's draw order as device
// jobs after the classification fence. count is 0 when a target could not be made (nothing drawn).
void RenderDeferredGBuffer(DeferredRenderLoop& loop, RenderTexture& target, RenderTexture* targets[5], bool hdr, JobFence& classification,
    const DeferredRenderLoopScratch& driverScratch, int& count, RenderSurfaceBase* depthOverride);
// One job's objects: every DEFERRED pass of the objects drawn deferred, through a draw batcher,
// each object writing its stencil value.
void DeferredGBufferJob(GfxDeviceAsyncCommand::ArgScratch* scratch, const GfxDeviceAsyncCommand::Arg* loop);
// A camera target that is not HDR: the lighting target decoded into it where objects were drawn.
// Answers the draws made.
int RenderDeferredFinalPass(DeferredRenderLoop& loop, RenderTexture& target, RenderTexture* lighting, RenderSurfaceBase* depthOverride);

// Walks the loop's objects (sorted already) in draw order and sends to the fallback list those
// without a DEFERRED pass and those DeferredObjectFallsBack gives, widens the receivers' box, and
// builds the layer stencil map from the layers drawn deferred that the excluded layers hold.
void ClassifyDeferredObjects(const DeferredRenderLoopScratch& scratch, DeferredRenderLoop& loop, uint32_t excludedLayers);

// The fade values a light's pass over the G-buffer reads, from the camera's shadow fade f (the
// shadow data of strength 1: (0, far / distance, fade scale, fade bias)): "zizav_LightmapFade" is
// f with its scale and bias for a light of a non-zero bake class (0, 0 otherwise), and
// "_LightShadowData" (1 - strength, f.y, f.z, f.w) with the scale and bias only for bake class 0.
struct DeferredLightFade
{
    Vector4f lightmapFade;
    Vector4f shadowData;
};
DeferredLightFade ComputeDeferredLightFade(const Vector4f& fade, float shadowStrength, int bakeClass);

// "zizav_WorldToLight" of a light's pass over the G-buffer: a point light's world-to-light matrix;
// a directional light's scaled by 1 / cookie size across x and y (z dropped) and moved by half;
// a spot light's through the perspective of its cone (x and y scale its cotangent, near 0, far its
// range; w is minus the depth along the light) after a scale of (-0.5, -0.5, 1), moved by half, so
// that x / w and y / w are the cookie's coordinate. False for an area light (not written).
struct SharedLightData;
bool DeferredWorldToLight(const SharedLightData& light, Matrix4x4f& out);

// How one light is drawn over the G-buffer.
enum LightVolumeMesh
{
    kLightVolumeQuad = 0,
    kLightVolumeIcosahedron,
    kLightVolumeIcosphere,
    kLightVolumePyramid,
};
struct DeferredLightDraw
{
    LightVolumeMesh mesh = kLightVolumeQuad;
    // The volume is first marked in the stencil (no colour), then drawn where it marked.
    bool markVolume = false;
    // The camera may be inside: front faces culled, depth test greater.
    bool insideVolume = false;
    GfxStencilState markStencil;
    int markReference = 0;
    GfxStencilState stencil;
    int reference = 0;
    // Device cull mode (1 front, 2 back) and depth compare (4 less-or-equal, 5 greater).
    int cullMode = 2;
    int depthFunc = 4;
};
// The volume a light is drawn with: a point light's sphere (the coarse one when its screen
// rectangle is at most a quarter of the viewport high), a spot light's pyramid, else a quad.
LightVolumeMesh ChooseLightVolume(const ActiveLightRecord& light, bool forceQuad);

// A quad over a rectangle of the viewport (fractions), drawn with the pass already set up: each
// corner carries its view ray at the depth as its normal. Eye 0 or 1 draws into that eye alone,
// through unit orthographic eye matrices of its own; eye 2 in the device's current matrices.
void DrawLightQuad(GfxDevice& device, const Camera& camera, uint32_t channels, const Rectf& rect, float depth, int eye);
// Draws a light's volume with the pass already set up: its sphere or pyramid mesh, or a quad over
// its screen rectangle (per eye in single-pass stereo) just beyond the camera's near plane.
void DrawLightVolume(GfxDevice& device, const Camera& camera, const ActiveLightRecord& light, LightVolumeMesh kind, uint32_t channels);

// Sets "_LightTexture0" on the sheet: the light's cookie, or without one the render settings'
// spot cookie.
void BindLightCookie(const SharedLightData& light, ShaderPropertySheet& sheet);
// The mesh, stencil and raster choice for a light whose culling mask leaves out these stencil bits.
DeferredLightDraw ComputeDeferredLightDraw(const ActiveLightRecord& light, uint32_t excludedBits);

// One light of a deferred or pre-pass light loop: its record and index among the visible lights,
// and whether a shadow map may be drawn for it (it has a shadow-caster record and the quality
// level has shadows).
struct DeferredLightEntry
{
    const ActiveLightRecord* light = nullptr;
    int visibleIndex = -1;
    bool drawsShadowMap = false;
};
// The lights of one loop: every visible light but the main one, in order, and the main light apart
// (its light null when there is none), which is drawn last.
struct DeferredLightList
{
    dynamic_array<DeferredLightEntry> lights {kMemTempAlloc};
    DeferredLightEntry main;
};
// Fills the list from the culling results' active lights, leaving out those not visible; the
// quality level's shadows mode 0 lets no light draw a map.
void CollectDeferredLights(DeferredLightList& out, const CullingResults& visible, int qualityShadows);
void ReleaseDeferredLights(DeferredLightList& list);

// What the last deferred render did, for the frame's statistics.
struct DeferredShadingStats
{
    // Objects drawn into the G-buffer (the pre-pass: into its normals).
    int gbufferObjects = 0;
    int fallbackObjects = 0;
    // Fallback objects whose depth was drawn into the deferred depth before it was read.
    int fallbackDepthObjects = 0;
    // The stencil was cleared after the lighting pass (the camera asked for it).
    bool stencilCleared = false;
    // G-buffer jobs run and whether the shadowmask target was made.
    int gbufferJobs = 0;
    bool shadowmaskTarget = false;
    int gbufferTargets = 0;
    int lights = 0;
    int stencilMarks = 0;
    int quads = 0;
    int volumes = 0;
    // The reflections pass: the sky's full-screen draw, each probe drawn, and of those the ones
    // drawn as a quad and the ones marked in the stencil first.
    int skyReflections = 0;
    int reflectionProbes = 0;
    int reflectionQuads = 0;
    int reflectionMarks = 0;
};
const DeferredShadingStats& GetLastDeferredShadingStats();
// The "Deferred Reflections" target of the last deferred render, or null.
RenderTexture* GetDeferredReflectionsTexture();

// How one reflection probe's box (its bounds grown by the blend distance) is drawn over the
// G-buffer, from the box's distance along the view direction against the near and far limits.
struct DeferredProbeDraw
{
    // The box holds the whole depth range: a full-screen quad.
    bool covering = false;
    // Strictly between the limits: marked in the stencil first, then drawn where it marked.
    bool markVolume = false;
    // It reaches the near limit (the camera may be inside): front faces culled, depth test greater.
    bool insideVolume = false;
};
DeferredProbeDraw ComputeDeferredProbeDraw(const Vector3f& forward, float planeOffset, const Vector3f& centre, const Vector3f& extents, float blendDistance,
    float nearLimit, float farLimit);
// The order the probes are drawn in: less important first, at equal importance larger boxes
// first, so the most important and smallest end on top.
void SortDeferredReflectionProbes(const VisibleReflectionProbeData& probes, std::vector<int>& order);

// The deferred shading path of one camera render over the context's opaque list: objects with
// a DEFERRED pass fill the G-buffer (albedo, specular, normals, emission or the lighting target),
// every visible light shades it (volumes limited by the stencil), the result is composed into the
// camera's target, and "_CameraDepthTexture" and the "_CameraGBufferTexture" properties are set.
// Objects that cannot be drawn deferred go to the fallback list, which the caller draws forward.
// Answers the draws made.
// The depth textures a deferred path made from its own buffers, for the objects drawn after it.
struct DeferredDepthTextures
{
    // "Deferred Depth", the depth the lights read.
    RenderTexture* depth = nullptr;
    // "Camera DepthNormals", combined from the normals and the depth when the camera asks for it.
    RenderTexture* depthNormals = nullptr;
    // The depth texture has a depth surface of its own (no colour).
    bool standaloneDepth = false;
};

int RenderDeferredShading(GfxDevice& device, RenderLoopContext& context, const CullingResults& visible, dynamic_array<RenderObjectEntry>& fallback,
    DeferredDepthTextures* depthTextures = nullptr);
// The depth of the objects the forward fallback draws, into the colour and depth surfaces given,
// before the depth is read: every object when allObjects, else only the shadow receivers that
// have a forward base pass. Answers the device draws.
int RenderFallbackDepth(GfxDevice& device, const RenderLoopContext& context, const dynamic_array<RenderObjectEntry>& fallback, RenderSurfaceBase* color,
    RenderTexture* colorTexture, RenderSurfaceBase* depth, bool allObjects);
// Whether the fallback depth is drawn: on devices with depth-stencil textures, when the camera asks
// for depth (all objects then) or the main light is directional with shadows.
bool WantsFallbackDepth(const Camera& camera, const ActiveLightList& lights, bool* allObjects);
// Whether a device of the renderer kind copies its depth buffer into "Deferred Depth" (the OpenGL
// ES 3 family).
bool MakesDeferredDepthTexture(int renderer);
// The G-buffer textures of the last deferred render (null past the count); valid while its camera
// stack keeps its temporaries.
RenderTexture* GetDeferredGBufferTexture(int index);

// The light pre-pass path of one camera render over the context's opaque list: objects with a
// PREPASSBASE pass draw their normals ("Deferred NormalsSpec") and mark the stencil, every visible
// light adds into the "Light Buffer" (volumes limited by the stencil, as for deferred shading),
// and the objects' PREPASSFINAL passes draw their colour from it into the camera's target.
// Objects without the passes go to the fallback list. Answers the draws made.
int RenderLightPrePass(GfxDevice& device, RenderLoopContext& context, const CullingResults& visible, dynamic_array<RenderObjectEntry>& fallback,
    DeferredDepthTextures* depthTextures = nullptr);

// The camera's depth-normals texture of a deferred path: a temporary "Camera DepthNormals" of
// the given size cleared to (0.5, 0.5, 1, 1), where the normals texture (world normals as
// n * 0.5 + 0.5) and "_CameraDepthTexture" hold something drawn, their view normal and linear
// depth encoded as the depth-normals shader writes them; set as "_CameraDepthNormalsTexture".
// Null without the combining shader or a texture.
RenderTexture* CombineDepthNormals(GfxDevice& device, CameraStackState& stack, RenderTexture& normals, int width, int height);
