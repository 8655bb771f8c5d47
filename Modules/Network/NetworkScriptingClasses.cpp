/*
 * Keeps one table of script class handles, filled by name on demand, and ties a StatePacker to a
 * script BitStream object. The stream holds the packer as a raw pointer in its first field:
 * creation writes it, release nulls it, and the accessor reads it, so a released stream answers
 * null.
 */
#include "Modules/Network/NetworkScriptingClasses.h"

#include "Platform/ScriptRuntime/Layout.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

namespace
{
NetworkScriptingClasses s_Classes;

void FindNetworkClass(ScriptingClassPtr& slot, const char* name)
{
    // A slot still null is searched again on the next call, so a class registered later is picked
    // up.
    if (slot == nullptr)
        slot = FindClass("ZizavEngine.dll", "ZizavEngine", name);
}

StatePacker*& PackerSlot(ScriptingObjectPtr stream)
{
    return *reinterpret_cast<StatePacker**>(reinterpret_cast<char*>(stream) + plat::do2rur::layout::kFirstFieldOffset);
}
}

const NetworkScriptingClasses& GetNetworkScriptingClasses()
{
    FindNetworkClass(s_Classes.networkPlayer, "NetworkPlayer");
    FindNetworkClass(s_Classes.networkViewID, "NetworkViewID");
    FindNetworkClass(s_Classes.networkMessageInfo, "NetworkMessageInfo");
    FindNetworkClass(s_Classes.bitStream, "BitStream");
    return s_Classes;
}

ScriptingObjectPtr NewScriptBitStream(StatePacker& packer)
{
    ScriptingClassPtr klass = GetNetworkScriptingClasses().bitStream;
    ScriptingObjectPtr stream = klass != nullptr ? scripting_object_new(klass) : nullptr;
    if (stream != nullptr)
        PackerSlot(stream) = &packer;
    return stream;
}

void ReleaseScriptBitStream(ScriptingObjectPtr stream)
{
    if (stream != nullptr)
        PackerSlot(stream) = nullptr;
}

StatePacker* ScriptBitStreamPacker(ScriptingObjectPtr stream)
{
    return stream != nullptr ? PackerSlot(stream) : nullptr;
}
