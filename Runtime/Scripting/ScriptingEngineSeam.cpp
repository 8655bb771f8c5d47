#include "Runtime/Scripting/ScriptingEngineSeam.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform/ScriptRuntime/Layout.h"

namespace {

constexpr const char* kCoreModule = "ZizavEngine.CoreModule.dll";

void LogToStderr(const char* message, std::int32_t, std::int32_t) { std::fprintf(stderr, "%s\n", message); }

void PrintRecord(const ScriptingLogRecord& record) {
  std::fprintf(stderr, "%s\n%s\n", record.message, record.stackTrace);
}

void PrintToStderr(const char* text) { std::fputs(text, stderr); }

bool MainThreadOfTheRuntime() {
  ScriptingThreadPtr thread = do2rur_thread_current();
  return thread != nullptr && thread->mainThread;
}

void* AllocateTemp(std::size_t size) { return std::malloc(size); }
void FreeTemp(void* memory) { std::free(memory); }

void StoreCachedPointer(ScriptingObjectPtr wrapper, void* nativeObject) {
  *reinterpret_cast<void**>(reinterpret_cast<char*>(wrapper) + plat::do2rur::layout::kFirstFieldOffset) = nativeObject;
}

ScriptingImagePtr ImageOf(const char* fileName) {
  return do2rur_assembly_get_image(do2rur_domain_assembly_open(do2rur_domain_get(), fileName));
}

ScriptingClassPtr FindClass(const char* assembly, const char* nameSpace, const char* name) {
  if (std::strcmp(assembly, "mscorlib.dll") == 0) return do2rur_class_from_name(do2rur_get_corlib(), nameSpace, name);
  if (ScriptingClassPtr klass = do2rur_class_from_name(ImageOf(assembly), nameSpace, name)) return klass;
  // The engine assembly name also finds the core module, as the scripting manager's list does.
  if (std::strcmp(assembly, "ZizavEngine.dll") != 0) return nullptr;
  return do2rur_class_from_name(ImageOf(kCoreModule), nameSpace, name);
}

ScriptingMethodPtr CoreMethod(CoreScriptingMethod method) {
  struct Entry {
    const char* className;
    const char* methodName;
  };
  static const Entry kEntries[] = {
      {"StackTraceUtility", "ExtractStringFromExceptionInternal"},
      {"StackTraceUtility", "PostprocessStacktrace"},
      {"ZizavSynchronizationContext", "InitializeSynchronizationContext"},
      {"AttributeHelperEngine", "GetParentTypeDisallowingMultipleInclusion"},
      {"AttributeHelperEngine", "GetRequiredComponents"},
      {"AttributeHelperEngine", "GetDefaultExecutionOrderFor"},
  };
  const Entry& entry = kEntries[static_cast<int>(method)];
  ScriptingClassPtr klass = do2rur_class_from_name(ImageOf(kCoreModule), "ZizavEngine", entry.className);
  return klass != nullptr ? do2rur_class_get_method_from_name(klass, entry.methodName, -1) : nullptr;
}

ScriptingImagePtr AssemblyImage(std::int32_t position) { return position == 1 ? ImageOf(kCoreModule) : nullptr; }

void NoTypes(std::vector<const RuntimeTypeInfo*>&) {}
std::int32_t NoTypeCount() { return 0; }
const char* NoName(const RuntimeTypeInfo*) { return ""; }
const RuntimeTypeInfo* NoBase(const RuntimeTypeInfo*) { return nullptr; }
std::int32_t NoIndex(const RuntimeTypeInfo*) { return -1; }
const RuntimeTypeInfo* NoObjectType() { return nullptr; }
const RuntimeTypeInfo* NoPlainType(const char*) { return nullptr; }
void IgnoreModuleCallbacks(void (*)(), void (*)(), void (*)()) {}
void IgnoreTypeModule(const char*, const char*) {}
void IgnoreEngineClass(const char*, std::int32_t) {}

ScriptingEngineSeam& Current() {
  static ScriptingEngineSeam seam = DefaultScriptingEngineSeam();
  return seam;
}

}  // namespace

ScriptingEngineSeam DefaultScriptingEngineSeam() {
  ScriptingEngineSeam seam;
  seam.logString = &LogToStderr;
  seam.printLogRecord = &PrintRecord;
  seam.consolePrint = &PrintToStderr;
  seam.isMainThread = &MainThreadOfTheRuntime;
  seam.allocateTemp = &AllocateTemp;
  seam.freeTemp = &FreeTemp;
  seam.connectWrapper = &StoreCachedPointer;
  seam.coreMethod = &CoreMethod;
  seam.findClassInAssembly = &FindClass;
  seam.assemblyImage = &AssemblyImage;
  seam.typesDerivedFromObject = &NoTypes;
  seam.runtimeTypeCount = &NoTypeCount;
  seam.typeName = &NoName;
  seam.typeModule = &NoName;
  seam.typeBase = &NoBase;
  seam.typeIndex = &NoIndex;
  seam.objectType = &NoObjectType;
  seam.plainType = &NoPlainType;
  seam.appendModuleCallbacks = &IgnoreModuleCallbacks;
  seam.setTypeModule = &IgnoreTypeModule;
  seam.registerEngineClass = &IgnoreEngineClass;
  return seam;
}

const ScriptingEngineSeam& GetScriptingEngineSeam() { return Current(); }

void SetScriptingEngineSeam(const ScriptingEngineSeam& seam) { Current() = seam; }
