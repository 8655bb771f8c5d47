/*
 * Runs the RakNet-style peer interface on top of ENet, with one ENet host per started peer and one
 * ConnectionInfo hung on each ENetPeer's data pointer. After Startup, incoming traffic and
 * connection events move only while Receive or a waiting Shutdown services the host, so the caller
 * has to keep polling. A connection opens in two steps, ENet's handshake and then an exchange of
 * GUIDs, and only the second is reported. Receive turns events into heap packets that the caller
 * gives back through DeallocatePacket. Messages and RPCs leave through the byte-array Send, while
 * SendUnconnected writes straight to the socket. The mutexes here cover the ENet user count and
 * the GUID generator, not a peer's own state.
 */
#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/NatPunchthroughClient.h"
#include "Platform/RakNet/RakPeerInterface.h"

#include <enet/enet.h>

#include <arpa/inet.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace RakNet
{
namespace
{
// ENet's disconnect data: a peer that ends the connection on purpose says so.
constexpr enet_uint32 kGracefulDisconnect = 1;
// Applies to the host and to outgoing connections alike; Send folds the ordering channel into this
// range.
constexpr size_t kChannelCount = 8;
// Longest remote procedure name accepted on the wire.
constexpr uint16_t kMaxRPCNameLength = 255;

// One identifier byte plus the eight bytes of the GUID.
constexpr size_t kIdentityLength = 9;
// Guards s_EnetUsers and also keeps initialisation and deinitialisation from overlapping when
// peers are created and destroyed on different threads.
std::mutex s_EnetLock;
int s_EnetUsers = 0;

void AcquireEnet()
{
    std::lock_guard<std::mutex> lock(s_EnetLock);
    if (s_EnetUsers++ == 0)
        enet_initialize();
}

// Pairs with exactly one AcquireEnet. Going from 2 users to 1 leaves ENet running; going from 1 to
// 0 shuts it down for the process.
void ReleaseEnet()
{
    std::lock_guard<std::mutex> lock(s_EnetLock);
    if (--s_EnetUsers == 0)
        enet_deinitialize();
}

SystemAddress ToSystemAddress(const ENetAddress& address)
{
    return SystemAddress(ntohl(address.host), address.port);
}

// All peers in the process draw from one generator, seeded on first use. The lock is needed
// because the engine changes its state on each draw, and the loop draws again if the value equals
// the unassigned marker.
RakNetGUID RandomGUID()
{
    static std::mutex lock;
    static std::mt19937_64 generator(std::random_device {}() ^ static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::lock_guard<std::mutex> guard(lock);
    RakNetGUID guid;
    do
        guid.g = generator();
    while (guid == UNASSIGNED_RAKNET_GUID);
    return guid;
}

void FreePacket(Packet* packet);

// What the peer keeps about each ENet connection. The connection is announced only once the
// other side's GUID arrived; messages that overtake it wait in early.
struct ConnectionInfo
{
    // Set by Connect. It decides whether the announcement is an accepted request or a new incoming
    // connection, and whether a failed attempt is reported at all.
    bool outgoing = false;
    // ENet's handshake is done; the caller has not been told yet.
    bool connected = false;
    // The other side's GUID has arrived and the connection was announced. Until then guid holds
    // the unassigned value.
    bool identified = false;
    RakNetGUID guid;
    // Owned by this record until moved to Host::ready. Whoever moves the packets must clear the
    // list, or the destructor frees them a second time.
    std::vector<Packet*> early;
    ~ConnectionInfo()
    {
        for (Packet* packet : early)
            FreePacket(packet);
    }
};

// Copies the bytes, so the result outlives the ENet packet they came from. Release it with
// FreePacket, which matches the two allocations made here.
Packet* MakePacket(const unsigned char* data, size_t length, const SystemAddress& sender, const RakNetGUID& guid)
{
    Packet* packet = new Packet;
    packet->systemAddress = sender;
    packet->guid = guid;
    packet->length = static_cast<unsigned int>(length);
    packet->bitSize = static_cast<unsigned int>(length * 8);
    // An empty message still gets one byte, so data points at real storage.
    packet->data = new unsigned char[length > 0 ? length : 1];
    if (length > 0)
        std::memcpy(packet->data, data, length);
    return packet;
}

// Builds a packet holding just an identifier, so connection events reach the caller in the same
// form as received messages.
Packet* MakeNotice(unsigned char id, const SystemAddress& sender, const RakNetGUID& guid)
{
    return MakePacket(&id, 1, sender, guid);
}

void FreePacket(Packet* packet)
{
    delete[] packet->data;
    delete packet;
}
}

SystemAddress::SystemAddress(const char* host, uint16_t portNumber)
    : port(portNumber)
{
    in_addr parsed {};
    if (host != nullptr && inet_pton(AF_INET, host, &parsed) == 1)
        binaryAddress = ntohl(parsed.s_addr);
}

std::string SystemAddress::ToString(bool writePort) const
{
    char text[32];
    if (writePort)
        std::snprintf(text, sizeof text, "%u.%u.%u.%u|%u", binaryAddress >> 24, (binaryAddress >> 16) & 0xFF,
            (binaryAddress >> 8) & 0xFF, binaryAddress & 0xFF, port);
    else
        std::snprintf(text, sizeof text, "%u.%u.%u.%u", binaryAddress >> 24, (binaryAddress >> 16) & 0xFF,
            (binaryAddress >> 8) & 0xFF, binaryAddress & 0xFF);
    return text;
}

uint64_t GetTimeMS()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

std::string RakNetGUID::ToString() const
{
    return std::to_string(g);
}

// The ENet side of a peer. A null host means "not started", which is what the methods test before
// working. The destructor frees only queued packets; the ENet host itself is destroyed by
// Shutdown, which the peer's destructor calls first.
struct RakPeerInterface::Host
{
    ENetHost* host = nullptr;
    // Finished packets waiting for a later Receive, owned here until handed out.
    std::deque<Packet*> ready;

    ~Host()
    {
        for (Packet* packet : ready)
            FreePacket(packet);
    }
    // Creates the record on first use: in Connect for an outgoing connection, at the connect event
    // for an incoming one.
    ConnectionInfo* InfoOf(ENetPeer* peer)
    {
        if (peer->data == nullptr)
            peer->data = new ConnectionInfo;
        return static_cast<ConnectionInfo*>(peer->data);
    }
    // Frees the record along with its held messages. The pointer must be cleared because ENet
    // reuses peer slots, and InfoOf would otherwise give the next connection a deleted record.
    // Slots without a record are fine, as deleting null does nothing.
    static void Forget(ENetPeer* peer)
    {
        delete static_cast<ConnectionInfo*>(peer->data);
        peer->data = nullptr;
    }
    // Matches only fully connected peers, so one that is still connecting or already disconnecting
    // gives null. A peer whose GUID has not arrived yet is found.
    ENetPeer* Find(const SystemAddress& address)
    {
        for (size_t i = 0; i < host->peerCount; ++i)
        {
            ENetPeer& peer = host->peers[i];
            if (peer.state == ENET_PEER_STATE_CONNECTED && ToSystemAddress(peer.address) == address)
                return &peer;
        }
        return nullptr;
    }
};

// Each call makes a separate peer, which the caller must end with DestroyInstance.
RakPeerInterface* RakPeerInterface::GetInstance()
{
    return new RakPeerInterface;
}

void RakPeerInterface::DestroyInstance(RakPeerInterface* peer)
{
    delete peer;
}

RakPeerInterface::RakPeerInterface()
    : m_Host(new Host)
{
    // Drawn once per object; Startup and Shutdown leave it alone, so the identity survives a
    // restart of the host.
    m_MyGUID = RandomGUID();
    AcquireEnet();
}

RakPeerInterface::~RakPeerInterface()
{
    // The host has to be destroyed before ENet may be deinitialised. A duration of 0 skips the
    // wait for acknowledgements.
    Shutdown(0);
    ReleaseEnet();
}

// Opens the socket on bindAddress, or on all interfaces when it is null. A second call without a
// Shutdown between changes nothing.
StartupResult RakPeerInterface::Startup(unsigned short maxConnections, unsigned short port, const char* bindAddress)
{
    if (m_Host->host != nullptr)
        return RAKNET_ALREADY_STARTED;
    ENetAddress address {};
    address.host = ENET_HOST_ANY;
    if (bindAddress != nullptr && enet_address_set_host_ip(&address, bindAddress) != 0)
        return SOCKET_FAILED_TO_BIND;
    address.port = port;
    // A limit of 0 still creates one peer slot, while m_MaxConnections records the 0. The two
    // trailing zeros leave bandwidth unlimited.
    m_Host->host = enet_host_create(&address, maxConnections > 0 ? maxConnections : 1, kChannelCount, 0, 0);
    // ENet reports failure only as null, so the result is chosen from the request: with port 0 the
    // system picks a free port, and "in use" would make no sense.
    if (m_Host->host == nullptr)
        return port != 0 ? SOCKET_PORT_ALREADY_IN_USE : SOCKET_FAILED_TO_BIND;
    m_MaxConnections = maxConnections;
    return RAKNET_STARTED;
}

bool RakPeerInterface::IsConnected(const SystemAddress& address) const
{
    return m_Host->host != nullptr && m_Host->Find(address) != nullptr;
}

bool RakPeerInterface::IsActive() const
{
    return m_Host->host != nullptr;
}

// Disconnects the peers, waits up to blockDurationMs for them to finish, then destroys the host
// and the undelivered packets. It does nothing when not started, so it may be called again, as the
// destructor does.
void RakPeerInterface::Shutdown(unsigned int blockDurationMs, unsigned char, PacketPriority)
{
    ENetHost* host = m_Host->host;
    if (host == nullptr)
        return;
    bool waiting = false;
    // What was sent before the shutdown leaves first and is acknowledged before the
    // disconnection, which would otherwise drop it on the other side.
    enet_host_flush(host);
    for (size_t i = 0; i < host->peerCount; ++i)
    {
        ENetPeer& peer = host->peers[i];
        if (peer.state == ENET_PEER_STATE_DISCONNECTED)
            continue;
        // Only connected peers can finish their queued messages first. With a duration of 0, or
        // for a peer still connecting, the connection is cut at once.
        if (blockDurationMs > 0 && peer.state == ENET_PEER_STATE_CONNECTED)
        {
            enet_peer_disconnect_later(&peer, kGracefulDisconnect);
            waiting = true;
        }
        else
        {
            // An immediate disconnect raises no event on this side, so the record is freed here.
            Host::Forget(&peer);
            enet_peer_disconnect_now(&peer, kGracefulDisconnect);
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(blockDurationMs);
    while (waiting && std::chrono::steady_clock::now() < deadline)
    {
        ENetEvent event;
        // When a millisecond passes without an event, the slots are checked, and the wait ends
        // early once all are disconnected.
        if (enet_host_service(host, &event, 1) <= 0)
        {
            waiting = false;
            for (size_t i = 0; i < host->peerCount; ++i)
                waiting |= host->peers[i].state != ENET_PEER_STATE_DISCONNECTED;
            continue;
        }
        // Messages that arrive during the wait are discarded, not queued for Receive.
        if (event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
        else if (event.type == ENET_EVENT_TYPE_DISCONNECT)
            Host::Forget(event.peer);
    }
    // Cuts off whatever missed the deadline. Every record must go now, since ENet does not free
    // what its data pointers refer to.
    for (size_t i = 0; i < host->peerCount; ++i)
    {
        Host::Forget(&host->peers[i]);
        if (host->peers[i].state != ENET_PEER_STATE_DISCONNECTED)
            enet_peer_disconnect_now(&host->peers[i], kGracefulDisconnect);
    }
    enet_host_flush(host);
    enet_host_destroy(host);
    m_Host->host = nullptr;
    // Only packets still queued are freed; those Receive already returned remain the caller's to
    // deallocate.
    for (Packet* packet : m_Host->ready)
        FreePacket(packet);
    m_Host->ready.clear();
    m_MaxConnections = 0;
}

// True means only that an attempt has begun; its outcome comes later from Receive. The host name
// must be a numeric address, because this ENet call does no name lookup.
bool RakPeerInterface::Connect(const char* hostName, unsigned short port, const char*, int)
{
    if (m_Host->host == nullptr || hostName == nullptr)
        return false;
    ENetAddress address {};
    if (enet_address_set_host_ip(&address, hostName) != 0)
        return false;
    address.port = port;
    ENetPeer* peer = enet_host_connect(m_Host->host, &address, kChannelCount, 0);
    if (peer == nullptr)
        return false;
    // Has to be set before the host is next serviced, as the event handling reads it.
    m_Host->InfoOf(peer)->outgoing = true;
    // Sends the connect request now instead of at the next Receive.
    enet_host_flush(m_Host->host);
    return true;
}

void RakPeerInterface::CloseConnection(const SystemAddress& target, bool sendDisconnectionNotification, unsigned char, PacketPriority)
{
    if (m_Host->host == nullptr)
        return;
    ENetPeer* peer = m_Host->Find(target);
    if (peer == nullptr)
        return;
    // Neither way of closing below raises a local event, so the record is freed here and Receive
    // reports nothing on this side. The other side sees a deliberate disconnection, or, after a
    // plain reset, a connection that times out.
    Host::Forget(peer);
    if (sendDisconnectionNotification)
        enet_peer_disconnect_now(peer, kGracefulDisconnect);
    else
        enet_peer_reset(peer);
}

// Returns one packet, or null when nothing is waiting, and never blocks. Events that mean nothing
// to the caller are consumed along the way.
Packet* RakPeerInterface::Receive()
{
    ENetHost* host = m_Host->host;
    if (host == nullptr)
        return nullptr;
    // Queued messages go first, which keeps those that waited for the GUID ahead of newer traffic.
    if (!m_Host->ready.empty())
    {
        Packet* packet = m_Host->ready.front();
        m_Host->ready.pop_front();
        return packet;
    }
    ENetEvent event;
    while (enet_host_service(host, &event, 0) > 0)
    {
        const SystemAddress sender = ToSystemAddress(event.peer->address);
        switch (event.type)
        {
        case ENET_EVENT_TYPE_CONNECT:
        {
            ConnectionInfo* info = m_Host->InfoOf(event.peer);
            info->connected = true;
            // Both sides first tell their GUID; the connection is announced when the other's arrives.
            unsigned char identity[kIdentityLength] = {ID_CONNECTION_IDENTITY};
            // Writes the high byte first, whatever the machine's byte order: shift 56 for i = 0
            // down to shift 0 for i = 7. The receive case reads it back in the same order.
            for (int i = 0; i < 8; ++i)
                identity[1 + i] = static_cast<unsigned char>(m_MyGUID.g >> (56 - 8 * i));
            ENetPacket* packet = enet_packet_create(identity, sizeof identity, ENET_PACKET_FLAG_RELIABLE);
            // ENet takes ownership only when the send succeeds, so a refused packet must be
            // destroyed here. The identity uses channel 0, and ENet orders messages only within a
            // channel, which is how others can overtake it.
            if (packet != nullptr && enet_peer_send(event.peer, 0, packet) != 0)
                enet_packet_destroy(packet);
            enet_host_flush(host);
            continue;
        }
        case ENET_EVENT_TYPE_DISCONNECT:
        {
            ConnectionInfo* info = static_cast<ConnectionInfo*>(event.peer->data);
            if (info == nullptr)
                continue;
            // The values are copied out because Forget deletes the record they live in.
            const bool connected = info->connected && info->identified;
            const bool outgoing = info->outgoing;
            const RakNetGUID guid = info->guid;
            Host::Forget(event.peer);
            // A connection that was never announced ends quietly if it was incoming and as a
            // failed attempt if it was outgoing. An announced one is reported as closed on purpose
            // or lost, depending on ENet's disconnect data.
            if (!connected)
            {
                if (outgoing)
                    return MakeNotice(ID_CONNECTION_ATTEMPT_FAILED, sender, guid);
                continue;
            }
            return MakeNotice(event.data == kGracefulDisconnect ? ID_DISCONNECTION_NOTIFICATION : ID_CONNECTION_LOST, sender, guid);
        }
        case ENET_EVENT_TYPE_RECEIVE:
        {
            ConnectionInfo* info = static_cast<ConnectionInfo*>(event.peer->data);
            const unsigned char* data = event.packet->data;
            const size_t length = event.packet->dataLength;
            Packet* packet = nullptr;
            // Identity messages are consumed here even when repeated or of the wrong length, so
            // the caller never sees one.
            if (info != nullptr && length > 0 && data[0] == ID_CONNECTION_IDENTITY)
            {
                // Only the first, well-formed identity counts.
                if (!info->identified && length == kIdentityLength)
                {
                    info->guid.g = 0;
                    for (size_t i = 1; i < kIdentityLength; ++i)
                        info->guid.g = info->guid.g << 8 | data[i];
                    info->identified = true;
                    // This notice is returned directly while the held messages go to the queue, so
                    // the caller learns of the connection before reading anything sent over it.
                    packet = MakeNotice(info->outgoing ? ID_CONNECTION_REQUEST_ACCEPTED : ID_NEW_INCOMING_CONNECTION, sender, info->guid);
                    for (Packet* waiting : info->early)
                    {
                        // These packets were built before the GUID was known and still carry the
                        // unassigned one.
                        waiting->guid = info->guid;
                        m_Host->ready.push_back(waiting);
                    }
                    // The queue owns the packets now; leaving them listed would free them twice.
                    info->early.clear();
                }
            }
            // Empty messages carry no identifier; they are dropped here.
            else if (info != nullptr && length > 0)
            {
                packet = MakePacket(data, length, sender, info->guid);
                if (data[0] == ID_NAT_CONNECT_TO)
                {
                    // The NAT client's answer replaces the message, and without a client it is
                    // dropped. The original is freed right after, so the answer must be a separate
                    // packet that FreePacket can release.
                    Packet* result = m_NATClient != nullptr ? m_NATClient->OnConnectTo(*packet) : nullptr;
                    FreePacket(packet);
                    packet = result;
                }
                if (packet != nullptr && !info->identified)
                {
                    info->early.push_back(packet);
                    packet = nullptr;
                }
            }
            // Must come last, because data points into this ENet packet.
            enet_packet_destroy(event.packet);
            if (packet != nullptr)
                return packet;
            continue;
        }
        default:
            continue;
        }
    }
    return nullptr;
}

void RakPeerInterface::DeallocatePacket(Packet* packet)
{
    if (packet != nullptr)
        FreePacket(packet);
}

// Sends one bare datagram from the host's own socket, so it leaves from the same local port as the
// connections but without ENet's framing, ordering or resending. True means the whole datagram was
// handed to the system, not that it arrived.
bool RakPeerInterface::SendUnconnected(const SystemAddress& target, const unsigned char* data, size_t length)
{
    if (m_Host->host == nullptr || data == nullptr || length == 0)
        return false;
    ENetAddress address {};
    address.host = htonl(target.binaryAddress);
    address.port = target.port;
    ENetBuffer buffer;
    // ENet's buffer field is not const, but sending only reads from it.
    buffer.data = const_cast<unsigned char*>(data);
    buffer.dataLength = length;
    return enet_socket_send(m_Host->host->socket, &address, &buffer, 1) == static_cast<int>(length);
}

bool RakPeerInterface::Send(const BitStream* stream, PacketPriority priority, PacketReliability reliability, char orderingChannel,
    const SystemAddress& target, bool broadcast)
{
    if (stream == nullptr)
        return false;
    return Send(stream->GetData(), stream->GetNumberOfBytesUsed(), priority, reliability, orderingChannel, target, broadcast);
}

// Without broadcast, target is the one recipient; with it, target is the one peer left out, and
// the unassigned address leaves out nobody. The result is false if there is no recipient or any
// single send fails, though other recipients may still have been served.
bool RakPeerInterface::Send(const unsigned char* data, size_t length, PacketPriority, PacketReliability reliability,
    char orderingChannel, const SystemAddress& target, bool broadcast)
{
    ENetHost* host = m_Host->host;
    if (host == nullptr || data == nullptr || length == 0)
        return false;
    const enet_uint32 flags = reliability == RELIABLE || reliability == RELIABLE_ORDERED || reliability == RELIABLE_SEQUENCED
                                  ? ENET_PACKET_FLAG_RELIABLE
                                  : 0;
    // Going through unsigned char keeps a negative char in range: 9 becomes channel 1, and -1
    // becomes 255 and then channel 7.
    const enet_uint8 channel = static_cast<enet_uint8>(static_cast<unsigned char>(orderingChannel) % kChannelCount);
    std::vector<ENetPeer*> targets;
    if (broadcast)
    {
        for (size_t i = 0; i < host->peerCount; ++i)
        {
            ENetPeer& peer = host->peers[i];
            if (peer.state == ENET_PEER_STATE_CONNECTED && ToSystemAddress(peer.address) != target)
                targets.push_back(&peer);
        }
    }
    else if (ENetPeer* peer = m_Host->Find(target))
        targets.push_back(peer);
    if (targets.empty())
        return false;
    bool sent = true;
    for (ENetPeer* peer : targets)
    {
        // Each recipient gets its own ENet packet, so a failed send can destroy its packet without
        // touching the others.
        ENetPacket* packet = enet_packet_create(data, length, flags);
        if (packet == nullptr || enet_peer_send(peer, channel, packet) != 0)
        {
            if (packet != nullptr)
                enet_packet_destroy(packet);
            sent = false;
        }
    }
    enet_host_flush(host);
    return sent;
}

// Registering a name again replaces its handler.
void RakPeerInterface::RegisterAsRemoteProcedureCall(const char* name, RPCHandler handler)
{
    m_RPCs[name] = std::move(handler);
}

bool RakPeerInterface::RPC(const char* name, const BitStream* parameters, PacketPriority priority, PacketReliability reliability,
    char orderingChannel, const SystemAddress& target, bool broadcast, uint64_t timestamp)
{
    return RPC(name, parameters, priority, reliability, orderingChannel, target, broadcast, nullptr, timestamp);
}

// Writes an optional relay header, then the identifier, name length, name without terminator,
// timestamp, parameter bit count and parameter bytes. HandleRPCPacket reads the part from the
// identifier on in this same order, so both must change together. The name must not be null; one
// over 255 bytes is refused.
bool RakPeerInterface::RPC(const char* name, const BitStream* parameters, PacketPriority priority, PacketReliability reliability,
    char orderingChannel, const SystemAddress& target, bool broadcast, const SystemAddress* relayTo, uint64_t timestamp)
{
    const size_t nameLength = std::strlen(name);
    if (nameLength > kMaxRPCNameLength)
        return false;
    BitStream message;
    if (relayTo != nullptr)
    {
        message.Write(kRelayIdentifier);
        message.Write(~relayTo->binaryAddress);
        message.Write(relayTo->port);
    }
    message.Write(static_cast<uint8_t>(ID_RPC));
    message.Write(static_cast<uint16_t>(nameLength));
    message.WriteBytes(name, nameLength);
    message.Write(timestamp);
    const uint32_t bits = parameters != nullptr ? static_cast<uint32_t>(parameters->GetNumberOfBitsUsed()) : 0;
    message.Write(bits);
    if (parameters != nullptr)
        message.WriteBytes(parameters->GetData(), parameters->GetNumberOfBytesUsed());
    return Send(&message, priority, reliability, orderingChannel, target, broadcast);
}

// Runs the named handler before returning, and gives null on success or an error text. The text
// for an unknown name lives in m_RPCError and is overwritten by the next such error.
const char* RakPeerInterface::HandleRPCPacket(const unsigned char* data, unsigned int length, const SystemAddress& sender)
{
    BitStream message(data, length);
    uint8_t id = 0;
    uint16_t nameLength = 0;
    if (!message.Read(id) || id != ID_RPC || !message.Read(nameLength) || nameLength > kMaxRPCNameLength)
        return "Malformed RPC packet";
    std::string name(nameLength, '\0');
    uint64_t timestamp = 0;
    uint32_t bits = 0;
    if (!message.ReadBytes(name.data(), nameLength) || !message.Read(timestamp) || !message.Read(bits))
        return "Malformed RPC packet";
    // The stated length must fit what arrived.
    if (bits > message.GetNumberOfUnreadBits())
        return "RPC parameter length exceeds the packet";
    auto handler = m_RPCs.find(name);
    if (handler == m_RPCs.end())
    {
        m_RPCError = "Unknown RPC " + name;
        return m_RPCError.c_str();
    }
    RPCParameters parameters;
    // Points into the caller's buffer instead of copying, so a handler must not keep it after
    // returning. Dividing by 8 turns the read offset from bits to bytes; an offset of 144 bits
    // gives data + 18.
    parameters.input = data + message.GetReadOffset() / 8;
    parameters.numberOfBitsOfData = bits;
    parameters.sender = sender;
    parameters.recipient = this;
    parameters.remoteTimestamp = timestamp;
    parameters.functionName = handler->first.c_str();
    // If the sender is no longer connected, senderGuid keeps its default and the handler still
    // runs.
    if (ENetPeer* peer = m_Host->host != nullptr ? m_Host->Find(sender) : nullptr)
        if (peer->data != nullptr)
            parameters.senderGuid = static_cast<ConnectionInfo*>(peer->data)->guid;
    handler->second(parameters);
    return nullptr;
}

SystemAddress RakPeerInterface::GetInternalID() const
{
    if (m_Host->host == nullptr)
        return UNASSIGNED_SYSTEM_ADDRESS;
    SystemAddress own = ToSystemAddress(m_Host->host->address);
    if (own.binaryAddress == 0)
        own.binaryAddress = 0x7F000001u;
    return own;
}

// Counts peers by ENet's state, so one that has not sent its GUID yet is included.
unsigned short RakPeerInterface::NumberOfConnections() const
{
    if (m_Host->host == nullptr)
        return 0;
    unsigned short count = 0;
    for (size_t i = 0; i < m_Host->host->peerCount; ++i)
        count += m_Host->host->peers[i].state == ENET_PEER_STATE_CONNECTED ? 1 : 0;
    return count;
}

void RakPeerInterface::SetIncomingPassword(const char* password, int length)
{
    // The explicit length allows zero bytes inside the password. A null pointer or a length of 0
    // or less clears it.
    m_IncomingPassword.assign(password != nullptr && length > 0 ? password : "", password != nullptr && length > 0 ? length : 0);
}

void RakPeerInterface::Sleep(unsigned int milliseconds)
{
    // Zero gives up the processor to other threads without a timed wait.
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
}
