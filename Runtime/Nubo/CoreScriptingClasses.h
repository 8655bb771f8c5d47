#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// The core module's and the core library's classes and methods that script components,
// script assets and coroutines use, found by name. An entry is null while its class is not
// registered; once found it is kept (script metadata lives as long as the process).
struct CoreScriptingClasses
{
    ScriptingClassPtr object;           // ZizavEngine.Object
    ScriptingClassPtr nuboBehaviour;    // ZizavEngine.NuboBehaviour
    ScriptingClassPtr scriptableObject; // ZizavEngine.ScriptableObject
    ScriptingClassPtr coroutine;        // ZizavEngine.Coroutine
    ScriptingClassPtr waitForSeconds;
    ScriptingClassPtr waitForFixedUpdate;
    ScriptingClassPtr waitForEndOfFrame;
    ScriptingClassPtr asyncOperation;
    ScriptingClassPtr setupCoroutine;
    ScriptingMethodPtr invokeMoveNext; // SetupCoroutine.InvokeMoveNext
    ScriptingMethodPtr invokeMember;   // SetupCoroutine.InvokeMember
    ScriptingClassPtr enumerator;      // System.Collections.IEnumerator
    ScriptingMethodPtr moveNext;
    ScriptingMethodPtr getCurrent;
    ScriptingClassPtr systemObject; // System.Object
};

// Looks up the entries still missing, then answers the table.
const CoreScriptingClasses& GetCoreScriptingClasses();
// Whether the method's declared return class is System.Collections.IEnumerator.
bool MethodReturnsEnumerator(ScriptingMethodPtr method);
