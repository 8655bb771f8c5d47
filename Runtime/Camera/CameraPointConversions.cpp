// Converting points between the world, the camera's screen pixels and its viewport.
#include "Runtime/Camera/CameraPointConversions.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Math/VectorInt.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Transform/Transform.h"

#include <cmath>

namespace
{
// Takes the upper three rows only; the w row is left out, so callers that divide by w work it out
// themselves.
Vector3f Column(const Matrix4x4f& m, int column)
{
    return Vector3f(m.Get(0, column), m.Get(1, column), m.Get(2, column));
}

// The camera's forward distance of a point: the camera looks down minus its third axis.
float ForwardDistance(const Vector3f& point, const Matrix4x4f& cameraToWorld)
{
    // Column 3 holds the camera's position and column 2 its backward axis. With the camera at the
    // origin and that axis at (0, 0, -1), the point (0, 0, 5) lies at distance 5; points behind
    // the camera come out negative.
    return -Dot(point - Column(cameraToWorld, 3), Column(cameraToWorld, 2));
}

Matrix4x4f ClipToWorld(const Camera& camera)
{
    Matrix4x4f inverse;
    Matrix4x4f::InvertFull(camera.GetWorldToClipMatrix(), inverse);
    return inverse;
}
}

// Here m goes from world to clip space. The result's z is the distance along the camera's forward
// axis, not a clip depth, which is what UnprojectScreenToWorld expects back. A point behind a
// perspective camera still sets ok and has a negative z.
Vector3f ProjectWorldToScreen(const Vector3f& p, const Matrix4x4f& cameraToWorld, const Matrix4x4f& m, const RectInt& rect, bool& ok)
{
    const float w = p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15];
    // The negated comparison also rejects a NaN w.
    if (!(std::fabs(w) > 1e-7f))
    {
        ok = false;
        return Vector3f(0, 0, 0);
    }
    const float inverseW = 1.0f / w;
    const float cx = (p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12]) * inverseW;
    const float cy = (p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13]) * inverseW;
    ok = true;
    // Maps -1..1 onto the rectangle: clip x 0 in a rectangle 320 wide from 0 lands on pixel 160.
    return Vector3f(float(rect.x) + (cx + 1.0f) * float(rect.width) * 0.5f, float(rect.y) + (cy + 1.0f) * float(rect.height) * 0.5f,
        ForwardDistance(p, cameraToWorld));
}

// Here m goes from clip to world space. One point on the pixel's line is unprojected at a fixed
// clip depth and then moved along that line until its forward distance is s.z.
Vector3f UnprojectScreenToWorld(const Vector3f& s, const Matrix4x4f& cameraToWorld, const Matrix4x4f& m, const RectInt& rect, bool& ok)
{
    ok = false;
    const float nx = 2.0f * (s.x - float(rect.x)) / float(rect.width) - 1.0f;
    const float ny = 2.0f * (s.y - float(rect.y)) / float(rect.height) - 1.0f;
    constexpr float kDepth = 0.95f;
    const float w = nx * m[3] + ny * m[7] + kDepth * m[11] + m[15];
    // Written so that an empty rectangle's NaN fails as well.
    if (!(std::fabs(w) > 1e-7f))
        return Vector3f(0, 0, 0);
    const Vector3f q = (Column(m, 0) * nx + Column(m, 1) * ny + Column(m, 2) * kDepth + Column(m, 3)) * (1.0f / w);
    const float d = ForwardDistance(q, cameraToWorld);
    // Guards the division by d below; the second test also rejects an infinite distance.
    if (!(std::fabs(d) >= 1e-6f) || !std::isfinite(d))
        return Vector3f(0, 0, 0);
    ok = true;
    // An affine clip-to-world matrix is an orthographic camera's: slide along the forward axis.
    if (m[3] == 0.0f && m[7] == 0.0f && m[11] == 0.0f && m[15] == 1.0f)
        return q + Column(cameraToWorld, 2) * (d - s.z);
    const Vector3f position = Column(cameraToWorld, 3);
    // Scales the line from the camera through q: with d = 10 and s.z = 5 the result lies halfway
    // to q.
    return position + (q - position) * (s.z / d);
}

Vector3f Camera::WorldToScreenPoint(const Vector3f& world, bool* ok) const
{
    bool projected = false;
    const Vector3f screen = ProjectWorldToScreen(world, GetCameraToWorldMatrix(), GetWorldToClipMatrix(), GetCameraPixelRect(), projected);
    // The flag is optional. A failed projection returns (0, 0, 0), so only the flag tells it from
    // a real result.
    if (ok != nullptr)
        *ok = projected;
    return screen;
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& world) const
{
    const Vector3f screen = WorldToScreenPoint(world);
    const Rectf r = GetCameraRect();
    return Vector3f((screen.x - r.x) / r.width, (screen.y - r.y) / r.height, screen.z);
}

// Only x and y are rescaled; z stays a distance in world units, as in the other viewport
// conversions here.
Vector3f Camera::ScreenToViewportPoint(const Vector3f& screen) const
{
    const Rectf r = GetCameraRect();
    return Vector3f((screen.x - r.x) / r.width, (screen.y - r.y) / r.height, screen.z);
}

Vector3f Camera::ViewportToScreenPoint(const Vector3f& viewport) const
{
    const Rectf r = GetCameraRect();
    return Vector3f(r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z);
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& viewport) const
{
    return ScreenToWorldPoint(ViewportToScreenPoint(viewport));
}

Vector3f Camera::ScreenToWorldPoint(const Vector3f& screen) const
{
    const RectInt rect = GetCameraPixelRect();
    bool ok = false;
    const Vector3f world = UnprojectScreenToWorld(screen, GetCameraToWorldMatrix(), ClipToWorld(*this), rect, ok);
    if (ok)
        return world;
    // Failure is reported only in the log; the caller gets the origin, which could also be a valid
    // point.
    LogString(Format("Screen position out of view frustum (screen pos %f, %f, %f) (Camera rect %d %d %d %d)", screen.x, screen.y, screen.z, rect.x,
                  rect.y, rect.width, rect.height)
                  .c_str(),
        0, __FILE__, __LINE__, kLogModeError);
    return Vector3f(0, 0, 0);
}

// The ray starts on the near clip plane, not at the camera's position.
Ray Camera::ScreenPointToRay(const Vector3f& screen) const
{
    const RectInt rect = GetCameraPixelRect();
    const Matrix4x4f clipToWorld = ClipToWorld(*this);
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    bool ok = false;
    const Vector3f origin = UnprojectScreenToWorld(Vector3f(screen.x, screen.y, m_NearClip), cameraToWorld, clipToWorld, rect, ok);
    if (ok)
    {
        if (m_Orthographic)
            return Ray(origin, -Normalize(Column(cameraToWorld, 2)));
        // The second point lies on the same pixel's line, 1000 units of forward distance further
        // on; the difference of the two gives the direction.
        const Vector3f far = UnprojectScreenToWorld(Vector3f(screen.x, screen.y, m_NearClip + 1000.0f), cameraToWorld, clipToWorld, rect, ok);
        if (ok)
            return Ray(origin, Normalize(far - origin));
    }
    // A camera with no pixels to look through stays quiet.
    if (rect.x > 0 || rect.y > 0 || rect.width > 0 || rect.height > 0)
        LogString(Format("Screen position out of view frustum (screen pos %f, %f) (Camera rect %d %d %d %d)", screen.x, screen.y, rect.x, rect.y,
                      rect.width, rect.height)
                      .c_str(),
            0, __FILE__, __LINE__, kLogModeError);
    // The fallback starts at the camera's position, or at the origin without a transform, and
    // points along world +z whatever the camera's rotation.
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryTransform() : nullptr;
    return Ray(transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0), Vector3f(0, 0, 1));
}

// Measures between the two bottom corners of the rectangle at the far clip distance. Fov 90,
// aspect 1.6 and far 11 give a height of 22 and a width of 35.2.
float Camera::GetFarPlaneWorldWidth() const
{
    const Rectf r = GetCameraRect();
    const Vector3f a = ScreenToWorldPoint(Vector3f(r.x, r.y, m_FarClip));
    const Vector3f b = ScreenToWorldPoint(Vector3f(r.x + r.width, r.y, m_FarClip));
    return Magnitude(b - a);
}

Vector3f Camera::ViewportPointToViewSpace(const Vector3f& viewport) const
{
    Matrix4x4f inverse;
    Matrix4x4f::InvertFull(GetProjectionMatrix(), inverse);
    const float* m = inverse.m_Data;
    const float nx = 2.0f * viewport.x - 1.0f, ny = 2.0f * viewport.y - 1.0f;
    const float nz = 2.0f * ((viewport.z - GetNear()) / GetFar()) - 1.0f;
    const float w = nx * m[3] + ny * m[7] + nz * m[11] + m[15];
    // A w near zero cannot be divided by, so the result falls back to a point on the view axis
    // with the given z.
    if (std::fabs(w) <= 1e-7f)
        return Vector3f(0.0f, 0.0f, viewport.z);
    const float x = nx * m[0] + ny * m[4] + nz * m[8] + m[12];
    const float y = nx * m[1] + ny * m[5] + nz * m[9] + m[13];
    return Vector3f(x / w, y / w, viewport.z);
}

// Eye 2 selects the camera's ordinary projection; other values are passed on as a stereo eye
// index. The corners run bottom left, top left, top right, bottom right.
void Camera::ComputeViewportFrustumCorners(const Rectf& rect, float distance, int eye, Vector3f corners[4]) const
{
    Matrix4x4f inverse;
    Matrix4x4f::InvertFull(eye == 2 ? GetProjectionMatrix() : GetStereoProjectionMatrix(eye), inverse);
    const float left = 2.0f * rect.x - 1.0f, right = 2.0f * (rect.x + rect.width) - 1.0f;
    const float bottom = 2.0f * rect.y - 1.0f, top = 2.0f * (rect.y + rect.height) - 1.0f;
    const float clip[4][2] = {{left, bottom}, {left, top}, {right, top}, {right, bottom}};
    for (int i = 0; i < 4; ++i)
    {
        // The clip depth only picks a point on each corner's line; the scaling below sets the
        // final depth.
        const Vector4f p = inverse.MultiplyVector4(Vector4f(clip[i][0], clip[i][1], 0.95f, 1.0f));
        Vector3f corner = std::fabs(p.w) <= 1e-7f ? Vector3f(0, 0, 0) : Vector3f(p.x / p.w, p.y / p.w, p.z / p.w);
        // View space looks down -z: the corners get positive depth, then all lie at the distance.
        corner.z = -corner.z;
        // With fov 90, aspect 1.6 and the full viewport, distance 10 gives corners at x = -16 or
        // 16, y = -10 or 10 and z = 10. A corner without depth is left unscaled, which avoids a
        // division by zero.
        corners[i] = corner.z != 0.0f ? corner * (distance / corner.z) : corner;
    }
}
