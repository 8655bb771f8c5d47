/*
 * Draws a camera's opaque objects with deferred lighting in one of two ways: RenderDeferredShading
 * fills a G-buffer and lights it, while RenderLightPrePass draws normals, gathers light in a
 * buffer and draws the objects again with it. Both hand the objects they cannot draw to the
 * caller's fallback list. The stencil ties the stages together: the geometry pass writes a drawn
 * bit, a bit for unbaked surfaces and layer bits, and the lights test them. RenderDeferredLights
 * serves both paths. Targets and counters of the last run stay in file-level statics for the
 * getters.
 */
#include "Runtime/Camera/DeferredRenderLoop.h"

#include "Content/Manifest/LightVolumes.h"
#include "Content/Manifest/Shaders.h"
#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/DeviceMatrixScopes.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/ForwardRenderLoop.h"
#include "Runtime/Camera/GraphicsBlit.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/DepthPass.h"
#include "Runtime/Camera/DrawBatcher.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightmapParameters.h"
#include "Runtime/Camera/LightmapSource.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Camera/LightProbeSampling.h"
#include "Runtime/Camera/LightColorBindings.h"
#include "Runtime/Camera/LODFadeParameters.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/RenderLoopContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Camera/SharedRenderData.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Camera/PerDrawValueTarget.h"
#include "Runtime/Camera/PerObjectDrawStates.h"
#include "Runtime/Camera/ProbeShaderParameters.h"
#include "Runtime/Camera/ProxyVolumeParameters.h"
#include "Runtime/Camera/RenderNode.h"
#include "Runtime/Camera/ShadowMapRendering.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Graphics/Mesh/MeshDrawing.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Scripting/BuiltinResourceManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace
{
// Results of the last run of either path, read through the getters further down. s_GBufferCount
// says how many leading entries of s_GBuffer belong to that run; entries past it may be left from
// an earlier one. The textures are temporaries of the camera stack or the camera's own target, so
// nothing here owns them.
DeferredShadingStats s_Stats;
RenderTexture* s_GBuffer[5] = {};
RenderTexture* s_Reflections = nullptr;
int32_t s_ReflectionsID = 0;
int s_GBufferCount = 0;

// These numbers are stored as plain bytes in GfxStencilState, like the comparison values below, so
// they cannot be renumbered freely. Invert is what lets a closed volume drawn with both faces mark
// the surfaces inside it.
enum StencilOp
{
    kStencilKeep = 0,
    kStencilZero = 1,
    kStencilReplace = 2,
    kStencilInvert = 5,
};
enum CompareFunc
{
    kCompareEqual = 3,
    kCompareLessEqual = 4,
    kCompareGreater = 5,
    kCompareNotEqual = 6,
    kCompareAlways = 8,
};

// Front and back faces get the same test and operations, so the outcome does not depend on which
// faces a draw culls. The pass operation comes before the two failures in the argument list;
// depthFail acts where the stencil test passes and the depth test does not.
GfxStencilState StencilOnBothFaces(uint8_t readMask, uint8_t writeMask, uint8_t compare, uint8_t pass, uint8_t fail, uint8_t depthFail)
{
    GfxStencilState state;
    state.stencilEnable = 1;
    state.readMask = readMask;
    state.writeMask = writeMask;
    state.stencilFuncFront = state.stencilFuncBack = compare;
    state.stencilPassOpFront = state.stencilPassOpBack = pass;
    state.stencilFailOpFront = state.stencilFailOpBack = fail;
    state.stencilZFailOpFront = state.stencilZFailOpBack = depthFail;
    return state;
}

// The graphics settings' shader of a built-in type when its mode is on and it has the passes.
Shader* BuiltinSettingShader(int type, int minimumPasses)
{
    const GraphicsSettings* settings = FindGraphicsSettings();
    if (settings == nullptr)
        return nullptr;
    const BuiltinShaderSettings& setting = settings->GetBuiltinShaderSetting(type);
    if (setting.m_Mode == 0)
        return nullptr;
    PPtr<Shader> reference;
    reference.SetInstanceID(setting.m_Shader.GetInstanceID());
    Shader* shader = reference;
    const ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    // The callers ask for two passes because they apply pass 0 and pass 1 by number. The
    // sub-shader count is tested first, since the active index means nothing for a shader that has
    // none.
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0 || runtime->GetSubShader(shader->GetActiveSubShaderIndex()).GetPassCount() < minimumPasses)
        return nullptr;
    return shader;
}

// A cached material of a shader, made again when the shader changes.
Material* CachedMaterial(PPtr<Material>& cache, Shader* shader)
{
    if (shader == nullptr)
        return nullptr;
    // A null shader has already returned above without touching the cache, so switching the
    // setting off and on again finds the earlier material still stored. A stored material that is
    // gone reads as null and is made anew, like one whose shader changed.
    Material* material = cache;
    if (material != nullptr && material->GetShader() == shader)
        return material;
    material = Material::CreateMaterial(shader, 0x3D);
    cache.SetInstanceID(material != nullptr ? material->GetInstanceID() : 0);
    return material;
}

// Null sends RenderDeferredShading to its forward fallback. Pass 0 draws a light into the lighting
// target, pass 1 decodes a low-dynamic-range lighting target into the camera's target.
Material* DeferredMaterial()
{
    static PPtr<Material> cache;
    return CachedMaterial(cache, BuiltinSettingShader(GraphicsSettings::kDeferredShading, 2));
}

// Pass 0 draws the sky and the probes into the reflections target, pass 1 puts that target into
// the lighting.
Material* DeferredReflectionsMaterial()
{
    static PPtr<Material> cache;
    return CachedMaterial(cache, BuiltinSettingShader(GraphicsSettings::kDeferredReflections, 2));
}

// The built-in light meshes (icosahedron, icosphere, pyramid), looked up again whenever the
// stored one is gone; 0 when missing.
PPtr<Mesh> s_LightMeshes[3];

// Run at the start of every light stage. The order of the names is tied to LightVolumeMesh:
// LightMeshOf takes the enum value less one as the index, so the icosahedron must be value 1, the
// icosphere 2 and the pyramid 3. A mesh that is missing leaves ID 0 and is asked for again next
// time.
void LoadLightMeshes()
{
    const char* names[3] = {Manifest::LightVolumes::kIcosahedron, Manifest::LightVolumes::kIcosphere, Manifest::LightVolumes::kPyramid};
    for (int i = 0; i < 3; ++i)
    {
        if (static_cast<Mesh*>(s_LightMeshes[i]) != nullptr)
            continue;
        Mesh* mesh = static_cast<Mesh*>(GetBuiltinResourceManager().GetResource(TypeOf<Mesh>(), names[i]));
        s_LightMeshes[i].SetInstanceID(mesh != nullptr ? mesh->GetInstanceID() : 0);
    }
}

Mesh* LightMeshOf(LightVolumeMesh kind)
{
    // Kinds outside the three meshes answer null, and DrawLightVolume then draws nothing; the quad
    // is handled there before this is called.
    const int index = int(kind) - 1;
    return index >= 0 && index <= 2 ? static_cast<Mesh*>(s_LightMeshes[index]) : nullptr;
}

// The active sub-shader's first pass of a light mode, or null.
ShaderLab::Pass* PassOfLightMode(Shader* shader, int lightMode)
{
    const ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return nullptr;
    ShaderLab::SubShader& subShader = runtime->GetSubShader(shader->GetActiveSubShaderIndex());
    for (int i = 0; i < subShader.GetPassCount(); ++i)
        if (subShader.GetPass(i)->GetLightMode() == lightMode)
            return subShader.GetPass(i);
    return nullptr;
}

Material* PrePassLightMaterial()
{
    static PPtr<Material> cache;
    return CachedMaterial(cache, BuiltinSettingShader(GraphicsSettings::kLegacyDeferredLighting, 2));
}

// The active sub-shader's DEFERRED pass of a shader, or null.
ShaderLab::Pass* DeferredPass(Shader* shader)
{
    const ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return nullptr;
    ShaderLab::SubShader& subShader = runtime->GetSubShader(shader->GetActiveSubShaderIndex());
    for (int i = 0; i < subShader.GetPassCount(); ++i)
        if (subShader.GetPass(i)->GetLightMode() == ShaderLab::kLightModeDeferred)
            return subShader.GetPass(i);
    return nullptr;
}

// The lightmaps of the objects one loop draws: the settings' lighting data held for the loop and
// the decode values set once; the keywords are cleared again at the end.
class ObjectLightmaps
{
public:
    ObjectLightmaps()
    {
        // Without a lightmap source m_Data stays null, Set passes that null on for each object,
        // and the destructor has nothing to release.
        if (LightmapSource* source = FindLightmapSource())
            m_Data = source->AcquireRenderData();
        SetLightmapDecodeProperties(GetGlobalShaderProperties());
    }
    ~ObjectLightmaps()
    {
        ClearLightmapKeywords(ShaderLab::GetGlobalShaderKeywords());
        if (m_Data != nullptr)
            m_Data->Release();
    }
    ObjectLightmaps(const ObjectLightmaps&) = delete;
    ObjectLightmaps& operator=(const ObjectLightmaps&) = delete;

    void Set(GfxDevice& device, const RenderNode& node)
    {
        SetNodeLightmapsForDraw(node, m_Data, ShaderLab::GetGlobalShaderKeywords(), device.GetBuiltinParamValues());
    }

private:
    LightmapRenderData* m_Data = nullptr;
};

// The loops here draw node by node: per-object values go straight to the device's built-ins.
class DeviceValueTarget final : public PerDrawValueTarget
{
public:
    explicit DeviceValueTarget(GfxDevice& device)
        : m_Device(device)
    {
    }
    BuiltinShaderParamValues& GetBuiltins() override { return m_Device.GetBuiltinParamValues(); }
    ShaderPropertySheet& GetPerDrawSheet() override { return m_Sheet; }
    // These loops hand each object's draw to the device before the next object's values are
    // written, so there is nothing to flush when a value changes.
    bool HasPendingDraws() const override { return false; }
    void FlushPendingDraws() override {}

private:
    GfxDevice& m_Device;
    ShaderPropertySheet m_Sheet;
};

// What the objects' light-probe modes read of the scene: its ambient and probes.
ObjectLightingContext ObjectProbeContext()
{
    ObjectLightingContext context;
    FillObjectLightingContext(context);
    return context;
}

// The objects' light-probe proxy volumes: the default volume from the start, so that no value of
// an earlier loop is sampled, then each object's when its volume or probe mode changes.
class ObjectProxyVolumes
{
public:
    ObjectProxyVolumes(GfxDevice& device, const SharedRenderData* shared, const ObjectLightingContext& probeContext)
        : m_Target(device)
        , m_Shared(shared)
        , m_ProbeContext(probeContext)
    {
        SetDefaultProxyVolume(m_Target);
        DefaultProxyVolume(m_Record);
    }
    ObjectProxyVolumes(const ObjectProxyVolumes&) = delete;
    ObjectProxyVolumes& operator=(const ObjectProxyVolumes&) = delete;

    // Returns early when the scene's probes hold no data, which leaves the constructor's default
    // volume in place. The members start at index -1 and mode 0, matching that default, so a run
    // of objects without a volume at mode 0 writes nothing. A change of either value applies the
    // record again, and index -1 tells ApplyProxyVolume that there is no volume.
    void Set(const RenderNode& node)
    {
        if (m_Shared == nullptr || !m_Shared->lightProbesHaveData)
            return;
        const int mode = GetNodeLightmapMode(m_ProbeContext, node, 1);
        GetProxyVolume(m_Shared->proxyVolumes.data(), int(m_Shared->proxyVolumes.size()), node.proxyVolumeIndex, m_Record);
        if (node.proxyVolumeIndex == m_Index && mode == m_Mode)
            return;
        m_Index = node.proxyVolumeIndex;
        m_Mode = mode;
        ApplyProxyVolume(m_Target, m_Record, mode, m_Index != -1);
    }

private:
    DeviceValueTarget m_Target;
    const SharedRenderData* m_Shared;
    ObjectLightingContext m_ProbeContext;
    ProxyVolumeRecord m_Record;
    int m_Index = -1;
    int m_Mode = 0;
};

// "zizav_Ambient", which both deferred paths give their shaders: the scene's ambient sky colour.
void SetDeferredAmbient(GfxDevice& device)
{
    // Leaves the value as it was when the name is not a built-in vector or there are no render
    // settings. A direct write to the built-ins goes together with setting dirty, here and in the
    // other setters of this file.
    int index = -1;
    const RenderSettings* settings = GetRenderSettingsPtr();
    if (!FindBuiltinVectorParam("zizav_Ambient", &index) || index < 0 || settings == nullptr)
        return;
    const ColorRGBAf ambient = settings->GetShaderAmbientSkyColor();
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    builtins.vectors[index] = {ambient.r, ambient.g, ambient.b, ambient.a};
    builtins.dirty = 1;
}

void SetBuiltinVector(GfxDevice& device, const char* name, const Vector4f& value)
{
    int index = -1;
    if (!FindBuiltinVectorParam(name, &index) || index < 0)
        return;
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    builtins.vectors[index] = {value.x, value.y, value.z, value.w};
    builtins.dirty = 1;
}

// The camera's fade centre and type published, and its shadow fade as the shadow data of strength
// 1: (0, far / distance, fade scale, fade bias).
Vector4f PublishDeferredShadowFade(GfxDevice& device, const Camera& camera)
{
    // Strength 1 makes the first component 1 - 1 = 0. The other three are what
    // ComputeDeferredLightFade starts from for each light, with the first replaced by that light's
    // own value.
    return LightShadowData(PublishCameraShadowFade(device, camera), 1.0f);
}

void SetGlobalTexture(const char* name, RenderTexture* texture)
{
    GetGlobalShaderProperties().SetTextureProperty(ShaderLab::GetPropertyID(name), texture->GetTextureID(), kTexDim2D);
}

// Where no "Deferred Depth" is made the shaders read the camera target's own depth texture.
void PublishTargetDepthTexture(RenderTexture& target)
{
    if (target.GetSecondaryTextureID().m_ID == 0)
        return;
    for (const char* name : {"_CameraDepthTexture", "_LastCameraDepthTexture"})
        GetGlobalShaderProperties().SetTextureProperty(ShaderLab::GetPropertyID(name), target.GetSecondaryTextureID(), kTexDim2D);
}

// "Deferred Depth": the depth buffer copied into a temporary depth texture of its own, which both
// deferred paths' lights and what is drawn after them read as the camera's depth texture.
void MakeDeferredDepthTexture(GfxDevice& device, CameraStackState& stack, int width, int height, RenderSurfaceBase* depth, DeferredDepthTextures* out)
{
    // If no temporary can be had, the function returns before touching the globals or out, and the
    // caller goes on with the depth textures published earlier.
    RenderTexture* depthTexture = stack.GetTemporaryBuiltin(5, width, height, 2, 1, 0, 1, 0, 1);
    if (depthTexture == nullptr)
        return;
    depthTexture->SetName("Deferred Depth");
    depthTexture->SetFilterMode(0);
    depthTexture->Create();
    // The copy lets the light shaders sample the depth while the original stays bound as the depth
    // and stencil buffer that the lights are tested against.
    device.ResolveDepthSurface(depth, depthTexture->GetDepthSurface());
    SetGlobalTexture("_CameraDepthTexture", depthTexture);
    SetGlobalTexture("_LastCameraDepthTexture", depthTexture);
    if (out != nullptr)
    {
        out->depth = depthTexture;
        out->standaloneDepth = true;
    }
}

}

// The light's own cookie wins. Otherwise the render settings' spot cookie is bound, whatever the
// light's type, and without that the sheet keeps the texture it had. The deferred lights pass the
// global sheet.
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
    // The floor keeps the division below finite: the position's w holds one over the squared
    // range, 0.01 for a range of 10 and 1e10 at the floor of 0.00001.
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
    // For a light type that DeferredWorldToLight does not know, the matrix stays as it was.
    if (DeferredWorldToLight(light, worldToLight) && FindBuiltinMatrixParam("zizav_WorldToLight", &matrixIndex) && matrixIndex >= 0)
    {
        BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
        builtins.matrices[matrixIndex] = worldToLight;
        builtins.dirty = 1;
    }
    BindLightCookie(light, globals);
    // The light's keywords are written into the global set itself, not a copy.
    // RenderDeferredLights saves the set before the first light and puts it back after the last.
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
// The normal slot carries the corner's view-space point, not a surface normal, so that
// interpolation hands the shader a ray through each pixel. It is given before the vertex it
// belongs to, and corners and rays must be in the same order.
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

// An eye of 2 means the camera's own view: the caller has set the matrices and the rays come from
// ViewportPointToViewSpace. Eye 0 or 1 is for single-pass stereo: the mask is narrowed to that eye
// (1 or 2), the eye gets a unit orthographic projection and an identity view, and the rays come
// from its own frustum. The saved matrices and mask are put back afterwards.
void DrawLightQuad(GfxDevice& device, const Camera& camera, uint32_t channels, const Rectf& rect, float depth, int eye)
{
    // Goes round the rectangle from its origin, along y first: (0, 0, 0.5, 1) gives (0, 0), (0,
    // 1), (0.5, 1), (0.5, 0).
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
        device.SetSinglePassStereoEyeMask(1 << eye);
        Matrix4x4f ortho;
        ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        device.SetStereoMatrix(eye, 0, ortho);
        device.SetStereoMatrix(eye, 1, Matrix4x4f::identity);
        device.SetWorldMatrix(Matrix4x4f::identity);
        camera.ComputeViewportFrustumCorners(rect, depth, eye, rays);
        EmitLightQuad(device, channels, corners, rays);
    }
    device.SetSinglePassStereoEyeMask(savedEyeMask);
}

namespace
{
// A quad over each eye's rectangle just beyond the near plane: once in the camera's own view
// without single-pass stereo, else once per eye.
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

// Draws with the pass the caller has applied, whose SetPass gave channels. RenderDeferredLight may
// call it twice, to mark the volume and then to light it, and both calls must cover the same
// pixels, which sharing this code ensures. A kind without a loaded mesh draws nothing.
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
        // A directional light has no extent and covers the whole viewport; another light is
        // limited to the screen rectangle of its volume, one for each eye.
        const Rectf rects[2] = {light.type == kLightDirectional ? whole : record.screenRects[0], light.type == kLightDirectional ? whole : record.screenRects[1]};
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
        // A spot light of 90 degrees and range 10 has a spread of 10 * tan(45 degrees) = 10. The
        // scale stands to the right of lightToWorld, so the pyramid is stretched in the light's
        // own space first and then turned and moved into the world.
        Matrix4x4f scale;
        scale.SetScale(Vector3f(spread, spread, range));
        matrix = light.lightToWorld;
        matrix *= scale;
    }
    else
    {
        // The mesh stands for a sphere, so the light's rotation is left out and range and position
        // are enough.
        matrix.SetScale(Vector3f(range, range, range));
        matrix.SetPosition(light.position);
    }
    DrawMeshWithMatrix(channels, *mesh, 0, matrix, 0);
}

namespace
{

// The target the lights add into, bound again after a light drew its own shadow map.
struct LightingTarget
{
    RenderSurfaceBase* colour = nullptr;
    RenderSurfaceBase* depth = nullptr;
    RenderTexture* texture = nullptr;
};

// What every light of one light loop draws with.
struct LightLoop
{
    GfxDevice& device;
    Camera& camera;
    const CullingResults& visible;
    const LayerChannelMap& layers;
    Material& lightMaterial;
    int pass;
    // Held by reference because the pre-pass path starts with no colour surface:
    // RenderPrePassLight fills in the same object when it makes the buffer, after this loop was
    // built, and RebindLightingTarget must then see the new surface.
    const LightingTarget& target;
    const ShadowReceiverBox& receivers;
    // The camera's shadow fade (the shadow data of strength 1).
    Vector4f fade;
    Material* marker;
    const DeviceBlendState* noColour;
};

// The light's shadow map when the render drew one for it, else its own drawn now for the loop's
// receivers (the camera's shadow-map cache keeps its texture), the lighting target bound again
// after it.
// The camera and the lighting target back after a pass drew elsewhere.
void RebindLightingTarget(const LightLoop& loop, const Matrix4x4f& projection, const Matrix4x4f& view)
{
    GfxDevice& device = loop.device;
    // SetupRender comes first and the saved matrices after it, so that what stays set is what the
    // lights were drawn with before, whatever the camera installs.
    loop.camera.SetupRender(device, false);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(Matrix4x4f::identity);
    device.SetUserBackfaceMode(false);
    RenderSurfaceBase* colour = loop.target.colour;
    // Bind flags of 0 ask for no discard: the light added so far has to survive the rebinding.
    RenderTexture::SetRenderTargets(1, &colour, loop.target.depth, loop.target.texture, 0, -1, 0, 0);
}

void BindDeferredLightShadow(const LightLoop& loop, const DeferredLightEntry& entry, ForwardShadowLoop& ownShadow)
{
    GfxDevice& device = loop.device;
    ShaderKeywordSet& keywords = ShaderLab::GetGlobalShaderKeywords();
    // A map the render already drew for this light is bound and reused. One is drawn here only
    // when there is none and the entry allows it.
    if (BindRenderShadow(keywords, entry.light->state) || !entry.drawsShadowMap)
        return;
    const Matrix4x4f projection = device.GetProjectionMatrix(), view = device.GetViewMatrix();
    const int maps = GetRenderedShadowMapCount();
    RenderDeferredLightShadow(device, loop.camera, loop.visible, entry.visibleIndex, loop.receivers.Bounds(), ownShadow, keywords);
    // The number of rendered maps tells whether a map was really drawn. If it did not change, the
    // rebinding is spared.
    if (GetRenderedShadowMapCount() != maps)
        RebindLightingTarget(loop, projection, view);
}

// A directional light's shadow is read over the screen: its bound map collected into a mask (the
// lighting target bound again after it); null without a mask, whose keywords are then off.
RenderTexture* CollectDirectionalShadowMask(const LightLoop& loop, const DeferredLightEntry& entry, const ForwardShadowLoop& ownShadow)
{
    if (entry.light->type != kLightDirectional)
        return nullptr;
    GfxDevice& device = loop.device;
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
    const DeferredLightDraw draw = ComputeDeferredLightDraw(record, LightExcludedStencilBits(record.cullingMask, loop.layers));
    // Values, shadow, mask and fade must be complete before the light material's SetPass below,
    // which applies the pass with the keywords and properties set at that moment. The shadow steps
    // come after this call because they work on the same global keyword set that it has just
    // written.
    SetLightValues(device, *record.state, loop.lightMaterial);
    // Held until the light is drawn.
    ForwardShadowLoop ownShadow;
    BindDeferredLightShadow(loop, entry, ownShadow);
    // Back to the pool once the light is drawn.
    const std::unique_ptr<RenderTexture, void (*)(RenderTexture*)> mask(CollectDirectionalShadowMask(loop, entry, ownShadow), &ReleaseDeferredShadowMask);
    const DeferredLightFade lightFade = ComputeDeferredLightFade(loop.fade, record.state->shadowStrength, record.bakeClass);
    SetBuiltinVector(device, "zizav_LightmapFade", lightFade.lightmapFade);
    SetBuiltinVector(device, "_LightShadowData", lightFade.shadowData);
    GetGlobalShaderProperties().SetFloat(ShaderLab::GetPropertyID("_LightAsQuad"), draw.mesh == kLightVolumeQuad ? 1.0f : 0.0f);
    if (draw.markVolume && loop.marker != nullptr)
    {
        const int channels = loop.marker->SetPass(0);
        if (channels >= 0)
        {
            // Both faces of the volume are drawn and a failed depth test inverts the mark bit. A
            // surface in front of the volume fails both faces: two flips, no mark. One behind it
            // fails neither. One inside fails the back face alone: one flip, so it is marked.
            // Culling either side would break that count.
            GfxRasterState noCull;
            noCull.cullMode = 0;
            GfxDepthState testOnly;
            testOnly.depthWrite = 0;
            testOnly.depthFunc = kCompareLessEqual;
            device.SetBlendState(loop.noColour);
            device.SetRasterState(device.CreateRasterState(noCull));
            device.SetDepthState(device.CreateDepthState(testOnly));
            device.SetStencilState(device.CreateStencilState(draw.markStencil), draw.markReference);
            DrawLightVolume(device, loop.camera, record, draw.mesh, uint32_t(channels));
            ++s_Stats.stencilMarks;
        }
    }
    // Applied after the marking because that applied another material's pass. The raster, depth
    // and stencil states are set after SetPass in turn, so that they replace what the pass itself
    // asks for.
    const int channels = loop.lightMaterial.SetPass(loop.pass);
    if (channels < 0)
        return 0;
    GfxRasterState raster;
    // The quad lies at the near plane and stands for a screen area, so it is neither culled nor
    // depth tested; which pixels it lights is left to the stencil and the shader.
    raster.cullMode = draw.mesh == kLightVolumeQuad ? 0 : draw.cullMode;
    GfxDepthState depthState;
    depthState.depthWrite = 0;
    depthState.depthFunc = uint8_t(draw.mesh == kLightVolumeQuad ? kCompareAlways : draw.depthFunc);
    device.SetRasterState(device.CreateRasterState(raster));
    device.SetDepthState(device.CreateDepthState(depthState));
    device.SetStencilState(device.CreateStencilState(draw.stencil), draw.reference);
    DrawLightVolume(device, loop.camera, record, draw.mesh, uint32_t(channels));
    ++s_Stats.lights;
    if (draw.mesh == kLightVolumeQuad)
        ++s_Stats.quads;
    else
        ++s_Stats.volumes;
    return 1;
}

// The light pre-pass's "Light Buffer": made, bound and cleared when its first light draws, so a
// render without lights gets the "Fake Light Buffer" in its place.
struct PrePassLightBuffer
{
    CameraStackState& stack;
    int width, height;
    bool hdr;
    LightingTarget& target;
    RenderTexture* buffer = nullptr;
};

// One light of the light pre-pass: on the first one the light buffer is made and bound (its colour
// with the camera target's depth), its colour alone cleared; then the light drawn into it.
int RenderPrePassLight(const LightLoop& loop, const DeferredLightEntry& entry, PrePassLightBuffer& lightBuffer)
{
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
        lightBuffer.target.colour = buffer->GetColorSurface();
        lightBuffer.target.texture = buffer;
        RenderSurfaceBase* colour = lightBuffer.target.colour;
        RenderTexture::SetRenderTargets(1, &colour, lightBuffer.target.depth, buffer, 0, -1, 0, 0);
        // Depth and stencil are left alone, since they hold the geometry that limits the lights.
        // No light is black for HDR, where lights add up, and white otherwise, where they
        // multiply: two lights that each write 0.5 leave 1 * 0.5 * 0.5 = 0.25.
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
    RenderTexture::SetActive(fake);
    device.Clear(kClearColor, hdr ? ColorRGBAf(0, 0, 0, 0) : ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
    RenderSurfaceBase* colour = fake->GetColorSurface();
    RenderTexture::SetRenderTargets(1, &colour, depth, fake, 0, -1, 0, 0);
    return fake;
}

// Every visible light of the results into the bound lighting target, the main light last, each
// limited by the stencil marks of the geometry pass and shadowed by its map: the render's, or one
// drawn for the light here for the receivers' box; answers the draws made. With a pre-pass light
// buffer the lights draw into it, made on the first light, or into the fake one without lights.
int RenderDeferredLights(GfxDevice& device, Camera& camera, const CullingResults& visible, const LayerChannelMap& layers, Material& lightMaterial, int pass, bool hdr,
    const LightingTarget& target, const ShadowReceiverBox& receivers, PrePassLightBuffer* prePass = nullptr)
{
    int draws = 0;
    LoadLightMeshes();
    const bool wireframe = device.GetWireframe();
    // Light shapes have to be filled even for a wireframe camera, as they would otherwise reach
    // just the pixels under their edges; the setting is restored at the end.
    device.SetWireframe(false);
    device.SetUserBackfaceMode(false);
    ShaderKeywordSet& keywords = ShaderLab::GetGlobalShaderKeywords();
    ShaderKeywordSet savedKeywords = keywords;
    const Vector4f fade = PublishDeferredShadowFade(device, camera);
    SetBuiltinVector(device, "zizav_LightmapFade", fade);
    {
        DeviceMVPMatricesState savedMatrices(device);
        device.SetWorldMatrix(Matrix4x4f::identity);
        // Camera events come in pairs round a stage: 4 and 5 round the geometry, 6 and 7 round the
        // lights, 8 and 9 round the final pass, 21 and 22 round the reflections.
        ExecuteCameraEvent(camera, 6);
        // HDR adds each light to the target (1 and 1). The encoded low-dynamic-range target takes
        // source times destination (2 and 0) instead, which is why it starts out white.
        lightMaterial.SetFloat(ShaderLab::GetPropertyID("_SrcBlend"), hdr ? 1.0f : 2.0f);
        lightMaterial.SetFloat(ShaderLab::GetPropertyID("_DstBlend"), hdr ? 1.0f : 0.0f);
        GfxBlendState noColour;
        // Colour target 0 is the one bound while lights draw, so clearing its mask is enough to
        // keep the marking invisible; the masks opened for targets 1 and 2 touch nothing here.
        for (GfxBlendTargetState& each : noColour.renderTargets)
            each.writeMask = 0;
        noColour.renderTargets[1].writeMask = noColour.renderTargets[2].writeMask = 15;
        const LightLoop loop {device, camera, visible, layers, lightMaterial, pass, target, receivers, fade, Material::GetStencilWriteMaterial(),
            device.CreateBlendState(noColour)};
        const QualitySettings* quality = FindQualitySettings();
        DeferredLightList lights;
        CollectDeferredLights(lights, visible, quality != nullptr ? quality->GetCurrent().shadows : 0);
        const auto drawLight = [&](const DeferredLightEntry& entry) { return prePass != nullptr ? RenderPrePassLight(loop, entry, *prePass) : RenderDeferredLight(loop, entry); };
        for (const DeferredLightEntry& entry : lights.lights)
            draws += drawLight(entry);
        // The main light last.
        if (lights.main.light != nullptr)
            draws += drawLight(lights.main);
        ReleaseDeferredLights(lights);
        // The last light's stencil test would otherwise go on limiting what is drawn next.
        device.SetStencilState(device.CreateStencilState(GfxStencilState()), 0);
        // Each light left its own fade here; the passes that follow get the camera's, with 1 in
        // place of the scale and bias.
        SetBuiltinVector(device, "zizav_LightmapFade", Vector4f(fade.x, fade.y, 1.0f, 1.0f));
        // Reached without a buffer when no light was drawn or no temporary could be had.
        // MakeFakeLightBuffer may answer null as well, which RenderLightPrePass covers with a
        // built-in texture.
        if (prePass != nullptr && prePass->buffer == nullptr)
            prePass->buffer = MakeFakeLightBuffer(device, prePass->stack, hdr, target.depth);
        ExecuteCameraEvent(camera, 7);
    }
    keywords = savedKeywords;
    device.SetWireframe(wireframe);
    return draws;
}
}

namespace
{
// The stencil marking of a probe volume: no colour on target 0, both faces, depth tested without
// writes, the scratch bit inverted where the volume is behind the surface; answers the pass's
// channels, or -1 without the marking shader.
int MarkStencilVolume(GfxDevice& device, uint32_t flag, int reference)
{
    Material* marker = Material::GetStencilWriteMaterial();
    const int channels = marker != nullptr ? marker->SetPass(0) : -1;
    if (channels < 0)
        return -1;
    GfxBlendState noColour;
    noColour.renderTargets[0].writeMask = 0;
    // Stays in force until RestoreColourWrites, which the caller has to call once the volume is
    // drawn.
    device.SetBlendState(device.CreateBlendState(noColour));
    GfxRasterState noCull;
    noCull.cullMode = 0;
    device.SetRasterState(device.CreateRasterState(noCull));
    GfxDepthState testOnly;
    testOnly.depthWrite = 0;
    testOnly.depthFunc = kCompareLessEqual;
    device.SetDepthState(device.CreateDepthState(testOnly));
    // With a flag, pixels whose whole stencil equals reference | flag are left out of the marking;
    // with flag 0 every pixel takes part. The write mask is the mark bit alone, so the inversion
    // cannot disturb the drawn and layer bits.
    const uint8_t compare = flag != 0 ? kCompareNotEqual : kCompareAlways;
    device.SetStencilState(device.CreateStencilState(StencilOnBothFaces(255, kDeferredStencilVolumeMark, compare, kStencilKeep, kStencilKeep, kStencilInvert)),
        int(uint32_t(reference) | flag));
    return channels;
}

void RestoreColourWrites(GfxDevice& device)
{
    device.SetBlendState(device.CreateBlendState(GfxBlendState()));
}

void SetDepthState(GfxDevice& device, int compare, int cull)
{
    GfxDepthState depth;
    depth.depthWrite = 0;
    depth.depthFunc = uint8_t(compare);
    device.SetDepthState(device.CreateDepthState(depth));
    GfxRasterState raster;
    raster.cullMode = uint8_t(cull);
    device.SetRasterState(device.CreateRasterState(raster));
}

// A quad over a viewport rectangle in unit orthographic matrices, per eye in single-pass stereo.
void DrawQuadPerEye(GfxDevice& device, const Camera& camera, uint32_t channels, const Rectf& rect, float depth)
{
    DeviceViewProjMatricesState saved(device);
    LoadUnitOrthoMatrix(0.0f, camera.GetEffectiveFar(), device);
    device.SetWorldMatrix(Matrix4x4f::identity);
    const Rectf rects[2] = {rect, rect};
    DrawLightQuadPerEye(device, camera, channels, rects, depth);
}

void PutVector(BuiltinShaderParamValues& builtins, int index, float x, float y, float z, float w)
{
    builtins.vectors[index] = BuiltinShaderParamValues::Vector {x, y, z, w};
    builtins.dirty = 1;
}

// The cubemap and box the reflections shader reads for one probe (or the sky's reflection).
void SetProbeValues(BuiltinShaderParamValues& builtins, TextureID texture, const Vector4f& hdr, const Vector3f& boxMin, const Vector3f& boxMax,
    const Vector4f& position, float blend)
{
    // The first cube's vectors stand in consecutive slots: decode values, box maximum, box minimum
    // and position, the last with its w saying whether the box projection applies. The blend
    // distance goes into the w of the fourth slot of the second cube's group. The shader reads
    // these slots by place, so the order cannot change here alone.
    builtins.textures[kBuiltinTexSpecCube0][0] = int32_t(texture.m_ID);
    builtins.textures[kBuiltinTexSpecCube0][1] = kTexDimCube;
    PutVector(builtins, kBuiltinVecSpecCube0HDR, hdr.x, hdr.y, hdr.z, hdr.w);
    PutVector(builtins, kBuiltinVecSpecCube0HDR + 1, boxMax.x, boxMax.y, boxMax.z, 1.0f);
    PutVector(builtins, kBuiltinVecSpecCube0HDR + 2, boxMin.x, boxMin.y, boxMin.z, 1.0f);
    PutVector(builtins, kBuiltinVecSpecCube0HDR + 3, position.x, position.y, position.z, position.w);
    PutVector(builtins, kBuiltinVecSpecCube1HDR + 3, 0.0f, 0.0f, 0.0f, blend);
}

// The cleared "Deferred Reflections" target, set with the G-buffer's depth; null when no
// temporary target could be had.
RenderTexture* BeginReflectionsTarget(GfxDevice& device, CameraStackState& stack, int width, int height, bool hdr, RenderSurfaceBase* depth)
{
    const bool halfFloat = hdr && GetGraphicsCaps().renderTextures.supportsFormat[2];
    RenderTexture* texture = stack.GetTemporaryBuiltin(14, width, height, 0, halfFloat ? 2 : 0, 0, 0, 0, 1);
    if (texture == nullptr)
        return nullptr;
    texture->SetName("Deferred Reflections");
    texture->SetFilterMode(0);
    texture->Create();
    RenderSurfaceBase* colour = texture->GetColorSurface();
    RenderTexture::SetRenderTargets(1, &colour, depth, texture, 0, -1, 0, 0);
    // Just the colour is cleared: depth and stencil are the G-buffer's and decide which pixels the
    // probes reach. Pixels that neither the sky nor a probe covers stay black and carry no
    // reflection.
    device.Clear(kClearColor, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    device.SetUserBackfaceMode(false);
    return texture;
}

// The sky's reflection, with the probe values already set, as a quad over every drawn pixel.
void DrawSkyReflection(GfxDevice& device, Camera& camera, Material& material, const DeviceStencilState* drawnStencil, float nearPlane)
{
    const int channels = material.SetPass(0);
    if (channels < 0)
        return;
    // No depth test, as the quad stands for the whole screen; the stencil keeps it to the pixels
    // where the G-buffer pass drew.
    SetDepthState(device, kCompareAlways, 0);
    device.SetStencilState(drawnStencil, int(kDeferredStencilDrawn));
    DrawQuadPerEye(device, camera, uint32_t(channels), Rectf(0, 0, 1, 1), nearPlane * 1.001f);
    ++s_Stats.skyReflections;
}

// Every visible reflection probe as a volume into the "Deferred Reflections" target, over the
// sky's reflection on the whole screen; null when no temporary target could be had.
RenderTexture* RenderDeferredReflections(GfxDevice& device, RenderLoopContext& context, CameraStackState& stack, int width, int height, bool hdr,
    RenderSurfaceBase* depth, Material& material)
{
    Camera& camera = *context.camera;
    RenderTexture* texture = BeginReflectionsTarget(device, stack, width, height, hdr, depth);
    if (texture == nullptr)
        return nullptr;
    ExecuteCameraEvent(camera, 21);

    const float nearPlane = camera.GetEffectiveNear(), farPlane = camera.GetEffectiveFar();
    // The camera looks along its negative z axis. A matrix with no usable axis gives a zero vector
    // instead of a division by nearly zero.
    Vector3f forward = -camera.GetCameraToWorldMatrix().GetAxisZ();
    const float length = Magnitude(forward);
    forward = length > 0.00001f ? forward / length : Vector3f(0, 0, 0);
    // The camera's own position along forward. ComputeDeferredProbeDraw subtracts it, so a probe's
    // centre is measured from the camera.
    const float planeOffset = Dot(forward, context.cameraPosition);

    const DeviceStencilState* defaultStencil = device.CreateStencilState(GfxStencilState());
    const DeviceStencilState* drawnStencil = device.CreateStencilState(StencilOnBothFaces(kDeferredStencilDrawn, 255, kCompareEqual, kStencilKeep, kStencilKeep, kStencilKeep));
    // Asks for both the drawn bit and the mark, then zeroes the mark whether the tests pass or
    // fail, so that the next probe does not meet the marks of this one.
    const DeviceStencilState* markedStencil = device.CreateStencilState(
        StencilOnBothFaces(kDeferredStencilDrawn | kDeferredStencilVolumeMark, kDeferredStencilVolumeMark, kCompareEqual, kStencilZero, kStencilZero, kStencilZero));
    device.SetStencilState(defaultStencil, 0);
    // Without the cube, probes that need a volume are skipped below; the sky and the covering
    // probes still draw as quads.
    Mesh* cube = static_cast<Mesh*>(GetBuiltinResourceManager().GetResource(TypeOf<Mesh>(), Manifest::LightVolumes::kCube));

    // The sky: the default reflection over every drawn pixel.
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    const VisibleReflectionProbeData& probes = context.shared->reflectionProbes;
    const ReflectionProbeRecord::Probe& sky = context.shared->defaultReflection.probes[0];
    const bool hasSky = sky.texture.m_ID != 0;
    const float infinity = std::numeric_limits<float>::infinity();
    // The sky has no box: infinite bounds and a position w of 0 keep the box projection out.
    // Without a sky texture the default cube is bound, so the slot holds a cube either way, but
    // the sky is then not drawn.
    SetProbeValues(builtins, hasSky ? sky.texture : builtintex::GetDefaultTextureID(kTexDimCube), Vector4f(sky.hdr[0], sky.hdr[1], sky.hdr[2], sky.hdr[3]),
        Vector3f(-infinity, -infinity, -infinity), Vector3f(infinity, infinity, infinity), Vector4f(0, 0, 0, 0), 1.0f);
    ShaderPropertySheet& globals = GetGlobalShaderProperties();
    static const int s_LightAsQuad = ShaderLab::GetPropertyID("_LightAsQuad");
    static const int s_SrcBlend = ShaderLab::GetPropertyID("_SrcBlend");
    static const int s_DstBlend = ShaderLab::GetPropertyID("_DstBlend");
    globals.SetFloat(s_LightAsQuad, 1.0f);
    // The sky replaces what the target holds (1 and 0); the probes are then drawn over it with
    // another pair of factors.
    material.SetFloat(s_SrcBlend, 1.0f);
    material.SetFloat(s_DstBlend, 0.0f);
    if (const RenderSettings* settings = GetRenderSettingsPtr())
        SetSHBuiltins(builtins, ShaderLab::GetGlobalShaderKeywords(), settings->GetAmbientProbe(), false);
    if (hasSky)
        DrawSkyReflection(device, camera, material, drawnStencil, nearPlane);

    // The probes, the most important last.
    std::vector<int> order;
    SortDeferredReflectionProbes(probes, order);
    material.SetFloat(s_SrcBlend, 5.0f);
    material.SetFloat(s_DstBlend, 10.0f);
    // Margins just inside both planes: near 0.3 and far 1000 give limits of 0.3003 and 999, so a
    // volume that barely touches a plane counts as reaching it.
    const float nearLimit = nearPlane * 1.001f, farLimit = farPlane * 0.999f;
    for (int index : order)
    {
        const VisibleReflectionProbeData::Probe& probe = probes.probes[size_t(index)];
        const AABB& bounds = probes.bounds[size_t(index)];
        const float blend = probe.blendDistance;
        const Vector3f c = bounds.m_Center, e = bounds.m_Extent;
        // Extents are half sizes: extents of 2 with a blend distance of 1 grow to 3, and the cube
        // is scaled to 6. The volume covers the blend zone too, while the shader gets the box
        // without it, from c - e to c + e.
        const Vector3f grown = e + Vector3f(blend, blend, blend);
        Matrix4x4f matrix;
        matrix.SetScale(grown * 2.0f);
        matrix.SetPosition(c);
        const Vector3f at = probe.localToWorld.GetPosition();
        // The blend distance passed on is at least 0.001, so the shader does not get a zero.
        SetProbeValues(builtins, probe.texture, probe.hdr, c - e, c + e, Vector4f(at.x, at.y, at.z, probe.boxProjection ? 1.0f : 0.0f),
            std::max(blend, 0.001f));
        const DeferredProbeDraw draw = ComputeDeferredProbeDraw(forward, planeOffset, c, e, blend, nearLimit, farLimit);
        globals.SetFloat(s_LightAsQuad, draw.covering ? 1.0f : 0.0f);
        bool marked = false;
        if (draw.markVolume && cube != nullptr)
        {
            const int channels = MarkStencilVolume(device, 0, int(kDeferredStencilDrawn));
            if (channels >= 0)
            {
                DrawMeshWithMatrix(uint32_t(channels), *cube, -1, matrix, 0);
                RestoreColourWrites(device);
                marked = true;
                ++s_Stats.reflectionMarks;
            }
        }
        const int channels = material.SetPass(0);
        if (channels < 0)
            continue;
        if (draw.covering)
        {
            SetDepthState(device, kCompareAlways, 0);
            device.SetStencilState(drawnStencil, int(kDeferredStencilDrawn));
            DrawQuadPerEye(device, camera, uint32_t(channels), Rectf(0, 0, 1, 1), nearLimit);
            ++s_Stats.reflectionQuads;
        }
        else
        {
            if (cube == nullptr)
                continue;
            // With the camera in the volume, the near plane may cut off its near faces. So the far
            // faces are drawn instead, where they lie behind the surface. In the other cases the
            // states of the material's pass stay as SetPass applied them.
            if (draw.insideVolume)
                SetDepthState(device, kCompareGreater, 1);
            if (marked)
                device.SetStencilState(markedStencil, int(kDeferredStencilDrawn | kDeferredStencilVolumeMark));
            else
                device.SetStencilState(drawnStencil, int(kDeferredStencilDrawn));
            DrawMeshWithMatrix(uint32_t(channels), *cube, -1, matrix, 0);
        }
        ++s_Stats.reflectionProbes;
    }
    device.SetStencilState(defaultStencil, 0);
    ExecuteCameraEvent(camera, 22);
    return texture;
}

// The reflections added into the lighting target: added for an HDR camera, multiplied into the
// encoded low-dynamic-range light otherwise.
void ApplyDeferredReflections(GfxDevice& device, const Camera& camera, Material& material, RenderTexture& reflections, bool hdr)
{
    material.SetFloat(ShaderLab::GetPropertyID("_SrcBlend"), hdr ? 1.0f : 2.0f);
    material.SetFloat(ShaderLab::GetPropertyID("_DstBlend"), hdr ? 1.0f : 0.0f);
    ShaderPropertySheet& globals = GetGlobalShaderProperties();
    globals.SetTextureProperty(ShaderLab::GetPropertyID("_CameraReflectionsTexture"), reflections.GetTextureID(), kTexDim2D);
    globals.SetFloat(ShaderLab::GetPropertyID("_LightAsQuad"), 1.0f);
    const int channels = material.SetPass(1);
    if (channels < 0)
        return;
    SetDepthState(device, kCompareAlways, 0);
    device.SetStencilState(device.CreateStencilState(GfxStencilState()), 0);
    DrawQuadPerEye(device, camera, uint32_t(channels), Rectf(0, 0, 1, 1), camera.GetEffectiveNear() * 1.001f);
}
}

// Works with the sphere round the grown box, so the answer errs towards a larger volume. With
// forward along z, the camera at the origin, limits 0.3 and 999, extents (2, 2, 2) and no blend, r
// is 3.46. A centre at z 10 spans 6.54 to 13.46 and is marked; at z 2 it starts at -1.46, so the
// camera counts as inside. Reaching both planes makes the probe a full-screen quad; reaching just
// the far one sets none of the three.
DeferredProbeDraw ComputeDeferredProbeDraw(const Vector3f& forward, float planeOffset, const Vector3f& centre, const Vector3f& extents, float blendDistance,
    float nearLimit, float farLimit)
{
    const float r = Magnitude(extents + Vector3f(blendDistance, blendDistance, blendDistance));
    const float s = Dot(forward, centre) - planeOffset;
    const bool reachesFar = s + r >= farLimit, reachesNear = s - r <= nearLimit;
    DeferredProbeDraw draw;
    draw.covering = reachesFar && reachesNear;
    draw.markVolume = !reachesFar && !reachesNear;
    draw.insideVolume = !draw.covering && reachesNear;
    return draw;
}

// Fills order with indexes into probes, drawn first to last, so later ones lie on top: importance
// 1 before 5, and at equal importance the larger box before the smaller. Importance is compared as
// a signed 16-bit number. A probe without bounds counts as size 0. Where both keys tie the order
// is not fixed, since std::sort is not stable.
void SortDeferredReflectionProbes(const VisibleReflectionProbeData& probes, std::vector<int>& order)
{
    order.clear();
    for (size_t i = 0; i < probes.probes.size(); ++i)
        order.push_back(int(i));
    auto importance = [&](int i) { return int16_t(probes.probes[size_t(i)].importance); };
    auto size = [&](int i) { return size_t(i) < probes.bounds.size() ? SqrMagnitude(probes.bounds[size_t(i)].m_Extent) : 0.0f; };
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        if (importance(a) != importance(b))
            return importance(a) < importance(b);
        return size(a) > size(b);
    });
}

RenderTexture* GetDeferredReflectionsTexture()
{
    // By instance ID: the camera stack may have released the temporary since.
    return s_ReflectionsID != 0 ? dynamic_cast<RenderTexture*>(Object::IDToPointer(s_ReflectionsID)) : nullptr;
}

// Gives the first four layers of the mask, from the lowest up, stencil bits 3 down to 0; the
// others get -1. A mask of 0x120 puts layer 5 on bit 3 and layer 8 on bit 2 and returns 1. The
// result is 3 less the number of layers, so it is -1 at four layers and falls further beyond that.
int BuildLayerChannelMap(LayerChannelMap& map, uint32_t mask)
{
    map.mask = mask;
    map.count = 0;
    int next = 3;
    for (int layer = 0; layer < 32; ++layer)
    {
        map.channels[layer] = -1;
        if ((mask & (1u << layer)) == 0)
            continue;
        ++map.count;
        if (next >= 0)
            map.channels[layer] = next--;
    }
    return 3 - map.count;
}

// The layers that at least one light leaves out. Masks are intersected: one light on every layer
// and one on all but layer 8 leave 0x100 excluded. A record with mask 0 is passed over, as it
// would exclude all layers by itself, and without a usable record nothing is excluded.
uint32_t ExcludedLightLayers(const ActiveLightList& lights)
{
    uint32_t lit = 0xFFFFFFFFu;
    bool any = false;
    for (const ActiveLightRecord& record : lights.records)
        if (record.cullingMask != 0)
        {
            lit &= record.cullingMask;
            any = true;
        }
    return any ? ~lit : 0u;
}

// The bits that must be 0 in a pixel's stencil for this light to reach it. With layer 8 on bit 2
// and a mask lacking layer 8 this is 0x04. Layers without a channel add nothing.
uint32_t LightExcludedStencilBits(uint32_t cullingMask, const LayerChannelMap& map)
{
    if (cullingMask == 0xFFFFFFFFu)
        return 0;
    uint32_t bits = 0;
    for (int layer = 0; layer < 32; ++layer)
        if ((cullingMask & (1u << layer)) == 0 && map.channels[layer] >= 0)
            bits |= 1u << map.channels[layer];
    return bits;
}

// 0x80 says that something was drawn, 0x40 on top that it has no baked lighting: a lightmap index
// of 0xFFFE or more and a probe mode below 2. On a layer mapped to bit 2, an unbaked object gives
// 0xC4 and a lightmapped one 0x84. ComputeDeferredLightDraw builds the light's test from the same
// bits.
uint32_t DeferredObjectStencil(uint16_t lightmapIndex, int lightProbeMode, int layer, const LayerChannelMap& map)
{
    uint32_t value = lightmapIndex >= 0xFFFE && lightProbeMode < 2 ? 0xC0u : 0x80u;
    if (layer >= 0 && layer < 32 && map.channels[layer] >= 0)
        value |= 1u << map.channels[layer];
    return value;
}

namespace
{
// -1, 0 or 1.
template<class T>
int CompareValues(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}
}

// A strict order for std::sort, built as a chain: a later key counts only when the earlier ones
// tie. Sorting value and render queue lead; the keys after them gather objects that share state,
// so that DeferredGBufferJob flushes its batch less often. Entries that tie on every key used give
// false both ways.
bool CompareDeferredObjects(const RenderObjectEntry& a, const RenderObjectEntry& b, const RenderNodeQueue& nodes, bool distanceBuckets)
{
    const RenderNode& x = nodes.nodes[size_t(a.node)];
    const RenderNode& y = nodes.nodes[size_t(b.node)];
    int c = CompareValues(uint32_t(a.sortingValue), uint32_t(b.sortingValue));
    if (c == 0)
        c = CompareValues(a.renderQueue, b.renderQueue);
    const bool xStatic = x.staticBatchSubMeshCount != 0;
    const bool yStatic = y.staticBatchSubMeshCount != 0;
    if (c == 0 && xStatic != yStatic)
        c = xStatic ? -1 : 1;
    if (c == 0 && xStatic)
    {
        // Static batches end the comparison here.
        c = CompareValues(a.materialWord, b.materialWord);
        if (c == 0)
            c = CompareValues(x.meshSortValue, y.meshSortValue);
        if (c == 0)
            c = CompareValues(x.staticBatchFirstSubMesh, y.staticBatchFirstSubMesh);
        return c < 0;
    }
    // The top byte of a float holds its sign and the upper seven exponent bits, so one bucket
    // spans a factor of four: magnitudes from 2 up to 8 share one and 8 opens the next. Within a
    // bucket the lightmap and material keys decide, which keeps batches together at the price of a
    // rough order by distance.
    if (c == 0 && distanceBuckets)
    {
        uint32_t xBits, yBits;
        std::memcpy(&xBits, &a.sortDistance, 4);
        std::memcpy(&yBits, &b.sortDistance, 4);
        c = CompareValues(xBits >> 24, yBits >> 24);
    }
    if (c == 0)
        c = x.GetLightmapIndices() != y.GetLightmapIndices() ? CompareValues(x.GetLightmapIndices(), y.GetLightmapIndices()) : CompareValues(a.materialWord, b.materialWord);
    // Negated, so the larger value comes first; the same goes for the two keys below.
    if (c == 0)
        c = -CompareValues(a.meshAndSubMesh, b.meshAndSubMesh);
    if (c == 0)
        c = -CompareValues(a.sortDistance, b.sortDistance);
    if (c == 0)
        c = -CompareValues(x.orderValue, y.orderValue);
    return c < 0;
}

void SortDeferredObjects(RenderObjectEntry* begin, RenderObjectEntry* end, const RenderNodeQueue& nodes, bool distanceBuckets)
{
    std::sort(begin, end, [&](const RenderObjectEntry& a, const RenderObjectEntry& b) { return CompareDeferredObjects(a, b, nodes, distanceBuckets); });
}

// The entries keep pointers into visible.activeLights.records, so that vector must not change or
// go away while the list is used. visibleIndex is the position in the full record list, not in
// out.lights. The main light is record 0 when the list says it has one; if that record is not
// visible, out.main stays empty.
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
        entry.visibleIndex = int(i);
        // A map of its own needs both a caster record and shadows switched on in the quality
        // level.
        entry.drawsShadowMap = record.shadowCasterRecord != -1 && qualityShadows != 0;
        if (i == 0 && visible.activeLights.hasMainLight)
            out.main = entry;
        else
            out.lights.push_back(entry);
    }
}

void ReleaseDeferredLights(DeferredLightList& list)
{
    list.lights.clear();
    list.main = DeferredLightEntry();
}

// 0: no shadowmask. 1: a fifth target holds it. 2: shadowmasks are used but no more than four
// targets can be bound, so lightmapped objects fall back to the forward loop.
int DeferredShadowmaskMode(bool usesShadowmask, int renderTargetCount)
{
    if (!usesShadowmask)
        return 0;
    return renderTargetCount > 4 ? 1 : 2;
}

// Two separate reasons. With a main light of bake class 1, anything baked is sent away: a lightmap
// index below 0xFFFE or a probe mode of 2 and up. With shadowmaskMode 2, whatever has an index
// other than 0xFFFF goes, so 0xFFFE does not count as lightmapped in the first test and yet falls
// back in the second.
bool DeferredObjectFallsBack(uint16_t lightmapIndex, int lightProbeMode, bool mainLightBakeClassOne, int shadowmaskMode)
{
    if (mainLightBakeClassOne && (lightmapIndex < 0xFFFE || lightProbeMode >= 2))
        return true;
    return lightmapIndex != 0xFFFF && shadowmaskMode == 2;
}

// Called before the classification job that reads the scratch is scheduled. The object count can
// be taken while the sort job is running, because sorting does not change the number of objects.
void FillDeferredRenderLoopScratch(DeferredRenderLoopScratch& scratch, const CullingResults& visible, int objectCount, int renderTargetCount)
{
    scratch.shadowmaskMode = DeferredShadowmaskMode(visible.activeLights.mixedShadowMode, renderTargetCount);
    scratch.mainLightBakeClassOne = MainLightHasBakeClassOne(visible.activeLights);
    scratch.objectCount = objectCount;
}

DeferredRenderLoopScratch::~DeferredRenderLoopScratch()
{
    // Called by its qualified name, as a destructor does not dispatch to derived classes. After a
    // job has released the context the pointer is null and this does nothing.
    DeferredRenderLoopScratch::ReleaseAfterJob();
}

// Gives back the reference that RenderDeferredGBuffer took with AddRef for this job; clearing the
// pointer keeps it from being given back twice.
void DeferredRenderLoopScratch::ReleaseAfterJob()
{
    if (context != nullptr)
        context->Release();
    context = nullptr;
}

DeferredRenderLoop::DeferredRenderLoop(RenderLoopContext& loopContext, dynamic_array<RenderObjectEntry>& fallbackList)
    : context(&loopContext)
    , objects(kMemTempJobAlloc)
    , fallbackMarks(kMemTempJobAlloc)
    , receivers(*loopContext.camera)
    , fallback(&fallbackList)
    , drawOrder(kMemTempJobAlloc)
    , passes(kMemTempJobAlloc)
{
    // A copy of its own, so the sort job can reorder it while the context's opaque list stays as
    // it is.
    objects.insert(objects.end(), loopContext.opaqueList.begin(), loopContext.opaqueList.end());
    // drawOrder is filled with 0, 1, 2 and so on and stays that way: the sort moves the objects
    // themselves. Its values also index passes and fallbackMarks, which therefore match the
    // objects only once the sort is done.
    drawOrder.resize_uninitialized(objects.size());
    for (size_t i = 0; i < drawOrder.size(); ++i)
        drawOrder[i] = int32_t(i);
}

// lightmaps is acquired in RenderDeferredGBuffer and held for the jobs, which read it through the
// loop; it goes when the loop does.
DeferredRenderLoop::~DeferredRenderLoop()
{
    if (lightmaps != nullptr)
        lightmaps->Release();
}

// Runs after the sort and decides for each object between the G-buffer and the fallback list. It
// writes passes, fallbackMarks, layers, receivers and the caller's fallback list, so these may not
// be touched elsewhere until it has finished; the G-buffer jobs are given its fence to wait on.
void ClassifyDeferredObjects(const DeferredRenderLoopScratch& scratch, DeferredRenderLoop& loop, uint32_t excludedLayers)
{
    const RenderNodeQueue& nodes = *loop.context->renderNodes;
    const ObjectLightingContext& probeContext = loop.lightingContext;
    dynamic_array<RenderObjectEntry>& fallback = *loop.fallback;
    fallback.reserve(fallback.size() + loop.objects.size());
    loop.fallbackMarks.clear();
    loop.fallbackMarks.resize_initialized(loop.objects.size(), 0);
    loop.passes.clear();
    loop.passes.resize_initialized(loop.objects.size(), nullptr);
    loop.receiversInFallback = false;
    uint32_t deferredLayers = 0;
    for (const int32_t index : loop.drawOrder)
    {
        const RenderObjectEntry& entry = loop.objects[size_t(index)];
        const RenderNode& node = nodes.nodes[size_t(entry.node)];
        const bool receiver = loop.receivers.Add(node.worldAABB, node.ReceivesShadows());
        ShaderLab::Pass* pass = node.draw.single != nullptr ? DeferredPass(entry.shader) : nullptr;
        if (pass == nullptr)
        {
            // passes stays null for this object, which is how later code tells it from one the
            // G-buffer takes.
            fallback.push_back(entry);
            loop.receiversInFallback = loop.receiversInFallback || receiver;
            continue;
        }
        if (DeferredObjectFallsBack(node.lightmapIndex, GetNodeLightmapMode(probeContext, node, 1), scratch.mainLightBakeClassOne, scratch.shadowmaskMode))
        {
            fallback.push_back(entry);
            loop.fallbackMarks[size_t(index)] |= 1;
            loop.receiversInFallback = loop.receiversInFallback || receiver;
            continue;
        }
        loop.passes[size_t(index)] = pass;
        deferredLayers |= 1u << (node.layer & 31);
    }
    // Just the layers that are both drawn deferred and left out by some light ask for a stencil
    // bit, which saves the four bits for where they matter.
    BuildLayerChannelMap(loop.layers, deferredLayers & excludedLayers);
}

bool MainLightHasBakeClassOne(const ActiveLightList& lights)
{
    return lights.hasMainLight && !lights.records.empty() && lights.records[0].bakeClass == 1;
}

uint32_t DeferredObjectStencil(const RenderNode& node, const ObjectLightingContext& probeContext, const LayerChannelMap& map)
{
    return DeferredObjectStencil(node.lightmapIndex, GetNodeLightmapMode(probeContext, node, 1), int(node.layer), map);
}

// A point light covering at most a quarter of the viewport's height gets the coarse icosahedron, a
// larger one the rounder icosphere. The first eye's rectangle decides for both eyes. Directional
// lights and forced ones use the quad.
LightVolumeMesh ChooseLightVolume(const ActiveLightRecord& light, bool forceQuad)
{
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
    // A volume that is cut by both planes can show neither its front nor its back faces
    // completely, so the light is drawn as a quad instead.
    const bool quad = (light.crossesNearPlane && light.reachesFarPlane) || light.type == kLightDirectional;
    draw.mesh = ChooseLightVolume(light, quad);
    // A light of bake class 1 lights only what has no baked lighting.
    const bool bakedOnly = light.bakeClass == 1;
    // Bake class 1 asks for 0xC0, drawn and unbaked; the others for 0x80, so surfaces with baked
    // lighting pass as well.
    const uint32_t base = bakedOnly ? 0xC0u : 0x80u;
    // Marking counts depth failures of both faces, so neither the near nor the far plane may cut
    // the volume.
    draw.markVolume = !light.crossesNearPlane && !light.reachesFarPlane && !bakedOnly && local;
    if (draw.markVolume)
    {
        // Surfaces inside the volume fail the depth test of its back faces once: the inverted
        // scratch bit marks them.
        draw.markStencil = StencilOnBothFaces(255, kDeferredStencilVolumeMark, excludedBits != 0 ? kCompareNotEqual : kCompareAlways, kStencilKeep,
            kStencilKeep, kStencilInvert);
        // With excluded layers, pixels whose stencil equals the excluded bits joined with 0xC0 are
        // not marked in the first place.
        draw.markReference = int(excludedBits | 0xC0u);
        // The excluded bits are in the read mask but not in the reference, so they have to be 0.
        // All three operations zero the mark, leaving the bit free for the next light.
        draw.stencil = StencilOnBothFaces(uint8_t(excludedBits | base | kDeferredStencilVolumeMark), kDeferredStencilVolumeMark, kCompareEqual,
            kStencilZero, kStencilZero, kStencilZero);
        draw.reference = int(base | kDeferredStencilVolumeMark);
    }
    else
    {
        // No mark here, and the stencil is left unchanged. With excluded bits 0x04 and base 0x80
        // the read mask is 0x84: a pixel of 0x80 or 0xC0 is lit, while one of 0x84 belongs to an
        // excluded layer and is not.
        draw.stencil = StencilOnBothFaces(uint8_t(excludedBits | base), 255, kCompareEqual, kStencilKeep, kStencilKeep, kStencilKeep);
        draw.reference = int(base);
    }
    draw.insideVolume = local && light.crossesNearPlane && !light.reachesFarPlane;
    // From inside, the near plane would cut the front faces, so the back faces are drawn where
    // they lie behind the surface. From outside, the front faces are drawn where they lie before
    // it.
    draw.cullMode = draw.insideVolume ? 1 : 2;
    draw.depthFunc = draw.insideVolume ? kCompareGreater : kCompareLessEqual;
    return draw;
}

// Answers false for other light types and then leaves out as it was. The products for directional
// and spot lights apply from right to left: a world point goes into light space first, then
// through the tiling or the cone, and the shift by a half comes last.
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
        // A size of 0 counts as 1. With size 10, a point 5 units beside the light's axis lands at
        // 5 / 10 + 0.5 = 1, the edge of the cookie.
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
        // An angle of 90 degrees gives a tangent of 1 and a cotangent of 1; a tangent of 0 gives 0
        // instead of a division by zero. The range has the same floor as in SetLightValues.
        const float tangent = std::tan(light.spotAngle * 0.5f * 0.01745329252f);
        Matrix4x4f cone;
        cone.SetPerspectiveCotan(tangent > 0.0f ? 1.0f / tangent : 0.0f, 0.0f, std::max(light.range, 0.00001f));
        Matrix4x4f flip;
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

// The first component of the shadow data is 1 less the strength: 0.75 gives 0.25. Scale and bias
// go to one of the two vectors and are zeroed in the other, by the light's bake class: class 0
// gets them in the shadow data, other classes in the lightmap fade.
DeferredLightFade ComputeDeferredLightFade(const Vector4f& fade, float shadowStrength, int bakeClass)
{
    DeferredLightFade out;
    out.lightmapFade = bakeClass != 0 ? fade : Vector4f(fade.x, fade.y, 0.0f, 0.0f);
    out.shadowData = bakeClass == 0 ? Vector4f(1.0f - shadowStrength, fade.y, fade.z, fade.w) : Vector4f(1.0f - shadowStrength, fade.y, 0.0f, 0.0f);
    return out;
}

const DeferredShadingStats& GetLastDeferredShadingStats()
{
    return s_Stats;
}

// An index past the last run's count answers null, even if the array still holds a pointer there.
// The meaning of an index depends on the path: the light pre-pass keeps normals at 0 and the light
// buffer at 1.
RenderTexture* GetDeferredGBufferTexture(int index)
{
    return index >= 0 && index < s_GBufferCount ? s_GBuffer[index] : nullptr;
}

// Leaves its own texture as the active target, so both callers make the camera's target active
// again right after. Both also call it after the step that publishes the depth texture. If the
// shader, the temporary or the target cannot be had it answers null and the globals keep their old
// textures.
RenderTexture* CombineDepthNormals(GfxDevice& device, CameraStackState& stack, RenderTexture& normals, int width, int height)
{
    static PPtr<Material> cache;
    ScriptMapper* mapper = GetScriptMapper();
    Material* material = CachedMaterial(cache, mapper != nullptr ? mapper->FindShader(EngineString(Manifest::Shaders::kCombineDepthNormals)) : nullptr);
    if (material == nullptr)
        return nullptr;
    RenderTexture* texture = stack.GetTemporaryBuiltin(4, width, height, 0, 0, 0, 1, 0, 1);
    if (texture == nullptr)
        return nullptr;
    texture->SetFilterMode(0);
    texture->SetName("Camera DepthNormals");
    if (!RenderTexture::SetActive(texture))
        return nullptr;
    device.Clear(kClearColor, ColorRGBAf(0.5f, 0.5f, 1.0f, 1.0f), 1.0f, 0);
    // The pre-pass's normals stand where the G-buffer's would be read.
    material->SetTexture(ShaderLab::GetPropertyID("_CameraGBufferTexture2"), normals.GetInstanceID());
    BlitWithMaterial(ShaderLab::GetGlobalShaderKeywords(), nullptr, texture, 0, *material, 0, 0, -1, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
    SetGlobalTexture("_CameraDepthNormalsTexture", texture);
    SetGlobalTexture("_LastCameraDepthNormalsTexture", texture);
    return texture;
}

uint32_t DeferredPackedDrawState(int subShaderIndex, const RenderNode& node)
{
    return (uint32_t(subShaderIndex) & 0x7FFF) | (node.IsMirrored() ? 0x8000u : 0u) | (node.lodFade != 0.0f ? 0x10000u : 0u) | (node.lodFade < 0.0f ? 0x20000u : 0u);
}

// True means that the pending batch must be flushed and the pass applied again. The shader is not
// compared, as the pass already belongs to one.
bool DeferredDrawKeysDiffer(const DeferredGBufferDrawKey& a, const DeferredGBufferDrawKey& b)
{
    return a.material != b.material || a.pass != b.pass || a.packedState != b.packedState || a.lightmapWord != b.lightmapWord || a.stencil != b.stencil;
}

namespace
{
// Stereo instancing and multiview draw both eyes into the slices of the targets.
int StereoTargetSlice(const GfxDevice& device)
{
    const int mode = device.GetSinglePassStereo();
    return mode == 2 || mode == 3 ? -1 : 0;
}
}

// In stereo mode 1 the targets are bound and cleared one by one and then bound together; in the
// other modes one clear reaches them all. bindFlags may discard old contents because a clear
// follows at once.
void ClearGBufferTargets(GfxDevice& device, int count, RenderSurfaceBase* const* colors, RenderTexture* const* textures, RenderSurfaceBase* depth,
    uint32_t mask, int bindFlags)
{
    const int stereoMode = device.GetSinglePassStereo();
    const ColorRGBAf clear(0, 0, 0, 0);
    if (stereoMode == 1)
    {
        for (int i = 0; i < count; ++i)
        {
            RenderTexture::SetRenderTargets(1, &colors[i], depth, textures[i], 0, -1, 0, bindFlags);
            device.Clear(mask, clear, 1.0f, 0);
        }
        // The cleared contents are kept: nothing is discarded on this binding.
        RenderTexture::SetRenderTargets(count, colors, depth, textures[0], 0, -1, 0, 0);
        return;
    }
    RenderTexture::SetRenderTargets(count, colors, depth, textures[0], 0, -1, StereoTargetSlice(device), bindFlags);
    device.Clear(mask, clear, 1.0f, 0);
}

// On success count is 4 or 5 and the classification fence has been handed to the device and
// replaced by an empty one. If a target is missing, count stays 0, targets are all null, no job is
// started and the fence is still the caller's to complete.
void RenderDeferredGBuffer(DeferredRenderLoop& loop, RenderTexture& target, RenderTexture* targets[5], bool hdr, JobFence& classification,
    const DeferredRenderLoopScratch& driverScratch, int& count, RenderSurfaceBase* depthOverride)
{
    GfxDevice& device = GetGfxDevice();
    RenderLoopContext& context = *loop.context;
    Camera& camera = *context.camera;
    CameraStackState* stack = GetRenderManager().GetCurrentStackState();
    count = 0;
    std::fill(targets, targets + 5, nullptr);
    device.SetUserBackfaceMode(false);
    const DeviceStencilState* stencil =
        device.CreateStencilState(StencilOnBothFaces(255, kDeferredStencilGBufferWriteMask, kCompareAlways, kStencilReplace, kStencilKeep, kStencilKeep));
    const bool tenBit = GetGraphicsCaps().renderTextures.supportsFormat[8];
    const int formats[5] = {0, 0, tenBit ? 8 : 0, tenBit ? 8 : 0, 0};
    static const int kBuiltinTypes[5] = {10, 11, 12, 13, 16};
    const int width = target.GetDataWidth(), height = target.GetDataHeight();
    int made = 5;
    RenderSurfaceBase* colors[5] = {};
    RenderSurfaceBase* listed[5] = {};
    RenderTexture* listedTextures[5] = {};
    int listedCount = 0;
    for (int i = 0; i < 5; ++i)
    {
        // An HDR camera's own target takes slot 3, so the light lands in it directly. It is not
        // listed for the common clear, because it gets the camera's clear and not the G-buffer's
        // zeros.
        if (i == 3 && hdr)
        {
            targets[3] = &target;
            colors[3] = target.GetColorSurface();
            continue;
        }
        // The shadowmask slot is made for mode 1 alone; modes 0 and 2 stop at four targets.
        if (i == 4 && driverScratch.shadowmaskMode != 1)
        {
            made = 4;
            break;
        }
        RenderTexture* texture = stack != nullptr ? stack->GetTemporaryBuiltin(kBuiltinTypes[i], width, height, 0, formats[i], 0, i >= 2 ? 1 : 0, 0, 1) : nullptr;
        // The lights need every target: without one nothing is drawn deferred.
        if (texture == nullptr)
        {
            std::fill(targets, targets + 5, nullptr);
            return;
        }
        texture->SetName("Deferred GBuffer");
        texture->SetFilterMode(0);
        texture->Create();
        targets[i] = texture;
        colors[i] = texture->GetColorSurface();
        if (i != 4)
        {
            listedTextures[listedCount] = texture;
            listed[listedCount++] = colors[i];
        }
    }
    RenderSurfaceBase* depth = depthOverride != nullptr ? depthOverride : target.GetDepthSurface();
    if (hdr)
    {
        // The camera's background must be in the target before objects and lights are added to it.
        RenderTexture::SetActive(&target, 0, -1, StereoTargetSlice(device));
        camera.ClearTarget(device, true);
    }
    // A camera that clears nothing keeps the depth and stencil it has; what is cleared needs
    // no earlier contents.
    const bool keepsDepth = camera.GetClearFlags() == Camera::kClearNothing;
    const uint32_t mask = keepsDepth ? uint32_t(kClearColor) : uint32_t(kClearAll);
    const int bindFlags = kRTActivateDiscardColor | (keepsDepth ? 0 : kRTActivateDiscardDepth);
    if (made == 5)
    {
        // Fully lit until a light's shadowmask says otherwise.
        RenderTexture::SetRenderTargets(1, &colors[4], depth, targets[4], 0, -1, 0, 0);
        device.Clear(mask, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
    }
    ClearGBufferTargets(device, listedCount, listed, listedTextures, depth, mask, bindFlags);
    if (!hdr)
    {
        // The lighting target starts at no light, which its encoding stores as white.
        RenderTexture::SetRenderTargets(1, &colors[3], depth, targets[3], 0, -1, 0, 0);
        device.Clear(kClearColor, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
    }
    RenderTexture::SetRenderTargets(made, colors, depth, targets[0], 0, -1, StereoTargetSlice(device), 0);
    device.SetViewMatrix(context.worldToCamera);
    ExecuteCameraEvent(camera, 4);

    if (LightmapSource* source = FindLightmapSource())
    {
        // Acquired once per loop and released by its destructor, so the data stays while jobs use
        // it.
        if (loop.lightmaps == nullptr)
            loop.lightmaps = source->AcquireRenderData();
        source->GetLightmapDecodeValues(loop.lightmapDecode);
        source->GetRealtimeLightmapDecodeValues(loop.realtimeLightmapDecode);
    }

    // The draw order split into the device's jobs, at least one (which then only sets up and
    // tears down its states).
    const int objectCount = int(loop.drawOrder.size());
    const int jobCount = std::max(1, device.GetRenderLoopJobCount(objectCount));
    // Adding one covers the remainder and keeps the step above zero. 100 objects in 4 jobs give 26
    // each, unless the device's minimum is higher: ranges 0 to 26, 26 to 52, 52 to 78 and 78 to
    // 100. With no objects the loop still makes one empty range.
    const int perJob = std::max(device.GetMinRenderLoopNodesPerJob(), objectCount / jobCount + 1);
    dynamic_array<GfxDeviceAsyncCommand::ArgScratch*> scratches(kMemTempAlloc);
    for (int first = 0; first < objectCount || scratches.empty(); first += perJob)
    {
        DeferredRenderLoopScratch* scratch = new DeferredRenderLoopScratch();
        // Each job works on its own copy of the shader state, so the keywords one job switches
        // there do not reach another.
        scratch->passState.CopyFrom(GetShaderGlobalState());
        scratch->shadowmaskMode = driverScratch.shadowmaskMode;
        scratch->mainLightBakeClassOne = driverScratch.mainLightBakeClassOne;
        scratch->objectCount = driverScratch.objectCount;
        scratch->context = &context;
        context.AddRef();
        scratch->stencil = stencil;
        scratch->firstObject = first;
        scratch->endObject = std::min(objectCount, first + perJob);
        scratches.push_back(scratch);
    }
    s_Stats.gbufferJobs = int(scratches.size());
    s_Stats.shadowmaskTarget = made == 5;
    // The jobs wait for the fence, and so see the sorted objects and their passes. The empty fence
    // put in its place afterwards shows the caller that the old one was handed over.
    device.ExecuteRenderJobs(int(scratches.size()), DeferredGBufferJob, scratches.data(), &loop, classification);
    classification = JobFence();
    ExecuteCameraEvent(camera, 5);
    for (GfxDeviceAsyncCommand::ArgScratch* scratch : scratches)
        scratch->Release();
    count = made;
}

namespace
{
// An object's own values before its passes: lightmap offset, LOD fade, light probes and their
// occlusion, proxy volume, and its reflection probes unless the deferred reflections pass draws them.
void SetGBufferObjectValues(PerObjectDrawStates& perObject, DrawBatcher& batcher, const DeferredRenderLoop& loop, const DeferredRenderLoopScratch& scratch,
    const LightProbes* probes, const RenderNode& node, int mode)
{
    const SharedRenderData* shared = loop.context->shared;
    SetLightmapScaleOffset(perObject.lightmap, node);
    SetLODFade(perObject.lodFade, node.lodFade);
    ObjectProbeSource source;
    source.tetrahedron = node.tetrahedron;
    SetObjectSH(perObject.sh, nullptr, probes, source, mode);
    if (shared != nullptr && shared->lightProbesHaveData)
    {
        GetProxyVolume(shared->proxyVolumes.data(), int(shared->proxyVolumes.size()), node.proxyVolumeIndex, perObject.proxyVolume);
        perObject.ApplyProxyVolume(batcher, node.proxyVolumeIndex, mode);
    }
    // Probe occlusion is asked for only where the object has no lightmap, its probe mode is above
    // 1 and the shadowmask has a target to go to.
    GetProbeOcclusion(perObject.occlusion, probes, source, node.lightmapIndex == 0xFFFF && mode > 1 && scratch.shadowmaskMode == 1 ? 1 : 0);
    if ((loop.flags & kDeferredDrawsReflections) == 0 && shared != nullptr)
    {
        ReflectionProbeRecord record;
        GetRendererBlendInfo(shared->reflectionProbes, node, record);
        UpdateReflectionProbes(perObject.reflection, record);
    }
}
}

// Draws the part of the draw order from firstObject up to endObject. Objects are added to a batch
// until the draw key changes; then the batch is flushed and the new states are applied. The loop
// is shared by the jobs and read here, apart from its two atomic counters, which is what the
// const_cast is for.
void DeferredGBufferJob(GfxDeviceAsyncCommand::ArgScratch* scratchArg, const GfxDeviceAsyncCommand::Arg* loopArg)
{
    DeferredRenderLoopScratch& scratch = *static_cast<DeferredRenderLoopScratch*>(scratchArg);
    DeferredRenderLoop& loop = *const_cast<DeferredRenderLoop*>(static_cast<const DeferredRenderLoop*>(loopArg));
    GfxDevice& device = *scratch.device;
    const RenderNodeQueue& nodes = *loop.context->renderNodes;
    const SharedRenderData* shared = loop.context->shared;
    ShaderKeywordSet& keywords = scratch.passState.keywords;
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    SetLightmapDecodeValues(GetGlobalShaderProperties(), loop.lightmapDecode, loop.realtimeLightmapDecode);

    DrawBatcher batcher;
    batcher.Begin(device, nodes, (loop.flags & kDeferredDynamicBatching) != 0, true);
    // The deferred reflections pass draws the probes: the objects' own reflections stay black.
    ReflectionProbeRecord defaults;
    if ((loop.flags & kDeferredDrawsReflections) != 0)
    {
        for (ReflectionProbeRecord::Probe& probe : defaults.probes)
        {
            probe.texture = builtintex::GetBlackCubeTextureID();
            probe.hdr[0] = probe.hdr[1] = 1.0f;
        }
        SetReflectionProbes(batcher, defaults);
    }
    else if (shared != nullptr)
        defaults = shared->defaultReflection;
    PerObjectDrawStates perObject;
    ResetPerObjectDrawStates(perObject, batcher, keywords, defaults);
    const LightProbes* probes = GetLightProbes();

    DeferredGBufferDrawKey last;
    int objectsDrawn = 0;
    for (int k = scratch.firstObject; k < scratch.endObject; ++k)
    {
        const int32_t index = loop.drawOrder[size_t(k)];
        ShaderLab::Pass* deferredPass = loop.passes[size_t(index)];
        // A null pass means the object went to the fallback for want of a DEFERRED pass, the mark
        // that it went there for its baked lighting; drawing it here as well would draw it twice.
        if (deferredPass == nullptr || (loop.fallbackMarks[size_t(index)] & 1) != 0)
            continue;
        const RenderObjectEntry& entry = loop.objects[size_t(index)];
        const RenderNode& node = nodes.nodes[size_t(entry.node)];
        Material* material = node.materials[entry.materialSlot].material;
        Shader* shader = entry.shader;
        const ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
        // A material that switches its DEFERRED passes off draws nothing here.
        if (material == nullptr || runtime == nullptr || MaterialDisablesLightMode(node.materials[entry.materialSlot].data, ShaderLab::kLightModeDeferred))
            continue;
        const int subShaderIndex = entry.subShaderIndex >= 0 ? entry.subShaderIndex : shader->GetActiveSubShaderIndex();
        ShaderLab::SubShader& subShader = runtime->GetSubShader(subShaderIndex);
        DeferredGBufferDrawKey key;
        key.material = node.materials[entry.materialSlot].data;
        key.shader = shader;
        key.packedState = DeferredPackedDrawState(subShaderIndex, node);
        key.lightmapWord = node.GetLightmapIndices();

        const int mode = GetNodeLightmapMode(loop.lightingContext, node, 1);
        SetGBufferObjectValues(perObject, batcher, loop, scratch, probes, node, mode);

        const RenderNodeItem item {entry.node, int(entry.materialSlot)};
        // Lightmapped and probe-lit objects are kept out of instancing, whatever the node's own
        // options say.
        uint32_t stateWord = node.draw.instancingOptions;
        if (mode > 1 || node.lightmapIndex < 0xFFFE)
            stateWord &= ~uint32_t(kDrawBatcherInstancing);
        const uint32_t stencilValue = DeferredObjectStencil(node.lightmapIndex, mode, int(node.layer), loop.layers);
        bool drawn = false;
        // A sub-shader may have several DEFERRED passes; each is drawn, and the object counts
        // once.
        for (int p = 0; p < subShader.GetPassCount(); ++p)
        {
            ShaderLab::Pass* pass = subShader.GetPass(p);
            if (pass->GetLightMode() != ShaderLab::kLightModeDeferred)
                continue;
            key.pass = pass;
            key.stencil = stencilValue;
            if (DeferredDrawKeysDiffer(key, last) || !batcher.IsInstancingCompatible(stateWord))
            {
                // The flush must come before any state changes, as the pending objects belong to
                // the old pass, keywords and stencil value.
                batcher.Flush();
                last = key;
                const uint32_t fadeBits = (key.packedState >> 16) & 3u;
                SetLODFadeKeywords(keywords, fadeBits == 3 ? -1 : int(fadeBits));
                DrawBatcher::SetMirroredSign(device, node.IsMirrored());
                SetupLightmaps(loop.lightmaps, key.lightmapWord, keywords, builtins);
                SetupShadowMaskTexture(scratch.shadowmaskMode == 1, loop.lightmaps, node, keywords, builtins);
                batcher.ApplyPassOf(scratch.passState, *material, *pass, shader, node.draw.instancingOptions, false);
                // The lights test this value later. It is part of the key, so objects with
                // different layer or baked bits do not share a batch.
                device.SetStencilState(scratch.stencil, device.StencilBaseValue() | int(stencilValue));
            }
            batcher.Add(item);
            drawn = drawn || batcher.GetPassChannels() >= 0;
        }
        objectsDrawn += drawn ? 1 : 0;
    }
    batcher.Flush();
    keywords.Disable(kKeywordInstancingOn);
    // What is drawn after the G-buffer is neither lightmapped, fading nor probe-lit.
    ClearLightmapKeywords(keywords);
    SetLODFadeKeywords(keywords, 0);
    keywords.Disable(kKeywordLightProbeSH);
    SetupShadowMaskTexture(false, nullptr, RenderNode(), keywords, builtins);
    device.SetUserBackfaceMode(false);
    DrawBatcher::SetMirroredSign(device, false);
    // Several jobs add to the same counters and just the totals matter, so relaxed order is
    // enough.
    loop.gbufferObjects.fetch_add(objectsDrawn, std::memory_order_relaxed);
    loop.gbufferDraws.fetch_add(batcher.GetDrawCount(), std::memory_order_relaxed);
}

// Used when the camera is not HDR: the encoded light in slot 3 is decoded over the camera's
// cleared target. Answers 1 if the pass was drawn and 0 if not.
int RenderDeferredFinalPass(DeferredRenderLoop& loop, RenderTexture& target, RenderTexture* lighting, RenderSurfaceBase* depthOverride)
{
    GfxDevice& device = GetGfxDevice();
    Camera& camera = *loop.context->camera;
    device.SetUserBackfaceMode(false);
    RenderSurfaceBase* color = target.GetColorSurface();
    RenderTexture::SetRenderTargets(1, &color, depthOverride != nullptr ? depthOverride : target.GetDepthSurface(), &target, 0, -1, StereoTargetSlice(device), 0);
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    ShaderPropertySheet& globals = GetGlobalShaderProperties();
    // 128 is 0x80, the bit DeferredObjectStencil sets for every drawn object.
    globals.SetFloat(ShaderLab::GetPropertyID("_StencilNonBackground"), 128.0f);
    // Runs before the quad, which covers the drawn pixels alone, so the background stays visible
    // round them.
    camera.ClearTarget(device, true);
    const Texture2D* white = builtintex::GetWhiteTexture();
    // Without a lighting target the white texture is read, which in the encoding means no light.
    const TextureID lightBuffer = lighting != nullptr ? lighting->GetTextureID() : (white != nullptr ? white->GetTextureID() : TextureID());
    globals.SetTextureProperty(ShaderLab::GetPropertyID("_LightBuffer"), lightBuffer, kTexDim2D);
    ExecuteCameraEvent(camera, 8);
    int draws = 0;
    Material* deferred = DeferredMaterial();
    if (deferred != nullptr)
    {
        // Where the G-buffer pass drew nothing the camera's own clear stays.
        const DeviceStencilState* drawn = device.CreateStencilState(StencilOnBothFaces(kDeferredStencilDrawn, 0, kCompareEqual, 0, 0, 0));
        if (lighting != nullptr)
            deferred->SetTexture(ShaderLab::GetPropertyID("_LightBuffer"), lighting->GetInstanceID());
        const int channels = deferred->SetPass(1);
        if (channels >= 0)
        {
            DeviceMVPMatricesState savedMatrices(device);
            LoadUnitOrthoMatrix(0.0f, camera.GetEffectiveFar(), device);
            device.SetWorldMatrix(Matrix4x4f::identity);
            device.SetStencilState(drawn, int(kDeferredStencilDrawn));
            const Rectf whole[2] = {Rectf(0, 0, 1, 1), Rectf(0, 0, 1, 1)};
            DrawLightQuadPerEye(device, camera, uint32_t(channels), whole, camera.GetEffectiveNear() * 1.001f);
            device.SetStencilState(device.CreateStencilState(GfxStencilState()), 0);
            ++draws;
        }
    }
    ExecuteCameraEvent(camera, 9);
    device.SetWireframe(wireframe);
    return draws;
}

namespace
{
// Holds plain pointers to the caller's objects and itself lives on the caller's stack, like the
// classification's data below, so all of it has to outlast the job.
struct DeferredSortJobData
{
    DeferredRenderLoop* loop;
    const RenderNodeQueue* nodes;
    bool distanceBuckets;
};

void SortDeferredObjectsJob(void* userData)
{
    const DeferredSortJobData& data = *static_cast<const DeferredSortJobData*>(userData);
    dynamic_array<RenderObjectEntry>& objects = data.loop->objects;
    SortDeferredObjects(objects.data(), objects.data() + objects.size(), *data.nodes, data.distanceBuckets);
}

struct DeferredClassifyJobData
{
    const DeferredRenderLoopScratch* scratch;
    DeferredRenderLoop* loop;
    uint32_t excludedLayers;
};

void ClassifyDeferredObjectsJob(void* userData)
{
    const DeferredClassifyJobData& data = *static_cast<const DeferredClassifyJobData*>(userData);
    ClassifyDeferredObjects(*data.scratch, *data.loop, data.excludedLayers);
}
}

// allObjects is set apart from the answer: true when the camera asks for a depth texture, which
// every fallback object belongs in. A shadow-casting directional main light needs just the shadow
// receivers. On a device without depth-stencil textures the answer is false in both cases.
bool WantsFallbackDepth(const Camera& camera, const ActiveLightList& lights, bool* allObjects)
{
    const bool depth = (camera.GetDepthTextureMode() & kDepthTextureModeDepth) != 0;
    if (allObjects != nullptr)
        *allObjects = depth;
    const bool shadowedSun = lights.hasMainLight && !lights.records.empty() && lights.records[0].type == kLightDirectional && lights.records[0].castsShadows;
    return GetGraphicsCaps().hasDepthStencilTextures && (depth || shadowedSun);
}

// Adds the fallback objects' depth to the G-buffer's, so that what is read from it later includes
// them. When it draws, it leaves color bound with depth, so a caller that draws elsewhere binds
// its own target next. With allObjects false the list shrinks to shadow receivers that have a
// forward base pass.
int RenderFallbackDepth(GfxDevice& device, const RenderLoopContext& context, const dynamic_array<RenderObjectEntry>& fallback, RenderSurfaceBase* color,
    RenderTexture* colorTexture, RenderSurfaceBase* depth, bool allObjects)
{
    if (fallback.empty() || context.shared == nullptr || context.renderNodes == nullptr)
        return 0;
    // Without a depth texture asked for, only what the directional shadow is collected over.
    dynamic_array<RenderObjectEntry> receivers(kMemTempAlloc);
    if (!allObjects)
    {
        const RenderNodeQueue& nodes = *context.renderNodes;
        for (const RenderObjectEntry& entry : fallback)
            if (nodes.nodes[size_t(entry.node)].ReceivesShadows() && PassOfLightMode(entry.shader, ShaderLab::kLightModeForwardBase) != nullptr)
                receivers.push_back(entry);
        if (receivers.empty())
            return 0;
    }
    const dynamic_array<RenderObjectEntry>& list = allObjects ? fallback : receivers;
    if (!RenderTexture::SetRenderTargets(1, &color, depth, colorTexture, 0, -1, 0, 0))
        return 0;
    const bool bias = GetGraphicsCaps().fallbackDepthNeedsBias;
    // The bias is global device state, so it is set round this draw alone and goes back to 0.
    if (bias)
        device.SetGlobalDepthBias(1.0f, 0.0f);
    const int draws = RenderDepthPassForList(device, list, *context.shared, ShaderReplacement(), 0);
    if (bias)
        device.SetGlobalDepthBias(0.0f, 0.0f);
    s_Stats.fallbackDepthObjects = int(list.size());
    return draws;
}

bool MakesDeferredDepthTexture(int renderer)
{
    return renderer == 11 || renderer == 17;
}

// The G-buffer's targets, the depth's clip-to-world matrix and the screen size, as the lights read them.
void PublishGBufferGlobals(int count, const Matrix4x4f& clipToWorld, int width, int height)
{
    static const char* const kGBufferNames[5] = {"_CameraGBufferTexture0", "_CameraGBufferTexture1", "_CameraGBufferTexture2", "_CameraGBufferTexture3",
        "_CameraGBufferTexture4"};
    for (int i = 0; i < count; ++i)
        SetGlobalTexture(kGBufferNames[i], s_GBuffer[i]);
    ShaderPropertySheet& globals = GetGlobalShaderProperties();
    globals.SetMatrix(ShaderLab::GetPropertyID("_DeferredClipToWorld"), clipToWorld.GetPtr());
    const float screen[4] = {float(width), float(height), 1.0f / float(width), 1.0f / float(height)};
    globals.SetVector(ShaderLab::GetPropertyID("_DeferredScreenSize"), screen);
}

// The reflection probes into a target of their own, then the lights, each into the lighting
// target where the stencil lets it, then the reflections added to the light; returns the draws.
int RenderDeferredLighting(GfxDevice& device, RenderLoopContext& context, const CullingResults& visible, DeferredRenderLoop& loop, CameraStackState& stack,
    Material& deferred, int width, int height, bool hdr, RenderSurfaceBase* depth, RenderSurfaceBase* lighting)
{
    Camera& camera = *context.camera;
    int draws = 0;
    Material* reflections = DeferredReflectionsMaterial();
    if (reflections != nullptr)
        loop.flags |= kDeferredDrawsReflections;
    if ((loop.flags & kDeferredDrawsReflections) != 0)
        s_Reflections = RenderDeferredReflections(device, context, stack, width, height, hdr, depth, *reflections);
    s_ReflectionsID = s_Reflections != nullptr ? s_Reflections->GetInstanceID() : 0;
    // The reflections are drawn into a target of their own, so the lighting target is bound here,
    // with the depth and stencil that the lights test.
    RenderTexture::SetRenderTargets(1, &lighting, depth, s_GBuffer[3], 0, -1, 0, 0);
    device.SetViewMatrix(context.worldToCamera);
    // The lights, and the passes after them, read the G-buffer's normals as the camera's.
    SetGlobalTexture("_CameraNormalsTexture", s_GBuffer[2]);
    SetGlobalTexture("_LastCameraNormalsTexture", s_GBuffer[2]);
    draws += RenderDeferredLights(device, camera, visible, loop.layers, deferred, 0, hdr, LightingTarget {lighting, depth, s_GBuffer[3]}, loop.receivers);
    if ((loop.flags & kDeferredDrawsReflections) != 0 && s_Reflections != nullptr)
    {
        RenderTexture::SetRenderTargets(1, &lighting, depth, s_GBuffer[3], 0, -1, 0, 0);
        ApplyDeferredReflections(device, camera, *reflections, *s_Reflections, hdr);
        ++draws;
    }
    return draws;
}

// The composition: an HDR target holds the light already; otherwise the encoded lighting
// target is decoded into the camera's target. Then the depth-normals texture the camera asks
// for, and the target made current again; returns the draws.
int ComposeDeferredShading(GfxDevice& device, DeferredRenderLoop& loop, Camera& camera, CameraStackState& stack, RenderTexture& target, int count, bool hdr,
    int width, int height, DeferredDepthTextures* depthTextures)
{
    int draws = 0;
    if (hdr)
    {
        // An HDR camera has no final pass, but what is attached to the events round it still runs.
        ExecuteCameraEvent(camera, 8);
        ExecuteCameraEvent(camera, 9);
    }
    else
        draws += RenderDeferredFinalPass(loop, target, s_GBuffer[3], nullptr);
    if ((camera.GetDepthTextureMode() & kDepthTextureModeDepthNormals) != 0 && count > 2 && s_GBuffer[2] != nullptr)
    {
        RenderTexture* depthNormals = CombineDepthNormals(device, stack, *s_GBuffer[2], width, height);
        if (depthTextures != nullptr)
            depthTextures->depthNormals = depthNormals;
    }
    // CombineDepthNormals leaves its own texture active, and what follows, the stencil clear
    // included, is meant for the camera's target.
    RenderTexture::SetActive(&target);
    if (camera.GetClearStencilAfterLightingPass())
    {
        device.Clear(kClearStencil, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
        s_Stats.stencilCleared = true;
    }
    return draws;
}

// Answers the draws made and appends to fallback what the caller has to draw forward; the
// context's opaque list is not changed. The stages build on each other: sort, classification,
// G-buffer jobs, fallback depth, depth texture, published globals, reflections, lights and
// composition. Later ones read what earlier ones have drawn or published, so they cannot be
// reordered freely.
int RenderDeferredShading(GfxDevice& device, RenderLoopContext& context, const CullingResults& visible, dynamic_array<RenderObjectEntry>& fallback,
    DeferredDepthTextures* depthTextures)
{
    // The path's keyword changes end with it.
    struct KeywordRestore
    {
        // Copied on entry and put back by the destructor, which covers the early returns too.
        ShaderKeywordSet saved = ShaderLab::GetGlobalShaderKeywords();
        ~KeywordRestore() { ShaderLab::GetGlobalShaderKeywords() = saved; }
    } keywordRestore;
    s_Stats = DeferredShadingStats();
    s_GBufferCount = 0;
    s_Reflections = nullptr;
    s_ReflectionsID = 0;
    Camera& camera = *context.camera;
    CameraStackState* stack = GetRenderManager().GetCurrentStackState();
    RenderTexture* target = camera.GetCurrentTarget();
    Material* deferred = DeferredMaterial();
    // Without the deferred shader (or a target of its own) nothing can be drawn deferred: the
    // objects are drawn forward rather than not at all.
    if (deferred == nullptr || stack == nullptr || target == nullptr || !target->Create())
    {
        fallback.insert(fallback.end(), context.opaqueList.begin(), context.opaqueList.end());
        s_Stats.fallbackObjects = int(fallback.size());
        return 0;
    }
    const RenderNodeQueue& nodes = *context.renderNodes;
    SetDeferredAmbient(device);
    // The objects' passes read the fade without its scale and bias.
    const Vector4f fade = PublishDeferredShadowFade(device, camera);
    SetBuiltinVector(device, "zizav_LightmapFade", Vector4f(fade.x, fade.y, 1.0f, 1.0f));

    // The loop's own order, then classification: objects without a DEFERRED pass, baked objects
    // the main light of bake class 1 lights forward, and lightmapped ones whose shadowmask has no
    // target, fall back to the forward loop. The device releases the loop after its jobs.
    DeferredRenderLoop& loop = *new DeferredRenderLoop(context, fallback);
    // Covers every way out of the function from here on. The driver's scratch is released
    // directly, as the device's jobs have scratches of their own that merely copied its values.
    struct LoopRelease
    {
        GfxDevice& device;
        DeferredRenderLoop& loop;
        DeferredRenderLoopScratch& scratch;
        ~LoopRelease()
        {
            scratch.Release();
            device.ReleaseAsyncCommandArg(&loop);
        }
    } release {device, loop, *new DeferredRenderLoopScratch()};
    DeferredRenderLoopScratch& scratch = release.scratch;
    // Filled before the jobs are scheduled, since the classification reads it.
    FillObjectLightingContext(loop.lightingContext);
    if (const BuildSettings* build = GetBuildSettingsPtr(); build == nullptr || build->GetEnableDynamicBatching())
        loop.flags |= kDeferredDynamicBatching;
    // The sort, then the classification, run as jobs; the G-buffer's device jobs wait for them.
    DeferredSortJobData sortData {&loop, &nodes, UsesOpaqueDistanceBuckets(camera)};
    JobFence sorted;
    ScheduleJob(sorted, SortDeferredObjectsJob, &sortData);
    FillDeferredRenderLoopScratch(scratch, visible, int(loop.objects.size()), GetGraphicsCaps().maxMRTs);
    DeferredClassifyJobData classifyData {&scratch, &loop, ExcludedLightLayers(visible.activeLights)};
    JobFence classified;
    ScheduleJobAfter(classified, ClassifyDeferredObjectsJob, &classifyData, sorted);

    // The G-buffer: albedo, specular, normals (10-bit where the device has it), the lighting
    // target unless the camera renders in HDR (whose target then takes the light), and the
    // shadowmask target when the scene's shadowmasks have room for one.
    const bool hdr = stack->IsHDR();
    const int width = target->GetDataWidth(), height = target->GetDataHeight();
    int count = 0;
    RenderTexture* targets[5] = {};
    RenderDeferredGBuffer(loop, *target, targets, hdr, classified, scratch, count, nullptr);
    // When the G-buffer was not made, the fence is still held here, and the classification has to
    // end before passes and the fallback list are read.
    CompleteFence(classified);
    CompleteFence(sorted);
    s_Stats.fallbackObjects = int(fallback.size());
    // Every target is needed by the lights: without one the objects are drawn forward.
    if (count == 0)
    {
        // Objects without a pass here were put into the list by the classification already; taking
        // just those with one gives each object once.
        for (const int32_t index : loop.drawOrder)
            if (loop.passes[size_t(index)] != nullptr)
                fallback.push_back(loop.objects[size_t(index)]);
        s_Stats.fallbackObjects = int(fallback.size());
        s_Stats.gbufferObjects = 0;
        return 0;
    }
    std::copy(std::begin(targets), std::end(targets), s_GBuffer);
    s_GBufferCount = count;
    // With HDR, slot 3 is the camera's own target and is not counted.
    s_Stats.gbufferTargets = hdr ? count - 1 : count;
    s_Stats.gbufferObjects = loop.gbufferObjects.load(std::memory_order_relaxed);
    int draws = loop.gbufferDraws.load(std::memory_order_relaxed);
    RenderSurfaceBase* depth = target->GetDepthSurface();
    RenderSurfaceBase* colors[4] = {};
    // count is 4 or 5 at this point, so the first four entries are set.
    for (int i = 0; i < 4; ++i)
        colors[i] = s_GBuffer[i]->GetColorSurface();

    // The depth the lights read: the target's depth resolved into a texture of its own.
    const Matrix4x4f clipToWorld = [&] {
        // The device's projection times the world-to-camera matrix, inverted, lets a shader turn a
        // depth sample back into a world position. It is taken before the later stages put their
        // own matrices on the device.
        Matrix4x4f viewProjection = device.GetDeviceProjectionMatrix();
        viewProjection *= context.worldToCamera;
        Matrix4x4f inverse;
        Matrix4x4f::InvertFull(viewProjection, inverse);
        return inverse;
    }();
    // The fallback objects' depth joins the G-buffer's before it is read.
    if (bool allObjects = false; WantsFallbackDepth(camera, visible.activeLights, &allObjects))
    {
        draws += RenderFallbackDepth(device, context, fallback, colors[0], s_GBuffer[0], depth, allObjects);
        // For HDR the camera's target goes back in place of the first G-buffer target, which
        // RenderFallbackDepth binds.
        if (hdr)
            RenderTexture::SetRenderTargets(1, &colors[3], depth, s_GBuffer[3], 0, -1, 0, 0);
    }
    if (MakesDeferredDepthTexture(device.GetRenderer()))
        MakeDeferredDepthTexture(device, *stack, width, height, depth, depthTextures);
    else
        PublishTargetDepthTexture(*target);
    PublishGBufferGlobals(count, clipToWorld, width, height);
    draws += RenderDeferredLighting(device, context, visible, loop, *stack, *deferred, width, height, hdr, depth, colors[3]);
    draws += ComposeDeferredShading(device, loop, camera, *stack, *target, count, hdr, width, height, depthTextures);
    device.SetViewMatrix(context.worldToCamera);
    device.SetUserBackfaceMode(false);
    DrawBatcher::SetMirroredSign(device, false);
    return draws;
}

namespace
{
// The opaque objects whose shader has both pre-pass passes, and the layers they are on; the others
// go to the fallback.
uint32_t TakePrePassObjects(const RenderLoopContext& context, dynamic_array<RenderObjectEntry>& objects, dynamic_array<RenderObjectEntry>& fallback,
    ShadowReceiverBox& receivers)
{
    const RenderNodeQueue& nodes = *context.renderNodes;
    // Sorted in a copy, with the same order as in deferred shading; objects and fallback both
    // receive their entries in that order.
    dynamic_array<RenderObjectEntry> sorted(kMemTempJobAlloc);
    sorted.insert(sorted.end(), context.opaqueList.begin(), context.opaqueList.end());
    SortDeferredObjects(sorted.data(), sorted.data() + sorted.size(), nodes, UsesOpaqueDistanceBuckets(*context.camera));
    uint32_t drawnLayers = 0;
    for (const RenderObjectEntry& entry : sorted)
    {
        const RenderNode& node = nodes.nodes[size_t(entry.node)];
        receivers.Add(node.worldAABB, node.ReceivesShadows());
        // Both passes are needed, as one without the other would give normals without colour or
        // colour without normals. RenderPrePassNormals and RenderPrePassFinal dereference the
        // passes they look up without testing for null and rely on this check.
        if (node.draw.single == nullptr || PassOfLightMode(entry.shader, ShaderLab::kLightModePrepassBase) == nullptr ||
            PassOfLightMode(entry.shader, ShaderLab::kLightModePrepassFinal) == nullptr)
        {
            fallback.push_back(entry);
            continue;
        }
        objects.push_back(entry);
        drawnLayers |= 1u << (node.layer & 31);
    }
    return drawnLayers;
}

// The objects' normals, marking the stencil where objects are drawn.
int RenderPrePassNormals(GfxDevice& device, const RenderLoopContext& context, const dynamic_array<RenderObjectEntry>& objects, const LayerChannelMap& layers,
    RenderTexture* normals, RenderSurfaceBase* depth)
{
    const ObjectLightingContext probeContext = ObjectProbeContext();
    Camera& camera = *context.camera;
    const RenderNodeQueue& nodes = *context.renderNodes;
    RenderSurfaceBase* normalsSurface = normals->GetColorSurface();
    RenderTexture::SetRenderTargets(1, &normalsSurface, depth, normals, 0, -1, 0, 0);
    device.Clear(camera.GetClearFlags() == Camera::kClearNothing ? kClearColor : kClearAll, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    device.SetViewMatrix(context.worldToCamera);
    ExecuteCameraEvent(camera, 4);
    int draws = 0;
    const DeviceStencilState* markStencil =
        device.CreateStencilState(StencilOnBothFaces(255, kDeferredStencilGBufferWriteMask, kCompareAlways, kStencilReplace, kStencilKeep, kStencilKeep));
    for (const RenderObjectEntry& entry : objects)
    {
        const RenderNode& node = nodes.nodes[size_t(entry.node)];
        Material* material = node.materials[entry.materialSlot].material;
        // A material that switches its PREPASSBASE passes off is left out here, not in the final pass.
        if (MaterialDisablesLightMode(node.materials[entry.materialSlot].data, ShaderLab::kLightModePrepassBase))
            continue;
        const int channels = material != nullptr ? material->SetPassWithShader(*PassOfLightMode(entry.shader, ShaderLab::kLightModePrepassBase), entry.shader) : -1;
        if (channels < 0)
            continue;
        ++s_Stats.gbufferObjects;
        // The same stencil value as in the G-buffer path, which is what lets both paths share the
        // light code.
        device.SetStencilState(markStencil, int(DeferredObjectStencil(node, probeContext, layers)));
        device.SetWorldMatrixAndType(node.worldMatrix, node.transformFlags);
        draws += node.draw.single(device, nodes, entry.node, uint32_t(channels), entry.materialSlot);
    }
    device.SetStencilState(device.CreateStencilState(GfxStencilState()), 0);
    ExecuteCameraEvent(camera, 5);
    return draws;
}

// A device of renderer type 8 reads no depth buffer: the objects' PREPASSBASE passes draw again
// into "Deferred BasePassDepth", a depth texture of its own, which becomes the camera's.
RenderTexture* RenderPrePassBaseDepth(GfxDevice& device, const RenderLoopContext& context, const dynamic_array<RenderObjectEntry>& objects, CameraStackState& stack,
    int width, int height)
{
    // Null when no temporary can be had; the caller then publishes no new depth texture. The draws
    // made here are not counted in the run's total.
    RenderTexture* depthTexture = stack.GetTemporaryBuiltin(5, width, height, 2, 1, 0, 1, 0, 1);
    if (depthTexture == nullptr)
        return nullptr;
    depthTexture->SetName("Deferred BasePassDepth");
    depthTexture->Create();
    RenderTexture::SetActive(depthTexture);
    device.Clear(kClearAll, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    device.SetViewMatrix(context.worldToCamera);
    const RenderNodeQueue& nodes = *context.renderNodes;
    ShaderKeywordSet& keywords = ShaderLab::GetGlobalShaderKeywords();
    for (const RenderObjectEntry& entry : objects)
    {
        const RenderNode& node = nodes.nodes[size_t(entry.node)];
        Material* material = node.materials[entry.materialSlot].material;
        ShaderLab::Pass* pass = PassOfLightMode(entry.shader, ShaderLab::kLightModePrepassBase);
        if (material == nullptr || pass == nullptr)
            continue;
        SetLODFadeKeywords(keywords, node.lodFade > 0.0f ? 1 : (node.lodFade < 0.0f ? -1 : 0));
        DrawBatcher::SetMirroredSign(device, node.IsMirrored());
        const int channels = material->SetPassWithShader(*pass, entry.shader);
        if (channels < 0)
            continue;
        device.SetWorldMatrixAndType(node.worldMatrix, node.transformFlags);
        node.draw.single(device, nodes, entry.node, uint32_t(channels), entry.materialSlot);
    }
    // Both settings would outlast the loop, one in the global keywords and one on the device, so
    // they go back to no fade and no mirroring.
    SetLODFadeKeywords(keywords, 0);
    DrawBatcher::SetMirroredSign(device, false);
    return depthTexture;
}

// What the lights read: the depth in its own texture (the target's, a copy, or the base passes'
// drawn again), the normals, the clip-to-world matrix and the screen size.
void PublishPrePassInputs(GfxDevice& device, const RenderLoopContext& context, CameraStackState& stack, RenderTexture& target, RenderTexture* normals,
    const dynamic_array<RenderObjectEntry>& objects, RenderSurfaceBase* depth, int width, int height, DeferredDepthTextures* depthTextures)
{
    Matrix4x4f viewProjection = device.GetDeviceProjectionMatrix();
    viewProjection *= context.worldToCamera;
    Matrix4x4f clipToWorld;
    Matrix4x4f::InvertFull(viewProjection, clipToWorld);
    if (device.GetRenderer() == 8)
    {
        if (RenderTexture* baseDepth = RenderPrePassBaseDepth(device, context, objects, stack, width, height))
        {
            SetGlobalTexture("_CameraDepthTexture", baseDepth);
            SetGlobalTexture("_LastCameraDepthTexture", baseDepth);
            if (depthTextures != nullptr)
            {
                depthTextures->depth = baseDepth;
                depthTextures->standaloneDepth = true;
            }
        }
    }
    else if (MakesDeferredDepthTexture(device.GetRenderer()))
        MakeDeferredDepthTexture(device, stack, width, height, depth, depthTextures);
    else
        PublishTargetDepthTexture(target);
    SetGlobalTexture("_CameraNormalsTexture", normals);
    SetGlobalTexture("_LastCameraNormalsTexture", normals);
    ShaderPropertySheet& globals = GetGlobalShaderProperties();
    globals.SetMatrix(ShaderLab::GetPropertyID("_DeferredClipToWorld"), clipToWorld.GetPtr());
    const float screen[4] = {float(width), float(height), 1.0f / float(width), 1.0f / float(height)};
    globals.SetVector(ShaderLab::GetPropertyID("_DeferredScreenSize"), screen);
}

// The light buffer stage: every light added into the "Light Buffer" (made on the first light),
// else the "Fake Light Buffer" holding no light; answers the draws made.
int RenderLightBuffer(GfxDevice& device, Camera& camera, const CullingResults& visible, const LayerChannelMap& layers, Material& lightMaterial,
    CameraStackState& stack, int width, int height, bool hdr, RenderSurfaceBase* depth, const ShadowReceiverBox& receivers, RenderTexture*& lightBuffer)
{
    LightingTarget target {nullptr, depth, nullptr};
    PrePassLightBuffer prePass {stack, width, height, hdr, target};
    const int draws = RenderDeferredLights(device, camera, visible, layers, lightMaterial, hdr ? 1 : 0, hdr, target, receivers, &prePass);
    // Null here means that neither a real nor a fake light buffer could be had.
    lightBuffer = prePass.buffer;
    return draws;
}

// The objects' colour from the light buffer, through their final pass, into the camera's target.
int RenderPrePassFinal(GfxDevice& device, const RenderLoopContext& context, const dynamic_array<RenderObjectEntry>& objects)
{
    const RenderNodeQueue& nodes = *context.renderNodes;
    int draws = 0;
    ObjectLightmaps lightmaps;
    ObjectProxyVolumes proxyVolumes(device, context.shared, ObjectProbeContext());
    for (const RenderObjectEntry& entry : objects)
    {
        const RenderNode& node = nodes.nodes[size_t(entry.node)];
        Material* material = node.materials[entry.materialSlot].material;
        if (material != nullptr)
        {
            // Written before the pass is applied below, because applying it takes the keywords as
            // they stand.
            lightmaps.Set(device, node);
            proxyVolumes.Set(node);
        }
        // A material that switches its PREPASSFINAL passes off is skipped here, though its normals
        // may have been drawn.
        const int channels = material != nullptr && !MaterialDisablesLightMode(node.materials[entry.materialSlot].data, ShaderLab::kLightModePrepassFinal)
                                 ? material->SetPassWithShader(*PassOfLightMode(entry.shader, ShaderLab::kLightModePrepassFinal), entry.shader)
                                 : -1;
        if (channels < 0)
            continue;
        device.SetWorldMatrixAndType(node.worldMatrix, node.transformFlags);
        draws += node.draw.single(device, nodes, entry.node, uint32_t(channels), entry.materialSlot);
    }
    return draws;
}
}

// The same contract as RenderDeferredShading: the draws made are returned and objects for the
// forward loop are appended to fallback. It draws normals, publishes depth and normals, fills the
// light buffer, then draws the objects again reading it. Objects are sorted and drawn one by one
// in direct calls, without the device jobs of the other path.
int RenderLightPrePass(GfxDevice& device, RenderLoopContext& context, const CullingResults& visible, dynamic_array<RenderObjectEntry>& fallback,
    DeferredDepthTextures* depthTextures)
{
    s_Stats = DeferredShadingStats();
    s_GBufferCount = 0;
    s_Reflections = nullptr;
    Camera& camera = *context.camera;
    CameraStackState* stack = GetRenderManager().GetCurrentStackState();
    RenderTexture* target = camera.GetCurrentTarget();
    Material* lightMaterial = PrePassLightMaterial();
    if (lightMaterial == nullptr || stack == nullptr || target == nullptr || !target->Create())
    {
        fallback.insert(fallback.end(), context.opaqueList.begin(), context.opaqueList.end());
        s_Stats.fallbackObjects = int(fallback.size());
        return 0;
    }
    SetDeferredAmbient(device);
    SetBuiltinVector(device, "zizav_LightmapFade", PublishDeferredShadowFade(device, camera));
    dynamic_array<RenderObjectEntry> objects(kMemTempJobAlloc);
    ShadowReceiverBox receivers(camera);
    const uint32_t drawnLayers = TakePrePassObjects(context, objects, fallback, receivers);
    s_Stats.fallbackObjects = int(fallback.size());
    LayerChannelMap layers;
    BuildLayerChannelMap(layers, drawnLayers & ExcludedLightLayers(visible.activeLights));
    const bool hdr = stack->IsHDR();
    const int width = target->GetDataWidth(), height = target->GetDataHeight();
    RenderSurfaceBase* depth = target->GetDepthSurface();
    device.SetUserBackfaceMode(false);

    RenderTexture* normals = stack->GetTemporaryBuiltin(7, width, height, 0, 0, 0, 1, 0, 1);
    if (normals == nullptr)
    {
        // These objects had been taken out already, so they join the fallback list behind those
        // without the passes and are still drawn.
        fallback.insert(fallback.end(), objects.begin(), objects.end());
        s_Stats.fallbackObjects = int(fallback.size());
        s_Stats.gbufferObjects = 0;
        return 0;
    }
    normals->SetName("Deferred NormalsSpec");
    normals->SetFilterMode(0);
    normals->Create();
    s_GBuffer[0] = normals;
    s_GBufferCount = 1;
    s_Stats.gbufferTargets = 1;
    int draws = RenderPrePassNormals(device, context, objects, layers, normals, depth);
    if (bool allObjects = false; WantsFallbackDepth(camera, visible.activeLights, &allObjects))
        draws += RenderFallbackDepth(device, context, fallback, normals->GetColorSurface(), normals, depth, allObjects);
    PublishPrePassInputs(device, context, *stack, *target, normals, objects, depth, width, height, depthTextures);

    RenderTexture* lightBuffer = nullptr;
    draws += RenderLightBuffer(device, camera, visible, layers, *lightMaterial, *stack, width, height, hdr, depth, receivers, lightBuffer);
    if (lightBuffer != nullptr)
    {
        s_GBuffer[1] = lightBuffer;
        s_GBufferCount = 2;
    }

    // The depth and normals combined for the camera, when it asks for them.
    if ((camera.GetDepthTextureMode() & kDepthTextureModeDepthNormals) != 0)
    {
        RenderTexture* depthNormals = CombineDepthNormals(device, *stack, *normals, width, height);
        if (depthTextures != nullptr)
            depthTextures->depthNormals = depthNormals;
    }

    // The light stage and CombineDepthNormals have bound other targets, while the final pass
    // writes into the camera's.
    RenderTexture::SetActive(target);
    if (camera.GetClearStencilAfterLightingPass())
    {
        device.Clear(kClearStencil, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
        s_Stats.stencilCleared = true;
    }
    // Without a light buffer the final pass reads no light.
    const Texture2D* noLight = hdr ? builtintex::GetBlackTexture() : builtintex::GetWhiteTexture();
    // The built-in texture matters when even the fake light buffer could not be made: black is no
    // light for HDR, white for the encoded light. An empty ID is left if that texture is missing
    // too.
    const TextureID lightBufferID = lightBuffer != nullptr ? lightBuffer->GetTextureID() : (noLight != nullptr ? noLight->GetTextureID() : TextureID());
    GetGlobalShaderProperties().SetTextureProperty(ShaderLab::GetPropertyID("_LightBuffer"), lightBufferID, kTexDim2D);
    device.SetViewMatrix(context.worldToCamera);
    ExecuteCameraEvent(camera, 8);
    draws += RenderPrePassFinal(device, context, objects);
    ExecuteCameraEvent(camera, 9);
    device.SetUserBackfaceMode(false);
    return draws;
}
