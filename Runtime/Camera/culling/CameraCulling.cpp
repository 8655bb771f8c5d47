#include "Runtime/Camera/culling/CameraCulling.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/culling/CullingGroup.h"
#include "Runtime/Camera/culling/CameraCullingParameters.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/lights/LightManager.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Camera/culling/SharedRenderData.h"
#include "Runtime/Graphics/CameraIntermediateRendererMap.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Graphics/renderer/RendererScene.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Misc/GlobalCallbacks.h"

#include <algorithm>

#include <cmath>

// What the culling of one camera's local lights reads and gives.
struct CameraLightCulling
{
    Plane planes[6];
    LightCullingContext context;
    VisibleLightInput input;
    ActiveLightList extras;
    LightCullingOutput culled;
};

// The end of a camera's light set-up, run as a job after its light culling: the culled local
// lights merged behind the directional ones, and, when the quality level has shadows and the
// camera's lights may cast them, shadow-caster records for the lights added since the set-up.
struct ShadowCullingJob
{
    // The lights (and records) the set-up gave before the job.
    int lightCount = 0;
    bool shadows = false;
    bool cullShadowCasters = false;
    CullingResults* results = nullptr;
    CameraLightCulling culling;

    static void Run(void* job);
};

void ExtractFrustumPlanes(const Matrix4x4f& m, Plane planes[6])
{
    // Row 3 plus or minus rows 0, 1, 2 of the clip matrix.
    for (int axis = 0; axis < 3; ++axis)
    {
        for (int side = 0; side < 2; ++side)
        {
            const float sign = side == 0 ? 1.0f : -1.0f;
            Vector3f normal(m.Get(3, 0) + sign * m.Get(axis, 0), m.Get(3, 1) + sign * m.Get(axis, 1), m.Get(3, 2) + sign * m.Get(axis, 2));
            float distance = m.Get(3, 3) + sign * m.Get(axis, 3);
            const float length = Magnitude(normal);
            if (length > 0.0f)
            {
                normal = normal / length;
                distance /= length;
            }
            // Near comes before far: axis 2's +side is the near plane.
            const int index = axis < 2 ? axis * 2 + side : 4 + side;
            planes[index] = Plane(normal, distance);
        }
    }
}

void ExtractFrustumPlanesSafeFar(const Matrix4x4f& m, Plane planes[6])
{
    ExtractFrustumPlanes(m, planes);
    Vector3f normal(m.Get(3, 0) - m.Get(2, 0), m.Get(3, 1) - m.Get(2, 1), m.Get(3, 2) - m.Get(2, 2));
    const float squared = SqrMagnitude(normal);
    // Below the epsilon the plane keeps its unnormalised form.
    const float scale = squared > 1e-16f ? 1.0f / std::sqrt(squared) : 1.0f;
    planes[5] = Plane(normal * scale, (m.Get(3, 3) - m.Get(2, 3)) * scale);
}

namespace
{
RendererTypeCullCallback s_TypeCullCallbacks[kRendererTypeCount] = {};

static_assert(CullingResults::kRendererTypeListCount == kRendererTypeCount);

// Each type whose visible list is not empty hears of it.
void RunRendererTypeCullCallbacks(const Camera& camera, const CullingResults& results)
{
    for (int type = 0; type < kRendererTypeCount; ++type)
    {
        RendererTypeCullCallback callback = s_TypeCullCallbacks[type];
        const dynamic_array<Renderer*>& ofType = results.visibleRendererLists[type];
        if (callback != nullptr && !ofType.empty())
            callback(ofType.data(), int(ofType.size()), camera);
    }
}
}

void RegisterRendererTypeCullCallback(int rendererType, RendererTypeCullCallback callback)
{
    if (rendererType >= 0 && rendererType < kRendererTypeCount)
        s_TypeCullCallbacks[rendererType] = callback;
}

bool RendererTypeHasCullCallback(int rendererType)
{
    return rendererType >= 0 && rendererType < kRendererTypeCount && s_TypeCullCallbacks[rendererType] != nullptr;
}

CullingResults::~CullingResults()
{
    WaitForCullingJobs(*this);
    ReleaseSharedRenderData(*this);
}

void WaitForCullingJobs(CullingResults& results)
{
    CompleteVisibleRendererScan(results);
    CompleteShadowCasterCulling(results);
}

dynamic_array<Renderer*> CullingResults::GetVisibleRenderers() const
{
    dynamic_array<Renderer*> out(kMemTempAlloc);
    for (int list : {kStaticSceneNodes, kDynamicSceneNodes})
        for (int32_t index : visibleNodes.lists[list])
            out.push_back(sceneLists[list].nodes[index].renderer);
    return out;
}

dynamic_array<IntermediateRenderer*> CullingResults::GetVisibleIntermediateRenderers() const
{
    dynamic_array<IntermediateRenderer*> out(kMemTempAlloc);
    for (int list : {kGlobalIntermediateNodes, kCameraIntermediateNodes})
        for (int32_t index : visibleNodes.lists[list])
            out.push_back(sceneLists[list].intermediate[index].renderer);
    return out;
}

namespace
{
void RecordIntermediateList(const IntermediateRendererList* list, SceneNodeListView& view)
{
    view = SceneNodeListView();
    if (list == nullptr)
        return;
    view.intermediate = list->GetEntries();
    view.bounds = list->GetBounds();
    view.count = int(list->size());
}

// Receivers may destroy renderers: the locked scene marks their nodes, which leave the lists,
// and the per-type lists are picked again without them.
void RunWillRenderObject(CullingResults& results)
{
    if (results.willRenderObjectRenderers.empty())
        return;
    SendOnWillRenderObject(results.willRenderObjectRenderers);
    results.willRenderObjectRenderers.clear();
    bool removed = false;
    for (int list : {kStaticSceneNodes, kDynamicSceneNodes})
    {
        const SceneNode* nodes = results.sceneLists[list].nodes;
        dynamic_array<int32_t>& indices = results.visibleNodes.lists[list];
        size_t kept = 0;
        for (int32_t index : indices)
            if ((nodes[index].flags & SceneNode::kRemovedWhileLocked) == 0)
                indices[kept++] = index;
        removed = removed || kept != indices.size();
        indices.resize_uninitialized(kept);
    }
    if (!removed)
        return;
    ScheduleVisibleRendererScan(results);
    CompleteVisibleRendererScan(results);
    // The message went out once.
    results.willRenderObjectRenderers.clear();
}
}

void FillSceneCullingParameters(const Camera& camera, SceneCullingParameters& out)
{
    CameraCullingParameters camera_;
    if (!camera.CalculateCullingParameters(false, camera_))
    {
        out.cullingPlaneCount = 0;
        out.cullingMask = 0;
        return;
    }
    out.cullingPlaneCount = std::min(camera_.cullingPlaneCount, SceneCullingParameters::kMaxPlanes);
    std::copy_n(camera_.cullingPlanes, out.cullingPlaneCount, out.cullingPlanes);
    out.cullingMask = camera_.cullingMask;
    out.sceneMask = camera_.sceneCullingMask;
    out.position = camera_.position;
    if (camera_.layerCullSpherical != 0)
    {
        out.layerCullMode = SceneCullingParameters::kLayerCullSpherical;
        std::copy_n(camera_.layerFarCullDistances, SceneCullingParameters::kLayerCount, out.layerCullDistances);
    }
    else
    {
        out.layerCullMode = SceneCullingParameters::kLayerCullPlanar;
        out.layerCullNormal = camera_.cullingPlanes[5].m_Normal;
        std::copy_n(camera_.layerFarCullDistances, SceneCullingParameters::kLayerCount, out.layerCullDistances);
    }
}

void CullCamera(const Camera& camera, CullingResults& results, CullingCallback callback)
{
    results.cullingComplete = false;
    ReleaseSharedRenderData(results);
    RendererScene& scene = GetGlobalIntermediateRenderers();
    scene.PrepareForCulling();
    // Until the results are drawn their indices must stay valid: a render locks the scene
    // around its culling and drawing, and culling alone locks it for its callbacks; changes
    // made meanwhile apply before the next culling.
    scene.SetLocked(true);
    UpdateRenderersBeforeCameraRender(scene);
    results.replacement = camera.GetReplacement();
    SceneCullingParameters parameters;
    FillSceneCullingParameters(camera, parameters);

    SceneNodeListView& staticList = results.sceneLists[kStaticSceneNodes];
    staticList = SceneNodeListView();
    staticList.nodes = scene.GetNodes();
    staticList.bounds = scene.GetBoundsArray();
    staticList.count = scene.GetStaticCount();
    SceneNodeListView& dynamicList = results.sceneLists[kDynamicSceneNodes];
    dynamicList = SceneNodeListView();
    dynamicList.nodes = scene.GetFirstDynamicNode();
    dynamicList.bounds = scene.GetFirstDynamicBounds();
    dynamicList.count = scene.GetDynamicCount();
    RecordIntermediateList(&scene.GetIntermediateRenderers(), results.sceneLists[kGlobalIntermediateNodes]);
    CameraIntermediateRendererMap::Bucket* own = GetCameraIntermediateRendererMap().Find(camera.GetInstanceID());
    RecordIntermediateList(own != nullptr ? own->value : nullptr, results.sceneLists[kCameraIntermediateNodes]);

    JobFence fence;
    ScheduleSceneCulling(fence, JobFence(), results.sceneLists, parameters, results.visibleNodes);
    CompleteFence(fence);
    if (callback != nullptr)
        callback(results);
    GlobalCallbacks::Get().cullingResults.Invoke(results.visibleNodes);

    Plane planes[6];
    ExtractFrustumPlanes(camera.GetWorldToClipMatrix(), planes);
    // Culling groups' scripts may destroy renderers: the scan reads them after the events.
    CullingGroup::CullAndSendEvents(camera, planes);
    ScheduleVisibleRendererScan(results);
    SetupShadowCasterCulling(camera, planes, results);
    CompleteVisibleRendererScan(results);
    CompleteShadowCasterCulling(results);
    RunWillRenderObject(results);
    RunRendererTypeCullCallbacks(camera, results);
    scene.SetLocked(false);
    results.cullingComplete = true;
}

void MakeLightCullingInput(const Camera& camera, const Plane planes[6], LightCullingContext& out)
{
    out.planes = planes;
    out.planeCount = 6;
    out.worldToClip = camera.GetWorldToClipMatrix();
    out.cullingMask = camera.GetCullingMask();
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    const Vector3f eye = cameraToWorld.GetPosition();
    LocalLightCameraData& data = out.camera;
    // The camera looks down its -z.
    data.planeNormal = -cameraToWorld.GetAxisZ();
    const float length = Magnitude(data.planeNormal);
    if (length > 0.0f)
        data.planeNormal = data.planeNormal / length;
    data.planeDistance = -Dot(data.planeNormal, eye);
    data.nearClip = camera.GetNear();
    data.farClip = camera.GetFar();
    data.farLimit = camera.GetFar();
    // Shadows end at the far plane when it is nearer than the quality level's distance.
    data.shadowDistance = CameraShadowDistance(camera.GetFar());
    data.shadowsAllowed = FindQualitySettings() != nullptr && data.shadowDistance > 0.0f;
}

namespace
{
// The directional lights into the list (main light first), the local ones gathered with the
// producers' extras, and their culling scheduled into the fence.
void ScheduleCameraLightCulling(const Camera& camera, const Plane planes[6], ActiveLightList& lights, CameraLightCulling& culling, JobFence& fence)
{
    lights.Clear();
    std::copy(planes, planes + 6, culling.planes);
    // The scene mask a camera's culling parameters carry.
    GetLightManager().PrepareLightsForCulling(0x8000000000000000ull, camera.GetCullingMask(), culling.input);
    std::vector<SharedLightData*> directional;
    directional.reserve(culling.input.directional.size());
    for (Light* light : culling.input.directional)
        directional.push_back(light->GetSharedState());
    BuildDirectionalActiveLights(directional.data(), int(directional.size()), lights);
    MakeLightCullingInput(camera, culling.planes, culling.context);
    InvokeCullLightsCallbacks(culling.context, culling.extras);
    ScheduleLightCullingJob(fence, JobFence(), culling.planes, 6, culling.input.spheres.data(), culling.input.local.data(), int(culling.input.local.size()),
        &culling.context.worldToClip, 1, culling.culled);
}
}

void ShadowCullingJob::Run(void* userData)
{
    ShadowCullingJob* job = static_cast<ShadowCullingJob*>(userData);
    CullingResults& results = *job->results;
    ActiveLightList& lights = results.activeLights;
    BuildVisibleLights(job->culling.context, job->culling.input, job->culling.culled, job->culling.extras, lights);
    const int end = int(lights.records.size());
    if (job->shadows && job->cullShadowCasters)
        AssignShadowCullingRecords(lights, results.shadowCasters, job->lightCount, end);
    else
        for (int i = job->lightCount; i < end; ++i)
            lights.records[size_t(i)].shadowCasterRecord = -1;
    delete job;
}

void SetupShadowCasterCulling(const Camera& camera, const Plane planes[6], CullingResults& results)
{
    CompleteShadowCasterCulling(results);
    results.shadowCasters.clear();
    // No light and no producer of lights: nothing to cull, and no main light.
    if (GetLightManager().GetLights().empty() && GlobalCallbacks::Get().cullLights.GetCount() == 0)
    {
        results.activeLights.Clear();
        return;
    }
    ShadowCullingJob* job = new ShadowCullingJob();
    job->results = &results;
    const QualitySettings* quality = FindQualitySettings();
    job->shadows = quality != nullptr && quality->GetCurrent().shadows != 0;
    JobFence culled;
    ScheduleCameraLightCulling(camera, planes, results.activeLights, job->culling, culled);
    job->cullShadowCasters = job->culling.context.camera.shadowsAllowed;
    // The directional lights have their records now; the local ones once culled.
    job->lightCount = int(results.activeLights.records.size());
    AssignShadowCullingRecords(results.activeLights, results.shadowCasters, 0, job->lightCount);
    ScheduleJobAfter(results.shadowCullingFence, &ShadowCullingJob::Run, job, culled);
}

void CompleteShadowCasterCulling(CullingResults& results)
{
    CompleteFence(results.shadowCullingFence);
}

void CullCameraLights(const Camera& camera, const Plane planes[6], ActiveLightList& lights)
{
    CameraLightCulling culling;
    JobFence fence;
    ScheduleCameraLightCulling(camera, planes, lights, culling, fence);
    CompleteFence(fence);
    BuildVisibleLights(culling.context, culling.input, culling.culled, culling.extras, lights);
}
