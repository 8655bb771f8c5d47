#include "Runtime/Scripting/ScriptingClassTables.h"

#include <algorithm>
#include <string>

#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

namespace {

const char* const kEngineNamespaces[] = {
    "ZizavEngine",          "ZizavEngine.Audio",     "ZizavEngine.Playables", "ZizavEngine.Playables.Audio",
    "ZizavEngine.U2D",      "ZizavEngine.AI",        "ZizavEngine.Profiling", "ZizavEngine.XR",
    "ZizavEngine.Rendering", "ZizavEngine.Tilemaps", "ZizavEngine.Video",
};

// The class named like the type in its module's assembly, searched namespace by namespace.
ScriptingClassPtr ModuleClass(const char* module, const char* name, ScriptingClassPtr requiredBase) {
  std::string assembly = std::string("ZizavEngine.") + module + "Module.dll";
  for (const char* nameSpace : kEngineNamespaces) {
    ScriptingClassPtr klass = FindClass(assembly.c_str(), nameSpace, name);
    if (klass == nullptr) continue;
    if (requiredBase == nullptr || scripting_class_is_subclass_of(klass, requiredBase)) return klass;
  }
  return nullptr;
}

ScriptingClassPtr OwnClass(const ScriptingEngineSeam& seam, const RuntimeTypeInfo* type, ScriptingClassPtr objectClass) {
  if (objectClass == nullptr) return nullptr;
  return ModuleClass(seam.typeModule(type), seam.typeName(type), objectClass);
}

}  // namespace

void BuildEngineTypeScriptClassTables(EngineTypeScriptClassTables& tables) {
  const ScriptingEngineSeam& seam = GetScriptingEngineSeam();
  ScriptingClassPtr objectClass = FindClass("ZizavEngine.dll", "ZizavEngine", "Object");
  std::vector<const RuntimeTypeInfo*> types;
  seam.typesDerivedFromObject(types);
  tables.classPerType.assign(static_cast<std::size_t>(seam.runtimeTypeCount()), nullptr);
  tables.typePerClass.clear();
  const RuntimeTypeInfo* objectType = seam.objectType();
  for (const RuntimeTypeInfo* type : types) {
    ScriptingClassPtr own = OwnClass(seam, type, objectClass);
    ScriptingClassPtr found = own;
    for (const RuntimeTypeInfo* base = seam.typeBase(type); found == nullptr && base != nullptr && base != objectType;
         base = seam.typeBase(base))
      found = OwnClass(seam, base, objectClass);
    std::int32_t index = seam.typeIndex(type);
    if (index >= 0 && static_cast<std::size_t>(index) < tables.classPerType.size())
      tables.classPerType[static_cast<std::size_t>(index)] = found;
    if (own != nullptr) tables.typePerClass.emplace_back(own, type);
  }
  auto append = [&](ScriptingClassPtr klass, const char* plainType) {
    const RuntimeTypeInfo* type = seam.plainType(plainType);
    if (klass != nullptr && type != nullptr) tables.typePerClass.emplace_back(klass, type);
  };
  append(ModuleClass("Physics", "Collision", nullptr), "Collision");
  append(ModuleClass("Physics2D", "Collision2D", nullptr), "Collision2D");
  append(scripting_class_from_name(scripting_get_corlib(), "System", "Boolean"), "bool");
  append(scripting_class_from_name(scripting_get_corlib(), "System", "Int32"), "int");
  append(scripting_class_from_name(scripting_get_corlib(), "System", "Single"), "float");
  std::stable_sort(tables.typePerClass.begin(), tables.typePerClass.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  tables.typePerClass.erase(std::unique(tables.typePerClass.begin(), tables.typePerClass.end(),
                                        [](const auto& a, const auto& b) { return a.first == b.first; }),
                            tables.typePerClass.end());
  tables.sorted = true;
}

ScriptingClassPtr ScriptClassForEngineType(const EngineTypeScriptClassTables& tables, const RuntimeTypeInfo* type) {
  std::int32_t index = GetScriptingEngineSeam().typeIndex(type);
  if (index < 0 || static_cast<std::size_t>(index) >= tables.classPerType.size()) return nullptr;
  return tables.classPerType[static_cast<std::size_t>(index)];
}

const RuntimeTypeInfo* FindEngineTypeForClass(const EngineTypeScriptClassTables& tables, ScriptingClassPtr klass) {
  auto it = std::lower_bound(tables.typePerClass.begin(), tables.typePerClass.end(), klass,
                             [](const auto& pair, ScriptingClassPtr value) { return pair.first < value; });
  return it != tables.typePerClass.end() && it->first == klass ? it->second : nullptr;
}
