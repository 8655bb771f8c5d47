#include "Scripts/Engine/Screen.h"

#include "Platform/ScriptRuntime/InternalCalls.h"

namespace ZizavEngine
{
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
}
