/*
 * Builds shadow maps for the spot and point lights a camera's culling found, up to
 * kMaxLocalShadowMaps. RenderLocalShadowMaps drives it: the camera-wide input is made once, then
 * for a light the cache does not hold, a job is prepared from its culled casters.
 * TakeOrDrawLocalShadowMap then either copies the cached map or finishes the job and draws it. The
 * job's reference travels with the pointer and is dropped there on every path. The shared
 * s_LastStats is reset before the loop and filled from the finished list after it.
 */
#include "Runtime/Camera/shadows/ShadowMapRendering.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Camera/shadows/ShadowMapRenderingInternal.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>

namespace
{
// Serves both as the early-out test and as the loop's filter, so the code behind it may use
// record.state without a null check.
bool IsShadowedLocalLight(const ActiveLightRecord& record)
{
    return record.state != nullptr && (record.type == kLightSpot || record.type == kLightPoint) && record.castsShadows && record.state->HasShadows();
}

// A local light's input: the share of the screen its light covers, too.
ShadowMapPrepareInput MakeLocalPrepareInput(const Camera& camera, const CullingResults& visible, const ActiveLightRecord& record, const QualitySetting& quality,
    const ShadowCullData& data, const ShadowMapDeviceLimits& limits)
{
    ShadowMapPrepareInput input = shadow_rendering::MakePrepareInput(camera, visible, quality, data, limits);
    const Rectf& extent = record.screenRects[0];
    // A rectangle reaching past the screen counts as full coverage: a width of 1.3 becomes 1, a
    // negative one 0.
    input.screenExtentX = std::clamp(extent.width, 0.0f, 1.0f);
    input.screenExtentY = std::clamp(extent.height, 0.0f, 1.0f);
    return input;
}
}

// The input is complete only when this returns true; on false it may be partly filled and must not
// be used.
bool shadow_rendering::MakeShadowEntryInput(const Camera& camera, LocalShadowInput& input)
{
    const QualitySettings* qualitySettings = FindQualitySettings();
    if (qualitySettings == nullptr || !camera.ShadowsEnabled())
        return false;
    input.quality = &qualitySettings->GetCurrent();
    // The mask is kept apart from the cull data because it is narrowed by the mask of the light
    // being prepared.
    if (!CameraShadowCullData(camera, input.quality, input.data, &input.cullingMask))
        return false;
    input.limits = GetShadowMapDeviceLimits(GetGraphicsCaps());
    input.reversed = GetGraphicsCaps().usesReversedDepth;
    return true;
}

namespace
{
bool MakeLocalShadowInput(const Camera& camera, const CullingResults& visible, shadow_rendering::LocalShadowInput& input)
{
    const ActiveLightList& candidates = visible.activeLights;
    // With no records none_of is true, so an empty light list ends here as well.
    if (std::none_of(candidates.records.begin(), candidates.records.end(), IsShadowedLocalLight))
        return false;
    return shadow_rendering::MakeShadowEntryInput(camera, input);
}
}

// Null means the light gets no map: the device has no format for a point light's map, or no caster
// is left after filtering. The caller owns the returned job's reference. The input must come from
// a successful MakeShadowEntryInput, since its quality pointer is dereferenced here.
ShadowMapJobHeader* shadow_rendering::PrepareLocalShadowJob(const Camera& camera, const CullingResults& visible, const ActiveLightRecord& record,
    const LocalShadowInput& input, int& casterCount)
{
    casterCount = 0;
    SharedLightData* light = record.state;
    // Tested before culling, so a device with no usable format costs no caster work.
    if (record.type == kLightPoint && ChooseShadowMapFormat(GetGraphicsCaps(), kLightPoint) < 0)
        return nullptr;
    ShadowCasterLists casters;
    // A caster's layer must be in both masks: camera 0110 and light 0011 leave only 0010.
    CullLightCasters(camera, visible, input.data, *light, record.type, light->position, input.cullingMask & light->cullingMask, casters);
    if (record.type == kLightPoint)
        FilterPointLightCasters(visible.sceneLists, light->position, light->range, casters);
    else
    {
        // The cone's planes keep the casters inside it.
        SpotShadowMatrices spot;
        // The matrix product applies the view first, then the projection, so the planes taken from
        // it are in world space, as is the light position passed beside them.
        CalculateSpotShadowMatrices(light->worldToLight, light->spotAngle, light->range, light->shadowNearPlane, input.reversed, spot);
        Plane spotPlanes[6];
        ExtractFrustumPlanes(spot.projection * spot.view, spotPlanes);
        FilterSpotLightCasters(visible.sceneLists, spotPlanes, light->position, light->range, casters);
    }
    casterCount = casters.Count();
    if (casterCount == 0)
        return nullptr;
    return PrepareShadowMap(visible, record, casters, MakeLocalPrepareInput(camera, visible, record, *input.quality, input.data, input.limits));
}

namespace
{
// Draws a prepared local light's map (taking the job's reference) into out's next local map: a
// spot light's seen through its cone, a point light's cube of distances around it.
void DrawLocalShadowMap(GfxDevice& device, ShadowMapJobHeader* header, const ActiveLightRecord& record, int casterCount, ForwardShadowMap& out)
{
    // Leaves out.spotCount alone, which is how the caller sees that nothing was drawn.
    if (header == nullptr)
        return;
    SharedLightData* light = record.state;
    // The job reads objects by their ids, which the map's texture adds to: it ends first.
    CompleteShadowMapJob(*header);
    ShadowMapDrawCounts counts;
    RenderTexture* texture = RenderShadowMap(device, *header, counts);
    if (texture == nullptr)
    {
        header->Release();
        return;
    }
    // The slot is claimed only once a texture exists, so a failed light leaves no gap in the list.
    // There is no bounds check here: the caller keeps spotCount below kMaxLocalShadowMaps.
    LocalShadowMap& map = out.spots[out.spotCount++];
    map.type = record.type;
    map.texture = texture;
    // The map entry stores the light's pointer beyond this call, so it holds a reference of its
    // own.
    light->AddRef();
    map.light = light;
    map.size = header->width;
    map.casterCount = casterCount;
    map.casterDraws = counts.casterDraws;
    map.casterDeviceDraws = counts.deviceDraws;
    if (record.type == kLightPoint)
    {
        map.format = header->renderTextureFormat;
        // The last component is the reciprocal of the range: 10 gives 0.1. The floor of 0.0001
        // keeps a zero range from dividing by zero and gives about 10000 instead.
        map.positionRange = Vector4f(light->position.x, light->position.y, light->position.z, 1.0f / std::max(light->range, 0.0001f));
        map.projectionParams = header->cube.projectionParams;
    }
    else
    {
        map.format = 1;
        map.worldToShadow = header->spot.worldToShadow;
    }
    // Comes last because the size, format and matrices above are read from the header.
    header->Release();
}
}

// Appends at most one entry to out. A null cache is a permanent miss, and a null job with no hit
// appends nothing.
void shadow_rendering::TakeOrDrawLocalShadowMap(GfxDevice& device, const ActiveLightRecord& record, ShadowCache* cache, ShadowMapJobHeader* job,
    int casterCount, ForwardShadowMap& out)
{
    SharedLightData* light = record.state;
    if (const LocalShadowMap* hit = cache != nullptr ? cache->FindLocal(light) : nullptr)
    {
        if (job != nullptr)
        {
            // The hit makes this job unneeded, but it is still completed before its reference
            // goes.
            CompleteShadowMapJob(*job);
            job->Release();
        }
        LocalShadowMap& map = out.spots[out.spotCount++];
        map = *hit;
        map.cached = true;
        // The struct copy brings the light pointer without counting it, so this entry adds its own
        // reference.
        light->AddRef();
        return;
    }
    // Tells whether the draw appended a map and where: going from 2 to 3 means spots[2] is new.
    const int before = out.spotCount;
    DrawLocalShadowMap(device, job, record, casterCount, out);
    if (out.spotCount > before && cache != nullptr)
    {
        cache->InsertLocal(out.spots[before]);
        // From here the entry reads the same as one taken from a cache hit.
        out.spots[before].cached = true;
    }
}

// Must run before RecordLocalShadowStats, which adds to the map counts. When no local light casts
// shadows, these reset values are what remains.
void shadow_rendering::ResetLocalShadowStats()
{
    s_LastStats.spotMaps = s_LastStats.pointMaps = 0;
    s_LastStats.spotCasterCount = s_LastStats.spotSize = s_LastStats.pointCasterCount = s_LastStats.pointSize = s_LastStats.pointCasterDraws = s_LastStats.pointCasterDeviceDraws = 0;
    s_LastStats.pointFormat = -1;
    s_LastStats.spotWorldToShadow = Matrix4x4f::identity;
}

void shadow_rendering::RecordLocalShadowStats(const ForwardShadowMap& out)
{
    // Walks backwards so that the last write wins for the lowest index. With a spot, a point and a
    // second spot light, spotMaps ends at 2 while the spot size and matrix are those of entry 0.
    for (int i = out.spotCount - 1; i >= 0; --i)
    {
        const LocalShadowMap& map = out.spots[i];
        if (map.type == kLightSpot)
        {
            ++s_LastStats.spotMaps;
            s_LastStats.spotCasterCount = map.casterCount;
            s_LastStats.spotSize = map.size;
            s_LastStats.spotWorldToShadow = map.worldToShadow;
        }
        else
        {
            ++s_LastStats.pointMaps;
            s_LastStats.pointCasterCount = map.casterCount;
            s_LastStats.pointSize = map.size;
            s_LastStats.pointFormat = map.format;
            s_LastStats.pointCasterDraws = map.casterDraws;
            s_LastStats.pointCasterDeviceDraws = map.casterDeviceDraws;
        }
    }
}

// Appends to out without clearing it, so entries already there count towards the limit and towards
// the count returned after the loop.
int RenderLocalShadowMaps(GfxDevice& device, Camera& camera, const CullingResults& visible, ForwardShadowMap& out, ShadowCache* cache)
{
    shadow_rendering::ResetLocalShadowStats();
    shadow_rendering::LocalShadowInput input;
    if (!MakeLocalShadowInput(camera, visible, input))
        return 0;
    const ActiveLightList& lights = visible.activeLights;
    // Lights are served in list order. One that yields no map takes no slot, so a later light can
    // still have it.
    for (size_t i = 0; i < lights.records.size() && out.spotCount < kMaxLocalShadowMaps; ++i)
    {
        const ActiveLightRecord& record = lights.records[i];
        if (!IsShadowedLocalLight(record))
            continue;
        ShadowMapJobHeader* job = nullptr;
        int casterCount = 0;
        // A cached light skips culling and job setup; TakeOrDrawLocalShadowMap looks it up again
        // and takes the hit with a null job.
        if (cache == nullptr || cache->FindLocal(record.state) == nullptr)
            job = shadow_rendering::PrepareLocalShadowJob(camera, visible, record, input, casterCount);
        shadow_rendering::TakeOrDrawLocalShadowMap(device, record, cache, job, casterCount, out);
    }
    shadow_rendering::RecordLocalShadowStats(out);
    return out.spotCount;
}
