#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ShadowCulling.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/CameraCullingParameters.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/DepthPass.h"
#include "Runtime/Camera/DeviceMatrixScopes.h"
#include "Runtime/Camera/CubeFilters.h"
#include "Runtime/Camera/FlareLayer.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/GraphicsBlit.h"
#include "Runtime/Graphics/RendererScene.h"
#include "Runtime/Camera/DeferredRenderLoop.h"
#include "Runtime/Camera/ForwardRenderLoop.h"
#include "Runtime/Camera/MotionVectorRenderLoop.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/ShadowMapRendering.h"
#include "Runtime/Camera/SkyboxRendering.h"
#include "Runtime/Shaders/ShaderLab/BuiltinTimeValues.h"
#include "Runtime/Shaders/ShaderLab/GrabPass.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/DynamicScaleManager.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/BillboardCameraState.h"
#include "Runtime/Graphics/CameraIntermediateRendererMap.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Mesh/LODGroupManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <optional>

IMPLEMENT_OBJECT_CLASS(Camera)
IMPLEMENT_OBJECT_SERIALIZE(Camera)

namespace
{
const ColorRGBAf kDefaultCameraBackgroundColor(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 0.0f);
}

namespace
{
RectInt CameraPixelRect(const Camera& camera)
{
    const Rectf rect = camera.GetCameraRect();
    RectInt pixels;
    pixels.x = static_cast<int>(std::lround(rect.x));
    pixels.y = static_cast<int>(std::lround(rect.y));
    pixels.width = static_cast<int>(std::lround(rect.x + rect.width)) - pixels.x;
    pixels.height = static_cast<int>(std::lround(rect.y + rect.height)) - pixels.y;
    return pixels;
}

// What render textures ask of the cameras.
bool RenderingCameraRects(RectInt& pixelRect, Rectf& normalizedViewport)
{
    const Camera* camera = GetRenderManager().GetCurrentCamera();
    if (camera == nullptr || !camera->IsRendering())
        return false;
    pixelRect = CameraPixelRect(*camera);
    normalizedViewport = camera->GetNormalizedViewportRect();
    return true;
}

bool CurrentCameraPixelRect(RectInt& pixelRect)
{
    const Camera* camera = GetRenderManager().GetCurrentCamera();
    if (camera == nullptr)
        return false;
    pixelRect = CameraPixelRect(*camera);
    return true;
}

bool CurrentGrabCamera(ShaderLab::GrabCamera& out)
{
    const Camera* camera = GetRenderManager().GetCurrentCamera();
    if (camera == nullptr)
        return false;
    camera->FillGrabCamera(out);
    return true;
}

void ForgetTargetTexture(RenderTexture& texture)
{
    Camera::OnRenderTextureDestroyed(texture);
}

Vector3f CameraWorldPosition(const Camera& camera)
{
    const Transform* transform = camera.GetGameObjectPtr() != nullptr ? camera.GetGameObject().QueryTransform() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
}
}

void Camera::OnRenderTextureDestroyed(RenderTexture& texture)
{
    dynamic_array<Object*> cameras(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<Camera>(), cameras, true);
    for (Object* object : cameras)
    {
        Camera* camera = static_cast<Camera*>(object);
        if (camera->m_CurrentTarget == &texture)
            camera->m_CurrentTarget = nullptr;
        // The texture no longer answers to its ID while it is destroyed.
        if (camera->GetTargetTextureInstanceID() != texture.GetInstanceID())
            continue;
        camera->SetTargetTexture(nullptr);
        if (camera->GetEnabled())
            LogString("Releasing render texture that is set as Camera.targetTexture!", 0, "", 0, kLogModeError, camera->GetInstanceID());
    }
    if (CameraStackState* state = GetRenderManager().GetCurrentStackState(); state != nullptr && state->GetKey().targetTexture == &texture)
        state->SetTargetTextureOverride(nullptr);
}

void Camera::RegisterClass()
{
    ObjectClassOptions options;
    // The projection flag's name in older files.
    options.initializeClass = [] { RegisterRenamedField("Camera", "is ortho graphic", "orthographic"); };
    // The reflection cubes' cached materials are engine objects, destroyed with the others.
    options.cleanupClass = &CleanupCubeFilterMaterials;
    RegisterObjectClass<Camera>(20, "Camera", options);
    SetRenderTextureCameraHooks({&RenderingCameraRects, &CurrentCameraPixelRect, &ForgetTargetTexture, &Camera::OnRenderSurfaceDestroyed});
    ShaderLab::SetGrabCameraQuery(&CurrentGrabCamera);
}

void Camera::FillGrabCamera(ShaderLab::GrabCamera& out) const
{
    // Not clipped to the target: the grab clips, so a rectangle past an edge grabs less.
    const Rectf target = GetRenderTargetRect(false);
    const Rectf& n = m_NormalizedViewPortRect;
    out.pixelRect = Rectf(n.x * target.width, n.y * target.height, n.width * target.width, n.height * target.height);
    out.targetTexture = m_IsRendering ? m_CurrentTarget : GetTargetTexture();
    out.hdr = m_HDR;
    out.sRGB = false;
}

Camera::Camera(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_TargetDisplay(0)
    , m_TargetEye(3)
    , m_AllowDynamicResolution(false)
    , m_OcclusionCulling(true)
    , m_StereoConvergence(10.0f)
    , m_StereoSeparation(0.022f)
    , m_Aspect(1.0f)
    , m_ImplicitAspect(true)
    , m_ImplicitWorldToCamera(true)
    , m_ImplicitProjection(true)
    , m_ImplicitCullingProjection(true)
    , m_ProjectionDirty(true)
    , m_CullingProjectionDirty(true)
    , m_Registered(false)
    , m_IsRendering(false)
    , m_IsCulling(false)
    , m_RenderOnRequestGuard(false)
    , m_WorldToCamera(Matrix4x4f::identity)
    , m_Projection(Matrix4x4f::identity)
    , m_WorldToClip(Matrix4x4f::identity)
    , m_CullingProjection(Matrix4x4f::identity)
    , m_CullingMatrix(Matrix4x4f::identity)
    , m_CurrentTarget(nullptr)
    , m_TargetColorSurfaces {}
    , m_TargetColorCount(1)
    , m_TargetDepthSurface(nullptr)
    , m_EventCallbacks(kMemRenderer)
    , m_CommandBuffers(nullptr)
    , m_DepthTextureMode(0)
    , m_DepthTexture(nullptr)
    , m_DepthNormalsTexture(nullptr)
    , m_StereoView {Matrix4x4f::identity, Matrix4x4f::identity}
    , m_StereoProjection {Matrix4x4f::identity, Matrix4x4f::identity}
    , m_NonJitteredViewProjection(Matrix4x4f::identity)
    , m_PreviousViewProjection(Matrix4x4f::identity)
    , m_StereoNonJitteredViewProjection {Matrix4x4f::identity, Matrix4x4f::identity}
    , m_StereoPreviousViewProjection {Matrix4x4f::identity, Matrix4x4f::identity}
    , m_LayerCullDistances {}
    , m_LayerCullSpherical(false)
    , m_CameraType(1)
    , m_Velocity(0, 0, 0)
    , m_LastPosition(0, 0, 0)
{
    Reset();
}

Camera::~Camera()
{
    ZIZAV_DELETE(m_CommandBuffers, kMemRenderer);
    m_ShadowCache.reset();
}

void Camera::Reset()
{
    Super::Reset();
    m_ClearFlags = kClearSkybox;
    m_BackGroundColor = kDefaultCameraBackgroundColor;
    m_NormalizedViewPortRect = Rectf(0, 0, 1, 1);
    m_Depth = 0.0f;
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_RenderingPath = -1;
    m_Aspect = 1.0f;
    m_ImplicitAspect = true;
    m_Orthographic = false;
    m_HDR = true;
    m_AllowMSAA = true;
    m_ForceIntoRT = false;
    m_OrthographicSize = 5.0f;
    m_FieldOfView = 60.0f;
    m_TargetDisplay = 0;
    m_TargetEye = 3;
    m_OpaqueSortMode = 0;
    m_UseJitteredProjectionForTransparent = true;
    m_ClearStencilAfterLightingPass = false;
    ResetTransparencySort();
    SetProjectionDirty();
}

void Camera::ResetTransparencySort()
{
    if (const GraphicsSettings* settings = FindGraphicsSettings())
    {
        m_TransparencySortMode = settings->m_TransparencySortMode;
        m_TransparencySortAxis = settings->m_TransparencySortAxis;
    }
    m_ImplicitTransparencySort = true;
}

void Camera::CheckConsistency()
{
    Super::CheckConsistency();
    m_RenderingPath = std::clamp(m_RenderingPath, -1, 3);
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    if (m_FarClip < m_NearClip + 0.01f)
        m_FarClip = m_NearClip + 0.01f;
    SetProjectionDirty();
}

void Camera::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // A changed depth or target re-sorts the camera.
    if ((mode & 2) == 0 && m_Registered)
    {
        GetRenderManager().UnregisterCamera(*this);
        GetRenderManager().RegisterCamera(*this);
    }
    SetProjectionDirty();
    if (m_ImplicitAspect)
        ResetAspectFromPixelRect();
}

void Camera::AddToManager()
{
    m_Registered = true;
    GetRenderManager().RegisterCamera(*this);
    if (m_ImplicitAspect)
        ResetAspectFromPixelRect();
    m_LastPosition = CameraWorldPosition(*this);
    m_Velocity = Vector3f(0, 0, 0);
    ResetPreviousViewProjection();
}

void Camera::UpdateVelocity()
{
    const Vector3f position = CameraWorldPosition(*this);
    const TimeManager* time = GetTimeManagerPtr();
    const float perSecond = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
    m_Velocity = Vector3f((position.x - m_LastPosition.x) * perSecond, (position.y - m_LastPosition.y) * perSecond,
        (position.z - m_LastPosition.z) * perSecond);
    m_LastPosition = position;
}

void Camera::SetLayerCullDistances(const float* distances)
{
    std::copy_n(distances, kLayerCullCount, m_LayerCullDistances);
}

bool Camera::IsStereoEnabled() const
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr && screen->IsStereoscopic() && !HasTargetTexture();
}

Rectf Camera::GetStereoViewportRect(int) const
{
    return m_NormalizedViewPortRect;
}

void Camera::CommitPreviousViewProjection()
{
    if (IsStereoEnabled())
    {
        for (int eye = 0; eye < 2; ++eye)
            m_StereoPreviousViewProjection[eye] = m_StereoNonJitteredViewProjection[eye];
        return;
    }
    m_PreviousViewProjection = m_NonJitteredViewProjection;
}

void Camera::ResetPreviousViewProjection()
{
    const bool invert = IsGfxDevice() && GetGfxDevice().GetInvertProjectionMatrix();
    const auto deviceForm = [&](const Matrix4x4f& projection) {
        Matrix4x4f device = projection;
        if (IsGfxDevice())
            GetGfxDevice().CalculateDeviceProjectionMatrix(device, true, invert);
        return device;
    };
    m_NonJitteredViewProjection = m_PreviousViewProjection = deviceForm(GetProjectionMatrix()) * GetWorldToCameraMatrix();
    if (!IsStereoEnabled())
        return;
    for (int eye = 0; eye < 2; ++eye)
        m_StereoNonJitteredViewProjection[eye] = m_StereoPreviousViewProjection[eye] = deviceForm(m_StereoProjection[eye]) * m_StereoView[eye];
}

void Camera::RemoveFromManager()
{
    m_Registered = false;
    GetRenderManager().UnregisterCamera(*this);
}

void Camera::PreDestroyCleanup()
{
    Super::PreDestroyCleanup();
    RemoveAllCommandBuffers();
    // The target's GPU surfaces go with the camera; the texture itself stays.
    if (RenderTexture* target = GetTargetTexture())
        target->Release();
    ReleaseRenderTemporaries(nullptr);
    // The level-of-detail data computed for this camera goes with it.
    CameraLODKey key;
    FillLODKey(key);
    dynamic_array<LODGroupManager*> managers(kMemTempAlloc);
    LODGroupManager::FillManagerList(managers);
    for (LODGroupManager* manager : managers)
        manager->RemoveCameraLODData(key.cameraInstanceID);
    RemoveCameraIntermediateRenderers(GetCameraIntermediateRendererMap(), GetInstanceID());
}

void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    if (m_Registered)
    {
        GetRenderManager().UnregisterCamera(*this);
        GetRenderManager().RegisterCamera(*this);
    }
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
}

void Camera::SetNearClip(float value)
{
    m_NearClip = value;
    SetProjectionDirty();
}

void Camera::SetFarClip(float value)
{
    m_FarClip = value;
    SetProjectionDirty();
}

void Camera::SetFov(float value)
{
    m_FieldOfView = value;
    SetProjectionDirty();
}

void Camera::SetOrthographic(bool value)
{
    m_Orthographic = value;
    SetProjectionDirty();
}

void Camera::SetOrthographicSize(float value)
{
    m_OrthographicSize = value;
    SetProjectionDirty();
}

void Camera::UpdateImplicitAspect() const
{
    if (!m_ImplicitAspect)
        return;
    // The pixel rectangle follows the target's size, which may change between frames.
    const Rectf rect = GetCameraRect();
    const float aspect = rect.height != 0.0f ? rect.width / rect.height : 1.0f;
    if (aspect != m_Aspect)
    {
        m_Aspect = aspect;
        SetProjectionDirty();
    }
}

float Camera::GetAspect() const
{
    UpdateImplicitAspect();
    return m_Aspect;
}

void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    m_ImplicitAspect = false;
    SetProjectionDirty();
}

float Camera::ResetAspectFromPixelRect()
{
    m_ImplicitAspect = true;
    const Rectf rect = GetCameraRect();
    m_Aspect = rect.height != 0.0f ? rect.width / rect.height : 1.0f;
    SetProjectionDirty();
    return m_Aspect;
}

const Matrix4x4f& Camera::GetViewMatrix() const
{
    if (!m_ImplicitWorldToCamera)
        return m_WorldToCamera;
    // Camera space looks down -z while the transform looks down +z.
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        m_WorldToCamera = flip;
    else
        m_WorldToCamera = flip * gameObject->GetTransform().GetWorldToLocalUnscaledMatrix();
    return m_WorldToCamera;
}

bool Camera::IsMirroredByItsTransform() const
{
    // The implicit view carries the flip to camera space (determinant -1); a mirroring scale
    // turns that sign.
    return m_ImplicitWorldToCamera && GetViewMatrix().GetDeterminant() > 0.0f;
}

void Camera::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCamera = matrix;
    m_ImplicitWorldToCamera = false;
}

void Camera::ResetWorldToCameraMatrix()
{
    m_ImplicitWorldToCamera = true;
}

void Camera::GetInverseViewMatrix(Matrix4x4f& out) const
{
    Matrix4x4f::InvertFull(GetViewMatrix(), out);
}

void Camera::BuildLensProjection(Matrix4x4f& out) const
{
    if (m_Orthographic)
    {
        const float halfWidth = m_OrthographicSize * m_Aspect;
        out.SetOrtho(-halfWidth, halfWidth, -m_OrthographicSize, m_OrthographicSize, m_NearClip, m_FarClip);
    }
    else
        out.SetPerspective(GetFieldOfView(), m_Aspect, m_NearClip, m_FarClip);
}

const Matrix4x4f& Camera::GetProjectionMatrix() const
{
    UpdateImplicitAspect();
    if (m_ProjectionDirty && m_ImplicitProjection)
    {
        BuildLensProjection(m_Projection);
        m_ProjectionDirty = false;
    }
    return m_Projection;
}

void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    m_ImplicitProjection = false;
    // An oblique near plane would cull too much: culling keeps following the lens then.
    if (matrix[2] == 0.0f && matrix[6] == 0.0f)
    {
        m_CullingProjection = matrix;
        m_ImplicitCullingProjection = false;
    }
}

void Camera::ResetProjectionMatrix()
{
    m_ImplicitProjection = true;
    m_ImplicitCullingProjection = true;
    SetProjectionDirty();
}

const Matrix4x4f& Camera::GetViewProjectionMatrix() const
{
    const Matrix4x4f& projection = GetProjectionMatrix();
    m_WorldToClip = projection * GetViewMatrix();
    return m_WorldToClip;
}

void Camera::GetCullingProjectionForNear(float nearClip, Matrix4x4f& out) const
{
    UpdateImplicitAspect();
    if (m_ImplicitCullingProjection && m_CullingProjectionDirty)
    {
        BuildLensProjection(m_CullingProjection);
        m_CullingProjectionDirty = false;
    }
    out = m_CullingProjection;
    out.AdjustDepthRange(nearClip, m_FarClip);
}

void Camera::GetStereoProjectionForNear(int eye, float nearClip, Matrix4x4f& out) const
{
    out = GetStereoProjectionMatrix(eye);
    out.AdjustDepthRange(nearClip, m_FarClip);
}

const Matrix4x4f& Camera::GetCullingMatrix() const
{
    Matrix4x4f projection;
    GetCullingProjectionForNear(m_NearClip, projection);
    m_CullingMatrix = projection * GetViewMatrix();
    return m_CullingMatrix;
}

void Camera::BuildProjectionForDepthRange(float nearClip, float farClip, float fov, float aspect, Matrix4x4f& out) const
{
    if (m_Orthographic)
    {
        const float a = GetAspect();
        out.SetOrtho(-m_OrthographicSize * a, m_OrthographicSize * a, -m_OrthographicSize, m_OrthographicSize, nearClip, farClip);
    }
    else
        out.SetPerspective(fov, aspect, nearClip, farClip);
}

namespace
{
// An explicit projection says nothing reliable about its planes once it shears or rotates.
bool HasOffDiagonalTerms(const Matrix4x4f& m)
{
    return m[1] != 0.0f || m[2] != 0.0f || m[4] != 0.0f || m[6] != 0.0f || m[8] != 0.0f || m[9] != 0.0f;
}
}

float Camera::GetEffectiveNear() const
{
    if (m_ImplicitProjection || HasOffDiagonalTerms(m_Projection))
        return m_NearClip;
    const Matrix4x4f& m = m_Projection;
    return -(m[14] + m[15]) / Magnitude(Vector3f(m[2] + m[3], m[6] + m[7], m[10] + m[11]));
}

float Camera::GetEffectiveFar() const
{
    if (m_ImplicitProjection || HasOffDiagonalTerms(m_Projection))
        return m_FarClip;
    const Matrix4x4f& m = m_Projection;
    return (m[15] - m[14]) / Magnitude(Vector3f(m[3] - m[2], m[7] - m[6], m[11] - m[10]));
}

void Camera::SaveMatrices(CameraMatrixState& state) const
{
    state.view = m_WorldToCamera;
    state.projection = m_Projection;
    state.cullingProjection = m_CullingProjection;
    state.viewImplicit = m_ImplicitWorldToCamera;
    state.projectionImplicit = m_ImplicitProjection;
    state.cullingProjectionImplicit = m_ImplicitCullingProjection;
}

void Camera::RestoreMatrices(const CameraMatrixState& state)
{
    m_WorldToCamera = state.view;
    m_Projection = state.projection;
    m_CullingProjection = state.cullingProjection;
    m_ImplicitWorldToCamera = state.viewImplicit;
    m_ImplicitProjection = state.projectionImplicit;
    m_ImplicitCullingProjection = state.cullingProjectionImplicit;
    SetProjectionDirty();
}

void FlipViewZAndInvert(const Matrix4x4f& m, Matrix4x4f& out, Matrix4x4f& inverse)
{
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    out = flip * m;
    Matrix4x4f::InvertAffine(out, inverse);
}

Matrix4x4f Camera::GetCameraToWorldMatrix() const
{
    Matrix4x4f inverse;
    Matrix4x4f::InvertFull(GetWorldToCameraMatrix(), inverse);
    return inverse;
}

RenderTexture* Camera::GetTargetTexture() const
{
    return m_TargetTexture;
}

void Camera::SetTargetTexture(RenderTexture* texture)
{
    RenderSurfaceBase* const screen[1] = {nullptr};
    SetTargetBuffersInternal(texture, 1, screen, nullptr, nullptr);
}

void Camera::SetTargetBuffersInternal(RenderTexture* texture, int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth,
    RenderTexture* const* colorTextures)
{
    count = std::clamp(count, 0, kMaxTargetBuffers);
    const int32_t textureID = texture != nullptr ? texture->GetInstanceID() : 0;
    if (textureID == m_TargetTexture.GetInstanceID())
    {
        bool same = count == m_TargetColorCount && depth == m_TargetDepthSurface;
        for (int i = 0; same && i < count; ++i)
            same = (colors != nullptr ? colors[i] : nullptr) == m_TargetColorSurfaces[i];
        // An unchanged target texture ignores buffer changes.
        if (same || texture != nullptr)
            return;
    }
    RenderManager& manager = GetRenderManager();
    const bool wasCurrent = m_Registered && manager.GetCurrentCamera() == this;
    const bool wasOnScreen = RendersToScreen();
    m_TargetTexture = texture;
    m_CurrentTarget = texture;
    RenderSurfaceBase* newColors[kMaxTargetBuffers] = {};
    RenderTexture* newTextures[kMaxTargetBuffers] = {};
    for (int i = 0; i < count; ++i)
    {
        newColors[i] = colors != nullptr ? colors[i] : nullptr;
        newTextures[i] = colorTextures != nullptr ? colorTextures[i] : nullptr;
    }
    for (int i = 0; i < kMaxTargetBuffers; ++i)
    {
        m_TargetColorSurfaces[i] = newColors[i];
        m_TargetColorTextures[i] = newTextures[i];
    }
    m_TargetColorCount = count;
    m_TargetDepthSurface = depth;
    if (!m_Registered)
        return;
    // A camera being rendered that keeps an off-screen target only retargets its stack; the
    // render manager files cameras on screen and off screen apart otherwise.
    if (!wasCurrent || !m_IsRendering || wasOnScreen || RendersToScreen())
    {
        manager.UnregisterCamera(*this);
        manager.RegisterCamera(*this);
    }
    else if (CameraStackState* state = manager.GetCurrentStackState())
        state->SetTargetTextureOverride(texture);
}

RenderTexture* Camera::GetTargetColorTexture(int index) const
{
    return index >= 0 && index < kMaxTargetBuffers ? static_cast<RenderTexture*>(m_TargetColorTextures[index]) : nullptr;
}

void Camera::OnRenderSurfaceDestroyed(RenderSurfaceBase* surface, RenderTexture* owner)
{
    dynamic_array<Object*> cameras(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<Camera>(), cameras, true);
    const int32_t ownerID = owner != nullptr ? owner->GetInstanceID() : 0;
    for (Object* object : cameras)
    {
        Camera& camera = *static_cast<Camera*>(object);
        const bool textureMatch = owner != nullptr && ownerID == camera.m_TargetTexture.GetInstanceID();
        const bool currentMatch = camera.m_CurrentTarget != nullptr && owner != nullptr && camera.m_CurrentTarget == owner;
        bool surfaceMatch = surface != nullptr && surface == camera.m_TargetDepthSurface;
        for (int i = 0; i < camera.m_TargetColorCount && !surfaceMatch; ++i)
            surfaceMatch = surface != nullptr && surface == camera.m_TargetColorSurfaces[i];
        if (surfaceMatch || textureMatch)
        {
            camera.m_TargetColorSurfaces[0] = nullptr;
            camera.m_TargetDepthSurface = nullptr;
            camera.m_TargetColorCount = 1;
        }
        if (currentMatch)
            camera.m_CurrentTarget = nullptr;
        if (surfaceMatch && camera.m_TargetTexture.IsNull() && camera.GetEnabled())
            LogString("Releasing render texture whose render buffer is set as Camera's target buffer with Camera.SetTargetBuffers!", 0, "", 0,
                kLogModeError, camera.GetInstanceID());
    }
}

bool Camera::BindTarget(GfxDevice& device)
{
    RenderSurfaceBase* colors[kMaxTargetBuffers] = {};
    RenderSurfaceBase* depth = nullptr;
    int count = 1;
    RenderTexture* texture = m_CurrentTarget;
    if (texture != nullptr)
    {
        if (!texture->IsCreated())
            texture->Create();
        colors[0] = texture->GetColorSurface();
        depth = texture->GetDepthSurface();
    }
    else
    {
        count = std::max(m_TargetColorCount, 1);
        for (int i = 0; i < count; ++i)
            colors[i] = m_TargetColorSurfaces[i];
        if (colors[0] == nullptr)
            colors[0] = device.GetBackBufferColorSurface();
        depth = m_TargetDepthSurface != nullptr ? m_TargetDepthSurface : device.GetBackBufferDepthSurface();
        m_CurrentTarget = GetTargetColorTexture(0);
        texture = m_CurrentTarget;
    }
    RenderTexture::SetRenderTargets(count, colors, depth, texture, 0, -1, 0, 1);
    return colors[0] != nullptr && colors[0]->backBuffer;
}

void Camera::AddEventCallback(EventCallback callback, void* userData, int kind)
{
    m_EventCallbacks.push_back(EventCallbackEntry {callback, userData, kind});
}

void Camera::RemoveEventCallback(EventCallback callback, void* userData, int kind)
{
    size_t kept = 0;
    for (size_t i = 0; i < m_EventCallbacks.size(); ++i)
    {
        const EventCallbackEntry& entry = m_EventCallbacks[i];
        if (entry.callback != callback || entry.userData != userData || entry.kind != kind)
            m_EventCallbacks[kept++] = entry;
    }
    m_EventCallbacks.resize_uninitialized(kept);
}

void Camera::InvokeEventCallbacks(int kind)
{
    // A callback may add or remove entries: the list is read again at every step.
    for (size_t i = 0; i < m_EventCallbacks.size(); ++i)
        if (m_EventCallbacks[i].kind == kind)
            m_EventCallbacks[i].callback(*this, m_EventCallbacks[i].userData);
}

void Camera::AddCommandBuffer(int event, RenderingCommandBuffer& buffer)
{
    if (event < 0 || event >= kCameraEventCount)
        return;
    if (m_CommandBuffers == nullptr)
        m_CommandBuffers = ZIZAV_NEW(RenderingEvents, kMemRenderer)(kCameraEventCount);
    m_CommandBuffers->AddCommandBuffer(event, buffer, 0xFFFFFFFFu);
}

void Camera::RemoveAllCommandBuffers()
{
    if (m_CommandBuffers != nullptr)
        m_CommandBuffers->RemoveAllCommandBuffers();
}

bool Camera::HasCommandBuffers() const
{
    return m_CommandBuffers != nullptr && m_CommandBuffers->GetCommandBufferCount() > 0;
}

void ExecuteCameraEvent(Camera& camera, int event)
{
    switch (event)
    {
    case 16: camera.InvokeEventCallbacks(0); break;
    case 10: camera.InvokeEventCallbacks(1); break;
    case 17: camera.InvokeEventCallbacks(2); break;
    default: break;
    }
    RenderingEvents* buffers = camera.GetCommandBuffers();
    if (buffers == nullptr || event < 0 || event >= Camera::kCameraEventCount)
        return;
    CommandBufferPassContext context;
    context.properties = &GetGlobalShaderProperties();
    context.keywords = &ShaderLab::GetGlobalShaderKeywords();
    buffers->ExecuteCommandBuffers(event, 0xFFFFFFFFu, context);
}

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

Rectf Camera::GetRenderTargetRect(bool useScaledSize) const
{
    if (const RenderTexture* texture = GetTargetTexture())
        return Rectf(0.0f, 0.0f, static_cast<float>(useScaledSize ? texture->GetScaledWidth() : texture->GetDataWidth()),
            static_cast<float>(useScaledSize ? texture->GetScaledHeight() : texture->GetDataHeight()));
    // Target buffers of a texture's surfaces are drawn at their own size, not the screen's.
    const RenderSurfaceBase* color = m_TargetColorCount > 0 ? m_TargetColorSurfaces[0] : nullptr;
    if (color != nullptr && !color->backBuffer)
    {
        if (!useScaledSize || (color->flags & kRenderSurfaceDynamicScale) == 0)
            return Rectf(0.0f, 0.0f, static_cast<float>(color->width), static_cast<float>(color->height));
        const DynamicScaleManager& scale = GetDynamicScaleManager();
        return Rectf(0.0f, 0.0f, static_cast<float>(ScaleDynamicDimension(color->width, scale.GetWidthScaleFactor())),
            static_cast<float>(ScaleDynamicDimension(color->height, scale.GetHeightScaleFactor())));
    }
    if (ScreenManager* screen = GetScreenManagerPtr())
        return Rectf(0.0f, 0.0f, static_cast<float>(screen->GetWidth()), static_cast<float>(screen->GetHeight()));
    return Rectf(0.0f, 0.0f, 1.0f, 1.0f);
}

RectInt Camera::GetCameraPixelRect() const
{
    return CameraPixelRect(*this);
}

Rectf Camera::GetCameraRect() const
{
    const Rectf target = GetRenderTargetRect(false);
    Rectf rect(m_NormalizedViewPortRect.x * target.width, m_NormalizedViewPortRect.y * target.height, m_NormalizedViewPortRect.width * target.width,
        m_NormalizedViewPortRect.height * target.height);
    rect.Intersect(target);
    return rect;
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

RectInt Camera::RenderPixelRect() const
{
    RenderTexture* target = m_CurrentTarget;
    RectInt pixels = CameraPixelRect(*this);
    // A stack's intermediate has the camera's pixel size and is drawn whole. A target that
    // follows the dynamic resolution is drawn at its scaled size: the camera's rectangle of it.
    if (target != nullptr && target != GetTargetTexture())
    {
        pixels.x = pixels.y = 0;
        pixels.width = target->GetScaledWidth();
        pixels.height = target->GetScaledHeight();
    }
    else if (target != nullptr && (target->GetScaledWidth() != target->GetDataWidth() || target->GetScaledHeight() != target->GetDataHeight()))
    {
        const Rectf& n = m_NormalizedViewPortRect;
        const float w = float(target->GetScaledWidth()), h = float(target->GetScaledHeight());
        pixels.x = int(std::lround(std::clamp(n.x, 0.0f, 1.0f) * w));
        pixels.y = int(std::lround(std::clamp(n.y, 0.0f, 1.0f) * h));
        pixels.width = int(std::lround(std::clamp(n.x + n.width, 0.0f, 1.0f) * w)) - pixels.x;
        pixels.height = int(std::lround(std::clamp(n.y + n.height, 0.0f, 1.0f) * h)) - pixels.y;
    }
    return pixels;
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

namespace
{
// Built-in parameter indices of the camera values; -1 where the name tables lack one.
struct CameraParams
{
    int worldSpaceCameraPos = -1, projectionParams = -1, screenParams = -1, zBufferParams = -1, orthoParams = -1;
    int worldToCamera = -1, cameraToWorld = -1, cameraProjection = -1, cameraInvProjection = -1;

    CameraParams()
    {
        FindBuiltinVectorParam("_WorldSpaceCameraPos", &worldSpaceCameraPos);
        FindBuiltinVectorParam("_ProjectionParams", &projectionParams);
        FindBuiltinVectorParam("_ScreenParams", &screenParams);
        FindBuiltinVectorParam("_ZBufferParams", &zBufferParams);
        FindBuiltinVectorParam("zizav_OrthoParams", &orthoParams);
        FindBuiltinMatrixParam("zizav_WorldToCamera", &worldToCamera);
        FindBuiltinMatrixParam("zizav_CameraToWorld", &cameraToWorld);
        FindBuiltinMatrixParam("zizav_CameraProjection", &cameraProjection);
        FindBuiltinMatrixParam("zizav_CameraInvProjection", &cameraInvProjection);
    }
};

// Near and far of an OpenGL-style projection, perspective or orthographic.
void ProjectionNearFar(const Matrix4x4f& projection, float& nearPlane, float& farPlane)
{
    const float c = projection.Get(2, 2), d = projection.Get(2, 3);
    if (projection.Get(3, 3) == 1.0f)
    {
        nearPlane = c != 0.0f ? (d + 1.0f) / c : 0.0f;
        farPlane = c != 0.0f ? (d - 1.0f) / c : 0.0f;
        return;
    }
    nearPlane = c != 1.0f ? d / (c - 1.0f) : 0.0f;
    farPlane = c != -1.0f ? d / (c + 1.0f) : 0.0f;
}
}

void Camera::SetCameraShaderParameters(GfxDevice& device) const
{
    const CameraParams p;
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    auto put = [&](int index, float x, float y, float z, float w) {
        if (index >= 0)
            values.vectors[index] = BuiltinShaderParamValues::Vector {x, y, z, w};
    };
    auto putMatrix = [&](int index, const Matrix4x4f& matrix) {
        if (index >= 0)
            values.matrices[index] = matrix;
    };

    const Vector3f position = GetCameraToWorldMatrix().MultiplyPoint3(Vector3f(0, 0, 0));
    put(p.worldSpaceCameraPos, position.x, position.y, position.z, 0.0f);
    // Camera space with z forward: the view's z axis flipped.
    Matrix4x4f worldToCamera, cameraToWorld;
    FlipViewZAndInvert(GetViewMatrix(), worldToCamera, cameraToWorld);
    putMatrix(p.worldToCamera, worldToCamera);
    putMatrix(p.cameraToWorld, cameraToWorld);
    // Reflections of the view mirror its y.
    Matrix4x4f mirrorY;
    mirrorY.SetScale(Vector3f(1, -1, 1));
    GetGlobalShaderProperties().SetMatrix(ShaderLab::GetPropertyID("_Reflection"), (worldToCamera * mirrorY).GetPtr());

    SetWorldClipPlanes(device);

    const Matrix4x4f projection = GetProjectionMatrix();
    float nearPlane = 0.0f, farPlane = 0.0f;
    ProjectionNearFar(projection, nearPlane, farPlane);
    // The flip the device keeps in x stays.
    const float projectionFlip = p.projectionParams >= 0 ? values.vectors[p.projectionParams].x : 1.0f;
    put(p.projectionParams, projectionFlip, nearPlane, farPlane, farPlane != 0.0f ? 1.0f / farPlane : 1.0f);
    const Rectf rect = GetCameraRect();
    put(p.screenParams, rect.width, rect.height, 1.0f + 1.0f / rect.width, 1.0f + 1.0f / rect.height);
    const float farOverNear = farPlane * (nearPlane != 0.0f ? 1.0f / nearPlane : 1.0f);
    if (GetGraphicsCaps().usesReversedDepth)
        put(p.zBufferParams, -1.0f + farOverNear, 1.0f, (-1.0f + farOverNear) / farPlane, 1.0f / farPlane);
    else
        put(p.zBufferParams, 1.0f - farOverNear, farOverNear, (1.0f - farOverNear) / farPlane, farOverNear / farPlane);
    const bool orthographicMatrix = projection.Get(3, 0) == 0.0f && projection.Get(3, 1) == 0.0f && projection.Get(3, 2) == 0.0f && projection.Get(3, 3) == 1.0f;
    put(p.orthoParams, m_OrthographicSize * GetAspect(), m_OrthographicSize, 0.0f, orthographicMatrix ? 1.0f : 0.0f);
    putMatrix(p.cameraProjection, projection);
    Matrix4x4f inverseProjection;
    InvertFull(projection, inverseProjection);
    putMatrix(p.cameraInvProjection, inverseProjection);
    values.dirty = 1;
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

int Camera::Render(GfxDevice& device)
{
    // The scene stays as culled until the render is done; changes made meanwhile wait.
    RendererScene& scene = GetGlobalIntermediateRenderers();
    scene.PrepareForCulling();
    RendererSceneLock lock(scene);
    CullingResults visible;
    bool destroyed = false;
    if (!CullForRender(visible, &destroyed))
        return 0;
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
    if (HaloManager* halos = GetHaloManager(); halos != nullptr && halos->HasHalos(&visible))
        halos->RenderHalos(&visible, ShaderLab::GetGlobalShaderKeywords(), camera.m_RenderMatrices.worldToCamera);
    if (replacement == nullptr)
        draws += RenderMotionVectors(device, context);
    {
        const TemporaryPoolStereoScope pool(camera.m_StereoRenderInProgress || camera.m_RendersStereoEyes, device);
        ExecuteCameraEvent(camera, 12);
        if (!camera.m_RenderLoop.imageEffects.lists[0].empty())
        {
            camera.m_CurrentTarget = RenderOpaqueImageEffects(camera.m_RenderLoop.imageEffects);
            camera.SetupRender(device, false);
        }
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
    const RectInt pixels = CameraPixelRect(*this);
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
            const RectInt pixels = CameraPixelRect(*this);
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

void Camera::SetDepthTextureMode(int mode)
{
    if ((mode & kDepthTextureModeMotionVectors) != 0 && (mode & kDepthTextureModeDepth) == 0)
    {
        LogString("Motion vectors require depth texture. Adding this flag to depthTexureMode", 0, "", 0, kLogModeWarning, GetInstanceID());
        mode |= kDepthTextureModeDepth;
    }
    m_DepthTextureMode = mode;
}

bool Camera::UsesDynamicResolution() const
{
    const bool supported = GetGraphicsCaps().renderTextures.hasDynamicResolution;
    if (m_CurrentTarget != nullptr)
        return (m_CurrentTarget->GetRenderTextureDesc().flags & kRTDynamicScale) != 0 && supported;
    if (m_TargetColorCount > 0 && m_TargetColorSurfaces[0] != nullptr)
        return (m_TargetColorSurfaces[0]->flags & kRenderSurfaceDynamicScale) != 0;
    if (m_TargetDepthSurface != nullptr)
        return (m_TargetDepthSurface->flags & kRenderSurfaceDynamicScale) != 0;
    return m_AllowDynamicResolution && supported;
}

void Camera::RenderDepthTextures(GfxDevice& device, int extraModes)
{
    ShaderKeywordSet& keywords = ShaderLab::GetGlobalShaderKeywords();
    keywords.Disable(kKeywordSoftParticlesOn);
    const QualitySettings* quality = FindQualitySettings();
    const bool softParticles = !m_Orthographic && quality != nullptr && quality->GetCurrent().softParticles;
    const int path = CalculateRenderingPath();
    const bool deferred = path == 2 || path == 3;
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (deferred && softParticles)
        keywords.Enable(kKeywordSoftParticlesOn);
    int wanted = m_DepthTextureMode | extraModes;
    // Deferred paths make the depth and normals textures from their own buffers where they can.
    if (deferred && !caps.hasDepthStencilTextures)
        wanted |= kDepthTextureModeDepth;
    if (deferred && caps.hasDepthStencilTextures)
        wanted &= ~kDepthTextureModeDepth;
    if (deferred)
        wanted &= ~kDepthTextureModeDepthNormals;
    if ((wanted & (kDepthTextureModeDepth | kDepthTextureModeDepthNormals)) == 0 || !caps.hasDepthTextures)
        return;
    const RectInt pixels = CameraPixelRect(*this);
    if (pixels.width <= 0 || pixels.height <= 0 || m_NearClip >= m_FarClip)
        return;
    if ((wanted & kDepthTextureModeDepth) != 0 && softParticles)
        keywords.Enable(kKeywordSoftParticlesOn);
    if ((wanted & kDepthTextureModeDepth) != 0)
        RenderDepthTexture(device);
    if ((wanted & kDepthTextureModeDepthNormals) != 0)
        RenderDepthNormalsTexture(device);
}

namespace
{
// A temporary texture of the camera's pixel size, bound, cleared and drawn into with the
// camera's matrices.
RenderTexture* BeginDepthTextureRender(GfxDevice& device, const Camera& camera, int colorFormat, const char* name, const ColorRGBAf& clearColor)
{
    const RectInt pixels = CameraPixelRect(camera);
    // Depth with stencil, linear, one sample; scaled with the camera's own target.
    const int dynamicScale = camera.UsesDynamicResolution() ? 0x40 : 0;
    RenderTexture* texture =
        GetRenderBufferManager().GetTempBufferLegacy2D(pixels.width, pixels.height, 2, colorFormat, dynamicScale, 1, 1, 0);
    if (texture == nullptr)
        return nullptr;
    texture->SetName(name);
    texture->SetFilterMode(0);
    if (!RenderTexture::SetActive(texture))
    {
        GetRenderBufferManager().ReleaseTempBuffer(texture);
        return nullptr;
    }
    RectInt whole;
    whole.x = whole.y = 0;
    whole.width = pixels.width;
    whole.height = pixels.height;
    device.SetViewport(whole);
    device.DisableScissor();
    device.Clear(kClearAll, clearColor, 1.0f, 0);
    device.SetProjectionMatrix(camera.GetProjectionMatrix());
    device.SetViewMatrix(camera.GetWorldToCameraMatrix());
    return texture;
}

void SetGlobalDepthTexture(const char* name, const char* lastName, RenderTexture* texture)
{
    ShaderPropertySheet& globals = GetGlobalShaderProperties();
    for (const char* property : {name, lastName})
        globals.SetTextureProperty(ShaderLab::GetPropertyID(property), texture->GetTextureID(), kTexDim2D);
}
}

void Camera::RenderDepthTexture(GfxDevice& device)
{
    if (m_DepthTexture != nullptr)
        GetRenderBufferManager().ReleaseTempBuffer(m_DepthTexture);
    // A depth format and no colour.
    m_DepthTexture = BeginDepthTextureRender(device, *this, 1, "Camera DepthTexture", ColorRGBAf(1, 1, 1, 1));
    if (m_DepthTexture == nullptr)
        return;
    ExecuteCameraEvent(*this, 0);
    // Drawn over every visible render node, with the camera's replacement shader when it has one.
    if (m_RenderLoop.context->shared != nullptr)
        RenderDepthPassForNodes(device, *m_RenderLoop.context->shared, GetReplacement(), 0);
    SetGlobalDepthTexture("_CameraDepthTexture", "_LastCameraDepthTexture", m_DepthTexture);
    ExecuteCameraEvent(*this, 1);
}

void Camera::RenderDepthNormalsTexture(GfxDevice& device)
{
    const GraphicsSettings* settings = FindGraphicsSettings();
    if (settings == nullptr || settings->m_DepthNormals.m_Mode == 0)
        return;
    PPtr<Shader> reference;
    reference.SetInstanceID(settings->m_DepthNormals.m_Shader.GetInstanceID());
    Shader* shader = reference;
    if (shader == nullptr)
        return;
    if (m_DepthNormalsTexture != nullptr)
        GetRenderBufferManager().ReleaseTempBuffer(m_DepthNormalsTexture);
    // A colour format (ARGB32) with a depth buffer.
    m_DepthNormalsTexture = BeginDepthTextureRender(device, *this, 0, "Camera DepthNormalsTexture", ColorRGBAf(0.5f, 0.5f, 1, 1));
    if (m_DepthNormalsTexture == nullptr)
        return;
    ExecuteCameraEvent(*this, 2);
    if (m_RenderLoop.context->shared != nullptr)
        RenderReplacementPassForNodes(device, *m_RenderLoop.context->shared, *shader, "RenderType");
    SetGlobalDepthTexture("_CameraDepthNormalsTexture", "_LastCameraDepthNormalsTexture", m_DepthNormalsTexture);
    ExecuteCameraEvent(*this, 3);
}

void Camera::ReleaseDepthTextures()
{
    for (RenderTexture** texture : {&m_DepthTexture, &m_DepthNormalsTexture})
        if (*texture != nullptr)
        {
            GetRenderBufferManager().ReleaseTempBuffer(*texture);
            *texture = nullptr;
        }
}

void Camera::UpdateDerivedMatrices(GfxDevice& device)
{
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    Matrix4x4f::InvertAffine(values.matrices[kShaderMatView], values.matrices[kShaderMatInvView]);
    device.UpdateViewProjectionMatrix();
}

RenderTexture* Camera::GetBuiltinRenderTexture(int type) const
{
    switch (type)
    {
    case 4: return m_DepthNormalsTexture;
    case 3: return m_DepthTexture;
    case 2: return m_IsRendering ? m_CurrentTarget : GetTargetTexture();
    case 1: return RenderTexture::GetActive(0);
    default: break;
    }
    const CameraStackState* stack = GetRenderManager().GetCurrentStackState();
    return stack != nullptr ? stack->GetTemporary(type) : nullptr;
}
