#pragma once

#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstddef>

template<class... Args>
class CallbackArrayWith;
using CallbackArray = CallbackArrayWith<>;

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

// The arrays the scripting manager runs after the script assemblies are loaded (the tables'
// builders) and before they are unloaded (their clean-ups).
CallbackArray& AfterScriptLoadCallbacks();
CallbackArray& BeforeScriptUnloadCallbacks();

// The build function runs each time the scripting manager sets up its common classes, the clear
// function when it is torn down; each joins its array only when not there yet.
void RegisterScriptingClassTable(void (*build)(), void (*clear)());
void RunScriptingClassCacheBuilds();
void RunScriptingClassCacheClears();

// A table's record: the "ScriptManager" label, 16-byte aligned, zero-filled.
void* AllocateScriptClassTable(std::size_t size);
void FreeScriptClassTable(void* table);

// One module's table of its script classes and methods (Table: a plain record of class and
// method pointers, null where not found), filled by Fill on the first Get; its build and
// clean-up then join the two arrays, so the table is freed before the scripts unload and built
// afresh after they load.
template<class Table, void (*Fill)(Table&)>
struct ModuleScriptClassTable
{
    static const Table& Get()
    {
        if (s_Table == nullptr)
        {
            Build();
            RegisterScriptingClassTable(&Build, &Cleanup);
        }
        return *s_Table;
    }
    // The table when it exists, else null; builds nothing.
    static const Table* Peek() { return s_Table; }
    static void Build()
    {
        // A rebuild over a live table would lose its block.
        Cleanup();
        // Stored before the lookups, so that one which comes back here sees the partial table.
        s_Table = static_cast<Table*>(AllocateScriptClassTable(sizeof(Table)));
        Fill(*s_Table);
    }
    static void Cleanup()
    {
        if (s_Table == nullptr)
            return;
        FreeScriptClassTable(s_Table);
        s_Table = nullptr;
    }

private:
    static inline Table* s_Table = nullptr;
};
