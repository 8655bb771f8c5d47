/*
 * Answers script questions about input by calling the engine, one internal call per wrapper, and
 * keeps no state of its own. Plain numbers and strings come back as return values. Vectors and
 * touches come back through a pointer, so each has an INTERNAL wrapper that takes the address and
 * a public method that supplies a local and returns it by value. The registration at the end gives
 * the script runtime the enumerations and the two classes.
 */
#include "Scripts/Engine/Input.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"

namespace ZizavEngine
{
bool Input::GetKeyDownInt(std::int32_t key)
{
    // The call is typed to return a 32-bit integer rather than bool, and the comparison turns any
    // nonzero answer into true. The other yes-or-no wrappers here do the same. The signature
    // string must match the parameter list, since it is what names the engine function.
    DO2RUR_ICALL(std::int32_t(*)(std::int32_t), "ZizavEngine.Input::GetKeyDownInt(System.Int32)");
    return icall(key) != 0;
}

bool Input::GetKeyUpInt(std::int32_t key)
{
    DO2RUR_ICALL(std::int32_t(*)(std::int32_t), "ZizavEngine.Input::GetKeyUpInt(System.Int32)");
    return icall(key) != 0;
}

bool Input::GetKeyUpString(System::String* name)
{
    DO2RUR_ICALL(std::int32_t(*)(System::String*), "ZizavEngine.Input::GetKeyUpString(System.String)");
    return icall(name) != 0;
}

float Input::GetAxis(System::String* axisName)
{
    DO2RUR_ICALL(float (*)(System::String*), "ZizavEngine.Input::GetAxis(System.String)");
    return icall(axisName);
}

float Input::GetAxisRaw(System::String* axisName)
{
    DO2RUR_ICALL(float (*)(System::String*), "ZizavEngine.Input::GetAxisRaw(System.String)");
    return icall(axisName);
}

bool Input::GetButtonDown(System::String* buttonName)
{
    DO2RUR_ICALL(std::int32_t(*)(System::String*), "ZizavEngine.Input::GetButtonDown(System.String)");
    return icall(buttonName) != 0;
}

bool Input::GetMouseButton(std::int32_t button)
{
    DO2RUR_ICALL(std::int32_t(*)(std::int32_t), "ZizavEngine.Input::GetMouseButton(System.Int32)");
    return icall(button) != 0;
}

bool Input::GetMouseButtonDown(std::int32_t button)
{
    DO2RUR_ICALL(std::int32_t(*)(std::int32_t), "ZizavEngine.Input::GetMouseButtonDown(System.Int32)");
    return icall(button) != 0;
}

bool Input::GetMouseButtonUp(std::int32_t button)
{
    DO2RUR_ICALL(std::int32_t(*)(std::int32_t), "ZizavEngine.Input::GetMouseButtonUp(System.Int32)");
    return icall(button) != 0;
}

void Input::INTERNAL_get_mousePosition(Vector3* value)
{
    // The reference parameter of the signature becomes an untyped pointer here, so the compiler
    // does not check what it points to: the caller must give room for a whole Vector3.
    DO2RUR_ICALL(void (*)(void*), "ZizavEngine.Input::INTERNAL_get_mousePosition(ZizavEngine.Vector3&)");
    icall(value);
}

void Input::INTERNAL_get_mouseScrollDelta(Vector2* value)
{
    DO2RUR_ICALL(void (*)(void*), "ZizavEngine.Input::INTERNAL_get_mouseScrollDelta(ZizavEngine.Vector2&)");
    icall(value);
}

bool Input::get_mousePresent()
{
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.Input::get_mousePresent()");
    return icall() != 0;
}

std::int32_t Input::get_touchCount()
{
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.Input::get_touchCount()");
    return icall();
}

void Input::INTERNAL_CALL_GetTouch(std::int32_t index, Touch* value)
{
    DO2RUR_ICALL(void (*)(std::int32_t, void*), "ZizavEngine.Input::INTERNAL_CALL_GetTouch(System.Int32,ZizavEngine.Touch&)");
    icall(index, value);
}

bool Input::get_touchSupported()
{
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.Input::get_touchSupported()");
    return icall() != 0;
}

IMECompositionMode Input::get_imeCompositionMode()
{
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.Input::get_imeCompositionMode()");
    // The enumeration's underlying type is a 32-bit integer, so the cast keeps the engine's number
    // as it is, without a range check.
    return static_cast<IMECompositionMode>(icall());
}

void Input::set_imeCompositionMode(IMECompositionMode value)
{
    DO2RUR_ICALL(void (*)(std::int32_t), "ZizavEngine.Input::set_imeCompositionMode(ZizavEngine.IMECompositionMode)");
    icall(static_cast<std::int32_t>(value));
}

System::String* Input::get_compositionString()
{
    DO2RUR_ICALL(System::String * (*)(), "ZizavEngine.Input::get_compositionString()");
    // The string reference is handed on exactly as the engine gives it, so a null would reach the
    // caller too.
    return icall();
}

void Input::INTERNAL_get_compositionCursorPos(Vector2* value)
{
    DO2RUR_ICALL(void (*)(void*), "ZizavEngine.Input::INTERNAL_get_compositionCursorPos(ZizavEngine.Vector2&)");
    icall(value);
}

void Input::INTERNAL_set_compositionCursorPos(Vector2* value)
{
    // Typed as a pointer to const because the value travels towards the engine here, unlike in the
    // getter. The public setter passes the address of its own parameter, which is valid only
    // during the call.
    DO2RUR_ICALL(void (*)(const void*), "ZizavEngine.Input::INTERNAL_set_compositionCursorPos(ZizavEngine.Vector2&)");
    icall(value);
}

Vector3 Input::get_mousePosition()
{
    // Zeroed first, so the returned value is defined even for a component the engine does not
    // write.
    Vector3 value {};
    INTERNAL_get_mousePosition(&value);
    return value;
}

Vector2 Input::get_mouseScrollDelta()
{
    Vector2 value {};
    INTERNAL_get_mouseScrollDelta(&value);
    return value;
}

Touch Input::GetTouch(std::int32_t index)
{
    // The engine fills this local directly, so the order and width of the fields in Touch are part
    // of the contract. The size assertion in the header would notice an added field, but not two
    // fields of equal width that changed places.
    Touch value {};
    INTERNAL_CALL_GetTouch(index, &value);
    return value;
}

plat::do2rur::Array<Touch>* Input::get_touches()
{
    // The count is read once and used for both the array length and the loop, so the two cannot
    // disagree. A count of 2 asks for touches 0 and 1; a count of 0 skips the loop and returns an
    // array of length 0.
    const std::int32_t count = get_touchCount();
    plat::do2rur::Array<Touch>* touches = plat::do2rur::NewArray<Touch>(count);
    for (std::int32_t i = 0; i < count; ++i)
        (*touches)[i] = GetTouch(i);
    return touches;
}

Vector2 Input::get_compositionCursorPos()
{
    Vector2 value {};
    INTERNAL_get_compositionCursorPos(&value);
    return value;
}

void RegisterInputClasses(plat::do2rur::AssemblyBuilder& a)
{
    // These names and numbers repeat the enumerations in the header by hand. The compiler does not
    // compare the two, so a changed or added value has to be entered in both places.
    a.Enum<TouchPhase>("ZizavEngine", "TouchPhase", {{"Began", 0}, {"Moved", 1}, {"Stationary", 2}, {"Ended", 3}, {"Canceled", 4}});
    a.Enum<TouchType>("ZizavEngine", "TouchType", {{"Direct", 0}, {"Indirect", 1}, {"Stylus", 2}});
    a.Enum<IMECompositionMode>("ZizavEngine", "IMECompositionMode", {{"Auto", 0}, {"On", 1}, {"Off", 2}});
    // The numbers have gaps, so each key is listed with its own value. The mouse buttons are
    // consecutive: button 2 is 323 + 2 = 325, which is Mouse2.
    a.Enum<KeyCode>("ZizavEngine", "KeyCode",
        {{"None", 0}, {"Backspace", 8}, {"Tab", 9}, {"Return", 13}, {"Escape", 27}, {"Space", 32}, {"Delete", 127}, {"UpArrow", 273},
            {"DownArrow", 274}, {"RightArrow", 275}, {"LeftArrow", 276}, {"F1", 282}, {"RightShift", 303}, {"LeftShift", 304},
            {"LeftControl", 306}, {"LeftAlt", 308}, {"Mouse0", 323}, {"Mouse1", 324}, {"Mouse2", 325}, {"Mouse3", 326}, {"Mouse4", 327},
            {"Mouse5", 328}, {"Mouse6", 329}, {"JoystickButton0", 330}});
    a.Reg<Touch>().Reg<Input>();
}
}

DO2RUR_DEFINE(ZizavEngine::Touch, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Touch")
DO2RUR_DEFINE(ZizavEngine::Input, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Input")
