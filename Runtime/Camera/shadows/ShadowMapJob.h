#pragma once

#include "Runtime/Camera/drawing/PassSelection.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/Camera/shadows/ShadowCulling.h"
#include "Runtime/Camera/shadows/ShadowMapSetup.h"
#include "Runtime/GfxDevice/GfxDeviceAsyncCommand.h"
#include "Runtime/Graphics/renderer/RendererScene.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class GfxDevice;
class Material;
class Shader;
struct ActiveLightRecord;
struct CullingResults;
struct GraphicsCaps;
struct QualitySetting;
struct ShadowCasterLists;
struct SharedLightData;

// A caster of a light's map: its node, the cascades it is drawn into and its parts
// [firstPart, endPart).
struct ShadowCasterRecord
{
    const AABB* worldAABB = nullptr;
    int nodeIndex = 0;
    uint32_t cascadeMask = 1;
    int firstPart = 0;
    int endPart = 0;
};

// One shadow-caster pass to draw of a caster: the sub-mesh and the material slot it draws with.
struct ShadowCasterPartRecord
{
    int subMeshIndex = 0;
    int subShaderIndex = 0;
    Shader* shader = nullptr;
    Material* material = nullptr;
    int materialSlot = 0;
    int passIndex = 0;
};

// Everything one shadowed light's map needs for a camera render, filled by PrepareShadowMap on
// the main thread and by ShadowMapJob on a worker; the render waits for jobFence before reading
// the casters, parts and matrices. Reference counted: the job holds one reference until its
// follow-up drops it.
struct ShadowMapJobHeader final : GfxDeviceAsyncCommand::Arg
{
    ShadowMapJobHeader(SharedLightData& light, const ShadowCullData& cullData);
    ~ShadowMapJobHeader() override;
    ShadowMapJobHeader(const ShadowMapJobHeader&) = delete;
    ShadowMapJobHeader& operator=(const ShadowMapJobHeader&) = delete;

    // One reference held while the header lives.
    SharedLightData* light = nullptr;
    int visibleLightIndex = -1;
    // 0 close fit, 1 stable fit.
    int shadowProjection = 0;
    int width = 0, height = 0;
    bool isCube = false;
    int resolutionShift = 0;
    int customResolution = 0;
    float nearPlaneOffset = 0.0f;
    int renderTextureFormat = 1;
    int depthPrecision = 1;
    // The camera's matrices the stable fit reads.
    Matrix4x4f stableFitProjection {Matrix4x4f::identity};
    Matrix4x4f stableFitCameraToWorld {Matrix4x4f::identity};
    MinMaxAABB casterBounds;
    ShadowCullData cullData;
    // The camera's replacement shader, when it draws with one.
    ShaderReplacement replacement;
    dynamic_array<ShadowCasterRecord> casters;
    dynamic_array<ShadowCasterPartRecord> casterParts;
    float scale = 1.0f;
    RenderNodeQueue renderNodes;
    // The light's shadow values, copied by the job.
    int lightType = 0;
    float range = 0.0f;
    int shadowType = 0;
    float bias = 0.0f, normalBias = 0.0f, shadowNearPlane = 0.0f;
    Vector3f position, direction;
    Matrix4x4f worldToShadow[4];
    JobFence jobFence;
    // The follow-up that drops the job's reference.
    JobFence releaseFence;
    // Per cascade: matrices, sphere, texel sizes and distances.
    DirectionalShadowSplit splits[4];
    ShadowCascadeSplits cascades;
    int tileColumns = 1, tileRows = 1, tileWidth = 0, tileHeight = 0;
    int cascadesProcessed = 0;
    PointShadowMatrices cube;
    Vector3f cubeFaceDirections[6];
    SpotShadowMatrices spot;
    bool cascadesAllowed = false, hasShadows = true, hasSoftShadows = true;
    bool reversedDepth = false;
    int qualityShadows = 0;
    float qualityShadowDistance = 0.0f;
};

// Whether a box is empty in the header's sense: minimum +infinity, maximum -infinity.
bool IsShadowCasterBoundsEmpty(const MinMaxAABB& bounds);

// What PrepareShadowMap reads besides the light and its casters.
struct ShadowMapPrepareInput
{
    const ShadowCullData* cullData = nullptr;
    const QualitySetting* quality = nullptr;
    ShadowMapDeviceLimits limits;
    // Fractions of the screen the light covers (spot and point lights).
    float screenExtentX = 1.0f, screenExtentY = 1.0f;
    bool orthographicCamera = false;
    bool cascadesAllowed = false;
    // The graphics tier asks for more depth bits in its maps.
    bool prefer32BitShadowMaps = false;
    const GraphicsCaps* caps = nullptr;
    ShaderReplacement replacement;
};

// Hands each renderer type whose array of the global shadow-caster-per-type callbacks has
// entries the renderers of that type among the light's casters (every list, in list and index
// order), with the render manager's current camera and the light's world-to-light matrix. Types
// without entries are not collected.
void InvokeShadowCasterRendererCallbacks(const SceneNodeListView lists[kSceneNodeListCount], const ShadowCasterLists& casters, const SharedLightData& light);

// The light's map job: null when the casters' box is empty, no caster could be extracted or a
// point light has no usable cube format (the light is drawn unshadowed, nothing logged).
// The global shadow-caster callbacks, then the per-type ones, hear of the casters first.
// Otherwise the header (one reference for the caller) with ShadowMapJob scheduled on the job
// system after the casters were extracted into its render nodes.
ShadowMapJobHeader* PrepareShadowMap(const CullingResults& visible, const ActiveLightRecord& light, const ShadowCasterLists& casters,
    const ShadowMapPrepareInput& input);

// Waits for the job and its follow-up, so that the caller's reference is the last one and the
// header goes on the caller's thread.
void CompleteShadowMapJob(ShadowMapJobHeader& header);

// The job: the light's values, the casters' parts and box, and the light's matrices (cascades
// with their caster masks, the six cube faces, or the spot view). Writes only the header.
void ShadowMapJob(ShadowMapJobHeader& header);

// The 64-bit order of a caster part's draw: two-sided casters last, then by material, batch key
// and sub-mesh or depth.
uint64_t ShadowCasterDrawKey(bool twoSided, uint32_t materialSortID, uint16_t batchKey, bool hasSubMeshCount, int firstSubMesh, int subMeshIndex,
    float clipDepth);

// Draws the parts of the casters whose mask (or explicit masks[i], bit 0) holds cascadeOrFace,
// in key order, each through its shadow-caster pass with the batcher; answers the draw items.
int RenderShadowCasterParts(GfxDevice& device, int cascadeOrFace, const ShadowMapJobHeader& header, const ShadowCasterRecord* casters, int casterCount,
    const uint32_t* explicitMasks, bool enableDynamicBatching, ShaderGlobalState& passState, int* deviceDraws = nullptr);

// What a directional cascade's casters get as zizav_LightShadowBias: (-bias x the projection's z
// scale, 1, normal bias x the larger texel size, 0), the normal bias 3.65 times as large when
// soft shadows are filtered.
Vector4f DirectionalShadowBias(float bias, float projectionZScale, float normalBias, float texelSizeX, float texelSizeY, bool softFiltering);
// A spot or point light's: (bias, 0, 0, 0), doubled where clip depth spans [-1, 1] and negated
// when asked (a spot light under reversed depth).
Vector4f LocalShadowBias(float bias, bool fullRangeClipDepth, bool negate);

// One chunk of a shadow map's draw: a cascade's, face's or the spot view's share of the casters.
struct ShadowMapJobHeaderScratch final : GfxDeviceAsyncCommand::ArgScratch
{
    int count = 1;
    dynamic_array<ShadowCasterRecord> casters;
    bool enableDynamicBatching = true;
    int cascadeOrFace = 0;
    // The chunk's copy of the render pass state, taken when it is handed to the device.
    ShaderGlobalState passState;
    // What the chunk drew.
    int drawItems = 0;
    int deviceDraws = 0;
};

// The chunks of a map: n = min(jobCount, ceil(casters / 128)) per cascade (directional, times
// the cascades processed) or per face (point, times 6), the casters split evenly among a group's
// chunks with the last one taking the rest.
void MakeShadowScratches(const ShadowMapJobHeader& header, int jobCount, bool enableDynamicBatching, dynamic_array<ShadowMapJobHeaderScratch*>& out);

// The device's callback for one chunk: its cascade's or the spot view's casters, or the face's
// casters inside its four side planes.
void ShadowScratchDraw(GfxDeviceAsyncCommand::ArgScratch* scratch, const GfxDeviceAsyncCommand::Arg* header);
