#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// The 2D physics module's script classes and methods, found by name on first use and again
// after each script reload.
struct Physics2DScriptClasses
{
    ScriptingClassPtr collision2D;
    ScriptingClassPtr contactPoint2D;
    ScriptingMethodPtr physics2DRaycast;
    ScriptingMethodPtr physics2DGetRayIntersectionAll;
    ScriptingClassPtr raycastHit2D;
};

const Physics2DScriptClasses& GetPhysics2DScriptClasses();
// Frees the table (script assemblies unloaded); the next call builds it again.
void CleanupPhysics2DScriptClasses();
