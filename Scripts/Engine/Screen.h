#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/Script.h"

namespace plat::do2rur
{
class AssemblyBuilder;
}

// ZizavEngine.Screen (the screen's size, density, resolutions and full-screen and sleep
// settings; sizes are 0 before the screen exists), ZizavEngine.Cursor and
// ZizavEngine.TouchScreenKeyboard, with ZizavEngine.Ping beside them.
namespace ZizavEngine
{
struct Resolution
{
    DO2RUR_STRUCT(Resolution)
    std::int32_t get_width() const { return m_Width; }
    DO2RUR_METHOD(get_width)
    std::int32_t get_height() const { return m_Height; }
    DO2RUR_METHOD(get_height)
    std::int32_t get_refreshRate() const { return m_RefreshRate; }
    DO2RUR_METHOD(get_refreshRate)
    // "<width> x <height> @ <refresh rate>Hz".
    System::String* ToString() const;
    DO2RUR_METHOD(ToString)

    DO2RUR_FIELD(Private, std::int32_t, m_Width)
    DO2RUR_FIELD(Private, std::int32_t, m_Height)
    DO2RUR_FIELD(Private, std::int32_t, m_RefreshRate)
    DO2RUR_END
};

class Screen : public System::Object
{
    DO2RUR_CLASS(Screen, System::Object)
public:
    static std::int32_t get_width();
    DO2RUR_METHOD(get_width)
    static std::int32_t get_height();
    DO2RUR_METHOD(get_height)
    static float get_dpi();
    DO2RUR_METHOD(get_dpi)
    // The current size at 60 Hz on this device.
    static Resolution get_currentResolution();
    DO2RUR_METHOD(get_currentResolution)
    // The modes the display offers: none on this device.
    static plat::do2rur::Array<Resolution>* get_resolutions();
    DO2RUR_METHOD(get_resolutions)
    static void SetResolution(std::int32_t width, std::int32_t height, bool fullscreen, std::int32_t preferredRefreshRate);
    DO2RUR_METHOD_AS(SetResolution, void (*)(std::int32_t, std::int32_t, bool, std::int32_t))
    static void SetResolution(std::int32_t width, std::int32_t height, bool fullscreen) { SetResolution(width, height, fullscreen, 0); }
    DO2RUR_METHOD_AS(SetResolution, void (*)(std::int32_t, std::int32_t, bool))
    static bool get_fullScreen();
    DO2RUR_METHOD(get_fullScreen)
    static void set_fullScreen(bool value);
    DO2RUR_METHOD(set_fullScreen)
    // -1 keeps the device from dimming and locking while the game runs.
    static void set_sleepTimeout(std::int32_t value);
    DO2RUR_METHOD(set_sleepTimeout)
    DO2RUR_END
};

class Cursor : public System::Object
{
    DO2RUR_CLASS(Cursor, System::Object)
public:
    // CursorLockMode: 0 none (always on this device).
    static std::int32_t get_lockState();
    DO2RUR_METHOD(get_lockState)
    DO2RUR_END
};

struct TouchScreenKeyboard_InternalConstructorHelperArguments
{
    DO2RUR_STRUCT(TouchScreenKeyboard_InternalConstructorHelperArguments)
    DO2RUR_FIELD(Public, std::uint32_t, keyboardType)
    DO2RUR_FIELD(Public, std::uint32_t, autocorrection)
    DO2RUR_FIELD(Public, std::uint32_t, multiline)
    DO2RUR_FIELD(Public, std::uint32_t, secure)
    DO2RUR_FIELD(Public, std::uint32_t, alert)
    DO2RUR_END
};

// The (start, length) of the keyboard's selection.
struct RangeInt
{
    DO2RUR_STRUCT(RangeInt)
    DO2RUR_FIELD(Public, std::int32_t, start)
    DO2RUR_FIELD(Public, std::int32_t, length)
    DO2RUR_END
};

// A request for the device's on-screen keyboard. Every keyboard drives the shell's one
// keyboard, which the most recently made one configured; a destroyed keyboard reads empty.
class TouchScreenKeyboard : public System::Object
{
    DO2RUR_CLASS(TouchScreenKeyboard, System::Object)
public:
    // Keyboard types 0 default to 10 (8 is the default type too).
    void Ctor(System::String* text, std::int32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, System::String* textPlaceholder);
    DO2RUR_METHOD(Ctor)
    void Finalize() override { Destroy(); }
    static TouchScreenKeyboard* Open(
        System::String* text, std::int32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, System::String* textPlaceholder);
    DO2RUR_METHOD_AS(Open, TouchScreenKeyboard* (*)(System::String*, std::int32_t, bool, bool, bool, bool, System::String*))
    static TouchScreenKeyboard* Open(System::String* text, std::int32_t keyboardType, bool autocorrection, bool multiline, bool secure);
    DO2RUR_METHOD_AS(Open, TouchScreenKeyboard* (*)(System::String*, std::int32_t, bool, bool, bool))
    static TouchScreenKeyboard* Open(System::String* text, std::int32_t keyboardType, bool autocorrection, bool multiline);
    DO2RUR_METHOD_AS(Open, TouchScreenKeyboard* (*)(System::String*, std::int32_t, bool, bool))
    void Destroy();
    DO2RUR_METHOD(Destroy)
    System::String* get_text();
    DO2RUR_METHOD(get_text)
    void set_text(System::String* value);
    DO2RUR_METHOD(set_text)
    static void set_hideInput(bool value);
    DO2RUR_METHOD(set_hideInput)
    bool get_active();
    DO2RUR_METHOD(get_active)
    void set_active(bool value);
    DO2RUR_METHOD(set_active)
    // Done, canceled or lost focus.
    bool get_done();
    DO2RUR_METHOD(get_done)
    bool get_wasCanceled();
    DO2RUR_METHOD(get_wasCanceled)
    static bool get_canGetSelection();
    DO2RUR_METHOD(get_canGetSelection)
    RangeInt get_selection();
    DO2RUR_METHOD(get_selection)
    // The platforms with an on-screen keyboard (this device among them).
    static bool get_isSupported();
    DO2RUR_METHOD(get_isSupported)

    DO2RUR_FIELD(Internal, System::IntPtr, m_Ptr)
    DO2RUR_END

private:
    void TouchScreenKeyboard_InternalConstructorHelper(TouchScreenKeyboard_InternalConstructorHelperArguments* arguments, System::String* text,
        System::String* textPlaceholder);
};

// One ICMP echo round trip to an address, started at construction; time is -1 until a reply.
class Ping : public System::Object
{
    DO2RUR_CLASS(Ping, System::Object)
public:
    void Ctor(System::String* address);
    DO2RUR_METHOD(Ctor)
    void Finalize() override { DestroyPing(); }
    void DestroyPing();
    DO2RUR_METHOD(DestroyPing)
    bool get_isDone();
    DO2RUR_METHOD(get_isDone)
    // NullReferenceException "GetRef" once destroyed.
    std::int32_t get_time();
    DO2RUR_METHOD(get_time)

    DO2RUR_FIELD(Internal, System::IntPtr, m_Ptr)
    DO2RUR_END
};

void RegisterScreenScriptClasses(plat::do2rur::AssemblyBuilder& a);
}
