/*
 * Turns one light's culled casters into a reference-counted header, works out its shadow matrices
 * in a job and draws the casters. PrepareShadowMap runs the callbacks, extracts render nodes into
 * the header, picks size and format and schedules ShadowMapJob. That job gathers casters and their
 * drawable parts, then fits matrices by light type. Once it has completed, MakeShadowScratches
 * splits the casters into chunks for each cascade or cube face, and ShadowScratchDraw sends a
 * chunk through RenderShadowCasterParts. The chunks still point into the header's nodes, so the
 * header must outlive them.
 */
#include "Runtime/Camera/shadows/ShadowMapJob.h"

#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/drawing/DrawBatcher.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/shadows/ShadowMapRendering.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The box is inside out, with its minimum at plus and its maximum at minus infinity. The first
// Merge therefore takes over the merged box's corners as they are, and until then
// IsShadowCasterBoundsEmpty reports it as empty.
MinMaxAABB EmptyBounds()
{
    const float inf = std::numeric_limits<float>::infinity();
    return MinMaxAABB(Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf));
}

void Merge(MinMaxAABB& into, const AABB& box)
{
    into.m_Min = Min(into.m_Min, box.GetMin());
    into.m_Max = Max(into.m_Max, box.GetMax());
}

// Rejects a box only when it lies wholly behind one plane. The reach is the box's half size
// measured along the plane normal: with normal (1, 0, 0), half size 2 and the centre 1.5 behind
// the plane, -1.5 + 2 = 0.5 and the box stays. A box near a frustum corner can pass although it is
// outside, which costs some precision but loses no visible caster.
bool InsideFrustum(const AABB& box, const Plane planes[6])
{
    for (int p = 0; p < 6; ++p)
    {
        const Vector3f& n = planes[p].m_Normal;
        const float reach = std::abs(n.x) * box.m_Extent.x + std::abs(n.y) * box.m_Extent.y + std::abs(n.z) * box.m_Extent.z;
        if (planes[p].GetDistanceToPoint(box.m_Center) + reach < 0.0f)
            return false;
    }
    return true;
}

void RunShadowMapJob(void* userData)
{
    ShadowMapJob(*static_cast<ShadowMapJobHeader*>(userData));
}

// The job's follow-up: the job's reference goes.
void ReleaseShadowMapJobHeader(void* userData)
{
    static_cast<ShadowMapJobHeader*>(userData)->Release();
}

// The parts and casters of the header's render nodes, and their box.
void GatherShadowCasters(ShadowMapJobHeader& header)
{
    // Only a directional light separates casters in the camera's view from the others, because its
    // projection is fitted to casterBounds.
    const bool directional = header.lightType == kLightDirectional;
    MinMaxAABB outside = EmptyBounds();
    const dynamic_array<RenderNode>& nodes = header.renderNodes.nodes;
    for (size_t n = 0; n < nodes.size(); ++n)
    {
        const RenderNode& node = nodes[n];
        const bool inFrustum = directional && InsideFrustum(node.worldAABB, header.cullData.cameraPlanes);
        // A node's parts are appended back to back, so the caster record can describe them as the
        // range from firstPart up to, but not including, endPart.
        const int firstPart = int(header.casterParts.size());
        for (uint32_t slot = 0; slot < node.materialCount; ++slot)
        {
            Material* material = node.materials[slot].material;
            Shader* materialShader = material != nullptr ? material->GetShader() : nullptr;
            if (materialShader == nullptr)
                continue;
            // A replacement shader supplies the caster pass, but the slot's own shader and
            // material still take part in choosing the sub-shader. A negative index means that the
            // slot casts nothing.
            Shader* used = header.replacement.shader != nullptr ? header.replacement.shader : materialShader;
            const int subShader = GetReplacementSubShaderIndex(*materialShader, header.replacement, *material);
            if (subShader < 0)
                continue;
            int passIndex = 0;
            if (used->GetShadowCasterPassToUse(subShader, &passIndex) == nullptr)
                continue;
            ShadowCasterPartRecord& part = header.casterParts.emplace_back();
            const int first = node.staticBatchFirstSubMesh, count = node.staticBatchSubMeshCount;
            // A static batch may have fewer sub-meshes than the renderer has material slots, so
            // extra slots repeat the last one. With first 10 and count 3, slot 1 gives 11 and slot
            // 5 gives 12. Without a static batch, slot 5 gives first + 5.
            part.subMeshIndex = count == 0 ? first + int(slot) : first + std::min(int(slot), count - 1);
            part.subShaderIndex = subShader;
            part.shader = used;
            part.material = material;
            part.materialSlot = int(slot);
            part.passIndex = passIndex;
        }
        // A node without a usable caster pass gets no record and does not widen the bounds, so a
        // stored caster has at least one part.
        if (int(header.casterParts.size()) == firstPart)
            continue;
        ShadowCasterRecord& caster = header.casters.emplace_back();
        // This points into the header's own node array, so the nodes must stay in place for as
        // long as the caster records are used.
        caster.worldAABB = &node.worldAABB;
        caster.nodeIndex = int(n);
        caster.firstPart = firstPart;
        caster.endPart = int(header.casterParts.size());
        // Spot and point lights' bounds cover every caster.
        if (inFrustum)
            Merge(header.casterBounds, node.worldAABB);
        else
            Merge(outside, node.worldAABB);
    }
    // The casters in view decide the box if there are any. The outside box steps in when a
    // directional light has no caster in view, and for other light types, whose casters all went
    // into it.
    if (IsShadowCasterBoundsEmpty(header.casterBounds) && !IsShadowCasterBoundsEmpty(outside))
        header.casterBounds = outside;
}

// Fits a projection for each cascade around the gathered casters, then marks which cascades each
// caster must be drawn into. It needs casterBounds and the caster list, so it has to follow
// GatherShadowCasters.
void FitDirectionalLight(ShadowMapJobHeader& header)
{
    const SharedLightData& light = *header.light;
    DirectionalShadowFitInput fit;
    fit.direction = header.direction;
    // A light matrix can be scaled, so its axes are normalised; an axis without usable length
    // falls back to the world axis.
    fit.right = NormalizeSafe(light.lightToWorld.GetAxisX(), Vector3f(1, 0, 0));
    fit.up = NormalizeSafe(light.lightToWorld.GetAxisY(), Vector3f(0, 1, 0));
    fit.casterMin = header.casterBounds.m_Min;
    fit.casterMax = header.casterBounds.m_Max;
    fit.mapWidth = header.width;
    fit.mapHeight = header.height;
    fit.nearPlaneOffset = header.nearPlaneOffset;
    fit.reversedDepth = header.reversedDepth;
    fit.stableFit = header.shadowProjection == 1;
    // The atlas layout fills in the tile columns and rows, which the two divisions below need.
    ShadowCascadeAtlas(header.cascades.cascadeCount, header.tileColumns, header.tileRows);
    header.tileWidth = header.width / header.tileColumns;
    header.tileHeight = header.height / header.tileRows;
    const int fitted = FitDirectionalShadowSplits(header.cullData, fit, header.cascades, header.splits);
    // One fitted split is enough to process the full cascade count. With none the count is 0, and
    // MakeShadowScratches then creates no work for the light.
    header.cascadesProcessed = fitted > 0 ? header.cascades.cascadeCount : 0;
    // A split that was not fitted keeps the neutral matrix ShadowMapJob stored before the fit.
    for (int k = 0; k < 4; ++k)
        if (header.splits[k].valid)
            header.worldToShadow[k] = header.splits[k].worldToShadow;

    // The assignment works on its own array of boxes. Entry i belongs to caster i, so the masks
    // can be copied back by index and neither array may be reordered in between.
    dynamic_array<ShadowCascadeCaster> boxes(kMemTempJobAlloc);
    boxes.resize_initialized(header.casters.size(), ShadowCascadeCaster());
    for (size_t i = 0; i < header.casters.size(); ++i)
        boxes[i].bounds = *header.casters[i].worldAABB;
    // With the light's right, up and direction as rows, multiplying a world position gives
    // light-space coordinates whose z grows along the light: a point 5 units along the direction
    // from the origin gets z = 5.
    Matrix4x4f worldToLightRotation(Matrix4x4f::identity);
    worldToLightRotation.SetRow(0, Vector4f(fit.right.x, fit.right.y, fit.right.z, 0.0f));
    worldToLightRotation.SetRow(1, Vector4f(fit.up.x, fit.up.y, fit.up.z, 0.0f));
    worldToLightRotation.SetRow(2, Vector4f(fit.direction.x, fit.direction.y, fit.direction.z, 0.0f));
    AssignCastersToCascades(boxes.data(), boxes.size(), header.splits, header.cascades.cascadeCount, worldToLightRotation, fit.direction,
        header.cullData, header.shadowProjection);
    for (size_t i = 0; i < header.casters.size(); ++i)
        header.casters[i].cascadeMask = boxes[i].cascadeMask;
}
}

// The comparison is written as a negated "minimum not above maximum", so a box holding a NaN
// counts as empty too. A box with equal corners, a single point, is not empty.
bool IsShadowCasterBoundsEmpty(const MinMaxAABB& bounds)
{
    return !(bounds.m_Min.x <= bounds.m_Max.x && bounds.m_Min.y <= bounds.m_Max.y && bounds.m_Min.z <= bounds.m_Max.z);
}

// Takes a reference on the light, which the destructor gives back, so the job can read the light
// without the caller keeping it alive. Each split starts with minus infinity in its sphere's w,
// below any distance.
ShadowMapJobHeader::ShadowMapJobHeader(SharedLightData& sharedLight, const ShadowCullData& data)
    : light(&sharedLight), casterBounds(EmptyBounds()), cullData(data), casters(kMemTempJobAlloc), casterParts(kMemTempJobAlloc)
{
    light->AddRef();
    for (DirectionalShadowSplit& split : splits)
        split.sphere = Vector4f(0.0f, 0.0f, 0.0f, -std::numeric_limits<float>::infinity());
    for (Matrix4x4f& matrix : worldToShadow)
        matrix.SetZero();
}

// Jobs may still be working on the render nodes, so they are waited for before the nodes are
// cleared.
ShadowMapJobHeader::~ShadowMapJobHeader()
{
    renderNodes.WaitForJobs();
    renderNodes.Clear();
    light->Release();
}

// For each renderer type that has subscribers, collects that type's casters from all scene lists
// and invokes its callbacks once with the whole array. The array can be empty when no caster is of
// that type.
void InvokeShadowCasterRendererCallbacks(const SceneNodeListView lists[kSceneNodeListCount], const ShadowCasterLists& casters, const SharedLightData& light)
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    Camera* camera = nullptr;
    bool cameraKnown = false;
    dynamic_array<Renderer*> renderers(kMemTempAlloc);
    for (int type = 0; type < GlobalCallbacks::kRendererShadowCasterTypes; ++type)
    {
        auto& array = callbacks.rendererShadowCasters[type];
        // Types without subscribers are skipped before the lists are scanned, so the usual cost is
        // one check per type.
        if (array.GetCount() == 0)
            continue;
        renderers.clear();
        for (int list = 0; list < kSceneNodeListCount; ++list)
        {
            if (lists[list].nodes == nullptr)
                continue;
            // The indices in a caster list refer to the nodes of the scene list with the same
            // number.
            for (const int32_t index : casters.indices[list])
            {
                Renderer* renderer = lists[list].nodes[index].renderer;
                if (renderer != nullptr && (renderer->GetRendererType() & 0x3F) == type)
                    renderers.push_back(renderer);
            }
        }
        // The camera is looked up once, for the first type with subscribers. The separate flag
        // keeps a null camera from being looked up again for later types.
        if (!cameraKnown)
        {
            camera = GetRenderManager().GetCurrentCamera();
            cameraKnown = true;
        }
        array.Invoke(renderers.data(), int(renderers.size()), camera, light.worldToLight);
    }
}

// Returns null when there is nothing to draw or the set-up fails, and otherwise a header whose job
// is already scheduled. The caller owns one reference to it and the job a second one. The header's
// inputs are complete before scheduling, because the job reads them on another thread; call
// CompleteShadowMapJob before using its results.
ShadowMapJobHeader* PrepareShadowMap(const CullingResults& visible, const ActiveLightRecord& record, const ShadowCasterLists& casters,
    const ShadowMapPrepareInput& input)
{
    // An empty caster box ends the work before the callbacks, so subscribers hear nothing of a
    // light without casters.
    if (IsShadowCasterBoundsEmpty(casters.bounds) || record.state == nullptr || input.cullData == nullptr || input.quality == nullptr ||
        input.caps == nullptr)
        return nullptr;
    SharedLightData& light = *record.state;
    // The callbacks run before the render nodes are extracted from the renderers.
    GlobalCallbacks::Get().shadowCasters.Invoke(casters, visible.sceneLists);
    InvokeShadowCasterRendererCallbacks(visible.sceneLists, casters, light);
    const QualitySetting& quality = *input.quality;
    const ShadowCullData& data = *input.cullData;
    ShadowMapJobHeader* header = new ShadowMapJobHeader(light, data);
    header->replacement = input.replacement;
    header->resolutionShift = ShadowResolutionShift(light.shadowResolution, quality.shadowResolution);
    header->customResolution = 0;
    // The cascade count has to be known before the map height is chosen further down.
    CalculateShadowCascadeSplits(record.type, input.orthographicCamera, input.cascadesAllowed, quality, data.shadowNearDistance, data.shadowDistance,
        header->cascades);
    header->shadowProjection = quality.shadowProjection;
    if (header->shadowProjection == 1)
    {
        // The stable fit gets the camera's projection and placement stored in the header.
        header->stableFitProjection = data.projection;
        header->stableFitCameraToWorld = data.cameraToWorld;
    }
    header->nearPlaneOffset = quality.shadowNearPlaneOffset;
    header->cascadesAllowed = input.cascadesAllowed;
    header->depthPrecision = input.prefer32BitShadowMaps ? 2 : 1;
    // Without build settings the two flags keep the header's initial values.
    if (const BuildSettings* build = GetBuildSettingsPtr())
    {
        header->hasShadows = build->GetHasShadows();
        header->hasSoftShadows = build->GetHasSoftShadows();
    }
    header->qualityShadows = quality.shadows;
    header->qualityShadowDistance = quality.shadowDistance;

    // The casters become the header's own render nodes.
    CullingResults extraction;
    // The visible lists are replaced by the light's caster indices. Extraction then covers what
    // casts into the map, including casters the camera itself does not see.
    for (int list = 0; list < kSceneNodeListCount; ++list)
    {
        extraction.sceneLists[list] = visible.sceneLists[list];
        extraction.visibleNodes.lists[list] = casters.indices[list];
    }
    RenderNodeExtractionJob* job = header->renderNodes.PrepareRenderNodes(extraction, JobFence());
    if (job == nullptr)
    {
        header->Release();
        return nullptr;
    }
    // The size depends on the pixel size of the camera, the light's extent on screen and the
    // resolution shift set above.
    const int size = CalculateShadowMapSize(input.limits, data.pixelWidth, data.pixelHeight, record.type, input.screenExtentX, input.screenExtentY,
        header->resolutionShift, header->customResolution);
    header->width = size;
    // Two cascades need only half the height: a size of 2048 gives a map of 2048 x 1024. Other
    // cascade counts use a square.
    header->height = header->cascades.cascadeCount == 2 ? size / 2 : size;
    header->renderTextureFormat = ChooseShadowMapFormat(*input.caps, record.type);
    header->isCube = record.type == kLightPoint;
    // A point light without a cube format still finishes its extraction first.
    const bool extracted = header->renderNodes.CompleteRenderNodes(job);
    // A negative format means that the device has none for this light type. Releasing the header's
    // only reference here also drops its reference on the light.
    if (!extracted || header->renderTextureFormat < 0)
    {
        header->Release();
        return nullptr;
    }
    header->reversedDepth = input.caps->usesReversedDepth;
    // The job's reference is taken before scheduling. Taken afterwards, it could come too late,
    // with the follow-up already having released a reference that was the caller's.
    header->AddRef();
    ScheduleJob(header->jobFence, RunShadowMapJob, header);
    // The release runs as a job of its own behind jobFence, so the header cannot lose the job's
    // reference while ShadowMapJob is still using it.
    ScheduleJobAfter(header->releaseFence, ReleaseShadowMapJobHeader, header, header->jobFence);
    return header;
}

// Waits for the job and for the release of its reference. The caller must hold its own reference
// here, because the fences are members of the header and the follow-up could otherwise destroy it
// during the wait.
void CompleteShadowMapJob(ShadowMapJobHeader& header)
{
    CompleteFence(header.jobFence);
    CompleteFence(header.releaseFence);
}

// Copies the light's values into the header, gathers the casters and computes the matrices for the
// light's type. It runs on a worker thread, so the main thread must not read the results before
// CompleteShadowMapJob returns.
void ShadowMapJob(ShadowMapJobHeader& header)
{
    const SharedLightData& light = *header.light;
    header.lightType = light.type;
    header.range = light.type == kLightArea ? light.areaRange : light.range;
    header.shadowType = light.shadowType;
    header.bias = light.shadowBias;
    header.normalBias = 0.0f;
    header.shadowNearPlane = light.shadowNearPlane;
    header.position = light.position;
    // A forward vector without usable length becomes +z, so the fit still gets a unit direction.
    header.direction = NormalizeSafe(light.forward, Vector3f(0, 0, 1));

    GatherShadowCasters(header);
    // Starts each matrix as one that maps any world position to (0, 0, 0, 1), or (0, 0, 1, 1) with
    // reversed depth. Both are the near end of the depth range, where no caster lies in front, so
    // a matrix that is not replaced below gives no shadow.
    for (Matrix4x4f& matrix : header.worldToShadow)
    {
        matrix.SetZero();
        matrix.Get(3, 3) = 1.0f;
        if (header.reversedDepth)
            matrix.Get(2, 3) = 1.0f;
    }
    if (header.casters.empty())
        return;
    if (header.lightType == kLightDirectional)
        FitDirectionalLight(header);
    else if (header.lightType == kLightPoint)
    {
        // A point light uses the cube matrices and face directions, and its worldToShadow entries
        // stay neutral.
        CalculatePointShadowMatrices(header.position, header.range, header.shadowNearPlane, header.bias, header.cube);
        for (int face = 0; face < 6; ++face)
        {
            // The face's view looks down minus its third row.
            const Matrix4x4f rotation = CubeFaceViewRotation(face);
            header.cubeFaceDirections[face] = -Vector3f(rotation.Get(2, 0), rotation.Get(2, 1), rotation.Get(2, 2));
        }
    }
    else if (header.lightType == kLightSpot)
    {
        // A spot light has a single map, so the first matrix is the one that gets filled.
        CalculateSpotShadowMatrices(light.worldToLight, light.spotAngle, header.range, header.shadowNearPlane, header.reversedDepth, header.spot);
        header.worldToShadow[0] = header.spot.worldToShadow;
    }
}

// Packs the sort order into 64 bits, most significant first: 1 bit two-sided, 23 bits material, 16
// bits batch key, then 24 bits for the sub-mesh. Sorting by it groups draws that share cull mode
// and material, which keeps state changes low and batches long. IDs are cut to their field, so
// different materials can share a value; that affects the order but not what is drawn.
uint64_t ShadowCasterDrawKey(bool twoSided, uint32_t materialSortID, uint16_t batchKey, bool hasSubMeshCount, int firstSubMesh, int subMeshIndex,
    float clipDepth)
{
    const uint32_t high = (twoSided ? 0x80000000u : 0u) | ((materialSortID & 0x7FFFFFu) << 8) | uint32_t(batchKey >> 8);
    uint32_t low = uint32_t(batchKey & 0xFF) << 24;
    // Static batch members use the full 24 bits for their first sub-mesh, so they follow their
    // order in the batch and ignore depth.
    if (hasSubMeshCount)
        low |= uint32_t(firstSubMesh) & 0xFFFFFFu;
    else
    {
        // Depth is clamped to 0 to 1 and scaled to 14 bits: 0.5 gives 8191, and 1 or more gives
        // 16383. Negative depths are caught first, since converting a negative float to an
        // unsigned integer is undefined.
        const uint32_t depth = clipDepth < 0.0f ? 0u : uint32_t(std::min(clipDepth, 1.0f) * 16383.0f);
        low |= ((uint32_t(subMeshIndex) & 0xFFu) << 16) | (depth & 0xFFFFu);
    }
    return (uint64_t(high) << 32) | low;
}

namespace
{
// One part to draw. The caster index counts within the array passed to RenderShadowCasterParts,
// which may be a chunk, while the part index counts within the header's full part list.
struct ShadowDrawItem
{
    uint64_t key;
    int caster;
    int part;
};

// The value of the two-bit shadow casting field in bits 6 and 7 of rendererFlags.
constexpr int kShadowCastingTwoSided = 2;
}

// Draws the parts of the casters whose mask has the wanted bit, sorted by key, and returns how
// many parts were selected. Parts skipped later for lack of a usable pass still count; deviceDraws
// receives the batcher's own draw count on top of its earlier value. The device's matrices, depth
// bias, cull mode and mirrored sign are put back at the end.
int RenderShadowCasterParts(GfxDevice& device, int cascadeOrFace, const ShadowMapJobHeader& header, const ShadowCasterRecord* casters, int casterCount,
    const uint32_t* explicitMasks, bool enableDynamicBatching, ShaderGlobalState& passState, int* deviceDraws)
{
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const RenderNodeQueue& queue = header.renderNodes;
    dynamic_array<ShadowDrawItem> items(kMemTempAlloc);
    // Explicit masks are made for a single face and use bit 0. Cascade masks hold one bit per
    // cascade: cascade 2 tests bit 4, so a mask of 6 is drawn and a mask of 3 is not.
    const uint32_t bit = explicitMasks != nullptr ? 1u : (1u << cascadeOrFace);
    for (int c = 0; c < casterCount; ++c)
    {
        const ShadowCasterRecord& caster = casters[c];
        const uint32_t mask = explicitMasks != nullptr ? explicitMasks[c] : caster.cascadeMask;
        if ((mask & bit) == 0)
            continue;
        const RenderNode& node = queue.nodes[size_t(caster.nodeIndex)];
        const bool twoSided = ((node.rendererFlags >> 6) & 3) == kShadowCastingTwoSided;
        // The depth is that of the box centre as the camera sees it, not the light, so a caster
        // has the same sort depth in each cascade or face.
        const Vector4f clip = header.cullData.worldToClip.MultiplyVector4(Vector4f(node.worldAABB.m_Center.x, node.worldAABB.m_Center.y,
            node.worldAABB.m_Center.z, 1.0f));
        const float depth = std::abs(clip.w) > 0.0f ? clip.z / clip.w : 0.0f;
        for (int p = caster.firstPart; p < caster.endPart; ++p)
        {
            const ShadowCasterPartRecord& part = header.casterParts[size_t(p)];
            const uint32_t sortID = part.material != nullptr ? uint32_t(part.material->GetInstanceID()) : 0u;
            const uint16_t batchKey = uint16_t(node.draw.batchWords[1] & 0xFFFFu);
            items.push_back({ShadowCasterDrawKey(twoSided, sortID, batchKey, node.staticBatchSubMeshCount != 0, node.staticBatchFirstSubMesh,
                                 part.subMeshIndex, depth),
                c, p});
        }
    }
    // Leaving here needs no restoring, as the device has only been read so far.
    if (items.empty())
        return 0;
    std::sort(items.begin(), items.end(), [](const ShadowDrawItem& a, const ShadowDrawItem& b) {
        if (a.key != b.key)
            return a.key < b.key;
        // Equal keys fall back to caster and part order. std::sort does not keep equal elements in
        // place, so without this the draw order could vary.
        return a.caster != b.caster ? a.caster < b.caster : a.part < b.part;
    });
    device.SetGlobalDepthBias(1.0f, 1.0f);
    // Through the batcher: consecutive casters of one pass go as one dynamic batch, or as
    // instances where the material and the caster pass allow it.
    DrawBatcher batcher;
    batcher.Begin(device, queue, enableDynamicBatching, true);
    const Material* lastMaterial = nullptr;
    const Shader* lastShader = nullptr;
    // The starting values match no real item: -2 is neither of the two cull values, so the first
    // item sets the mode. The mirrored flag starts at false because the device's sign is expected
    // to be unmirrored on entry, the state this function also leaves behind.
    int lastPass = -1, lastSubShader = -1, lastCull = -2;
    bool usable = false, lastMirrored = false;
    for (const ShadowDrawItem& item : items)
    {
        const ShadowCasterRecord& caster = casters[item.caster];
        const ShadowCasterPartRecord& part = header.casterParts[size_t(item.part)];
        const RenderNode& node = queue.nodes[size_t(caster.nodeIndex)];
        // 0 turns culling off for two-sided casters, while -1 is the value that is also set after
        // the loop to end the override.
        const int cull = ((node.rendererFlags >> 6) & 3) == kShadowCastingTwoSided ? 0 : -1;
        if (cull != lastCull)
        {
            // Parts already queued belong to the old state and must be drawn before it changes.
            // The mirrored sign and the pass change below flush for the same reason.
            batcher.Flush();
            device.SetForceCullMode(cull);
            lastCull = cull;
        }
        if (node.IsMirrored() != lastMirrored)
        {
            batcher.Flush();
            DrawBatcher::SetMirroredSign(device, node.IsMirrored());
            lastMirrored = node.IsMirrored();
        }
        if (part.material != lastMaterial || part.shader != lastShader || part.passIndex != lastPass || part.subShaderIndex != lastSubShader)
        {
            batcher.Flush();
            int passIndex = 0;
            ShaderLab::Pass* pass = part.shader->GetShadowCasterPassToUse(part.subShaderIndex, &passIndex);
            // The result holds for the whole run of parts with the same material, shader and pass,
            // so a pass that cannot be applied is tried once and its parts are skipped.
            usable = pass != nullptr && part.material != nullptr;
            if (usable)
                batcher.ApplyPassOf(passState, *part.material, *pass, part.shader, part.material->GetEnableInstancingVariants() ? uint32_t(kDrawBatcherInstancing) : 0u, false);
            usable = usable && batcher.GetPassChannels() >= 0;
            lastMaterial = part.material;
            lastShader = part.shader;
            lastPass = part.passIndex;
            lastSubShader = part.subShaderIndex;
        }
        if (!usable || node.draw.single == nullptr)
            continue;
        batcher.Add(RenderNodeItem {caster.nodeIndex, part.materialSlot});
    }
    // The last batch is still queued after the loop. It has to go out before the draw count is
    // read and the device state is put back.
    batcher.Flush();
    // The pass state outlives this call, so the instancing keyword must not leak into its next
    // use.
    passState.keywords.Disable(kKeywordInstancingOn);
    const int draws = batcher.GetDrawCount();
    DrawBatcher::SetMirroredSign(device, false);
    device.SetWorldMatrix(savedWorld);
    device.SetViewMatrix(savedView);
    device.SetGlobalDepthBias(0.0f, 0.0f);
    device.SetForceCullMode(-1);
    if (deviceDraws != nullptr)
        *deviceDraws += draws;
    return int(items.size());
}

// Returns the depth bias in x and the normal offset in z, scaled by the larger texel side so that
// it covers a texel in both directions. Soft filtering reads a wider area and enlarges the offset
// 3.65 times: a normal bias of 0.4 with texels of 0.01 gives 0.4 x 3.65 x 0.01 = 0.0146.
Vector4f DirectionalShadowBias(float bias, float projectionZScale, float normalBias, float texelSizeX, float texelSizeY, bool softFiltering)
{
    const float normal = normalBias * (softFiltering ? 3.65f : 1.0f);
    return Vector4f(-bias * projectionZScale, 1.0f, normal * std::max(texelSizeX, texelSizeY), 0.0f);
}

// A clip depth running from -1 to 1 is twice as long as one from 0 to 1, so the bias is doubled to
// stay the same share of it: 0.05 becomes 0.1, or -0.1 when negated.
Vector4f LocalShadowBias(float bias, bool fullRangeClipDepth, bool negate)
{
    float value = fullRangeClipDepth ? 2.0f * bias : bias;
    if (negate)
        value = -value;
    return Vector4f(value, 0.0f, 0.0f, 0.0f);
}

// Splits the casters into chunks and creates one scratch per chunk for each cube face or cascade,
// or for the single map of other lights. It reads the job's results, so the job must be complete.
// The scratches are allocated here and passed on through out, which the caller then has to free.
void MakeShadowScratches(const ShadowMapJobHeader& header, int jobCount, bool enableDynamicBatching, dynamic_array<ShadowMapJobHeaderScratch*>& out)
{
    const int casterCount = int(header.casters.size());
    // Aims at no more than 128 casters per chunk, limited by the job count. 300 casters give (300
    // + 127) / 128 = 3 chunks, or 2 when two jobs are allowed. No casters give 0 and end the
    // function below.
    int perGroup = std::min(std::max(jobCount, 1), (casterCount + 127) / 128);
    int groups = 1;
    if (header.lightType == kLightPoint)
        groups = 6;
    else if (header.lightType == kLightDirectional)
        groups = header.cascadesProcessed;
    if (perGroup <= 0 || groups <= 0)
        return;
    const int share = casterCount / perGroup;
    for (int group = 0; group < groups; ++group)
        for (int chunk = 0; chunk < perGroup; ++chunk)
        {
            ShadowMapJobHeaderScratch* scratch = new ShadowMapJobHeaderScratch();
            scratch->casters = dynamic_array<ShadowCasterRecord>(kMemTempJobAlloc);
            scratch->enableDynamicBatching = enableDynamicBatching;
            scratch->cascadeOrFace = group;
            const int first = chunk * share;
            // The last chunk takes the remainder: 301 casters in 3 chunks have a share of 100 and
            // become 0 to 100, 100 to 200 and 200 to 301.
            const int end = chunk == perGroup - 1 ? casterCount : first + share;
            scratch->casters.assign(header.casters.begin() + first, header.casters.begin() + end);
            out.push_back(scratch);
        }
}

// Draws one scratch into its cascade, face or single map. The scratch's device must have been set
// beforehand, since MakeShadowScratches leaves it alone, and the header must still be alive
// because the caster records refer to its nodes.
void ShadowScratchDraw(GfxDeviceAsyncCommand::ArgScratch* scratchArg, const GfxDeviceAsyncCommand::Arg* headerArg)
{
    ShadowMapJobHeaderScratch& scratch = *static_cast<ShadowMapJobHeaderScratch*>(scratchArg);
    const ShadowMapJobHeader& header = *static_cast<const ShadowMapJobHeader*>(headerArg);
    GfxDevice& device = *scratch.device;
    // Shadow maps need filled triangles, so wireframe is switched off for the draw and put back
    // afterwards.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    const int count = int(scratch.casters.size());
    if (header.lightType == kLightPoint)
    {
        // The face's casters: inside its four side planes (near and far not tested).
        Plane planes[6];
        ExtractFrustumPlanes(header.cube.projection * header.cube.views[scratch.cascadeOrFace], planes);
        // Entry c belongs to caster c of this chunk; the array is passed on as the explicit masks,
        // where 1 means draw and 0 means skip.
        dynamic_array<uint32_t> marks(kMemTempAlloc);
        marks.resize_initialized(size_t(count), 0u);
        for (int c = 0; c < count; ++c)
        {
            const AABB& box = *scratch.casters[size_t(c)].worldAABB;
            bool inside = true;
            for (int p = 0; p < 4 && inside; ++p)
            {
                const Vector3f& n = planes[p].m_Normal;
                const float reach = std::abs(n.x) * box.m_Extent.x + std::abs(n.y) * box.m_Extent.y + std::abs(n.z) * box.m_Extent.z;
                // A box that merely touches a side plane counts as inside. A caster lying across
                // the border of two faces is therefore drawn into both, and its shadow has no gap
                // at the seam.
                inside = planes[p].GetDistanceToPoint(box.m_Center) + reach >= 0.0f;
            }
            marks[size_t(c)] = inside ? 1u : 0u;
        }
        scratch.drawItems = RenderShadowCasterParts(device, scratch.cascadeOrFace, header, scratch.casters.data(), count, marks.data(),
            scratch.enableDynamicBatching, scratch.passState, &scratch.deviceDraws);
    }
    else
        scratch.drawItems = RenderShadowCasterParts(device, header.lightType == kLightDirectional ? scratch.cascadeOrFace : 0, header,
            scratch.casters.data(), count, nullptr, scratch.enableDynamicBatching, scratch.passState, &scratch.deviceDraws);
    device.SetWireframe(wireframe);
}
