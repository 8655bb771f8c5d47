#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

class GameObject;
class Object;

// Script-facing operations on engine objects.
namespace Scripting
{
// The object's wrapper, made on first use from the script class of its type or of its nearest
// base that has one; null for null or when no type has a class.
ScriptingObjectPtr ScriptingWrapperFor(Object* object);
// Calls the named method of every script component of the game object, in component order;
// false when the game object is inactive or none has the method.
bool SendMessage(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument);
}
