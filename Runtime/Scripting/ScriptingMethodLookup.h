#pragma once

#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"

// Finding script classes and methods by name, as the scripting manager offers them.

// Search flags of FindMethodWithFlags.
enum ScriptingMethodSearchFlags : std::int32_t
{
    kSearchInstanceOnly = 1,
    kSearchStaticOnly = 2,
    kSearchParameterless = 4,
    kSearchThisClassOnly = 8,
};

// The class of an assembly, or null, silently; "mscorlib.dll" is the core library.
ScriptingClassPtr FindClassInAssembly(const char* assembly, const char* nameSpace, const char* name);
// As FindClassInAssembly; a name with "/" is a nested path (Outer/Inner) resolved part by part.
ScriptingClassPtr FindClass(const char* assembly, const char* nameSpace, const char* name);
// The first method of the name with the parameter count (-1 any) that passes the flags, in the
// class and, unless kSearchThisClassOnly, its bases. Generic definitions that are not inflated
// are never returned.
ScriptingMethodPtr FindMethodWithFlags(ScriptingClassPtr klass, const char* name, std::int32_t paramCount,
    std::int32_t flags);
// FindMethodWithFlags with any parameter count and no flags; null for a null class.
ScriptingMethodPtr FindMethodByName(ScriptingClassPtr klass, const char* name);
// The first method of the name declared by the class or a base below the stop class, nearest
// the class first, each class searched by itself; null when none declares it.
ScriptingMethodPtr FindMethodBelow(const char* name, ScriptingClassPtr klass, ScriptingClassPtr stop);
// The class itself when it is the stop class or not generic, else the same for its parent.
ScriptingClassPtr FindFirstNonGenericAncestor(ScriptingClassPtr klass, ScriptingClassPtr stop);
ScriptingMethodPtr FindMethodInAssembly(const char* assembly, const char* nameSpace, const char* className,
    const char* methodName);
