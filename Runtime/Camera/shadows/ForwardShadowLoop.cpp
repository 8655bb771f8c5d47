#include "Runtime/Camera/shadows/ShadowMapRendering.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Camera/shadows/ShadowMapRenderingInternal.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace
{
ForwardShadowRenderScope* s_RenderScope = nullptr;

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
    if (entry.directionalMap != nullptr)
        ReleaseForwardShadowMap(*entry.directionalMap);
    entry = ForwardShadowLight();
}
}

ForwardShadowScope::ForwardShadowScope(GfxDevice& device, Camera& camera, const CullingResults& visible, ShadowCache& cache, bool stereo)
    : m_Previous(shadow_rendering::s_CurrentShadowMap), m_PreviousCache(shadow_rendering::s_ScopeCache)
{
    shadow_rendering::s_ScopeCache = &cache;
    shadow_rendering::s_BoundShadowTexture = nullptr;
    const ActiveLightList& lights = visible.activeLights;
    const SharedLightData* mainLight = lights.hasMainLight && !lights.records.empty() ? lights.records[0].state : nullptr;
    const ForwardShadowMap* cached = mainLight != nullptr ? cache.FindDirectional(mainLight) : nullptr;
    const bool main = RenderMainLightShadowMap(device, camera, visible, m_Map, cached, stereo);
    shadow_rendering::s_LastStats.fromCache = main && cached != nullptr;
    if (main && cached == nullptr)
        shadow_rendering::StoreMainShadowMap(cache, m_Map);
    const bool spots = RenderLocalShadowMaps(device, camera, visible, m_Map, &cache) > 0;
    // Every light's receivers take the camera's fade, with or without a main light's map.
    const QualitySettings* qualitySettings = FindQualitySettings();
    ShadowCullData data;
    if (shadow_rendering::CameraShadowCullData(camera, qualitySettings != nullptr ? &qualitySettings->GetCurrent() : nullptr, data))
        m_Map.fade = shadow_rendering::PublishShadowFade(device, data, camera.GetFar());
    shadow_rendering::s_CurrentShadowMap = main || spots ? &m_Map : nullptr;
}

ForwardShadowScope::~ForwardShadowScope()
{
    shadow_rendering::s_BoundShadowTexture = nullptr;
    ClearShadowKeywords(ShaderLab::GetGlobalShaderKeywords());
    ReleaseForwardShadowMap(m_Map);
    shadow_rendering::s_CurrentShadowMap = m_Previous;
    shadow_rendering::s_ScopeCache = m_PreviousCache;
}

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

void PrepareShadowEntry(ForwardShadowLoop& loop, ForwardShadowLight& entry, int visibleIndex)
{
    const CullingResults& visible = *loop.visible;
    const ActiveLightRecord& record = visible.activeLights.records[size_t(visibleIndex)];
    SharedLightData& light = *record.state;
    light.AddRef();
    entry.light = &light;
    entry.visibleIndex = visibleIndex;
    entry.lightType = record.type;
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
    const Vector3f widen(0.01f, 0.01f, 0.01f);
    entry.receiverBounds.m_Min = entry.receiverBounds.m_Min - widen;
    entry.receiverBounds.m_Max = entry.receiverBounds.m_Max + widen;
    shadow_rendering::LocalShadowInput input;
    if (!shadow_rendering::MakeShadowEntryInput(*loop.camera, input))
        return;
    if (record.type == kLightDirectional)
        entry.job = shadow_rendering::PrepareMainLightJob(*loop.camera, visible, *input.quality, input.data, record, entry.casterCount);
    else
        entry.job = shadow_rendering::PrepareLocalShadowJob(*loop.camera, visible, record, input, entry.casterCount);
}

MinMaxAABB EmptyShadowReceiverBounds()
{
    const float inf = std::numeric_limits<float>::infinity();
    return MinMaxAABB(Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf));
}

bool IsEmptyShadowReceiverBounds(const MinMaxAABB& bounds)
{
    return !(bounds.m_Min.x <= bounds.m_Max.x && bounds.m_Min.y <= bounds.m_Max.y && bounds.m_Min.z <= bounds.m_Max.z);
}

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
    if (!shadow_rendering::CameraShadowCullData(camera, qualitySettings != nullptr ? &qualitySettings->GetCurrent() : nullptr, loop.receiverCull))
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
    const float depth = -loop.receiverWorldToCamera.MultiplyPoint3(record.state->position).z;
    if (record.type != kLightDirectional && depth - record.state->range > loop.qualityShadowDistance)
        return nullptr;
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
    if (loop.camera == nullptr)
        return true;
    return loop.shadowsOn && IsWithinShadowRange(loop.receiverCull, bounds);
}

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
        add(mainLight);
    }
    if (!subShader.HasForwardAddShadows())
        return;
    for (int i = 0; i < pixelLightCount; ++i)
        if (shadowed(pixelLights[i]) && pixelLights[i]->state != loop.mainShadowLight && pixelLights[i]->castsShadows)
            add(pixelLights[i]);
}

SharedLightData* PrepareForwardShadowMaps(ForwardShadowLoop& loop, Camera& camera)
{
    if (!loop.shadowsOn || loop.camera != &camera)
        return nullptr;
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
    if (main != nullptr && shadow_rendering::ShadowedDirectionalLight(camera, *loop.visible, loop.mainLight.visibleIndex, quality, data) != main)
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
        if (kept != i)
            loop.additional[kept] = std::move(loop.additional[i]);
        ForwardShadowLight& entry = loop.additional[kept++];
        PrepareShadowEntry(loop, entry, entry.visibleIndex);
        if (entry.lightType != kLightDirectional && (entry.cachedMap || entry.job != nullptr))
            ++withMaps;
    }
    loop.additional.resize(kept);
    return main;
}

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
        const ForwardShadowStats savedStats = shadow_rendering::s_LastStats;
        const ForwardShadowMap* cached = cache.FindDirectional(entry.light);
        const bool drawn = shadow_rendering::RenderMainLightShadowMapFrom(device, camera, visible, map, cached, loop.stereo, &entry);
        if (main)
            shadow_rendering::s_LastStats.fromCache = drawn && cached != nullptr;
        else
            shadow_rendering::s_LastStats = savedStats;
        if (drawn && cached == nullptr)
            shadow_rendering::StoreMainShadowMap(cache, map);
        ClearShadowKeywords(keywords);
        if (!drawn)
            return false;
        // In stereo the cache keeps the map and each loop's mask is its entry's own.
        if (loop.stereo && map.screenSpace && !map.cached)
        {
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
    if (loop.map.spotCount >= kMaxLocalShadowMaps)
        return false;
    ShadowMapJobHeader* job = entry.job;
    entry.job = nullptr;
    entry.prepared = false;
    const int before = loop.map.spotCount;
    shadow_rendering::TakeOrDrawLocalShadowMap(device, visible.activeLights.records[size_t(entry.visibleIndex)], &cache, job, entry.casterCount, loop.map);
    if (loop.map.spotCount == before)
        return false;
    const LocalShadowMap& map = loop.map.spots[before];
    entry.shadowMap = map.texture;
    entry.shadowMatrix = map.worldToShadow;
    return true;
}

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
        if (shadow_rendering::SoftShadowsAllowed())
            loop.flags |= kForwardSoftShadowsAllowed;
    }
    const bool soft = (loop.flags & kForwardSoftShadowsAllowed) != 0;
    // The camera's fade, every time the loop runs: the receivers' shaders and every light's shadow
    // data take it.
    loop.shadowFade = shadow_rendering::PublishShadowFade(device, loop.receiverCull, camera.GetFar());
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
    const ForwardShadowStats savedStats = shadow_rendering::s_LastStats;
    const int targetsBefore = shadow_rendering::s_ShadowTargetsTaken;
    const Matrix4x4f projection = device.GetProjectionMatrix(), view = device.GetViewMatrix();
    loop.previous = shadow_rendering::s_CurrentShadowMap;
    loop.running = true;
    shadow_rendering::s_BoundShadowTexture = nullptr;
    {
        // The maps are drawn in mono, as before the scene's stereo pass began.
        shadow_rendering::MonoShadowPassScope mono(device);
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
            if (first && shadow_rendering::MainShadowLight(camera, *loop.visible, quality, data) != nullptr)
                shadow_rendering::RecordStats(loop.map);
        }
        shadow_rendering::ResetLocalShadowStats();
        for (ForwardShadowLight& entry : loop.additional)
            if (entry.cachedMap || entry.job != nullptr)
                any = RenderForwardShadowMap(device, loop, entry, soft) || any;
        shadow_rendering::RecordLocalShadowStats(loop.map);
        loop.map.fade = loop.shadowFade;
        shadow_rendering::s_CurrentShadowMap = any ? &loop.map : nullptr;
        // A map drawn or a mask collected took the target: the camera's again, with the matrices
        // the loop draws with (the transparent loop's may be the unjittered ones).
        if (shadow_rendering::s_ShadowTargetsTaken != targetsBefore)
        {
            camera.SetupRender(device, false);
            device.SetProjectionMatrix(projection);
            device.SetViewMatrix(view);
        }
        ClearShadowKeywords(ShaderLab::GetGlobalShaderKeywords());
    }
    if (!first)
        shadow_rendering::s_LastStats = savedStats;
}

void ReleaseForwardShadowJobs(ForwardShadowLoop& loop)
{
    if (loop.running)
    {
        shadow_rendering::s_BoundShadowTexture = nullptr;
        ClearShadowKeywords(ShaderLab::GetGlobalShaderKeywords());
        shadow_rendering::s_CurrentShadowMap = loop.previous;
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

const ForwardShadowLight* FindForwardShadowEntry(const ForwardShadowLoop& loop, const SharedLightData* light)
{
    if (light == nullptr)
        return nullptr;
    if (loop.mainLight.light == light)
        return &loop.mainLight;
    for (const ForwardShadowLight& entry : loop.additional)
        if (entry.light == light)
            return &entry;
    return nullptr;
}

void BindForwardShadow(ForwardShadowJobScope& scope, const SharedLightData* light, const ForwardShadowLight* entry, bool screenSpace)
{
    ShaderKeywordSet& keywords = *scope.keywords;
    const ForwardShadowLoop* loop = scope.loop;
    if (loop == nullptr || !loop->running)
    {
        scope.holdsShadowKeywords = BindRenderShadow(keywords, light);
        return;
    }
    const int singleCascade = keywords.IsEnabled(kKeywordShadowsSingleCascade);
    ClearShadowKeywords(keywords);
    scope.holdsShadowKeywords = false;
    if (light == nullptr || entry == nullptr || entry->light != light)
        return;
    // Each directional light's map has its own cascades: a plain map read by the receivers takes
    // them with it (the last map drawn left its own).
    const ForwardShadowMap* directional = entry == &loop->mainLight ? &loop->map : entry->directionalMap.get();
    if (directional != nullptr && entry->shadowMap != nullptr && entry->shadowMap != shadow_rendering::s_BoundShadowTexture && !entry->screenSpaceMask)
        shadow_rendering::SetCascadeParameters(GetGfxDevice(), *directional);
    if (!SetShadowParams(*light, entry->lightType, entry->shadowMap, entry->shadowMatrix, loop->shadowFade))
        return;
    const QualitySettings* quality = FindQualitySettings();
    const int projection = quality != nullptr ? quality->GetCurrent().shadowProjection : 1;
    // Screen-space only for a collected mask: a plain map read as a mask would shade wrongly.
    SetShadowKeywords(keywords, entry->lightType, light->shadowType, projection, screenSpace && entry->screenSpaceMask,
        (loop->flags & kForwardSoftShadowsAllowed) != 0);
    if (entry == &loop->mainLight && (singleCascade || loop->map.splits.cascadeCount <= 1))
        keywords.Enable(kKeywordShadowsSingleCascade);
    scope.holdsShadowKeywords = true;
}

bool BindRenderShadow(ShaderKeywordSet& keywords, const SharedLightData* light)
{
    const ForwardShadowMap* map = shadow_rendering::s_CurrentShadowMap;
    const int singleCascade = keywords.IsEnabled(kKeywordShadowsSingleCascade);
    ClearShadowKeywords(keywords);
    if (map == nullptr || light == nullptr)
        return false;
    const QualitySettings* quality = FindQualitySettings();
    const int projection = quality != nullptr ? quality->GetCurrent().shadowProjection : 1;
    const bool soft = shadow_rendering::SoftShadowsAllowed();
    if (map->light == light && map->texture != nullptr)
    {
        if (!SetShadowParams(*light, kLightDirectional, map->texture, map->cascades[0].worldToShadow, map->fade))
            return false;
        // Another directional light's map drawn since may have put its cascades in their place.
        shadow_rendering::SetCascadeParameters(GetGfxDevice(), *map);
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

ShadowReceiverBox::ShadowReceiverBox(const Camera& camera)
{
    const QualitySettings* qualitySettings = FindQualitySettings();
    m_HasRange = shadow_rendering::CameraShadowCullData(camera, qualitySettings != nullptr ? &qualitySettings->GetCurrent() : nullptr, m_Data);
}

bool ShadowReceiverBox::Add(const AABB& bounds, bool receivesShadows)
{
    if (!receivesShadows || !m_HasRange || !IsWithinShadowRange(m_Data, bounds))
        return false;
    AddReceiverBounds(m_Bounds, bounds);
    return true;
}
