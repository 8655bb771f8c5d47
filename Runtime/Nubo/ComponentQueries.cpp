/*
 * Answers script searches for components by type. QueryComponents resolves the System.Type to a
 * class, picks one of three ways to match it, collects native component pointers, and then hands
 * out their wrappers as one object, a new array or the contents of a script list.
 * GetComponentFastPath asks the game object directly for engine types and falls back to the same
 * query for the rest. Both rely on the NuboManager tables to recognise engine types; without a
 * manager, a class that is not an interface is matched as a script class.
 */
#include "Runtime/Nubo/ComponentQueries.h"

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/Layout.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/CoreScriptingClasses.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Scripting/NuboManager.h"
#include "Runtime/Transform/Transform.h"

namespace
{
enum class MatchKind
{
    kEngineType,
    kScriptClass,
    kInterface,
};

// `engineType` is set for kEngineType and null for the other two kinds; `klass` is set for all
// three.
struct Matcher
{
    MatchKind kind;
    const RuntimeTypeInfo* engineType;
    ScriptingClassPtr klass;
};

// The engine type the scripting manager pairs with the class, or null (also before the manager
// has built its tables).
const RuntimeTypeInfo* EngineTypeOfClass(ScriptingClassPtr klass)
{
    const NuboManager* manager = FindNuboManager();
    return manager != nullptr ? manager->FindEngineTypeForClass(klass) : nullptr;
}

// A script component's own class, else the class the manager's table gives the component's type.
ScriptingClassPtr ClassOfComponent(const Zizav::Component& component)
{
    // The type must be exactly NuboBehaviour before the cast; other components have no script
    // class of their own.
    if (component.GetRuntimeType() == TypeOf<NuboBehaviour>())
        return static_cast<const NuboBehaviour&>(component).GetScriptClass();
    const NuboManager* manager = FindNuboManager();
    return manager != nullptr ? manager->GetScriptClassForEngineType(component.GetRuntimeType()) : nullptr;
}

bool Matches(const Matcher& matcher, const Zizav::Component& component)
{
    switch (matcher.kind)
    {
    case MatchKind::kEngineType:
        return component.IsDerivedFromType(matcher.engineType);
    case MatchKind::kScriptClass:
    {
        if (component.GetRuntimeType() != TypeOf<NuboBehaviour>())
            return false;
        ScriptingClassPtr klass = static_cast<const NuboBehaviour&>(component).GetScriptClass();
        // The class itself counts as its own parent here, so a search for Recorder returns a
        // Recorder as well as its subclass Derived. A behaviour without a class never matches.
        return klass != nullptr && scripting_class_has_parent(klass, matcher.klass);
    }
    case MatchKind::kInterface:
    {
        // Engine components are tested too, through the class paired with their type; without a
        // manager only script components can match an interface.
        ScriptingClassPtr klass = ClassOfComponent(component);
        return klass != nullptr && scripting_class_is_subclass_of(klass, matcher.klass);
    }
    }
    return false;
}

// Adds the game object's matches; true when the search is to stop (first only, found).
bool SearchGameObject(const Matcher& matcher, const GameObject& gameObject, bool checkActive, bool firstOnly, dynamic_array<Zizav::Component*>& found)
{
    if (checkActive && !gameObject.IsActiveInHierarchy())
        return false;
    // Matches are added in component order, which fixes the order of the results and which one a
    // first-only search returns.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Zizav::Component& component = gameObject.GetComponentAtIndex(i);
        if (!Matches(matcher, component))
            continue;
        found.push_back(&component);
        if (firstOnly)
            return true;
    }
    return false;
}

// Walks depth first: a child's own components come before those of its descendants, and these
// before the next sibling's. A true result passes up through the recursion and ends the whole
// search.
bool SearchChildren(const Matcher& matcher, const GameObject& gameObject, const ComponentQuery& query, dynamic_array<Zizav::Component*>& found)
{
    Transform* transform = gameObject.QueryTransform();
    if (transform == nullptr)
        return false;
    for (int i = 0; i < transform->GetChildCount(); ++i)
    {
        const GameObject& child = transform->GetChild(i).GetGameObject();
        // Skipping an inactive child also skips everything below it, so testing the object's own
        // flag is enough on the way down. The starting object is not tested, so a search from an
        // inactive one still looks at it and its active children.
        if (!query.includeInactive && !child.IsSelfActive())
            continue;
        if (SearchGameObject(matcher, child, false, query.firstOnly, found) || SearchChildren(matcher, child, query, found))
            return true;
    }
    return false;
}

// Returns a reference into the list object, so assigning to it replaces the list's own array. The
// argument must be a script List`1, as the offset is applied unchecked.
ScriptingArrayPtr& ListItems(ScriptingObjectPtr list)
{
    return *reinterpret_cast<ScriptingArrayPtr*>(reinterpret_cast<char*>(list) + plat::do2rur::layout::kListItemsOffset);
}

int32_t& ListInt(ScriptingObjectPtr list, size_t offset)
{
    return *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(list) + offset);
}
}

namespace Scripting
{
ScriptingObjectPtr QueryComponents(const ComponentQuery& query)
{
    ScriptingClassPtr klass = query.type != nullptr ? scripting_class_from_system_type(query.type) : nullptr;
    if (klass == nullptr)
        RaiseArgumentException("Type cannot be null.");
    Matcher matcher {MatchKind::kInterface, nullptr, klass};
    // The engine pairing is tried first, then the interface test; what remains is a script class.
    // Component therefore matches by native type and also finds the transform.
    if (const RuntimeTypeInfo* type = EngineTypeOfClass(klass))
        matcher = Matcher {MatchKind::kEngineType, type, klass};
    else if (!scripting_class_is_interface(klass))
        matcher.kind = MatchKind::kScriptClass;

    dynamic_array<Zizav::Component*> found(kMemTempAlloc);
    GameObject& gameObject = *query.gameObject;
    if (!query.recursive)
        SearchGameObject(matcher, gameObject, false, query.firstOnly, found);
    else if (query.direction == 1)
    {
        for (GameObject* current = &gameObject; current != nullptr;)
        {
            // On the way up each object is tested for being active in the hierarchy, the starting
            // one included, and an inactive one is passed over without ending the climb.
            if (SearchGameObject(matcher, *current, !query.includeInactive, query.firstOnly, found))
                break;
            Transform* transform = current->QueryTransform();
            Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
            current = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
        }
    }
    else if (!SearchGameObject(matcher, gameObject, false, query.firstOnly, found))
        SearchChildren(matcher, gameObject, query, found);

    if (query.firstOnly)
        return found.empty() ? nullptr : ScriptingWrapperFor(found[0]);
    ScriptingClassPtr elementClass = query.typedResult ? klass : FindClass("ZizavEngine.dll", "ZizavEngine", "Component");
    const size_t count = found.size();
    if (query.resultList != nullptr)
    {
        ScriptingArrayPtr& items = ListItems(query.resultList);
        // An array that is long enough is kept: with two slots and no matches, the list keeps its
        // array and just gets size 0.
        if (items == nullptr || scripting_array_length(items) < count)
            items = scripting_array_new(elementClass, static_cast<int32_t>(plat::do2rur::layout::kReferenceSize), count);
        for (size_t i = 0; i < count; ++i)
            scripting_array_set_ref(items, i, ScriptingWrapperFor(found[i]));
        ListInt(query.resultList, plat::do2rur::layout::kListSizeOffset) = static_cast<int32_t>(count);
        // Script enumerators compare this version, so a loop running over the list notices that it
        // was refilled.
        ++ListInt(query.resultList, plat::do2rur::layout::kListVersionOffset);
        return nullptr;
    }
    ScriptingArrayPtr array = scripting_array_new(elementClass, static_cast<int32_t>(plat::do2rur::layout::kReferenceSize), count);
    for (size_t i = 0; i < count; ++i)
        scripting_array_set_ref(array, i, ScriptingWrapperFor(found[i]));
    return array;
}

// An engine type is answered by the game object itself, without building a result array. A null
// type falls through to QueryComponents, which raises the exception.
ScriptingObjectPtr GetComponentFastPath(GameObject& gameObject, ScriptingObjectPtr type)
{
    ScriptingClassPtr klass = type != nullptr ? scripting_class_from_system_type(type) : nullptr;
    if (klass != nullptr)
        if (const RuntimeTypeInfo* engineType = EngineTypeOfClass(klass))
            return ScriptingWrapperFor(gameObject.FindComponentOfType(engineType));
    // `recursive` stays false, so the search covers this game object alone, active or not.
    ComponentQuery query;
    query.gameObject = &gameObject;
    query.type = type;
    query.firstOnly = true;
    query.includeInactive = true;
    query.typedResult = true;
    return QueryComponents(query);
}
}
