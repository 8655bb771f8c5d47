// The rect-transform utility's operations that scripts compute themselves: screen points on a
// rect's plane and the flipping of layouts.
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Plane.h"
#include "Scripts/Engine/UIModule.h"

namespace ZizavEngine
{
namespace
{
// Returns a reference so callers can both read and assign the component; 0 picks x and any other
// axis picks y.
float& On(Vector2& v, std::int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}

Vector2 Swapped(Vector2 v)
{
    return Vector2 {v.y, v.x};
}

template<class F>
void EachRectChild(RectTransform* rect, F f)
{
    // Visits direct children and skips those that are not a RectTransform; deeper levels are
    // reached by the callers' recursion.
    for (std::int32_t i = 0; i < rect->get_childCount(); ++i)
        if (auto* child = plat::do2rur::As<RectTransform>(rect->GetChild(i)))
            f(child);
}
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* camera, Vector3* worldPoint)
{
    *worldPoint = Vector3 {0, 0, 0};
    Ray ray {};
    if (ZizavEngine::Object::op_Implicit(camera))
        ray = camera->ScreenPointToRay(Vector3 {screenPoint.x, screenPoint.y, 0});
    else
    {
        // Without a camera, screen coordinates serve as world x and y, and the ray runs along +z
        // from z = -100. For a point (30, 40) and an unrotated rect at z = 0, the distance is 100
        // and the result (30, 40, 0).
        ray.m_Origin = Vector3 {screenPoint.x, screenPoint.y, -100.0f};
        ray.m_Direction = Vector3 {0, 0, 1};
    }
    RectTransform* r = plat::do2rur::Ref<RectTransform>(rect).Get();
    Plane plane {};
    plane.Ctor(r->TransformDirection(Vector3 {0, 0, -1}), r->get_position());
    float distance = 0;
    // On a miss the output keeps the zero vector stored at the start.
    if (!plane.Raycast(ray, &distance))
        return false;
    *worldPoint = Vector3 {ray.m_Origin.x + ray.m_Direction.x * distance, ray.m_Origin.y + ray.m_Direction.y * distance, ray.m_Origin.z + ray.m_Direction.z * distance};
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* camera, Vector2* localPoint)
{
    *localPoint = Vector2 {0, 0};
    Vector3 world {};
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, &world))
        return false;
    // The point lies on the rect's own plane, so its local z carries no information and is
    // dropped.
    const Vector3 local = rect->InverseTransformPoint(world);
    *localPoint = Vector2 {local.x, local.y};
    return true;
}

void RectTransformUtility::FlipLayoutOnAxis(RectTransform* rect, std::int32_t axis, bool keepPositioning, bool recursive)
{
    if (rect == nullptr)
        return;
    // Children are flipped with keepPositioning false, whatever the caller chose for the outer
    // rect, so that they mirror inside it.
    if (recursive)
        EachRectChild(rect, [&](RectTransform* child) { FlipLayoutOnAxis(child, axis, false, true); });
    Vector2 pivot = rect->get_pivot();
    // A pivot of 0.2 becomes 0.8.
    On(pivot, axis) = 1.0f - On(pivot, axis);
    rect->set_pivot(pivot);
    if (keepPositioning)
        return;
    Vector2 position = rect->get_anchoredPosition();
    On(position, axis) = -On(position, axis);
    rect->set_anchoredPosition(position);
    Vector2 anchorMin = rect->get_anchorMin();
    Vector2 anchorMax = rect->get_anchorMax();
    // Saved because the next line overwrites it. Mirroring also swaps the ends, which keeps min
    // below max: anchors 0.1 and 0.4 become 0.6 and 0.9.
    const float lower = On(anchorMin, axis);
    On(anchorMin, axis) = 1.0f - On(anchorMax, axis);
    On(anchorMax, axis) = 1.0f - lower;
    rect->set_anchorMin(anchorMin);
    rect->set_anchorMax(anchorMax);
}

// Exchanges x and y throughout, turning a horizontal layout into a vertical one.
void RectTransformUtility::FlipLayoutAxes(RectTransform* rect, bool keepPositioning, bool recursive)
{
    if (rect == nullptr)
        return;
    if (recursive)
        EachRectChild(rect, [&](RectTransform* child) { FlipLayoutAxes(child, false, true); });
    rect->set_pivot(Swapped(rect->get_pivot()));
    // The size is swapped even when positioning is kept: (100, 30) becomes (30, 100), while
    // position and anchors stay as they were.
    rect->set_sizeDelta(Swapped(rect->get_sizeDelta()));
    if (keepPositioning)
        return;
    rect->set_anchoredPosition(Swapped(rect->get_anchoredPosition()));
    rect->set_anchorMin(Swapped(rect->get_anchorMin()));
    rect->set_anchorMax(Swapped(rect->get_anchorMax()));
}
}
