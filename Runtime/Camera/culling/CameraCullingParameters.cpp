/*
 * Condenses a camera into the plain numbers that culling reads. Camera::CalculateCullingParameters
 * drives the work: it may swap in a stereo module's matrices, runs the base step for planes, masks
 * and layer distances, puts the camera's own matrices back, then adds matrices, axes and the
 * shadow frustum. Later steps read fields written by earlier ones, so the order of the assignments
 * matters. Planes have normals pointing inside, and their offsets are split into a base at the eye
 * plus a distance along the view.
 */
#include "Runtime/Camera/culling/CameraCullingParameters.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/settings/GraphicsSettings.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Geometry/Frustum.h"
#include "Runtime/Math/FloatMath.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>

namespace
{
// Gives the zero vector for lengths up to 0.00001 instead of dividing by them, so rounding noise
// does not become a unit axis.
Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.00001f ? v / length : Vector3f(0, 0, 0);
}

// Null when the camera has no game object or that object has no transform; callers then fall back
// to the origin and the world axes.
const Transform* CameraTransform(const Camera& camera)
{
    return camera.GetGameObjectPtr() != nullptr ? camera.GetGameObject().QueryTransform() : nullptr;
}

void FillAxes(const Transform* transform, CameraCullingParameters& out)
{
    if (transform != nullptr)
    {
        // The world's up seen from the camera, kept in its view plane.
        Vector3f localUp = transform->InverseTransformDirection(Vector3f(0, 1, 0));
        // Dropping z leaves the part of the world's up that is perpendicular to the view. For a
        // camera looking straight up or down nothing is left, so up becomes zero, and right with
        // it.
        localUp.z = 0.0f;
        out.up = NormalizeOrZero(transform->TransformDirection(localUp));
        out.forward = transform->TransformDirection(Vector3f(0, 0, 1));
        QuaternionToEuler(out.rotation, transform->GetRotation(), 4);
    }
    else
    {
        out.up = Vector3f(0, 1, 0);
        out.forward = Vector3f(0, 0, 1);
        out.rotation = Vector3f(0, 0, 0);
    }
    // The operand order gives a right axis of +x for the default axes: (0, 1, 0) x (0, 0, 1) = (1,
    // 0, 0).
    out.right = NormalizeOrZero(Cross(out.up, out.forward));
}

// Shadows cull with the regular projection when the frustum's edges do not scale from the
// camera by far / near (oblique, orthographic or other custom projections).
void FillShadowCullingMatrix(const Camera& camera, CameraCullingParameters& out)
{
    // Corners 0 to 3 lie on the near plane, and corner i + 4 is the far end of the edge that
    // starts at corner i.
    Vector3f corners[8];
    GetFrustumCorners(out.clipToWorld, corners);
    const float ratio = out.projectionFar / out.projectionNear;
    out.shadowCullingMatrix = out.worldToClip;
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f predicted = out.position + (corners[i] - out.position) * ratio;
        // Both sides are squared, so 0.01 allows a miss of a tenth of the edge's length. An
        // orthographic corner 5 units off axis with near 0.3 and far 1000 is predicted about 16667
        // units off, while the real far corner stays at 5, so it fails.
        if (SqrMagnitude(predicted - corners[i + 4]) > 0.01f * SqrMagnitude(corners[i + 4] - corners[i]))
        {
            Matrix4x4f projection;
            // Built from the camera's own clip distances, not from the near and far read out of
            // its projection, which may be a custom one.
            camera.BuildProjectionForDepthRange(out.nearClip, out.farClip, camera.GetFieldOfView(), out.aspect, projection);
            out.shadowCullingMatrix = projection * out.worldToCamera;
            Matrix4x4f::InvertFull(out.shadowCullingMatrix, out.clipToWorld);
            return;
        }
    }
}
}

// With a far plane at 1000 and a quality distance of 150 shadows reach 150; with a far plane at 20
// they reach 20.
float CameraShadowDistance(float farClip)
{
    GraphicsSettings* graphics = FindGraphicsSettings();
    // The reference is resolved, not just compared with 0: an instance ID that leads to no object
    // counts as no pipeline.
    const bool customPipeline = graphics != nullptr && static_cast<Object*>(PPtr<Object>::FromInstanceID(graphics->GetCustomRenderPipeline().GetInstanceID())) != nullptr;
    if (!customPipeline)
        if (QualitySettings* quality = FindQualitySettings())
            return std::min(farClip, quality->GetCurrentShadowDistance());
    return farClip;
}

void CalculateFrustumPlanes(const Camera& camera, const Matrix4x4f& matrix, float distance, bool rebuild, Plane planes[6], float& base)
{
    ExtractFrustumPlanes(matrix, planes);
    if (!rebuild && !camera.IsViewImplicit())
    {
        // The far plane's normal points back at the eye, so its offset is the eye's part plus the
        // distance; subtracting the distance leaves the eye's part.
        base = planes[5].m_Distance - distance;
        return;
    }
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    // The camera looks along its negative z axis, so n points backwards: inside for the far plane,
    // outside for the near plane, which takes -n.
    const Vector3f n = NormalizeOrZero(cameraToWorld.GetAxisZ());
    const Vector3f p = cameraToWorld.GetPosition();
    planes[4] = Plane(-n, Dot(n, p) - camera.GetNear());
    planes[5] = Plane(n, -Dot(n, p) + distance);
    base = -Dot(n, p);
}

void CalculateBaseCullingParameters(const Camera& camera, CameraCullingParameters& out)
{
    const Transform* transform = CameraTransform(camera);
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    const float farClip = camera.GetFar();
    out.cullingMatrix = camera.GetCullingMatrix();
    out.position = position;
    float base = 0.0f;
    // Without a forced rebuild, a view that follows the transform still gets rebuilt near and far
    // planes; a view set explicitly keeps those of the matrix.
    CalculateFrustumPlanes(camera, out.cullingMatrix, farClip, false, out.cullingPlanes, base);
    out.cullingPlaneCount = 6;

    out.lodParameters.orthographic = camera.GetOrthographic() ? 1 : 0;
    out.lodParameters.cameraPosition = position;
    out.lodParameters.fieldOfView = camera.GetFieldOfView();
    out.lodParameters.orthographicSize = camera.GetOrthographicSize();
    // A rectangle of 100.8 pixels is 101 pixels high for the level of detail, not 100.
    out.lodParameters.cameraPixelHeight = RoundfToInt(camera.GetCameraRect().height);

    out.cullingMask = camera.GetCullingMask();
    out.sceneCullingMask = 0x8000000000000000ull;
    const float* distances = camera.GetLayerCullDistances();
    if (camera.GetLayerCullSpherical())
    {
        out.layerCullMode = CameraCullingParameters::kLayerCullSpherical;
        // Copied as stored: a 0 stays 0 here, unlike in the planar mode below.
        std::copy_n(distances, CameraCullingParameters::kLayerCount, out.layerFarCullDistances);
        return;
    }
    // Each layer's far plane: its own distance, or the camera's far plane for 0.
    out.layerCullMode = CameraCullingParameters::kLayerCullPlanar;
    // For an eye at z = 3 looking along +z with far 1000, the far offset is 1003 and the base 3. A
    // layer distance of 50 then gives 53, and 0 gives 1003.
    const float farBase = out.cullingPlanes[5].m_Distance - farClip;
    for (int layer = 0; layer < CameraCullingParameters::kLayerCount; ++layer)
        out.layerFarCullDistances[layer] = farBase + (distances[layer] != 0.0f ? distances[layer] : farClip);
}

void Camera::FillLODKey(CameraLODKey& out) const
{
    out.cullingMask = GetCullingMask();
    out.cameraInstanceID = GetInstanceID();
    out.zero = 0;
}

bool Camera::UseStereoCulling() const
{
    const IVRModule* vr = GetVRModule();
    return vr != nullptr && vr->IsActive() && IsStereoEnabled();
}

// Returns false before writing anything to out when the camera cannot render. A stereo request
// falls back to the camera's own matrices unless UseStereoCulling agrees.
bool Camera::CalculateCullingParameters(bool stereoRequest, CameraCullingParameters& out) const
{
    if (!IsValidForRendering())
        return false;
    IVRModule* vr = stereoRequest && UseStereoCulling() ? GetVRModule() : nullptr;
    CameraMatrixState saved;
    if (vr != nullptr)
    {
        // One frustum holding both eyes' is culled with; the camera's own matrices come back
        // before this returns (cameras are never const objects, only seen through const here).
        SaveMatrices(saved);
        Matrix4x4f view, projection;
        vr->GetCullingMatrices(*this, view, projection);
        Camera& self = const_cast<Camera&>(*this);
        self.SetViewMatrix(view);
        self.SetProjectionMatrix(projection);
    }
    // Must run while the stereo matrices are in place, because it takes the culling matrix from
    // the camera.
    CalculateBaseCullingParameters(*this, out);
    out.farClipDistance = m_FarClip;
    out.cullingFlags = uint32_t(CameraCullingParameters::kCullingAlways) | (m_OcclusionCulling ? uint32_t(CameraCullingParameters::kCullingOcclusion) : 0u);
    out.reserved = 0;
    FillLODKey(out.lodKey);
    if (vr != nullptr)
    {
        out.cullingFlags |= uint32_t(CameraCullingParameters::kCullingStereo);
        // The stereo module gives no value of its own with its culling matrices.
        out.stereoCullingValue = 0;
        // Read back before the restore; afterwards the camera's getters give its own matrices
        // again, so the code below uses these copies.
        out.stereoView = GetWorldToCameraMatrix();
        out.stereoProjection = GetProjectionMatrix();
        const_cast<Camera&>(*this).RestoreMatrices(saved);
    }
    out.cullingMask = GetCullingMask();
    out.sceneCullingMask = 0x8000000000000000ull;

    out.pixelRect = GetCameraRect();
    out.worldToCamera = vr != nullptr ? out.stereoView : GetWorldToCameraMatrix();
    out.worldToClip = vr != nullptr ? out.stereoProjection * out.stereoView : GetWorldToClipMatrix();
    Matrix4x4f::InvertFull(out.worldToCamera, out.cameraToWorld);
    Matrix4x4f::InvertFull(out.worldToClip, out.clipToWorld);
    out.viewDirection = -NormalizeOrZero(out.cameraToWorld.GetAxisZ());
    // These follow the projection in use, while nearClip and farClip are the camera's settings; a
    // custom projection can make them differ.
    out.projectionNear = GetEffectiveNear();
    out.projectionFar = GetEffectiveFar();
    out.nearClip = m_NearClip;
    out.farClip = m_FarClip;
    out.aspect = GetAspect();

    FillAxes(CameraTransform(*this), out);
    out.velocity = m_Velocity;
    out.farPlaneWidth = GetFarPlaneWorldWidth();

    // Needs the position, both clip matrices, the view matrix, the near and far values and the
    // aspect filled in above.
    FillShadowCullingMatrix(*this, out);
    BuildProjectionForDepthRange(out.projectionNear, out.projectionFar, GetFieldOfView(), out.aspect, out.regularProjection);
    // The rebuild is forced so that the far plane stands at the shadow distance instead of at the
    // matrix's own far plane.
    CalculateFrustumPlanes(*this, out.shadowCullingMatrix, CameraShadowDistance(m_FarClip), true, out.shadowCullingPlanes, out.shadowFarBase);
    std::copy(out.shadowCullingPlanes, out.shadowCullingPlanes + 6, out.shadowCullingPlanesCopy);

    std::copy_n(m_LayerCullDistances, CameraCullingParameters::kLayerCount, out.layerCullDistances);
    out.layerCullSpherical = m_LayerCullSpherical ? 1 : 0;
    out.eyeWorldToClip[0] = GetStereoViewProjectionMatrix(0);
    out.eyeWorldToClip[1] = GetStereoViewProjectionMatrix(1);
    out.cameraType = m_CameraType;
    return true;
}
