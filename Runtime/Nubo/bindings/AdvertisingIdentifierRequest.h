#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// Scripts ask for the device's advertising identifier with a callback of (identifier, tracking
// enabled, error text). Every request is answered at once, on the calling thread: the callback
// is called and let go before this returns true. A callback that is gone is let go uncalled.
bool RequestAdvertisingIdentifier(ScriptingObjectPtr callback);
