// The native side of the script TouchScreenKeyboard. A script keyboard owns one engine record
// of the parameters it was made with; all text, visibility and status live in the shell's
// single keyboard, which the most recently made keyboard configured.
#include "PlatformDependent/iPhonePlayer/KeyboardBindings.h"

#include "Platform/ScriptRuntime/Layout.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Player/PendingPlatformEvents.h"
#include "Runtime/Scripting/ScriptingApi.h"

#include <cstdint>
#include <string>

namespace
{
// The script's TouchScreenKeyboard_InternalConstructorHelperArguments.
struct KeyboardArguments
{
    // The fields are read straight from the script's memory, so their order and 32-bit width must
    // match the script's struct; the four switches arrive as whole words, not as bytes.
    uint32_t keyboardType;
    uint32_t autocorrection;
    uint32_t multiline;
    uint32_t secure;
    uint32_t alert;
};

// Allocated by the constructor call and owned by the script object through its first field. A null
// field means the keyboard was destroyed or never constructed.
struct OnScreenKeyboard
{
    int32_t keyboardType = 0;
    std::string placeholder;
    bool autocorrection = false;
    bool multiline = false;
    bool secure = false;
    bool alert = false;
};

// Returns the slot itself, so that callers can replace the pointer as well as read it. There is no
// null check here: self must be tested first, and the record pointer must stay the script class's
// first field.
OnScreenKeyboard*& KeyboardField(ScriptingObjectPtr self)
{
    return *reinterpret_cast<OnScreenKeyboard**>(reinterpret_cast<char*>(self) + plat::do2rur::layout::kFirstFieldOffset);
}

// The shell keyboard behind a live script keyboard, or false for a missing one.
bool HasKeyboard(ScriptingObjectPtr self)
{
    return self != nullptr && KeyboardField(self) != nullptr && shell::KeyboardExists();
}

void TouchScreenKeyboard_InternalConstructorHelper(ScriptingObjectPtr self, const void* arguments, ScriptingStringPtr text, ScriptingStringPtr placeholder)
{
    Scripting::Required(self);
    const KeyboardArguments a = Scripting::ValueFrom<KeyboardArguments>(arguments);
    // The starting text goes to the shell only; the record doesn't keep it, so later reads of the
    // text ask the shell.
    const std::string initial = scripting_string_to_engine_string(text).c_str();
    auto* keyboard = new OnScreenKeyboard();
    keyboard->keyboardType = int32_t(a.keyboardType);
    keyboard->placeholder = scripting_string_to_engine_string(placeholder).c_str();
    keyboard->autocorrection = a.autocorrection != 0;
    keyboard->multiline = a.multiline != 0;
    keyboard->secure = a.secure != 0;
    keyboard->alert = a.alert != 0;
    // Any non-zero switch has become true by now and is passed on as exactly 1: a secure value of
    // 2 arrives as 1.
    shell::KeyboardConfigure(keyboard->keyboardType, keyboard->autocorrection ? 1 : 0, keyboard->multiline ? 1 : 0, keyboard->secure ? 1 : 0, keyboard->alert ? 1 : 0,
        initial.c_str(), keyboard->placeholder.c_str());
    // The shell shows it at its next repaint.
    QueueKeyboardShow();
    // Constructing the same object again replaces its record without leaking the old one; on a
    // null field the delete does nothing.
    delete KeyboardField(self);
    KeyboardField(self) = keyboard;
}

// Frees the record but makes no shell call, so the shell's keyboard keeps its state. Clearing the
// field makes a second call harmless and turns the object's other calls into their "no keyboard"
// answers.
void TouchScreenKeyboard_Destroy(ScriptingObjectPtr self)
{
    if (self == nullptr || KeyboardField(self) == nullptr)
        return;
    delete KeyboardField(self);
    KeyboardField(self) = nullptr;
}

ScriptingStringPtr TouchScreenKeyboard_get_text(ScriptingObjectPtr self)
{
    // A missing keyboard reads as empty text, not as a null string.
    return scripting_string_new(HasKeyboard(self) ? shell::KeyboardGetText().c_str() : "");
}

void TouchScreenKeyboard_set_text(ScriptingObjectPtr self, ScriptingStringPtr text)
{
    if (HasKeyboard(self))
        shell::KeyboardSetText(scripting_string_to_engine_string(text).c_str());
}

// Takes no script object, so the setting reaches the shell even when no script keyboard is alive.
void TouchScreenKeyboard_set_hideInput(bool hidden)
{
    shell::KeyboardSetInputHidden(hidden);
}

bool TouchScreenKeyboard_get_active(ScriptingObjectPtr self)
{
    return HasKeyboard(self) && shell::KeyboardIsActive();
}

// Calls the shell directly, unlike the constructor, which queues the showing.
void TouchScreenKeyboard_set_active(ScriptingObjectPtr self, bool active)
{
    if (!HasKeyboard(self))
        return;
    if (active)
        shell::KeyboardShow();
    else
        shell::KeyboardHide();
}

// False also covers a destroyed keyboard, so a script can't tell that from one still being edited.
bool TouchScreenKeyboard_get_done(ScriptingObjectPtr self)
{
    return HasKeyboard(self) && shell::KeyboardIsDone();
}

bool TouchScreenKeyboard_get_wasCanceled(ScriptingObjectPtr self)
{
    return HasKeyboard(self) && shell::KeyboardWasCanceled();
}

bool TouchScreenKeyboard_get_canGetSelection()
{
    return shell::KeyboardExists();
}

// The script object is ignored: the selection is that of the shell's keyboard, whichever object
// asks. Without one the locals keep their zeros, and the script gets start 0 and length 0.
void TouchScreenKeyboard_GetSelectionInternal(ScriptingObjectPtr, int32_t* start, int32_t* length)
{
    int location = 0;
    int count = 0;
    if (shell::KeyboardExists())
        shell::KeyboardGetSelection(&location, &count);
    *Scripting::Required(start) = location;
    *Scripting::Required(length) = count;
}
}

void RegisterKeyboardInternalCalls()
{
// Adjacent literals join into the full name, such as "ZizavEngine.TouchScreenKeyboard::get_text".
// The cast drops the function's type, so the compiler can't notice a signature that differs from
// the script's declaration; change both together.
#define KEYBOARD_ICALL(Name, Function) scripting_add_internal_call("ZizavEngine.TouchScreenKeyboard::" Name, reinterpret_cast<const void*>(&Function))
    KEYBOARD_ICALL("TouchScreenKeyboard_InternalConstructorHelper", TouchScreenKeyboard_InternalConstructorHelper);
    KEYBOARD_ICALL("Destroy", TouchScreenKeyboard_Destroy);
    KEYBOARD_ICALL("get_text", TouchScreenKeyboard_get_text);
    KEYBOARD_ICALL("set_text", TouchScreenKeyboard_set_text);
    KEYBOARD_ICALL("set_hideInput", TouchScreenKeyboard_set_hideInput);
    KEYBOARD_ICALL("get_active", TouchScreenKeyboard_get_active);
    KEYBOARD_ICALL("set_active", TouchScreenKeyboard_set_active);
    KEYBOARD_ICALL("get_done", TouchScreenKeyboard_get_done);
    KEYBOARD_ICALL("get_wasCanceled", TouchScreenKeyboard_get_wasCanceled);
    KEYBOARD_ICALL("get_canGetSelection", TouchScreenKeyboard_get_canGetSelection);
    KEYBOARD_ICALL("GetSelectionInternal", TouchScreenKeyboard_GetSelectionInternal);
#undef KEYBOARD_ICALL
}
