// Culling and rendering a camera: its script callbacks, the clear, the scene's loops and the steps after them.
#include "Runtime/Camera/Camera.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Camera/lights/ActiveLights.h"
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/deferred/DeferredRenderLoop.h"
#include "Runtime/Camera/renderloop/DepthPass.h"
#include "Runtime/Camera/effects/FlareLayer.h"
#include "Runtime/Camera/effects/FlareManager.h"
#include "Runtime/Camera/renderloop/ForwardRenderLoop.h"
#include "Runtime/Camera/effects/GUILayer.h"
#include "Runtime/Camera/effects/GraphicsBlit.h"
#include "Runtime/Camera/settings/GraphicsSettings.h"
#include "Runtime/Camera/effects/HaloManager.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/renderloop/MotionVectorRenderLoop.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Runtime/Camera/commands/RenderingCommandBuffer.h"
#include "Runtime/Camera/shadows/ShadowCulling.h"
#include "Runtime/Camera/shadows/ShadowMapRendering.h"
#include "Runtime/Camera/effects/SkyboxRendering.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BillboardCameraState.h"
#include "Runtime/Graphics/CameraIntermediateRendererMap.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Graphics/renderer/RendererScene.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderLab/BuiltinTimeValues.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <algorithm>
#include <cmath>
#include <optional>

int Camera::CalculateRenderingPath() const
{
    int path = m_RenderingPath;
    if (path == -1)
    {
        const GraphicsSettings* settings = FindGraphicsSettings();
        const int tier = GetGraphicsCaps().activeTier;
        const TierGraphicsSettings* tiers[3] = {nullptr, nullptr, nullptr};
        if (settings != nullptr)
        {
            tiers[0] = &settings->m_TierSettings_Tier1;
            tiers[1] = &settings->m_TierSettings_Tier2;
            tiers[2] = &settings->m_TierSettings_Tier3;
        }
        path = tiers[std::clamp(tier, 0, 2)] != nullptr ? tiers[std::clamp(tier, 0, 2)]->renderingPath : 1;
    }
    if (path != 2 && path != 3)
        return path;
    const GraphicsCaps& caps = GetGraphicsCaps();
    if ((path == 2 && !caps.hasLegacyDeferred) || (path == 3 && !caps.hasDeferredShading) || m_Orthographic)
        return 1;
    const Matrix4x4f projection = GetProjectionMatrix();
    if (projection.Get(2, 0) != 0.0f || projection.Get(2, 1) != 0.0f)
        return 1;
    return path;
}

Material* Camera::GetSkyboxMaterial() const
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetSkyboxMaterial() : nullptr;
}

void Camera::RenderSkybox(GfxDevice& device)
{
    Material* material = m_ClearFlags == kClearSkybox ? GetSkyboxMaterial() : nullptr;
    if (material == nullptr)
        return;
    ExecuteCameraEvent(*this, 14);
    ::RenderSkybox(device, material, *this);
    ExecuteCameraEvent(*this, 15);
}

void Camera::ClearTarget(GfxDevice& device, bool excludeDepth) const
{
    uint32_t flags = 0;
    ColorRGBAf color = m_BackGroundColor;
    switch (m_ClearFlags)
    {
    case kClearSkybox:
        if (GetSkyboxMaterial() != nullptr)
        {
            flags = kClearDepth | kClearStencil;
            color = ColorRGBAf(0, 0, 0, 0);
        }
        else
            flags = kClearAll;
        break;
    case kClearSolidColor:
        flags = kClearAll;
        break;
    case kClearDepthOnly:
        flags = kClearDepth | kClearStencil;
        break;
    default:
        break;
    }
    // The background is authored in gamma space.
    const PlayerSettings* player = GetPlayerSettingsIfExists();
    if (player != nullptr && player->GetActiveColorSpace() == 1)
        for (float* channel : {&color.r, &color.g, &color.b})
            *channel = ShaderSheetGammaToLinear(*channel);
    if (excludeDepth)
        flags &= ~uint32_t(kClearDepth | kClearStencil);
    if (flags != 0)
        device.Clear(flags, color, 1.0f, 0);
}

void Camera::ClearRenderRect(GfxDevice& device)
{
    const RectInt pixels = RenderPixelRect();
    const bool stereo = device.GetSinglePassStereo() != 0;
    if (stereo)
    {
        // The two eyes side by side, each at most half of the rectangle.
        const int half = pixels.width / 2;
        const RectInt eyes[2] = {{pixels.x, pixels.y, half, pixels.height}, {pixels.x + half, pixels.y, half, pixels.height}};
        for (int eye = 0; eye < 2; ++eye)
            device.SetStereoViewport(eye, eyes[eye]);
        device.SetStereoScissorRects(eyes);
    }
    device.SetScissorRect(pixels);
    ClearTarget(device);
    device.DisableScissor();
    // The draws after it: one instanced draw splits the whole viewport between the eyes.
    if (stereo)
        for (int eye = 0; eye < 2; ++eye)
            device.SetStereoViewport(eye, device.GetViewport());
}

void Camera::SetupRender(GfxDevice& device, bool clear)
{
    if (!m_IsRendering)
        m_CurrentTarget = GetTargetTexture();
    BindTarget(device);
    RenderTexture* target = m_CurrentTarget;
    m_TargetIsHDR = target != nullptr && IsHDRRenderTextureFormat(target->GetRenderTextureDesc().colorFormat);
    if (m_TargetIsHDR)
        ShaderLab::GetGlobalShaderKeywords().Enable(kKeywordHDROn);
    else
        ShaderLab::GetGlobalShaderKeywords().Disable(kKeywordHDROn);
    device.SetViewport(RenderPixelRect());
    if (clear)
        ClearRenderRect(device);
    // The view-projection is built when the view is set, so the projection goes first.
    device.SetProjectionMatrix(GetProjectionMatrix());
    device.SetViewMatrix(GetWorldToCameraMatrix());
    ShaderLab::SetBuiltinTimeValues(-1.0f);
    SetCameraShaderParameters(device);
    // Billboard shaders turn their quads toward this camera.
    const QualitySettings* quality = FindQualitySettings();
    const bool faceCameraPosition = quality != nullptr && quality->GetCurrent().billboardsFaceCameraPosition;
    SetupBillboardCameraParams(ShaderLab::GetGlobalShaderKeywords(), device.GetBuiltinParamValues(), faceCameraPosition, GetWorldToCameraMatrix(),
        GetCameraToWorldMatrix().MultiplyPoint3(Vector3f(0, 0, 0)));
}

MessageIdentifier kOnPreCull("OnPreCull", MessageIdentifier::kSendToScripts | MessageIdentifier::kDontSendToDisabled);
MessageIdentifier kOnPreRender("OnPreRender", MessageIdentifier::kSendToScripts | MessageIdentifier::kDontSendToDisabled);
MessageIdentifier kOnPostRender("OnPostRender", MessageIdentifier::kSendToScripts | MessageIdentifier::kDontSendToDisabled);

namespace
{
constexpr uint32_t kDontAllowDestructionHideFlag = 64;

// The script side's static camera event; kept once found, looked up again while missing.
void FireScriptCameraEvent(ScriptingMethodPtr& slot, const char* name, Camera& camera)
{
    if (!IsScriptingRuntimeAvailable())
        return;
    if (slot == nullptr)
        slot = FindMethodInAssembly("ZizavEngine.CoreModule.dll", "ZizavEngine", "Camera", name);
    if (slot == nullptr)
        return;
    ScriptingObjectPtr wrapper = Scripting::ScriptingWrapperFor(&camera);
    if (wrapper == nullptr)
        return;
    ScriptCall call(slot);
    call.AddObject(wrapper);
    call.SetContextInstanceID(camera.GetInstanceID());
    call.Invoke(nullptr);
}

// The message to the camera's game object, then the script event. False when the callbacks
// destroyed the camera: it must not be touched again.
bool RunScriptCallbacks(Camera& camera, const MessageIdentifier& message, ScriptingMethodPtr& slot, const char* event)
{
    const int32_t id = camera.GetInstanceID();
    if (GameObject* gameObject = camera.GetGameObjectPtr())
        gameObject->SendMessage(message);
    if (Object::IDToPointer(id) != &camera)
        return false;
    FireScriptCameraEvent(slot, event, camera);
    return Object::IDToPointer(id) == &camera;
}

ScriptingMethodPtr s_FireOnPreCull = nullptr;
ScriptingMethodPtr s_FireOnPreRender = nullptr;
ScriptingMethodPtr s_FireOnPostRender = nullptr;

// The pre-render message and script event, with the camera kept from destruction while they run.
// False when they destroyed it anyway.
bool RunPreRenderCallbacks(Camera& camera)
{
    const uint32_t hideFlags = camera.GetHideFlags();
    camera.SetHideFlags(hideFlags | kDontAllowDestructionHideFlag);
    if (!RunScriptCallbacks(camera, kOnPreRender, s_FireOnPreRender, "FireOnPreRender"))
        return false;
    if ((hideFlags & kDontAllowDestructionHideFlag) == 0)
        camera.SetHideFlags(camera.GetHideFlags() & ~kDontAllowDestructionHideFlag);
    return true;
}

// What is drawn over the scene before the image effects: the flares and the render-object callbacks,
// each between its command-buffer events.
void RenderFlaresAndObjectCallbacks(Camera& camera, const Matrix4x4f& worldToCamera)
{
    ExecuteCameraEvent(camera, 23);
    const FlareLayer* flareLayer = camera.GetGameObject().QueryComponent<FlareLayer>();
    if (FlareManager* flares = GetFlareManager(); flares != nullptr && flareLayer != nullptr && flareLayer->GetEnabled())
        flares->RenderFlares(worldToCamera);
    ExecuteCameraEvent(camera, 24);
    GetRenderManager().InvokeOnRenderObject();
}

// The temporaries of the visible lights' command buffers.
void CleanupVisibleLightCommandBuffers(const CullingResults& visible)
{
    for (const ActiveLightRecord& light : visible.activeLights.records)
        if (light.state != nullptr)
            CleanupLightCommandBuffers(*light.state);
}
}

bool Camera::IsValidForRendering() const
{
    const Rectf& r = m_NormalizedViewPortRect;
    if (r.width <= 0.00001f || r.height <= 0.00001f)
        return false;
    if (r.x >= 1.0f || r.x + r.width <= 0.0f || r.y >= 1.0f || r.y + r.height <= 0.0f)
        return false;
    if (m_FarClip <= m_NearClip)
        return false;
    if (!m_Orthographic && m_NearClip <= 0.0f)
        return false;
    return std::fabs(m_Orthographic ? m_OrthographicSize : m_FieldOfView) >= 0.000001f;
}

bool Camera::CullWithReplacement(CullingResults& visible, Shader* shader, const char* tagName, bool* destroyed, CullingCallback callback)
{
    if (shader == nullptr)
        return CullScene(visible, destroyed, true, nullptr, callback);
    ShaderReplacement replacement;
    replacement.shader = shader;
    if (tagName != nullptr && tagName[0] != '\0')
        replacement.tagID = ShaderLab::GetShaderTagID(tagName);
    return CullScene(visible, destroyed, true, &replacement, callback);
}

bool Camera::CullScene(CullingResults& visible, bool* destroyed, bool evenIfDisabled, const ShaderReplacement* replacement, CullingCallback callback)
{
    *destroyed = false;
    if (m_IsCulling)
    {
        LogString("Recursive culling with the same camera is not possible.", 0, "", 0, kLogModeError, GetInstanceID());
        return false;
    }
    if (!IsValidForRendering())
        return false;
    RenderManager& manager = GetRenderManager();
    const int32_t currentCamera = manager.GetCurrentCameraID();
    CameraStackState* currentState = manager.GetCurrentStackState();
    // The flag covers the callbacks too, so that one culling its own camera again is refused
    // instead of recursing without end.
    m_IsCulling = true;
    if (!RunScriptCallbacks(*this, kOnPreCull, s_FireOnPreCull, "FireOnPreCull"))
    {
        *destroyed = true;
        return false;
    }
    // A camera its callbacks switched off (or whose game object they deactivated) is not drawn.
    if (!evenIfDisabled && (!IsActive() || !GetEnabled()))
    {
        m_IsCulling = false;
        return false;
    }
    if (manager.GetCurrentCameraID() != currentCamera || manager.GetCurrentStackState() != currentState)
        manager.SetCurrent(currentCamera, currentState);
    CullCamera(*this, visible, callback);
    if (replacement != nullptr)
        visible.replacement = *replacement;
    m_IsCulling = false;
    return true;
}

void Camera::SetReplacementShader(Shader* shader, const char* tag)
{
    m_ReplacementShader = shader;
    m_ReplacementTag = EngineString(tag != nullptr ? tag : "");
}

ShaderReplacement Camera::GetReplacement() const
{
    ShaderReplacement replacement;
    replacement.shader = m_ReplacementShader;
    if (replacement.shader != nullptr && !m_ReplacementTag.empty())
        replacement.tagID = ShaderLab::GetShaderTagID(m_ReplacementTag.c_str());
    return replacement;
}

int Camera::Render(GfxDevice& device, bool updateVelocity)
{
    // The scene stays as culled until the render is done; changes made meanwhile wait.
    RendererScene& scene = GetGlobalIntermediateRenderers();
    scene.PrepareForCulling();
    RendererSceneLock lock(scene);
    CullingResults visible;
    bool destroyed = false;
    if (!CullForRender(visible, &destroyed))
        return 0;
    // After the pre-cull callbacks, which may have moved the camera.
    if (updateVelocity)
        UpdateVelocity();
    return RenderWithDefaultFunction(device, visible, kRenderNormalFrame);
}

Camera::DefaultPerformRenderFunction& Camera::DefaultPerformRenderFunction::Instance()
{
    static DefaultPerformRenderFunction instance;
    return instance;
}

namespace
{
// The temporary-texture pool's stereo mode while a camera's image effects run: their temporaries
// take the eye's viewport in stereo. 0 mono, 2 with both eyes in one pass, else 1.
class TemporaryPoolStereoScope
{
public:
    TemporaryPoolStereoScope(bool stereo, const GfxDevice& device)
    {
        const int mode = device.GetSinglePassStereo() != 0 ? 2 : 1;
        GetRenderBufferManager().SetStereoMode(stereo ? mode : 0);
    }
    ~TemporaryPoolStereoScope() { GetRenderBufferManager().SetStereoMode(0); }
    TemporaryPoolStereoScope(const TemporaryPoolStereoScope&) = delete;
    TemporaryPoolStereoScope& operator=(const TemporaryPoolStereoScope&) = delete;
};

// What cannot be drawn deferred, drawn forward after the lights; only the depth-normals texture
// receives it (its depth is in the deferred depth already). Under deferred shading these objects
// are drawn without fog, the scene's fog set again after them.
int RenderForwardFallback(GfxDevice& device, int path, RenderLoopContext& context, const DeferredDepthTextures& depthTextures,
    const dynamic_array<RenderObjectEntry>& fallback)
{
    if (fallback.empty())
        return 0;
    RenderSettings* settings = path == 3 ? GetRenderSettingsPtr() : nullptr;
    const bool fog = settings != nullptr && settings->m_Fog;
    if (settings != nullptr)
        settings->SetFogEnabled(false);
    int draws = PrepareForwardShaderRenderLoop(device, context, fallback, true, true);
    draws += FinishDepthTexturesForList(device, context, depthTextures.depth, depthTextures.depthNormals, fallback, depthTextures.standaloneDepth, true);
    if (settings != nullptr)
        settings->SetFogEnabled(fog);
    return draws;
}
}

int Camera::DefaultPerformRenderFunction::operator()(GfxDevice& device, Camera& camera, CullingResults& visible)
{
    // Outside a camera render the scene gets a context of its own.
    std::optional<ScopedRenderLoopContext> own;
    if (camera.m_RenderLoop.context == nullptr)
        own.emplace(camera, visible, camera.m_RenderLoop, 0);
    RenderLoopContext& context = *camera.m_RenderLoop.context;
    // What the scene's steps do to the wireframe mode stays within the scene.
    const bool wireframe = device.GetWireframe();
    const PlayerSettings* playerSettings = GetPlayerSettingsIfExists();
    device.SetSRGBWrite(playerSettings != nullptr && playerSettings->GetActiveColorSpace() == 1);
    // A replacement shader draws every matching object in one loop instead of the materials'.
    Shader* replacement = visible.replacement.shader;
    int draws = 0;
    // The depth textures a deferred path made of its own buffers, which the objects drawn after
    // it complete.
    DeferredDepthTextures depthTextures;
    if (replacement != nullptr)
        draws = RenderReplacementPass(device, context, *replacement, visible.replacement.tagID);
    else if (const int path = camera.CalculateRenderingPath(); path == 3 || path == 2)
    {
        // What cannot be drawn deferred is drawn forward after the lights; only the depth-normals
        // texture receives it (its depth is in the deferred depth already).
        dynamic_array<RenderObjectEntry> fallback(kMemTempJobAlloc);
        draws = path == 3 ? RenderDeferredShading(device, context, visible, fallback, &depthTextures)
                          : RenderLightPrePass(device, context, visible, fallback, &depthTextures);
        draws += RenderForwardFallback(device, path, context, depthTextures, fallback);
    }
    else
        draws = PrepareForwardShaderRenderLoop(device, context, context.opaqueList, true);
    camera.RenderSkybox(device);
    if (replacement == nullptr)
        draws += RenderMotionVectors(device, context);
    RenderCameraHalos(device, camera, &visible);
    {
        const TemporaryPoolStereoScope pool(camera.m_StereoRenderInProgress || camera.m_RendersStereoEyes, device);
        ExecuteCameraEvent(camera, 12);
        if (!camera.m_RenderLoop.imageEffects.lists[0].empty())
            camera.m_CurrentTarget = RenderOpaqueImageEffects(camera.m_RenderLoop.imageEffects);
        // What the event's command buffers bound is not where the camera's next steps draw.
        camera.SetupRender(device, false);
        ExecuteCameraEvent(camera, 13);
    }
    SetCameraMatricesForPass(device, camera, camera.GetUseJitteredProjectionForTransparent());
    if (replacement == nullptr)
    {
        draws += PrepareForwardShaderRenderLoop(device, context, context.transparentList, false);
        draws += FinishDepthTexturesForList(device, context, depthTextures.depth, depthTextures.depthNormals, context.transparentList,
            depthTextures.standaloneDepth, false);
    }
    SetCameraMatricesForPass(device, camera, true);
    device.SetWireframe(wireframe);
    return draws;
}

int Camera::DefaultPerformEyeRenderFunction::operator()(Camera* camera, CullingResults* visible, uint32_t renderFlags)
{
    if (camera == nullptr || visible == nullptr)
        return 0;
    // The eye's matrices were taken for it already.
    return camera->RenderForEye(GetGfxDevice(), *visible, renderFlags, true);
}

void Camera::FinishRender(GfxDevice& device, CullingResults& visible, uint32_t renderFlags, bool callbacks)
{
    // A camera its callbacks switched off has drawn its scene, but nothing after it.
    const bool postSteps = (renderFlags & kRenderEvenIfDisabled) != 0 || GetEnabled();
    if (postSteps)
    {
        // Flares, the render-object callbacks and the final effects see both eyes too.
        BeginStereoPass(device, renderFlags);
        // A replacement render draws neither flares nor the render-object callbacks.
        if (visible.replacement.shader == nullptr)
            RenderFlaresAndObjectCallbacks(*this, m_RenderMatrices.worldToCamera);
        {
            const TemporaryPoolStereoScope pool(m_StereoRenderInProgress || m_RendersStereoEyes, device);
            ExecuteCameraEvent(*this, 18);
            m_CurrentTarget = RenderFinalImageEffects(m_RenderLoop.imageEffects);
            SetupRender(device, false);
            ExecuteCameraEvent(*this, 19);
        }
        EndStereoPass(device, renderFlags);
    }
    m_CurrentTarget = GetTargetTexture();
    m_IsRendering = false;
    if (postSteps)
        DrawGUILayerAndFinish(callbacks, renderFlags);
    ReleaseRenderTemporaries(&visible);
    // What was queued for this camera was for this render only.
    ClearCameraIntermediateRenderers(GetCameraIntermediateRendererMap(), GetInstanceID());
}

void Camera::ReleaseRenderTemporaries(const CullingResults* visible)
{
    // The temporaries of the visible lights' command buffers, then the camera's own.
    if (visible != nullptr)
        CleanupVisibleLightCommandBuffers(*visible);
    if (m_CommandBuffers != nullptr)
        m_CommandBuffers->CleanupCommandBuffers();
    ReleaseRenderLoopContext(m_RenderLoop);
    ReleaseDepthTextures();
    // A stereo render keeps its maps for the other eye.
    if (!m_RendersStereoEyes && m_ShadowCache != nullptr)
        m_ShadowCache->Clear();
}

int Camera::Render(GfxDevice& device, CullingResults& visible, bool keepMatrices, uint32_t renderFlags, PerformRenderFunction& performRender)
{
    // Results whose culling was skipped (or never ran) show nothing.
    if (!IsValidForRendering() || !visible.cullingComplete)
        return 0;
    if (m_IsRendering)
    {
        LogString("Attempting to render from a camera that is currently rendering. Create a copy of the camera (Camera.CopyFrom) if you "
                  "wish to do this.",
            0, "", 0, kLogModeWarning, GetInstanceID());
        return 0;
    }
    if (!device.IsInsideFrame())
        device.BeginFrame();
    const bool callbacks = (renderFlags & kRenderNoScriptCallbacks) == 0;
    // Outside the render manager's loop the camera is a stack of its own.
    std::optional<CameraStackScope> ownStack;
    if (GetRenderManager().GetCurrentStackState() == nullptr)
        ownStack.emplace(*this);
    CameraStackState& stack = *GetRenderManager().GetCurrentStackState();
    m_IsRendering = true;
    const int32_t id = GetInstanceID();
    GlobalCallbacks::Get().beforeCameraRender.Invoke(*this);
    if (Object::IDToPointer(id) != this)
        return 0;

    if (callbacks && !RunPreRenderCallbacks(*this))
        return 0;
    if (!IsValidForRendering())
    {
        LogString("After executing OnPreRender callback Camera is no longer valid to render.", 0, "", 0, kLogModeWarning, GetInstanceID());
        m_IsRendering = false;
        return 0;
    }

    if (!keepMatrices)
    {
        m_RenderMatrices.worldToCamera = GetWorldToCameraMatrix();
        m_RenderMatrices.projection = GetProjectionMatrix();
        m_RenderMatrices.position = GetCameraToWorldMatrix().GetPosition();
    }
    m_CurrentTarget = stack.GetIntermediateOrTarget();
    // Every loop of this render (the depth textures' too) reads one context, released at the end
    // (a camera its callbacks destroy releases it with its holder).
    BeginRenderLoopContext(*this, visible, m_RenderLoop, 0);
    // The depth textures are drawn before the scene, which then binds the camera's target again.
    RenderDepthTextures(device, WantsScreenSpaceShadows(*this, visible) ? kDepthTextureModeDepth : 0);
    // The main light's shadow map, drawn before the scene and sampled by its forward passes.
    if (m_ShadowCache == nullptr)
        m_ShadowCache = CreateShadowCache();
    // What an interrupted render left is not of this one.
    if (!m_RendersStereoEyes)
        m_ShadowCache->Clear();
    // The forward loops of the default path draw their maps themselves; the deferred paths, a
    // replacement shader and other render functions get them drawn before the scene.
    std::optional<ForwardShadowRenderScope> loopShadows;
    std::optional<ForwardShadowScope> shadows;
    const int path = CalculateRenderingPath();
    if (&performRender == &DefaultPerformRenderFunction::Instance() && visible.replacement.shader == nullptr && path != 2 && path != 3)
        loopShadows.emplace(*this, visible, *m_ShadowCache, m_RendersStereoEyes);
    else
        shadows.emplace(device, *this, visible, *m_ShadowCache, m_RendersStereoEyes);
    SetupRender(device, false);
    if (PrepareStackTarget(stack))
        SetupRender(device, false);
    // One pass for both eyes: the scene's draws serve both, the clear first.
    BeginStereoPass(device, renderFlags);
    ClearRenderRect(device);
    // A camera scaled to a mirror turns every triangle around on screen: the winding flips with
    // it, on top of an inversion a script asked for. A view a script set is the script's care.
    if (IsMirroredByItsTransform())
        device.SetUserBackfaceMode(!device.GetUserBackfaceMode());
    int draws = performRender(device, *this, visible);
    const bool alive = !callbacks || RunScriptCallbacks(*this, kOnPostRender, s_FireOnPostRender, "FireOnPostRender");
    // The camera may be gone by now: nothing of it is read.
    EndStereoPass(device, renderFlags);
    // Inverted culling set for this camera's scene must not reach the next one.
    device.SetUserBackfaceMode(false);
    if (!alive)
        return draws;

    FinishRender(device, visible, renderFlags, callbacks);
    return draws;
}

bool Camera::PrepareStackTarget(CameraStackState& stack)
{
    // A lone camera that keeps the colour drawn before it, but draws into an intermediate of its
    // stack, starts from what its final target shows under its rectangle.
    const int type = stack.GetTargetType();
    if (type == kStackTargetDirect || type == kStackTargetBackBuffer || !stack.IsFirstCamera() || !stack.IsLastCamera())
        return false;
    if (m_ClearFlags != kClearDepthOnly && m_ClearFlags != kClearNothing)
        return false;
    RenderTexture* current = m_CurrentTarget;
    RenderTexture* final = GetTargetTexture();
    if (current == nullptr || current == final)
        return false;
    RenderTexture* previous = RenderTexture::GetActive();
    RenderTexture::SetActive(final);
    const RectInt pixels = GetCameraPixelRect();
    const int finalSamples = final != nullptr ? final->GetRenderTextureDesc().antiAliasing : 1;
    const RenderTextureDesc& currentDesc = current->GetRenderTextureDesc();
    if (currentDesc.antiAliasing == finalSamples && current->GetDataWidth() == pixels.width && current->GetDataHeight() == pixels.height)
        current->GrabPixels(pixels.x, pixels.y, pixels.width, pixels.height);
    else
    {
        // A grab copies pixel for pixel and keeps the sample count: another sample count or size
        // goes through a plain texture of the rectangle's size and a blit.
        RenderTextureDesc desc = currentDesc;
        desc.width = pixels.width;
        desc.height = pixels.height;
        desc.antiAliasing = 1;
        desc.depthFormat = 0;
        if (RenderTexture* grabbed = GetRenderBufferManager().GetTempBuffer(desc))
        {
            grabbed->GrabPixels(pixels.x, pixels.y, pixels.width, pixels.height);
            BlitTexture(ShaderLab::GetGlobalShaderKeywords(), grabbed, current, 0, Vector2f(1, 1), Vector2f(0, 0), false);
            GetRenderBufferManager().ReleaseTempBuffer(grabbed);
        }
    }
    if (m_ClearFlags == kClearNothing)
    {
        RenderTexture::SetActive(current);
        GetGfxDevice().Clear(kClearDepth | kClearStencil, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    }
    RenderTexture::SetActive(previous);
    return true;
}

void Camera::DrawGUILayerAndFinish(bool drawLayer, uint32_t renderFlags)
{
    GUILayer* layer = drawLayer ? GetGameObject().QueryComponent<GUILayer>() : nullptr;
    if (layer != nullptr && layer->GetEnabled())
    {
        constexpr uint32_t kStereoFlags = kRenderSinglePassStereo | kRenderStereoInstancing | kRenderStereoMultiview;
        if ((renderFlags & kStereoFlags) == 0)
        {
            const RectInt pixels = GetCameraPixelRect();
            GUILayer::DrawElements(Rectf(float(pixels.x), float(pixels.y), float(pixels.width), float(pixels.height)), GetCullingMask());
        }
        else
        {
            // Each eye draws the layer into its own viewport: the GUI's pixel matrices go to both
            // eyes, and one instanced draw places each eye's copy in its half of the device's
            // viewport, so an eye's pixels are those of a render for that eye alone.
            GfxDevice& device = GetGfxDevice();
            BeginStereoPass(device, renderFlags);
            SinglePassStereoState& stereo = device.GetSinglePassStereoState();
            const bool mirror = stereo.GetMirror();
            stereo.SetMirror(true);
            // Switching eyes keeps the active eye's viewport on the device; one instanced draw
            // splits the device's viewport between the eyes.
            RectInt eye = device.GetViewport();
            if ((renderFlags & kRenderSinglePassStereo) == 0 && (renderFlags & kRenderStereoInstancing) != 0)
                eye.width /= 2;
            GUILayer::DrawElements(Rectf(float(eye.x), float(eye.y), float(eye.width), float(eye.height)), GetCullingMask());
            stereo.SetMirror(mirror);
            EndStereoPass(device, renderFlags);
        }
    }
    ExecuteCameraEvent(*this, 20);
}

bool Camera::ShadowsEnabled() const
{
    return IsShadowRenderingEnabled(true);
}
