/*
 * Draws a frame's visible lights into a deferred lighting target, or into a light buffer for the
 * light pre-pass. The light loop collects the lights, computes for each one its volume, stencil
 * and depth states without touching the device, and then draws it. Per light the order is fixed:
 * shader values, shadow, fade, stencil mark, lit draw. The steps communicate through the global
 * shader properties, the global keyword set and the device's built-in parameters, so each light
 * overwrites what the one before it left, and the loop puts the keywords, matrices, wireframe flag
 * and stencil state back at its end.
 */
#include "Runtime/Camera/deferred/DeferredRenderLoop.h"

#include "Content/Manifest/engine/LightVolumes.h"
#include "Runtime/Camera/lights/ActiveLights.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/deferred/DeferredRenderLoopInternal.h"
#include "Runtime/Camera/DeviceMatrixScopes.h"
#include "Runtime/Camera/lights/ForwardLights.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/lights/LightColorBindings.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Runtime/Camera/shadows/ShadowMapRendering.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/textures/BuiltinTextures.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawing.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Scripting/BuiltinResourceManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace DeferredRenderLoopInternal;

namespace
{
// The built-in light meshes (icosahedron, icosphere, pyramid), looked up again whenever the
// stored one is gone; 0 when missing.
PPtr<Mesh> s_LightMeshes[3];

// Has to run before a volume is drawn, since LightMeshOf only reads the slots. The order of the
// names has to match the LightVolumeMesh values, which LightMeshOf turns into slots by subtracting
// one.
void LoadLightMeshes()
{
    const char* names[3] = {Manifest::LightVolumes::kIcosahedron, Manifest::LightVolumes::kIcosphere, Manifest::LightVolumes::kPyramid};
    for (int i = 0; i < 3; ++i)
    {
        // A mesh that is still alive is kept; a slot holding 0 or a destroyed mesh is looked up
        // again on the next call.
        if (static_cast<Mesh*>(s_LightMeshes[i]) != nullptr)
            continue;
        Mesh* mesh = static_cast<Mesh*>(GetBuiltinResourceManager().GetResource(TypeOf<Mesh>(), names[i]));
        s_LightMeshes[i].SetInstanceID(mesh != nullptr ? mesh->GetInstanceID() : 0);
    }
}

Mesh* LightMeshOf(LightVolumeMesh kind)
{
    // Values 1 to 3 give slots 0 to 2; any other kind, or a mesh that could not be loaded, gives
    // null.
    const int index = int(kind) - 1;
    return index >= 0 && index <= 2 ? static_cast<Mesh*>(s_LightMeshes[index]) : nullptr;
}
}

// The light's own cookie wins, then the spot cookie of the render settings. With neither, nothing
// is written and the sheet keeps the binding it had.
void BindLightCookie(const SharedLightData& light, ShaderPropertySheet& sheet)
{
    static const int lightTexture = ShaderLab::GetPropertyID("_LightTexture0");
    if (light.hasCookie)
    {
        sheet.SetTextureProperty(lightTexture, light.cookie, light.cookieDimension);
        return;
    }
    // Looked up at every call: the render settings change with the scene.
    const RenderSettings* settings = GetRenderSettingsPtr();
    const Texture2D* spot = settings != nullptr ? static_cast<Texture2D*>(settings->m_SpotCookie) : nullptr;
    if (spot != nullptr)
        sheet.SetTextureProperty(lightTexture, spot->GetTextureID(), spot->GetDimension());
}

namespace
{
// The light's values as the deferred shading shader reads them.
void SetLightValues(GfxDevice& device, const SharedLightData& light, Material& material)
{
    ShaderPropertySheet& globals = GetGlobalShaderProperties();
    // The floor keeps the inverse square below from dividing by zero. A range of 10 puts 0.01 into
    // the position's fourth component.
    const float range = std::max(light.GetRange(), 0.00001f);
    const float position[4] = {light.position.x, light.position.y, light.position.z, 1.0f / (range * range)};
    const float direction[4] = {light.forward.x, light.forward.y, light.forward.z, 0.0f};
    const float color[4] = {light.finalColor.r, light.finalColor.g, light.finalColor.b, light.finalColor.a};
    globals.SetVector(ShaderLab::GetPropertyID("_LightPos"), position);
    globals.SetVector(ShaderLab::GetPropertyID("_LightDir"), direction);
    globals.SetVector(ShaderLab::GetPropertyID("_LightColor"), color);
    // A device built-in: what a forward light's pass left there must not reach this light.
    Matrix4x4f worldToLight;
    int matrixIndex = -1;
    // For light types without a matrix, or when the built-in parameter is not found, the device's
    // value is left alone.
    if (DeferredWorldToLight(light, worldToLight) && FindBuiltinMatrixParam("zizav_WorldToLight", &matrixIndex) && matrixIndex >= 0)
    {
        BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
        builtins.matrices[matrixIndex] = worldToLight;
        // The matrix was written straight into the array, so the change has to be flagged by hand.
        builtins.dirty = 1;
    }
    BindLightCookie(light, globals);
    ShaderKeywordSet& keywords = ShaderLab::GetGlobalShaderKeywords();
    SetupLightKeywords(light, keywords);
    // The shadowmask keyword with lightmap shadow mixing as a pass without the quality level's
    // shadowmask distance would have it.
    const QualitySettings* quality = FindQualitySettings();
    SetupShadowMaskForLight(light, keywords, quality == nullptr || quality->GetCurrent().shadowmaskMode == 0 ? 1 : 0, device.GetBuiltinParamValues());
    if (Texture2D* attenuation = builtintex::GetAttenuationTexture())
        material.SetTexture(ShaderLab::GetPropertyID("_LightTextureB0"), attenuation->GetInstanceID());
}

}

namespace
{
// A vertex takes the normal current at that moment, so each corner's normal comes before its
// vertex. The normals do not describe a surface: they carry the view ray through the corner.
void EmitLightQuad(GfxDevice& device, uint32_t channels, const float corners[4][2], const Vector3f rays[4])
{
    device.ImmediateBegin(kPrimitiveQuads, int(channels));
    for (int i = 0; i < 4; ++i)
    {
        device.ImmediateNormal(rays[i].x, rays[i].y, rays[i].z);
        device.ImmediateVertex(corners[i][0], corners[i][1], 0.0f);
    }
    device.ImmediateEnd();
}
}

// The rectangle is in viewport units of 0 to 1, and eye is 0 or 1 for one stereo eye or 2 for a
// draw without single-pass stereo. The mono path relies on the unit orthographic matrices its
// caller has loaded; the stereo path sets its own for the eye.
void DrawLightQuad(GfxDevice& device, const Camera& camera, uint32_t channels, const Rectf& rect, float depth, int eye)
{
    // Positions and rays share this corner order. A rectangle at (0.25, 0.5) of size 0.5 by 0.25
    // gives (0.25, 0.5), (0.25, 0.75), (0.75, 0.75), (0.75, 0.5).
    const float corners[4][2] = {{rect.x, rect.y}, {rect.x, rect.y + rect.height}, {rect.x + rect.width, rect.y + rect.height}, {rect.x + rect.width, rect.y}};
    Vector3f rays[4];
    if (eye == 2)
    {
        for (int i = 0; i < 4; ++i)
            rays[i] = camera.ViewportPointToViewSpace(Vector3f(corners[i][0], corners[i][1], depth));
        EmitLightQuad(device, channels, corners, rays);
        return;
    }
    const int savedEyeMask = device.GetSinglePassStereoEyeMask();
    {
        const DeviceStereoMatricesState savedStereo(device);
        // Eye 0 gives mask 1 and eye 1 gives mask 2, so the quad reaches that eye alone.
        device.SetSinglePassStereoEyeMask(1 << eye);
        Matrix4x4f ortho;
        // Maps 0 to 1 onto -1 to 1, which lets the viewport corners serve directly as vertex
        // positions; their depth of 0 lies between the two planes.
        ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        device.SetStereoMatrix(eye, 0, ortho);
        device.SetStereoMatrix(eye, 1, Matrix4x4f::identity);
        device.SetWorldMatrix(Matrix4x4f::identity);
        camera.ComputeViewportFrustumCorners(rect, depth, eye, rays);
        EmitLightQuad(device, channels, corners, rays);
    }
    device.SetSinglePassStereoEyeMask(savedEyeMask);
}

namespace DeferredRenderLoopInternal
{
// Without single-pass stereo only the first rectangle is used; otherwise each eye draws its own.
void DrawLightQuadPerEye(GfxDevice& device, const Camera& camera, uint32_t channels, const Rectf rects[2], float depth)
{
    if (device.GetSinglePassStereo() == 0)
    {
        DrawLightQuad(device, camera, channels, rects[0], depth, 2);
        return;
    }
    for (int eye = 0; eye < 2; ++eye)
        DrawLightQuad(device, camera, channels, rects[eye], depth, eye);
}
}

// A marked light comes through here twice, once for the stencil mark and once for the lit draw.
// Both calls must build the same matrix, or the mark would not cover the pixels that are lit. The
// record's state must not be null.
void DrawLightVolume(GfxDevice& device, const Camera& camera, const ActiveLightRecord& record, LightVolumeMesh kind, uint32_t channels)
{
    const SharedLightData& light = *record.state;
    const float range = light.GetRange();
    if (kind == kLightVolumeQuad)
    {
        DeviceViewProjMatricesState saved(device);
        LoadUnitOrthoMatrix(0.0f, camera.GetEffectiveFar(), device);
        device.SetWorldMatrix(Matrix4x4f::identity);
        const Rectf whole(0, 0, 1, 1);
        // A directional light reaches every pixel, so its record's rectangles are ignored in
        // favour of the whole viewport.
        const Rectf rects[2] = {light.type == kLightDirectional ? whole : record.screenRects[0], light.type == kLightDirectional ? whole : record.screenRects[1]};
        // The corner rays end just beyond the near plane: a near distance of 1 gives a depth of
        // 1.001.
        DrawLightQuadPerEye(device, camera, channels, rects, camera.GetEffectiveNear() * 1.001f);
        return;
    }
    Mesh* mesh = LightMeshOf(kind);
    if (mesh == nullptr)
        return;
    Matrix4x4f matrix;
    if (kind == kLightVolumePyramid)
    {
        // The cone's half-width at the range is range times the tangent of half the angle.
        const float spread = range * std::tan(light.spotAngle * 0.5f * 0.01745329252f);
        Matrix4x4f scale;
        scale.SetScale(Vector3f(spread, spread, range));
        matrix = light.lightToWorld;
        // The scale stands on the right so that it stretches the mesh in the light's own space
        // before the light's transform places it. A 90 degree cone of range 10 is scaled by 10 on
        // all three axes, since the tangent of 45 degrees is 1.
        matrix *= scale;
    }
    else
    {
        // The scale sets the whole matrix, so the position has to follow it. The light's rotation
        // is left out because a point light shines equally in all directions.
        matrix.SetScale(Vector3f(range, range, range));
        matrix.SetPosition(light.position);
    }
    DrawMeshWithMatrix(channels, *mesh, 0, matrix, 0);
}

namespace
{
// What every light of one light loop draws with.
struct LightLoop
{
    // Apart from the pass number and the fade, the members refer to objects owned elsewhere, so a
    // loop must not outlive the RenderDeferredLights call that builds it.
    GfxDevice& device;
    Camera& camera;
    const CullingResults& visible;
    const LayerChannelMap& layers;
    Material& lightMaterial;
    int pass;
    // A reference, not a copy: surfaces filled in after the loop was built are seen when the
    // target is bound again.
    const LightingTarget& target;
    const ShadowReceiverBox& receivers;
    // The camera's shadow fade (the shadow data of strength 1).
    Vector4f fade;
    // May be null, in which case the stencil mark is skipped.
    Material* marker;
    const DeviceBlendState* noColour;
};

// The camera and the lighting target back after a pass drew elsewhere.
void RebindLightingTarget(const LightLoop& loop, const Matrix4x4f& projection, const Matrix4x4f& view)
{
    GfxDevice& device = loop.device;
    // The camera's setup comes first so that the saved matrices set after it are the ones that
    // stay.
    loop.camera.SetupRender(device, false);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(Matrix4x4f::identity);
    device.SetUserBackfaceMode(false);
    RenderSurfaceBase* colour = loop.target.colour;
    RenderTexture::SetRenderTargets(1, &colour, loop.target.depth, loop.target.texture, 0, -1, 0, 0);
}

// The light's shadow map when the render drew one for it, else its own drawn now for the loop's
// receivers (the camera's shadow-map cache keeps its texture), the lighting target bound again
// after it.
void BindDeferredLightShadow(const LightLoop& loop, const DeferredLightEntry& entry, ForwardShadowLoop& ownShadow)
{
    GfxDevice& device = loop.device;
    ShaderKeywordSet& keywords = ShaderLab::GetGlobalShaderKeywords();
    // A map already drawn for this light is tried first, even for an entry that may not draw its
    // own.
    if (BindRenderShadow(keywords, entry.light->state) || !entry.drawsShadowMap)
        return;
    const Matrix4x4f projection = device.GetProjectionMatrix(), view = device.GetViewMatrix();
    // The matrices and the target are only disturbed when a map is really drawn, so the counter is
    // compared around the call: 3 before and 4 after means bind again, 3 and 3 means nothing to
    // restore.
    const int maps = GetRenderedShadowMapCount();
    RenderDeferredLightShadow(device, loop.camera, loop.visible, entry.visibleIndex, loop.receivers.Bounds(), ownShadow, keywords);
    if (GetRenderedShadowMapCount() != maps)
        RebindLightingTarget(loop, projection, view);
}

// A directional light's shadow is read over the screen: its bound map collected into a mask (the
// lighting target bound again after it); null without a mask, whose keywords are then off.
RenderTexture* CollectDirectionalShadowMask(const LightLoop& loop, const DeferredLightEntry& entry, const ForwardShadowLoop& ownShadow)
{
    // Other light types read their bound shadow map directly and need no mask.
    if (entry.light->type != kLightDirectional)
        return nullptr;
    GfxDevice& device = loop.device;
    // Read before the mask is collected, because that pass changes them.
    const Matrix4x4f projection = device.GetProjectionMatrix(), view = device.GetViewMatrix();
    RenderTexture* mask = CollectDeferredShadowMask(device, loop.camera, *entry.light->state, ownShadow, ShaderLab::GetGlobalShaderKeywords());
    if (mask != nullptr)
        RebindLightingTarget(loop, projection, view);
    return mask;
}

// One light into the bound lighting target: its values, its shadow, its fade, the volume marked in
// the stencil where it lies between the planes, then drawn where the stencil lets it; answers the
// draws made.
int RenderDeferredLight(const LightLoop& loop, const DeferredLightEntry& entry)
{
    const ActiveLightRecord& record = *entry.light;
    GfxDevice& device = loop.device;
    // The excluded bits stand for the layers this light's culling mask leaves out.
    const DeferredLightDraw draw = ComputeDeferredLightDraw(record, LightExcludedStencilBits(record.cullingMask, loop.layers));
    SetLightValues(device, *record.state, loop.lightMaterial);
    // Held until the light is drawn.
    ForwardShadowLoop ownShadow;
    // The shadow has to be bound before the mask is collected from it. The mask is declared after
    // the shadow it was made from, so it is also released first.
    BindDeferredLightShadow(loop, entry, ownShadow);
    // Back to the pool once the light is drawn.
    const std::unique_ptr<RenderTexture, void (*)(RenderTexture*)> mask(CollectDirectionalShadowMask(loop, entry, ownShadow), &ReleaseDeferredShadowMask);
    // Overwrites the camera-wide fade that the loop published, with values for this light's shadow
    // strength and bake class.
    const DeferredLightFade lightFade = ComputeDeferredLightFade(loop.fade, record.state->shadowStrength, record.bakeClass);
    SetBuiltinVector(device, "zizav_LightmapFade", lightFade.lightmapFade);
    SetBuiltinVector(device, "_LightShadowData", lightFade.shadowData);
    GetGlobalShaderProperties().SetFloat(ShaderLab::GetPropertyID("_LightAsQuad"), draw.mesh == kLightVolumeQuad ? 1.0f : 0.0f);
    if (draw.markVolume && loop.marker != nullptr)
    {
        const int channels = loop.marker->SetPass(0);
        if (channels >= 0)
        {
            GfxRasterState noCull;
            // Both faces must be drawn for the mark to work, as each failed depth test flips the
            // bit. A surface inside the volume fails only the back face and ends up marked; one in
            // front of the volume fails both faces and is flipped back; one behind it fails
            // neither.
            noCull.cullMode = 0;
            GfxDepthState testOnly;
            // The scene's depth must survive the mark, because the lit draw tests against it
            // again.
            testOnly.depthWrite = 0;
            testOnly.depthFunc = kCompareLessEqual;
            device.SetBlendState(loop.noColour);
            device.SetRasterState(device.CreateRasterState(noCull));
            device.SetDepthState(device.CreateDepthState(testOnly));
            device.SetStencilState(device.CreateStencilState(draw.markStencil), draw.markReference);
            DrawLightVolume(device, loop.camera, record, draw.mesh, uint32_t(channels));
            ++g_Stats.stencilMarks;
        }
    }
    // Applied after the mark so that the light pass's own blend state replaces the one that masks
    // colour. The raster, depth and stencil states that depend on the light are then set on top of
    // the pass.
    const int channels = loop.lightMaterial.SetPass(loop.pass);
    if (channels < 0)
        return 0;
    GfxRasterState raster;
    // A quad does not lie at the light's depth, so neither culling nor the depth test may reject
    // it; the stencil test alone limits it.
    raster.cullMode = draw.mesh == kLightVolumeQuad ? 0 : draw.cullMode;
    GfxDepthState depthState;
    depthState.depthWrite = 0;
    depthState.depthFunc = uint8_t(draw.mesh == kLightVolumeQuad ? kCompareAlways : draw.depthFunc);
    device.SetRasterState(device.CreateRasterState(raster));
    device.SetDepthState(device.CreateDepthState(depthState));
    device.SetStencilState(device.CreateStencilState(draw.stencil), draw.reference);
    DrawLightVolume(device, loop.camera, record, draw.mesh, uint32_t(channels));
    ++g_Stats.lights;
    if (draw.mesh == kLightVolumeQuad)
        ++g_Stats.quads;
    else
        ++g_Stats.volumes;
    return 1;
}

// One light of the light pre-pass: on the first one the light buffer is made and bound (its colour
// with the camera target's depth), its colour alone cleared; then the light drawn into it.
int RenderPrePassLight(const LightLoop& loop, const DeferredLightEntry& entry, PrePassLightBuffer& lightBuffer)
{
    // The buffer is made lazily, so a frame without lights never allocates one of full size. If
    // the allocation fails the pointer stays null and the next light tries again.
    if (lightBuffer.buffer == nullptr)
    {
        RenderTexture* buffer = lightBuffer.stack.GetTemporaryBuiltin(
            8, lightBuffer.width, lightBuffer.height, 0, lightBuffer.hdr ? GetGraphicsCaps().renderTextures.defaultHDRFormat : 0, 0, 1, 0, 1);
        if (buffer == nullptr)
            return 0;
        buffer->SetName("Light Buffer");
        buffer->Create();
        buffer->SetFilterMode(0);
        lightBuffer.buffer = buffer;
        // Filled in before the light is drawn, since drawing its shadow may require the target to
        // be bound again.
        lightBuffer.target.colour = buffer->GetColorSurface();
        lightBuffer.target.texture = buffer;
        RenderSurfaceBase* colour = lightBuffer.target.colour;
        RenderTexture::SetRenderTargets(1, &colour, lightBuffer.target.depth, buffer, 0, -1, 0, 0);
        // No light is black in high dynamic range and white in the low dynamic range encoding. The
        // blend factors in RenderDeferredLights are picked by the same distinction, so the two
        // must agree. Depth and stencil are not cleared because the light volumes are tested
        // against them.
        loop.device.Clear(kClearColor, lightBuffer.hdr ? ColorRGBAf(0, 0, 0, 0) : ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
    }
    return RenderDeferredLight(loop, entry);
}

// Where no light made a light buffer: a small one holding no light (encoded for low dynamic range),
// the camera target's depth bound again after it.
RenderTexture* MakeFakeLightBuffer(GfxDevice& device, CameraStackState& stack, bool hdr, RenderSurfaceBase* depth)
{
    RenderTexture* fake = stack.GetTemporaryBuiltin(8, 16, 16, 0, 0, 0, 1, 0, 1);
    if (fake == nullptr)
        return nullptr;
    fake->SetName("Fake Light Buffer");
    fake->Create();
    // Made active by itself for the clear, and only then bound together with the camera target's
    // depth.
    RenderTexture::SetActive(fake);
    device.Clear(kClearColor, hdr ? ColorRGBAf(0, 0, 0, 0) : ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
    RenderSurfaceBase* colour = fake->GetColorSurface();
    RenderTexture::SetRenderTargets(1, &colour, depth, fake, 0, -1, 0, 0);
    return fake;
}
}

namespace DeferredRenderLoopInternal
{
int RenderDeferredLights(GfxDevice& device, Camera& camera, const CullingResults& visible, const LayerChannelMap& layers, Material& lightMaterial, int pass, bool hdr,
    const LightingTarget& target, const ShadowReceiverBox& receivers, PrePassLightBuffer* prePass)
{
    int draws = 0;
    LoadLightMeshes();
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    device.SetUserBackfaceMode(false);
    ShaderKeywordSet& keywords = ShaderLab::GetGlobalShaderKeywords();
    // A copy, since the reference above is the live global set that each light's keywords are
    // written to.
    ShaderKeywordSet savedKeywords = keywords;
    const Vector4f fade = PublishDeferredShadowFade(device, camera);
    SetBuiltinVector(device, "zizav_LightmapFade", fade);
    {
        DeviceMVPMatricesState savedMatrices(device);
        device.SetWorldMatrix(Matrix4x4f::identity);
        // Events 6 and 7 bracket the lights, both inside the saved matrices.
        ExecuteCameraEvent(camera, 6);
        // Set once for the whole loop, before any light applies the material's pass.
        lightMaterial.SetFloat(ShaderLab::GetPropertyID("_SrcBlend"), hdr ? 1.0f : 2.0f);
        lightMaterial.SetFloat(ShaderLab::GetPropertyID("_DstBlend"), hdr ? 1.0f : 0.0f);
        GfxBlendState noColour;
        for (GfxBlendTargetState& each : noColour.renderTargets)
            each.writeMask = 0;
        // Targets 1 and 2 get a write mask again, while target 0, the one RebindLightingTarget
        // binds, stays masked during the stencil mark.
        noColour.renderTargets[1].writeMask = noColour.renderTargets[2].writeMask = 15;
        const LightLoop loop {device, camera, visible, layers, lightMaterial, pass, target, receivers, fade, Material::GetStencilWriteMaterial(),
            device.CreateBlendState(noColour)};
        const QualitySettings* quality = FindQualitySettings();
        DeferredLightList lights;
        // Without quality settings the shadow level counts as 0, so no entry draws its own map.
        CollectDeferredLights(lights, visible, quality != nullptr ? quality->GetCurrent().shadows : 0);
        const auto drawLight = [&](const DeferredLightEntry& entry) { return prePass != nullptr ? RenderPrePassLight(loop, entry, *prePass) : RenderDeferredLight(loop, entry); };
        for (const DeferredLightEntry& entry : lights.lights)
            draws += drawLight(entry);
        // The main light last.
        if (lights.main.light != nullptr)
            draws += drawLight(lights.main);
        ReleaseDeferredLights(lights);
        // Without this, the last light's stencil test would still apply to whatever is drawn next,
        // starting with event 7.
        device.SetStencilState(device.CreateStencilState(GfxStencilState()), 0);
        // Replaces the last light's fade, so later passes do not depend on which light happened to
        // be drawn last.
        SetBuiltinVector(device, "zizav_LightmapFade", Vector4f(fade.x, fade.y, 1.0f, 1.0f));
        // Still null when there was no light or the buffer could not be made; the later steps then
        // get a buffer that holds no light.
        if (prePass != nullptr && prePass->buffer == nullptr)
            prePass->buffer = MakeFakeLightBuffer(device, prePass->stack, hdr, target.depth);
        ExecuteCameraEvent(camera, 7);
    }
    keywords = savedKeywords;
    device.SetWireframe(wireframe);
    return draws;
}
}

// The entries point into the culling results' record vector, so that vector must not grow or go
// away while the list is in use. A list that was used before can be passed again.
void CollectDeferredLights(DeferredLightList& out, const CullingResults& visible, int qualityShadows)
{
    ReleaseDeferredLights(out);
    const std::vector<ActiveLightRecord>& records = visible.activeLights.records;
    out.lights.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i)
    {
        const ActiveLightRecord& record = records[i];
        if (record.state == nullptr || !record.visible)
            continue;
        DeferredLightEntry entry;
        entry.light = &record;
        // The index into the records, not the place in this list. With five records of which 2 is
        // invisible and 4 has no state, the entries carry 1 and 3, and the main light 0.
        entry.visibleIndex = int(i);
        entry.drawsShadowMap = record.shadowCasterRecord != -1 && qualityShadows != 0;
        // Only record 0 can be the main light. If it was skipped above, main stays empty and no
        // other light takes its place.
        if (i == 0 && visible.activeLights.hasMainLight)
            out.main = entry;
        else
            out.lights.push_back(entry);
    }
}

// Drops the entries only; the lights belong to the culling results.
void ReleaseDeferredLights(DeferredLightList& list)
{
    list.lights.clear();
    list.main = DeferredLightEntry();
}

LightVolumeMesh ChooseLightVolume(const ActiveLightRecord& light, bool forceQuad)
{
    // A light that is small on screen gets the coarser mesh: a height of 0.25 of the viewport
    // still takes the icosahedron, 0.26 the icosphere. Only the first rectangle is read, so both
    // stereo eyes share one mesh.
    if (!forceQuad && light.type == kLightPoint)
        return light.screenRects[0].height <= 0.25f ? kLightVolumeIcosahedron : kLightVolumeIcosphere;
    if (!forceQuad && light.type == kLightSpot)
        return kLightVolumePyramid;
    return kLightVolumeQuad;
}

DeferredLightDraw ComputeDeferredLightDraw(const ActiveLightRecord& light, uint32_t excludedBits)
{
    DeferredLightDraw draw;
    const bool local = light.type == kLightPoint || light.type == kLightSpot;
    // When the volume pokes through both planes, its front faces are clipped at the near plane and
    // its back faces at the far plane, so neither set covers all its pixels.
    const bool quad = (light.crossesNearPlane && light.reachesFarPlane) || light.type == kLightDirectional;
    draw.mesh = ChooseLightVolume(light, quad);
    // A light of bake class 1 lights only what has no baked lighting.
    const bool bakedOnly = light.bakeClass == 1;
    // Every light needs bit 0x80 on a pixel; bake class 1 needs 0x40 as well.
    const uint32_t base = bakedOnly ? 0xC0u : 0x80u;
    // Counting failed faces works only if no face is clipped, so a volume that touches either
    // plane is not marked. A marked light therefore never has the quad as its mesh.
    draw.markVolume = !light.crossesNearPlane && !light.reachesFarPlane && !bakedOnly && local;
    if (draw.markVolume)
    {
        // Surfaces inside the volume fail the depth test of its back faces once: the inverted
        // scratch bit marks them.
        draw.markStencil = StencilOnBothFaces(255, kDeferredStencilVolumeMark, excludedBits != 0 ? kCompareNotEqual : kCompareAlways, kStencilKeep,
            kStencilKeep, kStencilInvert);
        // The reference matters only with excluded bits, as the compare otherwise passes
        // everywhere. Excluding bit 3 gives 0xC8, and pixels whose stencil is exactly that are not
        // marked.
        draw.markReference = int(excludedBits | 0xC0u);
        draw.stencil = StencilOnBothFaces(uint8_t(excludedBits | base | kDeferredStencilVolumeMark), kDeferredStencilVolumeMark, kCompareEqual,
            kStencilZero, kStencilZero, kStencilZero);
        // Excluded bits are in the read mask but not in the reference, so they must be 0 on the
        // pixel. Excluding bit 3 reads 0x98 and expects 0x90. All three operations zero the mark,
        // so it is gone before the next light uses the same bit.
        draw.reference = int(base | kDeferredStencilVolumeMark);
    }
    else
    {
        draw.stencil = StencilOnBothFaces(uint8_t(excludedBits | base), 255, kCompareEqual, kStencilKeep, kStencilKeep, kStencilKeep);
        draw.reference = int(base);
    }
    // With the near plane cut, the front faces may lie behind the camera. The back faces are drawn
    // instead, and they light the surfaces that lie in front of them.
    draw.insideVolume = local && light.crossesNearPlane && !light.reachesFarPlane;
    draw.cullMode = draw.insideVolume ? 1 : 2;
    draw.depthFunc = draw.insideVolume ? kCompareGreater : kCompareLessEqual;
    return draw;
}

// Maps a world position to the light's cookie coordinates; for a point light that is plain light
// space. The products below apply from right to left, beginning with the world-to-light matrix. On
// false, out is not written.
bool DeferredWorldToLight(const SharedLightData& light, Matrix4x4f& out)
{
    Matrix4x4f half;
    half.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
    switch (light.type)
    {
    case kLightPoint:
        out = light.worldToLight;
        return true;
    case kLightDirectional:
    {
        // A size of 0 counts as 1 to avoid the division by zero. With size 2 and an identity
        // light, the point (1, 0.5, 7) becomes (1, 0.75, 0): halved, moved by 0.5, its depth
        // flattened.
        const float size = light.cookieSize != 0.0f ? light.cookieSize : 1.0f;
        Matrix4x4f tile;
        tile.SetScale(Vector3f(1.0f / size, 1.0f / size, 0.0f));
        out = half;
        out *= tile;
        out *= light.worldToLight;
        return true;
    }
    case kLightSpot:
    {
        const float tangent = std::tan(light.spotAngle * 0.5f * 0.01745329252f);
        Matrix4x4f cone;
        // A cone angle of 0 has no cotangent, so 0 is used; the range is floored to keep the far
        // plane away from the near plane at 0.
        cone.SetPerspectiveCotan(tangent > 0.0f ? 1.0f / tangent : 0.0f, 0.0f, std::max(light.range, 0.00001f));
        Matrix4x4f flip;
        // The projection makes w negative in front of the light, so x and y are negated to come
        // out right after the division. With a 90 degree cone, (5, 0, 5) gives x = -2.5 and w =
        // -5; the half offset adds 0.5 times w, making x = -5, and -5 / -5 = 1, the cookie's edge.
        flip.SetScale(Vector3f(-0.5f, -0.5f, 1.0f));
        out = half;
        out *= cone;
        out *= flip;
        out *= light.worldToLight;
        return true;
    }
    default:
        return false;
    }
}

// The fade's z and w go to exactly one of the two results: the shadow data for bake class 0, the
// lightmap fade for the others. With fade (0, 4, 0.25, -3), strength 0.25 and class 0, the
// lightmap fade is (0, 4, 0, 0) and the shadow data (0.75, 4, 0.25, -3).
DeferredLightFade ComputeDeferredLightFade(const Vector4f& fade, float shadowStrength, int bakeClass)
{
    DeferredLightFade out;
    out.lightmapFade = bakeClass != 0 ? fade : Vector4f(fade.x, fade.y, 0.0f, 0.0f);
    out.shadowData = bakeClass == 0 ? Vector4f(1.0f - shadowStrength, fade.y, fade.z, fade.w) : Vector4f(1.0f - shadowStrength, fade.y, 0.0f, 0.0f);
    return out;
}
