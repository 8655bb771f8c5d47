#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

class AsyncOperation;

namespace Scripting
{
// A new script AsyncOperation for the engine operation, taking over the caller's reference;
// the operation holds the script object until its completion has been delivered.
ScriptingObjectPtr WrapAsyncOperation(AsyncOperation* operation);
// The engine operation of a script AsyncOperation, or null.
AsyncOperation* NativeOperationOf(ScriptingObjectPtr wrapper);
}

// The scene, scene-manager and asynchronous-operation internal calls, and the bridges that hand
// the engine's scene events to the script scene manager.
void RegisterSceneInternalCalls();
