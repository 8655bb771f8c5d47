/*
 * Keeps a record per pointer id across frames and turns touch and mouse input into hover, press,
 * click, drag and drop events. A frame first refreshes the record, which sets position, delta and
 * the object under the pointer; the press, release, move and drag steps then read it. Ids and
 * records sit in two parallel lists that must change together. The press steps store the press and
 * drag targets that the drag and release steps rely on, so they have to run first. Touch records
 * are dropped on release, while mouse records stay until the selection is cleared.
 */
#include "Scripts/Engine/UI/Events/PointerInputModuleBase.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/UI/Events/DebugText.h"
#include "Scripts/Engine/UI/Events/EventDispatch.h"
#include "Scripts/Engine/UI/Events/EventSystem.h"
#include "Scripts/Engine/UI/Events/InputSource.h"
#include "Scripts/Engine/UI/Events/ListEdit.h"

#include <string>

namespace ZizavEngine::EventSystems
{
namespace
{
bool CursorLocked()
{
    return Cursor::get_lockState() == 1;
}
}

// Slots are found by linear search and reused from frame to frame, so a button never gets a second
// one.
MouseButtonSlot* MouseFrameState::GetButtonSlot(PointerButton button)
{
    for (std::int32_t i = 0; i < m_TrackedButtons->Count(); ++i)
        if ((*m_TrackedButtons)[i]->button == button)
            return (*m_TrackedButtons)[i];
    auto* slot = plat::do2rur::New<MouseButtonSlot>();
    slot->button = button;
    slot->eventData = plat::do2rur::New<MouseButtonFrame>();
    m_TrackedButtons->Add(slot);
    return slot;
}

// Stores the record itself, not a copy, so later changes to the pointer show through the frame
// state.
void MouseFrameState::SetButtonFrame(PointerButton button, ButtonFrameState stateForMouseButton, PointerEventInfo* data)
{
    MouseButtonFrame* frame = GetButtonSlot(button)->eventData;
    frame->buttonState = stateForMouseButton;
    frame->buttonData = data;
}

void PointerInputModuleBase::Ctor()
{
    InputModuleBase::Ctor();
    m_PointerIds = plat::do2rur::New<IdList>();
    m_PointerData = plat::do2rur::New<RecordList>();
    m_MouseState = plat::do2rur::New<MouseFrameState>();
}

// The index found in the id list is used directly in the record list. Without a match, data
// becomes null unless creation is asked for, so callers that pass false must test it.
bool PointerInputModuleBase::GetPointerData(std::int32_t id, PointerEventInfo*& data, bool create)
{
    const std::int32_t at = ListIndexOf(m_PointerIds, id);
    if (at >= 0)
    {
        data = (*m_PointerData)[at];
        return false;
    }
    data = nullptr;
    if (!create)
        return false;
    data = plat::do2rur::New<PointerEventInfo>(get_eventSystem());
    data->pointerId = id;
    m_PointerIds->Add(id);
    m_PointerData->Add(data);
    return true;
}

void PointerInputModuleBase::RemovePointerData(PointerEventInfo* data)
{
    const std::int32_t at = ListIndexOf(m_PointerIds, plat::do2rur::Ref<PointerEventInfo>(data)->pointerId);
    if (at < 0)
        return;
    // Both lists lose the same index; removing from one alone would pair the later ids with the
    // wrong records.
    ListRemoveAt(m_PointerIds, at);
    ListRemoveAt(m_PointerData, at);
}

PointerEventInfo* PointerInputModuleBase::BuildTouchPointer(Touch input, bool& pressed, bool& released)
{
    PointerEventInfo* data = nullptr;
    const bool created = GetPointerData(input.get_fingerId(), data, true);
    data->Reset();
    // A finger without a record counts as pressed whatever its phase. One first seen as Ended is
    // thus pressed and released in the same frame, and a quick tap is not lost.
    pressed = created || input.get_phase() == TouchPhase::Began;
    released = input.get_phase() == TouchPhase::Canceled || input.get_phase() == TouchPhase::Ended;
    if (created)
        data->position = input.get_position();
    // The delta needs the previous position, so it is taken before the position is overwritten:
    // from (100, 50) to (104, 47) it is (4, -3). A press starts with no movement.
    if (pressed)
        data->delta = Vector2 {0, 0};
    else
        data->delta = Vector2 {input.get_position().x - data->position.x, input.get_position().y - data->position.y};
    data->position = input.get_position();
    data->button = PointerButton::Left;
    // A cancelled touch points at nothing, so the release that follows finds no object under it to
    // drop on.
    if (input.get_phase() == TouchPhase::Canceled)
    {
        data->currentRaycast = RaycastResult {};
    }
    else
    {
        plat::do2rur::Ref<EventSystem>(get_eventSystem())->RaycastAll(data, m_RaycastResultCache);
        data->currentRaycast = FindFirstRaycast(m_RaycastResultCache);
        // The cache is shared by the raycasts of this module, so it is emptied once the first hit
        // has been copied out.
        m_RaycastResultCache->Clear();
    }
    return data;
}

// Press, click and drag state are left out on purpose: each mouse button keeps its own while
// sharing position, hit and hover.
void PointerInputModuleBase::CopyPointerState(PointerEventInfo* from, PointerEventInfo* to)
{
    to->position = from->position;
    to->delta = from->delta;
    to->scrollDelta = from->scrollDelta;
    to->currentRaycast = from->currentRaycast;
    to->hoverTarget = from->hoverTarget;
}

ButtonFrameState PointerInputModuleBase::ButtonFrameStateFor(std::int32_t buttonId)
{
    InputSource* source = get_input();
    const bool pressed = source->GetMouseButtonDown(buttonId);
    const bool released = source->GetMouseButtonUp(buttonId);
    // Both can happen within one frame, so this case is tested first; otherwise the release would
    // be hidden by the press.
    if (pressed && released)
        return ButtonFrameState::PressedAndReleased;
    if (pressed)
        return ButtonFrameState::Pressed;
    if (released)
        return ButtonFrameState::Released;
    return ButtonFrameState::NotChanged;
}

// The id argument is ignored. The mouse is raycast once, for the left button, and the right and
// middle records take over that result.
MouseFrameState* PointerInputModuleBase::BuildMouseState(std::int32_t)
{
    PointerEventInfo* left = nullptr;
    const bool created = GetPointerData(kMouseLeftId, left, true);
    left->Reset();
    InputSource* source = get_input();
    // A new record starts at the mouse, so its first delta is zero and not the distance from the
    // origin.
    if (created)
        left->position = source->get_mousePosition();
    const Vector2 mouse = source->get_mousePosition();
    if (CursorLocked())
    {
        // A locked cursor has no meaningful place on screen, so the pointer is put outside it and
        // does not move.
        left->position = Vector2 {-1, -1};
        left->delta = Vector2 {0, 0};
    }
    else
    {
        left->delta = Vector2 {mouse.x - left->position.x, mouse.y - left->position.y};
        left->position = mouse;
    }
    left->scrollDelta = source->get_mouseScrollDelta();
    left->button = PointerButton::Left;
    plat::do2rur::Ref<EventSystem>(get_eventSystem())->RaycastAll(left, m_RaycastResultCache);
    left->currentRaycast = FindFirstRaycast(m_RaycastResultCache);
    m_RaycastResultCache->Clear();

    PointerEventInfo* right = nullptr;
    GetPointerData(kMouseRightId, right, true);
    // The copy has to follow the left button's raycast, or the other buttons would carry last
    // frame's hit.
    CopyPointerState(left, right);
    right->button = PointerButton::Right;
    PointerEventInfo* middle = nullptr;
    GetPointerData(kMouseMiddleId, middle, true);
    CopyPointerState(left, middle);
    middle->button = PointerButton::Middle;

    m_MouseState->SetButtonFrame(PointerButton::Left, ButtonFrameStateFor(0), left);
    m_MouseState->SetButtonFrame(PointerButton::Right, ButtonFrameStateFor(1), right);
    m_MouseState->SetButtonFrame(PointerButton::Middle, ButtonFrameStateFor(2), middle);
    return m_MouseState;
}

// Null when the id has no record, for example after a finger was lifted.
PointerEventInfo* PointerInputModuleBase::GetLastPointer(std::int32_t id)
{
    PointerEventInfo* data = nullptr;
    GetPointerData(id, data, false);
    return data;
}

bool PointerInputModuleBase::ShouldStartDrag(Vector2 pressPos, Vector2 currentPos, float threshold, bool useDragThreshold)
{
    if (!useDragThreshold)
        return true;
    const float dx = pressPos.x - currentPos.x;
    const float dy = pressPos.y - currentPos.y;
    // Squared lengths avoid a square root. With threshold 10, a move of (6, 8) gives 100 >= 100
    // and starts a drag, while (6, 7) gives 85 and does not.
    return dx * dx + dy * dy >= threshold * threshold;
}

void PointerInputModuleBase::ProcessMove(PointerEventInfo* pointerEvent)
{
    // A locked cursor hovers nothing, so what was hovered until now is left.
    GameObject* target = CursorLocked() ? nullptr : pointerEvent->currentRaycast.get_gameObject();
    UpdateHoverTargets(pointerEvent, target);
}

// In the frame that crosses the threshold, the drag target receives begin-drag and then its first
// drag event. Later frames send just the drag.
void PointerInputModuleBase::ProcessDrag(PointerEventInfo* pointerEvent)
{
    PointerEventInfo* p = pointerEvent;
    if (!p->IsPointerMoving() || CursorLocked() || !ZizavEngine::Object::op_Implicit(p->dragTarget))
        return;
    if (!p->isDragging && ShouldStartDrag(p->pressPosition, p->position, static_cast<float>(plat::do2rur::Ref<EventSystem>(get_eventSystem())->get_dragStartDistance()), p->useDragThreshold))
    {
        EventDispatch::Execute<IBeginDragReceiver>(p->dragTarget, p, EventDispatch::get_beginDragCall());
        p->isDragging = true;
    }
    if (!p->isDragging)
        return;
    // A drag cancels the press of any other object, and its click.
    if (p->get_pressTarget() != p->dragTarget)
    {
        EventDispatch::Execute<IPointerUpReceiver>(p->get_pressTarget(), p, EventDispatch::get_pointerUpCall());
        p->clickEligible = false;
        p->set_pressTarget(nullptr);
        p->rawPressTarget = nullptr;
    }
    EventDispatch::Execute<IDragReceiver>(p->dragTarget, p, EventDispatch::get_dragCall());
}

bool PointerInputModuleBase::IsPointerOverObject(std::int32_t pointerId)
{
    PointerEventInfo* last = GetLastPointer(pointerId);
    return last != nullptr && ZizavEngine::Object::op_Implicit(last->hoverTarget);
}

void PointerInputModuleBase::ClearSelection()
{
    BaseEventInfo* baseEvent = GetBaseEvent();
    // Hover exits need the records, so they are sent before the lists are emptied.
    for (std::int32_t i = 0; i < m_PointerData->Count(); ++i)
        UpdateHoverTargets((*m_PointerData)[i], nullptr);
    m_PointerIds->Clear();
    m_PointerData->Clear();
    plat::do2rur::Ref<EventSystem>(get_eventSystem())->SetSelection(nullptr, baseEvent);
}

// This just deselects; choosing a new selection is left to the event receivers. Nothing happens if
// the current selection is the receiver found, or if both are null.
void PointerInputModuleBase::DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventInfo* pointerEvent)
{
    GameObject* selectable = EventDispatch::FindReceiver<ISelectReceiver>(currentOverGo);
    EventSystem* system = plat::do2rur::Ref<EventSystem>(get_eventSystem());
    if (selectable != system->get_currentSelection())
        system->SetSelection(nullptr, pointerEvent);
}

void PointerInputModuleBase::PressSteps(PointerEventInfo* p, bool enterOnPress)
{
    GameObject* over = p->currentRaycast.get_gameObject();
    p->clickEligible = true;
    p->delta = Vector2 {0, 0};
    p->isDragging = false;
    // Set before any handler runs, so a handler that turns the threshold off keeps its choice for
    // the coming drag.
    p->useDragThreshold = true;
    p->pressPosition = p->position;
    p->pressRaycast = p->currentRaycast;
    // Deselecting before pointer-down keeps a selection made by the pointer-down handler from
    // being undone.
    DeselectIfSelectionChanged(over, p);
    if (enterOnPress && p->hoverTarget != over)
    {
        UpdateHoverTargets(p, over);
        p->hoverTarget = over;
    }
    GameObject* pressed = EventDispatch::ExecuteUpHierarchy<IPointerDownReceiver>(over, p, EventDispatch::get_pointerDownCall());
    // If no object handles pointer-down, the click receiver becomes the press target, so that the
    // release can still match it and click.
    if (pressed == nullptr)
        pressed = EventDispatch::FindReceiver<IPointerClickReceiver>(over);
    const float time = Time::get_unscaledTime();
    if (pressed == p->lastPressTarget)
    {
        // Presses on the same object less than 0.3 seconds apart add up: at 10.0 and 10.2 the
        // count reaches 2, and a next one at 10.6 starts again at 1. Unscaled time keeps this
        // independent of the game's time scale.
        p->clickCount = time - p->lastClickTime < 0.3f ? p->clickCount + 1 : 1;
        p->lastClickTime = time;
    }
    else
    {
        p->clickCount = 1;
    }
    p->set_pressTarget(pressed);
    p->lastClickTime = time;
    p->rawPressTarget = over;
    // The drag target is searched for separately and may be another object than the press target,
    // such as a parent that scrolls.
    p->dragTarget = EventDispatch::FindReceiver<IDragReceiver>(over);
    if (p->dragTarget != nullptr)
        EventDispatch::Execute<IInitializePotentialDragReceiver>(p->dragTarget, p, EventDispatch::get_initializePotentialDragCall());
}

void PointerInputModuleBase::ReleaseSteps(PointerEventInfo* p)
{
    GameObject* over = p->currentRaycast.get_gameObject();
    EventDispatch::Execute<IPointerUpReceiver>(p->get_pressTarget(), p, EventDispatch::get_pointerUpCall());
    GameObject* clickHandler = EventDispatch::FindReceiver<IPointerClickReceiver>(over);
    // A click needs the release to be over the same click receiver as the press, and no drag that
    // took the press away. A click rules out a drop.
    if (p->get_pressTarget() == clickHandler && p->clickEligible)
        EventDispatch::Execute<IPointerClickReceiver>(p->get_pressTarget(), p, EventDispatch::get_pointerClickCall());
    // A dragged object destroyed on the way reads as none: nothing is dropped.
    else if (ZizavEngine::Object::op_Implicit(p->dragTarget) && p->isDragging)
        EventDispatch::ExecuteUpHierarchy<IDropReceiver>(over, p, EventDispatch::get_dropCall());
    // Press state is cleared after pointer-up, click and drop, whose handlers may still read it.
    p->clickEligible = false;
    p->set_pressTarget(nullptr);
    p->rawPressTarget = nullptr;
    if (p->dragTarget != nullptr && p->isDragging)
        EventDispatch::Execute<IEndDragReceiver>(p->dragTarget, p, EventDispatch::get_endDragCall());
    // The drag flag and target stay set through the end-drag event, which depends on both.
    p->isDragging = false;
    p->dragTarget = nullptr;
}

void PointerInputModuleBase::TouchPressSteps(PointerEventInfo* p, bool pressed, bool released, PointerEventInfo*& inputPointerEvent)
{
    if (pressed)
    {
        PressSteps(p, true);
        inputPointerEvent = p;
    }
    // Not an alternative to the press: a touch that begins and ends in one frame goes through both
    // blocks in order.
    if (released)
    {
        ReleaseSteps(p);
        EventDispatch::ExecuteUpHierarchy<IPointerExitReceiver>(p->hoverTarget, p, EventDispatch::get_pointerExitCall());
        // Cleared after the exit event, so the pointer no longer counts as hovering anything.
        p->hoverTarget = nullptr;
        inputPointerEvent = p;
    }
}

bool PointerInputModuleBase::TouchSteps(PointerEventInfo*& inputPointerEvent)
{
    InputSource* source = get_input();
    for (std::int32_t i = 0; i < source->get_touchCount(); ++i)
    {
        const Touch touch = source->GetTouch(i);
        // Indirect touches get no record and no events, yet they still count in the returned
        // value.
        if (touch.get_type() == TouchType::Indirect)
            continue;
        bool pressed = false;
        bool released = false;
        PointerEventInfo* pointer = BuildTouchPointer(touch, pressed, released);
        TouchPressSteps(pointer, pressed, released, inputPointerEvent);
        if (!released)
        {
            // Hover is updated before the drag, so drag handlers see the current hover target.
            ProcessMove(pointer);
            ProcessDrag(pointer);
        }
        else
        {
            // Forgetting the finger makes the next touch with the same id start as a new press.
            RemovePointerData(pointer);
        }
    }
    return source->get_touchCount() > 0;
}

System::String* PointerInputModuleBase::ToString()
{
    std::string text = std::string("Pointer Input Module of type: ") + do2rur_class_get_name(do2rurClass) + "\n";
    for (std::int32_t i = 0; i < m_PointerData->Count(); ++i)
    {
        // The id printed is read from the parallel list at the same index.
        PointerEventInfo* record = (*m_PointerData)[i];
        if (record == nullptr)
            continue;
        text += "Pointer: " + std::to_string((*m_PointerIds)[i]) + "\n" + detail::Text(record) + "\n";
    }
    return System::String::New(text.c_str());
}
}
