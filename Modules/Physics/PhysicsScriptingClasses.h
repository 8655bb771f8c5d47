#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// The physics module's script classes and its two ray-cast methods, found once in
// "ZizavEngine.PhysicsModule.dll" and kept in one block until the scripting manager is torn
// down. Entries in lookup order.
struct PhysicsScriptingClasses
{
    ScriptingClassPtr boxCollider;
    ScriptingClassPtr capsuleCollider;
    ScriptingClassPtr collider;
    ScriptingClassPtr collision;
    ScriptingClassPtr contactPoint;
    ScriptingClassPtr controllerColliderHit;
    ScriptingClassPtr meshCollider;
    ScriptingMethodPtr raycast;
    ScriptingMethodPtr raycastAll;
    ScriptingClassPtr raycastHit;
    ScriptingClassPtr sphereCollider;
};

// The table, built on the first call, which also has the scripting manager rebuild it when it
// sets up its classes again and drop it when it is torn down. Not thread-safe on first use.
PhysicsScriptingClasses& GetPhysicsScriptingClasses();
void BuildPhysicsScriptingClasses();
void ClearPhysicsScriptingClasses();
// Fills the entries in table order from the given assembly: "ContactPoint" and "RaycastHit" are
// optional, the other classes and the two methods of "Physics" report what is missing.
void FillPhysicsScriptingClasses(PhysicsScriptingClasses& table, const char* assembly);
