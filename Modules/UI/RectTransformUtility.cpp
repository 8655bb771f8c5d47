/*
 * Answers two questions about rect transforms: whether a screen point lies on one, and where its
 * points land when snapped to whole canvas pixels. The hit test takes the four world corners and
 * tests them as two triangles against a camera ray, or as a flat polygon when there is no camera.
 * Snapping first checks that the canvas qualifies, then builds one frame of matrices, origin and
 * scale, and sends each point into canvas space, rounds it there and brings it back.
 */
#include "Modules/UI/RectTransformUtility.h"

#include "Modules/UI/Canvas.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Transform/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace UI
{
namespace RectTransformUtility
{
namespace
{
// The corners run around the perimeter, so neighbours in the array share an edge and 0 and 2 are
// opposite. Both branches of the hit test depend on this order.
void Corners(RectTransform& rectTransform, Vector3f out[4])
{
    const Rectf r = rectTransform.GetRect();
    const Matrix4x4f m = rectTransform.GetLocalToWorldMatrix();
    out[0] = m.MultiplyPoint3(Vector3f(r.x, r.y, 0));
    out[1] = m.MultiplyPoint3(Vector3f(r.x, r.y + r.height, 0));
    out[2] = m.MultiplyPoint3(Vector3f(r.x + r.width, r.y + r.height, 0));
    out[3] = m.MultiplyPoint3(Vector3f(r.x + r.width, r.y, 0));
}

// Refusing a zero scale factor here is what lets SnapPoint divide by it.
bool IsPixelPerfect(Canvas* canvas)
{
    return canvas != nullptr && canvas->GetRenderMode() != kRenderModeWorldSpace && canvas->GetScaleFactor() != 0 && canvas->GetPixelPerfect();
}

// Elements are column-major, with the translation in 12 to 14. When w is not above 1e-7 the point
// comes back undivided.
Vector3f Project(const Matrix4x4f& m, const Vector3f& p)
{
    const float x = m.m_Data[0] * p.x + m.m_Data[4] * p.y + m.m_Data[8] * p.z + m.m_Data[12];
    const float y = m.m_Data[1] * p.x + m.m_Data[5] * p.y + m.m_Data[9] * p.z + m.m_Data[13];
    const float z = m.m_Data[2] * p.x + m.m_Data[6] * p.y + m.m_Data[10] * p.z + m.m_Data[14];
    const float w = m.m_Data[3] * p.x + m.m_Data[7] * p.y + m.m_Data[11] * p.z + m.m_Data[15];
    return w > 1e-7f ? Vector3f(x / w, y / w, z / w) : Vector3f(x, y, z);
}

// The snapping frame: the highest pixel-perfect canvas from `canvas` and the matrices between
// the transform's space and it.
struct Snap
{
    Matrix4x4f toCanvas;
    Matrix4x4f fromCanvas;
    Vector2f origin;
    float scale;
};

// The canvas must not be null; both callers check IsPixelPerfect first.
Snap MakeSnap(Transform& transform, Canvas* canvas)
{
    Canvas* top = canvas;
    // The climb ends at the first parent that is not pixel-perfect, even if one further up is.
    while (top->GetParentCanvas() != nullptr && top->GetParentCanvas()->GetPixelPerfect())
        top = top->GetParentCanvas();
    Transform& topTransform = top->GetGameObject().GetTransform();
    Snap snap;
    snap.toCanvas = topTransform.GetWorldToLocalMatrix() * transform.GetLocalToWorldMatrix();
    InvertFull(snap.toCanvas, snap.fromCanvas);
    snap.origin = Vector2f(0, 0);
    if (RectTransform* rect = dynamic_cast<RectTransform*>(&topTransform))
        snap.origin = Vector2f(rect->GetRect().x, rect->GetRect().y);
    // The scale comes from the canvas passed in, not from the top one.
    snap.scale = canvas->GetScaleFactor();
    return snap;
}

Vector2f SnapPoint(const Snap& snap, const Vector2f& point)
{
    Vector3f p = Project(snap.toCanvas, Vector3f(point.x, point.y, 0));
    const float x = p.x - snap.origin.x, y = p.y - snap.origin.y;
    // With origin -100 and scale 2, x = -96.7 is 3.3 from the origin, 6.6 in pixels, rounds to 7
    // and returns as -96.5.
    p.x = std::floor(x * snap.scale + 0.5f) / snap.scale + snap.origin.x;
    p.y = std::floor(y * snap.scale + 0.5f) / snap.scale + snap.origin.y;
    const Vector3f back = Project(snap.fromCanvas, p);
    return Vector2f(back.x, back.y);
}
}

bool RectangleContainsScreenPoint(RectTransform* rectTransform, const Vector2f& screenPoint, const Camera* camera)
{
    if (rectTransform == nullptr)
        return false;
    Vector3f c[4];
    Corners(*rectTransform, c);
    if (camera != nullptr)
    {
        const Ray ray = camera->ScreenPointToRay(Vector3f(screenPoint.x, screenPoint.y, 0));
        float t;
        // The triangles share the diagonal from corner 0 to corner 2 and together cover the rect.
        return IntersectRayTriangle(ray, c[0], c[1], c[2], t) || IntersectRayTriangle(ray, c[0], c[2], c[3], t);
    }
    // Counts edges crossed to the right of the point; an odd count means inside.
    bool inside = false;
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f& a = c[i];
        const Vector3f& b = c[(i + 1) % 4];
        // An edge with equal y at both ends fails this test, so the division below never sees
        // zero.
        if ((a.y > screenPoint.y) != (b.y > screenPoint.y))
        {
            const float crossX = a.x + (screenPoint.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (screenPoint.x < crossX)
                inside = !inside;
        }
    }
    return inside;
}

Vector2f PixelAdjustPoint(const Vector2f& point, Transform* transform, Canvas* canvas)
{
    if (transform == nullptr || !IsPixelPerfect(canvas))
        return point;
    return SnapPoint(MakeSnap(*transform, canvas), point);
}

Rectf PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas)
{
    if (rectTransform == nullptr)
        return Rectf();
    const Rectf r = rectTransform->GetRect();
    if (!IsPixelPerfect(canvas))
        return r;
    const Snap snap = MakeSnap(*rectTransform, canvas);
    const Vector2f corners[4] = {SnapPoint(snap, Vector2f(r.x, r.y)), SnapPoint(snap, Vector2f(r.x, r.y + r.height)),
        SnapPoint(snap, Vector2f(r.x + r.width, r.y + r.height)), SnapPoint(snap, Vector2f(r.x + r.width, r.y))};
    // A rotated transform can reorder the corners, so the bounds come from all four.
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vector2f& p : corners)
    {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    return Rectf(minX, minY, maxX - minX, maxY - minY);
}
}
}
