#pragma once

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/effects/ImageEffects.h"
#include "Runtime/Camera/renderloop/RenderLoopContext.h"
#include "Runtime/Camera/drawing/PassSelection.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <memory>
#include <utility>

class ShadowCache;
class GfxDevice;
class CameraStackState;
struct CameraCullingParameters;
struct CameraLODKey;
class Material;
class RenderTexture;
class Texture;
class Shader;
class RenderingCommandBuffer;
class RenderingEvents;
struct CullingResults;
struct MessageIdentifier;
// As in CameraCulling.h: may drop visible entries from a camera's culled lists.
using CullingCallback = void (*)(CullingResults& results);
struct RectInt;
struct Ray;
struct RenderSurfaceBase;
namespace ShaderLab
{
struct GrabCamera;
}

// A layer mask stored as a one-word bit field.
struct CameraLayerMask
{
    uint32_t m_Bits = 0xFFFFFFFFu;

    static const char* GetTypeString() { return "BitField"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Bits, "m_Bits", 0x400001);
    }
};

// The matrices a pass saves before rendering with its own and restores afterwards.
struct CameraMatrixState
{
    Matrix4x4f view;
    Matrix4x4f projection;
    Matrix4x4f cullingProjection;
    bool viewImplicit;
    bool projectionImplicit;
    bool cullingProjectionImplicit;
};

// out = Scale(1, 1, -1) * m and its affine inverse: the device form of a view matrix.
// What one render takes of the camera: its world-to-camera, projection and position.
struct CameraRenderMatrices
{
    Matrix4x4f worldToCamera = Matrix4x4f::identity;
    Matrix4x4f projection = Matrix4x4f::identity;
    Vector3f position = Vector3f(0, 0, 0);
};

void FlipViewZAndInvert(const Matrix4x4f& m, Matrix4x4f& out, Matrix4x4f& inverse);

// The component through which a scene is seen: projection, viewport, clear and target
// settings, and the matrices built from them. Registered with the render manager while enabled
// in an active game object.
class Camera : public Behaviour
{
    DECLARE_OBJECT_CLASS(Camera, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum ClearMode : uint32_t
    {
        kClearSkybox = 1,
        kClearSolidColor = 2,
        kClearDepthOnly = 3,
        kClearNothing = 4,
    };

    Camera(MemLabelId label, ObjectCreationMode mode);
    ~Camera() override;

    void Reset() override;
    void CheckConsistency() override;
    void OnLoaded(int mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    // The camera's queued intermediate renderers go with it.
    void PreDestroyCleanup() override;

    uint32_t GetClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(uint32_t flags) { m_ClearFlags = flags; }
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetNormalizedViewportRect(const Rectf& rect);
    float GetNear() const { return m_NearClip; }
    float GetNearClip() const { return m_NearClip; }
    void SetNearClip(float value);
    void SetNear(float value) { SetNearClip(value); }
    float GetFar() const { return m_FarClip; }
    void SetFarClip(float value);
    void SetFar(float value) { SetFarClip(value); }
    float GetFov() const { return m_FieldOfView; }
    // No stereo module drives the lens, so this is the stored field of view.
    float GetFieldOfView() const { return m_FieldOfView; }
    void SetFov(float value);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool value);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float value);
    float GetDepth() const { return m_Depth; }
    // Re-sorts a registered camera among the others.
    void SetDepth(float depth);
    uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    void SetCullingMask(uint32_t mask) { m_CullingMask.m_Bits = mask; }
    // Transparent objects sort by the graphics settings' mode and axis while the implicit flag
    // is set; the camera's own values take over once they are set.
    int GetTransparencySortMode() const { return m_TransparencySortMode; }
    const Vector3f& GetTransparencySortAxis() const { return m_TransparencySortAxis; }
    bool GetImplicitTransparencySort() const { return m_ImplicitTransparencySort; }
    void SetTransparencySort(int mode, const Vector3f& axis)
    {
        m_TransparencySortMode = mode;
        m_TransparencySortAxis = axis;
        m_ImplicitTransparencySort = false;
    }
    // 0 default, 1 coarse front to back before state, 2 no distance sort. Reset sets 0.
    int GetOpaqueSortMode() const { return m_OpaqueSortMode; }
    void SetOpaqueSortMode(int mode) { m_OpaqueSortMode = mode; }
    // Transparent objects draw with the jittered projection; on after Reset.
    bool GetUseJitteredProjectionForTransparent() const { return m_UseJitteredProjectionForTransparent; }
    void SetUseJitteredProjectionForTransparent(bool use) { m_UseJitteredProjectionForTransparent = use; }
    // The deferred loops clear the stencil after their lighting pass; off after Reset.
    bool GetClearStencilAfterLightingPass() const { return m_ClearStencilAfterLightingPass; }
    void SetClearStencilAfterLightingPass(bool clear) { m_ClearStencilAfterLightingPass = clear; }
    int GetRenderingPath() const { return m_RenderingPath; }
    void SetRenderingPath(int path) { m_RenderingPath = path; }
    int GetTargetDisplay() const { return 0; }
    bool HasTargetTexture() const { return !m_TargetTexture.IsNull(); }
    // Neither a target texture nor a first target colour texture.
    bool RendersToScreen() const { return m_TargetTexture.IsNull() && m_TargetColorTextures[0].IsNull(); }
    // The texture the camera renders into instead of the screen; null for none.
    RenderTexture* GetTargetTexture() const;
    int32_t GetTargetTextureInstanceID() const { return m_TargetTexture.GetInstanceID(); }
    void SetTargetTexture(RenderTexture* texture);
    bool IsRegistered() const { return m_Registered; }
    bool IsRendering() const { return m_IsRendering; }
    bool IsRenderingInProgress() const { return m_IsRendering; }
    // Whether the target of the last render set-up has a high-dynamic-range colour format.
    bool GetTargetIsHDR() const { return m_TargetIsHDR; }
    // What the camera draws into while it renders: its stack's intermediate or target; null is
    // the screen.
    RenderTexture* GetCurrentTarget() const { return m_CurrentTarget; }
    void SetCurrentTarget(RenderTexture* texture) { m_CurrentTarget = texture; }
    bool GetHDR() const { return m_HDR; }
    void SetHDR(bool hdr) { m_HDR = hdr; }
    bool GetAllowMSAA() const { return m_AllowMSAA; }
    bool GetAllowDynamicResolution() const { return m_AllowDynamicResolution; }
    void SetAllowDynamicResolution(bool allow) { m_AllowDynamicResolution = allow; }
    // Whether what the camera draws into follows the dynamic resolution scale: the current
    // target's flag, else the first target colour surface's or the depth surface's, else the
    // camera's own setting; textures and the setting count only where the device scales.
    bool UsesDynamicResolution() const;
    bool GetForceIntoRT() const { return m_ForceIntoRT; }
    void SetForceIntoRT(bool force) { m_ForceIntoRT = force; }
    int GetTargetEye() const { return m_TargetEye; }
    // 0 vertex-lit, 1 forward, 2 legacy deferred, 3 deferred; deferred paths the device or the
    // projection cannot take fall back to forward.
    int CalculateRenderingPath() const;

    // The behaviours that post-process the camera's image.
    ImageEffectLists& GetImageEffects() { return m_RenderLoop.imageEffects; }
    bool HasImageEffects() const { return !m_RenderLoop.imageEffects.IsEmpty(); }
    // The render loops' context while a render is in progress.
    RenderLoopHolder& GetRenderLoopHolder() { return m_RenderLoop; }
    // A destroyed render texture stops being any camera's target; enabled cameras log it.
    static void OnRenderTextureDestroyed(RenderTexture& texture);
    // A camera whose target buffers hold a surface about to be destroyed falls back to the screen.
    static void OnRenderSurfaceDestroyed(RenderSurfaceBase* surface, RenderTexture* owner);

    static constexpr int kMaxTargetBuffers = 8;
    // Sets the target texture, or colour surfaces (with the textures they belong to) and a depth
    // surface; the same texture again ignores new buffers.
    void SetTargetBuffersInternal(RenderTexture* texture, int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth,
        RenderTexture* const* colorTextures);
    int GetTargetColorSurfaceCount() const { return m_TargetColorCount; }
    RenderSurfaceBase* GetTargetColorSurface(int index) const { return m_TargetColorSurfaces[index]; }
    RenderSurfaceBase* GetTargetDepthSurface() const { return m_TargetDepthSurface; }
    RenderTexture* GetTargetColorTexture(int index) const;
    // Binds the current target, else the target buffers (the back buffer's for missing ones);
    // true when the first colour surface bound is the back buffer's.
    bool BindTarget(GfxDevice& device);

    // Called with (camera, user data) when an event of the kind is invoked.
    using EventCallback = void (*)(Camera& camera, void* userData);
    void AddEventCallback(EventCallback callback, void* userData, int kind);
    // Removes every entry of that function, user data and kind.
    void RemoveEventCallback(EventCallback callback, void* userData, int kind);
    void InvokeEventCallbacks(int kind);

    // One command-buffer list per camera event.
    static constexpr int kCameraEventCount = 25;
    // The buffer runs each time the event fires; the camera holds a reference until the lists
    // are dropped.
    void AddCommandBuffer(int event, RenderingCommandBuffer& buffer);
    void RemoveAllCommandBuffers();
    bool HasCommandBuffers() const;
    // Null while no buffer was ever added.
    RenderingEvents* GetCommandBuffers() const { return m_CommandBuffers; }

    // From now on the camera draws each object whose material's value of the tag matches a
    // sub-shader of the shader (every object with an empty tag) with that sub-shader's passes and
    // the material's values, and no others; a null shader goes back to the materials' own.
    void SetReplacementShader(Shader* shader, const char* tag);
    void ResetReplacementShader() { SetReplacementShader(nullptr, ""); }
    // What the camera's culling hands its render: none while the shader is gone.
    ShaderReplacement GetReplacement() const;

    // Width over height; recomputed from the pixel rectangle until set explicitly.
    float GetAspect() const;
    void SetAspect(float aspect);
    // Makes the aspect implicit again and answers it (1 for a zero-height rectangle).
    float ResetAspectFromPixelRect();
    void ResetAspect() { ResetAspectFromPixelRect(); }

    // Implicit matrices are rebuilt from the transform and the lens when read after a change;
    // explicitly set ones stay until reset.
    const Matrix4x4f& GetViewMatrix() const;
    Matrix4x4f GetWorldToCameraMatrix() const { return GetViewMatrix(); }
    // True when the implicit view keeps a mirroring scale of the camera's transform.
    bool IsMirroredByItsTransform() const;
    void SetViewMatrix(const Matrix4x4f& matrix);
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix) { SetViewMatrix(matrix); }
    void ResetWorldToCameraMatrix();
    void GetInverseViewMatrix(Matrix4x4f& out) const;
    const Matrix4x4f& GetProjectionMatrix() const;
    // A projection without an oblique near plane also becomes the culling projection.
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    // Both the projection and the culling projection follow the lens again.
    void ResetProjectionMatrix();
    // Projection times view, recomputed on every call.
    const Matrix4x4f& GetViewProjectionMatrix() const;
    Matrix4x4f GetWorldToClipMatrix() const { return GetViewProjectionMatrix(); }
    Matrix4x4f GetCameraToWorldMatrix() const;
    // The culling projection with its depth range moved to (nearClip, far).
    void GetCullingProjectionForNear(float nearClip, Matrix4x4f& out) const;
    // The culling projection times the view: what the scene is culled with.
    const Matrix4x4f& GetCullingMatrix() const;
    // The lens projection for a depth range; orthographic cameras keep their own size and aspect.
    void BuildProjectionForDepthRange(float nearClip, float farClip, float fov, float aspect, Matrix4x4f& out) const;
    // The near and far distances of an explicit axis-aligned projection; the lens fields otherwise.
    float GetEffectiveNear() const;
    float GetEffectiveFar() const;
    bool IsProjectionImplicit() const { return m_ImplicitProjection; }
    bool IsCullingProjectionImplicit() const { return m_ImplicitCullingProjection; }
    bool IsViewImplicit() const { return m_ImplicitWorldToCamera; }
    bool IsAspectImplicit() const { return m_ImplicitAspect; }
    void SaveMatrices(CameraMatrixState& state) const;
    // Restores the saved matrices and flags; implicit ones are rebuilt on the next read.
    void RestoreMatrices(const CameraMatrixState& state);

    // Stereo: the camera renders in stereo only on a stereoscopic screen and without a target
    // texture; no stereo module drives the eyes, so their matrices stay as stored.
    bool IsStereoEnabled() const;
    // The active stereo module's mode (IVRModule::GetStereoMode); 0 without one. The instanced mode
    // needs instanced draws and uniform buffers, without which the eyes render one by one.
    int GetStereoMode() const;
    const Matrix4x4f& GetStereoViewMatrix(int eye) const { return m_StereoView[eye & 1]; }
    const Matrix4x4f& GetStereoProjectionMatrix(int eye) const { return m_StereoProjection[eye & 1]; }
    Matrix4x4f GetStereoViewProjectionMatrix(int eye) const { return GetStereoProjectionMatrix(eye) * GetStereoViewMatrix(eye); }
    // The eye's projection with its depth range moved to (nearClip, far).
    void GetStereoProjectionForNear(int eye, float nearClip, Matrix4x4f& out) const;
    // Only a stereo render keeps projections without jitter of their own.
    const Matrix4x4f& GetNonJitteredProjection() const { return GetProjectionMatrix(); }
    const Matrix4x4f& GetStereoNonJitteredProjection(int eye) const { return GetStereoProjectionMatrix(eye); }
    // The normalized viewport rectangle of the eye.
    Rectf GetStereoViewportRect(int eye) const;

    // Motion vectors: the view-projection of this frame without jitter, and of the last frame.
    void SetNonJitteredViewProjection(const Matrix4x4f& matrix) { m_NonJitteredViewProjection = matrix; }
    void SetStereoNonJitteredViewProjection(int eye, const Matrix4x4f& matrix) { m_StereoNonJitteredViewProjection[eye & 1] = matrix; }
    const Matrix4x4f& GetNonJitteredViewProjection() const { return m_NonJitteredViewProjection; }
    const Matrix4x4f& GetPreviousViewProjection() const { return m_PreviousViewProjection; }
    const Matrix4x4f& GetStereoPreviousViewProjection(int eye) const { return m_StereoPreviousViewProjection[eye & 1]; }
    // This frame's matrices become the previous ones (per eye in stereo).
    void CommitPreviousViewProjection();
    // Current and previous become the device form of the projection times the view (and the
    // same per eye); run when the camera registers.
    void ResetPreviousViewProjection();

    // The viewport in pixels of the target (the screen), clamped into it.
    Rectf GetCameraRect() const;
    // The size of what the camera renders into (x and y 0): its target texture (scaled by the
    // dynamic resolution when asked), else the surfaces of its target buffers, else the screen.
    Rectf GetRenderTargetRect(bool useScaledSize) const;

    // Point conversions. Viewport points run from (0, 0) bottom left to (1, 1) top right with z
    // the distance along the view direction; screen points are target pixels from the bottom left.
    // Screen points go through the integer pixel rectangle, viewport points through the float
    // one (no guard against an empty rectangle). A point that has no image is (0, 0, 0); the
    // screen-to-world conversion and the ray then log it.
    Vector3f WorldToViewportPoint(const Vector3f& world) const;
    Vector3f WorldToScreenPoint(const Vector3f& world, bool* ok = nullptr) const;
    Vector3f ViewportToWorldPoint(const Vector3f& viewport) const;
    Vector3f ScreenToViewportPoint(const Vector3f& screen) const;
    Vector3f ViewportToScreenPoint(const Vector3f& viewport) const;
    Vector3f ScreenToWorldPoint(const Vector3f& screen) const;
    // From the near plane through the screen point (x and y); unit direction. Without an image:
    // from the camera's position along the world z axis.
    Ray ScreenPointToRay(const Vector3f& screen) const;
    // The world distance across the bottom edge of the far plane.
    float GetFarPlaneWorldWidth() const;
    // A viewport point (z: depth in front of the camera) in view space through the inverse of the
    // projection; (0, 0, z) where the point has no image.
    Vector3f ViewportPointToViewSpace(const Vector3f& viewport) const;
    // The view-space corners of a viewport rectangle at a depth: lower left, upper left, upper
    // right, lower right; eye 0 or 1 takes that stereo eye's projection, 2 the camera's own.
    void ComputeViewportFrustumCorners(const Rectf& rect, float distance, int eye, Vector3f corners[4]) const;
    // The camera rectangle in whole pixels: the viewport's.
    RectInt GetCameraPixelRect() const;

    // Binds the current target (the screen for none), then the viewport; clears as the clear flags say and loads the matrices into the device.
    void SetupRender(GfxDevice& device, bool clear = true);
    // The render's pixel rectangle of the current target: the camera's, or the whole scaled size
    // of a stack's intermediate.
    RectInt RenderPixelRect() const;
    // Clears the render's pixel rectangle of the current target as the clear flags say; on a
    // device in single-pass stereo each eye's viewport and scissor are its half of it.
    void ClearRenderRect(GfxDevice& device);
    // A skybox clear with a skybox material clears depth and stencil only: the sky is drawn
    // behind the opaque objects instead (RenderSkybox). excludeDepth keeps depth and stencil.
    void ClearTarget(GfxDevice& device, bool excludeDepth = false) const;
    // The scene's skybox material; null for none.
    Material* GetSkyboxMaterial() const;
    // With the skybox clear and a skybox material: camera events 14 and 15 around the sky.
    void RenderSkybox(GfxDevice& device);
    // The device's built-in parameters that describe the camera: its position, its z-forward
    // world-to-camera and inverse, the clip planes, projection, screen, depth-buffer and
    // orthographic parameters, and its projection and inverse.
    void SetCameraShaderParameters(GfxDevice& device) const;
    // What grab passes copy while this camera renders.
    void FillGrabCamera(ShaderLab::GrabCamera& out) const;
    // A viewport that shows something of the target, far beyond near (near above 0 for a
    // perspective camera) and a non-zero size or field of view.
    bool IsValidForRendering() const;
    // Stereo culling needs an active stereo module and a camera rendering in stereo.
    bool UseStereoCulling() const;
    // The camera's state condensed for culling; false, with nothing written, when it cannot
    // render. A stereo request culls with the stereo module's matrices when the camera uses
    // stereo culling, else as mono.
    bool CalculateCullingParameters(bool stereoRequest, CameraCullingParameters& out) const;
    // Culling mask, instance ID and a zero word: what names the camera's level-of-detail data.
    void FillLODKey(CameraLODKey& out) const;

    static constexpr int kLayerCullCount = 32;
    // Per layer a far distance (0: the far plane); kept through Reset.
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    void SetLayerCullDistances(const float* distances);
    // Layer distances compare with the distance to the camera instead of the depth.
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical; }
    void SetLayerCullSpherical(bool spherical) { m_LayerCullSpherical = spherical; }
    bool GetOcclusionCulling() const { return m_OcclusionCulling; }
    void SetOcclusionCulling(bool occlusion) { m_OcclusionCulling = occlusion; }
    // 1 for ordinary cameras.
    int GetCameraType() const { return m_CameraType; }
    void SetCameraType(int type) { m_CameraType = type; }
    // World-space velocity from the position change since the last update, per second of the
    // frame's delta time; the render manager updates it before each render.
    const Vector3f& GetVelocity() const { return m_Velocity; }
    void UpdateVelocity();
    // Sends "OnPreCull" and fires the script event, then fills the visible renderers and
    // lights. False when nothing was culled: a recursive cull (an error), an invalid camera, or
    // one its callbacks disabled or destroyed (then destroyed is set and the camera must not be
    // touched).
    bool CullForRender(CullingResults& visible, bool* destroyed) { return CullScene(visible, destroyed, false, nullptr); }
    // The culling of a render outside the camera loop: a camera its callbacks switched off is
    // culled all the same, and a given shader (with the tag's ID) replaces the camera's own.
    bool CullWithReplacement(CullingResults& visible, Shader* shader, const char* tagName, bool* destroyed, CullingCallback callback = nullptr);
    // The matrices the latest render took at its start.
    const CameraRenderMatrices& GetRenderMatrices() const { return m_RenderMatrices; }
    // Bits of the word passed down a whole render.
    enum RenderFlags : uint32_t
    {
        // The steps after the scene run even when the camera is disabled.
        kRenderEvenIfDisabled = 1,
        kRenderSinglePassStereo = 2,
        // The per-frame render of the render manager.
        kRenderNormalFrame = 4,
        kRenderNoDeviceStateSave = 0x10,
        // No pre- and post-render script callbacks and no GUI layer.
        kRenderNoScriptCallbacks = 0x40,
        kRenderStereoInstancing = 0x100,
        kRenderStereoMultiview = 0x200,
    };
    // The device in the render flags' single-pass stereo mode with its keyword, and both eyes'
    // matrices on it; End undoes it. Nothing without a single-pass flag.
    void BeginStereoPass(GfxDevice& device, uint32_t renderFlags) const;
    static void EndStereoPass(GfxDevice& device, uint32_t renderFlags);

    // Draws the scene of one camera from its culling results; answers the draws made.
    class PerformRenderFunction
    {
    public:
        virtual int operator()(GfxDevice& device, Camera& camera, CullingResults& visible) = 0;

    protected:
        ~PerformRenderFunction() = default;
    };
    // The forward scene: opaque, sky, opaque image effects, transparent.
    class DefaultPerformRenderFunction final : public PerformRenderFunction
    {
    public:
        int operator()(GfxDevice& device, Camera& camera, CullingResults& visible) override;
        static DefaultPerformRenderFunction& Instance();
    };
    // Renders one eye of a camera from its culling results.
    class PerformEyeRenderFunction
    {
    public:
        virtual int operator()(Camera* camera, CullingResults* visible, uint32_t renderFlags) = 0;
        // Hands its two arguments back unchanged.
        virtual std::pair<Camera*, CullingResults*> Pass(Camera* camera, CullingResults* visible) { return {camera, visible}; }
        virtual ~PerformEyeRenderFunction() = default;
    };
    // The default eye step: the camera's render state made ready, then the render with the
    // eye's matrices kept. Either argument null does nothing.
    class DefaultPerformEyeRenderFunction final : public PerformEyeRenderFunction
    {
    public:
        int operator()(Camera* camera, CullingResults* visible, uint32_t renderFlags) override;
    };

    // Culls, then draws the visible renderers through the default perform-render function.
    // Answers the draws made. The camera may be gone afterwards when its callbacks destroyed it.
    // The render manager's render: culled, then, when still enabled, its velocity updated
    // (updateVelocity) and rendered.
    int Render(GfxDevice& device, bool updateVelocity = false);
    // Draws from culling results, with the script callbacks before ("OnPreRender") and after
    // ("OnPostRender") the scene unless the flags skip them. keepMatrices keeps the matrices an
    // earlier render took (the per-eye path) instead of taking the camera's.
    int Render(GfxDevice& device, CullingResults& visible, bool keepMatrices, uint32_t renderFlags, PerformRenderFunction& performRender);
    int RenderWithDefaultFunction(GfxDevice& device, CullingResults& visible, uint32_t renderFlags)
    {
        return Render(device, visible, false, renderFlags, DefaultPerformRenderFunction::Instance());
    }
    int RenderForEye(GfxDevice& device, CullingResults& visible, uint32_t renderFlags, bool keepMatrices)
    {
        return Render(device, visible, keepMatrices, renderFlags, DefaultPerformRenderFunction::Instance());
    }

    // Renders the camera outside the camera loop (into its target texture, or the display),
    // disabled or not; the device state is saved and restored around it unless the flags ask not
    // to. A replacement shader skips the pre- and post-render callbacks, lens flares and
    // "OnRenderObject". Does nothing while the same camera renders on request already.
    void RenderOnRequest(uint32_t renderFlags, Shader* replacementShader, const char* replacementTag);
    bool IsRenderingOnRequest() const { return m_RenderOnRequestGuard; }
    // Renders the scene around the camera's position into the faces the mask selects (bit i,
    // face i) of a readable Cubemap (read back) or a cube render texture (drawn into), at
    // `supersampling` times the face size; the camera is as before afterwards. A culling
    // callback, when given, changes what each face's culling keeps. False, with an error
    // logged, for a target it cannot render into.
    bool RenderToCubemap(Texture* target, int faceMask, int supersampling = 1, CullingCallback callback = nullptr);
    // The render of the display's camera through the active stereo module: culled and rendered
    // once per eye of "m_TargetEye" with the eye's matrices, between the module's begin and end
    // of the eye. The matrices and viewport come back; the camera is left on the back buffer.
    void RenderStereo(uint32_t renderFlags, PerformEyeRenderFunction* performEye);
    // The module's eye matrices equal the stored ones.
    bool StereoViewMatricesCurrent() const;
    bool IsStereoRenderInProgress() const { return m_StereoRenderInProgress; }
    // The render of this one camera through the active script pipeline. Answers whether the
    // pipeline was handed the camera.
    bool RenderWithScriptablePipeline(uint32_t renderFlags);

    // Bit 1 depth, bit 2 depth and normals, bit 4 motion vectors (which need the depth bit: it is
    // added with a warning).
    int GetDepthTextureMode() const { return m_DepthTextureMode; }
    void SetDepthTextureMode(int mode);
    // Whether the shadow system draws shadows at all (the quality level's shadows and distance).
    bool ShadowsEnabled() const;
    // Renders the depth and depth-normals textures the camera's mode (and its path) ask for, and
    // sets them as the global "_CameraDepthTexture" and "_CameraDepthNormalsTexture".
    // From the render's context (the render in progress).
    // `extraModes` adds depth-texture modes for this render only (the screen-space shadows' depth).
    void RenderDepthTextures(GfxDevice& device, int extraModes = 0);
    void RenderDepthTexture(GfxDevice& device);
    void RenderDepthNormalsTexture(GfxDevice& device);
    // Gives both textures back to the temporary pool.
    void ReleaseDepthTextures();
    // What one render held for itself: the temporaries of the given visible lights' command
    // buffers (none without results) and of the camera's own, the render-loop context, the depth
    // textures and, outside a stereo render, the shadow maps.
    void ReleaseRenderTemporaries(const CullingResults* visible);
    // The textures of the render in progress; null between renders.
    RenderTexture* GetDepthTexture() const { return m_DepthTexture; }
    RenderTexture* GetDepthNormalsTexture() const { return m_DepthNormalsTexture; }
    // The built-in texture of a type for command buffers: 4 the depth-normals texture, 3 the
    // depth texture, 2 the current target, 1 the active render texture; the others the current
    // camera stack's temporary built-in textures, null without a stack.
    RenderTexture* GetBuiltinRenderTexture(int type) const;
    // Recomputes the device's matrices that follow from its view and projection (inverse view,
    // view-projection) after either was set on its own.
    static void UpdateDerivedMatrices(GfxDevice& device);

private:
    // Renders the scene once into the current target with the current view; false when the
    // camera was destroyed meanwhile.
    bool RenderCubemapFaceView(GfxDevice& device, CullingCallback callback);
    bool CullScene(CullingResults& visible, bool* destroyed, bool evenIfDisabled, const ShaderReplacement* replacement, CullingCallback callback = nullptr);
    // Fills the stack's intermediate from the final target for a lone camera that clears only
    // depth or nothing; true when it did (the camera's target is bound again then).
    bool PrepareStackTarget(CameraStackState& stack);
    // The legacy GUI layer of the camera's game object, then camera event 20; a stereo render
    // draws the layer once for each eye.
    void DrawGUILayerAndFinish(bool drawLayer, uint32_t renderFlags = 0);
    // After the scene: flares, the render-object callbacks and the final effects unless the camera
    // was switched off meanwhile, the GUI layer, then what this render alone held is let go.
    void FinishRender(GfxDevice& device, CullingResults& visible, uint32_t renderFlags, bool callbacks);

    uint32_t m_ClearFlags;
    ColorRGBAf m_BackGroundColor;
    Rectf m_NormalizedViewPortRect;
    float m_NearClip;
    float m_FarClip;
    float m_FieldOfView;
    bool m_Orthographic;
    float m_OrthographicSize;
    float m_Depth;
    CameraLayerMask m_CullingMask;
    int32_t m_RenderingPath;
    PPtr<RenderTexture> m_TargetTexture;
    PPtr<Shader> m_ReplacementShader;
    EngineString m_ReplacementTag;
    int32_t m_TargetDisplay;
    int32_t m_TargetEye;
    bool m_HDR;
    bool m_AllowMSAA;
    bool m_AllowDynamicResolution;
    bool m_ForceIntoRT;
    bool m_OcclusionCulling;
    int32_t m_OpaqueSortMode = 0;
    bool m_UseJitteredProjectionForTransparent = true;
    bool m_ClearStencilAfterLightingPass = false;
    int32_t m_TransparencySortMode = 0;
    Vector3f m_TransparencySortAxis = Vector3f(0, 0, 1);
    bool m_ImplicitTransparencySort = true;
    // From the graphics settings, and the implicit flag set again.
    void ResetTransparencySort();
    float m_StereoConvergence;
    float m_StereoSeparation;

    // Marks the projection and the culling projection for a rebuild.
    void SetProjectionDirty() const { m_ProjectionDirty = m_CullingProjectionDirty = true; }
    void UpdateImplicitAspect() const;
    void BuildLensProjection(Matrix4x4f& out) const;

    mutable float m_Aspect;
    bool m_ImplicitAspect;
    bool m_ImplicitWorldToCamera;
    bool m_ImplicitProjection;
    bool m_ImplicitCullingProjection;
    mutable bool m_ProjectionDirty;
    mutable bool m_CullingProjectionDirty;
    bool m_Registered;
    bool m_IsRendering;
    bool m_IsCulling;
    bool m_RenderOnRequestGuard;
    bool m_TargetIsHDR = false;
    CameraRenderMatrices m_RenderMatrices;
    mutable Matrix4x4f m_WorldToCamera;
    mutable Matrix4x4f m_Projection;
    mutable Matrix4x4f m_WorldToClip;
    mutable Matrix4x4f m_CullingProjection;
    mutable Matrix4x4f m_CullingMatrix;
    RenderTexture* m_CurrentTarget;
    // The context of the render in progress and the image effects.
    RenderLoopHolder m_RenderLoop;
    RenderSurfaceBase* m_TargetColorSurfaces[kMaxTargetBuffers];
    PPtr<RenderTexture> m_TargetColorTextures[kMaxTargetBuffers];
    int m_TargetColorCount;
    RenderSurfaceBase* m_TargetDepthSurface;
    struct EventCallbackEntry
    {
        EventCallback callback;
        void* userData;
        int kind;
    };
    dynamic_array<EventCallbackEntry> m_EventCallbacks;
    RenderingEvents* m_CommandBuffers;
    int m_DepthTextureMode;
    RenderTexture* m_DepthTexture;
    RenderTexture* m_DepthNormalsTexture;
    // The shadow maps of the render in progress, kept across both eyes of a stereo render.
    std::unique_ptr<ShadowCache> m_ShadowCache;
    bool m_RendersStereoEyes = false;
    bool m_StereoRenderInProgress = false;
    Matrix4x4f m_StereoView[2];
    Matrix4x4f m_StereoProjection[2];
    Matrix4x4f m_NonJitteredViewProjection;
    Matrix4x4f m_PreviousViewProjection;
    Matrix4x4f m_StereoNonJitteredViewProjection[2];
    Matrix4x4f m_StereoPreviousViewProjection[2];
    float m_LayerCullDistances[kLayerCullCount];
    bool m_LayerCullSpherical;
    int32_t m_CameraType;
    Vector3f m_Velocity;
    Vector3f m_LastPosition;
};

// Sent to the camera's game object before it is culled, before and after its scene is drawn.
extern MessageIdentifier kOnPreCull;
extern MessageIdentifier kOnPreRender;
extern MessageIdentifier kOnPostRender;

// Fires a camera event: the native callbacks of its kind (event 16 kind 0, 10 kind 1, 17 kind 2;
// the other events have none), then the command buffers attached to it.
void ExecuteCameraEvent(Camera& camera, int event);

template<class TransferFunction>
void Camera::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_ClearFlags, "m_ClearFlags");
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor");
    transfer.Transfer(m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view");
    transfer.Transfer(m_Orthographic, "orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    transfer.Transfer(m_Depth, "m_Depth");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath", 0x800000);
    transfer.Transfer(m_TargetTexture, "m_TargetTexture");
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay", 0x800000);
    int32_t targetEye = m_TargetEye;
    transfer.Transfer(targetEye, "m_TargetEye");
    m_TargetEye = targetEye;
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_AllowMSAA, "m_AllowMSAA");
    transfer.Transfer(m_AllowDynamicResolution, "m_AllowDynamicResolution", 0x800000);
    transfer.Transfer(m_ForceIntoRT, "m_ForceIntoRT");
    transfer.Transfer(m_OcclusionCulling, "m_OcclusionCulling");
    transfer.Align();
    transfer.Transfer(m_StereoConvergence, "m_StereoConvergence");
    transfer.Transfer(m_StereoSeparation, "m_StereoSeparation");
}
