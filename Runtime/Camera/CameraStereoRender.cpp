/*
 * Renders a camera for the two eyes of a VR module, either in one instanced pass or once per eye.
 * RenderStereo drives it: it takes the eyes' matrices from the module, culls, then hands each
 * render to the caller's function while the camera temporarily holds an eye's view and projection.
 * GetStereoMode picks between the two ways, and its result becomes a render flag that
 * BeginStereoPass and EndStereoPass turn into device mode, keyword and per-eye matrices. Camera
 * state changed on the way is saved first and put back at the end.
 */
#include "Runtime/Camera/Camera.h"

#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/shadows/ShadowMapRendering.h"
#include "Runtime/Graphics/CameraIntermediateRendererMap.h"
#include "Runtime/Graphics/renderer/RendererScene.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"

#include <cstring>

namespace
{
// Compares bits, not values: 0.0 and -0.0 count as different, so a match means the matrix is
// exactly the stored one.
bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::memcmp(a.GetPtr(), b.GetPtr(), sizeof(float) * 16) == 0;
}
}

// Gives 2 or 0. A module asking for 2 gets it only with both instancing and uniform buffers;
// asking for 1 or 3 gives 0, which makes RenderStereo draw the eyes one by one.
int Camera::GetStereoMode() const
{
    const IVRModule* vr = GetVRModule();
    if (vr == nullptr || !vr->IsActive())
        return 0;
    const int mode = vr->GetStereoMode();
    const GraphicsCaps& caps = GetGraphicsCaps();
    // One draw for both eyes instances it and reads the eyes' matrices from a uniform buffer.
    if (mode == 2 && ((caps.shaderCaps & kShaderCapsInstancing) == 0 || !caps.gles.hasUniformBuffers))
        return 0;
    // Neither eye switching nor multiview has programs of its own in this player.
    return mode == 2 ? mode : 0;
}

namespace
{
// Mode 0 gives no flag, so or-ing the result into the render flags leaves them as they were.
uint32_t StereoModeFlags(int mode)
{
    return mode == 1 ? Camera::kRenderSinglePassStereo : mode == 2 ? Camera::kRenderStereoInstancing
                                                     : mode == 3   ? Camera::kRenderStereoMultiview
                                                                   : 0u;
}

// Expects one of the three stereo flags to be set, as both callers check first: with none it would
// still answer with the multiview keyword.
int StereoKeyword(uint32_t renderFlags)
{
    if ((renderFlags & Camera::kRenderSinglePassStereo) != 0)
        return kKeywordSinglePassStereo;
    return (renderFlags & Camera::kRenderStereoInstancing) != 0 ? kKeywordStereoInstancingOn : kKeywordStereoMultiviewOn;
}
}

void Camera::BeginStereoPass(GfxDevice& device, uint32_t renderFlags) const
{
    if ((renderFlags & (kRenderSinglePassStereo | kRenderStereoInstancing | kRenderStereoMultiview)) == 0)
        return;
    if ((renderFlags & kRenderSinglePassStereo) != 0)
        device.SetSinglePassStereo(1);
    else if ((renderFlags & kRenderStereoInstancing) != 0)
        device.SetSinglePassStereo(2);
    ShaderLab::GetGlobalShaderKeywords().Enable(StereoKeyword(renderFlags));
    for (int eye = 0; eye < 2; ++eye)
    {
        const Matrix4x4f& view = GetStereoViewMatrix(eye);
        const Matrix4x4f& projection = GetStereoProjectionMatrix(eye);
        Matrix4x4f cameraToWorld, inverseProjection;
        // A view is affine, so the cheaper inverse is enough; a perspective projection is not and
        // needs the full one.
        Matrix4x4f::InvertAffine(view, cameraToWorld);
        Matrix4x4f::InvertFull(projection, inverseProjection);
        device.SetStereoMatrix(eye, 0, projection);
        device.SetStereoMatrix(eye, 1, view);
        device.SetStereoMatrix(eye, 16, projection);
        device.SetStereoMatrix(eye, 17, inverseProjection);
        device.SetStereoMatrix(eye, 4, view);
        device.SetStereoMatrix(eye, 5, cameraToWorld);
        // No module here gives eye viewports: each eye has the device's whole viewport, which
        // one instanced draw splits between them.
        device.SetStereoViewport(eye, device.GetViewport());
    }
}

// Needs the same flags as BeginStereoPass got, since the keyword to disable is chosen from them
// again.
void Camera::EndStereoPass(GfxDevice& device, uint32_t renderFlags)
{
    if ((renderFlags & (kRenderSinglePassStereo | kRenderStereoInstancing | kRenderStereoMultiview)) == 0)
        return;
    if (device.GetSinglePassStereo() != 0)
        device.SetSinglePassStereo(0);
    ShaderLab::GetGlobalShaderKeywords().Disable(StereoKeyword(renderFlags));
}

// True while the module still reports, bit for bit, the eye views that RenderStereo last stored.
bool Camera::StereoViewMatricesCurrent() const
{
    const IVRModule* vr = GetVRModule();
    if (vr == nullptr)
        return false;
    for (int eye = 0; eye < 2; ++eye)
    {
        Matrix4x4f view, projection;
        vr->GetEyeMatrices(*this, eye, view, projection);
        if (!SameMatrix(view, m_StereoView[eye]))
            return false;
    }
    return true;
}

void Camera::RenderStereo(uint32_t renderFlags, PerformEyeRenderFunction* performEye)
{
    IVRModule* vr = GetVRModule();
    if (performEye == nullptr || vr == nullptr)
        return;
    // Kept by value because the render callback may destroy the camera, after which no member can
    // be read.
    const int32_t id = GetInstanceID();
    m_StereoRenderInProgress = true;
    CameraMatrixState saved;
    // Must come before SetAspect and the first SetViewMatrix, or the restore at the end would
    // bring back an eye's matrices.
    SaveMatrices(saved);
    const Rectf viewport = m_NormalizedViewPortRect;
    // The eyes' poses as the module has them this frame.
    for (int eye = 0; eye < 2; ++eye)
        vr->GetEyeMatrices(*this, eye, m_StereoView[eye], m_StereoProjection[eye]);

    // Bit 1 is eye 0 and bit 2 is eye 1. A mask of 3 gives the range 0 to 2, 1 gives 0 to 1, 2
    // gives 1 to 2, and 0 gives 1 to 1, so no eye is drawn.
    const int firstEye = (m_TargetEye & 1) != 0 ? 0 : 1;
    const int endEye = (m_TargetEye & 2) != 0 ? 2 : 1;
    SetAspect(vr->GetAspect(*this));
    // Both eyes in one pass: one culling for both, one render whose draws serve both eyes.
    const int mode = GetStereoMode();
    const bool singlePass = mode != 0 && m_TargetEye == 3;
    vr->BeginCamera(*this);
    if (!singlePass)
        m_StereoRenderInProgress = false;
    // Indexed by eye when the eyes render separately; a single pass uses only slot 0 for both.
    CullingResults visible[2];
    bool culled[2] = {false, false};
    RendererScene& scene = GetGlobalIntermediateRenderers();
    {
        // Held over culling and all rendering, and released at the end of the block, before the
        // camera's intermediate renderers are cleared.
        RendererSceneLock lock(scene);
        if (singlePass)
        {
            Matrix4x4f view, projection;
            vr->GetCullingMatrices(*this, view, projection);
            SetViewMatrix(view);
            SetProjectionMatrix(projection);
            bool destroyed = false;
            culled[0] = CullForRender(visible[0], &destroyed);
            if (destroyed)
                return;
        }
        else
            for (int eye = firstEye; eye < endEye; ++eye)
            {
                SetViewMatrix(m_StereoView[eye]);
                SetProjectionMatrix(m_StereoProjection[eye]);
                bool destroyed = false;
                culled[eye] = CullForRender(visible[eye], &destroyed);
                if (destroyed)
                    return;
            }
        UpdateVelocity();
        if (singlePass)
        {
            GfxDevice& device = GetGfxDevice();
            device.SetSinglePassStereoEyeMask(m_TargetEye);
            vr->BeginEye(*this, 0, mode);
            // Replaces the wider culling matrices, which served only to find what either eye sees.
            SetViewMatrix(m_StereoView[0]);
            SetProjectionMatrix(m_StereoProjection[0]);
            m_RenderMatrices.worldToCamera = m_StereoView[0];
            m_RenderMatrices.projection = m_StereoProjection[0];
            m_RenderMatrices.position = GetCameraToWorldMatrix().GetPosition();
            if (culled[0])
                (*performEye)(this, &visible[0], renderFlags | StereoModeFlags(mode));
            // Looks the id up again and compares pointers only, so a destroyed camera is never
            // dereferenced.
            if (Object::IDToPointer(id) != this)
                return;
            device.SetSinglePassStereoEyeMask(3);
            vr->EndEye(*this, 0);
        }
        // The eyes share the shadow maps the first one draws.
        m_RendersStereoEyes = !singlePass;
        for (int eye = firstEye; eye < endEye && !singlePass; ++eye)
        {
            vr->BeginEye(*this, eye, GetStereoMode());
            SetViewMatrix(m_StereoView[eye]);
            SetProjectionMatrix(m_StereoProjection[eye]);
            // The eye's render keeps these matrices instead of taking the camera's.
            m_RenderMatrices.worldToCamera = m_StereoView[eye];
            m_RenderMatrices.projection = m_StereoProjection[eye];
            m_RenderMatrices.position = GetCameraToWorldMatrix().GetPosition();
            if (culled[eye])
                (*performEye)(this, &visible[eye], renderFlags);
            if (Object::IDToPointer(id) != this)
                return;
            vr->EndEye(*this, eye);
            // BeginEye may have narrowed the rectangle to one eye's part, so the next eye must
            // start from the camera's own.
            SetNormalizedViewportRect(viewport);
            if (m_ImplicitAspect)
                ResetAspect();
        }
    }
    m_StereoRenderInProgress = false;
    m_RendersStereoEyes = false;
    // The maps had to outlive the first eye for the second to reuse them; the next render draws
    // its own.
    if (m_ShadowCache != nullptr)
        m_ShadowCache->Clear();
    ClearCameraIntermediateRenderers(GetCameraIntermediateRendererMap(), id);
    SetTargetTexture(nullptr);
    m_CurrentTarget = GetTargetTexture();
    SetNormalizedViewportRect(viewport);
    RestoreMatrices(saved);
    ResetAspect();
}
