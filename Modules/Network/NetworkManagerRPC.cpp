/*
 * Sends, receives, relays and buffers remote calls. A call starts with a header of mode, view ID
 * and group, which SendRPC writes and the wrapper made by RegisterRPC checks before the arguments
 * reach a handler. Clients send to the server, and the server fans calls out to the players whose
 * group mask admits them. In the mode, the low two bits decide about relaying and bit 4 about
 * buffering. Buffered calls are kept in the order they were added, replayed by SendBufferedRPCs,
 * and taken out by player, view and group on request.
 */
#include "Modules/Network/NetworkManager.h"

#include "Modules/Network/ConnectionTester.h"
#include "Modules/Network/MasterServerInterface.h"
#include "Modules/Network/NetworkManagerInternal.h"
#include "Modules/Network/NetworkView.h"
#include "Modules/Network/Ping.h"
#include "Modules/Network/NetworkViewComponent.h"
#include "Modules/Network/StatePacker.h"
#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/NatPunchthroughClient.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectLookups.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboScriptCache.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Modules/Network/NetworkScriptingClasses.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <algorithm>

#include <cstdarg>
#include <cstdio>
#include <cstring>

using namespace NetworkManagerInternal;

// Wraps the handler so that it sees a checked header and a stream standing at the first argument.
// m_Peer must exist, and because the wrapper captures this, the manager has to outlive the
// registration.
void NetworkManager::RegisterRPC(const char* name, CallHandler handler)
{
    // The wrapper runs long after this function has returned, so it keeps its own copy of the name
    // instead of the caller's pointer.
    const std::string callName = name;
    m_Peer->RegisterAsRemoteProcedureCall(name, [this, callName, handler](RakNet::RPCParameters& call) {
        RakNet::BitStream parameters(call.input, (call.numberOfBitsOfData + 7) / 8);
        uint8_t mode = 0;
        NetworkViewID viewID;
        int32_t group = 0;
        // The group is later used as a shift count, so values outside 0 to 31 are stopped here. A
        // malformed call is neither handled nor relayed.
        if (!parameters.Read(mode) || !viewID.Read(parameters) || !parameters.Read(group) || group < 0 || group > 31)
        {
            NetworkError(0, "Malformed RPC '%s' from %s", callName.c_str(), Text(call.sender).c_str());
            return;
        }
        ReceivedRPC received;
        received.sender = call.sender;
        received.timestamp = call.remoteTimestamp;
        received.viewID = viewID;
        received.mode = mode;
        received.group = group;
        handler(parameters, received);
        // The handler has moved the read position; going back to the start passes the call on with
        // its header, which the next receiver needs.
        parameters.SetReadOffset(0);
        RelayReceivedRPC(callName.c_str(), mode, viewID, group, call.sender, parameters, call.remoteTimestamp);
    });
}

// On a client the result is that of the single send to the server. On the server it is true once
// the relay has run, even if a send to some player failed, which is only logged. The method is not
// run locally here.
bool NetworkManager::SendRPC(const char* name, int mode, const NetworkViewID& viewID, int group, const RakNet::BitStream& arguments)
{
    if (group < 0 || group > 31 || m_PeerType == kDisconnected)
        return false;
    RakNet::BitStream parameters;
    parameters.Write(static_cast<uint8_t>(mode));
    viewID.Write(parameters);
    parameters.Write(static_cast<int32_t>(group));
    parameters.Write(arguments);
    const uint64_t now = RakNet::GetTimeMS();
    // A client does not buffer anything itself: the mode travels in the header and the server acts
    // on it in RelayReceivedRPC.
    if (m_PeerType == kClient)
        return m_Peer->RPC(name, &parameters, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, m_ServerAddress, false, now);
    RelayRPCToPlayers(name, parameters, RakNet::UNASSIGNED_SYSTEM_ADDRESS, group, now);
    if ((mode & 4) != 0)
        AddRPCToBuffer(name, m_PlayerID, viewID, group, parameters);
    return true;
}

// Sends to each connected player whose sendGroups include the group, except the excluded address.
// The group must be within 0 to 31 because it is used as a shift count.
void NetworkManager::RelayRPCToPlayers(const char* name, const RakNet::BitStream& parameters, const RakNet::SystemAddress& excluded, int group,
    uint64_t timestamp)
{
    // Iterates over a copy, so a change to m_Players during a send can invalidate neither the loop
    // nor the address passed by pointer.
    const std::vector<PlayerEntry> players = m_Players;
    for (const PlayerEntry& entry : players)
    {
        if (entry.address == excluded || entry.disconnected || (entry.sendGroups & (1u << group)) == 0)
            continue;
        // A relayed player is reached through the proxy: the packet goes to m_ProxyAddress, with
        // the player's own address given as the final target.
        if (entry.relayed)
        {
            if (!m_Peer->RPC(name, &parameters, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, m_ProxyAddress, false, &entry.address,
                    timestamp))
                NetworkError(0, "Couldn't send RPC function '%s' through proxy\n", name);
        }
        else if (!m_Peer->RPC(name, &parameters, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, entry.address, false, timestamp))
            NetworkError(0, "Couldn't send RPC function '%s'\n", name);
    }
}

// Mode 6 (2 + 4) is relayed and buffered, mode 1 is relayed only, mode 4 is buffered only, and
// mode 0 does neither. On a client the call is just logged.
void NetworkManager::RelayReceivedRPC(const char* name, int mode, const NetworkViewID& viewID, int group, const RakNet::SystemAddress& sender,
    const RakNet::BitStream& parameters, uint64_t timestamp)
{
    NetworkLog(0, "Relay RPC - name: %s - mode %d - sender %s", name, mode & 3, Text(sender).c_str());
    if (m_PeerType != kServer)
        return;
    if ((mode & 3) == 1 || (mode & 3) == 2)
        RelayRPCToPlayers(name, parameters, sender, group, timestamp);
    // Stored under the original sender's player ID, so that player can later have it removed
    // through ReceiveRemoveRPCs.
    if ((mode & 4) != 0)
        AddRPCToBuffer(name, FindPlayerID(sender), viewID, group, parameters);
}

void NetworkManager::AddRPCToBuffer(const char* name, int playerID, const NetworkViewID& viewID, int group, const RakNet::BitStream& parameters)
{
    BufferedRPC call;
    call.name = name;
    call.playerID = playerID;
    call.viewID = viewID;
    call.group = group;
    // The bits are copied, so the entry does not depend on the caller's stream, which may belong
    // to a packet being handled.
    call.data.Write(parameters);
    // Appending keeps the order of arrival, so on replay an instantiation comes before the later
    // calls on its views.
    m_BufferedRPCs.push_back(std::move(call));
    NetworkInfo(0, "Added RPC '%s' to buffer.", name);
}

void NetworkManager::SendBufferedRPCs(const PlayerEntry& player)
{
    // Replayed calls carry the time of this replay, not the time at which they were first made.
    const uint64_t now = RakNet::GetTimeMS();
    for (const BufferedRPC& call : m_BufferedRPCs)
    {
        if (player.relayed)
        {
            if (!m_Peer->RPC(call.name.c_str(), &call.data, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, m_ProxyAddress, false, &player.address,
                    now))
                ReportError("Couldn't send buffered RPCs to proxied client");
        }
        else if (!m_Peer->RPC(call.name.c_str(), &call.data, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, player.address, false, now))
            ReportError("Couldn't send buffered RPCs to client");
    }
}

// An entry must pass all three filters. A none view ID matches any view and player -1 any player,
// but the group must have its bit set. Player 2 with no view and mask 0x5 removes that player's
// calls in groups 0 and 2. A client only forwards the request to the server.
void NetworkManager::RemoveRPCs(int playerID, const NetworkViewID& viewID, uint32_t groupMask)
{
    if (m_PeerType == kClient)
    {
        // m_Stream is a shared member, so earlier contents are cleared first. ReceiveRemoveRPCs
        // reads these fields in the same order. Being ordered on channel 0, the request arrives
        // after the calls this client sent before it.
        m_Stream.Reset();
        m_Stream.Write(static_cast<uint8_t>(kRemoveRPCs));
        m_Stream.Write(static_cast<int32_t>(playerID));
        viewID.Write(m_Stream);
        m_Stream.Write(groupMask);
        if (m_Peer->Send(&m_Stream, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, m_ServerAddress, false))
            NetworkInfo(0, "Sent remove RPCs player command to server");
        else
            NetworkError(0, "Failed to send remove RPCs command to network");
        return;
    }
    int removed = 0;
    for (auto it = m_BufferedRPCs.begin(); it != m_BufferedRPCs.end();)
    {
        const bool matches = it->group >= 0 && it->group < 32 && (groupMask & (1u << it->group)) != 0 && (viewID.IsNone() || it->viewID == viewID) && (playerID == -1 || it->playerID == playerID);
        if (!matches)
        {
            ++it;
            continue;
        }
        NetworkInfo(0, "RPC %s with %s, player ID %d and group %d, removed from RPC buffer.", it->name.c_str(), it->viewID.ToString().c_str(),
            it->playerID, it->group);
        // erase returns the following entry, so the iterator is advanced by hand only when nothing
        // was removed.
        it = m_BufferedRPCs.erase(it);
        ++removed;
    }
    NetworkInfo(0, "%d RPC function were removed with RemoveRPC", removed);
}

void NetworkManager::ReceiveRemoveRPCs(const RakNet::Packet& packet)
{
    m_Stream = RakNet::BitStream(packet.data, packet.length);
    // Skips the message ID byte that RemoveRPCs wrote in front.
    m_Stream.IgnoreBytes(1);
    int32_t playerID = 0;
    NetworkViewID viewID;
    uint32_t mask = 0;
    // Only the server keeps a buffer, and only for what a well-formed request names.
    if (m_PeerType != kServer || !m_Stream.Read(playerID) || !viewID.Read(m_Stream) || !m_Stream.Read(mask))
    {
        NetworkError(0, "Unhandled message %d from %s", kRemoveRPCs, Text(packet.systemAddress).c_str());
        return;
    }
    // A client removes only its own calls: the others' (the server's instantiations among
    // them) are what late joiners need.
    const int senderID = FindPlayerID(packet.systemAddress);
    if (senderID == -1 || (playerID != -1 && playerID != senderID))
    {
        NetworkError(0, "Removing buffered RPCs of player %d was refused: %s may remove only its own", playerID, Text(packet.systemAddress).c_str());
        return;
    }
    // Passes the sender's ID, not the requested one, so -1 is narrowed to the sender. If player 3
    // asks for -1, only the calls of player 3 go; if it asks for 5, it was refused above.
    RemoveRPCs(senderID, viewID, mask);
}
