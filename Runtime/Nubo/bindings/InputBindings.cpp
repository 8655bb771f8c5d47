/*
 * Answers script calls about keys, mouse, axes, touches and text composition.
 * RegisterInputInternalCalls hands the runtime a table of names and function pointers, and script
 * calls then land directly on these functions. Those that need the input manager fetch it anew on
 * every call and handle a null one. Yes/no answers go back as 1 or 0, structs are written through
 * the value pointer, and a bad key, button or touch index raises a script exception.
 */
#include "PlatformDependent/iPhonePlayer/TouchInput.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyCodes.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Nubo/bindings/CoreModuleBindings.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingServices.h"

#include <cstdint>
#include <type_traits>

// Input reads the input manager's per-frame state and the touch table without changing them.
// Before the input manager exists (no global managers loaded) keys and buttons read as up,
// axes as 0 and the mouse at the origin; the composition state is then not kept.
namespace
{
// A touch is handed to script as one block, so its size is pinned at 17 four-byte words, 68 bytes.
// A field added to the engine struct alone stops the build here.
static_assert(sizeof(Touch) == 17 * sizeof(int32_t) && std::is_trivially_copyable_v<Touch>);

// The static string outlives the call, so get_compositionString can refer to it and build its
// result the same way with or without a manager.
const EngineString& EmptyText()
{
    static const EngineString text;
    return text;
}

// Keys are packed 32 to a word: key 70 is bit 6 of word 2. The caller must have checked the range,
// as nothing here stops a read outside the words.
bool TestKeyBit(const uint32_t* words, int key)
{
    return (words[key / 32] & (1u << (key % 32))) != 0;
}

// The key's bit in the set the reader picks; 0 reads false, other codes outside 1 .. 669
// raise.
int32_t KeyBit(int32_t key, const uint32_t* (InputManager::*set)() const)
{
    // Subtracting 1 and going unsigned folds both ends into one comparison: 669 becomes 668 and
    // passes, 670 becomes 669 and fails, and 0 and -1 wrap to huge values. Since 0 lands in this
    // branch too, it is picked out before the raise.
    if (static_cast<uint32_t>(key - 1) > kKeyCount - 2)
    {
        if (key == kKeyNone)
            return 0;
        // Control must not come back from this raise, because the lines below would index the key
        // words with the bad code.
        Scripting::RaiseArgumentException("Invalid KeyCode enum.");
    }
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr && TestKeyBit((input->*set)(), key) ? 1 : 0;
}

int MouseButtonKey(int32_t button)
{
    // A negative button wraps to a large unsigned value, so one test rejects both -1 and 7.
    if (static_cast<uint32_t>(button) > 6)
        Scripting::RaiseArgumentException("Invalid mouse button index.");
    return kKeyMouse0 + button;
}

int32_t Input_GetKeyDownInt(int32_t key)
{
    return KeyBit(key, &InputManager::GetKeysDown);
}

int32_t Input_GetKeyUpInt(int32_t key)
{
    return KeyBit(key, &InputManager::GetKeysUp);
}

int32_t Input_GetKeyUpString(ScriptingStringPtr name)
{
    const EngineString text = ScriptingStringToCoreString(name);
    // Resolving the name before fetching the manager makes an unknown name raise even when there
    // is no manager. The code found here skips KeyBit's range check, so StringToKey has to give a
    // valid key or kKeyNone.
    const int key = StringToKey(text.c_str());
    if (key == kKeyNone)
        Scripting::RaiseArgumentException("Input Key named: %s is unknown", text.c_str());
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr && TestKeyBit(input->GetKeysUp(), key) ? 1 : 0;
}

int32_t Input_GetMouseButton(int32_t button)
{
    const int key = MouseButtonKey(button);
    const InputManager* input = GetInputManagerPtr();
    // The down set is read as well because a button pressed and released within one frame is no
    // longer held, and a script polling once a frame would miss the click.
    return input != nullptr && (TestKeyBit(input->GetKeysHeld(), key) || TestKeyBit(input->GetKeysDown(), key)) ? 1 : 0;
}

int32_t Input_GetMouseButtonDown(int32_t button)
{
    const int key = MouseButtonKey(button);
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr && TestKeyBit(input->GetKeysDown(), key) ? 1 : 0;
}

int32_t Input_GetMouseButtonUp(int32_t button)
{
    const int key = MouseButtonKey(button);
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr && TestKeyBit(input->GetKeysUp(), key) ? 1 : 0;
}

float Input_GetAxis(ScriptingStringPtr axisName)
{
    const InputManager* input = GetInputManagerPtr();
    // The converted name lasts only until this statement ends, which is long enough for the lookup
    // but not for keeping the pointer.
    return input != nullptr ? input->GetAxis(ScriptingStringToCoreString(axisName).c_str()) : 0.0f;
}

float Input_GetAxisRaw(ScriptingStringPtr axisName)
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr ? input->GetAxisRaw(ScriptingStringToCoreString(axisName).c_str()) : 0.0f;
}

int32_t Input_GetButtonDown(ScriptingStringPtr buttonName)
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->GetButtonDown(ScriptingStringToCoreString(buttonName).c_str()) ? 1 : 0;
}

void Input_INTERNAL_get_mousePosition(void* value)
{
    const InputManager* input = GetInputManagerPtr();
    const Vector2f position = input != nullptr ? input->GetMousePosition() : Vector2f(0, 0);
    Scripting::ValueTo(value, Vector3f(position.x, position.y, 0.0f));
}

void Input_INTERNAL_get_mouseScrollDelta(void* value)
{
    const InputManager* input = GetInputManagerPtr();
    Scripting::ValueTo(value, input != nullptr ? input->GetMouseScrollDelta() : Vector2f(0, 0));
}

int32_t Input_get_mousePresent()
{
    return IsMousePresent() ? 1 : 0;
}

int32_t Input_get_touchCount()
{
    return GetTouchCount();
}

void Input_INTERNAL_CALL_GetTouch(int32_t index, void* value)
{
    // A bad index gets its own message here, while a failed read of an index in range is reported
    // as an internal error. In both cases value is left unwritten.
    if (index < 0 || index >= GetTouchCount())
        Scripting::RaiseArgumentException("Index out of bounds.");
    Touch touch;
    if (!GetTouch(index, touch))
        Scripting::RaiseZizavException("Internal error.");
    Scripting::ValueTo<Touch>(value, touch);
}

int32_t Input_get_touchSupported()
{
    const InputManager* input = GetInputManagerPtr();
    // With no manager this reads 1, the opposite of the key and button queries.
    return input == nullptr || input->IsTouchSupported() ? 1 : 0;
}

int32_t Input_get_imeCompositionMode()
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr ? input->GetIMECompositionMode() : 0;
}

void Input_set_imeCompositionMode(int32_t mode)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetIMECompositionMode(mode);
}

ScriptingStringPtr Input_get_compositionString()
{
    const InputManager* input = GetInputManagerPtr();
    const EngineString& text = input != nullptr ? input->GetCompositionString() : EmptyText();
    return scripting_string_new_len(text.c_str(), static_cast<int32_t>(text.size()));
}

void Input_INTERNAL_get_compositionCursorPos(void* value)
{
    const InputManager* input = GetInputManagerPtr();
    Scripting::ValueTo(value, input != nullptr ? input->GetCompositionCursorPos() : Vector2f(0, 0));
}

void Input_INTERNAL_set_compositionCursorPos(const void* value)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetCompositionCursorPos(Scripting::ValueFrom<Vector2f>(value));
}

// The casts drop each signature, so the compiler cannot check a function against its script
// declaration: a changed parameter or return type must be changed on both sides. A new function
// cannot be called from script until it has a row here.
const InternalCall kInputCalls[] = {
    {"ZizavEngine.Input::GetKeyDownInt", reinterpret_cast<const void*>(&Input_GetKeyDownInt)},
    {"ZizavEngine.Input::GetKeyUpInt", reinterpret_cast<const void*>(&Input_GetKeyUpInt)},
    {"ZizavEngine.Input::GetKeyUpString", reinterpret_cast<const void*>(&Input_GetKeyUpString)},
    {"ZizavEngine.Input::GetMouseButton", reinterpret_cast<const void*>(&Input_GetMouseButton)},
    {"ZizavEngine.Input::GetMouseButtonDown", reinterpret_cast<const void*>(&Input_GetMouseButtonDown)},
    {"ZizavEngine.Input::GetMouseButtonUp", reinterpret_cast<const void*>(&Input_GetMouseButtonUp)},
    {"ZizavEngine.Input::GetAxis", reinterpret_cast<const void*>(&Input_GetAxis)},
    {"ZizavEngine.Input::GetAxisRaw", reinterpret_cast<const void*>(&Input_GetAxisRaw)},
    {"ZizavEngine.Input::GetButtonDown", reinterpret_cast<const void*>(&Input_GetButtonDown)},
    {"ZizavEngine.Input::INTERNAL_get_mousePosition", reinterpret_cast<const void*>(&Input_INTERNAL_get_mousePosition)},
    {"ZizavEngine.Input::INTERNAL_get_mouseScrollDelta", reinterpret_cast<const void*>(&Input_INTERNAL_get_mouseScrollDelta)},
    {"ZizavEngine.Input::get_mousePresent", reinterpret_cast<const void*>(&Input_get_mousePresent)},
    {"ZizavEngine.Input::get_touchCount", reinterpret_cast<const void*>(&Input_get_touchCount)},
    {"ZizavEngine.Input::INTERNAL_CALL_GetTouch", reinterpret_cast<const void*>(&Input_INTERNAL_CALL_GetTouch)},
    {"ZizavEngine.Input::get_touchSupported", reinterpret_cast<const void*>(&Input_get_touchSupported)},
    {"ZizavEngine.Input::get_imeCompositionMode", reinterpret_cast<const void*>(&Input_get_imeCompositionMode)},
    {"ZizavEngine.Input::set_imeCompositionMode", reinterpret_cast<const void*>(&Input_set_imeCompositionMode)},
    {"ZizavEngine.Input::get_compositionString", reinterpret_cast<const void*>(&Input_get_compositionString)},
    {"ZizavEngine.Input::INTERNAL_get_compositionCursorPos", reinterpret_cast<const void*>(&Input_INTERNAL_get_compositionCursorPos)},
    {"ZizavEngine.Input::INTERNAL_set_compositionCursorPos", reinterpret_cast<const void*>(&Input_INTERNAL_set_compositionCursorPos)},
};
}

void RegisterInputInternalCalls()
{
    AddInternalCalls(kInputCalls);
}
