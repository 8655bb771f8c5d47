#pragma once

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

namespace ZizavEngine
{
// Thrown by GUI code to leave a GUI pass at once; never reported as an error.
class GUIExitSignal : public System::Exception
{
    DO2RUR_CLASS(GUIExitSignal, System::Exception)
public:
    void Ctor() { System::Exception::Ctor(System::String::New("GUI pass left early")); }
    DO2RUR_METHOD_AS(Ctor, void (GUIExitSignal::*)())
    DO2RUR_END
};
} // namespace ZizavEngine
