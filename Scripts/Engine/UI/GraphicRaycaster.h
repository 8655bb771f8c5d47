#pragma once

#include <cstdint>

#include "Scripts/Engine/UI/Events/RaycasterBase.h"
#include "Scripts/Engine/layout/UIGenerics.h"
#include "Scripts/Engine/modules/UIModule.h"

// The raycaster of a canvas: which of its graphics lie under a screen point, front to back.
namespace ZizavEngine::UI
{
class Graphic;

enum class BlockerKind : std::int32_t
{
    None = 0,
    TwoD = 1,
    ThreeD = 2,
    All = 3,
};

class GraphicRaycaster : public EventSystems::RaycasterBase
{
    DO2RUR_CLASS(GraphicRaycaster, EventSystems::RaycasterBase)
public:
    using GraphicList = System::Collections::Generic::List<System::Object*>;

    void Ctor();
    DO2RUR_METHOD(Ctor)
    bool get_ignoreReversedGraphics() { return m_IgnoreReversedGraphics; }
    DO2RUR_METHOD(get_ignoreReversedGraphics)
    void set_ignoreReversedGraphics(bool value) { m_IgnoreReversedGraphics = value; }
    DO2RUR_METHOD(set_ignoreReversedGraphics)
    BlockerKind get_blockingObjects() { return m_BlockingObjects; }
    DO2RUR_METHOD(get_blockingObjects)
    void set_blockingObjects(BlockerKind value) { m_BlockingObjects = value; }
    DO2RUR_METHOD(set_blockingObjects)
    Canvas* get_canvas();
    DO2RUR_METHOD(get_canvas)
    // The graphics under the pointer, front to back, less those a nearer physics blocker hides
    // and (when asked) those facing away.
    void Raycast(EventSystems::PointerEventInfo* eventInfo, EventSystems::RaycastResultList* resultAppendList) override;
    // None for an overlay canvas or a camera canvas without its camera; else its camera, or
    // the main camera.
    Camera* get_eventCamera() override;
    std::int32_t get_sortOrderPriority() override;
    std::int32_t get_renderOrderPriority() override;

    // The candidates under the point that are drawn, raycast targets, not culled, inside
    // their rect, before the far plane and accepted by their own test; highest depth first.
    static void HitTestGraphics(Canvas* canvas, Camera* eventCamera, Vector2 pointerPosition, Collections::IndexedSet<Graphic*>* foundGraphics, GraphicList* results);

    DO2RUR_FIELD(Private, bool, m_IgnoreReversedGraphics)
    DO2RUR_FIELD(Private, BlockerKind, m_BlockingObjects)
    DO2RUR_FIELD(Private, std::int32_t, m_BlockingMask)
    DO2RUR_FIELD(Private | NotSerialized, Canvas*, m_Canvas)
    DO2RUR_FIELD(Private | NotSerialized, GraphicList*, m_HitGraphics)
    DO2RUR_END

    static GraphicList* s_SortedHits;
};
}
