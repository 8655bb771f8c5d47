// The native side of the screen's size for scripts, in pixels; 0 before the screen exists.
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Nubo/CoreModuleBindings.h"
#include "Runtime/Scripting/ScriptingApi.h"

#include <cstdint>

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
}

void RegisterScreenInternalCalls()
{
    scripting_add_internal_call("ZizavEngine.Screen::get_width", reinterpret_cast<const void*>(&Screen_get_width));
    scripting_add_internal_call("ZizavEngine.Screen::get_height", reinterpret_cast<const void*>(&Screen_get_height));
}
