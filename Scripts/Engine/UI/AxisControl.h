#pragma once

#include <cstdint>

#include "Scripts/Engine/layout/RectTransform.h"
#include "Scripts/Engine/UI/controls/ControlHelpers.h"
#include "Scripts/Engine/UI/Events/EventRecords.h"
#include "Scripts/Engine/UI/controls/Selectable.h"
#include "Scripts/Engine/modules/UIModule.h"

// What the one-axis controls (sliders and scrollbars) do alike: drags with the left button,
// arrow moves that step the value along the axis, navigation that leaves that axis to the
// value, and a direction change that flips the control's layout.
namespace ZizavEngine::UI::Controls
{
// Only a left press of an active, interactable control drags it.
inline bool CanDragWithLeftButton(Selectable& control, EventSystems::PointerEventInfo* eventInfo)
{
    return control.IsActive() && control.IsInteractable() && eventInfo->button == EventSystems::PointerButton::Left;
}

// Automatic navigation finds nothing along the control's own axis: the arrows move its value.
inline bool KeepsMovesAlongAxis(Selectable& control, bool alongAxis)
{
    return control.get_navigation().get_mode() == NavigationMode::Automatic && alongAxis;
}

// An arrow along the axis with nothing selectable that way (a destroyed target counts as none)
// steps the value (`step(true)` up, `step(false)` down, the direction's reversal taken into
// account); any other move navigates.
template<class Step>
void MoveAlongAxis(Selectable& control, EventSystems::AxisEventInfo* eventInfo, bool horizontal, bool reversed, Step step)
{
    if (!control.IsActive() || !control.IsInteractable())
    {
        control.Selectable::OnMove(eventInfo);
        return;
    }
    bool along = false, increase = false;
    switch (eventInfo->get_moveDirection())
    {
    case EventSystems::MoveDirection::Left:
        along = horizontal && !Alive(control.FindSelectableOnLeft());
        increase = reversed;
        break;
    case EventSystems::MoveDirection::Right:
        along = horizontal && !Alive(control.FindSelectableOnRight());
        increase = !reversed;
        break;
    case EventSystems::MoveDirection::Up:
        along = !horizontal && !Alive(control.FindSelectableOnUp());
        increase = !reversed;
        break;
    case EventSystems::MoveDirection::Down:
        along = !horizontal && !Alive(control.FindSelectableOnDown());
        increase = reversed;
        break;
    default:
        return;
    }
    if (along)
        step(increase);
    else
        control.Selectable::OnMove(eventInfo);
}

// Sets the direction; with the rect layouts, the control's layout follows a change of axis
// and of reversal.
template<class Control, class Direction>
void SetAxisDirection(Control& control, Direction direction, bool includeRectLayouts, bool (Control::*reversed)())
{
    const std::int32_t oldAxis = control.Axis();
    const bool oldReverse = (control.*reversed)();
    control.set_direction(direction);
    if (!includeRectLayouts)
        return;
    auto* own = plat::do2rur::As<RectTransform>(control.Component::get_transform());
    if (control.Axis() != oldAxis)
        RectTransformUtility::FlipLayoutAxes(own, true, true);
    if ((control.*reversed)() != oldReverse)
        RectTransformUtility::FlipLayoutOnAxis(own, control.Axis(), true, true);
}
}
