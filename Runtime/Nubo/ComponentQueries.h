#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

class GameObject;

// A script's search for components by type: one or all, on the game object alone, with its
// descendants or with its ancestors.
struct ComponentQuery
{
    GameObject* gameObject = nullptr;
    // The System.Type object of an engine component type, a script class or an interface.
    ScriptingObjectPtr type = nullptr;
    // A script List`1 to fill, or null for a new array.
    ScriptingObjectPtr resultList = nullptr;
    bool recursive = false;
    bool firstOnly = false;
    bool includeInactive = false;
    // 0 the game object and its descendants, 1 the game object and its ancestors.
    int32_t direction = 0;
    // The element class of a new array: the requested class, else ZizavEngine.Component.
    bool typedResult = false;
};

namespace Scripting
{
// The first match's wrapper (first only), a new array of the matches, or null after filling the
// list. A null type raises ArgumentException "Type cannot be null.".
ScriptingObjectPtr QueryComponents(const ComponentQuery& query);
ScriptingObjectPtr GetComponentFastPath(GameObject& gameObject, ScriptingObjectPtr type);
}
