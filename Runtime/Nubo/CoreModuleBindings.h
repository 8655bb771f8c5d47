#pragma once

// Registrations of the core module's internal calls, one per class family; the script runtime
// calls them while it starts, before any script code runs.
void RegisterGameObjectInternalCalls();
void RegisterTransformInternalCalls();
void RegisterDebugInternalCalls();
void RegisterTimeInternalCalls();
void RegisterPlayerPrefsInternalCalls();
void RegisterObjectLifetimeInternalCalls();

inline void RegisterCoreModuleInternalCalls()
{
    RegisterDebugInternalCalls();
    RegisterGameObjectInternalCalls();
    RegisterPlayerPrefsInternalCalls();
    RegisterTimeInternalCalls();
    RegisterTransformInternalCalls();
    RegisterObjectLifetimeInternalCalls();
}
