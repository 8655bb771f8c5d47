/*
 * Extends the base control with a numeric value and drag handling. A single direction setting
 * drives the geometry: the axis, the vector component index and the reversal flag are worked out
 * from it on each call, so they cannot disagree with it. Writes through the value property go to
 * SetValue with its callback flag on. Saved settings are kept apart from the run-time state of the
 * track, the grab and the repeat coroutine, which is not serialised.
 */
#pragma once

#include "Scripts/Engine/layout/DrivenRectTransformTracker.h"
#include "Scripts/Engine/UI/CanvasRebuildRegistry.h"
#include "Scripts/Engine/UI/Events/EventRecords.h"
#include "Scripts/Engine/UI/controls/Selectable.h"
#include "Scripts/Engine/ZizavEvent.h"

namespace plat::do2rur
{
// A forward declaration is enough because Iterator appears below only as the return type of a
// declared method; code that defines or calls that method needs the full class.
class Iterator;
} // namespace plat::do2rur

// A selectable handle sliding along its parent track: a value in [0, 1] and the handle's size as
// a fraction of the track; dragged, paged towards a held pointer once a frame, stepped by moves.
namespace ZizavEngine::UI
{
// The numbers double as component indices through Axis(): 0 selects x and 1 selects y, so they
// must not be reordered.
enum class ScrollbarAxis : std::int32_t
{
    Horizontal = 0,
    Vertical = 1,
};

// A serialised m_Direction holds these numbers, so renumbering them would turn controls that are
// already saved.
enum class ScrollbarDirection : std::int32_t
{
    LeftToRight = 0,
    RightToLeft = 1,
    BottomToTop = 2,
    TopToBottom = 3,
};

class ScrollbarValueEvent : public Events::ZizavEvent<float>
{
    DO2RUR_CLASS(ScrollbarValueEvent, Events::ZizavEvent<float>)
    DO2RUR_END
};

class Scrollbar : public Selectable, public EventSystems::IBeginDragReceiver, public EventSystems::IDragReceiver, public EventSystems::IInitializePotentialDragReceiver, public ICanvasRebuildTarget
{
    DO2RUR_CLASS(Scrollbar, Selectable)
public:
    void Ctor();
    DO2RUR_METHOD(Ctor)
    RectTransform* get_handle() { return m_Handle; }
    DO2RUR_METHOD(get_handle)
    void set_handle(RectTransform* value);
    DO2RUR_METHOD(set_handle)
    ScrollbarDirection get_direction() { return m_Direction; }
    DO2RUR_METHOD(get_direction)
    void set_direction(ScrollbarDirection value);
    DO2RUR_METHOD(set_direction)
    // Stepped: with more than one step, the nearest step (ties to the even one).
    float get_value();
    DO2RUR_METHOD(get_value)
    void set_value(float value) { SetValue(value, true); }
    DO2RUR_METHOD(set_value)
    float get_size() { return m_HandleSize; }
    DO2RUR_METHOD(get_size)
    void set_size(float value);
    DO2RUR_METHOD(set_size)
    std::int32_t get_stepCount() { return m_StepCount; }
    DO2RUR_METHOD(get_stepCount)
    void set_stepCount(std::int32_t value);
    DO2RUR_METHOD(set_stepCount)
    ScrollbarValueEvent* get_onValueChanged() { return m_OnValueChanged; }
    DO2RUR_METHOD(get_onValueChanged)
    void set_onValueChanged(ScrollbarValueEvent* value) { m_OnValueChanged = value; }
    DO2RUR_METHOD(set_onValueChanged)
    float get_stepSize() { return m_StepCount > 1 ? 1.0f / static_cast<float>(m_StepCount - 1) : 0.1f; }
    // The step size above counts gaps, not steps: 5 steps leave 4 gaps, so 1 / 4 = 0.25. A count
    // of 1 or less has no gap to divide by and falls back to 0.1.
    DO2RUR_METHOD(get_stepSize)
    ScrollbarAxis get_axis() { return m_Direction == ScrollbarDirection::LeftToRight || m_Direction == ScrollbarDirection::RightToLeft ? ScrollbarAxis::Horizontal : ScrollbarAxis::Vertical; }
    // The axis as the index of a vector component.
    std::int32_t Axis() { return static_cast<std::int32_t>(get_axis()); }
    // Reversed means running against the positive axis: RightToLeft against x, TopToBottom against
    // y.
    bool get_isReversed() { return m_Direction == ScrollbarDirection::RightToLeft || m_Direction == ScrollbarDirection::TopToBottom; }

    void SetValue(float input, bool sendCallback);
    DO2RUR_METHOD(SetValue)
    void SetDirection(ScrollbarDirection direction, bool includeRectLayouts);
    DO2RUR_METHOD(SetDirection)

    Selectable* FindSelectableOnLeft() override;
    // Selectable::OnMove asks these virtual finders for its target, so an override here also
    // changes where a base move goes.
    Selectable* FindSelectableOnRight() override;
    Selectable* FindSelectableOnUp() override;
    Selectable* FindSelectableOnDown() override;
    void OnMove(EventSystems::AxisEventInfo* eventInfo) override;
    void OnPointerDown(EventSystems::PointerEventInfo* eventInfo) override;
    void OnPointerUp(EventSystems::PointerEventInfo* eventInfo) override;
    void OnBeginDrag(EventSystems::PointerEventInfo* eventInfo) override;
    void OnDrag(EventSystems::PointerEventInfo* eventInfo) override;
    // Without the threshold a drag begins at the first pointer movement, so small adjustments of
    // the handle are not swallowed.
    void OnInitializePotentialDrag(EventSystems::PointerEventInfo* eventInfo) override { eventInfo->useDragThreshold = false; }
    void Rebuild(CanvasUpdateStage) override {}
    // The qualified name calls the base version; an unqualified call would come back to this
    // override and recurse without end.
    Transform* get_transform() override { return Component::get_transform(); }
    void LayoutPassComplete() override {}
    void GraphicPassComplete() override {}
    bool IsDestroyed() override { return UIComponentBase::IsDestroyed(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;

    // The fields down to m_OnValueChanged are saved with the control. Those marked NotSerialized
    // are not, so they have to be set up again after loading.
    DO2RUR_FIELD(Private, RectTransform*, m_Handle)
    DO2RUR_FIELD(Private, ScrollbarDirection, m_Direction)
    DO2RUR_FIELD(Private, float, m_Value)
    DO2RUR_FIELD(Private, float, m_HandleSize)
    DO2RUR_FIELD(Private, std::int32_t, m_StepCount)
    DO2RUR_FIELD(Private, ScrollbarValueEvent*, m_OnValueChanged)
    DO2RUR_FIELD(Private | NotSerialized, RectTransform*, m_TrackRect)
    DO2RUR_FIELD(Private | NotSerialized, Vector2, m_GrabOffset)
    DO2RUR_FIELD(Private | NotSerialized, DrivenRectTransformTracker, m_DrivenTracker)
    DO2RUR_FIELD(Private | NotSerialized, Coroutine*, m_RepeatRoutine)
    DO2RUR_FIELD(Private | NotSerialized, bool, m_PressedNotDragging)
    DO2RUR_END

private:
    void RefreshTrackRect();
    void PlaceHandle();
    bool CanDrag(EventSystems::PointerEventInfo* eventInfo);
    void DragTo(EventSystems::PointerEventInfo* eventInfo);
    plat::do2rur::Iterator RepeatPageStep(EventSystems::PointerEventInfo* eventInfo);
};
}
