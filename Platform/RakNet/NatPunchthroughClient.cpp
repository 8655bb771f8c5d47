/*
 * Asks a facilitator to introduce this peer to another one, and turns the facilitator's later
 * answer into a packet for the peer's user. The two steps share no stored request, so the answer
 * itself must say who the other side is and which side asked.
 */
#include "Platform/RakNet/NatPunchthroughClient.h"

#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/RakPeerInterface.h"

namespace RakNet
{
bool NatPunchthroughClient::OpenNAT(const RakNetGUID& target, const SystemAddress& facilitator)
{
    // Fails at once without a peer or a live facilitator connection; success means that the
    // request was sent, not that the target was reached.
    if (m_Peer == nullptr || !m_Peer->IsConnected(facilitator))
        return false;
    BitStream request;
    request.Write(static_cast<uint8_t>(ID_NAT_PUNCHTHROUGH_REQUEST));
    request.Write(target.g);
    return m_Peer->Send(&request, HIGH_PRIORITY, RELIABLE_ORDERED, 0, facilitator, false);
}

Packet* NatPunchthroughClient::OnConnectTo(const Packet& packet)
{
    BitStream in(packet.data, packet.length);
    uint8_t id = 0;
    uint8_t initiator = 0;
    RakNetGUID other;
    uint32_t invertedAddress = 0;
    uint16_t port = 0;
    if (!in.Read(id) || !in.Read(initiator) || !in.Read(other.g) || !in.Read(invertedAddress) || !in.Read(port))
        return nullptr;
    const SystemAddress address(~invertedAddress, port);
    // Opens this side's translation towards the other; ENet drops a datagram this short.
    const unsigned char punch = 0;
    if (m_Peer != nullptr)
        m_Peer->SendUnconnected(address, &punch, 1);
    // The packet and its two-byte buffer are allocated here and passed to the caller.
    Packet* result = new Packet;
    result->systemAddress = address;
    result->guid = other;
    result->length = 2;
    result->bitSize = 16;
    result->data = new unsigned char[2] {static_cast<unsigned char>(ID_NAT_ALREADY_IN_PROGRESS), static_cast<unsigned char>(initiator != 0)};
    return result;
}
}
