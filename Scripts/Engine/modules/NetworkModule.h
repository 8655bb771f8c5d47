#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/Script.h"

// The script side of legacy networking ("ZizavEngine.NetworkModule.dll"): the values the
// network manager hands to script methods. Their layouts are what the engine writes: a player
// is its 32-bit number, a view identifier the engine's three 32-bit words.
namespace ZizavEngine
{
struct NetworkPlayer
{
    DO2RUR_STRUCT(NetworkPlayer)
    DO2RUR_FIELD(Internal, std::int32_t, index)
    DO2RUR_END
};

struct NetworkViewID
{
    DO2RUR_STRUCT(NetworkViewID)
    DO2RUR_FIELD(Internal, std::uint32_t, levelPrefix)
    DO2RUR_FIELD(Internal, std::uint32_t, id)
    DO2RUR_FIELD(Internal, std::uint32_t, isSceneID)
    DO2RUR_END
};

// What a remote call or a serialization pass tells the script about itself.
struct NetworkMessageInfo
{
    DO2RUR_STRUCT(NetworkMessageInfo)
    DO2RUR_FIELD(Internal, double, m_TimeStamp)
    DO2RUR_FIELD(Internal, NetworkPlayer, m_Sender)
    DO2RUR_FIELD(Internal, NetworkViewID, m_ViewID)
    DO2RUR_END
};

// Wraps the engine's state packer for the duration of one "OnSerializeNetworkView" call; the
// engine clears the pointer when the call returns.
class BitStream : public System::Object
{
    DO2RUR_CLASS(BitStream, System::Object)
public:
    DO2RUR_FIELD(Internal, System::IntPtr, m_Ptr)
    DO2RUR_END
};
} // namespace ZizavEngine

// Registers the assembly (and the core module it builds on).
void RegisterZizavEngineNetworkModule();
