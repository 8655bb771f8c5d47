#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Scripting/ScriptingTypes.h"

// What the scripting bridge needs of engine parts that live elsewhere (logging, memory, the
// object model, the type registry, the scripting manager). Each entry names the engine function
// it stands for. The defaults print to stderr and work over the script runtime alone, so the
// bridge runs before those parts are connected; SetScriptingEngineSeam replaces them.

// The engine string (core::string under the string memory label once connected).
using EngineString = std::string;

struct RuntimeTypeInfo;

// One log entry handed straight to the log record printer.
struct ScriptingLogRecord {
  const char* message;
  const char* strippedStackTrace;
  const char* stackTrace;
  std::int32_t errorNumber;
  const char* file;
  std::int32_t line;
  std::int32_t mode;
  std::int32_t instanceID;
  std::uint8_t finalFlag;
};

// Core module methods the bridge calls (entries of the core module table).
enum class CoreScriptingMethod {
  kExtractStringFromExceptionInternal,  // StackTraceUtility
  kPostprocessStacktrace,               // StackTraceUtility
  kInitializeSynchronizationContext,    // ZizavSynchronizationContext
  kGetParentTypeDisallowingMultipleInclusion,  // AttributeHelperEngine
  kGetRequiredComponents,                      // AttributeHelperEngine
  kGetDefaultExecutionOrderFor,                // AttributeHelperEngine
};

struct ScriptingEngineSeam {
  // LogString (message, 0, "", 0, mode, instanceID).
  void (*logString)(const char* message, std::int32_t mode, std::int32_t instanceID);
  // FormatAndPrintLogRecord.
  void (*printLogRecord)(const ScriptingLogRecord& record);
  // ConsolePrintf("%s", text).
  void (*consolePrint)(const char* text);
  // Thread::GetCurrentThreadID() == MainThreadID.
  bool (*isMainThread)();
  // MemAlloc / MemFree under the temporary label.
  void* (*allocateTemp)(std::size_t size);
  void (*freeTemp)(void* memory);
  // Scripting::ConnectScriptingWrapperToObject.
  void (*connectWrapper)(ScriptingObjectPtr wrapper, void* nativeObject);
  // GetCoreScriptingClasses() entries.
  ScriptingMethodPtr (*coreMethod)(CoreScriptingMethod method);
  // FindClassInAssembly of the scripting manager.
  ScriptingClassPtr (*findClassInAssembly)(const char* assembly, const char* nameSpace, const char* name);
  // The image at a position of the scripting manager's assembly list, or null.
  ScriptingImagePtr (*assemblyImage)(std::int32_t position);

  // Type registry: every class derived from Object (itself included), the number of runtime
  // types, a type's name, module name, base and runtime index, and the named plain types.
  void (*typesDerivedFromObject)(std::vector<const RuntimeTypeInfo*>& out);
  std::int32_t (*runtimeTypeCount)();
  const char* (*typeName)(const RuntimeTypeInfo* type);
  const char* (*typeModule)(const RuntimeTypeInfo* type);
  const RuntimeTypeInfo* (*typeBase)(const RuntimeTypeInfo* type);
  std::int32_t (*typeIndex)(const RuntimeTypeInfo* type);
  const RuntimeTypeInfo* (*objectType)();
  // "Collision", "Collision2D", "bool", "int", "float".
  const RuntimeTypeInfo* (*plainType)(const char* name);

  // EngineModuleCallbacks: appends to arrays 1 (class registration), 0 (initialization) and
  // 2 (clean-up).
  void (*appendModuleCallbacks)(void (*registerClasses)(), void (*initialize)(), void (*cleanup)());
  // Sets the module name of a registered class's type record.
  void (*setTypeModule)(const char* className, const char* module);
  // Runs the registration of one engine class (name and persistent class ID).
  void (*registerEngineClass)(const char* name, std::int32_t persistentClassID);
};

const ScriptingEngineSeam& GetScriptingEngineSeam();
void SetScriptingEngineSeam(const ScriptingEngineSeam& seam);
// The stand-ins used until the engine parts are connected.
ScriptingEngineSeam DefaultScriptingEngineSeam();
