/*
 * Renders a camera on demand, either into its usual target or into the faces of a cubemap.
 * RenderOnRequest and RenderToCubemap set up a camera stack of one, save the device state (a
 * request can opt out), and then go through the scriptable pipeline when one is active, or through
 * culling and RenderWithDefaultFunction when none is. User callbacks run on the way and may
 * destroy the camera, so the code keeps its instance ID and looks it up again before touching
 * members. A device frame is ended here by whichever of the two entry points began it.
 */
#include "Runtime/Camera/Camera.h"

#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/DeviceMatrixScopes.h"
#include "Runtime/Camera/effects/GraphicsBlit.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/Camera/commands/ScriptableRenderContext.h"
#include "Runtime/Camera/shadows/ShadowMapSetup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/CameraIntermediateRendererMap.h"
#include "Runtime/Graphics/textures/Cubemap.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Graphics/renderer/RendererScene.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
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
    // The body runs before the members are destroyed, so m_Matrices comes back last, after target,
    // viewport, scissor and sRGB write.
    ~DeviceRenderState()
    {
        // The target goes back first, so that anything the binding does to the viewport or scissor
        // is overwritten by the saved values below.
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

// Renders even if the camera is disabled, since kRenderEvenIfDisabled is added on both paths. The
// replacement shader and tag reach the built-in path alone; the scriptable path gets neither.
void Camera::RenderOnRequest(uint32_t renderFlags, Shader* replacementShader, const char* replacementTag)
{
    // The guard stops recursion: a beforeCameraRenderOnRequest callback that asks for the same
    // camera again returns here at once instead of calling the list again.
    if (m_RenderOnRequestGuard || !IsGfxDevice())
        return;
    m_RenderOnRequestGuard = true;
    const int32_t id = GetInstanceID();
    // Callbacks may destroy the camera: from then on only its ID is safe to use.
    const auto alive = [&] { return Object::IDToPointer(id) == this; };
    UpdateRenderersAndLights();
    if (GetCameraType() != 4)
    {
        // Runs ahead of the state save, so whatever the callback changes on the device is part of
        // the state that comes back later.
        GlobalCallbacks::Get().beforeCameraRenderOnRequest.Invoke(*this);
        if (!alive())
            return;
    }
    GfxDevice& device = GetGfxDevice();
    // Declared outside the stack's block, so it is destroyed after the stack has released its
    // temporaries, and the device state is the last thing restored.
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
            // This return skips the reset at the end, so the guard is cleared here by hand; left
            // set, it would refuse each later request for this camera.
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
            CullingResults visible;
            bool destroyed = false;
            if (CullWithReplacement(visible, replacementShader, replacementTag, &destroyed))
            {
                const uint32_t flags = renderFlags | kRenderEvenIfDisabled | (replacementShader != nullptr ? kRenderNoScriptCallbacks : 0u);
                RenderWithDefaultFunction(device, visible, flags);
            }
            // Works from the ID, not from members, as the render may have destroyed the camera;
            // ownRenderOpen was read before it and can still be used.
            if (!ownRenderOpen)
                ClearCameraIntermediateRenderers(GetCameraIntermediateRendererMap(), id);
        }
        if (beganFrame)
            device.EndFrame();
    }
    if (alive())
        m_RenderOnRequestGuard = false;
}

// False means the pipeline did not run: the camera was invalid, already rendering, or destroyed or
// made invalid by the callback. True is returned once it ran, even if that destroyed the camera,
// so a caller must look up the ID before using the camera again. The flags are ignored.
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
    // Set before the callback, so a callback that renders this camera again is stopped by the
    // check above.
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
    // Comes after the callback, so that changes it made to renderers are taken in before the
    // pipeline runs.
    UpdateRenderersAndLights();
    {
        RendererScene& scene = GetGlobalIntermediateRenderers();
        RendererSceneLock lock(scene);
        dynamic_array<Camera*> cameras(kMemTempAlloc);
        cameras.push_back(this);
        RenderWithScriptableRenderPipeline(cameras, nullptr, nullptr);
    }
    // If the camera is gone, no member may be touched from here on, m_IsRendering included.
    if (!alive())
        return true;
    m_CurrentTarget = GetTargetTexture();
    m_IsRendering = false;
    // The GUI layer and the last event come whatever the flags and the enabled state say.
    DrawGUILayerAndFinish(true);
    return true;
}

namespace
{
// The Cubemap formats a face can be read back into: RGB24, RGBA32, ARGB32, RGBAHalf, RGBAFloat.
bool IsCubemapRenderFormat(int32_t format)
{
    return format == 3 || format == 4 || format == 5 || format == 17 || format == 20;
}

// A cubemap must be readable and of a format a face can be read back into; a render texture
// must be a cube.
bool IsCubemapTargetUsable(Cubemap* cubemap, RenderTexture* cubeTexture, int32_t id)
{
    if (cubemap != nullptr)
    {
        if (!cubemap->GetIsReadable())
        {
            LogString("Unable to render to cubemap, make sure it's marked as'Readable'", 0, "", 0, kLogModeError, id);
            return false;
        }
        if (!IsCubemapRenderFormat(cubemap->GetTextureFormat()))
        {
            LogString("Unsupported texture format to render to cubemap - needs to be RGBA32, ARGB32, RGB24, RGBAFloat or RGBAHalf", 0, "", 0,
                kLogModeError, id);
            return false;
        }
        return true;
    }
    if (cubeTexture != nullptr)
    {
        if (cubeTexture->GetDimension() != kTexDimCube)
        {
            LogString("Render texture must be a cubemap", 0, "", 0, kLogModeError, id);
            return false;
        }
        return true;
    }
    LogString("A valid Cubemap texture or render texture must be provided", 0, "", 0, kLogModeError);
    return false;
}

// Puts a rendered face into the target: blitted into the render texture's face, or read back
// into the cubemap (through the downsampled buffer when supersampling).
void CopyFaceToTarget(int face, RenderTexture* temporary, RenderTexture* downsampled, Cubemap* cubemap, RenderTexture* cubeTexture, int faceSize)
{
    if (cubeTexture != nullptr)
    {
        if (Material* copy = GetBuiltinBlitMaterial(0))
            BlitWithMaterial(ShaderLab::GetGlobalShaderKeywords(), temporary, cubeTexture, 0, *copy, 0, kBlitSetRenderTarget | kBlitSetMainTexture, face,
                Vector2f(1, 1), Vector2f(0, 0));
        return;
    }
    RenderTexture* source = temporary;
    if (downsampled != nullptr)
    {
        // ReadPixels copies pixel for pixel, so a 512 pixel render for a 256 pixel face is scaled
        // down here first.
        BlitTexture(ShaderLab::GetGlobalShaderKeywords(), temporary, downsampled, 0, Vector2f(1, 1), Vector2f(0, 0), false);
        source = downsampled;
    }
    // ReadPixels reads the active render texture, so the source has to be active; the
    // DeviceRenderState in RenderToCubemap puts the old one back.
    RenderTexture::SetActive(source);
    cubemap->ReadPixels(face, 0, 0, faceSize, faceSize, 0, 0, false, false);
}
}

// Draws one face with the view matrix the caller has set. The result says whether the camera still
// exists, not whether it drew: at false the caller must not touch its members.
bool Camera::RenderCubemapFaceView(GfxDevice& device, CullingCallback callback)
{
    const int32_t id = GetInstanceID();
    if (IsScriptableRenderPipelineActive())
    {
        UpdateVelocity();
        RenderWithScriptablePipeline(kRenderEvenIfDisabled | kRenderNormalFrame);
    }
    else
    {
        UpdateRenderersAndLights();
        RendererScene& scene = GetGlobalIntermediateRenderers();
        RendererSceneLock lock(scene);
        CullingResults visible;
        bool destroyed = false;
        const bool culled = CullWithReplacement(visible, nullptr, nullptr, &destroyed, callback);
        if (destroyed)
            return false;
        UpdateVelocity();
        if (culled)
            RenderWithDefaultFunction(device, visible, kRenderEvenIfDisabled | kRenderNormalFrame);
        ClearCameraIntermediateRenderers(GetCameraIntermediateRendererMap(), id);
    }
    return Object::IDToPointer(id) == this;
}

bool Camera::RenderToCubemap(Texture* target, int faceMask, int supersampling, CullingCallback callback)
{
    Cubemap* cubemap = target != nullptr && target->Is<Cubemap>() ? static_cast<Cubemap*>(target) : nullptr;
    RenderTexture* cubeTexture = target != nullptr && target->Is<RenderTexture>() ? static_cast<RenderTexture*>(target) : nullptr;
    const int32_t id = GetInstanceID();
    if (!IsCubemapTargetUsable(cubemap, cubeTexture, id))
        return false;
    if (!GetGraphicsCaps().renderTextures.hasCubemap || !IsGfxDevice())
        return false;
    GfxDevice& device = GetGfxDevice();
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();
    if (!device.IsValidState())
    {
        if (beganFrame)
            device.EndFrame();
        return false;
    }

    const int faceSize = cubemap != nullptr ? cubemap->GetDataWidth() : cubeTexture->GetRenderTextureDesc().width;
    // Zero or a negative supersampling counts as 1, so the buffer is never smaller than the face.
    const int factor = std::max(supersampling, 1);
    RenderTextureDesc desc;
    desc.width = desc.height = faceSize * factor;
    desc.antiAliasing = cubeTexture != nullptr ? std::max(cubeTexture->GetRenderTextureDesc().antiAliasing, 1) : 1;
    desc.colorFormat = cubeTexture != nullptr ? cubeTexture->GetRenderTextureDesc().colorFormat : 0;
    desc.depthFormat = 2;
    RenderBufferManager& buffers = GetRenderBufferManager();
    RenderTexture* temporary = buffers.GetTempBuffer(desc);
    if (temporary == nullptr)
    {
        LogString("Error while rendering to cubemap - failed to get temporary render texture", 0, "", 0, kLogModeError, id);
        if (beganFrame)
            device.EndFrame();
        return false;
    }
    RenderTexture* downsampled = nullptr;
    // Needed for a cubemap alone: for a render texture, the blit in CopyFaceToTarget scales the
    // larger picture itself.
    if (cubemap != nullptr && factor >= 2)
    {
        RenderTextureDesc small = desc;
        small.width = small.height = faceSize;
        small.depthFormat = 0;
        downsampled = buffers.GetTempBuffer(small);
    }

    {
        DeviceRenderState saved(device);
        RenderTexture* savedTarget = GetTargetTexture();
        const float savedFov = m_FieldOfView;
        const float savedAspect = m_Aspect;
        const bool savedImplicitAspect = m_ImplicitAspect;
        const int savedPath = m_RenderingPath;
        const bool savedImplicitView = m_ImplicitWorldToCamera;
        // Has to come before CameraStackScope, whose constructor copies the target into the stack
        // key and chooses the target type from it.
        SetTargetTexture(temporary);
        CameraStackScope stack(*this);
        // Ninety degrees and a square aspect make neighbouring faces meet without gap or overlap:
        // half the angle is 45 degrees, whose tangent is 1, so at distance 1 the view spans -1 to
        // 1, one side of the cube.
        SetFov(90.0f);
        SetAspect(1.0f);
        if (m_RenderingPath != 1 && m_RenderingPath != 3)
            m_RenderingPath = 1;
        Matrix4x4f translation;
        // Read before the loop because SetViewMatrix replaces the camera's view. Only the position
        // is taken, so the camera's own rotation does not turn the faces. A camera at (7, 8, 9)
        // moves the world by (-7, -8, -9).
        translation.SetTranslate(-GetCameraToWorldMatrix().GetPosition());
        // The face orientations are proper rotations whose images land in the faces as the
        // device samples them: no mirroring, so the winding stays.
        if (cubeTexture != nullptr)
            cubeTexture->DiscardContents();
        for (int face = 0; face < 6; ++face)
        {
            // Bit n selects face n: a mask of 5 draws faces 0 and 2, and 63 draws all six.
            if ((faceMask & (1 << face)) == 0)
                continue;
            m_CurrentTarget = temporary;
            // The translation applies first, bringing the camera to the origin, and the rotation
            // then turns the world around it.
            SetViewMatrix(CubeFaceViewRotation(face) * translation);
            if (!RenderCubemapFaceView(device, callback))
                break;
            CopyFaceToTarget(face, temporary, downsampled, cubemap, cubeTexture, faceSize);
        }
        // The loop also ends here when a face's render destroyed the camera; then there is nothing
        // left to restore on it.
        if (Object::IDToPointer(id) == this)
        {
            if (savedImplicitView)
                ResetWorldToCameraMatrix();
            m_RenderingPath = savedPath;
            SetFov(savedFov);
            if (savedImplicitAspect)
                ResetAspect();
            else
                SetAspect(savedAspect);
            SetTargetTexture(savedTarget);
        }
    }
    // ReadPixels filled the cubemap's own pixel data; one Apply after the loop sends the faces to
    // the device together.
    if (cubemap != nullptr)
        cubemap->Apply(false, false);
    // Released after the block, since until then the camera's target or the active texture may
    // still be this buffer.
    buffers.ReleaseTempBuffer(temporary);
    if (downsampled != nullptr)
        buffers.ReleaseTempBuffer(downsampled);
    if (beganFrame)
        device.EndFrame();
    return true;
}
