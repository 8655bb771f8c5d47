/*
 * Decides which components may be added to or removed from a game object, and carries the
 * additions out. Name-based rule tables are resolved into one set of types per registered class
 * and rebuilt when the type registry changes. Adding first plans: CollectComponentsToAdd checks
 * the request and recurses into what it requires, and only a complete plan reaches
 * CreateComponent. Rules for script classes come from a replaceable table of functions, and
 * without it only the native rules apply. Refusals are answered with 0 or null, with a message
 * where the caller passed a string.
 */
#include "Runtime/GameCode/ComponentRequirements.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Misc/StartupObjectHolder.h"
#include "Runtime/Misc/StringUtility.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>

namespace
{
// The hide flag of objects that may not be edited (generated prefabs).
constexpr uint32_t kNotEditableHideFlag = 8;

using Rule = ComponentRequirementPair;

// What the engine modules require, in table order: (class, required class). Some pairs occur
// twice, and a pair naming a class this program does not register has no effect.
const ComponentRequirementPair kModuleRequirements[] = {
    {"Camera", "Transform"},
    {"FlareLayer", "Camera"},
    {"SkinnedMeshRenderer", "Transform"},
    {"Renderer", "Transform"},
    {"LineRenderer", "Transform"},
    {"GUIElement", "Transform"},
    {"GUITexture", "Transform"},
    {"GUILayer", "Camera"},
    {"SpriteRenderer", "Transform"},
    {"SpriteRenderer", "Transform"},
    {"MeshFilter", "Transform"},
    {"MeshRenderer", "Transform"},
    {"ParticleSystem", "Transform"},
    {"ParticleSystemRenderer", "Transform"},
    {"ParticleSystemRenderer", "Transform"},
    {"Rigidbody", "Transform"},
    {"Joint", "Rigidbody"},
    {"ConstantForce", "Rigidbody"},
    {"Collider", "Transform"},
    {"BoxCollider", "Transform"},
    {"SphereCollider", "Transform"},
    {"MeshCollider", "Transform"},
    {"CapsuleCollider", "Transform"},
    {"TextMesh", "Transform"},
    {"TextMesh", "MeshRenderer"},
    {"Canvas", "RectTransform"},
    {"AudioListener", "Transform"},
    {"AudioSource", "Transform"},
    {"AudioLowPassFilter", "AudioBehaviour"},
    {"AudioHighPassFilter", "AudioBehaviour"},
    {"AudioDistortionFilter", "AudioBehaviour"},
    {"AudioEchoFilter", "AudioBehaviour"},
    {"AudioChorusFilter", "AudioBehaviour"},
    {"AudioReverbFilter", "AudioBehaviour"},
    {"EllipsoidParticleEmitter", "Transform"},
    {"ParticleAnimator", "Transform"},
    {"ParticleRenderer", "Transform"},
    {"Rigidbody2D", "Transform"},
    {"Rigidbody2D", "Transform"},
    {"Collider2D", "Transform"},
    {"Collider2D", "Transform"},
    {"PolygonCollider2D", "Transform"},
    {"PolygonCollider2D", "Transform"},
    {"CircleCollider2D", "Transform"},
    {"CircleCollider2D", "Transform"},
    {"BoxCollider2D", "Transform"},
    {"BoxCollider2D", "Transform"},
    {"Joint2D", "Transform"},
    {"Joint2D", "Rigidbody2D"},
    {"AnchoredJoint2D", "Transform"},
    {"AnchoredJoint2D", "Rigidbody2D"},
    {"HingeJoint2D", "Transform"},
    {"HingeJoint2D", "Rigidbody2D"},
};

// Pairs are (class being added, class it cannot join). The lookup starts only from the class being
// added, so each conflict is listed in both directions; a pair entered once would be enforced for
// one order of adding and not for the other.
const Rule kConflicts[] = {
    {"MeshFilter", "TextMesh"},
    {"MeshFilter", "SpriteRenderer"},
    {"TextMesh", "MeshFilter"},
    {"MeshRenderer", "SpriteRenderer"},
    {"SpriteRenderer", "MeshFilter"},
    {"SpriteRenderer", "MeshRenderer"},
    {"Rigidbody", "Rigidbody2D"},
    {"Rigidbody", "Collider2D"},
    {"Rigidbody", "Joint2D"},
    {"Collider", "Rigidbody2D"},
    {"Collider", "Collider2D"},
    {"Collider", "Joint2D"},
    {"Joint", "Rigidbody2D"},
    {"Joint", "Collider2D"},
    {"Joint", "Joint2D"},
    {"ConstantForce", "Rigidbody2D"},
    {"ConstantForce", "Collider2D"},
    {"ConstantForce", "Joint2D"},
    {"Rigidbody2D", "Rigidbody"},
    {"Rigidbody2D", "Collider"},
    {"Rigidbody2D", "Joint"},
    {"Rigidbody2D", "ConstantForce"},
    {"Collider2D", "Rigidbody"},
    {"Collider2D", "Collider"},
    {"Collider2D", "Joint"},
    {"Collider2D", "ConstantForce"},
    {"Joint2D", "Rigidbody"},
    {"Joint2D", "Collider"},
    {"Joint2D", "Joint"},
    {"Joint2D", "ConstantForce"},
};

// Matched by exact type in AllowsMultiple, so a class derived from one of these needs its own
// entry.
const char* const kAllowMultiple[] = {"HingeJoint2D", "HingeJoint", "FixedJoint", "ConfigurableJoint", "SpringJoint", "AudioSource",
    "NuboBehaviour", "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider", "CircleCollider2D", "BoxCollider2D",
    "PolygonCollider2D"};

struct RequirementTables
{
    // The registry's type array the tables were built for.
    std::vector<const RuntimeTypeInfo*> builtFor;
    // Indexed by typeIndex, as is the conflicting array, so both have to be as long as the
    // registry's type array.
    std::vector<RuntimeTypeSet> required;
    std::vector<RuntimeTypeSet> conflicting;
    RuntimeTypeSet allowMultiple;
    // Null while the registry has no class of that name; no component then counts as a script.
    const RuntimeTypeInfo* scriptComponentType = nullptr;
    // Needed for an empty registry, where the empty builtFor would otherwise match before anything
    // was built.
    bool built = false;
};
StartupObjectHolder<RequirementTables> s_Tables(kMemBaseObject, "ComponentRequirements", "Tables");
// Lets lookups answer a reference even for a type without an entry.
const RuntimeTypeSet s_NoTypes;
// Not owned here, so the rules have to outlive their use. Null means that no script rules are
// installed.
const ScriptComponentRules* s_ScriptRules;

// Turns pairs of names into sets of types. A rule is spread over the classes derived from the
// declared one, so {"Joint2D", "Rigidbody2D"} also reaches HingeJoint2D. The other class is stored
// as named, and users of the sets test for derivation from it. The caller sizes the sets to the
// registry beforehand, since they are indexed without a check.
void AddRules(const Rule* rules, size_t count, std::vector<RuntimeTypeSet>& sets)
{
    for (size_t i = 0; i < count; ++i)
    {
        const RuntimeTypeInfo* declared = FindRuntimeTypeByName(rules[i].component);
        const RuntimeTypeInfo* other = FindRuntimeTypeByName(rules[i].required);
        // An unregistered name on either side drops the pair, so a program without some modules
        // can use the same tables.
        if (declared == nullptr || other == nullptr)
            continue;
        dynamic_array<const RuntimeTypeInfo*> derived(kMemTempAlloc);
        FindAllDerivedRuntimeTypes(declared, derived, 0);
        for (const RuntimeTypeInfo* type : derived)
        {
            RuntimeTypeSet& set = sets[type->typeIndex];
            // Sorted by class ID, each class once.
            const auto at = std::lower_bound(set.begin(), set.end(), other, [](const RuntimeTypeInfo* a, const RuntimeTypeInfo* b) {
                return a->classID < b->classID || (a->classID == b->classID && a->typeIndex < b->typeIndex);
            });
            // The same rule can arrive twice, from a repeated pair or through a base class;
            // HingeJoint2D gets Rigidbody2D from its own row and from Joint2D's.
            if (at == set.end() || *at != other)
                set.insert(at, other);
        }
    }
}

}

const ComponentRequirementPair* GetComponentRequirementTable(size_t& count)
{
    count = sizeof(kModuleRequirements) / sizeof(kModuleRequirements[0]);
    return kModuleRequirements;
}

// Adds to the sets it is given without clearing them; they need one entry per registered type.
void BuildComponentRequirementMaps(std::vector<RuntimeTypeSet>& requirements)
{
    size_t count = 0;
    const ComponentRequirementPair* table = GetComponentRequirementTable(count);
    AddRules(table, count, requirements);
}

namespace
{
// Every lookup of rules comes through here, so a changed registry is noticed at the next question.
// A rebuild replaces the sets, and references obtained earlier are then no longer valid.
RequirementTables& Tables()
{
    RequirementTables& tables = *s_Tables.Get();
    const RuntimeTypeArray& array = GetRuntimeTypeArray();
    // Compares the type pointers one by one, not just their number, because a registry with as
    // many types in another order would make the stored indices point at the wrong sets.
    if (tables.built && tables.builtFor.size() == array.count && std::equal(tables.builtFor.begin(), tables.builtFor.end(), array.types))
        return tables;

    tables.builtFor.assign(array.types, array.types + array.count);
    tables.required.assign(array.count, RuntimeTypeSet());
    tables.conflicting.assign(array.count, RuntimeTypeSet());
    tables.allowMultiple.clear();
    BuildComponentRequirementMaps(tables.required);
    AddRules(kConflicts, sizeof(kConflicts) / sizeof(kConflicts[0]), tables.conflicting);
    for (const char* name : kAllowMultiple)
        if (const RuntimeTypeInfo* type = FindRuntimeTypeByName(name))
            tables.allowMultiple.push_back(type);
    tables.scriptComponentType = FindRuntimeTypeByName("NuboBehaviour");
    tables.built = true;
    return tables;
}

// A null type or an index beyond the sets counts as having no rules.
const RuntimeTypeSet& SetOf(const std::vector<RuntimeTypeSet>& sets, const RuntimeTypeInfo* type)
{
    return type != nullptr && type->typeIndex < sets.size() ? sets[type->typeIndex] : s_NoTypes;
}

const RuntimeTypeInfo* TypeOfComponent(const GameObject& gameObject, int index)
{
    return GetRuntimeTypeFromIndex(static_cast<uint32_t>(gameObject.GetComponentTypeIndexAtIndex(index)));
}

// A derived component satisfies the question: a game object with a RectTransform holds a
// Transform.
bool HoldsComponentDerivedFrom(const GameObject& gameObject, const RuntimeTypeInfo* type)
{
    return gameObject.FindComponentOfType(type) != nullptr;
}

// Covers components that are planned but not yet on the game object, which
// HoldsComponentDerivedFrom cannot see.
bool PendingDerivesFrom(const ComponentRequestList& pending, const RuntimeTypeInfo* type)
{
    for (const ComponentRequest& request : pending)
        if (request.type->IsDerivedFrom(type))
            return true;
    return false;
}

void SetError(EngineString* error, const EngineString& message)
{
    if (error != nullptr)
        *error = message;
}

// The dot keeps lookalikes out: "ZizavEngine.UI" is accepted, "ZizavEngineExtras" is not.
bool IsScriptNamespace(const char* nameSpace)
{
    return nameSpace != nullptr && (StrICmp(nameSpace, "ZizavEngine") == 0 || BeginsWith(nameSpace, "ZizavEngine."));
}

// The managed class of a pending request: its script class, else that of its native type.
ScriptingClassPtr ManagedClassOf(const ScriptComponentRules& rules, const ComponentRequest& request)
{
    return request.scriptClass != nullptr ? request.scriptClass : rules.managedClassOfType(request.type);
}

// Null on either side means no relation, so callers can pass on the result of a lookup that found
// nothing.
bool IsSubclass(const ScriptComponentRules& rules, ScriptingClassPtr klass, ScriptingClassPtr parent)
{
    return klass != nullptr && parent != nullptr && rules.isSubclassOf(klass, parent);
}

// Applies the rules that belong to a script class, after its request has been put into pending.
// Recurses through CollectComponentsToAdd for the classes it requires, so their own rules are
// applied too. The caller has to make sure that script rules are installed; they are used here
// without a check.
int CollectScriptRules(GameObject& gameObject, ScriptingClassPtr scriptClass, ComponentRequestList& toAdd, ComponentRequestList& pending,
    EngineString* error)
{
    const ScriptComponentRules& rules = *s_ScriptRules;
    // A class without a script object skips the status check instead of being refused.
    if (Object* script = rules.findScriptForClass(scriptClass))
        if (!CanAddScriptBehaviour(script, error))
            return 0;

    // The answer is the class that carries the restriction, which may be a base of the one being
    // added. If Base allows one inclusion and both A and B derive from it, adding B beside an A is
    // refused.
    if (ScriptingClassPtr once = rules.parentTypeDisallowingMultipleInclusion(scriptClass))
    {
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Zizav::Component& component = gameObject.GetComponentAtIndex(i);
            if (!IsScriptComponent(component))
                continue;
            ScriptingClassPtr existing = rules.componentScriptClass(component);
            if (!IsSubclass(rules, existing, once))
                continue;
            // When the existing script is of a derived class, the longer message also names the
            // class that sets the limit, since the two names alone would not explain the refusal.
            if (existing == once)
                SetError(error, Format("Can't add '%s' to %s because a '%s' is already added to the game object!", rules.className(scriptClass),
                                    gameObject.GetName(), rules.className(existing)));
            else
                SetError(error, Format("Can't add '%s' to %s because a '%s' is already added to the game object!\nA GameObject can only contain one '%s' component.",
                                    rules.className(scriptClass), gameObject.GetName(), rules.className(existing), rules.className(once)));
            return 0;
        }
    }

    dynamic_array<ScriptingClassPtr> required(kMemTempAlloc);
    rules.requiredComponents(scriptClass, required);
    for (ScriptingClassPtr wanted : required)
    {
        if (wanted == nullptr)
            continue;
        bool met = false;
        // Planned components count as well as existing ones, so a class required by two scripts is
        // planned once, and scripts that require each other do not recurse without end.
        for (const ComponentRequest& request : pending)
            met = met || IsSubclass(rules, ManagedClassOf(rules, request), wanted);
        for (int i = 0; i < gameObject.GetComponentCount() && !met; ++i)
            met = IsComponentOfScriptingClass(gameObject.GetComponentAtIndex(i), wanted);
        if (met)
            continue;

        ComponentRequest request;
        // An engine class is looked up as a native type by its name. Any other class, or an engine
        // name that is no registered component, is treated as a script below.
        const RuntimeTypeInfo* native = IsScriptNamespace(rules.classNamespace(wanted)) ? FindRuntimeTypeByName(rules.className(wanted)) : nullptr;
        if (native != nullptr && native->IsDerivedFrom(TypeOf<Zizav::Component>()))
            request.type = native;
        else
        {
            Object* script = rules.findScriptForClass(wanted);
            // A required class with neither a native type nor a script is passed over; the
            // addition goes on without it.
            if (script == nullptr)
                continue;
            request.type = GetScriptComponentType();
            request.scriptClass = rules.scriptClassOf(script);
        }
        if (!CanAddRequiredComponent(gameObject, request.type, error))
            return 0;
        // Places the required component, and whatever it needs in turn, in toAdd before the script
        // that asked for it.
        if (!CollectComponentsToAdd(gameObject, request.type, request.scriptClass, toAdd, pending, error))
            return 0;
    }
    return 1;
}
}

namespace ComponentRequirements
{
const RuntimeTypeSet& RequiredTypes(const RuntimeTypeInfo* type)
{
    return SetOf(Tables().required, type);
}

const RuntimeTypeSet& ConflictingTypes(const RuntimeTypeInfo* type)
{
    return SetOf(Tables().conflicting, type);
}

// Asks about the exact type; a base class on the list does not count.
bool AllowsMultiple(const RuntimeTypeInfo* type)
{
    const RuntimeTypeSet& set = Tables().allowMultiple;
    return std::find(set.begin(), set.end(), type) != set.end();
}

// Ends the life of the sets, so references from RequiredTypes or ConflictingTypes must not be used
// afterwards.
void Clear()
{
    s_Tables.Destroy();
}
}

// Stores the pointer only, without copying the rules. Passing null returns to native rules alone.
void SetScriptComponentRules(const ScriptComponentRules* rules)
{
    s_ScriptRules = rules;
}

const ScriptComponentRules* GetScriptComponentRules()
{
    return s_ScriptRules;
}

const RuntimeTypeInfo* GetScriptComponentType()
{
    return Tables().scriptComponentType;
}

// Answers false while the script component type is not registered.
bool IsScriptComponent(const Zizav::Component& component)
{
    const RuntimeTypeInfo* type = GetScriptComponentType();
    return type != nullptr && component.IsDerivedFromType(type);
}

// Plans one component and all it requires without touching the game object. The type must not be
// null. For a TextMesh on an object with only a Transform, pending becomes TextMesh, MeshRenderer,
// while toAdd becomes MeshRenderer, TextMesh: a request enters pending before its requirements are
// looked at and toAdd after them. On a refusal both lists may be partly filled and have to be
// thrown away.
int CollectComponentsToAdd(GameObject& gameObject, const RuntimeTypeInfo* type, ScriptingClassPtr scriptClass, ComponentRequestList& toAdd,
    ComponentRequestList& pending, EngineString* error)
{
    const char* typeName = type->className;
    const char* objectName = gameObject.GetName();
    if (gameObject.IsBeingDestroyed())
    {
        SetError(error, EngineString("Can't add component to object that is being destroyed."));
        return 0;
    }
    if (!type->IsDerivedFrom(TypeOf<Zizav::Component>()))
    {
        SetError(error, Format("Can't add component because '%s' is not derived from Component.", typeName));
        return 0;
    }

    // Existing components are tested for derivation, so a rule against Collider also catches a
    // BoxCollider.
    const RuntimeTypeSet& conflicts = ComponentRequirements::ConflictingTypes(type);
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        const RuntimeTypeInfo* existing = TypeOfComponent(gameObject, i);
        for (const RuntimeTypeInfo* conflict : conflicts)
        {
            if (existing == nullptr || !existing->IsDerivedFrom(conflict))
                continue;
            SetError(error, Format("Can't add component '%s' to %s because it conflicts with the existing '%s' derived component!", typeName, objectName,
                                existing->className));
            return 0;
        }
    }
    // The same test against the plan, since two components that are both still to be created can
    // conflict as well.
    for (const ComponentRequest& request : pending)
    {
        for (const RuntimeTypeInfo* conflict : conflicts)
        {
            if (!request.type->IsDerivedFrom(conflict))
                continue;
            SetError(error, Format("Can't add component '%s' to %s because it conflicts with the '%s' derived component!", typeName, objectName, conflict->className));
            return 0;
        }
    }

    // Transforms are never multiple: adding one replaces the game object's transform.
    if (!type->IsDerivedFrom(TypeOf<Transform>()) && HoldsComponentDerivedFrom(gameObject, type) && !ComponentRequirements::AllowsMultiple(type))
    {
        // A held component of a derived class counts too, while the permission for several is
        // asked of the requested type.
        SetError(error, Format("Can't add component '%s' to %s because such a component is already added to the game object!", typeName, objectName));
        return 0;
    }
    // Both conditions are needed: the flag does not block objects that are not persistent.
    if (gameObject.IsPersistent() && (gameObject.GetHideFlags() & kNotEditableHideFlag) != 0)
    {
        SetError(error, Format("Can't add component '%s' to %s because the game object is a generated prefab and can only be modified through an AssetPostprocessor.",
                            typeName, objectName));
        return 0;
    }
    // Tested after the conflicts and duplicates, so those messages win for an abstract class that
    // also breaks one of these rules.
    if (type->isAbstract)
    {
        SetError(error, Format("Cannot add component of type '%s' because it is abstract. Add component of type that is derived from '%s' instead.",
                            typeName, typeName));
        return 0;
    }

    // Has to come before the requirements are followed. They then find this request in pending,
    // which ends cycles and lets a requirement be met by the component being added.
    pending.push_back(ComponentRequest {type, scriptClass});

    // The set is fetched again in each round rather than held by reference across the recursive
    // call, which looks into the tables itself.
    for (size_t i = 0; i < ComponentRequirements::RequiredTypes(type).size(); ++i)
    {
        const RuntimeTypeInfo* required = ComponentRequirements::RequiredTypes(type)[i];
        // One suitable component is enough, whether held or planned, so an existing RectTransform
        // saves adding a Transform.
        if (HoldsComponentDerivedFrom(gameObject, required) || PendingDerivesFrom(pending, required))
            continue;
        if (!CanAddRequiredComponent(gameObject, required, error))
            return 0;
        if (!CollectComponentsToAdd(gameObject, required, nullptr, toAdd, pending, error))
            return 0;
    }

    // Script rules apply to the script component type itself and only with a class given; a bare
    // request for the type is handled by the native rules alone.
    if (type == GetScriptComponentType() && scriptClass != nullptr && s_ScriptRules != nullptr)
        if (!CollectScriptRules(gameObject, scriptClass, toAdd, pending, error))
            return 0;

    // Added last, so that AddComponent creates the requirements first and the requested component
    // ends the list.
    toAdd.push_back(ComponentRequest {type, scriptClass});
    return 1;
}

// A concrete class can be created without asking, but for an abstract one there is a choice
// between its derived classes, which is left to the user. The message lists the candidates, as in
// "'BoxCollider' or 'SphereCollider'".
int CanAddRequiredComponent(GameObject& gameObject, const RuntimeTypeInfo* required, EngineString* error)
{
    if (!required->isAbstract)
        return 1;
    // Spares the search through the registry when nobody will read the message.
    if (error == nullptr)
        return 0;
    dynamic_array<const RuntimeTypeInfo*> concrete(kMemTempAlloc);
    FindAllDerivedRuntimeTypes(required, concrete, 1);
    EngineString names;
    for (size_t i = 0; i < concrete.size(); ++i)
    {
        if (i != 0)
            names += " or ";
        names += Format("'%s'", concrete[i]->className);
    }
    *error = Format("Adding component failed. Add required component of type %s to the game object '%s' first.", names.c_str(), gameObject.GetName());
    return 0;
}

// Without installed rules any script that is not null is accepted, as there is nothing to ask for
// its status.
int CanAddScriptBehaviour(Object* script, EngineString* error)
{
    if (script == nullptr)
    {
        SetError(error, EngineString("Can't add script behaviour because the script couldn't be found."));
        return 0;
    }
    const ScriptComponentRules* rules = s_ScriptRules;
    if (rules == nullptr)
        return 1;
    const int status = rules->scriptTypeStatus(script);
    if (status == 0)
        return 1;
    const char* name = rules->scriptName(script);
    // The order decides which message appears when several apply: a file name mismatch comes
    // before the editor script test, and that test before the remaining status codes. Unlisted
    // codes get the message about the base class.
    if (status == -3)
        SetError(error, Format("Can't add script behaviour %s. The scripts file name does not match the name of the class defined in the script!", name));
    else if (rules->isEditorScript(script))
        SetError(error, Format("Can't add script behaviour %s because it is an editor script. To attach a script it needs to be outside the 'Editor' folder.", name));
    else if (status == -5)
        SetError(error, Format("Can't add script behaviour %s. The script can't be an interface!", name));
    else if (status == -4)
        SetError(error, Format("Can't add script behaviour %s. The script class can't be abstract!", name));
    else if (status == -1)
        SetError(error, Format("Script %s has not finished compilation yet. Please wait until compilation of the script has finished and try again.", name));
    else if (status == -6)
        SetError(error, Format("Can't add script behaviour %s. Generic NuboBehaviours are not supported!", name));
    else
        SetError(error, Format("Can't add script behaviour %s. The script needs to derive from NuboBehaviour!", name));
    return 0;
}

// Only answers whether removal is allowed; nothing is removed here. A component without a game
// object, or not listed on the one it names, gives 0 without a message.
int CanRemoveComponent(Zizav::Component& component, EngineString* error)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr || gameObject->GetComponentIndex(&component) == -1)
        return 0;
    const RuntimeTypeInfo* type = component.GetRuntimeType();
    if (type == TypeOf<Transform>())
    {
        SetError(error, Format("Can't destroy Transform component of '%s'. If you want to destroy the game object, please call 'Destroy' on the game object instead. Destroying the transform component is not allowed.",
                            gameObject->GetName()));
        return 0;
    }

    const ScriptComponentRules* rules = s_ScriptRules;
    const bool script = IsScriptComponent(component) && rules != nullptr;
    // Scripts share one native type, so they are told apart by their script class below.
    ScriptingClassPtr scriptClass = script ? rules->componentScriptClass(component) : nullptr;
    EngineString dependents;
    // Counts the component itself too, so 2 or more means that another of its kind stays behind
    // and can serve the dependents.
    int sameKind = 0;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Zizav::Component& other = gameObject->GetComponentAtIndex(i);
        const RuntimeTypeInfo* otherType = TypeOfComponent(*gameObject, i);
        const RuntimeTypeSet& needs = ComponentRequirements::RequiredTypes(otherType);
        if (std::find(needs.begin(), needs.end(), type) != needs.end())
        {
            if (!dependents.empty())
                dependents += ", ";
            dependents += otherType->className;
        }
        if (script)
            sameKind += IsScriptComponent(other) && rules->componentScriptClass(other) == scriptClass ? 1 : 0;
        else
            sameKind += otherType == type ? 1 : 0;
    }
    // For a single Rigidbody next to a HingeJoint, sameKind is 1 and dependents is "HingeJoint",
    // so removal is refused. With a second component of the same kind it would be allowed despite
    // the dependents.
    if (sameKind < 2 && !dependents.empty())
    {
        const EngineString displayName = script ? Format("%s (Script)", rules->className(scriptClass)) : EngineString(type->className);
        SetError(error, Format("Can't remove %s because %s depends on it", displayName.c_str(), dependents.c_str()));
        return 0;
    }
    // Success clears the caller's string, so text from an earlier check does not remain.
    SetError(error, EngineString(""));
    return 1;
}

// Compares in terms of managed classes, which lets one question cover scripts and native
// components. Answers false without rules or without a class to compare with.
bool IsComponentOfScriptingClass(const Zizav::Component& component, ScriptingClassPtr klass)
{
    const ScriptComponentRules* rules = s_ScriptRules;
    if (rules == nullptr || klass == nullptr)
        return false;
    ScriptingClassPtr managed = IsScriptComponent(component) ? rules->componentScriptClass(component) : rules->managedClassOfType(component.GetRuntimeType());
    return IsSubclass(*rules, managed, klass);
}

// Plans first and creates afterwards, so a refusal leaves the game object as it was. A null type
// answers null without a message.
Zizav::Component* AddComponent(GameObject& gameObject, const RuntimeTypeInfo* type, ScriptingClassPtr scriptClass, EngineString* error)
{
    if (type == nullptr)
        return nullptr;
    ComponentRequestList toAdd(kMemTempAlloc);
    ComponentRequestList pending(kMemTempAlloc);
    if (!CollectComponentsToAdd(gameObject, type, scriptClass, toAdd, pending, error))
        return nullptr;
    Zizav::Component* last = nullptr;
    // Kept before any component is created, because the game object may be gone later and could
    // not be asked for its ID then.
    const int32_t gameObjectID = gameObject.GetInstanceID();
    for (const ComponentRequest& request : toAdd)
    {
        Object* script = request.scriptClass != nullptr && s_ScriptRules != nullptr ? s_ScriptRules->findScriptForClass(request.scriptClass) : nullptr;
        EngineString text;
        last = CreateComponent(gameObject, request.type, request.scriptClass, script, &text);
        // Appends, so messages from several creations in one call are all kept, behind any text
        // the caller's string already held.
        if (error != nullptr && !text.empty())
            *error += text;
        // A new component's script may have destroyed the game object with everything on it.
        if (Object::IDToPointer(gameObjectID) != &gameObject)
            return nullptr;
    }
    // The requested component, as the plan ends with it; the components it required are not
    // reported.
    return last;
}

namespace
{
Zizav::Component* AddComponentWithRules(GameObject& gameObject, const RuntimeTypeInfo* type, EngineString* error)
{
    return AddComponent(gameObject, type, nullptr, error);
}

// Separates two reasons for a null answer: found stays false when no script has the name, and is
// true when a script exists but could not be added.
Zizav::Component* AddScriptComponentNamed(GameObject& gameObject, const char* className, bool& found, EngineString* error)
{
    const ScriptComponentRules* rules = s_ScriptRules;
    // This function is optional in the rules and is tested before use, unlike the others called in
    // this code.
    Object* script = rules != nullptr && rules->findScriptByClassName != nullptr ? rules->findScriptByClassName(className) : nullptr;
    found = script != nullptr;
    if (!found)
        return nullptr;
    return AddComponent(gameObject, GetScriptComponentType(), rules->scriptClassOf(script), error);
}
}

// Connects these rules to the hooks for adding components by type and by script class name.
void InstallComponentRules()
{
    SetAddComponentRulesHook(&AddComponentWithRules);
    SetAddScriptComponentByNameHook(&AddScriptComponentNamed);
}

// Creates one component without checking any rule; that is the work of CollectComponentsToAdd.
// Types other than the script component, and scripts while no rules are installed, go to the
// overload without a script.
Zizav::Component* CreateComponent(GameObject& gameObject, const RuntimeTypeInfo* type, ScriptingClassPtr scriptClass, Object* script, EngineString* error)
{
    const ScriptComponentRules* rules = s_ScriptRules;
    if (type == nullptr || type != GetScriptComponentType() || rules == nullptr)
        return CreateComponent(gameObject, type, error);

    Object* object = Object::CreateFromType(TypeOf<Zizav::Component>(), type, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
    {
        SetError(error, Format("Failure to create component of type '%s' (0x%08X)", type->className, static_cast<unsigned>(type->classID)));
        return nullptr;
    }
    object->Reset();
    Zizav::Component* component = static_cast<Zizav::Component*>(object);
    // Kept for the checks below: once script code has run, the pointer may be stale, and looking
    // up the ID tells this without touching the object.
    const int32_t instanceID = component->GetInstanceID();
    // Attached before the script is assigned, so script code that runs during the assignment
    // already finds its game object.
    gameObject.AddComponentInternal(component);
    // Script code runs here and may destroy the component.
    rules->assignScript(*component, script, scriptClass);
    if (Object::IDToPointer(instanceID) != component)
        return nullptr;
    // The Reset above ran on a component without a script; this one runs with the script assigned.
    // The message and OnLoaded follow, so listeners and loading code meet a component that has
    // been reset.
    component->Reset();
    component->ResetOnAdd();
    MessageData data;
    data.SetData(static_cast<Object*>(component), TypeOf<Zizav::Component>());
    gameObject.SendMessage(kOnDidAddComponent, data);
    component->OnLoaded(4);
    // Tested again because the message and OnLoaded may also have led to its destruction. The
    // caller gets null rather than a stale pointer, with no message.
    if (Object::IDToPointer(instanceID) != component)
        return nullptr;
    return component;
}

// OnLoaded comes last so that it works from the reset values instead of the earlier ones.
void ResetObjectToDefaults(Object& object)
{
    object.Reset();
    object.ResetOnAdd();
    object.OnLoaded(0);
}
