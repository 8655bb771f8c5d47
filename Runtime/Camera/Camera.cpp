/*
 * Gives a camera its default state, keeps it listed with the render manager and fires what is
 * attached to its render events. Construction and Reset fill the lens and viewport fields and mark
 * the projections dirty, so the matrices are rebuilt when next read. AddToManager and
 * RemoveFromManager set and clear m_Registered, and SetDepth and OnLoaded use that flag to decide
 * whether the camera must be sorted in again. The functions in the unnamed namespace are installed
 * as hooks by RegisterClass, so render textures and grab passes can ask about whichever camera is
 * current.
 */
#include "Runtime/Camera/Camera.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/culling/CameraCullingParameters.h"
#include "Runtime/Camera/probes/CubeFilters.h"
#include "Runtime/Camera/settings/GraphicsSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/commands/RenderingCommandBuffer.h"
#include "Runtime/Camera/shadows/ShadowMapRendering.h"
#include "Runtime/Graphics/CameraIntermediateRendererMap.h"
#include "Runtime/Graphics/Mesh/LODGroupManager.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderLab/GrabPass.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(Camera)
IMPLEMENT_OBJECT_SERIALIZE(Camera)

namespace
{
// The bytes 49, 77 and 121 as fractions, about (0.19, 0.30, 0.47), with alpha 0.
const ColorRGBAf kDefaultCameraBackgroundColor(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 0.0f);

// What render textures ask of the cameras.
bool RenderingCameraRects(RectInt& pixelRect, Rectf& normalizedViewport)
{
    const Camera* camera = GetRenderManager().GetCurrentCamera();
    // A current camera that is not in the middle of a render does not count here, unlike in
    // CurrentCameraPixelRect. On false both outputs keep what the caller put in them.
    if (camera == nullptr || !camera->IsRendering())
        return false;
    pixelRect = camera->GetCameraPixelRect();
    normalizedViewport = camera->GetNormalizedViewportRect();
    return true;
}

bool CurrentCameraPixelRect(RectInt& pixelRect)
{
    const Camera* camera = GetRenderManager().GetCurrentCamera();
    if (camera == nullptr)
        return false;
    pixelRect = camera->GetCameraPixelRect();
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

// A camera without a game object or transform counts as standing at the origin, so the velocity
// code needs no check of its own.
Vector3f CameraWorldPosition(const Camera& camera)
{
    const Transform* transform = camera.GetGameObjectPtr() != nullptr ? camera.GetGameObject().QueryTransform() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
}
}

void Camera::RegisterClass()
{
    ObjectClassOptions options;
    // The projection flag's name in older files.
    options.initializeClass = [] { RegisterRenamedField("Camera", "is ortho graphic", "orthographic"); };
    // The reflection cubes' cached materials are engine objects, destroyed with the others.
    options.cleanupClass = &CleanupCubeFilterMaterials;
    RegisterObjectClass<Camera>(20, "Camera", options);
    // Installed with the class, not for each camera: the query hooks look up the current camera at
    // the moment they are called, so no camera pointer is stored that could go stale.
    SetRenderTextureCameraHooks({&RenderingCameraRects, &CurrentCameraPixelRect, &ForgetTargetTexture, &Camera::OnRenderSurfaceDestroyed});
    ShaderLab::SetGrabCameraQuery(&CurrentGrabCamera);
}

void Camera::FillGrabCamera(ShaderLab::GrabCamera& out) const
{
    // Not clipped to the target: the grab clips, so a rectangle past an edge grabs less.
    const Rectf target = GetRenderTargetRect(false);
    const Rectf& n = m_NormalizedViewPortRect;
    // Normalized to pixels: a viewport of (0.5, 0, 0.5, 1) on a 1920 by 1080 target gives (960, 0,
    // 960, 1080).
    out.pixelRect = Rectf(n.x * target.width, n.y * target.height, n.width * target.width, n.height * target.height);
    // During a render the image may be building up in a stack's intermediate, so the grab has to
    // read the current target; null there means the screen. Between renders the assigned texture
    // is used.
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
    // Required, not just convenient: the clear flags, clip planes, field of view and other fields
    // missing from the initializer list get their first value here. Inside the constructor the
    // call resolves to Camera's own Reset, even for a derived object.
    Reset();
}

Camera::~Camera()
{
    ZIZAV_DELETE(m_CommandBuffers, kMemRenderer);
    // The header only forward declares ShadowCache, and unique_ptr needs the complete type to
    // delete it, so this destructor cannot move into the header.
    m_ShadowCache.reset();
}

// Restores the lens, viewport and path defaults only. The culling mask, target texture, callbacks
// and command buffers stay, and a view or projection matrix that was set explicitly remains
// explicit.
void Camera::Reset()
{
    Super::Reset();
    m_ClearFlags = kClearSkybox;
    m_BackGroundColor = kDefaultCameraBackgroundColor;
    m_NormalizedViewPortRect = Rectf(0, 0, 1, 1);
    m_Depth = 0.0f;
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    // Lies outside the paths 0 to 3 that CalculateRenderingPath answers; CheckConsistency accepts
    // it as the lowest value.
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
    // The lens fields above were written directly, not through setters, so the rebuild has to be
    // requested by hand.
    SetProjectionDirty();
}

void Camera::ResetTransparencySort()
{
    // Without graphics settings the mode and axis keep their present values, which on a new camera
    // are the header's 0 and (0, 0, 1).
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
    // Brings stray loaded values into range: 7 becomes 3 and -4 becomes -1.
    m_RenderingPath = std::clamp(m_RenderingPath, -1, 3);
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    // Runs after the near plane is fixed because it builds on it. A perspective camera loaded with
    // near 0 and far 0 ends at 0.01 and 0.02. An orthographic one may keep a negative near: near
    // -5 with far -10 gives far -4.99.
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
    // The scripts' image effects join this camera again, also those that found no camera
    // when they were enabled.
    if ((mode & 16) != 0)
        if (GameObject* gameObject = GetGameObjectPtr())
            for (int i = 0; i < gameObject->GetComponentCount(); ++i)
                if (NuboBehaviour* behaviour = dynamic_cast<NuboBehaviour*>(&gameObject->GetComponentAtIndex(i));
                    behaviour != nullptr && behaviour->GetEnabled() && behaviour->IsAddedToManager())
                    behaviour->RegisterImageEffect();
    SetProjectionDirty();
    // The load may have changed the viewport or target that the implicit aspect is derived from;
    // an explicitly set aspect is left alone.
    if (m_ImplicitAspect)
        ResetAspectFromPixelRect();
}

void Camera::AddToManager()
{
    m_Registered = true;
    GetRenderManager().RegisterCamera(*this);
    if (m_ImplicitAspect)
        ResetAspectFromPixelRect();
    // Starts from the present position, so the first UpdateVelocity does not report the way
    // travelled while the camera was off as one frame's movement. The previous view-projection is
    // reset below for the same reason.
    m_LastPosition = CameraWorldPosition(*this);
    m_Velocity = Vector3f(0, 0, 0);
    ResetPreviousViewProjection();
}

void Camera::UpdateVelocity()
{
    const Vector3f position = CameraWorldPosition(*this);
    const TimeManager* time = GetTimeManagerPtr();
    const float perSecond = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
    // Moving from x = 2 to x = 2.5 with an inverse delta time of 60 gives 30 units per second.
    // Without a time manager the factor is 0 and so is the velocity, but the last position still
    // advances.
    m_Velocity = Vector3f((position.x - m_LastPosition.x) * perSecond, (position.y - m_LastPosition.y) * perSecond,
        (position.z - m_LastPosition.z) * perSecond);
    m_LastPosition = position;
}

void Camera::SetLayerCullDistances(const float* distances)
{
    // Copies exactly 32 floats, so the caller's array must hold at least that many.
    std::copy_n(distances, kLayerCullCount, m_LayerCullDistances);
}

bool Camera::IsStereoEnabled() const
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr && screen->IsStereoscopic() && !HasTargetTexture();
}

Rectf Camera::GetStereoViewportRect(int) const
{
    // Both eyes share the camera's one rectangle; the eye index is ignored.
    return m_NormalizedViewPortRect;
}

void Camera::RemoveFromManager()
{
    // What was queued for a camera that goes off would be drawn stale when it comes back.
    ClearCameraIntermediateRenderers(GetCameraIntermediateRendererMap(), GetInstanceID());
    // While the flag is down SetDepth only stores its value, and the next AddToManager registers
    // the camera with it.
    m_Registered = false;
    GetRenderManager().UnregisterCamera(*this);
}

void Camera::PreDestroyCleanup()
{
    Super::PreDestroyCleanup();
    // Empties the lists, which ends the camera's hold on the buffers; the RenderingEvents object
    // itself lives until the destructor.
    RemoveAllCommandBuffers();
    // The target's GPU surfaces go with the camera; the texture itself stays.
    if (RenderTexture* target = GetTargetTexture())
        target->Release();
    // Null because there are no culling results here: only the camera's own temporaries are let
    // go, not those of visible lights.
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

void Camera::AddEventCallback(EventCallback callback, void* userData, int kind)
{
    // Duplicates are kept: an entry added twice is called twice, and one RemoveEventCallback takes
    // out both.
    m_EventCallbacks.push_back(EventCallbackEntry {callback, userData, kind});
}

void Camera::RemoveEventCallback(EventCallback callback, void* userData, int kind)
{
    // Compacts in place and keeps the order. The write index never passes the read index, so no
    // unread entry is overwritten: removing a from a, b, a, c leaves b, c with kept at 2.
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
    // Created on first use, so a camera that never gets a buffer keeps a null pointer, which the
    // other methods test for.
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
    // The pointer alone is not enough, since RemoveAllCommandBuffers empties the lists but keeps
    // the object.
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
    // Read after the native callbacks have run: if one of them adds the camera's first buffer to
    // this event, the new list is found and executed in the same firing.
    RenderingEvents* buffers = camera.GetCommandBuffers();
    if (buffers == nullptr || event < 0 || event >= Camera::kCameraEventCount)
        return;
    CommandBufferPassContext context;
    // The context points at the global property sheet and keywords and does not copy them.
    context.properties = &GetGlobalShaderProperties();
    context.keywords = &ShaderLab::GetGlobalShaderKeywords();
    buffers->ExecuteCommandBuffers(event, 0xFFFFFFFFu, context);
}
