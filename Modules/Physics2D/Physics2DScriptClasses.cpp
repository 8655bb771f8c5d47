/*
 * Looks up script classes and methods by assembly, namespace and name and serves them from one
 * shared table. The fill function is a template argument of the table type, which runs it when the
 * table has to be built.
 */
#include "Modules/Physics2D/Physics2DScriptClasses.h"

#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

namespace
{
const char* const kAssembly = "ZizavEngine.Physics2DModule.dll";
const char* const kNamespace = "ZizavEngine";

void FillPhysics2DScriptClasses(Physics2DScriptClasses& table)
{
    // Callers must allow for null in every entry, whichever lookup filled it.
    table.collision2D = GetClassOrLog(kAssembly, kNamespace, "Collision2D");
    table.contactPoint2D = FindClass(kAssembly, kNamespace, "ContactPoint2D");
    table.physics2DRaycast = GetMethodOrLog(kAssembly, kNamespace, "Physics2D", "Raycast");
    table.physics2DGetRayIntersectionAll = GetMethodOrLog(kAssembly, kNamespace, "Physics2D", "GetRayIntersectionAll");
    table.raycastHit2D = FindClass(kAssembly, kNamespace, "RaycastHit2D");
}

using Table = ModuleScriptClassTable<Physics2DScriptClasses, FillPhysics2DScriptClasses>;
}

const Physics2DScriptClasses& GetPhysics2DScriptClasses()
{
    return Table::Get();
}

void CleanupPhysics2DScriptClasses()
{
    Table::Cleanup();
}
