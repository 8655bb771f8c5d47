#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/ui/GuiManager.h"

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// The knob of a scroll bar: at rest it stands one unit in front of its anchor; held, it follows
// the pointer along its parent's local x and reports where it is. A drag whose pointer vanishes
// without a release (the finger left the screen) ends in the next frame.
namespace Cobblecart
{
class DragHandle : public HierarchyNotifier
{
    DO2RUR_CLASS(DragHandle, HierarchyNotifier)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, anchor)
    DO2RUR_FIELD(Public, ZizavEngine::Events::ZizavAction<float>*, onDragged)
    DO2RUR_FIELD(Public, ZizavEngine::Events::ZizavAction<>*, onPressed)
    DO2RUR_FIELD(Public, ZizavEngine::Events::ZizavAction<>*, onReleased)
    DO2RUR_FIELD(Public, bool, isDragging)
    DO2RUR_FIELD(Public, bool, inputThisFrame)
    DO2RUR_FIELD(Public, std::int32_t, lastEventType)

    void Update() { FollowAnchor(); }
    DO2RUR_METHOD(Update)
    // After every update of the frame, so after the frame's pointer events.
    void LateUpdate() { CheckRelease(); }
    DO2RUR_METHOD(LateUpdate)

    // Every event is consumed.
    bool OnPointerEvent(std::int32_t type, ZizavEngine::Vector3 screenPosition);
    void OnNotifyArgs(std::int32_t type, ZizavEngine::Vector3 screenPosition) override { OnPointerEvent(type, screenPosition); }
    void FollowAnchor();
    void CheckRelease();
    // A screen point in the world as the panel's camera shows it: the level's camera while a
    // level plays, else the GUI camera.
    static ZizavEngine::Vector3 ScreenToWorld(ZizavEngine::Vector3 screenPosition);
    DO2RUR_END
};
}
