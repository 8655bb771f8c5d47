#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// The text module's script classes and methods, found by name on first use and again after each
// script reload.
struct TextRenderingScriptClasses
{
    ScriptingClassPtr characterInfo;
    ScriptingMethodPtr fontInvokeTextureRebuilt;
    ScriptingClassPtr textGenerator;
    ScriptingClassPtr uiCharInfo;
    ScriptingClassPtr uiLineInfo;
    ScriptingClassPtr uiVertex;
};

const TextRenderingScriptClasses& GetTextRenderingScriptClasses();
// Frees the table (script assemblies unloaded); the next call builds it again.
void CleanupTextRenderingScriptClasses();
