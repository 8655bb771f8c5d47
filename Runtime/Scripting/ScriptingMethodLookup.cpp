/*
 * Resolves script classes and methods by name from the runtime's metadata. A class search asks the
 * engine seam for the outermost class and then steps down through nested types. A method search
 * scans a class's own methods and then climbs to its parent. FindMethodWithFlags does the matching
 * for the other method searches, which differ in where they start and stop.
 */
#include "Runtime/Scripting/ScriptingMethodLookup.h"

#include <cstring>
#include <vector>

#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingEngineSeam.h"
#include "Runtime/Utilities/EngineString.h"

ScriptingClassPtr FindClassInAssembly(const char* assembly, const char* nameSpace, const char* name)
{
    return GetScriptingEngineSeam().findClassInAssembly(assembly, nameSpace, name);
}

ScriptingClassPtr FindClass(const char* assembly, const char* nameSpace, const char* name)
{
    const char* slash = std::strchr(name, '/');
    if (slash == nullptr)
        return FindClassInAssembly(assembly, nameSpace, name);
    EngineString path(name);
    std::size_t start = 0;
    std::size_t end = path.find('/');
    // For "A/B/C" end is 1, so only "A" is looked up in the assembly.
    ScriptingClassPtr klass = FindClassInAssembly(assembly, nameSpace, path.substr(0, end).c_str());
    // Each pass uses up one part. A part that is not found leaves klass null and ends the walk, so
    // a broken path gives null and not the class reached so far.
    while (klass != nullptr && end != EngineString::npos)
    {
        start = end + 1;
        end = path.find('/', start);
        // With "A/B/C" the first pass has start 2 and end 3 and takes "B"; the second has start 4
        // and no further slash, so it takes the rest, "C".
        EngineString part = path.substr(start, end == EngineString::npos ? EngineString::npos : end - start);
        std::vector<ScriptingClassPtr> nested;
        scripting_class_get_nested_types(klass, nested);
        klass = nullptr;
        for (ScriptingClassPtr candidate : nested)
            if (part == scripting_class_get_name(candidate))
            {
                klass = candidate;
                break;
            }
    }
    return klass;
}

ScriptingMethodPtr FindMethodWithFlags(ScriptingClassPtr klass, const char* name, std::int32_t paramCount,
    std::int32_t flags)
{
    for (ScriptingClassPtr c = klass; c != nullptr; c = scripting_class_get_parent(c))
    {
        std::vector<ScriptingMethodPtr> methods;
        scripting_class_get_methods(c, methods);
        for (ScriptingMethodPtr method : methods)
        {
            if (std::strcmp(scripting_method_get_name(method), name) != 0)
                continue;
            std::int32_t count = scripting_method_get_param_count(method);
            if (paramCount != -1 && paramCount != count)
                continue;
            // An open definition has no type arguments and cannot be invoked. Skipping it lets a
            // later overload or a base method match.
            if (scripting_method_is_generic(method) && !scripting_method_is_inflated(method))
                continue;
            bool instance = scripting_method_is_instance(method);
            if ((flags & kSearchInstanceOnly) != 0 && !instance)
                continue;
            if ((flags & kSearchStaticOnly) != 0 && instance)
                continue;
            if ((flags & kSearchParameterless) != 0 && count != 0)
                continue;
            return method;
        }
        // Tested after the scan, so the starting class is searched with or without the flag.
        if ((flags & kSearchThisClassOnly) != 0)
            break;
    }
    return nullptr;
}

ScriptingMethodPtr FindMethodByName(ScriptingClassPtr klass, const char* name)
{
    if (klass == nullptr)
        return nullptr;
    return FindMethodWithFlags(klass, name, -1, 0);
}

ScriptingMethodPtr FindMethodBelow(const char* name, ScriptingClassPtr klass, ScriptingClassPtr stop)
{
    // Climbs here, one class per call, because FindMethodWithFlags knows no stop class and would
    // search past it.
    for (ScriptingClassPtr c = klass; c != nullptr && c != stop; c = scripting_class_get_parent(c))
        if (ScriptingMethodPtr method = FindMethodWithFlags(c, name, -1, kSearchThisClassOnly))
            return method;
    return nullptr;
}

ScriptingClassPtr FindFirstNonGenericAncestor(ScriptingClassPtr klass, ScriptingClassPtr stop)
{
    // Gives null when the chain runs out with neither the stop class nor a non-generic class met.
    while (klass != nullptr && klass != stop && scripting_class_is_generic(klass))
        klass = scripting_class_get_parent(klass);
    return klass;
}

ScriptingMethodPtr FindMethodInAssembly(const char* assembly, const char* nameSpace, const char* className,
    const char* methodName)
{
    // A class that is not found arrives as null, which FindMethodByName accepts.
    return FindMethodByName(FindClass(assembly, nameSpace, className), methodName);
}
