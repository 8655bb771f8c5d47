/*
 * Builds and queries the two-way mapping between engine types and script classes. The build looks
 * up a class by name for each type derived from Object, falls back to base types for the forward
 * table, adds a few plain types, then sorts the reverse table by class pointer. The lookups only
 * read the result: the forward one indexes by runtime type index, the reverse one does a binary
 * search that depends on that sorting.
 */
#include "Runtime/Scripting/ScriptingClassTables.h"

#include <algorithm>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Utilities/EngineString.h"

namespace
{

// The order matters: the first namespace with an acceptable class wins.
const char* const kEngineNamespaces[] = {
    "ZizavEngine",
    "ZizavEngine.Audio",
    "ZizavEngine.Playables",
    "ZizavEngine.Playables.Audio",
    "ZizavEngine.U2D",
    "ZizavEngine.AI",
    "ZizavEngine.Profiling",
    "ZizavEngine.XR",
    "ZizavEngine.Rendering",
    "ZizavEngine.Tilemaps",
    "ZizavEngine.Video",
};

// The class named like the type in its module's assembly, searched namespace by namespace.
ScriptingClassPtr ModuleClass(const char* module, const char* name, ScriptingClassPtr requiredBase)
{
    // Module "Physics" gives "ZizavEngine.PhysicsModule.dll".
    EngineString assembly = EngineString("ZizavEngine.") + module + "Module.dll";
    for (const char* nameSpace : kEngineNamespaces)
    {
        ScriptingClassPtr klass = FindClass(assembly.c_str(), nameSpace, name);
        if (klass == nullptr)
            continue;
        // A class of the right name but without the required base does not end the search; later
        // namespaces are still tried.
        if (requiredBase == nullptr || scripting_class_is_subclass_of(klass, requiredBase))
            return klass;
    }
    return nullptr;
}

ScriptingClassPtr OwnClass(const RuntimeTypeInfo* type, ScriptingClassPtr objectClass)
{
    // A null base would switch off the check in ModuleClass and let unrelated classes of the same
    // name through.
    if (objectClass == nullptr)
        return nullptr;
    return ModuleClass(type->moduleName, type->className, objectClass);
}

// The index of a numbered type; -1 for one that never registered.
std::int32_t IndexOf(const RuntimeTypeInfo* type)
{
    return type->typeIndex == RuntimeTypeInfo::kUndefinedTypeIndex ? -1 : static_cast<std::int32_t>(type->typeIndex);
}

} // namespace

void BuildEngineTypeScriptClassTables(EngineTypeScriptClassTables& tables)
{
    ScriptingClassPtr objectClass = FindClass("ZizavEngine.dll", "ZizavEngine", "Object");
    const RuntimeTypeInfo* objectType = TypeOf<Object>();
    dynamic_array<const RuntimeTypeInfo*> types(kMemScriptManager);
    FindAllDerivedRuntimeTypes(objectType, types, 0);
    tables.classPerType.assign(GetRuntimeTypeArray().count, nullptr);
    tables.typePerClass.clear();
    for (const RuntimeTypeInfo* type : types)
    {
        ScriptingClassPtr own = OwnClass(type, objectClass);
        ScriptingClassPtr found = own;
        // The walk stops short of Object, so a type with no closer match gets null and not the
        // general Object class.
        for (const RuntimeTypeInfo* base = type->base; found == nullptr && base != nullptr && base != objectType;
             base = base->base)
            found = OwnClass(base, objectClass);
        std::int32_t index = IndexOf(type);
        if (index >= 0 && static_cast<std::size_t>(index) < tables.classPerType.size())
            tables.classPerType[static_cast<std::size_t>(index)] = found;
        // Only a type's own class goes into the reverse table. An inherited one would map the
        // base's class to a derived type.
        if (own != nullptr)
            tables.typePerClass.emplace_back(own, type);
    }
    auto append = [&](ScriptingClassPtr klass, const RuntimeTypeInfo& type) {
        if (klass != nullptr)
            tables.typePerClass.emplace_back(klass, &type);
    };
    // No base is required for these two, so they are matched by name alone.
    append(ModuleClass("Physics", "Collision", nullptr), PlainTypes::Collision);
    append(ModuleClass("Physics2D", "Collision2D", nullptr), PlainTypes::Collision2D);
    append(scripting_class_from_name(scripting_get_corlib(), "System", "Boolean"), PlainTypes::Bool);
    append(scripting_class_from_name(scripting_get_corlib(), "System", "Int32"), PlainTypes::Int);
    append(scripting_class_from_name(scripting_get_corlib(), "System", "Single"), PlainTypes::Float);
    // Duplicates keep their insertion order here and unique retains the first, so engine types win
    // over the plain types appended after them.
    std::stable_sort(tables.typePerClass.begin(), tables.typePerClass.end(),
        [](const auto& a, const auto& b) { return a.first < b.first; });
    tables.typePerClass.erase(std::unique(tables.typePerClass.begin(), tables.typePerClass.end(),
                                  [](const auto& a, const auto& b) { return a.first == b.first; }),
        tables.typePerClass.end());
    tables.sorted = true;
}

// Returns null for an unnumbered type, for an index beyond the table and before the tables are
// built. The type itself must not be null.
ScriptingClassPtr ScriptClassForEngineType(const EngineTypeScriptClassTables& tables, const RuntimeTypeInfo* type)
{
    std::int32_t index = IndexOf(type);
    if (index < 0 || static_cast<std::size_t>(index) >= tables.classPerType.size())
        return nullptr;
    return tables.classPerType[static_cast<std::size_t>(index)];
}

// Matches the exact class only; a script class derived from a listed one gives null. So does a
// null class, since null is never stored.
const RuntimeTypeInfo* FindEngineTypeForClass(const EngineTypeScriptClassTables& tables, ScriptingClassPtr klass)
{
    auto it = std::lower_bound(tables.typePerClass.begin(), tables.typePerClass.end(), klass,
        [](const auto& pair, ScriptingClassPtr value) { return pair.first < value; });
    return it != tables.typePerClass.end() && it->first == klass ? it->second : nullptr;
}
