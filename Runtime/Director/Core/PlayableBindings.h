#pragma once

// The script faces of playables, outputs and graphs: a script names each by a handle of the
// record's address and the version it had, and every internal call checks the handle before
// touching what it names.

#include "Runtime/Director/Core/PlayableHandles.h"

#include <cstdint>

class Playable;
class PlayableGraph;
class PlayableOutput;

// The script value types' layout: address, then version.
struct ScriptPlayableHandle
{
    PlayableHandleRecord* pointer;
    int32_t version;
};
using ScriptPlayableOutputHandle = ScriptPlayableHandle;
using ScriptPlayableGraphHandle = ScriptPlayableHandle;

ScriptPlayableHandle ScriptHandleOf(Playable& playable);
ScriptPlayableOutputHandle ScriptHandleOf(PlayableOutput& output);
ScriptPlayableGraphHandle ScriptHandleOf(PlayableGraph& graph);

// The named object, or the script exception for a handle that names nothing: version 0 an
// ArgumentException, a stale version an InvalidOperationException, a null address an
// ArgumentNullException. The handle arrives as the script passes it: a pointer to a record in
// the layout of ScriptPlayableHandle, copied before it is read.
Playable& PlayableFromScriptHandle(const void* handle);
PlayableOutput& OutputFromScriptHandle(const void* handle);
PlayableGraph& GraphFromScriptHandle(const void* handle);

void RegisterPlayableInternalCalls();
