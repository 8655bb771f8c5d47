#pragma once

// The engine's answer to the system's low-memory warning: the low-memory callback array of the
// global callback record runs in registration order, then the scripts hear of it
// (Application.CallLowMemory) once the script manager exists.
void PlayerLowMemory();
