#pragma once

#include "Runtime/Utilities/EngineString.h"

// Starts the script runtime before any engine object exists: the internal calls are registered
// first (the runtime keeps them), then the runtime starts with its root domain. Always true.
bool ScriptingRuntimeInit(const EngineString& configFolder, const EngineString& dataFolder, int argc, const char* argv[]);
void ScriptingRuntimeCleanup();
