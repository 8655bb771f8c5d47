#pragma once

#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Utilities/EngineString.h"

// Small services the rest of the scripting bridge stands on.

// UTF-16 to a UTF-8 engine string; null gives "".
EngineString ScriptingStringToCoreString(ScriptingStringPtr string);
std::int32_t scripting_string_length_or_zero(ScriptingStringPtr string);

// A new, unconstructed script object; null for a null class.
ScriptingObjectPtr CreateScriptObject(ScriptingClassPtr klass);

// Engine threads call this before touching script objects: nothing on the main thread,
// otherwise the thread is attached to the domain unless the runtime knows it already.
void AttachCurrentThreadToScripting(ScriptingDomainPtr domain);
// Threads stay attached.
void DetachCurrentThreadFromScripting();

// Calls the core module's ZizavSynchronizationContext.InitializeSynchronizationContext.
void InitializeSynchronizationContext();
// Calls UnhandledExceptionHandler.RegisterUECatcher, then ClassLibraryInitializer.Init, of the
// engine's script module while the script runtime starts; an exception is logged, a missing
// class or method skipped.
void RegisterUnhandledExceptionCatcher();
void InitializeClassLibrary();
// Tells the scripts' trace clean-up the folder to cut from file names (a "/" is appended to a
// non-empty one); nothing when the core module has no such method. A raised exception is logged.
void SetScriptProjectFolder(const EngineString& folder);
