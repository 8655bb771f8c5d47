#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Input/InputAxis.h"
#include "Runtime/Input/KeyCodes.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

// The project's input axes and the raw input state the platform layer feeds every frame
// (global manager slot 1). The player loop updates the axes once a frame and clears the
// per-frame state at its end. Main thread only.
class InputManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(InputManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kJoystickRows = 17, // row 0 combines rows 1 .. 16
        kJoystickAxes = 28,
        kKeyWords = (kKeyCount + 31) / 32,
    };

    InputManager(MemLabelId label, ObjectCreationMode mode);

    // Empties the axes and the composition string, then adds the default axes.
    void Reset() override;
    // Zeroes every axis, key set, joystick value and the mouse and scroll deltas.
    virtual void ResetInputState();

    // The per-frame axis update, with the time manager's active delta time.
    void ProcessInput();
    // Clears the keys that went down or up this frame, the deltas and the input string.
    void EndFrame();

    // Keys, mouse buttons (key kKeyMouse0 + b) and controller buttons. Codes outside
    // 1 .. 669 are ignored.
    void SetKeyState(int key, bool down);
    // Held, or went down this frame.
    bool GetKey(int key) const;
    bool GetKeyDown(int key) const;
    bool GetKeyUp(int key) const;
    bool GetMouseButton(int button) const { return GetKey(kKeyMouse0 + button); }
    bool GetMouseButtonDown(int button) const { return GetKeyDown(kKeyMouse0 + button); }
    bool GetMouseButtonUp(int button) const { return GetKeyUp(kKeyMouse0 + button); }

    // Rows at or beyond 17 and axes at or beyond 28 are ignored.
    void SetJoystickAxis(int row, int axis, float value);
    float GetJoystickAxis(int row, int axis) const;

    // By name; 0 or false when no axis has it.
    float GetAxis(const char* name) const;
    float GetAxisRaw(const char* name) const;
    bool GetButtonDown(const char* name) const;

    bool IsTouchSupported() const { return true; }

    const Vector2f& GetMousePosition() const { return m_MousePosition; }
    void SetMousePosition(const Vector2f& position) { m_MousePosition = position; }
    const Vector2f& GetMouseDelta() const { return m_MouseDelta; }
    void SetMouseDelta(const Vector2f& delta) { m_MouseDelta = delta; }
    const Vector2f& GetMouseScrollDelta() const { return m_ScrollDelta; }
    void SetMouseScrollDelta(const Vector2f& delta) { m_ScrollDelta = delta; }

    const EngineString& GetInputString() const { return m_InputString; }
    const EngineString& GetCompositionString() const { return m_CompositionString; }
    void SetCompositionString(const EngineString& text) { m_CompositionString = text; }
    const Vector2f& GetCompositionCursorPos() const { return m_CompositionCursorPos; }
    void SetCompositionCursorPos(const Vector2f& position) { m_CompositionCursorPos = position; }
    int GetIMECompositionMode() const { return m_IMECompositionMode; }
    void SetIMECompositionMode(int mode) { m_IMECompositionMode = mode; }
    bool GetTextFieldInput() const { return m_TextFieldInput; }
    void SetTextFieldInput(bool value) { m_TextFieldInput = value; }

    // Both set by the script quit call and by the quit notification; the frame step stops
    // the player when either is set.
    bool GetQuitRequested() const { return m_QuitRequested; }
    bool GetQuitRequestedNow() const { return m_QuitRequestedNow; }
    void RequestQuit()
    {
        m_QuitRequested = true;
        m_QuitRequestedNow = true;
    }

    bool GetSimulateMouseWithTouches() const { return m_SimulateMouseWithTouches; }
    void SetSimulateMouseWithTouches(bool value) { m_SimulateMouseWithTouches = value; }

    dynamic_array<InputAxis>& GetAxes() { return m_Axes; }
    const dynamic_array<InputAxis>& GetAxes() const { return m_Axes; }
    // The key bit sets as 32-bit words: key k is bit k % 32 of word k / 32.
    const uint32_t* GetKeysHeld() const { return m_KeysHeld.data(); }
    const uint32_t* GetKeysDown() const { return m_KeysDown.data(); }
    const uint32_t* GetKeysUp() const { return m_KeysUp.data(); }

private:
    void MakeDefaultAxes();
    // The "Submit", "Submit", "Cancel" rows that older settings lack.
    void AppendSubmitAndCancelAxes();
    void UpdateAxis(InputAxis& axis, float dt);
    bool IsPressed(int key) const;

    dynamic_array<InputAxis> m_Axes;
    dynamic_array<uint32_t> m_KeysHeld;
    dynamic_array<uint32_t> m_KeysDown;
    dynamic_array<uint32_t> m_KeysUp;
    Vector2f m_MouseDelta;
    Vector2f m_ScrollDelta;
    Vector2f m_MousePosition;
    float m_Joysticks[kJoystickRows][kJoystickAxes];
    EngineString m_InputString;
    EngineString m_CompositionString;
    Vector2f m_CompositionCursorPos;
    bool m_TextFieldInput;
    int32_t m_IMECompositionMode;
    bool m_QuitRequested;
    bool m_QuitRequestedNow;
    bool m_SimulateMouseWithTouches;
};

// The manager in global slot 1.
InputManager& GetInputManager();
InputManager* GetInputManagerPtr();

template<class TransferFunction>
void InputManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Axes, "m_Axes");
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
    {
        if (transfer.FileVersionAtMost(1))
            AppendSubmitAndCancelAxes();
    }
}
