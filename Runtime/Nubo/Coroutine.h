#pragma once

#include "Runtime/Scripting/ScriptingGCHandle.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>

class NuboBehaviour;
class Object;

// One running coroutine of a behaviour: the script enumerator it steps, what it waits for,
// and a reference count (one per pending continuation, one per running step, one held by the
// starter until the first step returns). Main thread only.
struct Coroutine
{
    // The coroutine's place in its behaviour's list of running coroutines.
    ListNode<Coroutine> listNode {this};
    ScriptingGCHandle enumerator;
    ScriptingMethodPtr method = nullptr; // names the coroutine; null when started from an enumerator
    ScriptingMethodPtr moveNext = nullptr;
    ScriptingMethodPtr current = nullptr;
    NuboBehaviour* owner = nullptr;
    int32_t references = 0;
    int32_t managedReference = 0;
    bool done = false;
    Coroutine* continueWhenFinished = nullptr;
    Coroutine* waitingFor = nullptr;
    bool nested = false;
    // The script Coroutine object that names the record (weak), while managedReference is set.
    ScriptingGCHandle scriptObject;

    // Steps once; 0 when the record went away during the step. raised (when given) tells
    // whether the step raised a script exception.
    static int Run(Coroutine* coroutine, bool* raised);
    // The callback of every wait: runs the step when the object is still the owner.
    static int Continue(Object* object, void* userData);
    static void Release(void* userData);
    static void Stop(Coroutine* coroutine);
    // A script Coroutine object for the record (null for null).
    static ScriptingObjectPtr WrapForScript(Coroutine* coroutine);
    // The script Coroutine object was released.
    static void ReleaseFromScript(Coroutine* coroutine);

    const char* GetName() const;
};

// Starts a coroutine of the behaviour on the enumerator and runs its first step: 1 with the
// record when it lives on, 1 without when it finished in that step, 0 when it could not start
// or the step raised.
int CreateCoroutine(NuboBehaviour& behaviour, ScriptingObjectPtr enumerator, ScriptingMethodPtr method, Coroutine** record);
// The number of coroutine records alive, for tests.
int GetLiveCoroutineCount();
