#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/math/MathTypes.h"

namespace plat::do2rur
{
class AssemblyBuilder;
}

// ZizavEngine.Input and its value types: keys, mouse buttons, axes, the mouse, the text-input
// composition state and the touches of the current frame, all read from the engine's per-frame
// input state. Booleans cross to the engine as 32-bit 0 or 1.
namespace ZizavEngine
{
enum class TouchPhase : std::int32_t
{
    Began = 0,
    Moved = 1,
    Stationary = 2,
    Ended = 3,
    Canceled = 4,
};

enum class TouchType : std::int32_t
{
    Direct = 0,
    Indirect = 1,
    Stylus = 2,
};

enum class IMECompositionMode : std::int32_t
{
    Auto = 0,
    On = 1,
    Off = 2,
};

// Key codes 0 .. 669 as the engine numbers them; mouse button b is Mouse0 + b.
enum class KeyCode : std::int32_t
{
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Delete = 127,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    F1 = 282,
    RightShift = 303,
    LeftShift = 304,
    LeftControl = 306,
    LeftAlt = 308,
    Mouse0 = 323,
    Mouse1 = 324,
    Mouse2 = 325,
    Mouse3 = 326,
    Mouse4 = 327,
    Mouse5 = 328,
    Mouse6 = 329,
    JoystickButton0 = 330,
};

// One finger of the current frame: seventeen 32-bit words, the layout the engine's touch table
// fills.
struct Touch
{
    DO2RUR_STRUCT(Touch)
    std::int32_t get_fingerId() const { return m_FingerId; }
    DO2RUR_METHOD(get_fingerId)
    Vector2 get_position() const { return m_Position; }
    DO2RUR_METHOD(get_position)
    Vector2 get_rawPosition() const { return m_RawPosition; }
    DO2RUR_METHOD(get_rawPosition)
    Vector2 get_deltaPosition() const { return m_PositionDelta; }
    DO2RUR_METHOD(get_deltaPosition)
    float get_deltaTime() const { return m_TimeDelta; }
    DO2RUR_METHOD(get_deltaTime)
    std::int32_t get_tapCount() const { return m_TapCount; }
    DO2RUR_METHOD(get_tapCount)
    TouchPhase get_phase() const { return m_Phase; }
    DO2RUR_METHOD(get_phase)
    TouchType get_type() const { return m_Type; }
    DO2RUR_METHOD(get_type)
    float get_pressure() const { return m_Pressure; }
    DO2RUR_METHOD(get_pressure)

    DO2RUR_FIELD(Private, std::int32_t, m_FingerId)
    DO2RUR_FIELD(Private, Vector2, m_Position)
    DO2RUR_FIELD(Private, Vector2, m_RawPosition)
    DO2RUR_FIELD(Private, Vector2, m_PositionDelta)
    DO2RUR_FIELD(Private, float, m_TimeDelta)
    DO2RUR_FIELD(Private, std::int32_t, m_TapCount)
    DO2RUR_FIELD(Private, TouchPhase, m_Phase)
    DO2RUR_FIELD(Private, TouchType, m_Type)
    DO2RUR_FIELD(Private, float, m_Pressure)
    DO2RUR_FIELD(Private, float, m_maximumPossiblePressure)
    DO2RUR_FIELD(Private, float, m_Radius)
    DO2RUR_FIELD(Private, float, m_RadiusVariance)
    DO2RUR_FIELD(Private, float, m_AltitudeAngle)
    DO2RUR_FIELD(Private, float, m_AzimuthAngle)
    DO2RUR_END
};
static_assert(sizeof(Touch) == 17 * 4);

class Input : public System::Object
{
    DO2RUR_CLASS(Input, System::Object)
public:
    // Internal-call wrappers; invalid key codes, key names, mouse buttons and touch indexes
    // raise ArgumentException.
    static bool GetKeyDownInt(std::int32_t key);
    DO2RUR_METHOD(GetKeyDownInt)
    static bool GetKeyUpInt(std::int32_t key);
    DO2RUR_METHOD(GetKeyUpInt)
    static bool GetKeyUpString(System::String* name);
    DO2RUR_METHOD(GetKeyUpString)
    static float GetAxis(System::String* axisName);
    DO2RUR_METHOD(GetAxis)
    static float GetAxisRaw(System::String* axisName);
    DO2RUR_METHOD(GetAxisRaw)
    static bool GetButtonDown(System::String* buttonName);
    DO2RUR_METHOD(GetButtonDown)
    // Held, or went down this frame.
    static bool GetMouseButton(std::int32_t button);
    DO2RUR_METHOD(GetMouseButton)
    static bool GetMouseButtonDown(std::int32_t button);
    DO2RUR_METHOD(GetMouseButtonDown)
    static bool GetMouseButtonUp(std::int32_t button);
    DO2RUR_METHOD(GetMouseButtonUp)
    static void INTERNAL_get_mousePosition(Vector3* value);
    static void INTERNAL_get_mouseScrollDelta(Vector2* value);
    static bool get_mousePresent();
    DO2RUR_METHOD(get_mousePresent)
    static std::int32_t get_touchCount();
    DO2RUR_METHOD(get_touchCount)
    static void INTERNAL_CALL_GetTouch(std::int32_t index, Touch* value);
    static bool get_touchSupported();
    DO2RUR_METHOD(get_touchSupported)
    static IMECompositionMode get_imeCompositionMode();
    DO2RUR_METHOD(get_imeCompositionMode)
    static void set_imeCompositionMode(IMECompositionMode value);
    DO2RUR_METHOD(set_imeCompositionMode)
    static System::String* get_compositionString();
    DO2RUR_METHOD(get_compositionString)
    static void INTERNAL_get_compositionCursorPos(Vector2* value);
    static void INTERNAL_set_compositionCursorPos(Vector2* value);

    static bool GetKeyDown(KeyCode key) { return GetKeyDownInt(static_cast<std::int32_t>(key)); }
    DO2RUR_METHOD(GetKeyDown)
    static bool GetKeyUp(KeyCode key) { return GetKeyUpInt(static_cast<std::int32_t>(key)); }
    DO2RUR_METHOD_AS(GetKeyUp, bool (*)(KeyCode))
    static bool GetKeyUp(System::String* name) { return GetKeyUpString(name); }
    DO2RUR_METHOD_AS(GetKeyUp, bool (*)(System::String*))
    // z is always 0.
    static Vector3 get_mousePosition();
    DO2RUR_METHOD(get_mousePosition)
    static Vector2 get_mouseScrollDelta();
    DO2RUR_METHOD(get_mouseScrollDelta)
    static Touch GetTouch(std::int32_t index);
    DO2RUR_METHOD(GetTouch)
    // A new array on every call: the frame's touches in order, empty when there are none.
    static plat::do2rur::Array<Touch>* get_touches();
    DO2RUR_METHOD(get_touches)
    static Vector2 get_compositionCursorPos();
    DO2RUR_METHOD(get_compositionCursorPos)
    static void set_compositionCursorPos(Vector2 value) { INTERNAL_set_compositionCursorPos(&value); }
    DO2RUR_METHOD(set_compositionCursorPos)
    DO2RUR_END
};

// Adds the input classes and enumerations to the core module's registration list.
void RegisterInputClasses(plat::do2rur::AssemblyBuilder& a);
}
