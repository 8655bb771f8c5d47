/*
 * Collects a cascaded shadow map into a screen-sized mask by drawing one quad with the shader
 * named in the graphics settings. WantsScreenSpaceShadows answers in advance whether a camera is
 * due for a mask, while CollectScreenSpaceShadows checks for the camera's depth and hands over to
 * CollectShadowMask for the drawing. The mask is a temporary buffer that the caller must release.
 * The view and projection matrices and the global keywords are swapped for the pass and put back
 * afterwards.
 */
#include "Runtime/Camera/shadows/ShadowMapRendering.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/DeviceMatrixScopes.h"
#include "Runtime/Camera/settings/GraphicsSettings.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/commands/RenderingCommandBuffer.h"
#include "Runtime/Camera/shadows/ShadowMapRenderingInternal.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <algorithm>

namespace
{
// Only ever goes up, and only for a mask that is returned; failed collections are not counted.
int s_CollectedShadowMasks = 0;

// The graphics settings' screen-space shadow shader as a material, made on first use.
Material* ScreenSpaceShadowMaterial()
{
    // Held by instance id and resolved on each call, so a material that has since been destroyed
    // comes back null and is made again.
    static PPtr<Material> cache;
    const GraphicsSettings* settings = FindGraphicsSettings();
    if (settings == nullptr)
        return nullptr;
    const BuiltinShaderSettings& setting = settings->GetBuiltinShaderSetting(GraphicsSettings::kScreenSpaceShadows);
    // Mode 0 turns the feature off; WantsScreenSpaceShadows applies the same test and has to stay
    // in step.
    if (setting.m_Mode == 0)
        return nullptr;
    PPtr<Shader> reference;
    reference.SetInstanceID(setting.m_Shader.GetInstanceID());
    Shader* shader = reference;
    // A missing shader, the error shader, or one without a sub-shader or pass gives no material,
    // so a material returned here has at least one pass to fall back on.
    const ShaderLab::RuntimeShader* runtime = shader != nullptr && shader != Shader::GetErrorShader() ? shader->GetShaderLabShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0 || runtime->GetSubShader(shader->GetActiveSubShaderIndex()).GetPassCount() < 1)
        return nullptr;
    Material* material = cache;
    // A different shader in the settings replaces the material on the next call.
    if (material == nullptr || material->GetShader() != shader)
    {
        material = Material::CreateMaterial(shader, 0x3D);
        // Id 0 after a failed creation resolves to null, so the next call tries again.
        cache.SetInstanceID(material != nullptr ? material->GetInstanceID() : 0);
    }
    return material;
}

// The pass of the active sub-shader whose "ShadowmapFilter" tag has the value; -1 for none.
int FindShadowmapFilterPass(Shader& shader, const char* value)
{
    // The first match wins, and the index is relative to the active sub-shader. Tags are compared
    // by id, not by text.
    const ShaderLab::RuntimeShader* runtime = shader.GetShaderLabShader();
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return -1;
    ShaderLab::SubShader& subShader = runtime->GetSubShader(shader.GetActiveSubShaderIndex());
    const int key = ShaderLab::GetShaderTagID("ShadowmapFilter"), wanted = ShaderLab::GetShaderTagID(value);
    for (int i = 0; i < subShader.GetPassCount(); ++i)
        if (subShader.GetPass(i)->FindTag(key) == wanted)
            return i;
    return -1;
}
}

// Asked both in advance by WantsScreenSpaceShadows and again when the main light's map has been
// drawn, so both follow one rule. A camera rendering with a replacement shader never collects.
bool shadow_rendering::CollectsScreenSpaceShadows(const Camera& camera, const CullingResults& visible)
{
    const int path = camera.CalculateRenderingPath();
    if (path == 2 || path == 3 || visible.replacement.shader != nullptr)
        return false;
    // Both eyes in one pass: the collector has no program that draws one eye per instance, so
    // the receivers sample the map itself, whose coordinates do not depend on the eye.
    if (camera.IsStereoRenderInProgress())
        return false;
    const TierGraphicsSettings* tier = CurrentTier();
    // No tier settings means no collection.
    return tier != nullptr && tier->useCascadedShadowMaps;
}

// Gives the far-plane corners in camera space, in the order the quad's corners are drawn. With a
// 90 degree square view and a far plane at 100, corner (0,0) gives (-100, -100, 100).
void GetScreenSpaceShadowCornerRays(const Camera& camera, Vector3f rays[4])
{
    const float far = camera.GetFar();
    const Matrix4x4f toCamera = camera.GetWorldToCameraMatrix();
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
    {
        rays[i] = toCamera.MultiplyPoint3(camera.ViewportToWorldPoint(Vector3f(corners[i][0], corners[i][1], far)));
        // Counted away from the camera.
        rays[i].z = -rays[i].z;
    }
}

// A pass index of -1 stands for a pass the shader lacks. Soft with forced inverse falls back to
// the plain soft pass: indices -1 and 2 give 2. Hard with forced inverse has no such middle step,
// so -1 ends at pass 0, as does hard without it.
int ChooseScreenSpaceShadowPass(bool soft, bool forceInverseProjection, int softInversePass, int softPass, int hardInversePass)
{
    int pass = 0;
    if (soft)
        pass = forceInverseProjection && softInversePass >= 0 ? softInversePass : softPass;
    else if (forceInverseProjection)
        pass = hardInversePass;
    return std::max(pass, 0);
}

// True is a forecast, not a promise: casters are not examined, so the light may still end up
// without a map or mask.
bool WantsScreenSpaceShadows(const Camera& camera, const CullingResults& visible)
{
    if (!GetGraphicsCaps().hasDepthTextures || !shadow_rendering::CollectsScreenSpaceShadows(camera, visible))
        return false;
    const GraphicsSettings* settings = FindGraphicsSettings();
    if (settings == nullptr || settings->GetBuiltinShaderSetting(GraphicsSettings::kScreenSpaceShadows).m_Mode == 0)
        return false;
    const ActiveLightList& lights = visible.activeLights;
    // Guards the read of record 0 against a set flag with an empty list.
    if (!lights.hasMainLight || lights.records.empty())
        return false;
    const ActiveLightRecord& record = lights.records[0];
    return record.state != nullptr && record.type == kLightDirectional && record.castsShadows && record.state->HasShadows() &&
           IsShadowRenderingEnabled(true);
}

RenderTexture* CollectScreenSpaceShadows(GfxDevice& device, Camera& camera, const ForwardShadowMap& map, int lightShadowType, int shadowProjection)
{
    // A missing depth texture stops here only if there is a material. Without one the call goes
    // on, so that CollectShadowMask can log its warning before it returns null.
    if (ScreenSpaceShadowMaterial() != nullptr && camera.GetDepthTexture() == nullptr)
        return nullptr;
    return shadow_rendering::CollectShadowMask(device, camera, map, lightShadowType, shadowProjection);
}

// Needs map.texture to be set and does not itself check that the camera has a depth texture. Null
// means no mask was made and nothing is left to release.
RenderTexture* shadow_rendering::CollectShadowMask(GfxDevice& device, Camera& camera, const ForwardShadowMap& map, int lightShadowType, int shadowProjection)
{
    Material* material = ScreenSpaceShadowMaterial();
    if (material == nullptr)
    {
        // Static, so the warning is logged once per run and not on each render.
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
    // Clears the whole range of shadow keywords by number, so a keyword placed between these two
    // is switched off too. This works on a copy; the globals do not change until just before the
    // pass is set.
    for (int bit = kKeywordShadowsDepth; bit <= kKeywordShadowsSplitSpheres; ++bit)
        keywords.Disable(bit);
    keywords.Enable(kKeywordShadowsDepth);
    if (lightShadowType != 0 && shadowProjection == 1)
        keywords.Enable(kKeywordShadowsSplitSpheres);

    // The screen's size, which the pool takes -1 for; colour only: the pass neither tests nor
    // writes depth.
    RenderTexture* mask = GetRenderBufferManager().GetTempBufferLegacy2D(-1, -1, 0, 0, 0, 1, 1, 0);
    if (mask == nullptr)
        return nullptr;
    mask->SetName("Screenspace ShadowMap");
    mask->SetFilterMode(0);
    if (!RenderTexture::SetActive(mask))
    {
        // The buffer was already taken from the pool, so it goes back before the failure is
        // reported.
        GetRenderBufferManager().ReleaseTempBuffer(mask);
        return nullptr;
    }
    device.SetViewport(RectInt {0, 0, mask->GetRenderTextureDesc().width, mask->GetRenderTextureDesc().height});
    device.DisableScissor();
    // If SetPass below fails, the mask keeps this white and is still returned.
    device.Clear(kClearAll, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
    // Read before the orthographic setup overwrites them. Under that setup the coordinates 0 to 1
    // span the target, which is why the quad uses the plain corners.
    const Matrix4x4f savedView = device.GetViewMatrix(), savedProjection = device.GetProjectionMatrix();
    LoadUnitOrthoMatrix(-1.0f, 100.0f, device);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);
    material->SetTexture(ShaderLab::GetPropertyID("_ShadowMapTexture"), map.texture->GetInstanceID());
    // The light's events around the mask run in the pass's context, its light-event byte set.
    CommandBufferPassContext passContext;
    // The context points at the live global keywords, so the light's command buffers run against
    // those and not against the set built above.
    passContext.properties = &GetGlobalShaderProperties();
    passContext.keywords = &ShaderLab::GetGlobalShaderKeywords();
    if (map.light != nullptr)
        ExecuteLightCommandBuffers(*map.light, kLightEventBeforeScreenspaceMask, kShadowMapPassAll, passContext);

    Shader& shader = *material->GetShader();
    // Every pass here finds the surface through the inverse projection; a camera with an
    // assigned projection that is not affine asks for the passes that say so where there are any.
    const Matrix4x4f projection = camera.GetProjectionMatrix();
    // An affine matrix has 0, 0, 0, 1 as its bottom row. An assigned perspective projection, with
    // -1 and 0 in the last two places, therefore counts as forced inverse; an assigned
    // orthographic one does not. A projection the camera derives itself never does.
    const bool forceInverse = !camera.IsProjectionImplicit() &&
                              (projection.Get(3, 0) != 0.0f || projection.Get(3, 1) != 0.0f || projection.Get(3, 2) != 0.0f || projection.Get(3, 3) != 1.0f);
    // Soft filtering needs both the light's type and SoftShadowsAllowed. A tag that is not found
    // arrives as -1, which the chooser resolves.
    const int pass = ChooseScreenSpaceShadowPass(lightShadowType == 2 && SoftShadowsAllowed(), forceInverse,
        FindShadowmapFilterPass(shader, "PCF_SOFT_FORCE_INV_PROJECTION_IN_PS"), FindShadowmapFilterPass(shader, "PCF_SOFT"),
        FindShadowmapFilterPass(shader, "HardShadow_FORCE_INV_PROJECTION_IN_PS"));
    s_LastStats.collectPass = pass;

    ShaderKeywordSet& global = ShaderLab::GetGlobalShaderKeywords();
    // Saved after the light's first events, so a keyword those change is still in effect once the
    // set is restored.
    const ShaderKeywordSet savedKeywords = global;
    // Must come before SetPass, which picks the shader variant from the global keywords.
    global = keywords;
    const int channels = material->SetPass(pass);
    // A negative result skips only the quad; the restoring steps below still run.
    if (channels >= 0)
    {
        // Each corner carries its screen position and the camera's far-plane ray through it.
        Vector3f rays[4];
        GetScreenSpaceShadowCornerRays(camera, rays);
        device.ImmediateBegin(kPrimitiveQuads, channels);
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i)
        {
            // Writes all texture coordinates, so it must come before the ray is put into set 1,
            // and both before the vertex call that emits them.
            device.ImmediateTexCoordAll(corners[i][0], corners[i][1], 0.0f);
            device.ImmediateTexCoord(1, rays[i].x, rays[i].y, rays[i].z);
            device.ImmediateVertex(corners[i][0], corners[i][1], 0.1f);
        }
        device.ImmediateEnd();
    }
    // Restored before the closing events, so the light's command buffers do not see the pass's
    // keywords.
    global = savedKeywords;
    if (map.light != nullptr)
        ExecuteLightCommandBuffers(*map.light, kLightEventAfterScreenspaceMask, kShadowMapPassAll, passContext);
    device.SetProjectionMatrix(savedProjection);
    device.SetViewMatrix(savedView);
    ++s_CollectedShadowMasks;
    return mask;
}

int GetCollectedShadowMaskCount()
{
    return s_CollectedShadowMasks;
}
