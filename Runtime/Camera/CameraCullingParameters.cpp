/*
 * Fills a CameraCullingParameters from a camera's settings, matrices and transform.
 * CalculateCullingParameters first asks CameraCanRender and leaves the output untouched when
 * refused. It then works in a fixed order, as later steps read earlier results: matrices, culling
 * planes, layer distances, axes, and finally the shadow matrix and its planes. Both sets of planes
 * can have near and far rebuilt along the view axis by the same helper.
 */
#include "Runtime/Camera/CameraCullingParameters.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>

namespace
{
// Vectors no longer than 0.00001 become zero instead of being scaled up from rounding noise.
// Callers therefore have to expect a zero axis as well as a unit one.
Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.00001f ? v / length : Vector3f(0, 0, 0);
}

Matrix4x4f CameraProjection(const Camera& camera, float nearClip, float farClip)
{
    Matrix4x4f projection;
    if (camera.GetOrthographic())
    {
        const float size = camera.GetOrthographicSize();
        const float aspect = camera.GetAspect();
        // The orthographic size is half the view's height: size 5 with aspect 2 spans -10 to 10
        // across and -5 to 5 upwards.
        projection.SetOrtho(-size * aspect, size * aspect, -size, size, nearClip, farClip);
    }
    else
        projection.SetPerspective(camera.GetFov(), camera.GetAspect(), nearClip, farClip);
    return projection;
}

// The six planes of a matrix, the near and far planes rebuilt along the camera's view axis.
void CullingPlanesAlongView(const Matrix4x4f& matrix, const Matrix4x4f& cameraToWorld, float nearClip, float farDistance, Plane planes[6],
    float* farBase)
{
    ExtractFrustumPlanes(matrix, planes);
    const Vector3f n = NormalizeOrZero(cameraToWorld.GetAxisZ());
    const Vector3f p = cameraToWorld.GetPosition();
    // The camera's z axis points backwards, so -n is the view direction. For a camera at the
    // origin with near 0.3 and far 100, a point 10 ahead measures 9.7 from the near plane and 90
    // from the far plane.
    planes[4] = Plane(-n, Dot(n, p) - nearClip);
    planes[5] = Plane(n, -Dot(n, p) + farDistance);
    // The far plane's distance term before the far distance is added, so adding another distance
    // moves the plane there.
    if (farBase != nullptr)
        *farBase = -Dot(n, p);
}
}

bool CameraCanRender(const Camera& camera)
{
    const Rectf& r = camera.GetNormalizedViewportRect();
    // The viewport must have area and overlap the unit square. A rectangle with x = -1 and width 1
    // ends exactly at 0 and is refused, while a partial overlap passes.
    if (r.width <= 0.00001f || r.height <= 0.00001f || r.x >= 1.0f || r.x + r.width <= 0.0f || r.y >= 1.0f || r.y + r.height <= 0.0f)
        return false;
    if (camera.GetFar() <= camera.GetNear())
        return false;
    if (camera.GetOrthographic())
        return std::fabs(camera.GetOrthographicSize()) >= 0.000001f;
    // A perspective projection divides by the near distance, so it must be above zero.
    // Orthographic cameras have already returned and may have a near plane at zero.
    return camera.GetNear() > 0.0f && std::fabs(camera.GetFov()) >= 0.000001f;
}

void FillCameraLODKey(const Camera& camera, CameraLODKey& out)
{
    out.cullingMask = camera.GetCullingMask();
    out.cameraInstanceID = camera.GetInstanceID();
    out.zero = 0;
}

// The unnamed flag is not read, so both of its values give the same result.
bool CalculateCullingParameters(const Camera& camera, bool, CameraCullingParameters& out)
{
    if (!CameraCanRender(camera))
        return false;
    // Without a game object or transform the position falls back to the origin and the axes to
    // fixed defaults further down, while the matrices still come from the camera.
    Transform* transform = camera.GetGameObjectPtr() != nullptr ? camera.GetGameObject().QueryTransform() : nullptr;
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    const Rectf pixelRect = camera.GetScreenViewportRect();
    const float nearClip = camera.GetNear(), farClip = camera.GetFar();

    out.lodParameters.orthographic = camera.GetOrthographic() ? 1 : 0;
    out.lodParameters.cameraPosition = position;
    out.lodParameters.fieldOfView = camera.GetFov();
    out.lodParameters.orthographicSize = camera.GetOrthographicSize();
    out.lodParameters.cameraPixelHeight = int32_t(pixelRect.height);

    out.worldToCamera = camera.GetWorldToCameraMatrix();
    out.worldToClip = camera.GetWorldToClipMatrix();
    Matrix4x4f::InvertFull(out.worldToCamera, out.cameraToWorld);
    Matrix4x4f::InvertFull(out.worldToClip, out.clipToWorld);
    out.cullingMatrix = camera.GetCullingMatrix();
    out.cullingPlaneCount = 6;
    // An implicit view gets near and far planes that follow the camera's axis exactly. Otherwise
    // all six planes come from the culling matrix alone.
    if (camera.IsViewImplicit())
        CullingPlanesAlongView(out.cullingMatrix, out.cameraToWorld, nearClip, farClip, out.cullingPlanes, nullptr);
    else
        ExtractFrustumPlanes(out.cullingMatrix, out.cullingPlanes);
    out.cullingMask = camera.GetCullingMask();
    out.sceneCullingMask = 0x8000000000000000ull;
    // Planar: the far plane moved to each layer's distance; spherical: the distances themselves.
    const float* distances = camera.GetLayerCullDistances();
    const bool spherical = camera.GetLayerCullSpherical();
    // Removing the far distance leaves the part of the plane's term that depends on position. A
    // camera at z = 3 looking along +z with far 100 has a term of 103 and a base of 3, so a layer
    // distance of 20 gives 23.
    const float base = out.cullingPlanes[5].m_Distance - farClip;
    for (int layer = 0; layer < CameraCullingParameters::kLayerCount; ++layer)
    {
        const float d = distances[layer];
        out.layerCullDistances[layer] = d;
        // A planar distance of 0 means unset and keeps the far plane, while in spherical mode the
        // 0 is passed on as it is.
        out.layerFarCullDistances[layer] = spherical ? d : base + (d == 0.0f ? farClip : d);
    }
    out.layerCullMode = spherical ? 2 : 1;
    out.layerCullSpherical = spherical ? 1 : 0;
    out.position = position;
    out.farClipDistance = farClip;
    out.cullingFlags = CameraCullingParameters::kCullingAlways;
    if (camera.GetOcclusionCulling())
        out.cullingFlags |= CameraCullingParameters::kCullingOcclusion;
    out.reserved = 0;
    FillCameraLODKey(camera, out.lodKey);

    out.pixelRect = pixelRect;
    out.viewDirection = -NormalizeOrZero(out.cameraToWorld.GetAxisZ());
    out.projectionNear = nearClip;
    out.projectionFar = farClip;
    out.nearClip = nearClip;
    out.farClip = farClip;
    out.aspect = camera.GetAspect();

    if (transform != nullptr)
    {
        // World up is taken into local space, stripped of its part along the view and turned back,
        // which leaves the upward direction across the view. When the camera looks straight up or
        // down nothing remains, so up becomes zero, and right with it.
        Vector3f localUp = transform->InverseTransformDirection(Vector3f(0, 1, 0));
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
    out.right = NormalizeOrZero(Cross(out.up, out.forward));
    out.velocity = Vector3f(0, 0, 0);
    out.farPlaneWidth = camera.GetFarPlaneWorldWidth();

    // Shadows cull with the regular projection when the frustum's edges do not scale from the
    // camera by far / near (oblique, orthographic or other custom projections).
    Vector3f corners[8];
    for (int i = 0; i < 8; ++i)
    {
        // Bit 0 of i picks the x side and bit 1 the y side. The first four corners are near ones,
        // and corner i + 4 is the far end of the same edge.
        const float x = (i & 1) != 0 ? 1.0f : -1.0f;
        const float y = (i & 2) != 0 ? 1.0f : -1.0f;
        const float z = i < 4 ? -1.0f : 1.0f;
        corners[i] = out.clipToWorld.MultiplyPoint3(Vector3f(x, y, z));
        const Vector4f clip(x, y, z, 1);
        // The point is divided by its own w, computed here from the matrix's last row. A w of zero
        // leaves the point undivided.
        float w = 0.0f;
        for (int c = 0; c < 4; ++c)
            w += out.clipToWorld.Get(3, c) * (&clip.x)[c];
        if (w != 0.0f)
            corners[i] = corners[i] / w;
    }
    const float ratio = out.projectionFar / out.projectionNear;
    out.shadowCullingMatrix = out.worldToClip;
    for (int i = 0; i < 4; ++i)
    {
        // In a plain perspective view the edges meet at the camera, so with near 0.5 and far 100 a
        // near corner's offset times 200 lands on the far corner.
        const Vector3f predicted = position + (corners[i] - position) * ratio;
        const Vector3f edge = corners[i + 4] - corners[i];
        // Both sides are squared, so 0.01 allows a miss of a tenth of the edge's length. One edge
        // beyond that is enough to switch the matrix.
        if (SqrMagnitude(predicted - corners[i + 4]) > 0.01f * SqrMagnitude(edge))
        {
            Matrix4x4f projection;
            projection.SetPerspective(camera.GetFov(), camera.GetAspect(), nearClip, farClip);
            out.shadowCullingMatrix = projection * out.worldToCamera;
            // After the switch clipToWorld is the inverse of the shadow matrix, while worldToClip
            // keeps the camera's own. The corners were computed before this and are not affected.
            Matrix4x4f::InvertFull(out.shadowCullingMatrix, out.clipToWorld);
            break;
        }
    }
    out.regularProjection = CameraProjection(camera, out.projectionNear, out.projectionFar);

    // Shadows reach the far plane unless the quality settings shorten them: far 1000 with a shadow
    // distance of 150 gives 150. With a custom render pipeline the quality settings are not
    // consulted.
    float shadowDistance = farClip;
    GraphicsSettings* graphics = GetGraphicsSettingsPtr();
    const bool customPipeline = graphics != nullptr && graphics->GetCustomRenderPipeline().GetInstanceID() != 0;
    if (!customPipeline)
        if (QualitySettings* quality = FindQualitySettings())
            shadowDistance = std::min(farClip, quality->GetCurrentShadowDistance());
    // The side planes come from the shadow matrix, but the far plane sits at the shadow distance.
    // shadowFarBase keeps the term without that distance.
    CullingPlanesAlongView(out.shadowCullingMatrix, out.cameraToWorld, nearClip, shadowDistance, out.shadowCullingPlanes, &out.shadowFarBase);
    std::copy(out.shadowCullingPlanes, out.shadowCullingPlanes + 6, out.shadowCullingPlanesCopy);
    out.eyeWorldToClip[0] = out.eyeWorldToClip[1] = out.worldToClip;
    out.cameraType = 1;
    return true;
}
