#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

struct NativeMessageValue;

// The player-loop step that delivers the native plugins' queued messages, once per frame after
// the scripts' updates: each goes, as a script string, to the named method of the script
// components of the active game object found by name or path. Undeliverable messages are
// reported on the console and dropped. Main thread.
void DeliverNativeSendMessages();

// A boxed Int32 or Single, a string, or an object array of the converted elements; null for
// the none kind, an unknown kind, and whatever lies more than 10 list levels deep.
ScriptingObjectPtr NativeMessageValueToScriptObject(const NativeMessageValue& value);
