#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <atomic>
#include <cstdint>

struct ScriptSerializationCache;

class Object;

// What a script class is good for: 0 and 1 are usable, negative values say why it is not.
enum NuboScriptKind : int32_t
{
    kScriptKindBehaviour = 0,
    kScriptKindScriptableObject = 1,
    kScriptKindNotInitialized = -1,
    kScriptKindNotDerived = -2,
    kScriptKindMissingClass = -3,
    kScriptKindAbstract = -4,
    kScriptKindInterface = -5,
    kScriptKindGeneric = -6,
    kScriptKindMissingScript = -7,
};

// The fixed entries of a script class's method table; registered message n follows at
// kFixedMethodCount + n.
enum NuboMethodIndex : int
{
    kMethodUpdate = 0,
    kMethodLateUpdate = 1,
    kMethodFixedUpdate = 2,
    kMethodAwake = 3,
    kMethodInternalAwake = 4,
    kMethodStartNoCoroutine = 5,
    kMethodMainNoCoroutine = 6,
    kMethodOnRenderObject = 7,
    kMethodOnEnable = 8,
    kMethodOnDisable = 9,
    kMethodOnDisableInternal = 10,
    kMethodStart = 11,
    kMethodMain = 12,
    kMethodOnRenderImage = 13,
    kMethodOnDrawGizmos = 14,
    kMethodOnGUI = 15,
    kMethodOnValidate = 16,
    kMethodOnSerializeNetworkView = 17,
    kMethodOnNetworkInstantiate = 18,
    kMethodOnDestroy = 19,
    kMethodOnAudioFilterRead = 20,
    kMethodOnDidApplyAnimationProperties = 21,
    kFixedMethodCount = 29,
};

// Decides a table entry for a method found by name: the method to keep, or null (after
// logging why). The context object is the one the errors are logged against.
using ScriptMethodChecker = ScriptingMethodPtr (*)(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* context);

// Stores a name and a checker into one of the entries 22 to 28 (the animation module's).
void RegisterScriptMethodSlot(int index, ScriptMethodChecker checker, const char* name);
// The method when it takes exactly `count` parameters, each System.Object or a class the
// expected one derives from; otherwise null after logging the expected types.
ScriptingMethodPtr CheckScriptMethodParameters(ScriptingMethodPtr method, ScriptingClassPtr klass, const ScriptingClassPtr* expected,
    const char* const* expectedNames, int count, Object* context);

// The methods the engine calls by name on one script class, resolved and checked once and
// shared by every script asset and behaviour of that class. Main thread, except the count.
struct NuboScriptCache
{
    std::atomic<int32_t> references;
    ScriptingClassPtr klass;
    dynamic_array<ScriptingMethodPtr> methods;
    int32_t scriptKind;
    uintptr_t registryKey;
    int32_t executionOrder;
    ScriptSerializationCache* serializationCache;
    // Set by the animation module's classifier when the cache is made.
    bool isStateMachineBehaviour;
    bool sharedBetweenAnimators;

    NuboScriptCache();

    ScriptingMethodPtr GetMethod(int index) const { return index < static_cast<int>(methods.size()) ? methods[index] : nullptr; }
    void AddReference();
    // The last outside reference also drops the registry's; at zero the record is freed.
    void Release();
};

// The registered cache of the class (its order set when the given one is not 0), else a new
// one, registered (its first reference is the registry's); either comes with a reference for the
// caller, who releases it. Safe from the main and the loading thread. A new cache of a usable
// class is announced to the global script-cache-created callbacks once its methods are resolved.
NuboScriptCache* GetOrCreateScriptCache(ScriptingClassPtr klass, Object* context, int32_t executionOrder);
NuboScriptCache* CreateScriptCache(ScriptingClassPtr klass, Object* context, int32_t executionOrder);
int GetScriptCacheRegistrySize();

// The load error text of a script kind, with the script's full name ("Unknown" when empty).
EngineString FormatScriptLoadError(int32_t kind, const char* fullName);

// The instance method of the name in the class or its bases, cached per (class, name hash),
// misses included. EmptyMethodLookupCache forgets everything; it runs whenever the global
// method-lookups-invalidated callbacks run, from the registration to the unregistration.
ScriptingMethodPtr FindMethodCached(ScriptingClassPtr klass, const char* name);
void EmptyMethodLookupCache();
int GetMethodLookupCacheSize();
void RegisterMethodLookupCacheClearing();
void UnregisterMethodLookupCacheClearing();
