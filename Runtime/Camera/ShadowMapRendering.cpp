/*
 * Draws the realtime shadow maps of a camera's visible lights and hands them to the shaders that
 * receive them. For a casting light, jobs cull the scene nodes into caster index lists, a map job
 * is prepared from those, the map is drawn into a pooled target, and a directional map may then be
 * resolved into a screen-space mask. ForwardShadowScope does this up front for a render, while a
 * ForwardShadowLoop gathers receivers, prepares jobs, renders, binds per light and is then
 * released. Both go through a ShadowCache, so later users of a light find its map there. The
 * current map, last bound texture and statistics are unsynchronised file-level state, so scopes
 * must nest on one thread.
 */
#include "Runtime/Camera/ShadowMapRendering.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraCullingParameters.h"
#include "Runtime/Camera/DeviceMatrixScopes.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/Camera/ShadowMapJob.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Jobs/JobRanges.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"

#include <algorithm>
#include <cmath>
#include <limits>

int ShadowCasterLists::Count() const
{
    int count = 0;
    for (const dynamic_array<int32_t>& list : indices)
        count += int(list.size());
    return count;
}

// Adds the caster-specific rules to the plane and visibility tests made in
// CullShadowCasterRangeJob: casting mode first, then the layer mask, then the layer's own cull
// distance measured from the camera rather than from the light.
bool IsShadowCasterNodeVisible(const ShadowCullData& data, uint32_t cullingMask, const SceneNode& node, const AABB& bounds)
{
    // Shadow-casting mode 0 (off) sits below the mode bits.
    if (node.flags < 0x40000000u)
        return false;
    const uint32_t layer = node.layer & 0xFF;
    // Layers above 31 are turned away before the shift, because shifting a 32-bit value by 32 or
    // more is undefined.
    if (layer > 31 || (cullingMask & (1u << layer)) == 0)
        return false;
    const float d = data.layerCullDistances[layer];
    // A distance of zero means the layer sets no limit of its own, so the mask alone decides.
    if (d == 0.0f)
        return true;
    // The box's centre is compared, not its nearest point, and squared to spare the root: with d =
    // 50, a centre 60 units away gives 3600 > 2500 and the node is dropped.
    if (data.layerCullSpherical)
        return SqrMagnitude(bounds.m_Center - data.cameraPosition) <= d * d;
    // The planar form reuses the normal of the sixth shadow cull plane and shifts it by the
    // layer's distance. The whole box is tested here, so its extent counts, unlike in the
    // spherical form.
    const Plane plane(data.shadowCullPlanes[5].m_Normal, data.planarLayerOffset + d);
    return IntersectAABBPlaneBounds(bounds, &plane, 1);
}

namespace
{
// One caster culling over the scene lists: a job per range, then the combine.
struct ShadowCasterCullJob
{
    // The pointers are borrowed from the caller of CullShadowCasters, and the struct itself sits
    // on that function's stack, so none of it may be read once the function has returned.
    const SceneNodeListView* lists = nullptr;
    SceneCullingParameters light;
    const ShadowCullData* data = nullptr;
    ShadowCasterLists* out = nullptr;
    // A range is both the slice of nodes a job reads and the slice of the output indices it may
    // write, which is why the jobs need no lock.
    JobRange ranges[kSceneNodeListCount][kMaxJobRanges] = {};
    int rangeCount[kSceneNodeListCount] = {};
    // How many of each range's nodes were kept, at the range's start.
    uint32_t kept[kSceneNodeListCount][kMaxJobRanges] = {};
    // Maps a flat job index to its list and range. If list 0 has one range and list 1 has two,
    // jobList begins 0, 1, 1 and jobRange begins 0, 0, 1. Both numbers have to fit in a byte.
    uint8_t jobList[int(kSceneNodeListCount) * int(kMaxJobRanges)] = {};
    uint8_t jobRange[int(kSceneNodeListCount) * int(kMaxJobRanges)] = {};
    int jobCount = 0;
};

// Culls one range and writes the surviving node indices from the range's start on. A range that
// starts at 100 and keeps 3 nodes fills entries 100 to 102 and records 3 for the combine step.
void CullShadowCasterRangeJob(void* userData, unsigned index)
{
    ShadowCasterCullJob& job = *static_cast<ShadowCasterCullJob*>(userData);
    const int list = job.jobList[index], r = job.jobRange[index];
    const SceneNodeListView& view = job.lists[list];
    const JobRange& range = job.ranges[list][r];
    int32_t* out = job.out->indices[list].data() + range.start;
    uint32_t kept = 0;
    for (uint32_t i = range.start; i < range.start + range.count; ++i)
    {
        const SceneNode& node = view.nodes[i];
        const AABB& bounds = view.bounds[i];
        if (!IntersectAABBPlaneBounds(bounds, job.light.cullingPlanes, job.light.cullingPlaneCount) || !IsNodeVisible(node, job.light) ||
            !IsShadowCasterNodeVisible(*job.data, job.light.cullingMask, node, bounds))
            continue;
        // The write position cannot overtake the loop, since at most one index is stored per node
        // visited, so the job stays inside its own slice.
        out[kept++] = int32_t(i);
    }
    job.kept[list][r] = kept;
}

// Runs after the ranges, closes the gaps they left and computes the casters' joint box. With
// starts 0 and 100 and kept counts 3 and 5, entries 100 to 104 move to 3 to 7 and the list is cut
// to 8.
void CombineShadowCasterCullJob(void* userData)
{
    ShadowCasterCullJob& job = *static_cast<ShadowCasterCullJob*>(userData);
    // A minimum above the maximum marks an empty box, and the first merge replaces both corners.
    // The box stays inverted when no caster was kept.
    const float inf = std::numeric_limits<float>::infinity();
    MinMaxAABB bounds(Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf));
    for (int list = 0; list < kSceneNodeListCount; ++list)
    {
        dynamic_array<int32_t>& indices = job.out->indices[list];
        uint32_t total = 0;
        for (int r = 0; r < job.rangeCount[list]; ++r)
        {
            const uint32_t start = job.ranges[list][r].start;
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

// Blocks until the lists and bounds in out are complete. The previous contents of out are dropped,
// also for lists without nodes, so the same object can be passed in again.
void CullShadowCasters(const SceneNodeListView lists[kSceneNodeListCount], const SceneCullingParameters& light, const ShadowCullData& data,
    int minimumPerJob, ShadowCasterLists& out)
{
    ShadowCasterCullJob job;
    job.lists = lists;
    job.light = light;
    job.data = &data;
    job.out = &out;
    for (int list = 0; list < kSceneNodeListCount; ++list)
    {
        out.indices[list].clear();
        // Only the renderer scene's own nodes cast.
        if (lists[list].nodes == nullptr || lists[list].count <= 0)
            continue;
        // Sized for the case where each node casts, because the jobs write by position. The
        // combine step later cuts the list to what was kept.
        out.indices[list].resize_uninitialized(size_t(lists[list].count));
        job.rangeCount[list] = SplitJobRanges(job.ranges[list], lists[list].count, std::max(minimumPerJob, 1));
        for (int r = 0; r < job.rangeCount[list]; ++r)
        {
            job.jobList[job.jobCount] = uint8_t(list);
            job.jobRange[job.jobCount] = uint8_t(r);
            ++job.jobCount;
        }
    }
    // With nothing to schedule the combine step is called directly, so out.bounds becomes the
    // empty box instead of keeping an old value.
    if (job.jobCount == 0)
    {
        CombineShadowCasterCullJob(&job);
        return;
    }
    JobFence fence;
    ScheduleJobRange(fence, CullShadowCasterRangeJob, &job, job.jobCount, CombineShadowCasterCullJob);
    // The jobs read the local job struct and the caller's arrays, so the function has to wait here
    // before either can go away.
    CompleteFence(fence);
}

namespace
{
// Borrowed, and points into a ForwardShadowScope or a ForwardShadowLoop, so that object must stay
// in place while it is current. Each one remembers the previous value and puts it back.
const ForwardShadowMap* s_CurrentShadowMap = nullptr;
// The map whose binding the shaders hold; the passes of one light in a row bind it once.
const RenderTexture* s_BoundShadowTexture = nullptr;
// Describes the main light's map plus the first local map of each kind. Code that draws for other
// lights saves this and restores it afterwards.
ForwardShadowStats s_LastStats;
int s_RenderedShadowMaps = 0;
// How often a map or a screen-space mask took the render target.
int s_ShadowTargetsTaken = 0;
int s_CollectedShadowMasks = 0;

// Fills the main map's part only. The local maps' fields come from RecordLocalShadowStats, and the
// depth format, filter mode and collecting pass are written where a map or mask is really drawn,
// so a cached map leaves those three as they were.
void RecordStats(const ForwardShadowMap& map)
{
    s_LastStats.casterCount = map.casterCount;
    s_LastStats.casterDraws = map.casterDraws;
    s_LastStats.casterDeviceDraws = map.casterDeviceDraws;
    s_LastStats.size = map.size;
    s_LastStats.cascadeCount = map.splits.cascadeCount;
    std::copy_n(map.cascadeCasterCounts, 4, s_LastStats.cascadeCasterCounts);
    s_LastStats.screenSpace = map.screenSpace;
    std::copy_n(map.splits.distances, 5, s_LastStats.splitDistances);
    s_LastStats.worldToLightClip = map.cascades[0].worldToLightClip;
    s_LastStats.worldToShadow = map.cascades[0].worldToShadow;
}

// The index starts at -1, the value callers read as "no such parameter" and skip.
int BuiltinVector(const char* name)
{
    int index = -1;
    FindBuiltinVectorParam(name, &index);
    return index;
}

int BuiltinMatrix(const char* name)
{
    int index = -1;
    FindBuiltinMatrixParam(name, &index);
    return index;
}

// Writes to the device's table of built-in values but does not mark it dirty. Callers set the flag
// themselves after their last write, so a new caller must do the same.
void PutVector(BuiltinShaderParamValues& values, const char* name, const Vector4f& v)
{
    const int index = BuiltinVector(name);
    if (index >= 0)
        values.vectors[index] = {v.x, v.y, v.z, v.w};
}

// The camera's fade centre and type for the receivers' shaders, and the fade its lights' shadow
// data take.
ShadowFade PublishShadowFade(GfxDevice& device, const ShadowCullData& data, float farClip)
{
    Vector4f centre;
    ShadowFade fade;
    fade.farClip = farClip;
    // One call yields both the vector for the shaders and the two distances in the returned fade,
    // so the receivers and the lights' shadow data agree on where shadows end.
    GetShadowFadeCenterAndType(data, centre, fade.shadowDistance, fade.fadeDistance);
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    PutVector(values, "zizav_ShadowFadeCenterAndType", centre);
    values.dirty = 1;
    return fade;
}

// The offsets depend on the texture's size, so they have to be written again whenever a map or
// mask of another size is bound. Marking the values dirty is left to the caller.
void PutSoftShadowOffsets(BuiltinShaderParamValues& values, int width, int height)
{
    Vector4f offsets[4];
    SoftShadowOffsets(width, height, offsets);
    const char* const names[4] = {"_ShadowOffsets0", "_ShadowOffsets1", "_ShadowOffsets2", "_ShadowOffsets3"};
    for (int i = 0; i < 4; ++i)
        PutVector(values, names[i], offsets[i]);
}

// Null when there are no graphics settings. The users in this code then treat cascaded and 32-bit
// maps as switched off.
const TierGraphicsSettings* CurrentTier()
{
    const GraphicsSettings* settings = FindGraphicsSettings();
    if (settings == nullptr)
        return nullptr;
    const TierGraphicsSettings* tiers[3] = {&settings->m_TierSettings_Tier1, &settings->m_TierSettings_Tier2, &settings->m_TierSettings_Tier3};
    // The tier is clamped to the array: an activeTier of 5 selects the third entry and a negative
    // one the first.
    return tiers[std::clamp(GetGraphicsCaps().activeTier, 0, 2)];
}

// The drawing of one shadow map: the shadow keyword of its kind alone among the light's shadow
// keywords and the casters' depth bias, both put back when it ends; each target it draws (the
// map, a cube face) starts with its viewport cleared to the far depth.
class ShadowPassScope
{
public:
    // Takes the global keyword set by reference and copies it before clearing, so only the keyword
    // of this kind of map is on while the casters are drawn.
    ShadowPassScope(GfxDevice& device, int shadowKeyword)
        : m_Device(device), m_Keywords(ShaderLab::GetGlobalShaderKeywords()), m_SavedKeywords(m_Keywords)
    {
        ClearShadowKeywords(m_Keywords);
        m_Keywords.Enable(shadowKeyword);
        m_Device.GetGlobalDepthBias(m_SavedBias, m_SavedSlope);
        m_Device.SetGlobalDepthBias(1.0f, 1.0f);
    }
    // Puts back the complete keyword set, not just the shadow keywords, so any other keyword
    // changed while the scope was open is undone too.
    ~ShadowPassScope()
    {
        m_Device.SetGlobalDepthBias(m_SavedBias, m_SavedSlope);
        m_Keywords = m_SavedKeywords;
    }
    ShadowPassScope(const ShadowPassScope&) = delete;
    ShadowPassScope& operator=(const ShadowPassScope&) = delete;

    // The scissor goes off before the clear, so that a rectangle left over from earlier drawing
    // does not limit the cleared area.
    void BeginTarget(int width, int height)
    {
        m_Device.SetViewport(RectInt {0, 0, width, height});
        m_Device.DisableScissor();
        m_Device.Clear(kClearAll, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
    }

private:
    GfxDevice& m_Device;
    // Must stay declared before m_SavedKeywords: members are initialised in declaration order, and
    // the saved copy is taken through this reference.
    ShaderKeywordSet& m_Keywords;
    const ShaderKeywordSet m_SavedKeywords;
    float m_SavedBias = 0.0f, m_SavedSlope = 0.0f;
};

// The device's single-pass stereo mode and its keyword off for the scope, then back.
class MonoShadowPassScope
{
public:
    // Mode 0 means no single-pass stereo, and both ends then do nothing. A nested scope reads the
    // 0 set by the outer one and leaves the restoring to it, as happens when DrawShadowScratches
    // runs inside RenderForwardShadows.
    explicit MonoShadowPassScope(GfxDevice& device)
        : m_Device(device), m_Mode(device.GetSinglePassStereo())
    {
        if (m_Mode == 0)
            return;
        m_Device.SetSinglePassStereo(0);
        ShaderLab::GetGlobalShaderKeywords().Disable(Keyword(m_Mode));
    }
    ~MonoShadowPassScope()
    {
        if (m_Mode == 0)
            return;
        m_Device.SetSinglePassStereo(m_Mode);
        ShaderLab::GetGlobalShaderKeywords().Enable(Keyword(m_Mode));
    }
    MonoShadowPassScope(const MonoShadowPassScope&) = delete;
    MonoShadowPassScope& operator=(const MonoShadowPassScope&) = delete;

private:
    // Picks the keyword belonging to a non-zero mode: 2 for instancing, 3 for multiview, anything
    // else for plain single-pass.
    static int Keyword(int mode)
    {
        return mode == 2 ? kKeywordStereoInstancingOn : mode == 3 ? kKeywordStereoMultiviewOn
                                                                  : kKeywordSinglePassStereo;
    }

    GfxDevice& m_Device;
    const int m_Mode;
};

// The chunks of one cascade, face or spot view drawn through the device's render jobs; answers
// the caster parts drawn and adds the device draws made of them (fewer where they batch).
int DrawShadowScratches(GfxDevice& device, const ShadowMapJobHeader& header, const dynamic_array<ShadowMapJobHeaderScratch*>& scratches, int group,
    int& deviceDraws)
{
    // A shadow map has one view: single-pass stereo is off while it is drawn.
    MonoShadowPassScope mono(device);
    dynamic_array<GfxDeviceAsyncCommand::ArgScratch*> chunks(kMemTempAlloc);
    // The list holds the chunks of all cascades or faces, so those of the wanted group are picked
    // out here. The pass state is copied at this point because the shadow keyword is set by now,
    // which it was not when the chunks were made.
    for (ShadowMapJobHeaderScratch* scratch : scratches)
        if (scratch->cascadeOrFace == group)
        {
            // The state the map is drawn with, its shadow keyword set.
            scratch->passState.CopyFrom(GetShaderGlobalState());
            chunks.push_back(scratch);
        }
    JobFence none;
    // The chunks depend on no earlier job, hence the empty fence. Their draw counts are read right
    // below, so this code relies on the chunks having been drawn when the call returns.
    device.ExecuteRenderJobs(int(chunks.size()), ShadowScratchDraw, chunks.data(), &header, none);
    int items = 0;
    for (GfxDeviceAsyncCommand::ArgScratch* chunk : chunks)
    {
        items += static_cast<ShadowMapJobHeaderScratch*>(chunk)->drawItems;
        deviceDraws += static_cast<ShadowMapJobHeaderScratch*>(chunk)->deviceDraws;
    }
    return items;
}

// The chunks of a prepared map, its job done.
void MakeShadowScratchesFor(GfxDevice& device, const ShadowMapJobHeader& header, dynamic_array<ShadowMapJobHeaderScratch*>& out)
{
    // Without build settings dynamic batching counts as enabled.
    const BuildSettings* build = GetBuildSettingsPtr();
    MakeShadowScratches(header, device.GetRenderLoopJobCount(int(header.casters.size())), build == nullptr || build->GetEnableDynamicBatching(), out);
}

void ReleaseShadowScratches(dynamic_array<ShadowMapJobHeaderScratch*>& scratches)
{
    for (ShadowMapJobHeaderScratch* scratch : scratches)
        scratch->Release();
    scratches.clear();
}

// The map's cascade values for its receivers; matrix 0 is the render loop's to publish.
void SetCascadeParameters(GfxDevice& device, const ForwardShadowMap& map)
{
    // Matrix 0 is written here because SetCascadedShadowShaderParams starts at matrix 1. Leaving
    // it out would pair the new cascades 1 to 3 with another map's first one.
    const int index = BuiltinMatrix("zizav_WorldToShadow0");
    if (index >= 0)
        device.GetBuiltinParamValues().matrices[index] = map.cascades[0].worldToShadow;
    Matrix4x4f worldToShadow[4];
    Vector4f spheres[4];
    for (int k = 0; k < 4; ++k)
    {
        worldToShadow[k] = map.cascades[k].worldToShadow;
        spheres[k] = map.cascades[k].sphere;
    }
    SetCascadedShadowShaderParams(device.GetBuiltinParamValues(), worldToShadow, map.splits.cascadeCount, map.splits.distances, spheres,
        ShaderLab::GetGlobalShaderKeywords());
}
}

namespace
{
// The graphics settings' screen-space shadow shader as a material, made on first use.
Material* ScreenSpaceShadowMaterial()
{
    // Resolved again on each call. A null result, or a material made for a different shader after
    // the settings changed, leads to a new material below.
    static PPtr<Material> cache;
    const GraphicsSettings* settings = FindGraphicsSettings();
    if (settings == nullptr)
        return nullptr;
    const BuiltinShaderSettings& setting = settings->GetBuiltinShaderSetting(GraphicsSettings::kScreenSpaceShadows);
    if (setting.m_Mode == 0)
        return nullptr;
    PPtr<Shader> reference;
    reference.SetInstanceID(setting.m_Shader.GetInstanceID());
    Shader* shader = reference;
    // The shader counts as usable only if it is loaded, is not the error shader and has at least
    // one pass in its active sub-shader. Otherwise the result is null and CollectShadowMask
    // produces no mask.
    const ShaderLab::RuntimeShader* runtime = shader != nullptr && shader != Shader::GetErrorShader() ? shader->GetShaderLabShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0 || runtime->GetSubShader(shader->GetActiveSubShaderIndex()).GetPassCount() < 1)
        return nullptr;
    Material* material = cache;
    if (material == nullptr || material->GetShader() != shader)
    {
        material = Material::CreateMaterial(shader, 0x3D);
        cache.SetInstanceID(material != nullptr ? material->GetInstanceID() : 0);
    }
    return material;
}

// The pass of the active sub-shader whose "ShadowmapFilter" tag has the value; -1 for none.
int FindShadowmapFilterPass(Shader& shader, const char* value)
{
    const ShaderLab::RuntimeShader* runtime = shader.GetShaderLabShader();
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return -1;
    ShaderLab::SubShader& subShader = runtime->GetSubShader(shader.GetActiveSubShaderIndex());
    // Key and value are turned into tag ids once, so the loop compares integers. The first
    // matching pass wins.
    const int key = ShaderLab::GetShaderTagID("ShadowmapFilter"), wanted = ShaderLab::GetShaderTagID(value);
    for (int i = 0; i < subShader.GetPassCount(); ++i)
        if (subShader.GetPass(i)->FindTag(key) == wanted)
            return i;
    return -1;
}

// The one place that combines the build's features with the quality level. Map drawing, mask
// collection and binding ask here, so the filter pass and the soft keyword follow the same answer.
// Without quality settings soft shadows are off.
bool SoftShadowsAllowed()
{
    const QualitySettings* quality = FindQualitySettings();
    const BuildSettings& build = GetBuildSettings();
    return quality != nullptr &&
           AreSoftShadowsEnabled(build.GetHasShadows(), build.GetHasSoftShadows(), quality->GetCurrent().shadows, quality->GetCurrent().shadowDistance);
}
}

namespace
{
// The forward loop collects a directional light's shadow over the screen on a tier with cascaded maps.
bool CollectsScreenSpaceShadows(const Camera& camera, const CullingResults& visible)
{
    // Paths 2 and 3, and a render with a replacement shader, are left out, so their receivers
    // sample the map itself.
    const int path = camera.CalculateRenderingPath();
    if (path == 2 || path == 3 || visible.replacement.shader != nullptr)
        return false;
    // Both eyes in one pass: the collector has no program that draws one eye per instance, so
    // the receivers sample the map itself, whose coordinates do not depend on the eye.
    if (camera.IsStereoRenderInProgress())
        return false;
    const TierGraphicsSettings* tier = CurrentTier();
    return tier != nullptr && tier->useCascadedShadowMaps;
}
}

// Ray i belongs to viewport corner i in the order (0,0), (1,0), (1,1), (0,1). CollectShadowMask
// emits its quad in the same order, so the two lists have to change together.
void GetScreenSpaceShadowCornerRays(const Camera& camera, Vector3f rays[4])
{
    const float far = camera.GetFar();
    const Matrix4x4f toCamera = camera.GetWorldToCameraMatrix();
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
    {
        // The far-plane point is taken into camera space, where the view runs along negative z.
        // With a far plane of 1000 a corner first has z = -1000, and the flip below makes it 1000.
        rays[i] = toCamera.MultiplyPoint3(camera.ViewportToWorldPoint(Vector3f(corners[i][0], corners[i][1], far)));
        // Counted away from the camera.
        rays[i].z = -rays[i].z;
    }
}

// A pass number of -1 stands for "not found". Soft with forced inverse projection, no such pass
// and soft pass 2 gives 2, and soft with neither pass found ends at pass 0, the one hard shadows
// use without the forced projection.
int ChooseScreenSpaceShadowPass(bool soft, bool forceInverseProjection, int softInversePass, int softPass, int hardInversePass)
{
    int pass = 0;
    if (soft)
        pass = forceInverseProjection && softInversePass >= 0 ? softInversePass : softPass;
    else if (forceInverseProjection)
        pass = hardInversePass;
    return std::max(pass, 0);
}

// Answers ahead of time whether the main light's shadow is meant to be collected over the screen.
// Casters are not looked at, so true does not promise that a mask will come out.
bool WantsScreenSpaceShadows(const Camera& camera, const CullingResults& visible)
{
    if (!GetGraphicsCaps().hasDepthTextures || !CollectsScreenSpaceShadows(camera, visible))
        return false;
    const GraphicsSettings* settings = FindGraphicsSettings();
    if (settings == nullptr || settings->GetBuiltinShaderSetting(GraphicsSettings::kScreenSpaceShadows).m_Mode == 0)
        return false;
    const ActiveLightList& lights = visible.activeLights;
    if (!lights.hasMainLight || lights.records.empty())
        return false;
    // With hasMainLight set, the main light is the first record, the same one MainShadowLight
    // looks up by index 0.
    const ActiveLightRecord& record = lights.records[0];
    return record.state != nullptr && record.type == kLightDirectional && record.castsShadows && record.state->HasShadows() &&
           IsShadowRenderingEnabled(true);
}

namespace
{
RenderTexture* CollectShadowMask(GfxDevice& device, Camera& camera, const ForwardShadowMap& map, int lightShadowType, int shadowProjection);
}

RenderTexture* CollectScreenSpaceShadows(GfxDevice& device, Camera& camera, const ForwardShadowMap& map, int lightShadowType, int shadowProjection)
{
    // With a usable material but no camera depth there is nothing to read, so the result is null
    // without a message. Without a material the call goes on, so that CollectShadowMask can log
    // its warning.
    if (ScreenSpaceShadowMaterial() != nullptr && camera.GetDepthTexture() == nullptr)
        return nullptr;
    return CollectShadowMask(device, camera, map, lightShadowType, shadowProjection);
}

namespace
{
// The collection itself, over whatever "_CameraDepthTexture" holds.
RenderTexture* CollectShadowMask(GfxDevice& device, Camera& camera, const ForwardShadowMap& map, int lightShadowType, int shadowProjection)
{
    Material* material = ScreenSpaceShadowMaterial();
    if (material == nullptr)
    {
        // A function-local flag, so the warning appears once while the program runs and later
        // calls just return null.
        static bool warned = false;
        if (!warned)
        {
            warned = true;
            LogString("Screenspace cascaded shadow map support is disabled in graphics settings", 0, "", 0, kLogModeWarning, 0);
        }
        return nullptr;
    }
    // The pass reads the cascaded map as the receivers would.
    ShaderKeywordSet keywords = ShaderLab::GetGlobalShaderKeywords();
    // Clears a run of keyword numbers, which relies on the shadow keywords lying next to each
    // other with these two at the ends. A shadow keyword numbered outside the run would stay on in
    // the collecting pass.
    for (int bit = kKeywordShadowsDepth; bit <= kKeywordShadowsSplitSpheres; ++bit)
        keywords.Disable(bit);
    keywords.Enable(kKeywordShadowsDepth);
    // Projection 1 is also the value for which CameraShadowCullData sets up its data, so the
    // cascade choice in the pass and the fade rest on the same setting.
    if (lightShadowType != 0 && shadowProjection == 1)
        keywords.Enable(kKeywordShadowsSplitSpheres);

    // The screen's size, which the pool takes -1 for; colour only: the pass neither tests nor
    // writes depth.
    RenderTexture* mask = GetRenderBufferManager().GetTempBufferLegacy2D(-1, -1, 0, 0, 0, 1, 1, 0);
    if (mask == nullptr)
        return nullptr;
    mask->SetName("Screenspace ShadowMap");
    mask->SetFilterMode(0);
    // Nobody else knows the mask yet, so on failure it has to go back to the pool here.
    if (!RenderTexture::SetActive(mask))
    {
        GetRenderBufferManager().ReleaseTempBuffer(mask);
        return nullptr;
    }
    device.SetViewport(RectInt {0, 0, mask->GetRenderTextureDesc().width, mask->GetRenderTextureDesc().height});
    device.DisableScissor();
    device.Clear(kClearAll, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
    // The quad is drawn under a unit orthographic projection and an identity view, so the camera's
    // matrices are kept to be put back after the last light event.
    const Matrix4x4f savedView = device.GetViewMatrix(), savedProjection = device.GetProjectionMatrix();
    LoadUnitOrthoMatrix(-1.0f, 100.0f, device);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);
    // The map is set on the material itself, so the pass does not depend on what the global
    // texture of that name is bound to at the moment.
    material->SetTexture(ShaderLab::GetPropertyID("_ShadowMapTexture"), map.texture->GetInstanceID());
    // The light's events around the mask run in the pass's context, its light-event byte set.
    CommandBufferPassContext passContext;
    passContext.properties = &GetGlobalShaderProperties();
    passContext.keywords = &ShaderLab::GetGlobalShaderKeywords();
    if (map.light != nullptr)
        ExecuteLightCommandBuffers(*map.light, kLightEventBeforeScreenspaceMask, kShadowMapPassAll, passContext);

    Shader& shader = *material->GetShader();
    // Every pass here finds the surface through the inverse projection; a camera with an
    // assigned projection that is not affine asks for the passes that say so where there are any.
    const Matrix4x4f projection = camera.GetProjectionMatrix();
    // An affine projection has the bottom row 0, 0, 0, 1. An assigned orthographic matrix
    // therefore does not force the inverse passes, while a usual perspective one with the bottom
    // row 0, 0, -1, 0 does.
    const bool forceInverse = !camera.IsProjectionImplicit() &&
                              (projection.Get(3, 0) != 0.0f || projection.Get(3, 1) != 0.0f || projection.Get(3, 2) != 0.0f || projection.Get(3, 3) != 1.0f);
    const int pass = ChooseScreenSpaceShadowPass(lightShadowType == 2 && SoftShadowsAllowed(), forceInverse,
        FindShadowmapFilterPass(shader, "PCF_SOFT_FORCE_INV_PROJECTION_IN_PS"), FindShadowmapFilterPass(shader, "PCF_SOFT"),
        FindShadowmapFilterPass(shader, "HardShadow_FORCE_INV_PROJECTION_IN_PS"));
    s_LastStats.collectPass = pass;

    // The collector's keywords replace the global set just for this pass. The light's command
    // buffers before and after it run with the caller's set, so the swap must stay between the two
    // calls.
    ShaderKeywordSet& global = ShaderLab::GetGlobalShaderKeywords();
    const ShaderKeywordSet savedKeywords = global;
    global = keywords;
    const int channels = material->SetPass(pass);
    // A negative channel mask means the pass could not be set. The quad is then skipped and the
    // mask keeps its cleared value.
    if (channels >= 0)
    {
        // Each corner carries its screen position and the camera's far-plane ray through it.
        Vector3f rays[4];
        GetScreenSpaceShadowCornerRays(camera, rays);
        device.ImmediateBegin(kPrimitiveQuads, channels);
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i)
        {
            device.ImmediateTexCoordAll(corners[i][0], corners[i][1], 0.0f);
            // Comes after ImmediateTexCoordAll, which writes every texture coordinate. In the
            // other order the ray would be overwritten by the screen position.
            device.ImmediateTexCoord(1, rays[i].x, rays[i].y, rays[i].z);
            device.ImmediateVertex(corners[i][0], corners[i][1], 0.1f);
        }
        device.ImmediateEnd();
    }
    global = savedKeywords;
    if (map.light != nullptr)
        ExecuteLightCommandBuffers(*map.light, kLightEventAfterScreenspaceMask, kShadowMapPassAll, passContext);
    // Only the matrices are put back. The mask is still the active target, and making the camera's
    // target active again is left to the callers.
    device.SetProjectionMatrix(savedProjection);
    device.SetViewMatrix(savedView);
    ++s_CollectedShadowMasks;
    return mask;
}
}

namespace
{
// The casters whose shadows can reach the camera's shadow range from a light of that kind at
// that position (a direction for the directional light), within the light's and data's masks.
void CullLightCasters(const Camera& camera, const CullingResults& visible, const ShadowCullData& data, int lightType, const Vector3f& where,
    uint32_t cullingMask, ShadowCasterLists& casters)
{
    ShadowCasterCullPlanes planes;
    SetupLightShadowCulling(data, lightType, where, planes);
    SceneCullingParameters casterParameters;
    // Starts from the camera's parameters and then swaps in the light's planes, because an object
    // outside the camera's view can still throw its shadow into it.
    FillSceneCullingParameters(camera, casterParameters);
    std::copy_n(planes.planes, planes.count, casterParameters.cullingPlanes);
    casterParameters.cullingPlaneCount = planes.count;
    casterParameters.cullingMask = cullingMask;
    // Layer distances for casters are applied by IsShadowCasterNodeVisible, so the general layer
    // culling is switched off here rather than applied as a second rule.
    casterParameters.layerCullMode = SceneCullingParameters::kLayerCullNone;
    CullShadowCasters(visible.sceneLists, casterParameters, data, kShadowCasterNodesPerJob, casters);
}

// What every map's preparation reads of the camera, the quality level and the device.
ShadowMapPrepareInput MakePrepareInput(const Camera& camera, const CullingResults& visible, const QualitySetting& quality, const ShadowCullData& data,
    const ShadowMapDeviceLimits& limits)
{
    ShadowMapPrepareInput input;
    // The input keeps pointers to the cull data and the quality level, so both must outlive the
    // call that uses it.
    input.cullData = &data;
    input.quality = &quality;
    input.limits = limits;
    input.orthographicCamera = camera.GetOrthographic();
    input.caps = &GetGraphicsCaps();
    input.replacement = visible.replacement;
    const TierGraphicsSettings* tier = CurrentTier();
    input.prefer32BitShadowMaps = tier != nullptr && tier->prefer32BitShadowMaps;
    return input;
}

// A local light's input: the share of the screen its light covers, too.
ShadowMapPrepareInput MakeLocalPrepareInput(const Camera& camera, const CullingResults& visible, const ActiveLightRecord& record, const QualitySetting& quality,
    const ShadowCullData& data, const ShadowMapDeviceLimits& limits)
{
    ShadowMapPrepareInput input = MakePrepareInput(camera, visible, quality, data, limits);
    const Rectf& extent = record.screenRects[0];
    // The share is limited to 0 to 1 per axis: a rectangle 1.3 wide counts as the full width, a
    // negative one as nothing.
    input.screenExtentX = std::clamp(extent.width, 0.0f, 1.0f);
    input.screenExtentY = std::clamp(extent.height, 0.0f, 1.0f);
    return input;
}

// The main light's casters culled and its map job started; null when it gets no map.
ShadowMapJobHeader* PrepareMainLightJob(const Camera& camera, const CullingResults& visible, const QualitySetting& quality, const ShadowCullData& data,
    const ActiveLightRecord& record, int& casterCount)
{
    const SharedLightData& light = *record.state;
    ShadowCasterLists casters;
    // A caster must be on a layer that both the camera and the light include: masks 0110 and 0011
    // leave only 0010. For a directional light the direction is passed where the other kinds pass
    // a position.
    CullLightCasters(camera, visible, data, kLightDirectional, light.forward, data.cullingMask & light.cullingMask, casters);
    // Written before the early return, so the caller's statistics can still show that the light
    // had no caster.
    casterCount = casters.Count();
    // No caster: the light is drawn unshadowed.
    if (casterCount == 0)
        return nullptr;
    const TierGraphicsSettings* tier = CurrentTier();
    ShadowMapPrepareInput input = MakePrepareInput(camera, visible, quality, data, GetShadowMapDeviceLimits(GetGraphicsCaps()));
    input.cascadesAllowed = tier != nullptr && tier->useCascadedShadowMaps;
    return PrepareShadowMap(visible, record, casters, input);
}

// The camera's shadow range and fade (the quality level's projection decides the fade sphere);
// false when the camera has no culling parameters.
bool CameraShadowCullData(const Camera& camera, const QualitySetting* quality, ShadowCullData& data, uint32_t* cullingMask = nullptr)
{
    CameraCullingParameters cameraParameters;
    if (!camera.CalculateCullingParameters(false, cameraParameters))
        return false;
    const float shadowDistance = CameraShadowDistance(camera.GetFar());
    SetupShadowCullData(cameraParameters, camera.GetFov(), camera.GetOrthographic(), shadowDistance, quality != nullptr && quality->shadowProjection == 1, data);
    if (cullingMask != nullptr)
        *cullingMask = cameraParameters.cullingMask;
    return true;
}

// A visible directional light's shadow-casting state for the camera: its shared data and the
// quality level, null when it draws no shadow map.
SharedLightData* ShadowedDirectionalLight(const Camera& camera, const CullingResults& visible, int index, const QualitySetting*& quality, ShadowCullData& data)
{
    const ActiveLightList& lights = visible.activeLights;
    if (index < 0 || size_t(index) >= lights.records.size())
        return nullptr;
    const ActiveLightRecord& record = lights.records[size_t(index)];
    SharedLightData* light = record.state;
    if (light == nullptr || record.type != kLightDirectional || !record.castsShadows || !light->HasShadows())
        return nullptr;
    const QualitySettings* qualitySettings = FindQualitySettings();
    if (qualitySettings == nullptr || !camera.ShadowsEnabled())
        return nullptr;
    // The quality level is stored before the cull data is known to be valid. Callers may use the
    // two outputs only when the returned light is not null.
    quality = &qualitySettings->GetCurrent();
    return CameraShadowCullData(camera, quality, data) ? light : nullptr;
}

// The camera's main light (the first visible light) when it draws a shadow map.
SharedLightData* MainShadowLight(const Camera& camera, const CullingResults& visible, const QualitySetting*& quality, ShadowCullData& data)
{
    return visible.activeLights.hasMainLight ? ShadowedDirectionalLight(camera, visible, 0, quality, data) : nullptr;
}

// The main light's map from its prepared job (whose reference it takes; null when the light had
// no caster).
bool DrawMainLightShadowMap(GfxDevice& device, ShadowMapJobHeader* header, int casterCount, SharedLightData& lightData, ForwardShadowMap& out, int& width,
    int& height)
{
    SharedLightData* light = &lightData;
    out.casterCount = casterCount;
    if (header == nullptr)
        return false;
    // The job reads objects by their ids, which the map's texture adds to: it ends first.
    CompleteShadowMapJob(*header);
    // Splits and size are copied before the checks below, so that the statistics of a light that
    // ends up without a map still show them.
    out.splits = header->cascades;
    out.size = header->width;
    width = header->width;
    height = header->height;
    std::copy_n(header->splits, 4, out.cascades);
    // The job produced no usable cascade. Its reference was handed to this function, so it is
    // given back on this way out too.
    if (header->cascadesProcessed == 0 || std::none_of(header->splits, header->splits + 4, [](const DirectionalShadowSplit& split) { return split.valid; }))
    {
        header->Release();
        return false;
    }

    // A caster with mask 101 in binary counts for cascades 0 and 2, so the four counts can add up
    // to more than casterCount.
    for (const ShadowCasterRecord& caster : header->casters)
        for (int k = 0; k < out.splits.cascadeCount; ++k)
            if ((caster.cascadeMask & (1u << k)) != 0)
                ++out.cascadeCasterCounts[k];
    ShadowMapDrawCounts counts;
    RenderTexture* texture = RenderShadowMap(device, *header, counts);
    // Released before the texture is checked, so success and failure both give the job back. The
    // header must not be read after this.
    header->Release();
    if (texture == nullptr)
        return false;
    out.texture = texture;
    // The map holds its own reference to the light, which ReleaseForwardShadowMap gives back.
    light->AddRef();
    out.light = light;
    out.casterDraws = counts.casterDraws;
    out.casterDeviceDraws = counts.deviceDraws;
    return true;
}

// What the receivers of the main light's map read.
void PublishMainLightShadow(GfxDevice& device, Camera& camera, const ShadowCullData& data, const SharedLightData& light, ForwardShadowMap& out, int width,
    int height)
{
    RenderTexture* texture = out.texture;
    GetGlobalShaderProperties().SetTextureProperty(ShaderLab::GetPropertyID("_ShadowMapTexture"), texture->GetTextureID(), kTexDim2D);
    SetCascadeParameters(device, out);
    out.fade = PublishShadowFade(device, data, camera.GetFar());
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    // Computed from the fade published two lines up, so that has to happen first. These values are
    // in place before a mask is collected, because the collecting pass reads the map as a receiver
    // does.
    PutVector(values, "_LightShadowData", LightShadowData(out.fade, light.shadowStrength));
    PutSoftShadowOffsets(values, width, height);
    values.dirty = 1;
}
}

// Four diagonal offsets of half a texel. At 1024 by 512 they are about 0.000488 across and
// 0.000977 down, and a size below 1 counts as 1 to avoid dividing by zero.
void SoftShadowOffsets(int width, int height, Vector4f out[4])
{
    const float c = 0.5f / float(std::max(width, 1)), e = 0.5f / float(std::max(height, 1));
    out[0] = Vector4f(-c, -e, 0, 0);
    out[1] = Vector4f(c, -e, 0, 0);
    out[2] = Vector4f(-c, e, 0, 0);
    out[3] = Vector4f(c, e, 0, 0);
}

// Only the listed device kinds get the precision asked for: with a header precision of 3, kind 2
// yields 3 and a kind not in the list yields 1.
int ShadowMapDepthPrecision(int headerPrecision, int deviceKind, bool vrSpecialMode)
{
    if (vrSpecialMode)
        return 1;
    switch (deviceKind)
    {
    case 2:
    case 13:
    case 18:
    case 22:
    case 23:
        return headerPrecision;
    default:
        return 1;
    }
}

// Any format but 3 gives 0. For format 3 the result is 1 when hard shadows are filtered or
// cascades are in use, and otherwise only for shadow type 2, the soft one.
int ShadowMapFilterMode(int format, int shadowType, bool bilinearHardShadows, bool cascadedShadowMaps)
{
    if (format != 3)
        return 0;
    if (!bilinearHardShadows && !cascadedShadowMaps)
        return shadowType == 2 ? 1 : 0;
    return 1;
}

namespace
{
// The map's target: a depth cube for a point light where the device draws one, else the distances
// encoded in colour; plain depth, compared by the receivers, for the others. Null when none could
// be made or made active.
RenderTexture* TakeShadowTarget(const ShadowMapJobHeader& header, int width, int height, int depthPrecision, int& format)
{
    const bool point = header.lightType == kLightPoint;
    RenderTexture* texture = nullptr;
    format = 1;
    if (point)
    {
        RenderTextureDesc desc;
        desc.width = desc.height = width;
        desc.dimension = kTexDimCube;
        desc.depthFormat = depthPrecision;
        // Header formats 1 and 3 both become 1 for a cube, and any other format is kept. The
        // choice goes back to the caller through format and also decides the filter mode below.
        format = desc.colorFormat = header.renderTextureFormat == 3 || header.renderTextureFormat == 1 ? 1 : header.renderTextureFormat;
        desc.flags = 0;
        texture = GetRenderBufferManager().GetTempBuffer(desc);
    }
    else
        texture = GetRenderBufferManager().GetTempBufferLegacy2D(width, height, depthPrecision, format, 0, 1, 1, 0);
    if (texture == nullptr)
        return nullptr;
    // Counted as soon as a texture is taken, even if it cannot be made active afterwards.
    // RenderForwardShadows compares the count to know that the camera's target must be set up
    // again.
    ++s_ShadowTargetsTaken;
    texture->SetName("Shadowmap");
    const GraphicsCaps& caps = GetGraphicsCaps();
    const TierGraphicsSettings* tier = CurrentTier();
    // A map compared in hardware filters hard shadows bilinearly too.
    texture->SetFilterMode(ShadowMapFilterMode(format, header.shadowType, caps.renderTextures.hasNativeShadowMaps, tier != nullptr && tier->useCascadedShadowMaps));
    if (!texture->IsCreated() && !texture->Create())
    {
        GetRenderBufferManager().ReleaseTempBuffer(texture);
        return nullptr;
    }
    // A cube is not made active here, because DrawPointFaces activates it one face at a time.
    if (!point && !RenderTexture::SetActive(texture))
    {
        GetRenderBufferManager().ReleaseTempBuffer(texture);
        return nullptr;
    }
    return texture;
}

// Each valid cascade into its tile of the map, with its camera and bias.
void DrawDirectionalCascades(GfxDevice& device, const ShadowMapJobHeader& header, SharedLightData& light, dynamic_array<ShadowMapJobHeaderScratch*>& scratches,
    int width, int height, ShadowMapDrawCounts& counts)
{
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    // The light, the flags stored with the job and the current settings must all agree. The result
    // only affects the bias handed to the shaders.
    const bool softFiltering = header.shadowType == 2 && header.cascadesAllowed && header.hasShadows && header.hasSoftShadows && SoftShadowsAllowed();
    // Counted once up front, so a cascade without casters can skip its draw call below.
    int cascadeCasters[4] = {};
    for (const ShadowCasterRecord& caster : header.casters)
        for (int k = 0; k < header.cascades.cascadeCount && k < 4; ++k)
            if ((caster.cascadeMask & (1u << k)) != 0)
                ++cascadeCasters[k];
    ShadowPassScope pass(device, kKeywordShadowsDepth);
    // All cascades share one target, so it is cleared once here. Clearing inside the loop would
    // wipe the tiles already drawn.
    pass.BeginTarget(width, height);
    ExecuteLightCommandBuffers(light, kLightEventBeforeShadowMap, kShadowMapPassDirectionalAll);
    const int columns = header.tileColumns;
    for (int k = 0; k < header.cascades.cascadeCount && k < 4; ++k)
    {
        const DirectionalShadowSplit& split = header.splits[k];
        if (!split.valid)
            continue;
        // Tiles fill row by row: with two columns and tiles of 1024, cascade 3 lands at x = 1024,
        // y = 1024.
        const RectInt tile {(k % columns) * header.tileWidth, (k / columns) * header.tileHeight, header.tileWidth, header.tileHeight};
        device.SetViewport(tile);
        // A lone cascade keeps its border texels clear, so that lookups clamped to the map's edge
        // find no caster.
        const bool single = header.cascades.cascadeCount == 1;
        // A tile of 1024 at the origin gets the rectangle from 1, 1 with a size of 1022, which
        // leaves one texel free on each side.
        if (single)
            device.SetScissorRect(RectInt {tile.x + 1, tile.y + 1, tile.width - 2, tile.height - 2});
        device.SetProjectionMatrix(ApplyReversedDepth(header.reversedDepth, split.projection));
        device.SetViewMatrix(split.view);
        // The bias is worked out from the split's own projection, not from the one adapted for
        // reversed depth that was just given to the device.
        PutVector(values, "zizav_LightShadowBias",
            DirectionalShadowBias(header.bias, split.projection.Get(2, 2), header.normalBias, split.texelSizeX, split.texelSizeY, softFiltering));
        values.dirty = 1;
        ExecuteLightCommandBuffers(light, kLightEventBeforeShadowMapPass, DirectionalCascadePass(k));
        // The light's events around the cascade run even when it has no casters, so its command
        // buffers still see each valid cascade. The tile then keeps the cleared depth.
        if (cascadeCasters[k] != 0)
            counts.casterDraws += DrawShadowScratches(device, header, scratches, k, counts.deviceDraws);
        ExecuteLightCommandBuffers(light, kLightEventAfterShadowMapPass, DirectionalCascadePass(k));
        if (single)
            device.DisableScissor();
    }
    ExecuteLightCommandBuffers(light, kLightEventAfterShadowMap, kShadowMapPassDirectionalAll);
}

// The six faces of the cube, each with its view; the faces' views mirror the winding.
void DrawPointFaces(GfxDevice& device, const ShadowMapJobHeader& header, SharedLightData& light, dynamic_array<ShadowMapJobHeaderScratch*>& scratches,
    RenderTexture* texture, int width, ShadowMapDrawCounts& counts)
{
    ShadowPassScope pass(device, kKeywordShadowsCube);
    const CubeFaceWindingScope winding(device);
    for (int face = 0; face < 6; ++face)
    {
        if (!RenderTexture::SetActive(texture, 0, face))
            continue;
        pass.BeginTarget(width, width);
        // Sent after the clear of face 0, so that what its command buffers draw into the face is
        // not wiped again.
        if (face == 0)
            ExecuteLightCommandBuffers(light, kLightEventBeforeShadowMap, kShadowMapPassPointAll);
        device.SetProjectionMatrix(header.cube.projection);
        device.SetViewMatrix(header.cube.views[face]);
        // Command buffers select faces by bit: face 3 is passed as 8.
        ExecuteLightCommandBuffers(light, kLightEventBeforeShadowMapPass, 1u << face);
        // Each face's chunks draw the casters inside its four side planes.
        counts.casterDraws += DrawShadowScratches(device, header, scratches, face, counts.deviceDraws);
        ExecuteLightCommandBuffers(light, kLightEventAfterShadowMapPass, 1u << face);
    }
    ExecuteLightCommandBuffers(light, kLightEventAfterShadowMap, kShadowMapPassPointAll);
}

// A spot light's one view.
void DrawSpotView(GfxDevice& device, const ShadowMapJobHeader& header, SharedLightData& light, dynamic_array<ShadowMapJobHeaderScratch*>& scratches, int width,
    int height, ShadowMapDrawCounts& counts)
{
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    ShadowPassScope pass(device, kKeywordShadowsDepth);
    pass.BeginTarget(width, height);
    ExecuteLightCommandBuffers(light, kLightEventBeforeShadowMap, kShadowMapPassSpot);
    device.SetProjectionMatrix(ApplyReversedDepth(header.reversedDepth, header.spot.projection));
    device.SetViewMatrix(header.spot.view);
    PutVector(values, "zizav_LightShadowBias", LocalShadowBias(header.bias, GetGraphicsCaps().usesGLStyleClipSpace, header.reversedDepth));
    values.dirty = 1;
    ExecuteLightCommandBuffers(light, kLightEventBeforeShadowMapPass, kShadowMapPassSpot);
    // A spot light has a single view, stored as group 0, so the count is assigned where the other
    // two kinds add up over cascades or faces.
    counts.casterDraws = DrawShadowScratches(device, header, scratches, 0, counts.deviceDraws);
    ExecuteLightCommandBuffers(light, kLightEventAfterShadowMapPass, kShadowMapPassSpot);
    ExecuteLightCommandBuffers(light, kLightEventAfterShadowMap, kShadowMapPassSpot);
}
}

// Draws a prepared map and returns its pooled texture, which then belongs to the caller, or null
// when nothing can be drawn. The job is completed but not released here. Render target, viewport
// and matrices are left changed.
RenderTexture* RenderShadowMap(GfxDevice& device, ShadowMapJobHeader& header, ShadowMapDrawCounts& counts)
{
    counts = ShadowMapDrawCounts();
    // The job reads objects by their ids, which the map's texture adds to: it ends first.
    CompleteShadowMapJob(header);
    const int type = header.lightType;
    const bool directional = type == kLightDirectional, point = type == kLightPoint;
    if (header.casters.empty() || header.light == nullptr)
        return nullptr;
    if (directional &&
        (header.cascadesProcessed == 0 || std::none_of(header.splits, header.splits + 4, [](const DirectionalShadowSplit& split) { return split.valid; })))
        return nullptr;
    SharedLightData& light = *header.light;
    // The faces of a cube are square, so the header's height is ignored for point lights.
    const int width = header.width, height = point ? header.width : header.height;
    // No device here has the VR module's special rendering mode.
    const int depthPrecision = ShadowMapDepthPrecision(header.depthPrecision, device.GetRenderer(), false);
    int format = 1;
    RenderTexture* texture = TakeShadowTarget(header, width, height, depthPrecision, format);
    if (texture == nullptr)
        return nullptr;

    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    // With w = 0 the vector is a direction towards the light, with w = 1 a position, which lets
    // one shader expression handle both.
    PutVector(values, "_WorldSpaceLightPos0",
        directional ? Vector4f(-light.forward.x, -light.forward.y, -light.forward.z, 0.0f) : Vector4f(light.position.x, light.position.y, light.position.z, 1.0f));
    if (point)
    {
        // The last component is the inverse range, 0.1 for a range of 10. The lower limit keeps a
        // range of zero from dividing by zero.
        PutVector(values, "_LightPositionRange", Vector4f(light.position.x, light.position.y, light.position.z, 1.0f / std::max(light.range, 0.0001f)));
        PutVector(values, "_LightProjectionParams", header.cube.projectionParams);
        // Set once, as the six faces share it. Spot lights and cascades write their own bias while
        // they draw.
        PutVector(values, "zizav_LightShadowBias", LocalShadowBias(header.bias, GetGraphicsCaps().usesGLStyleClipSpace, false));
    }
    values.dirty = 1;
    dynamic_array<ShadowMapJobHeaderScratch*> scratches(kMemTempAlloc);
    MakeShadowScratchesFor(device, header, scratches);
    if (directional)
        DrawDirectionalCascades(device, header, light, scratches, width, height, counts);
    else if (point)
        DrawPointFaces(device, header, light, scratches, texture, width, counts);
    else
        DrawSpotView(device, header, light, scratches, width, height, counts);
    ReleaseShadowScratches(scratches);
    ++s_RenderedShadowMaps;
    s_LastStats.mapDepthFormat = texture->GetRenderTextureDesc().depthFormat;
    s_LastStats.mapFilterMode = texture->GetSettings().m_FilterMode;
    return texture;
}

namespace
{
// The main light's map for the render from its entry's prepared job (taken over), or prepared
// here when the entry has none; see RenderMainLightShadowMap.
bool RenderMainLightShadowMapFrom(GfxDevice& device, Camera& camera, const CullingResults& visible, ForwardShadowMap& out, const ForwardShadowMap* cached,
    bool keepMap, ForwardShadowLight* entry)
{
    // Overwrites out without releasing what it held, so a map still owning textures must be
    // released by the caller first.
    out = ForwardShadowMap();
    const QualitySetting* qualityLevel = nullptr;
    ShadowCullData data;
    // A loop's entry names its light; the render's own map is its main light's.
    const int index = entry != nullptr ? entry->visibleIndex : 0;
    SharedLightData* light =
        entry != nullptr ? ShadowedDirectionalLight(camera, visible, index, qualityLevel, data) : MainShadowLight(camera, visible, qualityLevel, data);
    if (light == nullptr)
        return false;
    const QualitySetting& quality = *qualityLevel;
    int width = 0, height = 0;
    ShadowMapJobHeader* job = nullptr;
    int casterCount = 0;
    // The entry's job is used only if its light is still the one found at that index. Clearing the
    // entry's pointer hands over the reference, so ReleaseShadowEntry will not release it again.
    // An entry marked prepared with a null job means nothing casts, and no second preparation is
    // started.
    if (entry != nullptr && entry->light == light && entry->prepared)
    {
        job = entry->job;
        casterCount = entry->casterCount;
        entry->job = nullptr;
        entry->prepared = false;
    }
    else if (cached == nullptr || cached->texture == nullptr)
        job = PrepareMainLightJob(camera, visible, quality, data, visible.activeLights.records[size_t(index)], casterCount);
    if (cached != nullptr && cached->texture != nullptr)
    {
        // The map in the cache makes the job superfluous. It may still be running, so it is
        // completed before its reference goes.
        if (job != nullptr)
        {
            CompleteShadowMapJob(*job);
            job->Release();
        }
        // Drawn earlier in this camera render: its texture, matrices and split data.
        out.texture = cached->texture;
        // Tells ReleaseForwardShadowMap that the texture belongs to the cache. The light is
        // different: this copy takes its own reference below and gives it back.
        out.cached = true;
        out.size = cached->size;
        out.splits = cached->splits;
        std::copy_n(cached->cascades, 4, out.cascades);
        std::copy_n(cached->cascadeCasterCounts, 4, out.cascadeCasterCounts);
        out.casterCount = cached->casterCount;
        out.screenSpace = cached->screenSpace;
        width = cached->size;
        // Only the larger side is cached, so the height is derived again: with two cascades a map
        // of size 2048 is 2048 by 1024, otherwise it is square.
        height = cached->splits.cascadeCount == 2 ? cached->size / 2 : cached->size;
        light->AddRef();
        out.light = light;
    }
    else if (!DrawMainLightShadowMap(device, job, casterCount, *light, out, width, height))
    {
        // Recorded for a failed draw too, so the statistics show the caster count of a light that
        // is drawn unshadowed.
        RecordStats(out);
        return false;
    }
    PublishMainLightShadow(device, camera, data, *light, out, width, height);
    // Collected over the screen, the mask stands in for the map; without it the light is drawn
    // unshadowed.
    if (!out.screenSpace && CollectsScreenSpaceShadows(camera, visible))
    {
        // Raised before the attempt, since setting up the camera and the mask changes the target
        // even when no mask comes out.
        ++s_ShadowTargetsTaken;
        // Drawing the cascades left their view and projection on the device. The camera's must be
        // back before the depth is read and the corner events run.
        camera.SetupRender(device, false);
        // Without the camera's depth there is nothing to collect over.
        RenderTexture* mask = CollectScreenSpaceShadows(device, camera, out, light->shadowType, quality.shadowProjection);
        // A map from the cache stays there. One drawn just now is either kept for the next eye or
        // returned to the pool, since the mask holds its result.
        if (!out.cached)
        {
            if (keepMap && mask != nullptr)
                out.keptMap = out.texture;
            else
                GetRenderBufferManager().ReleaseTempBuffer(out.texture);
        }
        out.texture = mask;
        out.cached = false;
        // The texture is already gone at this point, so the release mainly drops the light's
        // reference and resets out before the failure is recorded.
        if (mask == nullptr)
        {
            ReleaseForwardShadowMap(out);
            RecordStats(out);
            return false;
        }
        out.screenSpace = true;
        GetGlobalShaderProperties().SetTextureProperty(ShaderLab::GetPropertyID("_ShadowMapTexture"), mask->GetTextureID(), kTexDim2D);
    }
    RecordStats(out);
    return true;
}
}

bool RenderMainLightShadowMap(GfxDevice& device, Camera& camera, const CullingResults& visible, ForwardShadowMap& out, const ForwardShadowMap* cached,
    bool keepMap)
{
    return RenderMainLightShadowMapFrom(device, camera, visible, out, cached, keepMap, nullptr);
}

// Only culls and starts the job. The returned reference belongs to the caller, and null means
// either no shadowed main light or no map for it.
ShadowMapJobHeader* PrepareMainLightShadowMap(const Camera& camera, const CullingResults& visible)
{
    const QualitySetting* quality = nullptr;
    ShadowCullData data;
    const SharedLightData* light = MainShadowLight(camera, visible, quality, data);
    int casterCount = 0;
    return light != nullptr ? PrepareMainLightJob(camera, visible, *quality, data, visible.activeLights.records[0], casterCount) : nullptr;
}

// Textures marked cached are skipped because the cache returns them, but light references are
// dropped regardless, since each holder added its own. The reset at the end lets a second call
// find nothing to release.
void ReleaseForwardShadowMap(ForwardShadowMap& map)
{
    if (map.texture != nullptr && !map.cached)
        GetRenderBufferManager().ReleaseTempBuffer(map.texture);
    if (map.keptMap != nullptr)
        GetRenderBufferManager().ReleaseTempBuffer(map.keptMap);
    if (map.light != nullptr)
        map.light->Release();
    for (int i = 0; i < map.spotCount; ++i)
    {
        if (map.spots[i].texture != nullptr && !map.spots[i].cached)
            GetRenderBufferManager().ReleaseTempBuffer(map.spots[i].texture);
        if (map.spots[i].light != nullptr)
            map.spots[i].light->Release();
    }
    map = ForwardShadowMap();
}

// Narrows the culled lists in place. Survivors are written towards the front in their old order,
// and the joint box is rebuilt from them, staying inverted if none is left.
void FilterSpotLightCasters(const SceneNodeListView lists[kSceneNodeListCount], const Plane spotPlanes[6], const Vector3f& position, float range,
    ShadowCasterLists& casters)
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
            // Both tests are needed: the planes describe a pyramid whose corners reach past the
            // light's range. For a 90 degree cone, a corner at depth r lies about 1.73 r from the
            // light and only the sphere rules it out.
            if (!IntersectAABBFrustum(box, spotPlanes) || !IntersectAABBSphere(box, reach))
                continue;
            indices[kept++] = index;
            bounds.m_Min = Min(bounds.m_Min, box.m_Center - box.m_Extent);
            bounds.m_Max = Max(bounds.m_Max, box.m_Center + box.m_Extent);
        }
        indices.resize_uninitialized(kept);
    }
    casters.bounds = bounds;
}

// Same narrowing in place as for a spot light, but by the sphere alone. With a range of 10, a box
// centred 12 away along x with an extent of 3 reaches to 9 and is kept.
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

namespace
{
// What the local lights' maps of a render read: the quality level, the camera's shadow cull data
// and the device's limits; false when no local light casts (or shadows are off).
struct LocalShadowInput
{
    const QualitySetting* quality = nullptr;
    // This and the members below are filled by MakeShadowEntryInput and are meaningful only after
    // it returned true.
    ShadowCullData data;
    uint32_t cullingMask = 0;
    ShadowMapDeviceLimits limits;
    bool reversed = false;
};

bool IsShadowedLocalLight(const ActiveLightRecord& record)
{
    return record.state != nullptr && (record.type == kLightSpot || record.type == kLightPoint) && record.castsShadows && record.state->HasShadows();
}

// What every shadowed light's preparation reads; false when shadows are off for the camera.
bool MakeShadowEntryInput(const Camera& camera, LocalShadowInput& input)
{
    const QualitySettings* qualitySettings = FindQualitySettings();
    if (qualitySettings == nullptr || !camera.ShadowsEnabled())
        return false;
    input.quality = &qualitySettings->GetCurrent();
    if (!CameraShadowCullData(camera, input.quality, input.data, &input.cullingMask))
        return false;
    input.limits = GetShadowMapDeviceLimits(GetGraphicsCaps());
    input.reversed = GetGraphicsCaps().usesReversedDepth;
    return true;
}

bool MakeLocalShadowInput(const Camera& camera, const CullingResults& visible, LocalShadowInput& input)
{
    const ActiveLightList& candidates = visible.activeLights;
    // Leaves early when no local light casts, which spares working out the camera's shadow data.
    if (std::none_of(candidates.records.begin(), candidates.records.end(), IsShadowedLocalLight))
        return false;
    return MakeShadowEntryInput(camera, input);
}

// A spot or point light's map job, its casters culled first: a point light's within its range
// (each face later draws those inside its four side planes), a spot light's within the camera's
// shadow range and then in its cone. Null when it gets no map (a point light on a device without
// cube shadows, no caster).
ShadowMapJobHeader* PrepareLocalShadowJob(const Camera& camera, const CullingResults& visible, const ActiveLightRecord& record, const LocalShadowInput& input,
    int& casterCount)
{
    casterCount = 0;
    SharedLightData* light = record.state;
    // Asked before the culling, so a device that cannot draw cube shadows does not pay for it.
    if (record.type == kLightPoint && ChooseShadowMapFormat(GetGraphicsCaps(), kLightPoint) < 0)
        return nullptr;
    ShadowCasterLists casters;
    CullLightCasters(camera, visible, input.data, record.type, light->position, input.cullingMask & light->cullingMask, casters);
    if (record.type == kLightPoint)
        FilterPointLightCasters(visible.sceneLists, light->position, light->range, casters);
    else
    {
        // The cone's planes keep the casters inside it.
        SpotShadowMatrices spot;
        CalculateSpotShadowMatrices(light->worldToLight, light->spotAngle, light->range, light->shadowNearPlane, input.reversed, spot);
        Plane spotPlanes[6];
        // Planes taken from projection times view lie in world space, the space of the scene boxes
        // they are tested against.
        ExtractFrustumPlanes(spot.projection * spot.view, spotPlanes);
        FilterSpotLightCasters(visible.sceneLists, spotPlanes, light->position, light->range, casters);
    }
    casterCount = casters.Count();
    if (casterCount == 0)
        return nullptr;
    return PrepareShadowMap(visible, record, casters, MakeLocalPrepareInput(camera, visible, record, *input.quality, input.data, input.limits));
}

// Draws a prepared local light's map (taking the job's reference) into out's next local map: a
// spot light's seen through its cone, a point light's cube of distances around it.
void DrawLocalShadowMap(GfxDevice& device, ShadowMapJobHeader* header, const ActiveLightRecord& record, int casterCount, ForwardShadowMap& out)
{
    // Leaves out untouched when there is no job or no texture. Callers notice this by comparing
    // spotCount before and after.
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
    // The slot is taken only once the map exists. The limit is not checked here, so callers must
    // have made sure that one is free.
    LocalShadowMap& map = out.spots[out.spotCount++];
    map.type = record.type;
    map.texture = texture;
    light->AddRef();
    map.light = light;
    map.size = header->width;
    map.casterCount = casterCount;
    map.casterDraws = counts.casterDraws;
    map.casterDeviceDraws = counts.deviceDraws;
    if (record.type == kLightPoint)
    {
        map.format = header->renderTextureFormat;
        map.positionRange = Vector4f(light->position.x, light->position.y, light->position.z, 1.0f / std::max(light->range, 0.0001f));
        map.projectionParams = header->cube.projectionParams;
    }
    else
    {
        map.format = 1;
        map.worldToShadow = header->spot.worldToShadow;
    }
    header->Release();
}

// A local light's map into out's next local map: the cache's (the job, when one was started, is
// given back), else drawn from its job (taken over) and stored in the cache.
void TakeOrDrawLocalShadowMap(GfxDevice& device, const ActiveLightRecord& record, ShadowCache* cache, ShadowMapJobHeader* job, int casterCount,
    ForwardShadowMap& out)
{
    SharedLightData* light = record.state;
    if (const LocalShadowMap* hit = cache != nullptr ? cache->FindLocal(light) : nullptr)
    {
        if (job != nullptr)
        {
            CompleteShadowMapJob(*job);
            job->Release();
        }
        // The entry is copied with its texture and light pointer. Marking the copy as cached
        // leaves the texture to the cache, while the light needs one more reference for this copy.
        LocalShadowMap& map = out.spots[out.spotCount++];
        map = *hit;
        map.cached = true;
        light->AddRef();
        return;
    }
    const int before = out.spotCount;
    DrawLocalShadowMap(device, job, record, casterCount, out);
    // spotCount has grown only if a map was drawn. From here the cache owns its texture, and out's
    // copy is marked so that it is not returned to the pool twice.
    if (out.spotCount > before && cache != nullptr)
    {
        cache->InsertLocal(out.spots[before]);
        out.spots[before].cached = true;
    }
}

// Needed before each recording, because RecordLocalShadowStats adds to the counts. A format of -1
// means that no point light had a map.
void ResetLocalShadowStats()
{
    s_LastStats.spotMaps = s_LastStats.pointMaps = 0;
    s_LastStats.spotCasterCount = s_LastStats.spotSize = s_LastStats.pointCasterCount = s_LastStats.pointSize = s_LastStats.pointCasterDraws = s_LastStats.pointCasterDeviceDraws = 0;
    s_LastStats.pointFormat = -1;
    s_LastStats.spotWorldToShadow = Matrix4x4f::identity;
}

// The frame's statistics of the render's local maps: how many, and the first one's of each kind.
void RecordLocalShadowStats(const ForwardShadowMap& out)
{
    // Runs backwards so that the first map of each kind is written last and is the one that
    // remains.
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
}

int RenderLocalShadowMaps(GfxDevice& device, Camera& camera, const CullingResults& visible, ForwardShadowMap& out, ShadowCache* cache)
{
    ResetLocalShadowStats();
    LocalShadowInput input;
    if (!MakeLocalShadowInput(camera, visible, input))
        return 0;
    const ActiveLightList& lights = visible.activeLights;
    // Stops once the slots are used up, so lights later in the list are drawn without shadows. A
    // light already in the cache uses a slot but needs no job.
    for (size_t i = 0; i < lights.records.size() && out.spotCount < kMaxLocalShadowMaps; ++i)
    {
        const ActiveLightRecord& record = lights.records[i];
        if (!IsShadowedLocalLight(record))
            continue;
        ShadowMapJobHeader* job = nullptr;
        int casterCount = 0;
        if (cache == nullptr || cache->FindLocal(record.state) == nullptr)
            job = PrepareLocalShadowJob(camera, visible, record, input, casterCount);
        TakeOrDrawLocalShadowMap(device, record, cache, job, casterCount, out);
    }
    RecordLocalShadowStats(out);
    return out.spotCount;
}

// The pointer leads into the cache's own storage, so nothing may hold on to it past Clear.
const ForwardShadowMap* ShadowCache::FindDirectional(const SharedLightData* light) const
{
    const auto found = m_Directional.find(light);
    return found != m_Directional.end() ? &found->second : nullptr;
}

const LocalShadowMap* ShadowCache::FindLocal(const SharedLightData* light) const
{
    const auto found = m_Local.find(light);
    return found != m_Local.end() ? &found->second : nullptr;
}

std::unique_ptr<ShadowCache> CreateShadowCache()
{
    return std::make_unique<ShadowCache>();
}

// The first map stored for a light stays, and a later one is ignored. On success the cache owns
// the texture and takes its own light reference, so the caller must give up its claim to the
// texture.
void ShadowCache::InsertDirectional(const ForwardShadowMap& map)
{
    if (map.light == nullptr || map.texture == nullptr || m_Directional.count(map.light) != 0)
        return;
    ForwardShadowMap& entry = m_Directional[map.light];
    entry = map;
    // The source still owns its local maps and its kept map, so the copy forgets them. Otherwise
    // Clear would release them a second time.
    entry.spotCount = 0;
    entry.keptMap = nullptr;
    // As the owner, the cache must have this off, or ReleaseForwardShadowMap would leave the
    // texture out when Clear runs.
    entry.cached = false;
    entry.light->AddRef();
}

void ShadowCache::InsertLocal(const LocalShadowMap& map)
{
    if (map.light == nullptr || map.texture == nullptr || m_Local.count(map.light) != 0)
        return;
    LocalShadowMap& entry = m_Local[map.light];
    entry = map;
    entry.cached = false;
    entry.light->AddRef();
}

// Returns the textures to the pool. Maps handed out as cached still point at them without owning
// them, so they must no longer be in use by then.
void ShadowCache::Clear()
{
    for (auto& [light, map] : m_Directional)
        ReleaseForwardShadowMap(map);
    for (auto& [light, map] : m_Local)
    {
        if (map.texture != nullptr)
            GetRenderBufferManager().ReleaseTempBuffer(map.texture);
        if (map.light != nullptr)
            map.light->Release();
    }
    m_Directional.clear();
    m_Local.clear();
}

namespace
{
// A main light's map drawn in this render goes into the cache: in stereo the map itself is kept,
// and each eye collects its own mask from it; outside stereo the mask stands for the map.
void StoreMainShadowMap(ShadowCache& cache, ForwardShadowMap& map)
{
    ForwardShadowMap entry = map;
    // With a kept map, the entry takes the map itself and is marked as not screen-space, while the
    // mask stays with the caller. Otherwise the entry takes the texture the caller is using, which
    // is marked as cached so that only the cache releases it.
    if (map.keptMap != nullptr)
    {
        entry.texture = map.keptMap;
        entry.screenSpace = false;
        map.keptMap = nullptr;
    }
    else
        map.cached = true;
    cache.InsertDirectional(entry);
}
}

int GetRenderedShadowMapCount()
{
    return s_RenderedShadowMaps;
}

int GetCollectedShadowMaskCount()
{
    return s_CollectedShadowMasks;
}

namespace
{
// The cache of the render whose maps a ForwardShadowScope drew, for the lights drawn after them.
ShadowCache* s_ScopeCache = nullptr;
}

// Draws the maps before the scene and makes them current. The previous map and cache are
// remembered, so scopes can nest if they are destroyed in reverse order.
ForwardShadowScope::ForwardShadowScope(GfxDevice& device, Camera& camera, const CullingResults& visible, ShadowCache& cache, bool stereo)
    : m_Previous(s_CurrentShadowMap), m_PreviousCache(s_ScopeCache)
{
    s_ScopeCache = &cache;
    // SetShadowParams recognises a map by its pointer alone. The pool may hand out the same
    // texture again for another light, so the remembered binding is dropped before new maps are
    // drawn.
    s_BoundShadowTexture = nullptr;
    const ActiveLightList& lights = visible.activeLights;
    const SharedLightData* mainLight = lights.hasMainLight && !lights.records.empty() ? lights.records[0].state : nullptr;
    const ForwardShadowMap* cached = mainLight != nullptr ? cache.FindDirectional(mainLight) : nullptr;
    // Has to come before the local maps, because it begins by resetting m_Map and would lose the
    // ones already added.
    const bool main = RenderMainLightShadowMap(device, camera, visible, m_Map, cached, stereo);
    s_LastStats.fromCache = main && cached != nullptr;
    if (main && cached == nullptr)
        StoreMainShadowMap(cache, m_Map);
    const bool spots = RenderLocalShadowMaps(device, camera, visible, m_Map, &cache) > 0;
    // Every light's receivers take the camera's fade, with or without a main light's map.
    const QualitySettings* qualitySettings = FindQualitySettings();
    ShadowCullData data;
    if (CameraShadowCullData(camera, qualitySettings != nullptr ? &qualitySettings->GetCurrent() : nullptr, data))
        m_Map.fade = PublishShadowFade(device, data, camera.GetFar());
    // Stays null when no light got a map, and BindRenderShadow then refuses every light.
    s_CurrentShadowMap = main || spots ? &m_Map : nullptr;
}

// Drops light references and textures the scope still owns. Maps stored in the cache live on until
// the cache is cleared.
ForwardShadowScope::~ForwardShadowScope()
{
    s_BoundShadowTexture = nullptr;
    ClearShadowKeywords(ShaderLab::GetGlobalShaderKeywords());
    ReleaseForwardShadowMap(m_Map);
    s_CurrentShadowMap = m_Previous;
    s_ScopeCache = m_PreviousCache;
}

namespace
{
// The innermost render scope. A loop finds its cache, visible lights and stereo setting here, and
// the transparent loop finds the main shadow light the opaque one settled on.
ForwardShadowRenderScope* s_RenderScope = nullptr;

// An entry whose map was not rendered may still have a running job, so it is completed before
// release. The final reset makes the entry usable again and a repeated call a no-op.
void ReleaseShadowEntry(ForwardShadowLight& entry)
{
    if (entry.job != nullptr)
    {
        CompleteShadowMapJob(*entry.job);
        entry.job->Release();
    }
    if (entry.light != nullptr)
        entry.light->Release();
    if (entry.ownsTemporaryTexture && entry.temporaryTexture != nullptr)
        GetRenderBufferManager().ReleaseTempBuffer(entry.temporaryTexture);
    // The map's textures and references are given back by hand first. The reset below then frees
    // the object itself.
    if (entry.directionalMap != nullptr)
        ReleaseForwardShadowMap(*entry.directionalMap);
    entry = ForwardShadowLight();
}

}

// Draws nothing and keeps plain references, so camera, visible lights and cache must outlive the
// scope.
ForwardShadowRenderScope::ForwardShadowRenderScope(Camera& renderCamera, const CullingResults& renderVisible, ShadowCache& renderCache, bool renderStereo)
    : camera(renderCamera), visible(renderVisible), cache(renderCache), stereo(renderStereo), m_Previous(s_RenderScope)
{
    s_RenderScope = this;
}

ForwardShadowRenderScope::~ForwardShadowRenderScope()
{
    s_RenderScope = m_Previous;
}

ForwardShadowLoop::~ForwardShadowLoop()
{
    ReleaseForwardShadowJobs(*this);
}

// Points an entry at the cached map of its light, or starts a job for a new one. It adds a light
// reference without dropping an older one, so the entry must be fresh or released.
void PrepareShadowEntry(ForwardShadowLoop& loop, ForwardShadowLight& entry, int visibleIndex)
{
    const CullingResults& visible = *loop.visible;
    const ActiveLightRecord& record = visible.activeLights.records[size_t(visibleIndex)];
    SharedLightData& light = *record.state;
    light.AddRef();
    entry.light = &light;
    entry.visibleIndex = visibleIndex;
    entry.lightType = record.type;
    // Set at once, also when no job follows. Together with a null job it later says that nothing
    // casts, instead of asking for a preparation on the spot.
    entry.prepared = true;
    ShadowCache& cache = *loop.cache;
    if (record.type == kLightDirectional)
    {
        const ForwardShadowMap* cached = cache.FindDirectional(&light);
        entry.cachedMap = cached != nullptr && cached->texture != nullptr;
        if (entry.cachedMap)
        {
            entry.shadowMap = cached->texture;
            entry.shadowMatrix = cached->cascades[0].worldToShadow;
        }
    }
    else if (const LocalShadowMap* cached = cache.FindLocal(&light))
    {
        entry.cachedMap = true;
        entry.shadowMap = cached->texture;
        entry.shadowMatrix = cached->worldToShadow;
    }
    if (entry.cachedMap)
        return;
    // The receivers' box, a little wider on every side; without receivers there is no job.
    if (IsEmptyShadowReceiverBounds(entry.receiverBounds))
        return;
    // A flat receiver box, say from y = 0 to y = 0, becomes one from -0.01 to 0.01 and so has some
    // volume.
    const Vector3f widen(0.01f, 0.01f, 0.01f);
    entry.receiverBounds.m_Min = entry.receiverBounds.m_Min - widen;
    entry.receiverBounds.m_Max = entry.receiverBounds.m_Max + widen;
    LocalShadowInput input;
    if (!MakeShadowEntryInput(*loop.camera, input))
        return;
    if (record.type == kLightDirectional)
        entry.job = PrepareMainLightJob(*loop.camera, visible, *input.quality, input.data, record, entry.casterCount);
    else
        entry.job = PrepareLocalShadowJob(*loop.camera, visible, record, input, entry.casterCount);
}

// The starting value for gathering: adding the first receiver replaces both corners.
MinMaxAABB EmptyShadowReceiverBounds()
{
    const float inf = std::numeric_limits<float>::infinity();
    return MinMaxAABB(Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf));
}

bool IsEmptyShadowReceiverBounds(const MinMaxAABB& bounds)
{
    // Written as a negated test so that a box with a NaN corner also counts as empty. A single
    // point, with minimum equal to maximum, does not.
    return !(bounds.m_Min.x <= bounds.m_Max.x && bounds.m_Min.y <= bounds.m_Max.y && bounds.m_Min.z <= bounds.m_Max.z);
}

// Starts a loop for the camera of the surrounding render scope. Outside such a scope, for another
// camera, or on a loop that already has a camera, it does nothing.
void BeginForwardShadowReceivers(ForwardShadowLoop& loop, Camera& camera, bool opaque)
{
    ForwardShadowRenderScope* render = s_RenderScope;
    if (render == nullptr || &render->camera != &camera || loop.camera != nullptr)
        return;
    loop.camera = &camera;
    loop.visible = &render->visible;
    loop.cache = &render->cache;
    loop.stereo = render->stereo;
    // The shadow range is kept with shadows off too: the loop publishes its fade every time.
    const QualitySettings* qualitySettings = FindQualitySettings();
    // Camera, lights and cache are set before this point, because RenderForwardShadows only asks
    // for a camera and publishes the fade even for a loop without shadows.
    if (!CameraShadowCullData(camera, qualitySettings != nullptr ? &qualitySettings->GetCurrent() : nullptr, loop.receiverCull))
        return;
    if (qualitySettings == nullptr || !camera.ShadowsEnabled())
        return;
    const QualitySetting& quality = qualitySettings->GetCurrent();
    loop.receiverWorldToCamera = camera.GetWorldToCameraMatrix();
    loop.qualityShadowDistance = quality.shadowDistance;
    loop.shadowsOn = true;
    // Only an opaque loop's objects receive shadows.
    loop.gatheringReceivers = opaque;
}

namespace
{
// The loop's entry that gathers the receivers of a shadowed light other than the main shadow
// light, added on its first receiver (in the order receivers are first seen); null for a light
// that gets none: an area light (it draws no realtime shadow), or a spot or point light whose
// range begins beyond the shadow distance. A directional light is never skipped.
ForwardShadowLight* AdditionalReceiverEntry(ForwardShadowLoop& loop, int index)
{
    for (ForwardShadowLight& entry : loop.additional)
        if (entry.visibleIndex == index)
            return &entry;
    const ActiveLightRecord& record = loop.visible->activeLights.records[size_t(index)];
    if (record.type != kLightSpot && record.type != kLightPoint && record.type != kLightDirectional)
        return nullptr;
    // Distance along the view direction. With a shadow distance of 50, a light 80 ahead with range
    // 20 begins at 60 and is skipped, while a range of 35 begins at 45 and is kept.
    const float depth = -loop.receiverWorldToCamera.MultiplyPoint3(record.state->position).z;
    if (record.type != kLightDirectional && depth - record.state->range > loop.qualityShadowDistance)
        return nullptr;
    // Growing the list may move its entries, so a returned pointer is good only until the next
    // entry is added.
    ForwardShadowLight& entry = loop.additional.emplace_back();
    entry.visibleIndex = index;
    entry.lightType = record.type;
    return &entry;
}

int VisibleLightIndex(const ForwardShadowLoop& loop, const SharedLightData* light)
{
    // The loop's lights are the render's visible lights (or a copy of them), in their order.
    const std::vector<ActiveLightRecord>& records = loop.visible->activeLights.records;
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].state == light)
            return int(i);
    return -1;
}

void AddReceiverBounds(MinMaxAABB& box, const AABB& bounds)
{
    box.m_Min = Min(box.m_Min, bounds.m_Center - bounds.m_Extent);
    box.m_Max = Max(box.m_Max, bounds.m_Center + bounds.m_Extent);
}
}

bool IsForwardShadowReceiver(const ForwardShadowLoop& loop, const AABB& bounds, bool receivesShadows)
{
    if (!receivesShadows)
        return false;
    // A loop without a camera has not begun and has no range to test against, so the object's own
    // setting decides.
    if (loop.camera == nullptr)
        return true;
    return loop.shadowsOn && IsWithinShadowRange(loop.receiverCull, bounds);
}

// Widens the receiver box of each shadowed light that touches the object. The first shadowed
// directional main light becomes the loop's main shadow light, so the result depends on the order
// in which objects are added.
void AddForwardShadowReceiver(ForwardShadowLoop& loop, const AABB& bounds, bool receivesShadows, const ActiveLightRecord* mainLight,
    const ActiveLightRecord* const* pixelLights, int pixelLightCount, const ShaderLab::SubShader& subShader)
{
    if (!loop.gatheringReceivers || !IsForwardShadowReceiver(loop, bounds, receivesShadows))
        return;
    const auto add = [&](const ActiveLightRecord* record) {
        const int index = VisibleLightIndex(loop, record->state);
        if (index < 0)
            return;
        if (record->state == loop.mainShadowLight)
            AddReceiverBounds(loop.mainLight.receiverBounds, bounds);
        else if (ForwardShadowLight* entry = AdditionalReceiverEntry(loop, index))
            AddReceiverBounds(entry->receiverBounds, bounds);
    };
    const auto shadowed = [](const ActiveLightRecord* record) { return record != nullptr && record->state != nullptr && record->state->HasShadows(); };
    if (shadowed(mainLight))
    {
        // The first receiver's shadowed main light is the loop's main shadow light.
        if (loop.mainShadowLight == nullptr && mainLight->type == kLightDirectional)
        {
            loop.mainShadowLight = mainLight->state;
            loop.mainLight.visibleIndex = VisibleLightIndex(loop, mainLight->state);
            loop.mainLight.lightType = kLightDirectional;
        }
        // If this object's main light is not the one the loop settled on, it is filed under the
        // additional entries like any other light.
        add(mainLight);
    }
    // The other pixel lights reach the object through the additive passes. Without shadow support
    // there, the object cannot receive their shadows and must not enlarge their boxes.
    if (!subShader.HasForwardAddShadows())
        return;
    for (int i = 0; i < pixelLightCount; ++i)
        if (shadowed(pixelLights[i]) && pixelLights[i]->state != loop.mainShadowLight && pixelLights[i]->castsShadows)
            add(pixelLights[i]);
}

// Ends the gathering, settles the main shadow light and starts the jobs, still without drawing.
// The result is null when that light has neither a cached map nor a job.
SharedLightData* PrepareForwardShadowMaps(ForwardShadowLoop& loop, Camera& camera)
{
    if (!loop.shadowsOn || loop.camera != &camera)
        return nullptr;
    // Read before the flag is cleared, as it also tells the opaque loop from the others further
    // down.
    const bool opaque = loop.gatheringReceivers;
    loop.gatheringReceivers = false;
    ForwardShadowRenderScope* render = s_RenderScope;
    SharedLightData* main = loop.mainShadowLight;
    // A loop whose objects receive no shadows (the transparent one) keeps the render's main shadow
    // light, whose map (or mask) the cache holds.
    if (!opaque && render != nullptr && render->mainShadowLight != nullptr)
    {
        main = render->mainShadowLight;
        loop.mainLight.visibleIndex = VisibleLightIndex(loop, main);
        loop.mainLight.lightType = kLightDirectional;
    }
    const QualitySetting* quality = nullptr;
    ShadowCullData data;
    // Looks the light up again by index. An index of -1 or a light that may not draw a map gives
    // null, and the comparison makes sure the index still names the same light.
    if (main != nullptr && ShadowedDirectionalLight(camera, *loop.visible, loop.mainLight.visibleIndex, quality, data) != main)
        main = nullptr;
    if (main != nullptr)
    {
        // Without a receiver (and without a cached map) the light gets no job.
        PrepareShadowEntry(loop, loop.mainLight, loop.mainLight.visibleIndex);
        // Neither a map nor a job: the loop has no main shadow light.
        if (!loop.mainLight.cachedMap && loop.mainLight.job == nullptr)
            main = nullptr;
    }
    loop.mainShadowLight = main;
    // Also writes null, so a later transparent loop in this render does not pick up a light the
    // opaque loop turned down.
    if (opaque && render != nullptr)
        render->mainShadowLight = main;
    // In the order their receivers were first seen, up to kMaxLocalShadowMaps with maps.
    int withMaps = 0;
    size_t kept = 0;
    // Directional entries are never dropped: only the local ones past the limit are.
    for (size_t i = 0; i < loop.additional.size(); ++i)
    {
        const int type = loop.visible->activeLights.records[size_t(loop.additional[i].visibleIndex)].type;
        if (type != kLightDirectional && withMaps >= kMaxLocalShadowMaps)
            continue;
        // Dropped entries leave gaps that later ones are moved into. The test avoids moving an
        // entry onto itself.
        if (kept != i)
            loop.additional[kept] = std::move(loop.additional[i]);
        ForwardShadowLight& entry = loop.additional[kept++];
        PrepareShadowEntry(loop, entry, entry.visibleIndex);
        // Only local lights that have a map or a job count towards the limit, so one without
        // casters does not take the place of the next.
        if (entry.lightType != kLightDirectional && (entry.cachedMap || entry.job != nullptr))
            ++withMaps;
    }
    // What is cut off holds nothing to release: an entry past the limit was not prepared and has
    // neither a job nor a light reference.
    loop.additional.resize(kept);
    return main;
}

// Draws an entry's map or takes it from the cache, then notes texture and matrix in the entry. On
// failure its shadowMap is null, and binding the light later yields no shadow.
bool RenderForwardShadowMap(GfxDevice& device, ForwardShadowLoop& loop, ForwardShadowLight& entry, bool softAllowed)
{
    Camera& camera = *loop.camera;
    const CullingResults& visible = *loop.visible;
    ShadowCache& cache = *loop.cache;
    ShaderKeywordSet& keywords = ShaderLab::GetGlobalShaderKeywords();
    const QualitySettings* quality = FindQualitySettings();
    const int projection = quality != nullptr ? quality->GetCurrent().shadowProjection : 1;
    SetShadowKeywords(keywords, entry.lightType, entry.light->shadowType, projection, false, softAllowed);
    entry.shadowMap = nullptr;
    entry.screenSpaceMask = false;
    if (entry.lightType == kLightDirectional)
    {
        const bool main = &entry == &loop.mainLight;
        if (!main && entry.directionalMap == nullptr)
            entry.directionalMap = std::make_unique<ForwardShadowMap>();
        ForwardShadowMap& map = main ? loop.map : *entry.directionalMap;
        // The frame's statistics are the main shadow light's.
        const ForwardShadowStats savedStats = s_LastStats;
        const ForwardShadowMap* cached = cache.FindDirectional(entry.light);
        const bool drawn = RenderMainLightShadowMapFrom(device, camera, visible, map, cached, loop.stereo, &entry);
        if (main)
            s_LastStats.fromCache = drawn && cached != nullptr;
        else
            s_LastStats = savedStats;
        if (drawn && cached == nullptr)
            StoreMainShadowMap(cache, map);
        ClearShadowKeywords(keywords);
        if (!drawn)
            return false;
        // In stereo the cache keeps the map and each loop's mask is its entry's own.
        if (loop.stereo && map.screenSpace && !map.cached)
        {
            // The mask moves to the entry, and ReleaseShadowEntry returns it to the pool. Marking
            // the map as cached keeps ReleaseForwardShadowMap from returning it as well.
            entry.temporaryTexture = map.texture;
            entry.ownsTemporaryTexture = true;
            map.cached = true;
        }
        entry.shadowMap = map.texture;
        entry.shadowMatrix = map.cascades[0].worldToShadow;
        entry.screenSpaceMask = map.screenSpace;
        return true;
    }
    // A local light's map is never collected over the screen.
    ClearShadowKeywords(keywords);
    // Checked before the job is taken over. On this way out the entry still owns the job, and it
    // is released with the entry.
    if (loop.map.spotCount >= kMaxLocalShadowMaps)
        return false;
    ShadowMapJobHeader* job = entry.job;
    entry.job = nullptr;
    entry.prepared = false;
    const int before = loop.map.spotCount;
    TakeOrDrawLocalShadowMap(device, visible.activeLights.records[size_t(entry.visibleIndex)], &cache, job, entry.casterCount, loop.map);
    if (loop.map.spotCount == before)
        return false;
    const LocalShadowMap& map = loop.map.spots[before];
    entry.shadowMap = map.texture;
    entry.shadowMatrix = map.worldToShadow;
    return true;
}

// Renders the loop's maps and makes them current. From here until ReleaseForwardShadowJobs the
// loop counts as running, and BindForwardShadow uses its entries instead of the render's map.
void RenderForwardShadows(GfxDevice& device, ForwardShadowLoop& loop)
{
    if (loop.camera == nullptr || loop.running)
        return;
    Camera& camera = *loop.camera;
    ForwardShadowRenderScope* render = s_RenderScope;
    ClearShadowKeywords(ShaderLab::GetGlobalShaderKeywords());
    loop.flags = 0;
    if (loop.mainShadowLight != nullptr || !loop.additional.empty())
    {
        loop.flags |= kForwardShadowsInUse;
        if (SoftShadowsAllowed())
            loop.flags |= kForwardSoftShadowsAllowed;
    }
    const bool soft = (loop.flags & kForwardSoftShadowsAllowed) != 0;
    // The camera's fade, every time the loop runs: the receivers' shaders and every light's shadow
    // data take it.
    loop.shadowFade = PublishShadowFade(device, loop.receiverCull, camera.GetFar());
    // Every job ends before any map's texture is made: the jobs read objects by their ids.
    if (loop.mainLight.job != nullptr)
        CompleteShadowMapJob(*loop.mainLight.job);
    for (ForwardShadowLight& entry : loop.additional)
        if (entry.job != nullptr)
            CompleteShadowMapJob(*entry.job);
    // The frame's statistics are its first loop's: a later one takes the maps from the cache.
    const bool first = render == nullptr || !render->statsTaken;
    if (render != nullptr)
        render->statsTaken = true;
    const ForwardShadowStats savedStats = s_LastStats;
    const int targetsBefore = s_ShadowTargetsTaken;
    const Matrix4x4f projection = device.GetProjectionMatrix(), view = device.GetViewMatrix();
    loop.previous = s_CurrentShadowMap;
    loop.running = true;
    s_BoundShadowTexture = nullptr;
    {
        // The maps are drawn in mono, as before the scene's stereo pass began.
        MonoShadowPassScope mono(device);
        // The main entry goes first because drawing it resets loop.map, which would lose local
        // maps already stored there. For the same reason the fade is put into the map after the
        // entries are done.
        bool any = false;
        // The main entry also when its light has no caster: the frame's statistics say so.
        if (loop.mainLight.light != nullptr)
            any = RenderForwardShadowMap(device, loop, loop.mainLight, soft);
        else
        {
            loop.map = ForwardShadowMap();
            // A shadowed main light without receivers in the loop: nothing cast.
            const QualitySetting* quality = nullptr;
            ShadowCullData data;
            if (first && MainShadowLight(camera, *loop.visible, quality, data) != nullptr)
                RecordStats(loop.map);
        }
        ResetLocalShadowStats();
        // The call stands before the "or", so each entry is rendered even when an earlier one has
        // already succeeded. Entries with neither a cached map nor a job are passed over.
        for (ForwardShadowLight& entry : loop.additional)
            if (entry.cachedMap || entry.job != nullptr)
                any = RenderForwardShadowMap(device, loop, entry, soft) || any;
        RecordLocalShadowStats(loop.map);
        loop.map.fade = loop.shadowFade;
        s_CurrentShadowMap = any ? &loop.map : nullptr;
        // A map drawn or a mask collected took the target: the camera's again, with the matrices
        // the loop draws with (the transparent loop's may be the unjittered ones).
        if (s_ShadowTargetsTaken != targetsBefore)
        {
            camera.SetupRender(device, false);
            device.SetProjectionMatrix(projection);
            device.SetViewMatrix(view);
        }
        ClearShadowKeywords(ShaderLab::GetGlobalShaderKeywords());
    }
    if (!first)
        s_LastStats = savedStats;
}

// Undoes whatever stage the loop has reached. The global state is put back only if the maps were
// rendered, and clearing the camera allows the loop to be started again.
void ReleaseForwardShadowJobs(ForwardShadowLoop& loop)
{
    if (loop.running)
    {
        s_BoundShadowTexture = nullptr;
        ClearShadowKeywords(ShaderLab::GetGlobalShaderKeywords());
        s_CurrentShadowMap = loop.previous;
        loop.running = false;
    }
    ReleaseForwardShadowMap(loop.map);
    ReleaseShadowEntry(loop.mainLight);
    for (ForwardShadowLight& entry : loop.additional)
        ReleaseShadowEntry(entry);
    loop.additional.clear();
    loop.gatheringReceivers = false;
    loop.shadowsOn = false;
    loop.mainShadowLight = nullptr;
    loop.camera = nullptr;
    loop.visible = nullptr;
    loop.cache = nullptr;
    loop.flags = 0;
}

const ForwardShadowStats& GetLastForwardShadowStats()
{
    return s_LastStats;
}

const ForwardShadowMap* GetCurrentForwardShadowMap()
{
    return s_CurrentShadowMap;
}

// The first two terms describe a depth that runs from 0 at n to 1 at f. For range 10 and a near
// plane of 0.1, f is 10.1, x is -1.01 and y is -0.101, so y / d - x is 0 at d = 0.1 and 1 at d =
// 10.1.
Vector4f PointLightProjectionParams(float range, float shadowNearPlane, float bias)
{
    const float f = range * 1.01f;
    const float n = LocalShadowNearPlane(shadowNearPlane, range);
    return Vector4f(f / (n - f), f * n / (n - f), bias, 0.97f);
}

Vector4f LightShadowData(const ShadowFade& fade, float strength)
{
    return ComputeShadowFadeParams(fade.farClip, strength, fade.shadowDistance, fade.fadeDistance);
}

// Writes what the shaders need to read one light's map, and is skipped when the same texture is
// already bound. Code that reuses a texture for other contents must therefore reset
// s_BoundShadowTexture. The values of cascades 1 to 3 are not set here and remain the callers'
// task.
bool SetShadowParams(const SharedLightData& light, int lightType, RenderTexture* shadowMap, const Matrix4x4f& shadowMatrix, const ShadowFade& fade)
{
    if (shadowMap == nullptr)
        return false;
    // The same map bound again (the spot lights' passes between the base passes take the
    // binding over) costs nothing.
    if (s_BoundShadowTexture == shadowMap)
        return true;
    s_BoundShadowTexture = shadowMap;
    GfxDevice& device = GetGfxDevice();
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    const int index = BuiltinMatrix("zizav_WorldToShadow0");
    if (index >= 0)
        values.matrices[index] = shadowMatrix;
    // A point light's map is a cube, and the dimension has to match the texture being bound.
    GetGlobalShaderProperties().SetTextureProperty(ShaderLab::GetPropertyID("_ShadowMapTexture"), shadowMap->GetTextureID(),
        lightType == kLightPoint ? kTexDimCube : kTexDim2D);
    if (lightType == kLightPoint)
    {
        PutVector(values, "_LightPositionRange", Vector4f(light.position.x, light.position.y, light.position.z, 1.0f / std::max(light.range, 0.0001f)));
        PutVector(values, "_LightProjectionParams", PointLightProjectionParams(light.range, light.shadowNearPlane, light.shadowBias));
    }
    const Vector4f shadowData = LightShadowData(fade, light.shadowStrength);
    PutVector(values, "zizav_LightmapFade", shadowData);
    PutVector(values, "_LightShadowData", shadowData);
    // Taken from the texture being bound, so a screen-space mask gets offsets for the screen's
    // size, not the map's.
    PutSoftShadowOffsets(values, shadowMap->GetDataWidth(), shadowMap->GetDataHeight());
    values.dirty = 1;
    return true;
}

const ForwardShadowLight* FindForwardShadowEntry(const ForwardShadowLoop& loop, const SharedLightData* light)
{
    // Without this check a null light would match an entry that has not been prepared, whose light
    // is null as well.
    if (light == nullptr)
        return nullptr;
    if (loop.mainLight.light == light)
        return &loop.mainLight;
    for (const ForwardShadowLight& entry : loop.additional)
        if (entry.light == light)
            return &entry;
    return nullptr;
}

// Sets the parameters and keywords for one light. Without a running loop it falls back on the
// render's current map, and holdsShadowKeywords tells the scope whether shadow keywords were set.
void BindForwardShadow(ForwardShadowJobScope& scope, const SharedLightData* light, const ForwardShadowLight* entry, bool screenSpace)
{
    ShaderKeywordSet& keywords = *scope.keywords;
    const ForwardShadowLoop* loop = scope.loop;
    if (loop == nullptr || !loop->running)
    {
        scope.holdsShadowKeywords = BindRenderShadow(keywords, light);
        return;
    }
    // Read before the shadow keywords are cleared, so that it can be switched on again at the end.
    const int singleCascade = keywords.IsEnabled(kKeywordShadowsSingleCascade);
    ClearShadowKeywords(keywords);
    scope.holdsShadowKeywords = false;
    if (light == nullptr || entry == nullptr || entry->light != light)
        return;
    // Each directional light's map has its own cascades: a plain map read by the receivers takes
    // them with it (the last map drawn left its own).
    const ForwardShadowMap* directional = entry == &loop->mainLight ? &loop->map : entry->directionalMap.get();
    // Must run before SetShadowParams, which records the texture as bound. After that this
    // comparison could no longer see that the map has changed. A mask needs no cascades, since
    // they were applied while it was collected.
    if (directional != nullptr && entry->shadowMap != nullptr && entry->shadowMap != s_BoundShadowTexture && !entry->screenSpaceMask)
        SetCascadeParameters(GetGfxDevice(), *directional);
    if (!SetShadowParams(*light, entry->lightType, entry->shadowMap, entry->shadowMatrix, loop->shadowFade))
        return;
    const QualitySettings* quality = FindQualitySettings();
    const int projection = quality != nullptr ? quality->GetCurrent().shadowProjection : 1;
    // Screen-space only for a collected mask: a plain map read as a mask would shade wrongly.
    SetShadowKeywords(keywords, entry->lightType, light->shadowType, projection, screenSpace && entry->screenSpaceMask,
        (loop->flags & kForwardSoftShadowsAllowed) != 0);
    // The main light's keyword comes back if it was on before or if its map has no more than one
    // cascade.
    if (entry == &loop->mainLight && (singleCascade || loop->map.splits.cascadeCount <= 1))
        keywords.Enable(kKeywordShadowsSingleCascade);
    scope.holdsShadowKeywords = true;
}

// Looks for the light in the current map, first as the directional light and then among the local
// maps. When it returns false, the shadow keywords have been cleared and the light is drawn
// unshadowed.
bool BindRenderShadow(ShaderKeywordSet& keywords, const SharedLightData* light)
{
    const ForwardShadowMap* map = s_CurrentShadowMap;
    const int singleCascade = keywords.IsEnabled(kKeywordShadowsSingleCascade);
    ClearShadowKeywords(keywords);
    if (map == nullptr || light == nullptr)
        return false;
    const QualitySettings* quality = FindQualitySettings();
    const int projection = quality != nullptr ? quality->GetCurrent().shadowProjection : 1;
    const bool soft = SoftShadowsAllowed();
    if (map->light == light && map->texture != nullptr)
    {
        // Returns early inside when this texture is still bound, so the cascade values are set
        // separately below instead of being left to it.
        if (!SetShadowParams(*light, kLightDirectional, map->texture, map->cascades[0].worldToShadow, map->fade))
            return false;
        // Another directional light's map drawn since may have put its cascades in their place.
        SetCascadeParameters(GetGfxDevice(), *map);
        SetShadowKeywords(keywords, kLightDirectional, light->shadowType, projection, map->screenSpace, soft);
        if (singleCascade || map->splits.cascadeCount <= 1)
            keywords.Enable(kKeywordShadowsSingleCascade);
        return true;
    }
    for (int i = 0; i < map->spotCount; ++i)
    {
        const LocalShadowMap& spot = map->spots[i];
        if (spot.light != light)
            continue;
        if (!SetShadowParams(*light, spot.type, spot.texture, spot.worldToShadow, map->fade))
            return false;
        SetShadowKeywords(keywords, spot.type, light->shadowType, projection, false, soft);
        return true;
    }
    return false;
}

// If the camera has no culling parameters, nothing is published and a default fade comes back.
ShadowFade PublishCameraShadowFade(GfxDevice& device, const Camera& camera)
{
    const QualitySettings* qualitySettings = FindQualitySettings();
    ShadowCullData data;
    if (!CameraShadowCullData(camera, qualitySettings != nullptr ? &qualitySettings->GetCurrent() : nullptr, data))
        return ShadowFade();
    return PublishShadowFade(device, data, camera.GetFar());
}

CubeFaceWindingScope::CubeFaceWindingScope(GfxDevice& device)
    : m_Device(device)
    , m_Saved(device.GetUserBackfaceMode())
{
    // Set, not toggled: a camera that inverts its own culling must not undo the faces' flip.
    device.SetUserBackfaceMode(true);
}

CubeFaceWindingScope::~CubeFaceWindingScope()
{
    m_Device.SetUserBackfaceMode(m_Saved);
}

ShadowReceiverBox::ShadowReceiverBox(const Camera& camera)
{
    const QualitySettings* qualitySettings = FindQualitySettings();
    // When the camera has no shadow range this stays false, and Add then refuses each box it is
    // given.
    m_HasRange = CameraShadowCullData(camera, qualitySettings != nullptr ? &qualitySettings->GetCurrent() : nullptr, m_Data);
}

bool ShadowReceiverBox::Add(const AABB& bounds, bool receivesShadows)
{
    if (!receivesShadows || !m_HasRange || !IsWithinShadowRange(m_Data, bounds))
        return false;
    AddReceiverBounds(m_Bounds, bounds);
    return true;
}

// Turns a light's plain cascaded map into a mask for a pass over the screen. A null result after a
// failed collection comes with the shadow keywords cleared, so the light is shaded without
// shadows.
RenderTexture* CollectDeferredShadowMask(GfxDevice& device, Camera& camera, const SharedLightData& light, const ForwardShadowLoop& ownShadow,
    ShaderKeywordSet& keywords)
{
    if (!keywords.IsEnabled(kKeywordShadowsDepth))
        return nullptr;
    const ForwardShadowMap* map = nullptr;
    // The render's current map qualifies only while it is still a plain map, because a mask cannot
    // be collected a second time. Otherwise the map drawn in the light's own loop is used.
    if (s_CurrentShadowMap != nullptr && s_CurrentShadowMap->light == &light && s_CurrentShadowMap->texture != nullptr && !s_CurrentShadowMap->screenSpace)
        map = s_CurrentShadowMap;
    else if (ownShadow.map.texture != nullptr && ownShadow.map.light == &light)
        map = &ownShadow.map;
    RenderTexture* mask = nullptr;
    if (map != nullptr)
    {
        // Unfaded: the light's own pass fades the mask towards the shadow distance.
        BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
        // A shadow strength of 0.8 gives 0.2 as the light left in full shadow. The zeros leave out
        // the distance terms.
        PutVector(values, "_LightShadowData", Vector4f(1.0f - light.shadowStrength, 0.0f, 0.0f, 0.0f));
        values.dirty = 1;
        const QualitySettings* quality = FindQualitySettings();
        mask = CollectShadowMask(device, camera, *map, light.shadowType, quality != nullptr ? quality->GetCurrent().shadowProjection : 1);
    }
    if (mask == nullptr)
    {
        ClearShadowKeywords(keywords);
        return nullptr;
    }
    // Noted as bound, so the next SetShadowParams with a different map really rebinds the texture
    // and its values.
    s_BoundShadowTexture = mask;
    GetGlobalShaderProperties().SetTextureProperty(ShaderLab::GetPropertyID("_ShadowMapTexture"), mask->GetTextureID(), kTexDim2D);
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    PutSoftShadowOffsets(values, mask->GetDataWidth(), mask->GetDataHeight());
    values.dirty = 1;
    return mask;
}

void ReleaseDeferredShadowMask(RenderTexture* mask)
{
    if (mask == nullptr)
        return;
    // The pool may hand this texture out again. With the pointer still remembered, SetShadowParams
    // would take the new map for one already bound and skip its values.
    if (s_BoundShadowTexture == mask)
        s_BoundShadowTexture = nullptr;
    GetRenderBufferManager().ReleaseTempBuffer(mask);
}

// Draws and binds the map of one light on demand, through the same entries the forward loop uses.
// It needs a live ForwardShadowScope, whose cache it borrows, and the caller must release the loop
// afterwards, also when the result is false.
bool RenderDeferredLightShadow(GfxDevice& device, Camera& camera, const CullingResults& visible, int visibleIndex, const MinMaxAABB& receivers,
    ForwardShadowLoop& loop, ShaderKeywordSet& keywords)
{
    ClearShadowKeywords(keywords);
    if (s_ScopeCache == nullptr || visibleIndex < 0 || size_t(visibleIndex) >= visible.activeLights.records.size() || IsEmptyShadowReceiverBounds(receivers))
        return false;
    const ActiveLightRecord& record = visible.activeLights.records[size_t(visibleIndex)];
    SharedLightData* light = record.state;
    const QualitySettings* qualitySettings = FindQualitySettings();
    if (light == nullptr || !record.castsShadows || !light->HasShadows() || qualitySettings == nullptr || qualitySettings->GetCurrent().shadows == 0 ||
        !camera.ShadowsEnabled() || !IsShadowRenderingEnabled(true))
        return false;
    if (record.type != kLightDirectional && record.type != kLightSpot && record.type != kLightPoint)
        return false;
    ShadowCullData data;
    if (!CameraShadowCullData(camera, &qualitySettings->GetCurrent(), data))
        return false;
    loop.camera = &camera;
    loop.visible = &visible;
    loop.cache = s_ScopeCache;
    // A directional light's map is drawn as the main light's entry: the cascades are its own.
    ForwardShadowLight& entry = record.type == kLightDirectional ? loop.mainLight : loop.additional.emplace_back();
    // Set before the preparation, which starts no job for an empty box.
    entry.receiverBounds = receivers;
    PrepareShadowEntry(loop, entry, visibleIndex);
    if (entry.job != nullptr)
        CompleteShadowMapJob(*entry.job);
    const bool soft = SoftShadowsAllowed();
    {
        // Drawn in mono, as the render's maps before its scene; the frame's statistics stay the
        // render's own maps'.
        MonoShadowPassScope mono(device);
        const ForwardShadowStats savedStats = s_LastStats;
        const bool drawn = RenderForwardShadowMap(device, loop, entry, soft);
        s_LastStats = savedStats;
        if (!drawn)
            return false;
    }
    const ShadowFade fade = PublishShadowFade(device, data, camera.GetFar());
    if (!SetShadowParams(*light, record.type, entry.shadowMap, entry.shadowMatrix, fade))
        return false;
    if (record.type == kLightDirectional)
        SetCascadeParameters(device, loop.map);
    SetShadowKeywords(keywords, record.type, light->shadowType, qualitySettings->GetCurrent().shadowProjection, false, soft);
    if (record.type == kLightDirectional && loop.map.splits.cascadeCount <= 1)
        keywords.Enable(kKeywordShadowsSingleCascade);
    return true;
}

// Publishes the cascade values other than matrix 0, which SetCascadeParameters and SetShadowParams
// write themselves. All four slots are filled whatever the cascade count is.
void SetCascadedShadowShaderParams(BuiltinShaderParamValues& values, const Matrix4x4f worldToShadow[4], int cascadeCount, const float splitDistances[5],
    const Vector4f splitSpheres[4], ShaderKeywordSet& keywords)
{
    const char* const names[4] = {"zizav_WorldToShadow0", "zizav_WorldToShadow1", "zizav_WorldToShadow2", "zizav_WorldToShadow3"};
    for (int k = 1; k < 4; ++k)
    {
        const int index = BuiltinMatrix(names[k]);
        if (index >= 0)
            values.matrices[index] = worldToShadow[k];
    }
    const float* d = splitDistances;
    // The near and far vectors are the same five distances shifted by one: 0, 10, 30, 60, 100
    // gives near 0, 10, 30, 60 and far 10, 30, 60, 100.
    PutVector(values, "_LightSplitsNear", Vector4f(d[0], d[1], d[2], d[3]));
    PutVector(values, "_LightSplitsFar", Vector4f(d[1], d[2], d[3], d[4]));
    const char* const spheres[4] = {"zizav_ShadowSplitSpheres0", "zizav_ShadowSplitSpheres1", "zizav_ShadowSplitSpheres2", "zizav_ShadowSplitSpheres3"};
    for (int k = 0; k < 4; ++k)
        PutVector(values, spheres[k], splitSpheres[k]);
    // Gathers the w components of the four spheres into one vector, so a shader can compare all
    // four cascades at once.
    PutVector(values, "zizav_ShadowSplitSqRadii", Vector4f(splitSpheres[0].w, splitSpheres[1].w, splitSpheres[2].w, splitSpheres[3].w));
    float scales[4] = {1, 1, 1, 1};
    // Each scale is the first cascade's x-axis length divided by that of cascade k: lengths 0.1
    // and 0.05 give about 2. The small constant avoids a division by zero when a cascade's matrix
    // is all zero.
    const float first = Magnitude(worldToShadow[0].GetAxisX());
    for (int k = 1; k < 4; ++k)
        scales[k] = (first + 0.000001f) / (Magnitude(worldToShadow[k].GetAxisX()) + 0.000001f);
    PutVector(values, "zizav_ShadowCascadeScales", Vector4f(scales[0], scales[1], scales[2], scales[3]));
    values.dirty = 1;
    // Set in both directions, because the map published before this one may have had a different
    // number of cascades.
    if (cascadeCount <= 1)
        keywords.Enable(kKeywordShadowsSingleCascade);
    else
        keywords.Disable(kKeywordShadowsSingleCascade);
}
