#pragma once

#include "Runtime/Camera/shadows/ShadowCulling.h"
#include "Runtime/Camera/shadows/ShadowMapSetup.h"
#include "Runtime/Camera/culling/SceneCulling.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class Camera;
class GfxDevice;
namespace ShaderLab
{
class SubShader;
}
class RenderTexture;
class ShadowCache;
struct CullingResults;
struct ShadowMapJobHeader;
struct SharedLightData;
struct ShaderKeywordSet;
struct ActiveLightRecord;
struct BuiltinShaderParamValues;

// The casters of one shadowed light: per scene list the indices of the nodes that throw a
// shadow into the camera's view, and the box around them.
struct ShadowCasterLists
{
    dynamic_array<int32_t> indices[kSceneNodeListCount];
    MinMaxAABB bounds;
    int Count() const;
};

// Whether a node may cast into a light: casts shadows, is no lightmapped renderer when the light
// leaves those to its baked shadows, is on a layer of the mask and within its layer's shadow
// cull distance.
bool IsShadowCasterNodeVisible(const ShadowCullData& data, uint32_t cullingMask, const SceneNode& node, const AABB& bounds, bool excludeLightmapped = false);

// Whether a light's realtime shadow leaves out lightmapped renderers: their shadow is in the
// scene's shadow mask when the light has a channel there, else in the lightmaps of a light that
// is baked in part (bake class not 0).
bool ExcludesLightmappedCasters(const SharedLightData& light, bool sceneHasShadowMask);

// Casters are culled in jobs of at least this many nodes.
inline constexpr int kShadowCasterNodesPerJob = 4096;

// The scene lists' casters inside the light's volume (the parameters' planes, culling mask and
// scene mask), in list order: each list in ranges of at least minimumPerJob nodes culled by
// job-system jobs, compacted behind each other once all are done. Intermediate renderers cast
// no shadow here.
void CullShadowCasters(const SceneNodeListView lists[kSceneNodeListCount], const SceneCullingParameters& light, const ShadowCullData& data,
    int minimumPerJob, ShadowCasterLists& out, bool excludeLightmapped = false);

// The casters of a spot light kept in place (in order, with their box): those inside its six
// frustum planes and its range.
void FilterSpotLightCasters(const SceneNodeListView lists[kSceneNodeListCount], const Plane spotPlanes[6], const Vector3f& position, float range,
    ShadowCasterLists& casters);
// The casters of a point light kept in place: those whose box meets its bounding sphere.
void FilterPointLightCasters(const SceneNodeListView lists[kSceneNodeListCount], const Vector3f& position, float range, ShadowCasterLists& casters);

// How a camera's shadows fade, as every shadowed light's receivers take it: the camera's far plane,
// its shadow distance and its fade distance (the fade sphere's radius, else the shadow distance).
struct ShadowFade
{
    float farClip = 0.0f;
    float shadowDistance = 0.0f;
    float fadeDistance = 0.0f;
};

// The camera's shadow fade as the deferred and pre-pass lights take it: its fade centre and type
// published for the receivers' shaders (none without a shadow range).
ShadowFade PublishCameraShadowFade(GfxDevice& device, const Camera& camera);
// The same, published nowhere, with the position the camera culls from; false without a
// shadow range.
bool GetCameraShadowFade(const Camera& camera, ShadowFade& out, Vector3f& cameraPosition);

// A light's shadow data for its receivers: (1 - strength, far / distance, fade scale, fade bias),
// no fade without a fade distance.
Vector4f LightShadowData(const ShadowFade& fade, float strength);

// A spot or point light's shadow map, as its forward-add passes sample it: a spot light's seen
// through its cone, a point light's a cube of the distances around it.
struct LocalShadowMap
{
    RenderTexture* texture = nullptr;
    // One reference held while the map lives.
    SharedLightData* light = nullptr;
    int type = 0;
    int size = 0;
    // The render-texture format: 3 or 1 a depth cube, else colour holding encoded distances.
    int format = 0;
    Matrix4x4f worldToShadow {Matrix4x4f::identity};
    // Point lights: (position, 1 / range) and the face depth's conversion.
    Vector4f positionRange;
    Vector4f projectionParams;
    int casterCount = 0;
    // Caster parts drawn, and the device draws they took (fewer where they batched).
    int casterDraws = 0;
    int casterDeviceDraws = 0;
    // The texture belongs to the camera's shadow-map cache, not to this render.
    bool cached = false;
};

// At most this many spot and point lights of a render get shadow maps.
inline constexpr int kMaxLocalShadowMaps = 4;

// The shadow maps of the camera's render: its main directional light's as the forward base pass
// samples it, and its shadowed spot lights'.
struct ForwardShadowMap
{
    RenderTexture* texture = nullptr;
    // The shadowed light (one reference held while the map lives).
    SharedLightData* light = nullptr;
    int size = 0;
    ShadowCascadeSplits splits;
    DirectionalShadowSplit cascades[4];
    int casterCount = 0;
    // How many casters each cascade's tile drew.
    int cascadeCasterCounts[4] = {};
    int casterDraws = 0;
    int casterDeviceDraws = 0;
    // The texture is the screen-space mask collected from the map (which was released, or kept
    // in keptMap for the cache).
    bool screenSpace = false;
    RenderTexture* keptMap = nullptr;
    // The camera's shadow fade, which every light's receivers of these maps take.
    ShadowFade fade;
    // The texture is not this map's to release: it belongs to the camera's shadow-map cache (or,
    // for a mask collected in stereo, to a forward loop's entry).
    bool cached = false;
    LocalShadowMap spots[kMaxLocalShadowMaps];
    int spotCount = 0;
};

// Renders the shadow maps of the camera's shadowed spot and point lights (in the visible lights'
// order, the first kMaxLocalShadowMaps), each from its casters within the camera's shadow range
// inside its cone (spot) or its range (point, into the six faces of a cube), into out's local
// maps; answers how many. A point light on a device without cube shadows gets none.
// A light the cache holds a map for takes it from there; a map drawn here goes into the cache
// (when there is one).
int RenderLocalShadowMaps(GfxDevice& device, Camera& camera, const CullingResults& visible, ForwardShadowMap& out, ShadowCache* cache = nullptr);

// A directional light's cascades for its receivers: world-to-shadow matrices 1 to 3 (the render
// loop publishes matrix 0), the split distances and spheres, the cascade scales, and
// "SHADOWS_SINGLE_CASCADE" for one cascade or none.
void SetCascadedShadowShaderParams(BuiltinShaderParamValues& values, const Matrix4x4f worldToShadow[4], int cascadeCount, const float splitDistances[5],
    const Vector4f splitSpheres[4], ShaderKeywordSet& keywords);

// No receiver yet: minimum +infinity, maximum -infinity.
MinMaxAABB EmptyShadowReceiverBounds();
bool IsEmptyShadowReceiverBounds(const MinMaxAABB& bounds);

// A shadowed light of one forward loop: its shadow job prepared (casters culled, the job
// started) while the loop is built, and drawn when the loop runs; a light whose map the camera's
// shadow-map cache holds gets no job.
struct ForwardShadowLight
{
    // One reference held while the entry lives.
    SharedLightData* light = nullptr;
    // Index in the visible lights.
    int visibleIndex = -1;
    // The prepared job (one reference), null when the light has no caster.
    ShadowMapJobHeader* job = nullptr;
    int casterCount = 0;
    // The job (or its absence) stands for the light until the loop draws it.
    bool prepared = false;
    // The cache held the light's map when the loop was built.
    bool cachedMap = false;
    int lightType = 0;
    // The box around the light's shadow receivers in the loop, widened a little before its job is
    // prepared; a light without receivers gets no job.
    MinMaxAABB receiverBounds = EmptyShadowReceiverBounds();
    // What the loop's draws bind for the light once its map is drawn (or taken from the cache):
    // the map (or the screen-space mask collected from it) and its first world-to-shadow matrix.
    RenderTexture* shadowMap = nullptr;
    Matrix4x4f shadowMatrix {Matrix4x4f::identity};
    bool screenSpaceMask = false;
    // A mask collected in stereo is the entry's own temporary texture (the cache keeps the map for
    // the other eye), back to the pool when the loop is released.
    RenderTexture* temporaryTexture = nullptr;
    bool ownsTemporaryTexture = false;
    // An additional directional light's own map (the loop's map is the main shadow light's).
    std::unique_ptr<ForwardShadowMap> directionalMap;
};

// Loop flags of the shadows.
enum ForwardShadowLoopFlags : uint32_t
{
    // A main shadow light or an additional shadowed light.
    kForwardShadowsInUse = 1u << 0,
    kForwardSoftShadowsAllowed = 1u << 3,
};

// The shadows of one forward loop: the main shadow light's entry and the additional lights'
// (every other shadowed directional light, and the first kMaxLocalShadowMaps spot and point
// lights), the maps drawn for them, which the loop's draws bind, and the loop flags.
struct ForwardShadowLoop
{
    ForwardShadowLoop() = default;
    ~ForwardShadowLoop();
    ForwardShadowLoop(const ForwardShadowLoop&) = delete;
    ForwardShadowLoop& operator=(const ForwardShadowLoop&) = delete;

    // Camera, culling results, cache and stereo flag of the render, set by the preparation; null
    // when the loop draws no shadow of its own (outside a camera render, or a render whose maps
    // are drawn before its loops).
    Camera* camera = nullptr;
    const CullingResults* visible = nullptr;
    ShadowCache* cache = nullptr;
    bool stereo = false;
    SharedLightData* mainShadowLight = nullptr;
    // The camera draws shadows; while an opaque loop's objects are gathered, its shadow range and
    // view (the main shadow light is its first receiver's shadowed main light).
    bool shadowsOn = false;
    bool gatheringReceivers = false;
    ShadowCullData receiverCull;
    Matrix4x4f receiverWorldToCamera {Matrix4x4f::identity};
    float qualityShadowDistance = 0.0f;
    // Kept each time the loop renders its shadows; every light's shadow data takes it.
    ShadowFade shadowFade;
    ForwardShadowLight mainLight;
    // In the order their receivers were first seen; lights without a caster too, up to the first
    // kMaxLocalShadowMaps local lights that get a job or a cached map.
    std::vector<ForwardShadowLight> additional;
    uint32_t flags = 0;
    ForwardShadowMap map;
    const ForwardShadowMap* previous = nullptr;
    bool running = false;
};

// For the length of one camera render whose forward loops draw their own shadow maps: the
// camera's shadow-map cache and culling results for the loops to find, and whether the render
// is one eye of a stereo render (whose maps the cache keeps for both eyes).
class ForwardShadowRenderScope
{
public:
    ForwardShadowRenderScope(Camera& camera, const CullingResults& visible, ShadowCache& cache, bool stereo);
    ~ForwardShadowRenderScope();
    ForwardShadowRenderScope(const ForwardShadowRenderScope&) = delete;
    ForwardShadowRenderScope& operator=(const ForwardShadowRenderScope&) = delete;

    Camera& camera;
    const CullingResults& visible;
    ShadowCache& cache;
    const bool stereo;
    // The render's first loop gives the frame's shadow statistics.
    bool statsTaken = false;
    // The opaque loop's main shadow light, which the later loops keep.
    SharedLightData* mainShadowLight = nullptr;

private:
    ForwardShadowRenderScope* m_Previous;
};

// While a forward loop of the current camera render is built: the main shadow light's entry and
// the additional shadowed lights' entries, each light's map looked up in the camera's cache and,
// where it is not there, its casters culled and its shadow job started; only lights with
// receivers get entries, and only the main light's receivers start its job. A loop without
// receivers (the transparent one) keeps the opaque loop's main shadow light. Answers the main
// shadow light that will be used (none when it has neither a cached map nor a job). Nothing
// unless BeginForwardShadowReceivers found the camera drawing shadows.
SharedLightData* PrepareForwardShadowMaps(ForwardShadowLoop& loop, Camera& camera);
// Before a forward loop of the current camera render gathers its objects: the render's camera,
// culling results and cache taken, and, for an opaque loop, the receivers opened when the camera
// draws shadows. Nothing outside a camera render whose loops draw their own maps.
void BeginForwardShadowReceivers(ForwardShadowLoop& loop, Camera& camera, bool opaque);
// Whether a forward loop's draws shadow an object: it receives shadows and, where the loop draws
// its own maps, the camera draws shadows and the object lies within their range (a loop that
// draws none leaves that to the maps drawn before the scene).
bool IsForwardShadowReceiver(const ForwardShadowLoop& loop, const AABB& bounds, bool receivesShadows);
// An object of the loop as a shadow receiver (when it receives shadows and lies within the shadow
// range): the first one's shadowed directional main light becomes the main shadow light, whose
// entry takes the boxes of the receivers it lights; when the object's subshader has
// shadow-receiving additive passes, its other shadowed pixel lights that cast shadows take its
// box into their entries, added on first use. A spot or point light gets no entry when its range
// begins (in view depth) beyond the quality level's shadow distance.
void AddForwardShadowReceiver(ForwardShadowLoop& loop, const AABB& bounds, bool receivesShadows, const ActiveLightRecord* mainLight,
    const ActiveLightRecord* const* pixelLights, int pixelLightCount, const ShaderLab::SubShader& subShader);
// The entry's light stored and its map looked up in the camera's cache; where the cache has none,
// the light's casters culled and its shadow job started. A cached map is the entry's map at once.
void PrepareShadowEntry(ForwardShadowLoop& loop, ForwardShadowLight& entry, int visibleIndex);
// First thing when the loop runs: the shadow keywords cleared, the soft and in-use flags, the
// camera's shadow fade published and kept in the loop, then the maps of the prepared entries drawn (or taken from the cache, which keeps what was drawn)
// and published to the loop's draws; the camera set up again once a map was drawn.
void RenderForwardShadows(GfxDevice& device, ForwardShadowLoop& loop);
// One entry's map: drawn from its job (or taken from the cache, which keeps what is drawn here),
// collected over the screen for a directional light where the tier asks for it, and stored in
// the entry for the loop's draws. False when the light gets no map.
bool RenderForwardShadowMap(GfxDevice& device, ForwardShadowLoop& loop, ForwardShadowLight& entry, bool softAllowed);
// Gives back the entries' jobs and lights and the maps the loop holds, and the draws' binding.
void ReleaseForwardShadowJobs(ForwardShadowLoop& loop);

// Whether the camera's render collects its main directional light's shadow over the screen: a
// camera that is not deferred and has no replacement shader, a graphics tier with cascaded
// shadow maps, the graphics settings' screen-space shadow shader not switched off, a device with
// depth textures, and a main light that casts shadows while shadows are on. Such a camera draws
// a depth texture for it.
bool WantsScreenSpaceShadows(const Camera& camera, const CullingResults& visible);

// The collecting pass: soft filtering takes the "PCF_SOFT" pass, or its inverse-projection form
// when the camera's assigned projection is not affine and the shader has it; hard shadows pass 0,
// or the hard inverse-projection pass in that case. A pass the shader lacks (-1) is pass 0.
int ChooseScreenSpaceShadowPass(bool soft, bool forceInverseProjection, int softInversePass, int softPass, int hardInversePass);

// The main light's shadow collected over the camera's view from its shadow map and the camera's
// depth texture into "Screenspace ShadowMap" (1 lit, 1 - strength in shadow), a temporary
// texture of the camera's pixel size; null when the graphics settings switch the shader off
// (warned about once), the camera drew no depth texture or no texture can be had.
RenderTexture* CollectScreenSpaceShadows(GfxDevice& device, Camera& camera, const ForwardShadowMap& map, int lightShadowType, int shadowProjection);
// The camera's view-space rays to its far plane through the screen's corners (bottom-left,
// bottom-right, top-right, top-left), z counted away from the camera: the collecting quad's
// second texture coordinates.
void GetScreenSpaceShadowCornerRays(const Camera& camera, Vector3f rays[4]);

// What drawing a shadow map took: the caster parts drawn and the device draws they took (fewer
// where they batched).
struct ShadowMapDrawCounts
{
    int casterDraws = 0;
    int deviceDraws = 0;
};

// The soft shadows' four taps half a texel around the point in a map of width x height:
// (-c, -e), (c, -e), (-c, e), (c, e) with c = 0.5 / width and e = 0.5 / height.
void SoftShadowOffsets(int width, int height, Vector4f out[4]);

// The depth bits of a light's map (1 least, 2 more): the header's precision on the device kinds
// 2, 13, 18, 22 and 23, 1 on every other kind and in the VR module's special rendering mode.
int ShadowMapDepthPrecision(int headerPrecision, int deviceKind, bool vrSpecialMode);
// A light's map filter: bilinear (1) for a native shadow map (format 3), point (0) otherwise;
// on a device that does not filter hard shadows bilinearly with a tier without cascaded shadow
// maps, bilinear only for a native map with soft shadows (type 2).
int ShadowMapFilterMode(int format, int shadowType, bool bilinearHardShadows, bool cascadedShadowMaps);

// The shadow map of a prepared light, its job completed first: a "Shadowmap" temporary texture
// (a cube for a point light) with every caster part drawn into each valid cascade tile, cube
// face or the spot view, the light's command-buffer events raised around the map and each pass.
// Null when the light has no caster or valid cascade, or no texture can be had (the light is
// drawn unshadowed, nothing logged). The caller releases the texture to the pool.
RenderTexture* RenderShadowMap(GfxDevice& device, ShadowMapJobHeader& header, ShadowMapDrawCounts& counts);

// Renders the main directional light's shadow map for the camera's render when it casts
// shadows and shadows are on, and publishes it to the shaders; false when there is none.
// With a cached map the light's map, matrices and split data are taken from it and nothing is
// drawn; keepMap (stereo) keeps the drawn map in out.keptMap when a mask is collected from it.
bool RenderMainLightShadowMap(GfxDevice& device, Camera& camera, const CullingResults& visible, ForwardShadowMap& out,
    const ForwardShadowMap* cached = nullptr, bool keepMap = false);
void ReleaseForwardShadowMap(ForwardShadowMap& map);
// The main directional light's shadow-map job for the camera's render, its casters culled first
// (one reference for the caller); null when the light draws no map.
ShadowMapJobHeader* PrepareMainLightShadowMap(const Camera& camera, const CullingResults& visible);

// The shadow maps a camera made for its lights during its current render, by light: a later
// render of the same camera render (the other eye in stereo) takes a light's map, its matrices
// and split data from here instead of drawing it again. A directional light's entry is its
// screen-space mask when one was collected outside stereo, its map otherwise. The textures go
// back to the pool when the render ends (when both eyes are done in stereo).
class ShadowCache
{
public:
    ShadowCache() = default;
    ~ShadowCache() { Clear(); }
    ShadowCache(const ShadowCache&) = delete;
    ShadowCache& operator=(const ShadowCache&) = delete;

    // The directional light's cached map (its spot list empty), or null.
    const ForwardShadowMap* FindDirectional(const SharedLightData* light) const;
    const LocalShadowMap* FindLocal(const SharedLightData* light) const;
    // The cache takes the texture over and a reference on the light.
    void InsertDirectional(const ForwardShadowMap& map);
    void InsertLocal(const LocalShadowMap& map);
    int Count() const { return int(m_Directional.size() + m_Local.size()); }
    void Clear();

private:
    std::map<const SharedLightData*, ForwardShadowMap> m_Directional;
    std::map<const SharedLightData*, LocalShadowMap> m_Local;
};

// A camera's empty shadow-map cache.
std::unique_ptr<ShadowCache> CreateShadowCache();

// How many shadow maps have been drawn since start-up (cache hits draw none).
int GetRenderedShadowMapCount();
// How many screen-space shadow masks have been collected since start-up.
int GetCollectedShadowMaskCount();

// For the length of one camera render: the main light's shadow map, rendered on construction (or
// taken from the cache), released (and the previous render's state restored) on destruction.
class ForwardShadowScope
{
public:
    // stereo: the render is one eye of a stereo render, whose maps the cache keeps for both eyes.
    ForwardShadowScope(GfxDevice& device, Camera& camera, const CullingResults& visible, ShadowCache& cache, bool stereo);
    ~ForwardShadowScope();
    ForwardShadowScope(const ForwardShadowScope&) = delete;
    ForwardShadowScope& operator=(const ForwardShadowScope&) = delete;

private:
    ForwardShadowMap m_Map;
    const ForwardShadowMap* m_Previous;
    ShadowCache* m_PreviousCache;
};

// What the last render with a shadowed main light made of it: the frame's shadow statistics.
struct ForwardShadowStats
{
    int casterCount = 0;
    int casterDraws = 0;
    int casterDeviceDraws = 0;
    int size = 0;
    int cascadeCount = 0;
    // The map (or mask) came from the camera's shadow-map cache.
    bool fromCache = false;
    int cascadeCasterCounts[4] = {};
    // Collected over the screen, the mask's pass (0 hard, else the soft one's index).
    bool screenSpace = false;
    int collectPass = -1;
    float splitDistances[5] = {};
    // The spot lights' maps of the last render: how many, and the first one's casters and size.
    int spotMaps = 0;
    int spotCasterCount = 0;
    int spotSize = 0;
    Matrix4x4f spotWorldToShadow {Matrix4x4f::identity};
    // The point lights' cube maps: how many, and the first one's casters, size, format and
    // caster parts drawn over its six faces, with the device draws they took.
    int pointMaps = 0;
    int pointCasterCount = 0;
    int pointSize = 0;
    int pointFormat = -1;
    int pointCasterDraws = 0;
    int pointCasterDeviceDraws = 0;
    // The last map drawn: its depth format (1 least precision, 2 more) and filter mode.
    int mapDepthFormat = 0;
    int mapFilterMode = -1;
    // The first cascade's: what the map's pixels hold and where receivers look them up.
    Matrix4x4f worldToLightClip {Matrix4x4f::identity};
    Matrix4x4f worldToShadow {Matrix4x4f::identity};
};
const ForwardShadowStats& GetLastForwardShadowStats();

// The shadow map the forward loop is drawing with; null outside a shadowed render.
const ForwardShadowMap* GetCurrentForwardShadowMap();

// A point light's cube-depth conversion as its receivers read it: with f = 1.01 x range and the
// near plane n (the shadow near plane, at least min(range x 0.01, 0.1)),
// (f / (n - f), f x n / (n - f), bias, 0.97).
Vector4f PointLightProjectionParams(float range, float shadowNearPlane, float bias);

// Binds a light's shadow map for its receivers: the map, its world-to-shadow matrix, the light's
// shadow data from its strength and the camera's fade, the soft taps half a texel around the
// point, and for a point light its position over its range and the cube's depth conversion.
// False without a map.
bool SetShadowParams(const SharedLightData& light, int lightType, RenderTexture* shadowMap, const Matrix4x4f& shadowMatrix, const ShadowFade& fade);

// What one draw job of a forward loop binds its lights' shadows into: the pass's keywords, the
// loop, and whether shadow keywords are set.
struct ForwardShadowJobScope
{
    ShaderKeywordSet* keywords = nullptr;
    const ForwardShadowLoop* loop = nullptr;
    bool holdsShadowKeywords = false;
};

// The loop's entry for a light (the main shadow light's or an additional one's), null without one.
const ForwardShadowLight* FindForwardShadowEntry(const ForwardShadowLoop& loop, const SharedLightData* light);

// A forward pass lit by `light` (the base pass's main light or an added pixel light): the entry's
// map, matrix, strength and the shadow keywords (screen-space for a collected mask) when the entry
// has a map for the light, no shadow keywords otherwise. A loop that draws no maps of its own
// binds the render's (BindRenderShadow).
void BindForwardShadow(ForwardShadowJobScope& scope, const SharedLightData* light, const ForwardShadowLight* entry, bool screenSpace);

// A light's pass in a render whose maps were drawn before its scene (see ForwardShadowScope: the
// deferred lights, and the forward loops that draw no maps of their own): the light's map from
// those (true), no shadow keywords without one.
bool BindRenderShadow(ShaderKeywordSet& keywords, const SharedLightData* light);

// The box around the shadow receivers of a deferred or pre-pass render: the objects that receive
// shadows within the camera's shadow range (none while the camera has no shadow range).
class ShadowReceiverBox
{
public:
    explicit ShadowReceiverBox(const Camera& camera);
    // Answers whether the bounds were taken (a receiver within the range).
    bool Add(const AABB& bounds, bool receivesShadows);
    const MinMaxAABB& Bounds() const { return m_Bounds; }

private:
    ShadowCullData m_Data;
    bool m_HasRange = false;
    MinMaxAABB m_Bounds = EmptyShadowReceiverBounds();
};

// While a point light's cube faces draw: the winding inverted (the faces' views mirror it),
// whatever the camera's own culling set, and the camera's setting back afterwards.
class CubeFaceWindingScope
{
public:
    explicit CubeFaceWindingScope(GfxDevice& device);
    ~CubeFaceWindingScope();
    CubeFaceWindingScope(const CubeFaceWindingScope&) = delete;
    CubeFaceWindingScope& operator=(const CubeFaceWindingScope&) = delete;

private:
    GfxDevice& m_Device;
    bool m_Saved;
};

// A deferred or pre-pass light whose map the render did not draw before its scene (a directional
// light other than the main one, a spot or point light past the first kMaxLocalShadowMaps): its
// map drawn now from its casters for the receivers' box (or taken from the camera's shadow-map
// cache, which keeps what is drawn here), and bound with the shadow keywords as BindRenderShadow
// binds the render's. The loop holds the light's job and map until it is released. False (no
// shadow keywords) when the light casts no shadow, shadows are off, nothing receives or nothing
// casts; the device's target and matrices are the map's once one was drawn.
bool RenderDeferredLightShadow(GfxDevice& device, Camera& camera, const CullingResults& visible, int visibleIndex, const MinMaxAABB& receivers,
    ForwardShadowLoop& loop, ShaderKeywordSet& keywords);
// A deferred or pre-pass directional light's shadow over the screen, once its map is bound (the
// render's or the light's own in ownShadow): the map collected over "_CameraDepthTexture" without
// the fade (the light's pass fades it), bound as "_ShadowMapTexture" with the taps of the mask's
// size. Null, with the shadow keywords cleared, when there is no map or no mask; the target is
// the mask's after a collection. The mask goes back with ReleaseDeferredShadowMask.
RenderTexture* CollectDeferredShadowMask(GfxDevice& device, Camera& camera, const SharedLightData& light, const ForwardShadowLoop& ownShadow,
    ShaderKeywordSet& keywords);
void ReleaseDeferredShadowMask(RenderTexture* mask);
