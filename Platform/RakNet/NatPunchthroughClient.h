#pragma once

#include "Platform/RakNet/RakNetTypes.h"

namespace RakNet
{
class RakPeerInterface;

// Opens connections to peers known only by GUID, through a facilitator both are connected
// to. Attached to a peer, it turns the facilitator's answer into a result packet: 74 with
// byte 1 nonzero for the side that asked, from the other side's address and GUID. A target
// the facilitator does not know comes back as 69 and its GUID.
class NatPunchthroughClient
{
public:
    explicit NatPunchthroughClient(RakPeerInterface* peer = nullptr)
        : m_Peer(peer) {}
    void SetPeer(RakPeerInterface* peer) { m_Peer = peer; }
    bool OpenNAT(const RakNetGUID& target, const SystemAddress& facilitator);
    // The peer's hook for ID_NAT_CONNECT_TO: the result packet, or null for a malformed one.
    Packet* OnConnectTo(const Packet& packet);

private:
    RakPeerInterface* m_Peer;
};
}
