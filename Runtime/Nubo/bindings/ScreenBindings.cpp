// The native side of the script Screen and Cursor, through the screen manager; sizes and
// settings read 0 (or false) before the screen exists.
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Nubo/bindings/CoreModuleBindings.h"
#include "Runtime/Nubo/TextAsset.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
int32_t Screen_get_width()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetWidth() : 0;
}

int32_t Screen_get_height()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetHeight() : 0;
}

float Screen_get_dpi()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetDPI() : 0.0f;
}

void Screen_INTERNAL_get_currentResolution(void* out)
{
    ScreenManager* screen = GetScreenManagerPtr();
    const Resolution current = screen != nullptr ? screen->GetCurrentResolution() : Resolution {};
    std::memcpy(Scripting::Required(out), &current, sizeof(current));
}

ScriptingArrayPtr Screen_get_resolutions()
{
    std::vector<Resolution> modes;
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->GetResolutions(modes);
    ScriptingClassPtr klass = FindClass("ZizavEngine.CoreModule.dll", "ZizavEngine", "Resolution");
    if (klass == nullptr)
        Scripting::RaiseInvalidOperationException("The script class Resolution is not registered.");
    ScriptingArrayPtr array = scripting_array_new(klass, sizeof(Resolution), modes.size());
    if (!modes.empty())
        std::memcpy(scripting_array_element_ptr(array, sizeof(Resolution), 0), modes.data(), modes.size() * sizeof(Resolution));
    return array;
}

void Screen_SetResolution(int32_t width, int32_t height, bool fullscreen, int32_t preferredRefreshRate)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->RequestResolution(width, height, fullscreen, preferredRefreshRate);
}

bool Screen_get_fullScreen()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr && screen->GetIsFullscreen();
}

// Asks only when the state it would end in differs: the pending request when one is recorded.
void Screen_set_fullScreen(bool value)
{
    ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr)
        return;
    const bool effective = screen->GetPendingFullScreen() != -1 ? screen->GetPendingFullScreen() != 0 : screen->GetIsFullscreen();
    if (effective != value)
        screen->RequestSetFullscreen(value);
}

void Screen_set_sleepTimeout(int32_t timeout)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetSleepTimeout(timeout);
}

ScriptingStringPtr TextAsset_get_text(ScriptingObjectPtr self)
{
    const EngineString& script = Scripting::ScriptingObjectToNativeOrRaise<TextAsset>(self).GetScript();
    return scripting_string_new_len(script.c_str(), int32_t(std::strlen(script.c_str())));
}

ScriptingArrayPtr TextAsset_get_bytes(ScriptingObjectPtr self)
{
    const EngineString& script = Scripting::ScriptingObjectToNativeOrRaise<TextAsset>(self).GetScript();
    auto* bytes = plat::do2rur::NewArray<uint8_t>(int32_t(script.size()));
    if (!script.empty())
        std::memcpy(bytes->Data(), script.data(), script.size());
    return bytes->AsObject();
}

int32_t Cursor_get_lockState()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr && screen->GetLockCursor() ? 1 : 0;
}
}

void RegisterScreenInternalCalls()
{
    scripting_add_internal_call("ZizavEngine.Screen::get_width", reinterpret_cast<const void*>(&Screen_get_width));
    scripting_add_internal_call("ZizavEngine.Screen::get_height", reinterpret_cast<const void*>(&Screen_get_height));
    scripting_add_internal_call("ZizavEngine.Screen::get_dpi", reinterpret_cast<const void*>(&Screen_get_dpi));
    scripting_add_internal_call("ZizavEngine.Screen::INTERNAL_get_currentResolution", reinterpret_cast<const void*>(&Screen_INTERNAL_get_currentResolution));
    scripting_add_internal_call("ZizavEngine.Screen::get_resolutions", reinterpret_cast<const void*>(&Screen_get_resolutions));
    scripting_add_internal_call("ZizavEngine.Screen::SetResolution", reinterpret_cast<const void*>(&Screen_SetResolution));
    scripting_add_internal_call("ZizavEngine.Screen::get_fullScreen", reinterpret_cast<const void*>(&Screen_get_fullScreen));
    scripting_add_internal_call("ZizavEngine.Screen::set_fullScreen", reinterpret_cast<const void*>(&Screen_set_fullScreen));
    scripting_add_internal_call("ZizavEngine.Screen::set_sleepTimeout", reinterpret_cast<const void*>(&Screen_set_sleepTimeout));
    scripting_add_internal_call("ZizavEngine.Cursor::get_lockState", reinterpret_cast<const void*>(&Cursor_get_lockState));
    scripting_add_internal_call("ZizavEngine.TextAsset::get_text", reinterpret_cast<const void*>(&TextAsset_get_text));
    scripting_add_internal_call("ZizavEngine.TextAsset::get_bytes", reinterpret_cast<const void*>(&TextAsset_get_bytes));
}
