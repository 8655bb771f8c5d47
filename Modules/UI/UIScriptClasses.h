#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// The canvas module's script methods, found by name on first use and again after each script
// reload (a new domain brings new methods).
struct UIScriptClasses
{
    ScriptingMethodPtr canvasSendWillRenderCanvases;
};

const UIScriptClasses& GetUIScriptClasses();
// Frees the table (script assemblies unloaded); the next call builds it again.
void CleanupUIScriptClasses();
