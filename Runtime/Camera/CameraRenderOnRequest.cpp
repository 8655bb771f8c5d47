#include "Runtime/Camera/Camera.h"

#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/DeviceMatrixScopes.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderNode.h"
#include "Runtime/Camera/ScriptableRenderContext.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/CameraIntermediateRendererMap.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RendererScene.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <optional>

namespace
{
// What a render outside the camera loop must leave as it found it. The matrices (and the clip
// planes that follow from them) come back through their own scope.
class DeviceRenderState
{
public:
    explicit DeviceRenderState(GfxDevice& device)
        : m_Device(device)
        , m_Matrices(device)
        , m_Viewport(device.GetViewport())
        , m_Scissor(device.GetScissorRect())
        , m_ScissorEnabled(device.IsScissorEnabled())
        , m_Active(RenderTexture::GetActive())
        , m_SRGBWrite(device.GetSRGBWrite())
    {
    }
    ~DeviceRenderState()
    {
        RenderTexture::SetActive(m_Active);
        m_Device.SetViewport(m_Viewport);
        if (m_ScissorEnabled)
            m_Device.SetScissorRect(m_Scissor);
        else
            m_Device.DisableScissor();
        m_Device.SetSRGBWrite(m_SRGBWrite);
    }
    DeviceRenderState(const DeviceRenderState&) = delete;
    DeviceRenderState& operator=(const DeviceRenderState&) = delete;

private:
    GfxDevice& m_Device;
    DeviceMVPMatricesState m_Matrices;
    RectInt m_Viewport;
    RectInt m_Scissor;
    bool m_ScissorEnabled;
    RenderTexture* m_Active;
    bool m_SRGBWrite;
};

void UpdateRenderersAndLights()
{
    RendererScene& scene = GetGlobalIntermediateRenderers();
    scene.PrepareForCulling();
    UpdateRenderersBeforeCameraRender(scene);
}

void WarnRendering(const Camera& camera)
{
    LogString("Attempting to render from a camera that is currently rendering. Create a copy of the camera (Camera.CopyFrom) if you wish "
              "to do this.",
        0, "", 0, kLogModeWarning, camera.GetInstanceID());
}
}

void Camera::RenderOnRequest(uint32_t renderFlags, Shader* replacementShader, const char* replacementTag)
{
    if (m_RenderOnRequestGuard || !IsGfxDevice())
        return;
    m_RenderOnRequestGuard = true;
    const int32_t id = GetInstanceID();
    // Callbacks may destroy the camera: from then on only its ID is safe to use.
    const auto alive = [&] { return Object::IDToPointer(id) == this; };
    UpdateRenderersAndLights();
    if (GetCameraType() != 4)
    {
        GlobalCallbacks::Get().beforeCameraRenderOnRequest.Invoke(*this);
        if (!alive())
            return;
    }
    GfxDevice& device = GetGfxDevice();
    std::optional<DeviceRenderState> saved;
    if ((renderFlags & kRenderNoDeviceStateSave) == 0)
        saved.emplace(device);
    {
        // The camera is a stack of its own, with its temporaries, the current camera and stack
        // state of whoever asked coming back at the end.
        CameraStackScope stack(*this);
        UpdateImplicitAspect();
        const bool beganFrame = !device.IsInsideFrame();
        if (beganFrame)
            device.BeginFrame();
        if (!device.IsValidState())
        {
            m_RenderOnRequestGuard = false;
            if (beganFrame)
                device.EndFrame();
            return;
        }
        UpdateVelocity();
        if (IsScriptableRenderPipelineActive())
            RenderWithScriptablePipeline(renderFlags | kRenderEvenIfDisabled);
        else
        {
            // Asked from within the camera's own culling or render, the request is refused
            // there; the renderers queued for that render stay for it.
            const bool ownRenderOpen = m_IsRendering || m_IsCulling;
            RendererScene& scene = GetGlobalIntermediateRenderers();
            RendererSceneLock lock(scene);
            CullResults visible;
            bool destroyed = false;
            if (CullWithReplacement(visible, replacementShader, replacementTag, &destroyed))
            {
                const uint32_t flags = renderFlags | kRenderEvenIfDisabled | (replacementShader != nullptr ? kRenderNoScriptCallbacks : 0u);
                RenderWithDefaultFunction(device, visible, flags);
            }
            if (!ownRenderOpen)
                ClearCameraIntermediateRenderers(GetCameraIntermediateRendererMap(), id);
        }
        if (beganFrame)
            device.EndFrame();
    }
    if (alive())
        m_RenderOnRequestGuard = false;
}

bool Camera::RenderWithScriptablePipeline(uint32_t)
{
    if (!IsValidForRendering())
        return false;
    if (m_IsRendering)
    {
        WarnRendering(*this);
        return false;
    }
    GfxDevice& device = GetGfxDevice();
    if (!device.IsInsideFrame())
        device.BeginFrame();
    m_IsRendering = true;
    const int32_t id = GetInstanceID();
    const auto alive = [&] { return Object::IDToPointer(id) == this; };
    GlobalCallbacks::Get().beforeCameraRender.Invoke(*this);
    if (!alive())
        return false;
    if (!IsValidForRendering())
    {
        LogString("After executing OnPreRender callback Camera is no longer valid to render.", 0, "", 0, kLogModeWarning, id);
        m_IsRendering = false;
        return false;
    }
    UpdateRenderersAndLights();
    {
        RendererScene& scene = GetGlobalIntermediateRenderers();
        RendererSceneLock lock(scene);
        dynamic_array<Camera*> cameras(kMemTempAlloc);
        cameras.push_back(this);
        RenderWithScriptableRenderPipeline(cameras, nullptr, nullptr);
    }
    if (!alive())
        return true;
    m_CurrentTarget = GetTargetTexture();
    m_IsRendering = false;
    // The GUI layer and the last event come whatever the flags and the enabled state say.
    DrawGUILayerAndFinish(true);
    return true;
}
