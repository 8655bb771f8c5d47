#include "Runtime/Player/ApplicationBindings.h"

#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Scripting/ScriptingApi.h"

#include <cstdint>

// The frame-rate target belongs to the player loop; the other Application calls are the script
// bindings' own.
namespace
{
int32_t Application_get_targetFrameRate()
{
    return GetTargetFrameRate();
}

void Application_set_targetFrameRate(int32_t frameRate)
{
    SetTargetFrameRate(frameRate);
}
}

void RegisterApplicationFrameRateInternalCalls()
{
    scripting_add_internal_call("ZizavEngine.Application::get_targetFrameRate", reinterpret_cast<const void*>(&Application_get_targetFrameRate));
    scripting_add_internal_call("ZizavEngine.Application::set_targetFrameRate", reinterpret_cast<const void*>(&Application_set_targetFrameRate));
}
