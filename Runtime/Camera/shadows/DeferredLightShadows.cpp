/*
 * Gives the deferred path its shadows, one light at a time. RenderDeferredLightShadow draws or
 * reuses a light's map within the current scope's cache and sets the shader parameters and
 * keywords; CollectDeferredShadowMask then turns a depth map into a mask, which
 * ReleaseDeferredShadowMask hands back. They share the bound texture, current map and scope cache
 * held in shadow_rendering, so the mask must be released after the light has drawn with it.
 */
#include "Runtime/Camera/shadows/ShadowMapRendering.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Camera/shadows/ShadowMapRenderingInternal.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

// When the camera yields no shadow cull data, a default ShadowFade comes back and nothing is
// published to the device.
ShadowFade PublishCameraShadowFade(GfxDevice& device, const Camera& camera)
{
    const QualitySettings* qualitySettings = FindQualitySettings();
    ShadowCullData data;
    if (!shadow_rendering::CameraShadowCullData(camera, qualitySettings != nullptr ? &qualitySettings->GetCurrent() : nullptr, data))
        return ShadowFade();
    return shadow_rendering::PublishShadowFade(device, data, camera.GetFar());
}

// Computes the same camera's fade without touching the device. On false both outputs keep the
// values the caller gave them.
bool GetCameraShadowFade(const Camera& camera, ShadowFade& out, Vector3f& cameraPosition)
{
    const QualitySettings* qualitySettings = FindQualitySettings();
    ShadowCullData data;
    if (!shadow_rendering::CameraShadowCullData(camera, qualitySettings != nullptr ? &qualitySettings->GetCurrent() : nullptr, data))
        return false;
    Vector4f centre;
    out.farClip = camera.GetFar();
    GetShadowFadeCenterAndType(data, centre, out.shadowDistance, out.fadeDistance);
    cameraPosition = data.cameraPosition;
    return true;
}

// Returns null with the keywords untouched when the depth keyword is off. A non-null mask is a
// temporary buffer that the caller must pass to ReleaseDeferredShadowMask.
RenderTexture* CollectDeferredShadowMask(GfxDevice& device, Camera& camera, const SharedLightData& light, const ForwardShadowLoop& ownShadow,
    ShaderKeywordSet& keywords)
{
    if (!keywords.IsEnabled(kKeywordShadowsDepth))
        return nullptr;
    const ForwardShadowMap* map = nullptr;
    const ForwardShadowMap* current = shadow_rendering::s_CurrentShadowMap;
    // The scope's current map wins over the light's own one. A map already flagged screenSpace is
    // skipped, since it holds a collected mask and not depth to collect from.
    if (current != nullptr && current->light == &light && current->texture != nullptr && !current->screenSpace)
        map = current;
    else if (ownShadow.map.texture != nullptr && ownShadow.map.light == &light)
        map = &ownShadow.map;
    RenderTexture* mask = nullptr;
    if (map != nullptr)
    {
        // Unfaded: the light's own pass fades the mask towards the shadow distance.
        BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
        // The first component is the light left in full shadow: a strength of 0.8 gives 0.2, and a
        // strength of 1 gives 0.
        shadow_rendering::PutVector(values, "_LightShadowData", Vector4f(1.0f - light.shadowStrength, 0.0f, 0.0f, 0.0f));
        values.dirty = 1;
        const QualitySettings* quality = FindQualitySettings();
        mask = shadow_rendering::CollectShadowMask(device, camera, *map, light.shadowType, quality != nullptr ? quality->GetCurrent().shadowProjection : 1);
    }
    if (mask == nullptr)
    {
        // Without a mask the light must draw unshadowed, so no shadow variant may stay selected
        // with nothing bound for it.
        ClearShadowKeywords(keywords);
        return nullptr;
    }
    shadow_rendering::s_BoundShadowTexture = mask;
    GetGlobalShaderProperties().SetTextureProperty(ShaderLab::GetPropertyID("_ShadowMapTexture"), mask->GetTextureID(), kTexDim2D);
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    // The offsets follow the mask's size, because the mask has just replaced the depth map as the
    // texture being sampled.
    shadow_rendering::PutSoftShadowOffsets(values, mask->GetDataWidth(), mask->GetDataHeight());
    values.dirty = 1;
    return mask;
}

void ReleaseDeferredShadowMask(RenderTexture* mask)
{
    if (mask == nullptr)
        return;
    // The shared pointer is dropped before the buffer goes back, so a later comparison with the
    // bound texture can't match a recycled one.
    if (shadow_rendering::s_BoundShadowTexture == mask)
        shadow_rendering::s_BoundShadowTexture = nullptr;
    GetRenderBufferManager().ReleaseTempBuffer(mask);
}

// On false the given keywords hold no shadow state, though the loop may already own a prepared
// entry, which it releases with its other resources.
bool RenderDeferredLightShadow(GfxDevice& device, Camera& camera, const CullingResults& visible, int visibleIndex, const MinMaxAABB& receivers,
    ForwardShadowLoop& loop, ShaderKeywordSet& keywords)
{
    ClearShadowKeywords(keywords);
    // Rejects an index outside the records: with three records, 2 passes while 3 and -1 fail.
    if (shadow_rendering::s_ScopeCache == nullptr || visibleIndex < 0 || size_t(visibleIndex) >= visible.activeLights.records.size() ||
        IsEmptyShadowReceiverBounds(receivers))
        return false;
    const ActiveLightRecord& record = visible.activeLights.records[size_t(visibleIndex)];
    SharedLightData* light = record.state;
    const QualitySettings* qualitySettings = FindQualitySettings();
    // The null tests come first because the later terms, and the code below, dereference the light
    // and the quality settings.
    if (light == nullptr || !record.castsShadows || !light->HasShadows() || qualitySettings == nullptr || qualitySettings->GetCurrent().shadows == 0 ||
        !camera.ShadowsEnabled() || !IsShadowRenderingEnabled(true))
        return false;
    if (record.type != kLightDirectional && record.type != kLightSpot && record.type != kLightPoint)
        return false;
    ShadowCullData data;
    if (!shadow_rendering::CameraShadowCullData(camera, &qualitySettings->GetCurrent(), data))
        return false;
    // PrepareShadowEntry and RenderForwardShadowMap dereference these three. The loop only borrows
    // them, so they must outlive its use.
    loop.camera = &camera;
    loop.visible = &visible;
    loop.cache = shadow_rendering::s_ScopeCache;
    // A directional light's map is drawn as the main light's entry: the cascades are its own.
    ForwardShadowLight& entry = record.type == kLightDirectional ? loop.mainLight : loop.additional.emplace_back();
    // Must be set before preparing: that step widens the box by 0.01 per side (2 to 5 becomes 1.99
    // to 5.01) and builds the job from it.
    entry.receiverBounds = receivers;
    PrepareShadowEntry(loop, entry, visibleIndex);
    // A cached map leaves no job to wait for.
    if (entry.job != nullptr)
        CompleteShadowMapJob(*entry.job);
    const bool soft = shadow_rendering::SoftShadowsAllowed();
    {
        // Drawn in mono, as the render's maps before its scene; the frame's statistics stay the
        // render's own maps'.
        shadow_rendering::MonoShadowPassScope mono(device);
        const ForwardShadowStats savedStats = shadow_rendering::s_LastStats;
        const bool drawn = RenderForwardShadowMap(device, loop, entry, soft);
        // Restored ahead of the early return, so a failed draw leaves the statistics unchanged
        // too.
        shadow_rendering::s_LastStats = savedStats;
        if (!drawn)
            return false;
    }
    const ShadowFade fade = shadow_rendering::PublishShadowFade(device, data, camera.GetFar());
    if (!SetShadowParams(*light, record.type, entry.shadowMap, entry.shadowMatrix, fade))
        return false;
    // Drawing through loop.mainLight put the cascades in loop.map, so they are read from there.
    if (record.type == kLightDirectional)
        shadow_rendering::SetCascadeParameters(device, loop.map);
    SetShadowKeywords(keywords, record.type, light->shadowType, qualitySettings->GetCurrent().shadowProjection, false, soft);
    // A count of 0 or 1 selects the single-cascade variant; two or more leave it off.
    if (record.type == kLightDirectional && loop.map.splits.cascadeCount <= 1)
        keywords.Enable(kKeywordShadowsSingleCascade);
    return true;
}
