#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/Scripting/ScriptingTypes.h"

struct RuntimeTypeInfo;

// The two tables that connect engine types and script classes, built when the scripting
// manager loads and read-only afterwards. They hold metadata pointers only.
struct EngineTypeScriptClassTables
{
    // By runtime type index: the script class of the type or of its nearest base that has one.
    std::vector<ScriptingClassPtr> classPerType;
    // {script class, engine type}, sorted by class, one pair per class.
    std::vector<std::pair<ScriptingClassPtr, const RuntimeTypeInfo*>> typePerClass;
    bool sorted = false;
};

void BuildEngineTypeScriptClassTables(EngineTypeScriptClassTables& tables);
ScriptingClassPtr ScriptClassForEngineType(const EngineTypeScriptClassTables& tables, const RuntimeTypeInfo* type);
const RuntimeTypeInfo* FindEngineTypeForClass(const EngineTypeScriptClassTables& tables, ScriptingClassPtr klass);
