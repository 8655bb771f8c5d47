/*
 * Turns a pointer event into raycast results for one canvas. Raycast first rejects a pointer on
 * another display or outside the viewport, then finds how far away a physics object blocks the
 * ray, and only then tests graphics. HitTestGraphics filters the canvas's registered graphics and
 * hands them back by descending depth; Raycast drops those that face away, lie behind the ray or
 * are blocked, and appends the rest. Two scratch lists are reused between calls, one per raycaster
 * and one static, and both rely on being cleared at the right moment.
 */
#include "Scripts/Engine/UI/GraphicRaycaster.h"

#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/layout/RectTransform.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UI/CanvasGraphicTable.h"
#include "Scripts/Engine/UI/Events/EventRecords.h"
#include "Scripts/Engine/UI/Events/ReflectedPhysicsQueries.h"
#include "Scripts/Engine/UI/Graphic.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace ZizavEngine::UI
{
// Scratch list common to all raycasters, created by the first hit test and left empty between
// calls. A graphic's own Raycast must not start another hit test, since both would write to this
// one list.
GraphicRaycaster::GraphicList* GraphicRaycaster::s_SortedHits = nullptr;

void GraphicRaycaster::Ctor()
{
    m_IgnoreReversedGraphics = true;
    m_BlockingObjects = BlockerKind::None;
    // In two's complement -1 has all 32 bits set, so the mask starts out admitting every layer.
    m_BlockingMask = -1;
    m_HitGraphics = plat::do2rur::New<GraphicList>();
}

// The cached canvas is looked up again when it is null or has been destroyed, since both convert
// to false. The result can still be null, which Raycast checks before using it.
Canvas* GraphicRaycaster::get_canvas()
{
    if (ZizavEngine::Object::op_Implicit(m_Canvas))
        return m_Canvas;
    m_Canvas = GetComponent<Canvas>();
    return m_Canvas;
}

Camera* GraphicRaycaster::get_eventCamera()
{
    plat::do2rur::Ref<Canvas> c = get_canvas();
    // A nested canvas draws in its root's mode, whatever mode it keeps itself.
    const RenderMode mode = plat::do2rur::Ref<Canvas>(c->get_rootCanvas())->get_renderMode();
    // A null camera is an answer here, not a failure: callers then measure the pointer against the
    // display size instead of a camera's viewport.
    if (mode == RenderMode::ScreenSpaceOverlay || (mode == RenderMode::ScreenSpaceCamera && c->get_worldCamera() == nullptr))
        return nullptr;
    Camera* camera = c->get_worldCamera();
    // Screen-space modes without a camera have already returned, so the main-camera fallback
    // serves only the remaining render mode.
    return camera != nullptr ? camera : Camera::get_main();
}

std::int32_t GraphicRaycaster::get_sortOrderPriority()
{
    plat::do2rur::Ref<Canvas> c = get_canvas();
    // The mode comes from the root canvas but the sorting order from this one, so nested overlay
    // canvases can rank differently. INT_MIN places a canvas in any other mode at the bottom of
    // the ranking.
    return plat::do2rur::Ref<Canvas>(c->get_rootCanvas())->get_renderMode() == RenderMode::ScreenSpaceOverlay ? c->get_sortingOrder() : INT_MIN;
}

std::int32_t GraphicRaycaster::get_renderOrderPriority()
{
    plat::do2rur::Ref<Canvas> c = get_canvas();
    plat::do2rur::Ref<Canvas> root = c->get_rootCanvas();
    return root->get_renderMode() == RenderMode::ScreenSpaceOverlay ? root->get_renderOrder() : INT_MIN;
}

namespace
{
// Whether the pointer lies on the event camera's viewport, or on the target display for an overlay.
bool PointerOnViewport(Camera* cam, Vector3 pos, std::int32_t display)
{
    Vector2 viewport {};
    if (cam == nullptr)
    {
        float w = static_cast<float>(Screen::get_width());
        float h = static_cast<float>(Screen::get_height());
        plat::do2rur::Array<Display*>* displays = Display::get_displays();
        // Display 0, or an index past the list, keeps the main screen's size. On a 1920 by 1080
        // display the pointer (960, 540) becomes (0.5, 0.5).
        if (display > 0 && displays != nullptr && display < displays->Length())
        {
            w = static_cast<float>((*displays)[display]->get_systemWidth());
            h = static_cast<float>((*displays)[display]->get_systemHeight());
        }
        viewport = Vector2 {pos.x / w, pos.y / h};
    }
    else
    {
        const Vector3 v = cam->ScreenToViewportPoint(pos);
        viewport = Vector2 {v.x, v.y};
    }
    // Both edges, 0 and 1, count as inside. As only a proven outside position is refused, a
    // coordinate that is not a number passes too.
    return !(viewport.x < 0 || viewport.x > 1 || viewport.y < 0 || viewport.y > 1);
}

// The distance to the first 3D or 2D physics object along the ray that blocks the canvas, or the largest float.
float BlockingDistance(Camera* cam, const Ray& ray, BlockerKind blocking, std::int32_t mask)
{
    // The largest finite float means that nothing blocks, as ordinary graphic distances stay below
    // it.
    float hitDistance = 3.4028235e38f;
    float reach = 100.0f;
    if (cam != nullptr)
    {
        const float dz = ray.m_Direction.z;
        // The gap between the clip planes is measured along z, so a slanted ray has to be longer
        // to cross it: a gap of 1000 with dz 0.5 gives 2000. A ray with almost no z would divide
        // by zero and gets an infinite reach instead; fabs covers rays towards negative z.
        reach = Mathf::Approximately(0.0f, dz) ? __builtin_inff() : std::fabs((cam->get_farClipPlane() - cam->get_nearClipPlane()) / dz);
    }
    EventSystems::ReflectedPhysicsQueries* queries = EventSystems::ReflectedPhysicsQueries::get_instance();
    const std::int32_t kind = static_cast<std::int32_t>(blocking);
    // Clearing bit 0 leaves 2 for ThreeD (2) and All (3) only. The 2D test below sets bit 1
    // instead, which gives 3 for TwoD (1) and All only.
    if ((kind & ~1) == 2 && queries->raycast3D != nullptr)
    {
        plat::do2rur::Array<RaycastHit>* hits = plat::do2rur::Ref<EventSystems::RaycastAll3DQuery>(queries->raycastAll3D)->Invoke(ray, reach, mask);
        if (hits != nullptr && hits->Length() > 0)
            hitDistance = (*hits)[0].get_distance();
    }
    if ((kind | 2) == 3 && queries->raycast2D != nullptr)
    {
        plat::do2rur::Array<RaycastHit2D>* hits = plat::do2rur::Ref<EventSystems::RayIntersectionAll2DQuery>(queries->rayIntersectionAll2D)->Invoke(ray, reach, mask);
        if (hits != nullptr && hits->Length() > 0)
            hitDistance = (*hits)[0].get_distance();
    }
    return hitDistance;
}
}

void GraphicRaycaster::Raycast(EventSystems::PointerEventInfo* eventInfo, EventSystems::RaycastResultList* resultAppendList)
{
    Canvas* c = get_canvas();
    if (!ZizavEngine::Object::op_Implicit(c))
        return;
    Collections::IndexedSet<Graphic*>* graphics = CanvasGraphicTable::GetGraphicsOfCanvas(c);
    if (graphics == nullptr || graphics->get_Count() == 0)
        return;
    // Read once: it may fall back to the main-camera lookup.
    Camera* cam = get_eventCamera();
    const bool overlay = plat::do2rur::Ref<Canvas>(c->get_rootCanvas())->get_renderMode() == RenderMode::ScreenSpaceOverlay;
    const std::int32_t display = overlay || !ZizavEngine::Object::op_Implicit(cam) ? c->get_targetDisplay() : cam->get_targetDisplay();
    Vector3 pos = Display::RelativeMouseAt(Vector3 {eventInfo->position.x, eventInfo->position.y, 0});
    // A zero vector is taken as no answer from the display lookup, and the event's own position is
    // used without a display check. Otherwise z carries the display index, and a pointer on
    // another display ends the raycast.
    if (pos.x != 0 || pos.y != 0 || pos.z != 0)
    {
        if (static_cast<std::int32_t>(pos.z) != display)
            return;
    }
    else
    {
        pos = Vector3 {eventInfo->position.x, eventInfo->position.y, 0};
    }

    if (!PointerOnViewport(cam, pos, display))
        return;

    Ray ray {};
    if (cam != nullptr)
        ray = cam->ScreenPointToRay(pos);
    const float hitDistance = !overlay && m_BlockingObjects != BlockerKind::None ? BlockingDistance(cam, ray, m_BlockingObjects, m_BlockingMask) : 3.4028235e38f;

    // HitTestGraphics only appends, so hits left from the previous pointer event have to go first.
    m_HitGraphics->Clear();
    HitTestGraphics(c, cam, Vector2 {pos.x, pos.y}, graphics, m_HitGraphics);
    const std::int32_t n = m_HitGraphics->Count();
    const Vector3 forward {0, 0, 1};
    for (std::int32_t i = 0; i < n; ++i)
    {
        auto* g = static_cast<Graphic*>((*m_HitGraphics)[i]);
        GameObject* go = g->get_gameObject();
        Transform* t = plat::do2rur::Ref<GameObject>(go)->get_transform();
        if (m_IgnoreReversedGraphics)
        {
            const Vector3 facing = t->get_rotation() * forward;
            const Vector3 towards = ZizavEngine::Object::op_Implicit(cam) ? plat::do2rur::Ref<Transform>(cam->get_transform())->get_rotation() * forward : forward;
            // The dot product is positive when the graphic looks the same way as the camera.
            // Turned by 180 degrees it gives -1 and is dropped; edge-on it gives about 0 and is
            // dropped unless rounding leaves it above zero.
            if (!(Vector3Math::Dot(towards, facing) > 0))
                continue;
        }
        float distance = 0;
        if (cam != nullptr && !overlay)
        {
            const Vector3 fwd = t->get_forward();
            const Vector3 position = t->get_position();
            const Vector3 offset {position.x - ray.m_Origin.x, position.y - ray.m_Origin.y, position.z - ray.m_Origin.z};
            // Distance along the ray to the graphic's plane: with the ray at the origin pointing
            // along z and an unrotated graphic at z 5, this is 5 / 1 = 5. A negative value lies
            // behind the ray's origin.
            distance = Vector3Math::Dot(fwd, offset) / Vector3Math::Dot(fwd, ray.m_Direction);
            if (distance < 0)
                continue;
        }
        // A graphic at exactly the blocker's distance counts as hidden. On an overlay canvas the
        // distance stays 0 and the limit is the largest float, so nothing is dropped here.
        if (distance >= hitDistance)
            continue;
        EventSystems::RaycastResult result {};
        result.set_gameObject(go);
        result.raycaster = this;
        result.distance = distance;
        result.screenPosition = Vector2 {pos.x, pos.y};
        // The list may already hold other raycasters' results and is not cleared, so the index
        // continues from them: with three entries present, the first one added here gets 3.
        result.index = static_cast<float>(resultAppendList->Count());
        result.depth = g->get_depth();
        result.sortingLayer = c->get_sortingLayerID();
        result.sortingOrder = c->get_sortingOrder();
        resultAppendList->Add(result);
    }
}

void GraphicRaycaster::HitTestGraphics(Canvas*, Camera* eventCamera, Vector2 pointerPosition, Collections::IndexedSet<Graphic*>* foundGraphics, GraphicList* results)
{
    if (s_SortedHits == nullptr)
        s_SortedHits = plat::do2rur::New<GraphicList>();
    const std::int32_t n = foundGraphics->get_Count();
    for (std::int32_t i = 0; i < n; ++i)
    {
        Graphic* g = foundGraphics->get_Item(i);
        // These cheap flag tests come before the geometric ones, and a depth of -1 marks a graphic
        // that is not drawn.
        if (g->get_depth() == -1 || !g->get_raycastTarget() || plat::do2rur::Ref<CanvasRenderer>(g->get_canvasRenderer())->get_cull())
            continue;
        if (!RectTransformUtility::RectangleContainsScreenPoint(g->get_rectTransform(), pointerPosition, eventCamera))
            continue;
        // Only the rect transform's position is compared with the far plane, not the graphic's
        // corners.
        if (eventCamera != nullptr && eventCamera->WorldToScreenPoint(g->get_rectTransform()->get_position()).z > eventCamera->get_farClipPlane())
            continue;
        if (!g->Raycast(pointerPosition, eventCamera))
            continue;
        s_SortedHits->Add(g);
    }
    if (s_SortedHits->Count() == 0)
        return;
    // Higher depth, drawn later and nearer the viewer, first.
    System::Object** begin = s_SortedHits->_items->Data();
    // Sorts the backing array in place, limited to Count() because its capacity may be larger.
    // Depths 2, 7, 5 come out as 7, 5, 2; std::sort is not stable, so equal depths have no
    // promised order.
    std::sort(begin, begin + s_SortedHits->Count(), [](System::Object* a, System::Object* b) { return static_cast<Graphic*>(a)->get_depth() > static_cast<Graphic*>(b)->get_depth(); });
    for (std::int32_t i = 0; i < s_SortedHits->Count(); ++i)
        results->Add((*s_SortedHits)[i]);
    // The next hit test assumes an empty list; without this it would report these graphics again,
    // perhaps for another canvas.
    s_SortedHits->Clear();
}
}
