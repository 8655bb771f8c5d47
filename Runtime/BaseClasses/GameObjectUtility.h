#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Utilities/EngineString.h"

// Making and unmaking game objects and components from code. The add-component rules
// (required, conflicting and multiple components) live in the game code above this library:
// once their hook is installed, AddComponent (and so AddComponentByName and the creation of
// game objects with components) goes through them; without it only the checks that need no
// table run.

using AddComponentRulesHook = Zizav::Component* (*)(GameObject& gameObject, const RuntimeTypeInfo* type, EngineString* error);
// Null removes the hook.
void SetAddComponentRulesHook(AddComponentRulesHook hook);
// Adds the script component whose script asset has the class name; found tells whether there
// is such a script. Installed with the rules, since script assets live above this library.
using AddScriptComponentByNameHook = Zizav::Component* (*)(GameObject& gameObject, const char* className, bool& found, EngineString* error);
void SetAddScriptComponentByNameHook(AddScriptComponentByNameHook hook);

// Creates, appends, resets and initializes a component; no rule is checked, no message sent.
Zizav::Component* AddComponentUnchecked(GameObject& gameObject, const RuntimeTypeInfo* type);
// Creates a component of the type: a Transform-derived one goes to the front or replaces the
// transform; "OnDidAddComponent" is sent; failures write their message into error when given.
Zizav::Component* CreateComponent(GameObject& gameObject, const RuntimeTypeInfo* type, EngineString* error);
Zizav::Component* AddComponent(GameObject& gameObject, const RuntimeTypeInfo* type, EngineString* error = nullptr);
// By native class name (a "ZizavEngine." prefix is dropped), else by the class name of a
// script asset.
Zizav::Component* AddComponentByName(GameObject& gameObject, const char* className, EngineString* error = nullptr);
// Adds each named component (the list ends with null), logging each failure as an error.
void AddComponentsByName(GameObject& gameObject, const char* firstName, ...) __attribute__((sentinel));

// A new active game object with the named components (the list ends with null).
GameObject& CreateGameObjectWithComponents(const char* name, const char* firstName, ...) __attribute__((sentinel));
// With the hide flags set first; activated only when activate is exactly 1.
GameObject& CreateGameObject(const char* name, int activate, uint32_t hideFlags, const char* firstName, ...) __attribute__((sentinel));

// Destroys the game object with its whole hierarchy at once: deactivation, the being-destroyed
// mark and component notifications, detaching from the parent, then deletion children first.
void DestroyGameObjectHierarchy(GameObject& gameObject);
