#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

class Object;

// The script wrapper of an engine object: a ZizavEngine.Object script object whose first
// field holds the native object, kept by the object through its GC handle.
namespace Scripting
{

// Null for a null wrapper.
Object* GetCachedPtrFromScriptingWrapper(ScriptingObjectPtr wrapper);
void SetCachedPtrOnScriptingWrapper(ScriptingObjectPtr wrapper, Object* nativeObject);

// Binds a new wrapper to the object unless it has one; answers the wrapper in effect. Under
// the object-creation lock, so of two threads binding at once the first wins.
ScriptingObjectPtr ConnectScriptingWrapperToObject(ScriptingObjectPtr wrapper, Object* nativeObject);

} // namespace Scripting
