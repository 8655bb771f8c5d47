#pragma once

#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"

// What the scripting bridge needs of engine parts that are not built yet: the scripting
// manager's class lookups and its core module table, the engine's module callback arrays and
// the per-class registrations. The defaults work over the script runtime alone;
// SetScriptingEngineSeam replaces them (tests, and the parts once they exist).

// Core module methods the bridge calls (entries of the core module table).
enum class CoreScriptingMethod
{
    kExtractStringFromExceptionInternal,        // StackTraceUtility
    kPostprocessStacktrace,                     // StackTraceUtility
    kInitializeSynchronizationContext,          // ZizavSynchronizationContext
    kGetParentTypeDisallowingMultipleInclusion, // AttributeHelperEngine
    kGetRequiredComponents,                     // AttributeHelperEngine
    kGetDefaultExecutionOrderFor,               // AttributeHelperEngine
    kSetProjectFolder,                          // StackTraceUtility
};

struct ScriptingEngineSeam
{
    // GetCoreScriptingClasses() entries.
    ScriptingMethodPtr (*coreMethod)(CoreScriptingMethod method);
    // FindClassInAssembly of the scripting manager.
    ScriptingClassPtr (*findClassInAssembly)(const char* assembly, const char* nameSpace, const char* name);
    // The image at a position of the scripting manager's assembly list, or null.
    ScriptingImagePtr (*assemblyImage)(std::int32_t position);
    // EngineModuleCallbacks: appends to arrays 1 (class registration), 0 (initialization) and
    // 2 (clean-up).
    void (*appendModuleCallbacks)(void (*registerClasses)(), void (*initialize)(), void (*cleanup)());
    // Runs the registration of one engine class (name and persistent class ID).
    void (*registerEngineClass)(const char* name, std::int32_t persistentClassID);
};

const ScriptingEngineSeam& GetScriptingEngineSeam();
void SetScriptingEngineSeam(const ScriptingEngineSeam& seam);
// The defaults, used until those parts are connected.
ScriptingEngineSeam DefaultScriptingEngineSeam();
