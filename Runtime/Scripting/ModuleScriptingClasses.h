#pragma once

#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Scripting/ScriptingTypes.h"

// The lookups an engine module's table of its own script classes is built with, and the
// scripting manager's two lists through which those tables are rebuilt and dropped.

// The class; when it is missing "Unable to find type [%s]%s.%s" is logged as an error.
ScriptingClassPtr GetClassOrLog(const char* assembly, const char* nameSpace, const char* name);
// The first method of the name in the class or its bases, whatever its parameters; when the
// class or the method is missing "Unable to find method %s in [%s]%s.%s" is logged as an error.
ScriptingMethodPtr GetMethodOrLog(const char* assembly, const char* nameSpace, const char* className, const char* methodName);

// The core library's class; when it is missing "Unable to find corlib type %s.%s" is logged as an error.
ScriptingClassPtr GetCorlibClass(const char* nameSpace, const char* name);
// The core library's method; when it is missing "Unable to find method %s in corlib %s.%s" is logged.
ScriptingMethodPtr GetCorlibMethod(const char* nameSpace, const char* className, const char* methodName);

// The build function runs each time the scripting manager sets up its common classes, the clear
// function when it is torn down; each joins its list only when not there yet.
void RegisterScriptingClassTable(void (*build)(), void (*clear)());
void RunScriptingClassCacheBuilds();
void RunScriptingClassCacheClears();
