#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/ui/GuiManager.h"

// A vertical list scroller with inertia and springy ends, and the forwarder on its items that
// passes presses and drags on but turns a press that hardly moved into a tap. The shop's scroller
// of the same name eases along an axis inside a range; this one lives in a namespace of its own.
namespace ZizavEngine
{
class Camera;
}

namespace Cobblecart::Lists
{
class DragScroller : public HierarchyNotifier
{
    DO2RUR_CLASS(DragScroller, HierarchyNotifier)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, content)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, linked)
    DO2RUR_FIELD(Public, float, topLimit)
    DO2RUR_FIELD(Public, float, bottomMargin)
    DO2RUR_FIELD(Public, float, gizmoWidth)
    DO2RUR_FIELD(Public, float, viewOffset)
    DO2RUR_FIELD(Public, float, contentHeight)
    DO2RUR_FIELD(Public, float, springFactor)
    DO2RUR_FIELD(Public, float, extraHeight)
    DO2RUR_FIELD(Public, ZizavEngine::Camera*, camera)
    DO2RUR_FIELD(Public, bool, dragging)
    DO2RUR_FIELD(Public, float, lastWorldY)
    DO2RUR_FIELD(Public, float, velocity)

    void Ctor()
    {
        topLimit = 10.0f;
        bottomMargin = -10.0f;
        gizmoWidth = 10.0f;
        springFactor = 10.0f;
    }
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    void OnDrawGizmos();
    DO2RUR_METHOD(OnDrawGizmos)
    void OnNotifyArgs(std::int32_t kind, ZizavEngine::Vector3 position) override { OnInput(kind, position); }
    void OnInput(std::int32_t kind, ZizavEngine::Vector3 position);
    void BeginDrag(ZizavEngine::Vector3 position);
    void Drag(ZizavEngine::Vector3 position);
    void EndDrag() { dragging = false; }
    void MoveBy(ZizavEngine::Vector3 delta);
    float get_TopRest() { return topLimit - viewOffset; }
    float get_ContentExtent() { return viewOffset + contentHeight + extraHeight; }
    float get_BottomMargin() { return bottomMargin; }
    void set_ContentHeight(float value) { contentHeight = value; }
    void AddExtraHeight(std::int32_t value) { extraHeight += static_cast<float>(value); }
    DO2RUR_END

private:
    float WorldY(ZizavEngine::Vector3 screen);
};

class ScrollTapForwarder : public HierarchyNotifier
{
    DO2RUR_CLASS(ScrollTapForwarder, HierarchyNotifier)
public:
    DO2RUR_FIELD(Public, float, tapThreshold)
    DO2RUR_FIELD(Public, float, pressY)
    DO2RUR_FIELD(Public, DragScroller*, scroller)

    void OnNotifyArgs(std::int32_t kind, ZizavEngine::Vector3 position) override { OnInput(kind, position); }
    void OnInput(std::int32_t kind, ZizavEngine::Vector3 position);
    DO2RUR_END
};
}
