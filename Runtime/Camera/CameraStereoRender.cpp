#include "Runtime/Camera/Camera.h"

#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/ShadowMapRendering.h"
#include "Runtime/Graphics/CameraIntermediateRendererMap.h"
#include "Runtime/Graphics/RendererScene.h"
#include "Runtime/Modules/ModuleInterfaces.h"

#include <cstring>

namespace
{
bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::memcmp(a.GetPtr(), b.GetPtr(), sizeof(float) * 16) == 0;
}
}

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
    const int32_t id = GetInstanceID();
    m_StereoRenderInProgress = true;
    CameraMatrixState saved;
    SaveMatrices(saved);
    const Rectf viewport = m_NormalizedViewPortRect;
    // The eyes' poses as the module has them this frame.
    for (int eye = 0; eye < 2; ++eye)
        vr->GetEyeMatrices(*this, eye, m_StereoView[eye], m_StereoProjection[eye]);

    const int firstEye = (m_TargetEye & 1) != 0 ? 0 : 1;
    const int endEye = (m_TargetEye & 2) != 0 ? 2 : 1;
    SetAspect(vr->GetAspect(*this));
    // Both eyes in one pass needs a single-pass stereo mode, which this device does not offer.
    vr->BeginCamera(*this);
    m_StereoRenderInProgress = false;
    CullResults visible[2];
    bool culled[2] = {false, false};
    RendererScene& scene = GetGlobalIntermediateRenderers();
    {
        RendererSceneLock lock(scene);
        for (int eye = firstEye; eye < endEye; ++eye)
        {
            SetViewMatrix(m_StereoView[eye]);
            SetProjectionMatrix(m_StereoProjection[eye]);
            bool destroyed = false;
            culled[eye] = CullScene(visible[eye], &destroyed);
            if (destroyed)
                return;
        }
        UpdateVelocity();
        // The eyes share the shadow maps the first one draws.
        m_RendersStereoEyes = true;
        for (int eye = firstEye; eye < endEye; ++eye)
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
            SetNormalizedViewportRect(viewport);
            if (m_ImplicitAspect)
                ResetAspect();
        }
    }
    m_StereoRenderInProgress = false;
    m_RendersStereoEyes = false;
    if (m_ShadowMapCache != nullptr)
        m_ShadowMapCache->Release();
    ClearCameraIntermediateRenderers(GetCameraIntermediateRendererMap(), id);
    SetTargetTexture(nullptr);
    m_CurrentTarget = GetTargetTexture();
    SetNormalizedViewportRect(viewport);
    RestoreMatrices(saved);
    ResetAspect();
}
