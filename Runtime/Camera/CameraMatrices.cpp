// The camera's lens and the matrices built from it, and the camera values the shaders read.
#include "Runtime/Camera/Camera.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/DeviceMatrixScopes.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Transform/Transform.h"

// In stereo only the per-eye pair is copied, and the mono previous matrix keeps its old value. The
// copy has to happen before the next frame's non-jittered matrices are stored, or the previous
// frame's would be lost.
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

// Makes the current and previous matrices equal, so a comparison of the two shows no camera motion
// until new matrices are stored.
void Camera::ResetPreviousViewProjection()
{
    const bool invert = IsGfxDevice() && GetGfxDevice().GetInvertProjectionMatrix();
    // Works on a copy, so the camera's own projection keeps its form. Without a graphics device
    // the projection comes back unconverted.
    const auto deviceForm = [&](const Matrix4x4f& projection) {
        Matrix4x4f device = projection;
        if (IsGfxDevice())
            GetGfxDevice().CalculateDeviceProjectionMatrix(device, true, invert);
        return device;
    };
    m_NonJitteredViewProjection = m_PreviousViewProjection = deviceForm(GetProjectionMatrix()) * GetWorldToCameraMatrix();
    if (!IsStereoEnabled())
        return;
    // The eyes use their stored projection and view matrices, not the ones derived from the lens
    // and the transform.
    for (int eye = 0; eye < 2; ++eye)
        m_StereoNonJitteredViewProjection[eye] = m_StereoPreviousViewProjection[eye] = deviceForm(m_StereoProjection[eye]) * m_StereoView[eye];
}

// The lens setters only store the value and mark the projection dirty; the matrix is rebuilt on
// the next read. While an explicit projection is set the new value waits in the field and takes
// effect after ResetProjectionMatrix.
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

// Const because the getters call it before they read the aspect; it writes the cached aspect and
// may mark the projection dirty. A 320 x 200 rectangle gives 1.6, and half its width gives 0.8.
void Camera::UpdateImplicitAspect() const
{
    if (!m_ImplicitAspect)
        return;
    // The pixel rectangle follows the target's size, which may change between frames.
    const Rectf rect = GetCameraRect();
    // A rectangle without height gives 1 instead of a division by zero.
    const float aspect = rect.height != 0.0f ? rect.width / rect.height : 1.0f;
    // The dirty mark is set only on a real change, so an unchanged rectangle does not cost a
    // rebuild on each read.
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

// Clearing the implicit flag stops UpdateImplicitAspect from overwriting this value on the next
// read.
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

// Returns a reference to the cached member. An implicit view is recomputed on each call, so it
// needs no dirty flag, but a held reference changes when the view is next read or set.
const Matrix4x4f& Camera::GetViewMatrix() const
{
    if (!m_ImplicitWorldToCamera)
        return m_WorldToCamera;
    // Camera space looks down -z while the transform looks down +z.
    Matrix4x4f flip;
    // The flip is applied after the world-to-local step, so it negates the view's z row: an
    // unrotated camera at z = 3 gets +3 as its z translation.
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        m_WorldToCamera = flip;
    else
        m_WorldToCamera = flip * gameObject->GetTransform().GetWorldToLocalUnscaledMatrix();
    return m_WorldToCamera;
}

// An explicit view returns false whatever its determinant is.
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

// Only the flag changes here; the stored matrix stays until the next GetViewMatrix overwrites it.
void Camera::ResetWorldToCameraMatrix()
{
    m_ImplicitWorldToCamera = true;
}

void Camera::GetInverseViewMatrix(Matrix4x4f& out) const
{
    Matrix4x4f::InvertFull(GetViewMatrix(), out);
}

// Reads m_Aspect directly, so callers run UpdateImplicitAspect first.
void Camera::BuildLensProjection(Matrix4x4f& out) const
{
    if (m_Orthographic)
    {
        // The orthographic size is half the height: size 2 at aspect 1.6 gives a half width of
        // 3.2, a view 6.4 wide and 4 high.
        const float halfWidth = m_OrthographicSize * m_Aspect;
        out.SetOrtho(-halfWidth, halfWidth, -m_OrthographicSize, m_OrthographicSize, m_NearClip, m_FarClip);
    }
    else
        out.SetPerspective(GetFieldOfView(), m_Aspect, m_NearClip, m_FarClip);
}

const Matrix4x4f& Camera::GetProjectionMatrix() const
{
    // Has to come before the dirty test, since a resized rectangle sets that flag here.
    UpdateImplicitAspect();
    if (m_ProjectionDirty && m_ImplicitProjection)
    {
        BuildLensProjection(m_Projection);
        m_ProjectionDirty = false;
    }
    return m_Projection;
}

// The matrix is taken as it is, and the lens no longer affects it until ResetProjectionMatrix.
void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    // Elements 2 and 6 are the x and y terms of the clip z row, which a plain projection leaves at
    // zero. When either is set, both culling fields stay untouched.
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
    // The stored matrices may still be the explicit ones, so both must be rebuilt from the lens.
    SetProjectionDirty();
}

const Matrix4x4f& Camera::GetViewProjectionMatrix() const
{
    const Matrix4x4f& projection = GetProjectionMatrix();
    m_WorldToClip = projection * GetViewMatrix();
    return m_WorldToClip;
}

// The depth range is adjusted on the copy in out, so the cached culling matrix can serve calls
// with different near planes. An explicit matrix made with far 100 still ends at the camera's own
// far clip.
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

// An orthographic camera ignores the fov and aspect passed in and keeps its own size and aspect;
// only the depth range is taken from the caller.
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
    // Storage is column by column, so elements 8 and 9 are the x and y terms of the z column,
    // which an off-centre perspective sets.
    return m[1] != 0.0f || m[2] != 0.0f || m[4] != 0.0f || m[6] != 0.0f || m[8] != 0.0f || m[9] != 0.0f;
}
}

// Takes the near plane from the sum of the matrix's z and w rows. With near 1 and far 11, elements
// 10, 11, 14 and 15 are -1.2, -1, -2.2 and 0, giving 2.2 / 2.2 = 1.
float Camera::GetEffectiveNear() const
{
    if (m_ImplicitProjection || HasOffDiagonalTerms(m_Projection))
        return m_NearClip;
    const Matrix4x4f& m = m_Projection;
    return -(m[14] + m[15]) / Magnitude(Vector3f(m[2] + m[3], m[6] + m[7], m[10] + m[11]));
}

// The far plane is the w row minus the z row: the same matrix gives 2.2 / 0.2 = 11.
float Camera::GetEffectiveFar() const
{
    if (m_ImplicitProjection || HasOffDiagonalTerms(m_Projection))
        return m_FarClip;
    const Matrix4x4f& m = m_Projection;
    return (m[15] - m[14]) / Magnitude(Vector3f(m[3] - m[2], m[7] - m[6], m[11] - m[10]));
}

// Copies the members without rebuilding them, so an implicit matrix may be stale in the saved
// state. The lens values are not part of it.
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
    // The lens may have changed since the save, and the state holds no dirty flag. Without this an
    // implicit projection would come back with the old lens.
    SetProjectionDirty();
}

// The affine inverse needs a matrix whose last row is 0, 0, 0, 1, so this suits views but not
// perspective projections.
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
    // For near 1 and far 11 a perspective has c = -1.2 and d = -2.2, giving -2.2 / -2.2 = 1 and
    // -2.2 / -0.2 = 11. The orthographic form has c = -0.2 and d = -1.2 and gives the same planes.
    // A zero divisor yields 0.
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
    // A parameter without an index is skipped, so the value arrays are not written at -1.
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
    // With near 1 and far 11 the ratio is 11, and the usual depth gives x = -10, y = 11. Then 1 /
    // (x * depth + y) runs from 1/11 at depth 0 to 1 at depth 1. Reversed depth gives x = 10, y =
    // 1, with the ends swapped.
    const float farOverNear = farPlane * (nearPlane != 0.0f ? 1.0f / nearPlane : 1.0f);
    if (GetGraphicsCaps().usesReversedDepth)
        put(p.zBufferParams, -1.0f + farOverNear, 1.0f, (-1.0f + farOverNear) / farPlane, 1.0f / farPlane);
    else
        put(p.zBufferParams, 1.0f - farOverNear, farOverNear, (1.0f - farOverNear) / farPlane, farOverNear / farPlane);
    // Judged by the last row of the matrix in use, not by the camera's flag, so an explicit
    // projection is classed by its own form.
    const bool orthographicMatrix = projection.Get(3, 0) == 0.0f && projection.Get(3, 1) == 0.0f && projection.Get(3, 2) == 0.0f && projection.Get(3, 3) == 1.0f;
    put(p.orthoParams, m_OrthographicSize * GetAspect(), m_OrthographicSize, 0.0f, orthographicMatrix ? 1.0f : 0.0f);
    putMatrix(p.cameraProjection, projection);
    Matrix4x4f inverseProjection;
    InvertFull(projection, inverseProjection);
    putMatrix(p.cameraInvProjection, inverseProjection);
    values.dirty = 1;
}

// Inverts the view already held in the device's values, so the view has to be set on the device
// before this call.
void Camera::UpdateDerivedMatrices(GfxDevice& device)
{
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    Matrix4x4f::InvertAffine(values.matrices[kShaderMatView], values.matrices[kShaderMatInvView]);
    device.UpdateViewProjectionMatrix();
}
