#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/ui/GuiManager.h"

namespace ZizavEngine
{
class AudioSource;
} // namespace ZizavEngine

// The on-screen two-position switch of a controllable part: a handle tapped or dragged sideways
// between its off and on places. Drags and toggles go to the switch's target; the handle slides
// home to the target's state, the side markers grow on the active side and a drag that changes
// the state clicks.
namespace Cobblecart
{
// What a switch controls: its state, whether it takes input now, and the drag's course.
class SwitchTarget : public CachedBehaviour
{
    DO2RUR_CLASS(SwitchTarget, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, bool, isOn)
    DO2RUR_FIELD(Public, bool, busy)
    DO2RUR_FIELD(Private, bool, dragging)

    virtual bool get_IsOn() { return isOn; }
    virtual bool get_IsBusy() { return busy; }
    virtual void BeginDrag() { dragging = true; }
    // A drag past the middle sets the state.
    virtual void SetDragFraction(float fraction)
    {
        if (dragging)
            isOn = fraction > 0.5f;
    }
    virtual void EndDrag(bool toggle)
    {
        dragging = false;
        if (toggle)
            isOn = !isOn;
    }
    DO2RUR_END
};

class DragToggleSwitch : public HierarchyNotifier
{
    DO2RUR_CLASS(DragToggleSwitch, HierarchyNotifier)
public:
    static constexpr const char* kHandleName = "Handle";
    static constexpr const char* kOffMarkerName = "OffMarker";
    static constexpr const char* kOnMarkerName = "OnMarker";

    DO2RUR_FIELD(Public, SwitchTarget*, target)
    DO2RUR_FIELD(Public, float, tapTime)
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, clickSound)
    DO2RUR_FIELD(Public, ZizavEngine::Camera*, guiCamera)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, offMarker)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, onMarker)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, handle)
    DO2RUR_FIELD(Public, bool, dragging)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, lastPointer)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, offPosition)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, onPosition)
    DO2RUR_FIELD(Public, float, pressTime)
    DO2RUR_FIELD(Public, bool, wasOnAtPress)
    DO2RUR_FIELD(Public, std::int32_t, settleDelay)
    DO2RUR_FIELD(Public, bool, lastOn)
    DO2RUR_FIELD(Public, float, lastClickTime)
    // Clicks played, for the machine's readers.
    DO2RUR_FIELD(Private, std::int32_t, clicks)

    void Ctor() { tapTime = 1.0f; }
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)
    void Update();
    DO2RUR_METHOD(Update)

    bool IsOn() { return IsAlive(target) && target->get_IsOn(); }
    void SnapHandle();
    void OnNotifyArgs(std::int32_t kind, ZizavEngine::Vector3 position) override { OnInput(kind, position.x, position.y, position.z); }
    void OnInput(std::int32_t type, float x, float y, float z);
    void Press(bool down, ZizavEngine::Vector3 pointer);
    void Drag(ZizavEngine::Vector3 pointer);
    std::int32_t get_Clicks() { return clicks; }
    DO2RUR_END

private:
    void PlayClick();
};
}
