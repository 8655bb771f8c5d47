/*
 * Keeps a value from 0 to 1 and shows it by anchoring a handle inside its parent, the track.
 * Drags, paging while the track is held and navigation moves all end in SetValue, which clamps the
 * value, places the handle and then raises the changed event. PlaceHandle derives the anchors from
 * the value, the handle size and the direction, so it has to run after a change to any of them.
 * The track is looked up from the handle's parent on enabling and whenever another handle is set.
 */
#include "Scripts/Engine/UI/controls/Scrollbar.h"

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UI/controls/AxisControl.h"
#include "Scripts/Engine/UI/controls/ControlHelpers.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/layout/RectTransform.h"
#include "Scripts/Engine/UI/PropertySetter.h"
#include "Scripts/Engine/modules/UIModule.h"

namespace ZizavEngine::UI
{
using Controls::Alive;
using Controls::kDrivenAnchors;
using Controls::On;
void Scrollbar::Ctor()
{
    Selectable::Ctor();
    // A fraction of the track's length, not a length in units.
    m_HandleSize = 0.2f;
    m_OnValueChanged = plat::do2rur::New<ScrollbarValueEvent>();
}

void Scrollbar::set_handle(RectTransform* value)
{
    if (!PropertySetter::SetClass(m_Handle, value))
        return;
    // The new handle may have another parent, so the track must be known before the handle is
    // placed in it.
    RefreshTrackRect();
    PlaceHandle();
}

void Scrollbar::set_direction(ScrollbarDirection value)
{
    if (PropertySetter::SetStruct(m_Direction, value))
        PlaceHandle();
}

// Rounds to the nearest step on reading, while m_Value keeps the exact number: 0.3 with 5 steps
// gives round(1.2) / 4 = 0.25. A count of 1 or less means continuous and also avoids dividing by
// zero.
float Scrollbar::get_value()
{
    if (m_StepCount > 1)
        return Mathf::Round(m_Value * static_cast<float>(m_StepCount - 1)) / static_cast<float>(m_StepCount - 1);
    return m_Value;
}

void Scrollbar::set_size(float value)
{
    if (PropertySetter::SetStruct(m_HandleSize, Mathf::Clamp01(value)))
        PlaceHandle();
}

void Scrollbar::set_stepCount(std::int32_t value)
{
    if (!PropertySetter::SetStruct(m_StepCount, value))
        return;
    // The stored value stays the same, but its rounded form may not: 0.3 becomes 0.25 with 5
    // steps, and listeners are told.
    SetValue(m_Value, true);
    // Needed because SetValue returns early when rounding makes no difference.
    PlaceHandle();
}

void Scrollbar::SetValue(float input, bool sendCallback)
{
    const float previous = m_Value;
    m_Value = Mathf::Clamp01(input);
    // A continuous scrollbar set to its present value stops here, without an event.
    if (previous == get_value())
        return;
    // The handle moves before the event, so listeners already find it in its new place.
    PlaceHandle();
    if (sendCallback)
    {
        Controls::AddMarker("Scrollbar.value", this);
        plat::do2rur::Ref<ScrollbarValueEvent>(m_OnValueChanged)->Invoke(get_value());
    }
}

void Scrollbar::RefreshTrackRect()
{
    Transform* parent = Alive(m_Handle) ? m_Handle->get_parent() : nullptr;
    m_TrackRect = parent != nullptr ? parent->GetComponent<RectTransform>() : nullptr;
}

void Scrollbar::PlaceHandle()
{
    // Comes before the early return, so a handle that can no longer be placed is not left marked
    // as driven.
    m_DrivenTracker.Clear();
    // A handle destroyed by a script leaves nothing to place; the value still holds.
    if (!Alive(m_TrackRect) || !Alive(m_Handle))
        return;
    m_DrivenTracker.Add(this, m_Handle, kDrivenAnchors);
    Vector2 anchorMin {0, 0};
    Vector2 anchorMax {1, 1};
    // The low edge travels only over the part of the track the handle leaves free. A value of 0.25
    // and size 0.2 give 0.25 * 0.8 = 0.2, so the anchors are 0.2 and 0.4, or 0.6 and 0.8 when
    // reversed. Across the axis the handle fills the track.
    const float movement = get_value() * (1 - m_HandleSize);
    const std::int32_t axis = Axis();
    if (get_isReversed())
    {
        On(anchorMin, axis) = 1 - movement - m_HandleSize;
        On(anchorMax, axis) = 1 - movement;
    }
    else
    {
        On(anchorMin, axis) = movement;
        On(anchorMax, axis) = movement + m_HandleSize;
    }
    m_Handle->set_anchorMin(anchorMin);
    m_Handle->set_anchorMax(anchorMax);
}

bool Scrollbar::CanDrag(EventSystems::PointerEventInfo* eventInfo)
{
    return Controls::CanDragWithLeftButton(*this, eventInfo);
}

void Scrollbar::OnBeginDrag(EventSystems::PointerEventInfo* eventInfo)
{
    // Ends the paging of RepeatPageStep, even if the drag itself is refused below.
    m_PressedNotDragging = false;
    if (!CanDrag(eventInfo) || !Alive(m_TrackRect))
        return;
    m_GrabOffset = Vector2 {0, 0};
    Vector2 localMousePos {};
    if (Alive(m_Handle) && RectTransformUtility::RectangleContainsScreenPoint(m_Handle, eventInfo->position, eventInfo->get_hoverCamera()) &&
        RectTransformUtility::ScreenPointToLocalPointInRectangle(m_Handle, eventInfo->position, eventInfo->get_pressCamera(), &localMousePos))
    {
        const Rect r = m_Handle->get_rect();
        // The distance from the handle's centre to the grabbed point. DragTo subtracts it, so the
        // handle does not jump on the first move; when the drag starts on the bare track it stays
        // zero and the handle centres on the pointer.
        m_GrabOffset = Vector2 {localMousePos.x - (r.m_XMin + r.m_Width * 0.5f), localMousePos.y - (r.m_YMin + r.m_Height * 0.5f)};
    }
}

void Scrollbar::OnDrag(EventSystems::PointerEventInfo* eventInfo)
{
    if (CanDrag(eventInfo) && Alive(m_TrackRect))
        DragTo(eventInfo);
}

void Scrollbar::DragTo(EventSystems::PointerEventInfo* eventInfo)
{
    if (eventInfo->button != EventSystems::PointerButton::Left || !Alive(m_TrackRect) || !Alive(m_Handle))
        return;
    Vector2 localCursor {};
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(m_TrackRect, eventInfo->position, eventInfo->get_pressCamera(), &localCursor))
        return;
    const Rect track = m_TrackRect->get_rect();
    // Subtracting the track's minimum makes the position count from its lower left corner,
    // wherever its pivot is.
    const Vector2 handleCenterRelativeToContainerCorner {localCursor.x - m_GrabOffset.x - track.m_XMin, localCursor.y - m_GrabOffset.y - track.m_YMin};
    const Rect handle = m_Handle->get_rect();
    const Vector2 sizeDelta = m_Handle->get_sizeDelta();
    // Steps back from the centre by half the anchored span; the size delta is left out because the
    // anchors do not cover it. On a track of 200 with a handle of 40 and no size delta, a centre
    // at 100 gives a corner at 80, and 80 / 160 is a value of 0.5.
    const Vector2 handleCorner {handleCenterRelativeToContainerCorner.x - (handle.m_Width - sizeDelta.x) * 0.5f,
        handleCenterRelativeToContainerCorner.y - (handle.m_Height - sizeDelta.y) * 0.5f};
    const float parentSize = get_axis() == ScrollbarAxis::Horizontal ? track.m_Width : track.m_Height;
    const float remainingSize = parentSize * (1 - m_HandleSize);
    // The handle fills the whole track, so there is nowhere to drag and the division would fail.
    if (remainingSize <= 0)
        return;
    // Positions beyond the ends give values outside 0 to 1, which SetValue clamps.
    switch (m_Direction)
    {
    case ScrollbarDirection::LeftToRight:
        SetValue(handleCorner.x / remainingSize, true);
        break;
    case ScrollbarDirection::RightToLeft:
        SetValue(1 - handleCorner.x / remainingSize, true);
        break;
    case ScrollbarDirection::BottomToTop:
        SetValue(handleCorner.y / remainingSize, true);
        break;
    case ScrollbarDirection::TopToBottom:
        SetValue(1 - handleCorner.y / remainingSize, true);
        break;
    }
}

void Scrollbar::OnPointerDown(EventSystems::PointerEventInfo* eventInfo)
{
    if (!CanDrag(eventInfo))
        return;
    Selectable::OnPointerDown(eventInfo);
    // Has to be set before the coroutine starts, since its loop runs only while this is true.
    m_PressedNotDragging = true;
    m_RepeatRoutine = StartCoroutine(RepeatPageStep(eventInfo));
}

// Pages by one handle size towards the held pointer on the press and then once a frame, until
// the handle is under it, the press ends or a drag begins.
plat::do2rur::Iterator Scrollbar::RepeatPageStep(EventSystems::PointerEventInfo* eventInfo)
{
    while (m_PressedNotDragging)
    {
        Vector2 localMousePos {};
        // While the handle is under the pointer the loop only waits, and it goes on paging if the
        // pointer leaves the handle again. The position is read anew each time, so paging follows
        // a moving pointer.
        if (Alive(m_Handle) && !RectTransformUtility::RectangleContainsScreenPoint(m_Handle, eventInfo->position, eventInfo->get_hoverCamera()) &&
            RectTransformUtility::ScreenPointToLocalPointInRectangle(m_Handle, eventInfo->position, eventInfo->get_pressCamera(), &localMousePos))
        {
            const float axisCoordinate = get_axis() == ScrollbarAxis::Horizontal ? localMousePos.x : localMousePos.y;
            if (axisCoordinate < 0)
                set_value(get_value() - m_HandleSize);
            else
                set_value(get_value() + m_HandleSize);
        }
        co_yield plat::do2rur::New<WaitForEndOfFrame>();
    }
    m_RepeatRoutine = nullptr;
}

void Scrollbar::OnPointerUp(EventSystems::PointerEventInfo* eventInfo)
{
    Selectable::OnPointerUp(eventInfo);
    // The coroutine sees this at its next check and clears m_RepeatRoutine itself.
    m_PressedNotDragging = false;
}

// Steps start from the rounded value, and SetValue stops them at the ends.
void Scrollbar::OnMove(EventSystems::AxisEventInfo* eventInfo)
{
    const float step = get_stepSize();
    Controls::MoveAlongAxis(*this, eventInfo, get_axis() == ScrollbarAxis::Horizontal, get_isReversed(),
        [&](bool increase) { SetValue(increase ? get_value() + step : get_value() - step, true); });
}

// Moves along the scrollbar's own axis can be kept for changing its value; null then means that
// the selection does not leave. Left and right are tested against a horizontal scrollbar, up and
// down against a vertical one.
Selectable* Scrollbar::FindSelectableOnLeft()
{
    if (Controls::KeepsMovesAlongAxis(*this, get_axis() == ScrollbarAxis::Horizontal))
        return nullptr;
    return Selectable::FindSelectableOnLeft();
}

Selectable* Scrollbar::FindSelectableOnRight()
{
    if (Controls::KeepsMovesAlongAxis(*this, get_axis() == ScrollbarAxis::Horizontal))
        return nullptr;
    return Selectable::FindSelectableOnRight();
}

Selectable* Scrollbar::FindSelectableOnUp()
{
    if (Controls::KeepsMovesAlongAxis(*this, get_axis() == ScrollbarAxis::Vertical))
        return nullptr;
    return Selectable::FindSelectableOnUp();
}

Selectable* Scrollbar::FindSelectableOnDown()
{
    if (Controls::KeepsMovesAlongAxis(*this, get_axis() == ScrollbarAxis::Vertical))
        return nullptr;
    return Selectable::FindSelectableOnDown();
}

void Scrollbar::SetDirection(ScrollbarDirection direction, bool includeRectLayouts)
{
    Controls::SetAxisDirection(*this, direction, includeRectLayouts, &Scrollbar::get_isReversed);
}

void Scrollbar::OnEnable()
{
    Selectable::OnEnable();
    RefreshTrackRect();
    // Applies clamping and rounding without an event, as enabling is not a change by the user.
    SetValue(m_Value, false);
    // SetValue usually returns early here, so the handle is placed explicitly.
    PlaceHandle();
}

void Scrollbar::OnDisable()
{
    m_DrivenTracker.Clear();
    Selectable::OnDisable();
}

void Scrollbar::OnRectTransformDimensionsChange()
{
    Selectable::OnRectTransformDimensionsChange();
    // OnDisable has released the driven anchors, and placing the handle while inactive would claim
    // them again.
    if (IsActive())
        PlaceHandle();
}
}
