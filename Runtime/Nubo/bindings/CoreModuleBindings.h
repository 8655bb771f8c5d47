#pragma once

#include "Runtime/Utilities/EngineString.h"

#include <cstddef>

void scripting_add_internal_call(const char* name, const void* function);

// One entry of a class family's table of internal calls: the script method's full name and its
// native function.
struct InternalCall
{
    const char* name;
    const void* function;
};

// Registers every call of a class family's table.
template<std::size_t N>
void AddInternalCalls(const InternalCall (&calls)[N])
{
    for (const InternalCall& call : calls)
        scripting_add_internal_call(call.name, call.function);
}

// Registrations of the core module's internal calls, one per class family; the script runtime
// calls them while it starts, before any script code runs.
void RegisterApplicationInternalCalls();
void RegisterGameObjectInternalCalls();
void RegisterTransformInternalCalls();
void RegisterDebugInternalCalls();
void RegisterTimeInternalCalls();
void RegisterSystemInfoInternalCalls();
void RegisterPlayerPrefsInternalCalls();
void RegisterInputInternalCalls();
void RegisterSceneInternalCalls();
void RegisterObjectLifetimeInternalCalls();
void RegisterRectTransformInternalCalls();
void RegisterScreenInternalCalls();
void RegisterMathInternalCalls();
void RegisterAnimationCurveInternalCalls();
void RegisterGradientInternalCalls();
void RegisterRandomInternalCalls();
void RegisterTextureInternalCalls();
void RegisterLayerInternalCalls();
// The list access without a copy and the Java bridge's debug switch (a no-op here).
void RegisterSharedInternalsInternalCalls();
// The notifications of the script API; the device generation is the shell's and registered
// with the engine's start-up.
void RegisterNotificationInternalCalls();

// The last report of a script exception no script caught, kept for crash handling.
struct UnhandledExceptionRecord
{
    EngineString type;
    EngineString message;
    EngineString stackTrace;
    bool present = false;
};
UnhandledExceptionRecord& GetUnhandledExceptionRecord();

inline void RegisterCoreModuleInternalCalls()
{
    RegisterApplicationInternalCalls();
    RegisterDebugInternalCalls();
    RegisterGameObjectInternalCalls();
    RegisterInputInternalCalls();
    RegisterPlayerPrefsInternalCalls();
    RegisterRectTransformInternalCalls();
    RegisterSceneInternalCalls();
    RegisterTimeInternalCalls();
    RegisterSystemInfoInternalCalls();
    RegisterTransformInternalCalls();
    RegisterObjectLifetimeInternalCalls();
    RegisterScreenInternalCalls();
    RegisterMathInternalCalls();
    RegisterAnimationCurveInternalCalls();
    RegisterGradientInternalCalls();
    RegisterRandomInternalCalls();
    RegisterTextureInternalCalls();
    RegisterLayerInternalCalls();
    RegisterSharedInternalsInternalCalls();
    RegisterNotificationInternalCalls();
}
