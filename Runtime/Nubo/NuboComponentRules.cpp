/*
 * Answers what the component add and remove rules ask about scripts, through one constant table of
 * plain functions. A static entry publishes the table when the runtime starts and withdraws it at
 * cleanup. The lookups lead from a class or name to a script asset, from a script or component to
 * its class, and from a class to what its attributes declare. The functions keep no state of their
 * own; the script list and the attribute manager they read live elsewhere.
 */
#include "Runtime/Nubo/NuboComponentRules.h"

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/CoreScriptingClasses.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Nubo/NuboScriptCache.h"
#include "Runtime/Scripting/NuboManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

namespace
{
NuboScript* AsScript(Object* object)
{
    return object != nullptr && object->Is<NuboScript>() ? static_cast<NuboScript*>(object) : nullptr;
}

// A script loaded before its assembly was registered has no class yet: it is looked up again.
ScriptingClassPtr ResolvedClassOf(NuboScript& script)
{
    if (script.GetScriptClass() == nullptr)
        script.Rebuild();
    return script.GetScriptClass();
}

// The listed scripts are loaded as they are asked for: the managers' file holds them, and
// nothing else may have loaded them yet.
Object* FindScriptForClass(ScriptingClassPtr klass)
{
    NuboManager* manager = FindNuboManager();
    // A null class is turned away here because a script whose class can't be resolved also answers
    // null, and would otherwise match it.
    if (manager == nullptr || klass == nullptr)
        return nullptr;
    // The first match in list order wins; AsScript turns empty entries and objects that aren't
    // scripts into null, so they are skipped.
    for (const PPtr<Object>& reference : manager->m_Scripts.scripts)
        if (NuboScript* script = AsScript(reference))
            if (ResolvedClassOf(*script) == klass)
                return script;
    return nullptr;
}

// Two classes may share a name in different namespaces: "Space.Name" picks one of them.
Object* FindScriptByClassName(const char* className)
{
    return FindNuboScriptByName(className);
}

int ScriptTypeStatus(Object* script)
{
    NuboScript* nubo = AsScript(script);
    return nubo != nullptr ? nubo->GetScriptType() : kScriptKindNotInitialized;
}

// The player holds no editor scripts.
bool IsEditorScript(Object*)
{
    return false;
}

const char* ScriptName(Object* script)
{
    NuboScript* nubo = AsScript(script);
    return nubo != nullptr ? nubo->GetClassName().c_str() : "";
}

ScriptingClassPtr ScriptClassOf(Object* script)
{
    NuboScript* nubo = AsScript(script);
    return nubo != nullptr ? ResolvedClassOf(*nubo) : nullptr;
}

// The cast is unchecked, so the caller must pass a component that is a NuboBehaviour.
ScriptingClassPtr ComponentScriptClass(const Zizav::Component& component)
{
    return static_cast<const NuboBehaviour&>(component).GetScriptClass();
}

ScriptingClassPtr ManagedClassOfType(const RuntimeTypeInfo* type)
{
    if (type == nullptr)
        return nullptr;
    // The native type's name is looked up among the engine's managed classes. The subclass test
    // then drops a class that merely shares the name and doesn't derive from the managed engine
    // object.
    ScriptingClassPtr klass = FindClass("ZizavEngine.dll", "ZizavEngine", type->className);
    ScriptingClassPtr engineObject = GetCoreScriptingClasses().object;
    return klass != nullptr && engineObject != nullptr && scripting_class_is_subclass_of(klass, engineObject) ? klass : nullptr;
}

bool IsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr parent)
{
    return scripting_class_is_subclass_of(klass, parent);
}

const char* ClassName(ScriptingClassPtr klass)
{
    return klass != nullptr ? scripting_class_get_name(klass) : "";
}

const char* ClassNamespace(ScriptingClassPtr klass)
{
    return klass != nullptr ? scripting_class_get_namespace(klass) : "";
}

ScriptingClassPtr ParentTypeDisallowingMultipleInclusion(ScriptingClassPtr klass)
{
    ManagedAttributeManager* attributes = GetManagedAttributeManager();
    return attributes != nullptr && klass != nullptr ? attributes->GetParentTypeDisallowingMultipleInclusion(klass) : nullptr;
}

// With a script asset the behaviour is bound to that asset; without one it is bound to the bare
// class, so a class that has no listed script can still be assigned.
void AssignScript(Zizav::Component& component, Object* script, ScriptingClassPtr klass)
{
    NuboBehaviour& behaviour = static_cast<NuboBehaviour&>(component);
    if (NuboScript* nubo = AsScript(script))
        behaviour.SetScript(PPtr<NuboScript>(nubo), nullptr);
    else
        behaviour.SetScriptFromClass(klass, nullptr);
}

bool IsBeingDestroyed(const Zizav::Component& component)
{
    return static_cast<const NuboBehaviour&>(component).IsDestroying();
}

// Entries are positional and must follow the field order of ScriptComponentRules. ClassName and
// ClassNamespace share a signature, so the compiler would not notice if they changed places.
const ScriptComponentRules kRules = {
    &FindScriptForClass,
    &ScriptTypeStatus,
    &IsEditorScript,
    &ScriptName,
    &ScriptClassOf,
    &ComponentScriptClass,
    &ManagedClassOfType,
    &IsSubclassOf,
    &ClassName,
    &ClassNamespace,
    &ParentTypeDisallowingMultipleInclusion,
    &NuboBehaviour::GetRequiredComponentsForClass,
    &AssignScript,
    &IsBeingDestroyed,
    &FindScriptByClassName,
};

void InstallAtStartup(void*)
{
    InstallNuboComponentRules();
}

void RemoveAtCleanup(void*)
{
    RemoveNuboComponentRules();
}

// Constructing this static object registers both callbacks, so nothing has to call the install
// function by hand.
RegisterRuntimeInitializeAndCleanup s_RulesEntry(&InstallAtStartup, &RemoveAtCleanup, 0);
} // namespace

const ScriptComponentRules& GetNuboComponentRules()
{
    return kRules;
}

void InstallNuboComponentRules()
{
    // The attribute queries answer through it.
    CreateManagedAttributeManager();
    SetScriptComponentRules(&kRules);
}

void RemoveNuboComponentRules()
{
    // Withdraws the table only while it is still the installed one, so rules set by someone else
    // in the meantime stay in place.
    if (GetScriptComponentRules() == &kRules)
        SetScriptComponentRules(nullptr);
}
