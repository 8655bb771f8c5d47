#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <vector>

// The rules every run-time component addition and removal goes through: some classes need
// others on their game object (created first, recursively), some exclude others, and most may
// occur only once per game object. Main thread only.

// One component to add: a native type and, for a script component, its script class.
struct ComponentRequest
{
    const RuntimeTypeInfo* type = nullptr;
    ScriptingClassPtr scriptClass = nullptr;
};
using ComponentRequestList = dynamic_array<ComponentRequest>;

using RuntimeTypeSet = std::vector<const RuntimeTypeInfo*>;

// One pair of the engine's requirement table: a component of the class needs one of the
// required class on its game object. Classes are named as registered.
struct ComponentRequirementPair
{
    const char* component;
    const char* required;
};
// The engine's pairs in table order, and their count.
const ComponentRequirementPair* GetComponentRequirementTable(size_t& count);
// Adds, for each pair whose two classes are registered, the required class to the set of the
// component class and of every class derived from it (indexed by type index, sized to the
// registry). Sets stay sorted by class ID and hold each class once.
void BuildComponentRequirementMaps(std::vector<RuntimeTypeSet>& requirements);

namespace ComponentRequirements
{
// The types a component of the type needs on its game object; each once, in a fixed order.
const RuntimeTypeSet& RequiredTypes(const RuntimeTypeInfo* type);
// The types that may not be on the same game object as a component of the type.
const RuntimeTypeSet& ConflictingTypes(const RuntimeTypeInfo* type);
// Whether one game object may hold several components of exactly the type.
bool AllowsMultiple(const RuntimeTypeInfo* type);
// The tables are built on first use, and again when the registered types change.
void Clear();
}

// What the rules need of the script layer (script assets, script classes and the script-side
// attribute helpers). Installed by the scripting manager; without it script components pass
// the native rules only.
struct ScriptComponentRules
{
    // The script asset of a class, or null (NuboManager::FindScriptForClass).
    Object* (*findScriptForClass)(ScriptingClassPtr klass);
    // 0 usable behaviour class, 1 scriptable-object class, -1 no class yet, -2 not a behaviour,
    // -3 file and class names differ, -4 abstract, -5 interface, -6 generic.
    int (*scriptTypeStatus)(Object* script);
    bool (*isEditorScript)(Object* script);
    const char* (*scriptName)(Object* script);
    ScriptingClassPtr (*scriptClassOf)(Object* script);
    // The script class of a script component.
    ScriptingClassPtr (*componentScriptClass)(const Zizav::Component& component);
    // The managed class registered for a native type, or null.
    ScriptingClassPtr (*managedClassOfType)(const RuntimeTypeInfo* type);
    // The class or one of its bases is parent (interfaces included).
    bool (*isSubclassOf)(ScriptingClassPtr klass, ScriptingClassPtr parent);
    const char* (*className)(ScriptingClassPtr klass);
    const char* (*classNamespace)(ScriptingClassPtr klass);
    // AttributeHelperEngine.GetParentTypeDisallowingMultipleInclusion: the class in the
    // ancestry allowed once per game object, or null.
    ScriptingClassPtr (*parentTypeDisallowingMultipleInclusion)(ScriptingClassPtr klass);
    // AttributeHelperEngine.GetRequiredComponents, resolved; null entries are skipped.
    void (*requiredComponents)(ScriptingClassPtr klass, dynamic_array<ScriptingClassPtr>& result);
    // Gives a new script component its script (from the asset when given, else the class);
    // may run script code.
    void (*assignScript)(Zizav::Component& component, Object* script, ScriptingClassPtr klass);
    // The destroying byte of a script component.
    bool (*isBeingDestroyed)(const Zizav::Component& component);
    // The script asset whose class has the name (NuboManager::FindScriptByClassName), or null.
    Object* (*findScriptByClassName)(const char* className);
};

// Null removes the hooks. The table must outlive its use.
void SetScriptComponentRules(const ScriptComponentRules* rules);
const ScriptComponentRules* GetScriptComponentRules();
// The registered NuboBehaviour class, or null.
const RuntimeTypeInfo* GetScriptComponentType();
bool IsScriptComponent(const Zizav::Component& component);

// 1 when the request and all its requirements can be added: the pending list receives each
// accepted pair, the to-add list the pairs to create, requirements first. On 0 the message of
// the refusal is in error (when given).
int CollectComponentsToAdd(GameObject& gameObject, const RuntimeTypeInfo* type, ScriptingClassPtr scriptClass, ComponentRequestList& toAdd,
    ComponentRequestList& pending, EngineString* error);
// Refuses an abstract required type, naming its concrete classes.
int CanAddRequiredComponent(GameObject& gameObject, const RuntimeTypeInfo* required, EngineString* error);
// Accepts a script asset whose class is a usable behaviour class.
int CanAddScriptBehaviour(Object* script, EngineString* error);
// 1 when no other component of the game object needs this one; error holds the refusal or "".
int CanRemoveComponent(Zizav::Component& component, EngineString* error);
// The component's managed class (script class, or that of its native type) is the class or
// derives from it.
bool IsComponentOfScriptingClass(const Zizav::Component& component, ScriptingClassPtr klass);

// Adds the component after the rules accepted it and everything it requires: the requirements
// are created first, each creation appending its failure text (if any) to error. Answers the
// requested component, or null when the rules refused or its creation failed.
Zizav::Component* AddComponent(GameObject& gameObject, const RuntimeTypeInfo* type, ScriptingClassPtr scriptClass, EngineString* error);
// Creates one component; a script component receives its script (from the asset when given,
// else from the class) before its reset, and null is answered when that destroyed it.
Zizav::Component* CreateComponent(GameObject& gameObject, const RuntimeTypeInfo* type, ScriptingClassPtr scriptClass, Object* script, EngineString* error);
// Makes the object model's AddComponent (and AddComponentByName) go through these rules, and
// lets AddComponentByName find script classes by name; the engine's start-up calls it. Remove
// with SetAddComponentRulesHook(nullptr) and SetAddScriptComponentByNameHook(nullptr).
void InstallComponentRules();
// For objects made in code outside a game object (a new font): Reset, ResetOnAdd, then
// OnLoaded with mode 0.
void ResetObjectToDefaults(Object& object);
