#pragma once

#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class GameObject;
class Object;
class Transform;
struct MessageIdentifier;
struct RuntimeTypeInfo;
namespace Zizav
{
class Component;
}

// Queries over the live game objects: tags, finding by tag, broadcasting, component searches
// through the hierarchy, hierarchy paths and the text form of objects.

// The tag's number, or -1 after logging "Tag: tag name is null or empty." or
// "Tag: %s is not defined." as errors with the context object's instance ID (0 without one).
int StringToTagOrLog(const char* name, const Object* context);

// The active game objects with the tag, in the order they entered the tagged list; tag 0 is
// never found.
GameObject* FindGameObjectWithTag(uint32_t tag);
void FindGameObjectsWithTag(uint32_t tag, dynamic_array<GameObject*>& result);
// The first game object tagged "MainCamera" whose camera component is enabled; its camera.
Zizav::Component* FindMainCamera();

// Sends to every game object (in ascending instance-ID order) that still exists and is active
// in the hierarchy when its turn comes; game objects created meanwhile are not reached.
void SendMessageToAllGameObjects(const MessageIdentifier& message, const RuntimeTypeInfo* parameterType, intptr_t value, intptr_t extra = 0);

Zizav::Component* GetComponentWithScript(GameObject& gameObject, const RuntimeTypeInfo* type);
// Depth first, parent before children; inactive game objects only with includeInactive.
void GetComponentsInChildren(GameObject& gameObject, bool includeInactive, const RuntimeTypeInfo* type, dynamic_array<Zizav::Component*>& result);
Zizav::Component* GetComponentInParent(GameObject& gameObject, const RuntimeTypeInfo* type);
// A component's game object's transform, a game object's transform, null for anything else.
Transform* GetTransformOf(Object* object);

// "Root/Parent/Cube" for a game object or a component; empty for other objects.
EngineString GetHierarchyPath(Object* object);
// "Scene hierarchy path \"Root/Parent/Cube\"", or empty.
EngineString GetSceneHierarchyPathText(Object* object);
// "name (ZizavEngine.Class)"; "null" for null.
EngineString ObjectToString(Object* object);
