/*
 * Forwards each read or write to the static Input class and keeps no state of its own. Every
 * accessor is virtual, so a subclass can replace one kind of input, such as the mouse, and leave
 * the rest to the engine. InputModuleBase adopts only this exact class by itself; a subclass takes
 * effect through set_inputOverride.
 */
#pragma once

#include <cstdint>

#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/UI/UIComponentBase.h"

// The engine's input as the input modules read it; a subclass may feed other input.
namespace ZizavEngine::EventSystems
{
class InputSource : public UIComponentBase
{
    DO2RUR_CLASS(InputSource, UIComponentBase)
public:
    virtual System::String* get_compositionString() { return Input::get_compositionString(); }
    DO2RUR_METHOD(get_compositionString)
    virtual IMECompositionMode get_imeCompositionMode() { return Input::get_imeCompositionMode(); }
    DO2RUR_METHOD(get_imeCompositionMode)
    virtual void set_imeCompositionMode(IMECompositionMode value) { Input::set_imeCompositionMode(value); }
    // The setting goes to Input, not into this component, so it is not tied to one module's
    // source.
    DO2RUR_METHOD(set_imeCompositionMode)
    virtual Vector2 get_compositionCursorPos() { return Input::get_compositionCursorPos(); }
    DO2RUR_METHOD(get_compositionCursorPos)
    virtual void set_compositionCursorPos(Vector2 value) { Input::set_compositionCursorPos(value); }
    DO2RUR_METHOD(set_compositionCursorPos)
    virtual bool get_mousePresent() { return Input::get_mousePresent(); }
    DO2RUR_METHOD(get_mousePresent)
    virtual bool GetMouseButtonDown(std::int32_t button) { return Input::GetMouseButtonDown(button); }
    DO2RUR_METHOD(GetMouseButtonDown)
    virtual bool GetMouseButtonUp(std::int32_t button) { return Input::GetMouseButtonUp(button); }
    DO2RUR_METHOD(GetMouseButtonUp)
    virtual bool GetMouseButton(std::int32_t button) { return Input::GetMouseButton(button); }
    DO2RUR_METHOD(GetMouseButton)
    virtual Vector2 get_mousePosition()
    {
        // The engine reports three components; the modules work in screen space, so z is dropped:
        // x 120 and y 45 stay as they are, whatever z holds.
        const Vector3 p = Input::get_mousePosition();
        return Vector2 {p.x, p.y};
    }
    DO2RUR_METHOD(get_mousePosition)
    virtual Vector2 get_mouseScrollDelta() { return Input::get_mouseScrollDelta(); }
    DO2RUR_METHOD(get_mouseScrollDelta)
    virtual bool get_touchSupported() { return Input::get_touchSupported(); }
    DO2RUR_METHOD(get_touchSupported)
    virtual std::int32_t get_touchCount() { return Input::get_touchCount(); }
    DO2RUR_METHOD(get_touchCount)
    virtual Touch GetTouch(std::int32_t index) { return Input::GetTouch(index); }
    // The index is passed on as given, with no clamping here.
    DO2RUR_METHOD(GetTouch)
    virtual float GetAxisRaw(System::String* axisName) { return Input::GetAxisRaw(axisName); }
    DO2RUR_METHOD(GetAxisRaw)
    virtual bool GetButtonDown(System::String* buttonName) { return Input::GetButtonDown(buttonName); }
    DO2RUR_METHOD(GetButtonDown)
    DO2RUR_END
};
}
