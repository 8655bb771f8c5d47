#include "Scripts/Engine/GUI.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"

namespace ZizavEngine
{
bool GUI::Button(Rect position, System::String* text)
{
    return DoButton(position, text);
}

bool GUI::DoButton(Rect position, System::String* text)
{
    return INTERNAL_CALL_DoButton(&position, text);
}

bool GUI::INTERNAL_CALL_DoButton(Rect* position, System::String* text)
{
    DO2RUR_ICALL(std::int32_t(*)(Rect*, System::String*), "ZizavEngine.GUI::INTERNAL_CALL_DoButton(ZizavEngine.Rect&,System.String)");
    return icall(position, text) != 0;
}
}

DO2RUR_DEFINE(ZizavEngine::GUI, "ZizavEngine.CoreModule.dll", "ZizavEngine", "GUI")
