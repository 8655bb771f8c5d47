/*
 * Gives scripts access to the screen, cursor, on-screen keyboard and pings by forwarding to engine
 * functions bound by their signature text. The Screen and Cursor members are static and keep no
 * state here, so a read asks the engine again. Keyboards and pings are objects: Ctor starts them
 * in the engine, later calls pass the object itself, and Destroy or DestroyPing ends them, either
 * on request or from Finalize. Results made of several values come back through pointers to zeroed
 * locals. Bools are passed as they are, except in the keyboard's constructor arguments, where they
 * become 32-bit integers.
 */
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/TextAsset.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Scripts/Engine/Application.h"

#include <string>

namespace ZizavEngine
{
// A width of 1920, a height of 1080 and a rate of 60 give "1920 x 1080 @ 60Hz". The text is built
// as a C++ string first and then copied into a new script string.
System::String* Resolution::ToString() const
{
    const std::string text = std::to_string(m_Width) + " x " + std::to_string(m_Height) + " @ " + std::to_string(m_RefreshRate) + "Hz";
    return System::String::New(text.c_str());
}

std::int32_t Screen::get_width()
{
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.Screen::get_width()");
    return icall();
}

std::int32_t Screen::get_height()
{
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.Screen::get_height()");
    return icall();
}

float Screen::get_dpi()
{
    DO2RUR_ICALL(float (*)(), "ZizavEngine.Screen::get_dpi()");
    return icall();
}

// The bound function returns nothing and fills a Resolution through a pointer, so its signature
// text differs from this method's own name and shape. The local starts zeroed, so a field the
// engine leaves alone reads 0.
Resolution Screen::get_currentResolution()
{
    DO2RUR_ICALL(void (*)(void*), "ZizavEngine.Screen::INTERNAL_get_currentResolution(ZizavEngine.Resolution&)");
    Resolution value {};
    icall(&value);
    return value;
}

plat::do2rur::Array<Resolution>* Screen::get_resolutions()
{
    DO2RUR_ICALL(plat::do2rur::Array<Resolution> * (*)(), "ZizavEngine.Screen::get_resolutions()");
    return icall();
}

// The overload without a refresh rate ends up here with 0 for it: SetResolution(1280, 720, true)
// reaches the engine as (1280, 720, true, 0).
void Screen::SetResolution(std::int32_t width, std::int32_t height, bool fullscreen, std::int32_t preferredRefreshRate)
{
    DO2RUR_ICALL(void (*)(std::int32_t, std::int32_t, bool, std::int32_t), "ZizavEngine.Screen::SetResolution(System.Int32,System.Int32,System.Boolean,System.Int32)");
    icall(width, height, fullscreen, preferredRefreshRate);
}

bool Screen::get_fullScreen()
{
    DO2RUR_ICALL(bool (*)(), "ZizavEngine.Screen::get_fullScreen()");
    return icall();
}

void Screen::set_fullScreen(bool value)
{
    DO2RUR_ICALL(void (*)(bool), "ZizavEngine.Screen::set_fullScreen(System.Boolean)");
    icall(value);
}

void Screen::set_sleepTimeout(std::int32_t value)
{
    DO2RUR_ICALL(void (*)(std::int32_t), "ZizavEngine.Screen::set_sleepTimeout(System.Int32)");
    icall(value);
}

std::int32_t Cursor::get_lockState()
{
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.Cursor::get_lockState()");
    return icall();
}

// Runs on the new object that Open creates. It packs the numeric options into one structure for
// the helper, while the two strings travel beside it as separate arguments.
void TouchScreenKeyboard::Ctor(
    System::String* text, std::int32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, System::String* textPlaceholder)
{
    // The structure lives on the stack and is passed by address, so it is valid only until this
    // method returns.
    TouchScreenKeyboard_InternalConstructorHelperArguments arguments {};
    // The cast keeps the bits, so a negative type would arrive as a large number: -1 becomes
    // 4294967295.
    arguments.keyboardType = static_cast<std::uint32_t>(keyboardType);
    arguments.autocorrection = autocorrection ? 1u : 0u;
    arguments.multiline = multiline ? 1u : 0u;
    arguments.secure = secure ? 1u : 0u;
    arguments.alert = alert ? 1u : 0u;
    TouchScreenKeyboard_InternalConstructorHelper(&arguments, text, textPlaceholder);
}

void TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper(
    TouchScreenKeyboard_InternalConstructorHelperArguments* arguments, System::String* text, System::String* textPlaceholder)
{
    // The ampersand after the structure's name in the signature text marks a by-reference
    // argument, which is why the C++ side passes a pointer and not a copy.
    DO2RUR_ICALL(void (*)(TouchScreenKeyboard*, const void*, System::String*, System::String*),
        "ZizavEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper(ZizavEngine.TouchScreenKeyboard_InternalConstructorHelperArguments&,"
        "System.String,System.String)");
    icall(this, arguments, text, textPlaceholder);
}

// The arguments are handed on in the order Ctor takes them; three neighbouring options and alert
// are all bools, so a swapped pair would still compile.
TouchScreenKeyboard* TouchScreenKeyboard::Open(
    System::String* text, std::int32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, System::String* textPlaceholder)
{
    return plat::do2rur::New<TouchScreenKeyboard>(text, keyboardType, autocorrection, multiline, secure, alert, textPlaceholder);
}

// Leaves alert off and supplies the placeholder itself, then goes through the full overload so
// that keyboards are created in one place.
TouchScreenKeyboard* TouchScreenKeyboard::Open(System::String* text, std::int32_t keyboardType, bool autocorrection, bool multiline, bool secure)
{
    return Open(text, keyboardType, autocorrection, multiline, secure, false, System::String::New(""));
}

// Turns both secure and alert off. It calls the seven-argument overload directly, not the
// five-argument one.
TouchScreenKeyboard* TouchScreenKeyboard::Open(System::String* text, std::int32_t keyboardType, bool autocorrection, bool multiline)
{
    return Open(text, keyboardType, autocorrection, multiline, false, false, System::String::New(""));
}

// Reached both from scripts and from Finalize, so the same object can pass through here twice:
// once when a script destroys it and again when it is collected.
void TouchScreenKeyboard::Destroy()
{
    DO2RUR_ICALL(void (*)(TouchScreenKeyboard*), "ZizavEngine.TouchScreenKeyboard::Destroy()");
    icall(this);
}

System::String* TouchScreenKeyboard::get_text()
{
    DO2RUR_ICALL(System::String * (*)(TouchScreenKeyboard*), "ZizavEngine.TouchScreenKeyboard::get_text()");
    return icall(this);
}

void TouchScreenKeyboard::set_text(System::String* value)
{
    DO2RUR_ICALL(void (*)(TouchScreenKeyboard*, System::String*), "ZizavEngine.TouchScreenKeyboard::set_text(System.String)");
    icall(this, value);
}

// Takes no keyboard object, so the setting is not tied to one instance, unlike set_text and
// set_active.
void TouchScreenKeyboard::set_hideInput(bool value)
{
    DO2RUR_ICALL(void (*)(bool), "ZizavEngine.TouchScreenKeyboard::set_hideInput(System.Boolean)");
    icall(value);
}

bool TouchScreenKeyboard::get_active()
{
    DO2RUR_ICALL(bool (*)(TouchScreenKeyboard*), "ZizavEngine.TouchScreenKeyboard::get_active()");
    return icall(this);
}

void TouchScreenKeyboard::set_active(bool value)
{
    DO2RUR_ICALL(void (*)(TouchScreenKeyboard*, bool), "ZizavEngine.TouchScreenKeyboard::set_active(System.Boolean)");
    icall(this, value);
}

bool TouchScreenKeyboard::get_done()
{
    DO2RUR_ICALL(bool (*)(TouchScreenKeyboard*), "ZizavEngine.TouchScreenKeyboard::get_done()");
    return icall(this);
}

bool TouchScreenKeyboard::get_wasCanceled()
{
    DO2RUR_ICALL(bool (*)(TouchScreenKeyboard*), "ZizavEngine.TouchScreenKeyboard::get_wasCanceled()");
    return icall(this);
}

// Static as well: it asks about the ability in general, while get_selection reads the range of one
// keyboard.
bool TouchScreenKeyboard::get_canGetSelection()
{
    DO2RUR_ICALL(bool (*)(), "ZizavEngine.TouchScreenKeyboard::get_canGetSelection()");
    return icall();
}

RangeInt TouchScreenKeyboard::get_selection()
{
    // The engine function is named GetSelectionInternal and writes start and length through two
    // separate pointers, which point straight into the returned range. A selection of 3 characters
    // from position 2 comes back as start 2 and length 3; with nothing written, both stay 0.
    DO2RUR_ICALL(void (*)(TouchScreenKeyboard*, std::int32_t*, std::int32_t*), "ZizavEngine.TouchScreenKeyboard::GetSelectionInternal(System.Int32&,System.Int32&)");
    RangeInt range {};
    icall(this, &range.start, &range.length);
    return range;
}

bool TouchScreenKeyboard::get_isSupported()
{
    // The cases share one answer and every other platform value gives false, so a further platform
    // with a keyboard needs its own case here.
    switch (Application::get_platform())
    {
    case 8:
    case 11:
    case 23:
    case 26:
    case 30:
    case 31:
    case 32:
        return true;
    default:
        return false;
    }
}

// Binds the engine's constructor function directly, with no helper or argument structure in
// between as the keyboard has.
void Ping::Ctor(System::String* address)
{
    DO2RUR_ICALL(void (*)(Ping*, System::String*), "ZizavEngine.Ping::.ctor(System.String)");
    icall(this, address);
}

// Also called by Finalize, so a ping that a script has already destroyed comes here again when it
// is collected.
void Ping::DestroyPing()
{
    DO2RUR_ICALL(void (*)(Ping*), "ZizavEngine.Ping::DestroyPing()");
    icall(this);
}

bool Ping::get_isDone()
{
    DO2RUR_ICALL(bool (*)(Ping*), "ZizavEngine.Ping::get_isDone()");
    return icall(this);
}

std::int32_t Ping::get_time()
{
    DO2RUR_ICALL(std::int32_t(*)(Ping*), "ZizavEngine.Ping::get_time()");
    return icall(this);
}

void RegisterScreenScriptClasses(plat::do2rur::AssemblyBuilder& a)
{
    // TextAsset joins the list here although the rest of the code above does not use it; this is
    // why its header is included.
    a.Reg<Resolution>().Reg<Screen>().Reg<Cursor>().Reg<TouchScreenKeyboard_InternalConstructorHelperArguments>().Reg<RangeInt>().Reg<TouchScreenKeyboard>().Reg<Ping>().Reg<TextAsset>();
}
}

// Of these types only TouchScreenKeyboard and Ping are marked finalizable, which goes with their
// Finalize overrides that release the engine's side.
DO2RUR_DEFINE(ZizavEngine::Resolution, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Resolution")
DO2RUR_DEFINE(ZizavEngine::Screen, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Screen")
DO2RUR_DEFINE(ZizavEngine::Cursor, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Cursor")
DO2RUR_DEFINE(ZizavEngine::TouchScreenKeyboard_InternalConstructorHelperArguments, "ZizavEngine.CoreModule.dll", "ZizavEngine", "TouchScreenKeyboard_InternalConstructorHelperArguments")
DO2RUR_DEFINE(ZizavEngine::RangeInt, "ZizavEngine.CoreModule.dll", "ZizavEngine", "RangeInt")
DO2RUR_DEFINE(ZizavEngine::TouchScreenKeyboard, "ZizavEngine.CoreModule.dll", "ZizavEngine", "TouchScreenKeyboard", .finalizable())
DO2RUR_DEFINE(ZizavEngine::Ping, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Ping", .finalizable())
