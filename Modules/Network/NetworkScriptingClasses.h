#pragma once

#include <cstdint>

#include "Modules/Network/NetworkViewID.h"
#include "Runtime/Scripting/ScriptingTypes.h"

class StatePacker;

// The network module's script classes, found by name. An entry is null while its assembly is
// not registered; once found it is kept.
struct NetworkScriptingClasses
{
    ScriptingClassPtr networkPlayer;      // ZizavEngine.NetworkPlayer
    ScriptingClassPtr networkViewID;      // ZizavEngine.NetworkViewID
    ScriptingClassPtr networkMessageInfo; // ZizavEngine.NetworkMessageInfo
    ScriptingClassPtr bitStream;          // ZizavEngine.BitStream
};

// Looks up the entries still missing, then answers the table.
const NetworkScriptingClasses& GetNetworkScriptingClasses();

// The script values as the engine writes them.
struct NetworkPlayerValue
{
    int32_t index;
};
struct NetworkMessageInfoValue
{
    double timestamp;
    NetworkPlayerValue sender;
    NetworkViewID viewID;
};

// A new script stream over the packer; ReleaseScriptBitStream cuts it loose before the packer goes.
ScriptingObjectPtr NewScriptBitStream(StatePacker& packer);
void ReleaseScriptBitStream(ScriptingObjectPtr stream);
// The packer a script stream wraps, null once released.
StatePacker* ScriptBitStreamPacker(ScriptingObjectPtr stream);
