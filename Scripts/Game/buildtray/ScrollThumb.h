#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// The part variant panel's scroll bar: its knob shows where the panel is scrolled to and, held,
// scrolls the panel; after the knob is let go it waits for the panel to come to rest before it
// follows again. Markers on the track stand for places of interest; a tap on one scrolls there.
namespace Cobblecart
{
class DragHandle;
class PartVariantPanel;

// A marker on the track and the scroll fraction it stands for.
class ScrollMarker : public System::Object
{
    DO2RUR_CLASS(ScrollMarker, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, id)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, marker)
    DO2RUR_FIELD(Public, float, fraction)
    DO2RUR_END
};

class ScrollThumb : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ScrollThumb, ZizavEngine::NuboBehaviour)
public:
    // The marker's tap calls this method by name.
    static constexpr const char* kScrollToMarkerMethod = "ScrollToMarker";

    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, markerPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, knob)
    DO2RUR_FIELD(Public, PartVariantPanel*, list)
    DO2RUR_FIELD(Public, DragHandle*, handle)
    DO2RUR_FIELD(Public, float, trackLength)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<ScrollMarker*>*, markers)
    DO2RUR_FIELD(Public, bool, isHeld)
    DO2RUR_FIELD(Public, bool, isSettling)
    DO2RUR_FIELD(Public, float, lastValue)

    void OnEnable() { Connect(); }
    DO2RUR_METHOD(OnEnable)
    void OnDisable() { Disconnect(); }
    DO2RUR_METHOD(OnDisable)

    void OnListScrolled(float value);
    void OnKnobPressed() { isHeld = true; }
    void OnKnobDragged(float x);
    void OnKnobReleased();
    void OnListDragStarted();
    ZizavEngine::GameObject* AddMarker(float fraction);
    void ClearMarkers();
    void ScrollToMarker(std::int32_t id);
    DO2RUR_METHOD(ScrollToMarker)
    void Connect();
    void Disconnect();
    std::int32_t get_MarkerCount() { return markers != nullptr ? markers->Count() : 0; }
    ScrollMarker* GetMarker(std::int32_t index) { return (*markers)[index]; }
    DO2RUR_END
};
}
