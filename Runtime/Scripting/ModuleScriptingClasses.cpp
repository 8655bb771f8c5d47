/*
 * Finds script classes and methods by name, logging an error for each miss, and holds the two
 * process-wide callback arrays that drive the class tables. A lookup that fails still returns
 * null, so a caller must test the result or store the null. Builders and clean-ups join the arrays
 * through RegisterScriptingClassTable and run when the scripting manager calls the two Run
 * functions. The table allocation functions at the end serve ModuleScriptClassTable.
 */
#include "Runtime/Scripting/ModuleScriptingClasses.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/CallbackArray.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

#include <cstring>

namespace
{
void AddOnce(CallbackArray& callbacks, void (*function)())
{
    if (!callbacks.Contains(reinterpret_cast<void*>(function), nullptr))
        callbacks.Register(function, nullptr, nullptr);
}
}

CallbackArray& AfterScriptLoadCallbacks()
{
    // Constructed on the first call, so a registration made during static initialization already
    // finds a live array.
    static CallbackArray callbacks;
    return callbacks;
}

CallbackArray& BeforeScriptUnloadCallbacks()
{
    static CallbackArray callbacks;
    return callbacks;
}

ScriptingClassPtr GetClassOrLog(const char* assembly, const char* nameSpace, const char* name)
{
    ScriptingClassPtr klass = FindClass(assembly, nameSpace, name);
    if (klass == nullptr)
        LogString(Format("Unable to find type [%s]%s.%s", assembly, nameSpace, name).c_str(), 0, "", __LINE__, kLogModeError);
    return klass;
}

ScriptingMethodPtr GetMethodOrLog(const char* assembly, const char* nameSpace, const char* className, const char* methodName)
{
    ScriptingClassPtr klass = FindClass(assembly, nameSpace, className);
    // A missing class skips the method search, so either failure ends in the same single message.
    ScriptingMethodPtr method = klass != nullptr ? FindMethodByName(klass, methodName) : nullptr;
    if (method == nullptr)
        LogString(Format("Unable to find method %s in [%s]%s.%s", methodName, assembly, nameSpace, className).c_str(), 0, "",
            __LINE__, kLogModeError);
    return method;
}

ScriptingClassPtr GetCorlibClass(const char* nameSpace, const char* name)
{
    ScriptingClassPtr klass = FindClassInAssembly("mscorlib.dll", nameSpace, name);
    if (klass == nullptr)
        LogString(Format("Unable to find corlib type %s.%s", nameSpace, name).c_str(), 0, "", __LINE__, kLogModeError);
    return klass;
}

ScriptingMethodPtr GetCorlibMethod(const char* nameSpace, const char* className, const char* methodName)
{
    ScriptingClassPtr klass = FindClassInAssembly("mscorlib.dll", nameSpace, className);
    ScriptingMethodPtr method = klass != nullptr ? FindMethodByName(klass, methodName) : nullptr;
    if (method == nullptr)
        LogString(Format("Unable to find method %s in corlib %s.%s", methodName, nameSpace, className).c_str(), 0, "", __LINE__,
            kLogModeError);
    return method;
}

void RegisterScriptingClassTable(void (*build)(), void (*clear)())
{
    // Registering runs neither function; a caller that needs its table now builds it first, as
    // ModuleScriptClassTable::Get does.
    AddOnce(AfterScriptLoadCallbacks(), build);
    AddOnce(BeforeScriptUnloadCallbacks(), clear);
}

void RunScriptingClassCacheBuilds() { AfterScriptLoadCallbacks().Invoke(); }

void RunScriptingClassCacheClears() { BeforeScriptUnloadCallbacks().Invoke(); }

void* AllocateScriptClassTable(std::size_t size)
{
    void* memory = LabelledAlloc(size, 16, kMemScriptManager, __FILE__, __LINE__);
    // ModuleScriptClassTable publishes the record before filling it, so a nested Get must read
    // null here rather than leftover bytes.
    std::memset(memory, 0, size);
    return memory;
}

void FreeScriptClassTable(void* table)
{
    // The label has to match the one the block was allocated with.
    LabelledFree(table, kMemScriptManager);
}
