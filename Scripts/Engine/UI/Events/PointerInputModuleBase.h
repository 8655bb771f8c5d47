#pragma once

#include <cstdint>

#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/UI/Events/InputModuleBase.h"

// What every pointer goes through: one record per pointer id (a finger, or a mouse button),
// built each frame from a touch or the mouse, with hover updates and the drag protocol.
namespace ZizavEngine::EventSystems
{
enum class ButtonFrameState : std::int32_t
{
    Pressed = 0,
    Released = 1,
    PressedAndReleased = 2,
    NotChanged = 3,
};

class MouseButtonFrame : public System::Object
{
    DO2RUR_CLASS(MouseButtonFrame, System::Object)
public:
    bool PressedThisFrame() { return buttonState == ButtonFrameState::Pressed || buttonState == ButtonFrameState::PressedAndReleased; }
    DO2RUR_METHOD(PressedThisFrame)
    bool ReleasedThisFrame() { return buttonState == ButtonFrameState::Released || buttonState == ButtonFrameState::PressedAndReleased; }
    DO2RUR_METHOD(ReleasedThisFrame)

    DO2RUR_FIELD(Public, ButtonFrameState, buttonState)
    DO2RUR_FIELD(Public, PointerEventInfo*, buttonData)
    DO2RUR_END
};

class MouseButtonSlot : public System::Object
{
    DO2RUR_CLASS(MouseButtonSlot, System::Object)
public:
    DO2RUR_FIELD(Public, PointerButton, button)
    DO2RUR_FIELD(Public, MouseButtonFrame*, eventData)
    DO2RUR_END
};

class MouseFrameState : public System::Object
{
    DO2RUR_CLASS(MouseFrameState, System::Object)
public:
    using SlotList = System::Collections::Generic::List<MouseButtonSlot*>;

    void Ctor() { m_TrackedButtons = plat::do2rur::New<SlotList>(); }
    DO2RUR_METHOD(Ctor)
    // Created, with an empty frame, when missing.
    MouseButtonSlot* GetButtonSlot(PointerButton button);
    DO2RUR_METHOD(GetButtonSlot)
    void SetButtonFrame(PointerButton button, ButtonFrameState stateForMouseButton, PointerEventInfo* data);
    DO2RUR_METHOD(SetButtonFrame)

    DO2RUR_FIELD(Private, SlotList*, m_TrackedButtons)
    DO2RUR_END
};

class PointerInputModuleBase : public InputModuleBase
{
    DO2RUR_CLASS(PointerInputModuleBase, InputModuleBase)
public:
    using IdList = System::Collections::Generic::List<std::int32_t>;
    using RecordList = System::Collections::Generic::List<PointerEventInfo*>;

    static constexpr std::int32_t kMouseLeftId = -1;
    static constexpr std::int32_t kMouseRightId = -2;
    static constexpr std::int32_t kMouseMiddleId = -3;

    void Ctor();
    DO2RUR_METHOD(Ctor)

    virtual MouseFrameState* BuildMouseState() { return BuildMouseState(0); }
    DO2RUR_METHOD_AS(BuildMouseState, MouseFrameState* (PointerInputModuleBase::*)())
    virtual MouseFrameState* BuildMouseState(std::int32_t id);
    DO2RUR_METHOD_AS(BuildMouseState, MouseFrameState* (PointerInputModuleBase::*)(std::int32_t))
    virtual void ProcessMove(PointerEventInfo* pointerEvent);
    DO2RUR_METHOD(ProcessMove)
    virtual void ProcessDrag(PointerEventInfo* pointerEvent);
    DO2RUR_METHOD(ProcessDrag)
    bool IsPointerOverObject(std::int32_t pointerId) override;
    System::String* ToString() override;

    static void CopyPointerState(PointerEventInfo* from, PointerEventInfo* to);
    DO2RUR_METHOD(CopyPointerState)
    // Exactly the threshold starts a drag; without the threshold any move does.
    static bool ShouldStartDrag(Vector2 pressPos, Vector2 currentPos, float threshold, bool useDragThreshold);
    DO2RUR_METHOD(ShouldStartDrag)

    // True only when the record was created.
    bool GetPointerData(std::int32_t id, PointerEventInfo*& data, bool create);
    void RemovePointerData(PointerEventInfo* data);
    PointerEventInfo* BuildTouchPointer(Touch input, bool& pressed, bool& released);
    ButtonFrameState ButtonFrameStateFor(std::int32_t buttonId);
    PointerEventInfo* GetLastPointer(std::int32_t id);
    // Exits for everything hovered, forgets every pointer, deselects.
    void ClearSelection();
    // Pressing what cannot itself be selected clears the selection.
    void DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventInfo* pointerEvent);

protected:
    // The press of a touch or a mouse button: click state, deselection, pointer-down up the
    // hierarchy (else the click receiver), click counting, press and drag targets. A touch
    // also enters what it presses.
    void PressSteps(PointerEventInfo* p, bool enterOnPress);
    // Pointer-up, then click or drop, then end-drag.
    void ReleaseSteps(PointerEventInfo* p);
    // A finger's press and release; a lifted finger leaves what it hovered. The record goes to
    // the module's last pointer event.
    void TouchPressSteps(PointerEventInfo* p, bool pressed, bool released, PointerEventInfo*& inputPointerEvent);
    // Every direct touch of the frame: press and release, then move and drag, or its record is
    // dropped once released. True when there were touches.
    bool TouchSteps(PointerEventInfo*& inputPointerEvent);

public:
    DO2RUR_FIELD(Protected | NotSerialized, IdList*, m_PointerIds)
    DO2RUR_FIELD(Protected | NotSerialized, RecordList*, m_PointerData)
    DO2RUR_FIELD(Private | NotSerialized, MouseFrameState*, m_MouseState)
    DO2RUR_END
};
}
