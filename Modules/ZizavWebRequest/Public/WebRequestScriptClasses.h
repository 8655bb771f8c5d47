#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// The web-request module's own script classes and methods, found by name on first use.
struct WebRequestScriptClasses
{
    ScriptingMethodPtr downloadHandlerReceiveData;
    ScriptingMethodPtr downloadHandlerGetProgress;
    ScriptingMethodPtr downloadHandlerCompleteContent;
    ScriptingMethodPtr downloadHandlerReceiveContentLength;
    ScriptingClassPtr zizavWebRequestAsyncOperation;
    ScriptingMethodPtr webRequestUtilsRedirectTo;
};

// Builds the table on the first call; missing entries stay null ("require" entries log).
const WebRequestScriptClasses& GetWebRequestScriptClasses();
// Frees the table (script assemblies unloaded); the next call builds it again.
void CleanupWebRequestScriptClasses();
// The table when it exists, else null; builds nothing.
const WebRequestScriptClasses* PeekWebRequestScriptClasses();
