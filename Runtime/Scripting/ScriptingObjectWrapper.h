#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

class Object;
class ScriptingGCHandle;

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

// The script object that stands for a native record (not an engine object) which keeps it
// through its handle: the handle's live target, else a new object of the class held by a strong
// handle, with the record's address in its first field. Null for a null record.
ScriptingObjectPtr GetOrCreateCompanionObject(void* record, ScriptingGCHandle& handle, ScriptingClassPtr klass);

} // namespace Scripting
