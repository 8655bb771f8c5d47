#include "Scripts/Engine/UI/GraphicRaycaster.h"

#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/UI/Graphic.h"

#include <algorithm>
#include <climits>

namespace ZizavEngine::UI
{
GraphicRaycaster::GraphicList* GraphicRaycaster::s_SortedHits = nullptr;

void GraphicRaycaster::Ctor()
{
    m_IgnoreReversedGraphics = true;
    m_BlockingObjects = BlockerKind::None;
    m_BlockingMask = -1;
    m_HitGraphics = plat::do2rur::New<GraphicList>();
}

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
    const RenderMode mode = c->get_renderMode();
    if (mode == RenderMode::ScreenSpaceOverlay || (mode == RenderMode::ScreenSpaceCamera && c->get_worldCamera() == nullptr))
        return nullptr;
    Camera* camera = c->get_worldCamera();
    return camera != nullptr ? camera : Camera::get_main();
}

std::int32_t GraphicRaycaster::get_sortOrderPriority()
{
    plat::do2rur::Ref<Canvas> c = get_canvas();
    return c->get_renderMode() == RenderMode::ScreenSpaceOverlay ? c->get_sortingOrder() : INT_MIN;
}

std::int32_t GraphicRaycaster::get_renderOrderPriority()
{
    plat::do2rur::Ref<Canvas> c = get_canvas();
    return c->get_renderMode() == RenderMode::ScreenSpaceOverlay ? plat::do2rur::Ref<Canvas>(c->get_rootCanvas())->get_renderOrder() : INT_MIN;
}

void GraphicRaycaster::HitTestGraphics(Canvas*, Camera* eventCamera, Vector2 pointerPosition, Collections::IndexedSet<Graphic*>* foundGraphics, GraphicList* results)
{
    if (s_SortedHits == nullptr)
        s_SortedHits = plat::do2rur::New<GraphicList>();
    const std::int32_t n = foundGraphics->get_Count();
    for (std::int32_t i = 0; i < n; ++i)
    {
        Graphic* g = foundGraphics->get_Item(i);
        if (g->get_depth() == -1 || !g->get_raycastTarget() || plat::do2rur::Ref<CanvasRenderer>(g->get_canvasRenderer())->get_cull())
            continue;
        if (!RectTransformUtility::RectangleContainsScreenPoint(g->get_rectTransform(), pointerPosition, eventCamera))
            continue;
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
    std::sort(begin, begin + s_SortedHits->Count(), [](System::Object* a, System::Object* b) { return static_cast<Graphic*>(a)->get_depth() > static_cast<Graphic*>(b)->get_depth(); });
    for (std::int32_t i = 0; i < s_SortedHits->Count(); ++i)
        results->Add((*s_SortedHits)[i]);
    s_SortedHits->Clear();
}
}
