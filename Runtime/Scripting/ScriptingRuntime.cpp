#include "Runtime/Scripting/ScriptingRuntime.h"

#include "Runtime/Logging/LogAssert.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/Scripting/ScriptingRegistration.h"

namespace
{
bool s_InternalCallsRegistered = false;
}

bool ScriptingRuntimeInit(const EngineString& configFolder, const EngineString& dataFolder, int argc, const char* argv[])
{
    // The registrations are kept by the runtime; a second start must not add them twice.
    if (!s_InternalCallsRegistered)
        RegisterInternalCalls();
    s_InternalCallsRegistered = true;
    do2rur_runtime_unhandled_exception_policy_set(0);
    do2rur_set_commandline_arguments(argc, argv, nullptr);
    do2rur_set_config_dir(configFolder.c_str());
    do2rur_set_data_dir(dataFolder.c_str());
    do2rur_init("DO2RUR Root Domain");
    do2rur_set_config("unused_application_configuration");
    return true;
}

void ScriptingRuntimeCleanup()
{
    SetStackTraceHook(nullptr);
    do2rur_shutdown();
}
