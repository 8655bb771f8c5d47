/*
 * Narrows the scene's node lists to those that can cast a shadow for one light, leaving ascending
 * node indices per list and a box around them all. CullLightCasters builds the light's volume and
 * hands it to CullShadowCasters, which splits the lists into ranges, tests them in jobs and joins
 * the results in a combine step. The spot and point filters take such a result and shrink it in
 * place, with a new box. The state of one culling is shared by its jobs and lives on the caller's
 * stack, so the call waits for them.
 */
#include "Runtime/Camera/shadows/ShadowMapRendering.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/lights/LightmapSource.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Camera/shadows/ShadowMapRenderingInternal.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Jobs/JobRanges.h"
#include "Runtime/Jobs/Jobs.h"

#include <algorithm>
#include <limits>

int ShadowCasterLists::Count() const
{
    int count = 0;
    for (const dynamic_array<int32_t>& list : indices)
        count += int(list.size());
    return count;
}

bool IsShadowCasterNodeVisible(const ShadowCullData& data, uint32_t cullingMask, const SceneNode& node, const AABB& bounds, bool excludeLightmapped)
{
    // Shadow-casting mode 0 (off) sits below the mode bits.
    if (node.flags < 0x40000000u)
        return false;
    // The low 16 bits hold the lightmap index, with 0xFFFF for none: 0xFFFF0003 counts as
    // lightmapped, 0xFFFFFFFF does not.
    if (excludeLightmapped && node.renderer != nullptr && (node.renderer->GetLightmapIndices() & 0xFFFFu) != 0xFFFFu)
        return false;
    const uint32_t layer = node.layer & 0xFF;
    // The range test must come first, since shifting a 32-bit value by 32 or more is undefined.
    if (layer > 31 || (cullingMask & (1u << layer)) == 0)
        return false;
    const float d = data.layerCullDistances[layer];
    // A distance of zero means the layer has no limit of its own.
    if (d == 0.0f)
        return true;
    // The spherical test looks at the box centre alone, while the planar one below takes the whole
    // box into account.
    if (data.layerCullSpherical)
        return SqrMagnitude(bounds.m_Center - data.cameraPosition) <= d * d;
    // This borrows the normal of the far shadow plane and replaces its distance, so each layer
    // gets a parallel plane of its own.
    const Plane plane(data.shadowCullPlanes[5].m_Normal, data.planarLayerOffset + d);
    return IntersectAABBPlaneBounds(bounds, &plane, 1);
}

bool ExcludesLightmappedCasters(const SharedLightData& light, bool sceneHasShadowMask)
{
    // A mask channel counts only if the scene has a shadow mask; in other cases the bake class
    // decides alone.
    if (sceneHasShadowMask && light.occlusionMaskChannel != -1)
        return true;
    return GetLightBakeClass(light) != 0;
}

namespace
{
bool SceneHasShadowMask()
{
    LightmapSource* source = FindLightmapSource();
    LightmapRenderData* lightmaps = source != nullptr ? source->AcquireRenderData() : nullptr;
    if (lightmaps == nullptr)
        return false;
    // The flag is copied out first because the render data must not be read after Release.
    const bool shadowMask = lightmaps->hasShadowMask;
    lightmaps->Release();
    return shadowMask;
}

// One caster culling over the scene lists: a job per range, then the combine.
struct ShadowCasterCullJob
{
    bool excludeLightmapped = false;
    const SceneNodeListView* lists = nullptr;
    SceneCullingParameters light;
    const ShadowCullData* data = nullptr;
    ShadowCasterLists* out = nullptr;
    JobRange ranges[kSceneNodeListCount][kMaxJobRanges] = {};
    int rangeCount[kSceneNodeListCount] = {};
    // How many of each range's nodes were kept, at the range's start.
    uint32_t kept[kSceneNodeListCount][kMaxJobRanges] = {};
    // These two arrays turn a flat job index into a list and a range. With two ranges in list 0
    // and one in list 1, job 2 reads list 1, range 0.
    uint8_t jobList[int(kSceneNodeListCount) * int(kMaxJobRanges)] = {};
    uint8_t jobRange[int(kSceneNodeListCount) * int(kMaxJobRanges)] = {};
    int jobCount = 0;
};

void CullShadowCasterRangeJob(void* userData, unsigned index)
{
    ShadowCasterCullJob& job = *static_cast<ShadowCasterCullJob*>(userData);
    const int list = job.jobList[index], r = job.jobRange[index];
    const SceneNodeListView& view = job.lists[list];
    const JobRange& range = job.ranges[list][r];
    // Each job writes from its own range's start and keeps at most range.count indices, so jobs
    // share the array without a lock and without overlapping.
    int32_t* out = job.out->indices[list].data() + range.start;
    uint32_t kept = 0;
    for (uint32_t i = range.start; i < range.start + range.count; ++i)
    {
        const SceneNode& node = view.nodes[i];
        const AABB& bounds = view.bounds[i];
        if (!IntersectAABBPlaneBounds(bounds, job.light.cullingPlanes, job.light.cullingPlaneCount) || !IsNodeVisible(node, job.light) ||
            !IsShadowCasterNodeVisible(*job.data, job.light.cullingMask, node, bounds, job.excludeLightmapped))
            continue;
        out[kept++] = int32_t(i);
    }
    job.kept[list][r] = kept;
}

void CombineShadowCasterCullJob(void* userData)
{
    ShadowCasterCullJob& job = *static_cast<ShadowCasterCullJob*>(userData);
    const float inf = std::numeric_limits<float>::infinity();
    // The box starts inverted, so the first real box replaces it. With no caster it stays
    // inverted, which is how callers can tell it is empty.
    MinMaxAABB bounds(Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf));
    for (int list = 0; list < kSceneNodeListCount; ++list)
    {
        dynamic_array<int32_t>& indices = job.out->indices[list];
        uint32_t total = 0;
        for (int r = 0; r < job.rangeCount[list]; ++r)
        {
            const uint32_t start = job.ranges[list][r].start;
            // Closes the gaps between ranges while keeping their order. If ranges starting at 0
            // and 100 kept 30 and 50 nodes, the second block moves from 100 to 30 and the total
            // becomes 80.
            std::copy_n(indices.data() + start, job.kept[list][r], indices.data() + total);
            total += job.kept[list][r];
        }
        indices.resize_uninitialized(total);
        if (total == 0)
            continue;
        const MinMaxAABB box = ComputeBoundsOfIndices(job.lists[list].bounds, indices);
        bounds.m_Min = Min(bounds.m_Min, box.m_Min);
        bounds.m_Max = Max(bounds.m_Max, box.m_Max);
    }
    job.out->bounds = bounds;
}
}

void CullShadowCasters(const SceneNodeListView lists[kSceneNodeListCount], const SceneCullingParameters& light, const ShadowCullData& data,
    int minimumPerJob, ShadowCasterLists& out, bool excludeLightmapped)
{
    // The jobs hold a pointer to this local, so the function may not return before the fence
    // completes.
    ShadowCasterCullJob job;
    job.excludeLightmapped = excludeLightmapped;
    job.lists = lists;
    job.light = light;
    job.data = &data;
    job.out = &out;
    for (int list = 0; list < kSceneNodeListCount; ++list)
    {
        // Clearing comes before the skip below, so a reused result keeps no indices from an
        // earlier light.
        out.indices[list].clear();
        // Only the renderer scene's own nodes cast.
        if (lists[list].nodes == nullptr || lists[list].count <= 0)
            continue;
        // The array gets its full size up front because the jobs write through raw pointers and
        // cannot grow it.
        out.indices[list].resize_uninitialized(size_t(lists[list].count));
        job.rangeCount[list] = SplitJobRanges(job.ranges[list], lists[list].count, std::max(minimumPerJob, 1));
        for (int r = 0; r < job.rangeCount[list]; ++r)
        {
            job.jobList[job.jobCount] = uint8_t(list);
            job.jobRange[job.jobCount] = uint8_t(r);
            ++job.jobCount;
        }
    }
    if (job.jobCount == 0)
    {
        // With nothing to test, the combine still runs directly to write the inverted box into the
        // result.
        CombineShadowCasterCullJob(&job);
        return;
    }
    JobFence fence;
    ScheduleJobRange(fence, CullShadowCasterRangeJob, &job, job.jobCount, CombineShadowCasterCullJob);
    CompleteFence(fence);
}

void FilterSpotLightCasters(const SceneNodeListView lists[kSceneNodeListCount], const Plane spotPlanes[6], const Vector3f& position, float range,
    ShadowCasterLists& casters)
{
    const float inf = std::numeric_limits<float>::infinity();
    MinMaxAABB bounds(Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf));
    const Sphere reach(position, range);
    for (int list = 0; list < kSceneNodeListCount; ++list)
    {
        dynamic_array<int32_t>& indices = casters.indices[list];
        // The write position never passes the read position, so the list can be compacted while it
        // is walked, and the order holds.
        size_t kept = 0;
        for (int32_t index : indices)
        {
            const AABB& box = lists[list].bounds[index];
            // Both tests are needed: near the far corners of the frustum a box can be inside all
            // planes and still be out of the light's reach.
            if (!IntersectAABBFrustum(box, spotPlanes) || !IntersectAABBSphere(box, reach))
                continue;
            indices[kept++] = index;
            bounds.m_Min = Min(bounds.m_Min, box.m_Center - box.m_Extent);
            bounds.m_Max = Max(bounds.m_Max, box.m_Center + box.m_Extent);
        }
        indices.resize_uninitialized(kept);
    }
    // The box is replaced, not merged with the old one, so it tightens around the casters that
    // remain.
    casters.bounds = bounds;
}

// Works like the spot filter but with the sphere alone, as a point light shines in every
// direction.
void FilterPointLightCasters(const SceneNodeListView lists[kSceneNodeListCount], const Vector3f& position, float range, ShadowCasterLists& casters)
{
    const float inf = std::numeric_limits<float>::infinity();
    MinMaxAABB bounds(Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf));
    const Sphere reach(position, range);
    for (int list = 0; list < kSceneNodeListCount; ++list)
    {
        dynamic_array<int32_t>& indices = casters.indices[list];
        size_t kept = 0;
        for (int32_t index : indices)
        {
            const AABB& box = lists[list].bounds[index];
            if (!IntersectAABBSphere(box, reach))
                continue;
            indices[kept++] = index;
            bounds.m_Min = Min(bounds.m_Min, box.m_Center - box.m_Extent);
            bounds.m_Max = Max(bounds.m_Max, box.m_Center + box.m_Extent);
        }
        indices.resize_uninitialized(kept);
    }
    casters.bounds = bounds;
}

void shadow_rendering::CullLightCasters(const Camera& camera, const CullingResults& visible, const ShadowCullData& data, const SharedLightData& light,
    int lightType, const Vector3f& where, uint32_t cullingMask, ShadowCasterLists& casters)
{
    ShadowCasterCullPlanes planes;
    SetupLightShadowCulling(data, lightType, where, planes);
    SceneCullingParameters casterParameters;
    FillSceneCullingParameters(camera, casterParameters);
    // The light's planes replace the camera's, since a caster outside the view can still throw its
    // shadow into it. This has to follow the fill above, as do the other overrides.
    std::copy_n(planes.planes, planes.count, casterParameters.cullingPlanes);
    casterParameters.cullingPlaneCount = planes.count;
    casterParameters.cullingMask = cullingMask;
    // Layer distances are left to IsShadowCasterNodeVisible, which measures them with the shadow
    // data.
    casterParameters.layerCullMode = SceneCullingParameters::kLayerCullNone;
    CullShadowCasters(visible.sceneLists, casterParameters, data, kShadowCasterNodesPerJob, casters, ExcludesLightmappedCasters(light, SceneHasShadowMask()));
}
