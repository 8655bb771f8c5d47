#pragma once

// The engine's answer to the system's low-memory warning: the registered callbacks run in
// registration order, then the scripts hear of it (Application.CallLowMemory) once the script
// manager exists.
using LowMemoryCallback = void (*)();
void RegisterLowMemoryCallback(LowMemoryCallback callback);
void UnregisterLowMemoryCallback(LowMemoryCallback callback);
void HandleLowMemory();
