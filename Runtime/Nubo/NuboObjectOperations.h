#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

class GameObject;
class Object;
struct RuntimeTypeInfo;

// Script-facing operations on engine objects.
namespace Scripting
{
// The object's wrapper, made on first use from the script class of its type or of its nearest
// base that has one; null for null or when no type has a class.
ScriptingObjectPtr ScriptingWrapperFor(Object* object);
// The wrapper of the object the ID names (loading it when needed); null for 0 or unknown IDs.
ScriptingObjectPtr InstanceIDToScriptObject(int32_t instanceID);
// 0 for null or a wrapper whose object is gone.
int32_t GetInstanceIDFromScriptingWrapper(ScriptingObjectPtr wrapper);

// Calls the named method of every script component of the game object, in component order;
// false when the game object is inactive or none has the method.
bool SendMessage(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument);
// The same over the game object and all its descendants (depth first, children in order).
bool BroadcastMessage(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument);
// The same over the game object and its ancestors up to the root.
bool SendMessageUpwards(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument);

// A script's Destroy: a delay of 0 or less disables the behaviours (of a game object and of its
// direct children) at once; the destruction runs in the first delayed-call pass after the delay.
void DestroyObjectFromScript(int32_t instanceID, float delay);
void DestroyObjectImmediateFromScript(Object* object);
// Deletes a loaded asset so that it can be loaded again from its file; scene objects, game
// objects, components and bundles are refused with a logged error. Null does nothing.
void UnloadAssetFromScript(Object* object);
// A script `new` of a ScriptableObject class: binds a new script data object to the wrapper
// (warning that CreateInstance is the way); nothing when the wrapper already has its object.
void CreateScriptableObjectForWrapper(ScriptingObjectPtr wrapper);

// A new script data object of the System.Type's class (one derived from ScriptableObject),
// reset and, when asked, woken (Awake and OnEnable); its script instance, or null.
ScriptingObjectPtr CreateScriptableObjectFromType(ScriptingObjectPtr systemType, bool callAwake);
}

// Script queries over engine objects.
namespace Scripting
{
// The engine type behind objects of the script class: script components and script data are
// NuboBehaviour, other classes the nearest engine type named like the class or a base; null for
// classes not derived from ZizavEngine.Object.
const RuntimeTypeInfo* FindEngineTypeForScriptClass(ScriptingClassPtr klass);
// The live scene objects of the script type's engine type whose wrappers are of the type, as
// an array of the type; null (with an error) for a null or non-engine type.
ScriptingArrayPtr FindObjectsOfType(ScriptingObjectPtr systemType);
// The game object's first component of the engine type of that name, else its first script
// component whose instance is of the script class of that name; null when none is.
ScriptingObjectPtr GetComponentByName(GameObject& gameObject, const char* name);
}

// The registration of the object query entry points scripts call.
void RegisterObjectQueryInternalCalls();
