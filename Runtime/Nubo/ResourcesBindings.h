#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// The native side of ZizavEngine.Resources.
ScriptingObjectPtr Resources_Load(ScriptingStringPtr path, ScriptingObjectPtr systemType);
ScriptingArrayPtr Resources_LoadAll(ScriptingStringPtr path, ScriptingObjectPtr systemType);
ScriptingObjectPtr Resources_GetBuiltinResource(ScriptingObjectPtr systemType, ScriptingStringPtr path);
void RegisterResourcesInternalCalls();
