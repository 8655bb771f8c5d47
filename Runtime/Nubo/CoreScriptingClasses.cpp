/*
 * Finds script classes and methods by name on demand and keeps them in one static table. A call to
 * the getter retries the slots that are still null and leaves the filled ones alone, so a class
 * registered late is picked up by a later call. Callers must be ready for null entries.
 */
#include "Runtime/Nubo/CoreScriptingClasses.h"

#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

namespace
{
CoreScriptingClasses s_CoreClasses;

void FindEngineClass(ScriptingClassPtr& slot, const char* name)
{
    if (slot == nullptr)
        slot = FindClass("ZizavEngine.dll", "ZizavEngine", name);
}

void FindCorlibClass(ScriptingClassPtr& slot, const char* nameSpace, const char* name)
{
    if (slot == nullptr)
        slot = FindClass("mscorlib.dll", nameSpace, name);
}

void FindStaticMethod(ScriptingMethodPtr& slot, ScriptingClassPtr klass, const char* name)
{
    // With a null class the slot stays null and a later call tries again.
    if (slot == nullptr && klass != nullptr)
        slot = FindMethodWithFlags(klass, name, -1, kSearchStaticOnly);
}

void FindInstanceMethod(ScriptingMethodPtr& slot, ScriptingClassPtr klass, const char* name)
{
    if (slot == nullptr && klass != nullptr)
        slot = FindMethodWithFlags(klass, name, 0, kSearchInstanceOnly);
}
}

const CoreScriptingClasses& GetCoreScriptingClasses()
{
    CoreScriptingClasses& c = s_CoreClasses;
    FindEngineClass(c.object, "Object");
    FindEngineClass(c.nuboBehaviour, "NuboBehaviour");
    FindEngineClass(c.scriptableObject, "ScriptableObject");
    FindEngineClass(c.coroutine, "Coroutine");
    FindEngineClass(c.waitForSeconds, "WaitForSeconds");
    FindEngineClass(c.waitForFixedUpdate, "WaitForFixedUpdate");
    FindEngineClass(c.waitForEndOfFrame, "WaitForEndOfFrame");
    FindEngineClass(c.asyncOperation, "AsyncOperation");
    FindEngineClass(c.setupCoroutine, "SetupCoroutine");
    // The class slot has to be filled before its methods are looked up, or they would be missing
    // until the next call.
    FindStaticMethod(c.invokeMoveNext, c.setupCoroutine, "InvokeMoveNext");
    FindStaticMethod(c.invokeMember, c.setupCoroutine, "InvokeMember");
    FindCorlibClass(c.enumerator, "System.Collections", "IEnumerator");
    FindInstanceMethod(c.moveNext, c.enumerator, "MoveNext");
    FindInstanceMethod(c.getCurrent, c.enumerator, "get_Current");
    FindCorlibClass(c.systemObject, "System", "Object");
    return c;
}

bool MethodReturnsEnumerator(ScriptingMethodPtr method)
{
    ScriptingClassPtr enumerator = GetCoreScriptingClasses().enumerator;
    ScriptingTypePtr type = scripting_method_get_return_type(method);
    // This is an identity test: a method declared to return a class that implements IEnumerator
    // answers false. The null check keeps an unregistered enumerator class from equalling a null
    // return class.
    return enumerator != nullptr && type != nullptr && scripting_class_from_type(type) == enumerator;
}
