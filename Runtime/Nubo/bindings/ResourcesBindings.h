#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// The native side of ZizavEngine.Resources.
ScriptingObjectPtr Resources_Load(ScriptingStringPtr path, ScriptingObjectPtr systemType);
ScriptingArrayPtr Resources_LoadAll(ScriptingStringPtr path, ScriptingObjectPtr systemType);
ScriptingObjectPtr Resources_GetBuiltinResource(ScriptingObjectPtr systemType, ScriptingStringPtr path);
void RegisterResourcesInternalCalls();

// Run by Resources.Load and LoadAll before they return: the procedural materials' module waits
// there until its generation work is done. Null for none.
using ResourcesLoadWaitHook = void (*)();
void SetResourcesLoadWaitHook(ResourcesLoadWaitHook hook);
ResourcesLoadWaitHook GetResourcesLoadWaitHook();
