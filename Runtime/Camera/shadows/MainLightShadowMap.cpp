/*
 * Produces a directional light's cascaded shadow map and publishes it to the global shader
 * properties, replacing it with a screen-space mask where the camera collects one.
 * RenderMainLightShadowMapFrom is the centre: it selects the light, then takes the map from an
 * earlier render, a job prepared ahead or a job made on the spot. PrepareMainLightShadowMap builds
 * such a job separately from drawing. A job's reference is consumed by whichever branch takes it,
 * and a successful result holds a reference on its light.
 */
#include "Runtime/Camera/shadows/ShadowMapRendering.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/settings/GraphicsSettings.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Camera/shadows/ShadowMapRenderingInternal.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>

// The record must already have passed ShadowedDirectionalLight, because its state is dereferenced
// unchecked. The light's forward vector goes where a local light passes its position, as a
// directional light is culled along a direction. casterCount is written even when the result is
// null.
ShadowMapJobHeader* shadow_rendering::PrepareMainLightJob(const Camera& camera, const CullingResults& visible, const QualitySetting& quality,
    const ShadowCullData& data, const ActiveLightRecord& record, int& casterCount)
{
    const SharedLightData& light = *record.state;
    ShadowCasterLists casters;
    CullLightCasters(camera, visible, data, light, kLightDirectional, light.forward, data.cullingMask & light.cullingMask, casters);
    casterCount = casters.Count();
    // No caster: the light is drawn unshadowed.
    if (casterCount == 0)
        return nullptr;
    const TierGraphicsSettings* tier = CurrentTier();
    ShadowMapPrepareInput input = MakePrepareInput(camera, visible, quality, data, GetShadowMapDeviceLimits(GetGraphicsCaps()));
    // Without tier settings cascades are not allowed, whatever the quality level asks for.
    input.cascadesAllowed = tier != nullptr && tier->useCascadedShadowMaps;
    return PrepareShadowMap(visible, record, casters, input);
}

// A non-null result guarantees that quality and data are both filled. On null, quality may already
// have been set, so callers test the light and nothing else.
SharedLightData* shadow_rendering::ShadowedDirectionalLight(const Camera& camera, const CullingResults& visible, int index,
    const QualitySetting*& quality, ShadowCullData& data)
{
    const ActiveLightList& lights = visible.activeLights;
    // Index 0 with an empty list fails here too, since 0 >= 0, so the hasMainLight flag alone
    // never leads to a read past the list.
    if (index < 0 || size_t(index) >= lights.records.size())
        return nullptr;
    const ActiveLightRecord& record = lights.records[size_t(index)];
    SharedLightData* light = record.state;
    if (light == nullptr || record.type != kLightDirectional || !record.castsShadows || !light->HasShadows())
        return nullptr;
    const QualitySettings* qualitySettings = FindQualitySettings();
    if (qualitySettings == nullptr || !camera.ShadowsEnabled())
        return nullptr;
    quality = &qualitySettings->GetCurrent();
    return CameraShadowCullData(camera, quality, data) ? light : nullptr;
}

// The main light, when there is one, is record 0; PrepareMainLightShadowMap indexes the records on
// that basis.
SharedLightData* shadow_rendering::MainShadowLight(const Camera& camera, const CullingResults& visible, const QualitySetting*& quality, ShadowCullData& data)
{
    return visible.activeLights.hasMainLight ? ShadowedDirectionalLight(camera, visible, 0, quality, data) : nullptr;
}

namespace
{
// The main light's map from its prepared job (whose reference it takes; null when the light had
// no caster).
bool DrawMainLightShadowMap(GfxDevice& device, ShadowMapJobHeader* header, int casterCount, SharedLightData& lightData, ForwardShadowMap& out, int& width,
    int& height)
{
    SharedLightData* light = &lightData;
    // Stored before the first early return, so the statistics of a failed draw still carry the
    // count.
    out.casterCount = casterCount;
    if (header == nullptr)
        return false;
    // The job reads objects by their ids, which the map's texture adds to: it ends first.
    CompleteShadowMapJob(*header);
    out.splits = header->cascades;
    out.size = header->width;
    width = header->width;
    height = header->height;
    // Four splits are copied whatever the cascade count, so both arrays must hold at least four.
    std::copy_n(header->splits, 4, out.cascades);
    // With no cascade processed or no valid split there is nothing to draw, and the reference is
    // dropped without taking a texture.
    if (header->cascadesProcessed == 0 || std::none_of(header->splits, header->splits + 4, [](const DirectionalShadowSplit& split) { return split.valid; }))
    {
        header->Release();
        return false;
    }

    // Bit k of the mask means the caster is drawn into cascade k. A mask of 0101 counts in
    // cascades 0 and 2, so the per-cascade counts can add up to more than casterCount.
    for (const ShadowCasterRecord& caster : header->casters)
        for (int k = 0; k < out.splits.cascadeCount; ++k)
            if ((caster.cascadeMask & (1u << k)) != 0)
                ++out.cascadeCasterCounts[k];
    ShadowMapDrawCounts counts;
    RenderTexture* texture = RenderShadowMap(device, *header, counts);
    // Released before the texture test so that success and failure both drop the reference; the
    // header must not be read after this.
    header->Release();
    if (texture == nullptr)
        return false;
    out.texture = texture;
    // Taken only when a map exists, so the false returns above leave no light reference to undo.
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
    // Runs for freshly drawn and reused maps alike, and needs out.texture to be set.
    RenderTexture* texture = out.texture;
    GetGlobalShaderProperties().SetTextureProperty(ShaderLab::GetPropertyID("_ShadowMapTexture"), texture->GetTextureID(), kTexDim2D);
    shadow_rendering::SetCascadeParameters(device, out);
    // Must precede the _LightShadowData write, which is computed from this fade.
    out.fade = shadow_rendering::PublishShadowFade(device, data, camera.GetFar());
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    shadow_rendering::PutVector(values, "_LightShadowData", LightShadowData(out.fade, light.shadowStrength));
    // Width and height come separately because out.size holds only the width, and a map can be
    // half as high as it is wide.
    shadow_rendering::PutSoftShadowOffsets(values, width, height);
    values.dirty = 1;
}
}

// Returns true when out holds a published map or mask. The cached map, if given, stays its
// holder's property; the entry, if given, selects the light and may supply a prepared job.
bool shadow_rendering::RenderMainLightShadowMapFrom(GfxDevice& device, Camera& camera, const CullingResults& visible, ForwardShadowMap& out,
    const ForwardShadowMap* cached, bool keepMap, ForwardShadowLight* entry)
{
    // Cleared first, so a return before any drawing leaves a default result and not values from an
    // earlier call.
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
    // The job is used only if it was prepared for the light found now. Clearing both fields moves
    // its reference here, so the entry cannot hand it out twice. A prepared entry with a null job
    // also matches: the light had no caster, and it is not culled again.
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
        // The existing map wins over a job prepared ahead, which is completed and released
        // undrawn.
        if (job != nullptr)
        {
            CompleteShadowMapJob(*job);
            job->Release();
        }
        // Drawn earlier in this camera render: its texture, matrices and split data.
        out.texture = cached->texture;
        // Marks the texture as borrowed; the mask step below then does not return it to the pool.
        out.cached = true;
        out.size = cached->size;
        out.splits = cached->splits;
        std::copy_n(cached->cascades, 4, out.cascades);
        std::copy_n(cached->cascadeCasterCounts, 4, out.cascadeCasterCounts);
        out.casterCount = cached->casterCount;
        out.screenSpace = cached->screenSpace;
        width = cached->size;
        // The height is rebuilt from the layout: two cascades in a map 2048 wide give 1024, any
        // other count gives a square map.
        height = cached->splits.cascadeCount == 2 ? cached->size / 2 : cached->size;
        light->AddRef();
        out.light = light;
    }
    else if (!DrawMainLightShadowMap(device, job, casterCount, *light, out, width, height))
    {
        RecordStats(out);
        return false;
    }
    PublishMainLightShadow(device, camera, data, *light, out, width, height);
    // Collected over the screen, the mask stands in for the map; without it the light is drawn
    // unshadowed.
    if (!out.screenSpace && CollectsScreenSpaceShadows(camera, visible))
    {
        // A reused result that is already a mask does not get here, so it is not collected a
        // second time.
        ++s_ShadowTargetsTaken;
        camera.SetupRender(device, false);
        // Without the camera's depth there is nothing to collect over.
        RenderTexture* mask = CollectScreenSpaceShadows(device, camera, out, light->shadowType, quality.shadowProjection);
        // A map drawn in this call is owned here, so it must go somewhere: to keptMap if the
        // caller asked for it and the mask succeeded, otherwise back to the pool. A borrowed one
        // is left alone.
        if (!out.cached)
        {
            if (keepMap && mask != nullptr)
                out.keptMap = out.texture;
            else
                GetRenderBufferManager().ReleaseTempBuffer(out.texture);
        }
        out.texture = mask;
        // The mask is new and belongs to out, even when the map it was collected from was
        // borrowed.
        out.cached = false;
        if (mask == nullptr)
        {
            // out still holds the light reference at this point, so this failure needs a full
            // release and not just a return.
            ReleaseForwardShadowMap(out);
            RecordStats(out);
            return false;
        }
        out.screenSpace = true;
        // Takes over the property that named the map itself, so receivers now sample the mask
        // through the same name.
        GetGlobalShaderProperties().SetTextureProperty(ShaderLab::GetPropertyID("_ShadowMapTexture"), mask->GetTextureID(), kTexDim2D);
    }
    RecordStats(out);
    return true;
}

bool RenderMainLightShadowMap(GfxDevice& device, Camera& camera, const CullingResults& visible, ForwardShadowMap& out, const ForwardShadowMap* cached,
    bool keepMap)
{
    return shadow_rendering::RenderMainLightShadowMapFrom(device, camera, visible, out, cached, keepMap, nullptr);
}

// The caller receives the job's reference. Null covers both a missing shadowed main light and one
// without casters, and the caster count is not passed on.
ShadowMapJobHeader* PrepareMainLightShadowMap(const Camera& camera, const CullingResults& visible)
{
    const QualitySetting* quality = nullptr;
    ShadowCullData data;
    const SharedLightData* light = shadow_rendering::MainShadowLight(camera, visible, quality, data);
    int casterCount = 0;
    return light != nullptr ? shadow_rendering::PrepareMainLightJob(camera, visible, *quality, data, visible.activeLights.records[0], casterCount) : nullptr;
}
