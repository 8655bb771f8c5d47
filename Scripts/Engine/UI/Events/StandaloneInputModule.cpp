/*
 * Turns polled input into events for the canvas toolkit, in one module for touch, mouse and
 * navigation and in an older one for touch alone. UpdateModule records the pointer position,
 * ShouldActivateModule compares it with the previous one, and Process sends the frame's events. In
 * the first module Process serves the selected object before the pointers, and uses the mouse only
 * when no touch was handled. Both modules keep the last pointer record in m_InputPointerEvent,
 * which the press steps update and a loss of focus clears.
 */
#include "Scripts/Engine/UI/Events/StandaloneInputModule.h"

#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/SystemInfo.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/UI/Events/DebugText.h"
#include "Scripts/Engine/UI/Events/EventDispatch.h"
#include "Scripts/Engine/UI/Events/EventSystem.h"
#include "Scripts/Engine/UI/Events/InputSource.h"

#include <string>

namespace ZizavEngine::EventSystems
{
namespace
{
float SquaredDistance(Vector2 a, Vector2 b)
{
    // Left squared because callers only ask whether it is above zero: (3, 4) against (0, 0) gives
    // 25, and no root is needed.
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Losing focus ends a drag in progress and forgets the last pointer record.
void EndDragOnFocusLoss(PointerEventInfo*& inputPointerEvent)
{
    // The pointer is taken by reference so that the module's own field is cleared. The record is
    // dropped even when no drag was running, and the end-drag event goes out before that, while
    // the record is still at hand.
    PointerEventInfo* p = inputPointerEvent;
    if (p != nullptr && p->dragTarget != nullptr && p->isDragging)
        EventDispatch::Execute<IEndDragReceiver>(p->dragTarget, p, EventDispatch::get_endDragCall());
    inputPointerEvent = nullptr;
}
}

void StandaloneInputModule::Ctor()
{
    PointerInputModuleBase::Ctor();
    // The axes of the engine's default input configuration.
    m_HorizontalAxis = System::String::New("Horizontal");
    m_VerticalAxis = System::String::New("Vertical");
    m_SubmitButton = System::String::New("Submit");
    m_CancelButton = System::String::New("Cancel");
    // Ten actions per second means 0.1 seconds between repeated moves; the 0.5 second delay
    // applies only before the first repeat. SendMoveToSelection uses both.
    m_InputActionsPerSecond = 10;
    m_RepeatDelay = 0.5f;
}

bool StandaloneInputModule::IgnoresEventsWithoutFocus()
{
    const std::int32_t family = SystemInfo::get_operatingSystemFamily();
    // A family outside 1 to 3 keeps handling input while the application has no focus.
    return family >= 1 && family <= 3;
}

void StandaloneInputModule::UpdateModule()
{
    if (!plat::do2rur::Ref<EventSystem>(get_eventSystem())->get_hasApplicationFocus() && IgnoresEventsWithoutFocus())
    {
        // Returning here also leaves both mouse positions as they were, so movement made without
        // focus is not recorded.
        EndDragOnFocusLoss(m_InputPointerEvent);
        return;
    }
    // The old position is saved before the new one is read; the difference between the two is what
    // ShouldActivateModule takes as mouse movement.
    m_LastMousePosition = m_MousePosition;
    m_MousePosition = get_input()->get_mousePosition();
}

bool StandaloneInputModule::IsModuleSupported()
{
    InputSource* source = get_input();
    return m_ForceModuleActive || source->get_mousePresent() || source->get_touchSupported();
}

bool StandaloneInputModule::ShouldActivateModule()
{
    // The base class can veto activation, even when m_ForceModuleActive is set.
    if (!InputModuleBase::ShouldActivateModule())
        return false;
    InputSource* source = get_input();
    if (m_ForceModuleActive || source->GetButtonDown(m_SubmitButton) || source->GetButtonDown(m_CancelButton))
        return true;
    if (!Mathf::Approximately(source->GetAxisRaw(m_HorizontalAxis), 0.0f) || !Mathf::Approximately(source->GetAxisRaw(m_VerticalAxis), 0.0f))
        return true;
    // Any movement at all counts, as there is no threshold on the distance.
    return SquaredDistance(m_MousePosition, m_LastMousePosition) > 0.0f || source->GetMouseButtonDown(0) || source->get_touchCount() > 0;
}

void StandaloneInputModule::ActivateModule()
{
    EventSystem* system = plat::do2rur::Ref<EventSystem>(get_eventSystem());
    if (!system->get_hasApplicationFocus() && IgnoresEventsWithoutFocus())
        return;
    m_MousePosition = get_input()->get_mousePosition();
    // Both positions are made equal so that activation itself does not look like mouse movement.
    m_LastMousePosition = m_MousePosition;
    GameObject* toSelect = system->get_currentSelection();
    // A selected object destroyed since reads as none.
    if (!ZizavEngine::Object::op_Implicit(toSelect))
        toSelect = system->get_initialSelection();
    // With neither a current nor an initial selection, toSelect is empty and is passed on as such.
    system->SetSelection(toSelect, GetBaseEvent());
}

void StandaloneInputModule::Process()
{
    EventSystem* system = plat::do2rur::Ref<EventSystem>(get_eventSystem());
    if (!system->get_hasApplicationFocus() && IgnoresEventsWithoutFocus())
        return;
    // The selection gets its update event even when navigation is off. Each later step runs only
    // if the one before did not use its event, so a text field that consumes a key, for example,
    // keeps it from also moving the selection.
    bool used = SendUpdateToSelection();
    if (system->get_navigationEventsEnabled())
    {
        if (!used)
            used = SendMoveToSelection();
        // The result is not needed: pointer input is processed whatever navigation did.
        if (!used)
            SendSubmitToSelection();
    }
    // Touches are tried first, and the mouse is read only if none were handled, so one finger is
    // not also processed as a mouse.
    if (!ProcessTouchEvents() && get_input()->get_mousePresent())
        ProcessMouseEvent(0);
}

bool StandaloneInputModule::SendUpdateToSelection()
{
    GameObject* selection = plat::do2rur::Ref<EventSystem>(get_eventSystem())->get_currentSelection();
    if (selection == nullptr)
        return false;
    BaseEventInfo* data = GetBaseEvent();
    EventDispatch::Execute<IUpdateSelectedReceiver>(selection, data, EventDispatch::get_updateSelectedCall());
    return data->get_used();
}

Vector2 StandaloneInputModule::GetRawMoveVector()
{
    InputSource* source = get_input();
    // Only an axis that already has a direction snaps: 0.3 becomes 1 and -0.3 becomes -1, while 0
    // stays 0.
    Vector2 move {source->GetAxisRaw(m_HorizontalAxis), source->GetAxisRaw(m_VerticalAxis)};
    // Keys snap to full strength on their first frame.
    if (source->GetButtonDown(m_HorizontalAxis))
    {
        if (move.x < 0)
            move.x = -1;
        if (move.x > 0)
            move.x = 1;
    }
    if (source->GetButtonDown(m_VerticalAxis))
    {
        if (move.y < 0)
            move.y = -1;
        if (move.y > 0)
            move.y = 1;
    }
    return move;
}

bool StandaloneInputModule::SendMoveToSelection()
{
    const float time = Time::get_unscaledTime();
    const Vector2 move = GetRawMoveVector();
    if (Mathf::Approximately(move.x, 0.0f) && Mathf::Approximately(move.y, 0.0f))
    {
        // Letting go resets the count, so the next press is again a first move followed by the
        // long delay. m_LastMoveVector is kept, which does no harm as 0 + 1 and a fresh 1 are the
        // same count.
        m_ConsecutiveMoveCount = 0;
        return false;
    }
    InputSource* source = get_input();
    bool allow = source->GetButtonDown(m_HorizontalAxis) || source->GetButtonDown(m_VerticalAxis);
    // A positive dot product means less than 90 degrees between the moves. Right (1, 0) then left
    // (-1, 0) gives -1, which is a new direction.
    const bool similarDir = move.x * m_LastMoveVector.x + move.y * m_LastMoveVector.y > 0;
    // A new button press moves at once. A held direction waits: with the defaults and a first move
    // at 2.0 seconds, the next comes after 2.5 and the following ones at intervals of just over
    // 0.1. A change of direction skips the long delay and waits only 0.1.
    if (!allow)
    {
        if (similarDir && m_ConsecutiveMoveCount == 1)
            allow = time > m_PrevActionTime + m_RepeatDelay;
        else
            allow = time > m_PrevActionTime + 1.0f / m_InputActionsPerSecond;
    }
    if (!allow)
        return false;
    AxisEventInfo* axisEvent = GetAxisEvent(move.x, move.y, 0.6f);
    // The time and direction are stored only for a move that was really sent; one that resolves to
    // no direction just resets the count.
    if (axisEvent->get_moveDirection() != MoveDirection::None)
    {
        EventDispatch::Execute<IMoveReceiver>(plat::do2rur::Ref<EventSystem>(get_eventSystem())->get_currentSelection(), axisEvent, EventDispatch::get_moveCall());
        m_ConsecutiveMoveCount = similarDir ? m_ConsecutiveMoveCount + 1 : 1;
        m_PrevActionTime = time;
        m_LastMoveVector = move;
    }
    else
    {
        m_ConsecutiveMoveCount = 0;
    }
    return axisEvent->get_used();
}

bool StandaloneInputModule::SendSubmitToSelection()
{
    GameObject* selection = plat::do2rur::Ref<EventSystem>(get_eventSystem())->get_currentSelection();
    if (selection == nullptr)
        return false;
    // One event object serves both calls, so if submit and cancel go down in the same frame, the
    // cancel receiver sees it as submit left it.
    BaseEventInfo* data = GetBaseEvent();
    InputSource* source = get_input();
    if (source->GetButtonDown(m_SubmitButton))
        EventDispatch::Execute<ISubmitReceiver>(selection, data, EventDispatch::get_submitCall());
    if (source->GetButtonDown(m_CancelButton))
        EventDispatch::Execute<ICancelReceiver>(selection, data, EventDispatch::get_cancelCall());
    return data->get_used();
}

bool StandaloneInputModule::ProcessTouchEvents()
{
    return TouchSteps(m_InputPointerEvent);
}

void StandaloneInputModule::ProcessTouchPress(PointerEventInfo* pointerEvent, bool pressed, bool released)
{
    TouchPressSteps(pointerEvent, pressed, released, m_InputPointerEvent);
}

void StandaloneInputModule::ProcessMouseEvent(std::int32_t id)
{
    MouseFrameState* state = BuildMouseState(id);
    MouseButtonFrame* left = state->GetButtonSlot(PointerButton::Left)->eventData;
    m_CurrentFocusedObject = left->buttonData->currentRaycast.get_gameObject();
    // Press comes before move and drag, so those see the press state of this frame. Hover is moved
    // with the left button's record only, while drags are followed for all three buttons.
    ProcessMousePress(left);
    ProcessMove(left->buttonData);
    ProcessDrag(left->buttonData);
    MouseButtonFrame* right = state->GetButtonSlot(PointerButton::Right)->eventData;
    ProcessMousePress(right);
    ProcessDrag(right->buttonData);
    MouseButtonFrame* middle = state->GetButtonSlot(PointerButton::Middle)->eventData;
    ProcessMousePress(middle);
    ProcessDrag(middle->buttonData);
    const Vector2 scroll = left->buttonData->scrollDelta;
    if (!Mathf::Approximately(scroll.x * scroll.x + scroll.y * scroll.y, 0.0f))
    {
        // The object under the pointer need not handle scrolling itself, so the receiver is looked
        // up first and the event starts from there.
        GameObject* scrollHandler = EventDispatch::FindReceiver<IScrollReceiver>(left->buttonData->currentRaycast.get_gameObject());
        EventDispatch::ExecuteUpHierarchy<IScrollReceiver>(scrollHandler, left->buttonData, EventDispatch::get_scrollCall());
    }
}

void StandaloneInputModule::ProcessMousePress(MouseButtonFrame* data)
{
    PointerEventInfo* p = data->buttonData;
    // Taken before the release steps run, so the hover check below compares against the object
    // that was under the pointer at the start.
    GameObject* over = p->currentRaycast.get_gameObject();
    // Press and release are separate tests, not alternatives: a click that begins and ends within
    // one frame runs both, in that order.
    if (data->PressedThisFrame())
    {
        // The mouse hovers through ProcessMove.
        PressSteps(p, false);
        m_InputPointerEvent = p;
    }
    if (data->ReleasedThisFrame())
    {
        ReleaseSteps(p);
        // The pointer re-enters what it is over after a drag.
        if (over != p->hoverTarget)
        {
            // Passing null first leaves the old targets completely before entering the new ones.
            UpdateHoverTargets(p, nullptr);
            UpdateHoverTargets(p, over);
        }
        m_InputPointerEvent = p;
    }
}

void TouchInputModule::UpdateModule()
{
    // Unlike StandaloneInputModule, this goes on to record the position after a loss of focus, and
    // does so on every system family.
    if (!plat::do2rur::Ref<EventSystem>(get_eventSystem())->get_hasApplicationFocus())
        EndDragOnFocusLoss(m_InputPointerEvent);
    m_LastMousePosition = m_MousePosition;
    m_MousePosition = get_input()->get_mousePosition();
}

bool TouchInputModule::IsModuleSupported()
{
    // Forcing the module on makes it usable without touch hardware; Process then fakes the touch.
    return m_ForceModuleActive || get_input()->get_touchSupported();
}

bool TouchInputModule::UseFakeInput()
{
    return !get_input()->get_touchSupported();
}

bool TouchInputModule::ShouldActivateModule()
{
    if (!InputModuleBase::ShouldActivateModule())
        return false;
    if (m_ForceModuleActive)
        return true;
    // Without touch hardware, a left click or mouse movement stands in for a finger.
    if (UseFakeInput())
        return get_input()->GetMouseButtonDown(0) || SquaredDistance(m_MousePosition, m_LastMousePosition) > 0.0f;
    return get_input()->get_touchCount() > 0;
}

void TouchInputModule::Process()
{
    if (UseFakeInput())
        FakeTouches();
    else
        ProcessTouchEvents();
}

void TouchInputModule::FakeTouches()
{
    MouseButtonFrame* left = BuildMouseState(0)->GetButtonSlot(PointerButton::Left)->eventData;
    // A finger that has just landed has not moved, so the mouse travel before the press is
    // discarded.
    if (left->PressedThisFrame())
        left->buttonData->delta = Vector2 {0, 0};
    ProcessTouchPress(left->buttonData, left->PressedThisFrame(), left->ReleasedThisFrame());
    // Move and drag run only while the button is held. A real touch does not hover, so a mouse
    // moving with the button up sends nothing here.
    if (get_input()->GetMouseButton(0))
    {
        ProcessMove(left->buttonData);
        ProcessDrag(left->buttonData);
    }
}

void TouchInputModule::ProcessTouchEvents()
{
    TouchSteps(m_InputPointerEvent);
}

void TouchInputModule::ProcessTouchPress(PointerEventInfo* pointerEvent, bool pressed, bool released)
{
    TouchPressSteps(pointerEvent, pressed, released, m_InputPointerEvent);
}

System::String* TouchInputModule::ToString()
{
    std::string text = UseFakeInput() ? "Input: Faked" : "Input: Touch";
    if (UseFakeInput())
    {
        // No line is added when the left button has no pointer record yet.
        if (PointerEventInfo* pointer = GetLastPointer(kMouseLeftId))
            text += "\n" + detail::Text(pointer);
    }
    else
    {
        for (std::int32_t i = 0; i < m_PointerData->Count(); ++i)
            text += "\n" + detail::Text((*m_PointerData)[i]);
    }
    return System::String::New(text.c_str());
}
}
