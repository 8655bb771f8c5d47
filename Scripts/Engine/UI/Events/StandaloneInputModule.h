#pragma once

#include <cstdint>

#include "Scripts/Engine/UI/Events/PointerInputModuleBase.h"

// The input module for everything at once: touches when there are any, the mouse otherwise,
// and navigation of the selection through the move, submit and cancel axes.
namespace ZizavEngine::EventSystems
{
// Obsolete: "Mode is no longer needed on input module as it handles both mouse and keyboard
// simultaneously."
enum class InputMode : std::int32_t
{
    Mouse = 0,
    Buttons = 1,
};

class StandaloneInputModule : public PointerInputModuleBase
{
    DO2RUR_CLASS(StandaloneInputModule, PointerInputModuleBase)
public:
    void Ctor();
    DO2RUR_METHOD(Ctor)

    float get_inputActionsPerSecond() { return m_InputActionsPerSecond; }
    DO2RUR_METHOD(get_inputActionsPerSecond)
    void set_inputActionsPerSecond(float value) { m_InputActionsPerSecond = value; }
    DO2RUR_METHOD(set_inputActionsPerSecond)
    float get_repeatDelay() { return m_RepeatDelay; }
    DO2RUR_METHOD(get_repeatDelay)
    void set_repeatDelay(float value) { m_RepeatDelay = value; }
    DO2RUR_METHOD(set_repeatDelay)
    System::String* get_horizontalAxis() { return m_HorizontalAxis; }
    DO2RUR_METHOD(get_horizontalAxis)
    void set_horizontalAxis(System::String* value) { m_HorizontalAxis = value; }
    DO2RUR_METHOD(set_horizontalAxis)
    System::String* get_verticalAxis() { return m_VerticalAxis; }
    DO2RUR_METHOD(get_verticalAxis)
    void set_verticalAxis(System::String* value) { m_VerticalAxis = value; }
    DO2RUR_METHOD(set_verticalAxis)
    System::String* get_submitButton() { return m_SubmitButton; }
    DO2RUR_METHOD(get_submitButton)
    void set_submitButton(System::String* value) { m_SubmitButton = value; }
    DO2RUR_METHOD(set_submitButton)
    System::String* get_cancelButton() { return m_CancelButton; }
    DO2RUR_METHOD(get_cancelButton)
    void set_cancelButton(System::String* value) { m_CancelButton = value; }
    DO2RUR_METHOD(set_cancelButton)
    bool get_forceModuleActive() { return m_ForceModuleActive; }
    DO2RUR_METHOD(get_forceModuleActive)
    void set_forceModuleActive(bool value) { m_ForceModuleActive = value; }
    DO2RUR_METHOD(set_forceModuleActive)
    // Obsolete: "allowActivationOnMobileDevice has been deprecated. Use forceModuleActive
    // instead (ZizavUpgradable) -> forceModuleActive".
    bool get_allowActivationOnMobileDevice() { return m_ForceModuleActive; }
    DO2RUR_METHOD(get_allowActivationOnMobileDevice)
    void set_allowActivationOnMobileDevice(bool value) { m_ForceModuleActive = value; }
    DO2RUR_METHOD(set_allowActivationOnMobileDevice)
    InputMode get_inputMode() { return InputMode::Mouse; }
    DO2RUR_METHOD(get_inputMode)
    // Obsolete: "This method is no longer checked, overriding it with return true does nothing!"
    virtual bool ForceAutoSelect() { return false; }
    DO2RUR_METHOD(ForceAutoSelect)

    void UpdateModule() override;
    bool IsModuleSupported() override;
    bool ShouldActivateModule() override;
    void ActivateModule() override;
    void DeactivateModule() override { ClearSelection(); }
    void Process() override;

protected:
    GameObject* get_currentFocusedObject() { return m_CurrentFocusedObject; }
    // The operating-system families whose players lose input without focus.
    bool IgnoresEventsWithoutFocus();
    bool SendUpdateToSelection();
    bool SendMoveToSelection();
    bool SendSubmitToSelection();
    Vector2 GetRawMoveVector();
    bool ProcessTouchEvents();
    void ProcessTouchPress(PointerEventInfo* pointerEvent, bool pressed, bool released);
    void ProcessMouseEvent() { ProcessMouseEvent(0); }
    void ProcessMouseEvent(std::int32_t id);
    void ProcessMousePress(MouseButtonFrame* data);

public:
    DO2RUR_FIELD(Private | NotSerialized, float, m_PrevActionTime)
    DO2RUR_FIELD(Private | NotSerialized, Vector2, m_LastMoveVector)
    DO2RUR_FIELD(Private | NotSerialized, std::int32_t, m_ConsecutiveMoveCount)
    DO2RUR_FIELD(Private | NotSerialized, Vector2, m_LastMousePosition)
    DO2RUR_FIELD(Private | NotSerialized, Vector2, m_MousePosition)
    DO2RUR_FIELD(Private | NotSerialized, GameObject*, m_CurrentFocusedObject)
    DO2RUR_FIELD(Private | NotSerialized, PointerEventInfo*, m_InputPointerEvent)
    DO2RUR_FIELD(Private, System::String*, m_HorizontalAxis)
    DO2RUR_FIELD(Private, System::String*, m_VerticalAxis)
    DO2RUR_FIELD(Private, System::String*, m_SubmitButton)
    DO2RUR_FIELD(Private, System::String*, m_CancelButton)
    DO2RUR_FIELD(Private, float, m_InputActionsPerSecond)
    DO2RUR_FIELD(Private, float, m_RepeatDelay)
    DO2RUR_FIELD(Private, bool, m_ForceModuleActive)
    DO2RUR_END
};

// The older touch-only module (obsolete: "TouchInputModule is no longer required as Touch input
// is now handled in StandaloneInputModule."); without touch it fakes one from the left button.
class TouchInputModule : public PointerInputModuleBase
{
    DO2RUR_CLASS(TouchInputModule, PointerInputModuleBase)
public:
    bool get_forceModuleActive() { return m_ForceModuleActive; }
    DO2RUR_METHOD(get_forceModuleActive)
    void set_forceModuleActive(bool value) { m_ForceModuleActive = value; }
    DO2RUR_METHOD(set_forceModuleActive)
    // Obsolete: "allowActivationOnStandalone has been deprecated. Use forceModuleActive instead
    // (ZizavUpgradable) -> forceModuleActive".
    bool get_allowActivationOnStandalone() { return m_ForceModuleActive; }
    DO2RUR_METHOD(get_allowActivationOnStandalone)
    void set_allowActivationOnStandalone(bool value) { m_ForceModuleActive = value; }
    DO2RUR_METHOD(set_allowActivationOnStandalone)

    void UpdateModule() override;
    bool IsModuleSupported() override;
    bool ShouldActivateModule() override;
    void DeactivateModule() override { ClearSelection(); }
    void Process() override;
    System::String* ToString() override;

protected:
    bool UseFakeInput();
    void FakeTouches();
    void ProcessTouchEvents();
    void ProcessTouchPress(PointerEventInfo* pointerEvent, bool pressed, bool released);

public:
    DO2RUR_FIELD(Private | NotSerialized, Vector2, m_LastMousePosition)
    DO2RUR_FIELD(Private | NotSerialized, Vector2, m_MousePosition)
    DO2RUR_FIELD(Private | NotSerialized, PointerEventInfo*, m_InputPointerEvent)
    DO2RUR_FIELD(Private, bool, m_ForceModuleActive)
    DO2RUR_END
};
}
