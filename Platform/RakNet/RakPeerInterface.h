#pragma once

#include "Platform/RakNet/RakNetTypes.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace RakNet
{
class BitStream;
class NatPunchthroughClient;
class RakPeerInterface;

// What a remote procedure's handler receives.
struct RPCParameters
{
    const unsigned char* input = nullptr;
    unsigned int numberOfBitsOfData = 0;
    SystemAddress sender;
    RakNetGUID senderGuid;
    RakPeerInterface* recipient = nullptr;
    // The sender's GetTimeMS when it sent or relayed the call; 0 when it gave none.
    uint64_t remoteTimestamp = 0;
    const char* functionName = nullptr;
};
using RPCHandler = std::function<void(RPCParameters&)>;

// One host: listens when started with a port, connects out, and hands every connection event
// and message to Receive as a packet whose first byte is its identifier.
class RakPeerInterface
{
public:
    static RakPeerInterface* GetInstance();
    static void DestroyInstance(RakPeerInterface* peer);

    RakPeerInterface();
    ~RakPeerInterface();
    RakPeerInterface(const RakPeerInterface&) = delete;
    RakPeerInterface& operator=(const RakPeerInterface&) = delete;

    // Port 0 takes any free port. bindAddress null listens on every interface.
    StartupResult Startup(unsigned short maxConnections, unsigned short port, const char* bindAddress = nullptr);
    bool IsActive() const;
    // Ends every connection (with notification; waits up to timeout for it to be acknowledged,
    // 0 does not wait) and closes the socket.
    void Shutdown(unsigned int blockDurationMs, unsigned char orderingChannel = 0, PacketPriority priority = LOW_PRIORITY);
    // Starts a connection attempt; the outcome arrives as ID_CONNECTION_REQUEST_ACCEPTED or
    // ID_CONNECTION_ATTEMPT_FAILED.
    bool Connect(const char* host, unsigned short port, const char* password = nullptr, int passwordLength = 0);
    void CloseConnection(const SystemAddress& target, bool sendDisconnectionNotification, unsigned char orderingChannel = 0,
        PacketPriority priority = LOW_PRIORITY);

    // Null when nothing is waiting. The packet stays the peer's until DeallocatePacket.
    Packet* Receive();
    void DeallocatePacket(Packet* packet);

    // To one system, or to every connected system except target when broadcast is set.
    bool Send(const BitStream* stream, PacketPriority priority, PacketReliability reliability, char orderingChannel,
        const SystemAddress& target, bool broadcast);
    bool Send(const unsigned char* data, size_t length, PacketPriority priority, PacketReliability reliability,
        char orderingChannel, const SystemAddress& target, bool broadcast);

    // Remote procedures by name.
    void RegisterAsRemoteProcedureCall(const char* name, RPCHandler handler);
    // timestamp travels with the call (0: none).
    bool RPC(const char* name, const BitStream* parameters, PacketPriority priority, PacketReliability reliability,
        char orderingChannel, const SystemAddress& target, bool broadcast, uint64_t timestamp = 0);
    // The same wrapped for a proxy: kRelayIdentifier, the relayed system's address (bit-inverted)
    // and port, then the call; sent to target, the proxy.
    static constexpr uint8_t kRelayIdentifier = 134;
    bool RPC(const char* name, const BitStream* parameters, PacketPriority priority, PacketReliability reliability, char orderingChannel,
        const SystemAddress& target, bool broadcast, const SystemAddress* relayTo, uint64_t timestamp = 0);
    // Runs the handler of a received ID_RPC packet. Answers null, or why the packet was refused.
    const char* HandleRPCPacket(const unsigned char* data, unsigned int length, const SystemAddress& sender);

    // The bound address (loopback when bound to every interface) and port.
    SystemAddress GetInternalID() const;
    RakNetGUID GetMyGUID() const { return m_MyGUID; }
    unsigned short NumberOfConnections() const;
    // Whether a connection to the system is established.
    bool IsConnected(const SystemAddress& address) const;
    unsigned short GetMaximumIncomingConnections() const { return m_MaxConnections; }

    // Stored settings the transport does not act on.
    void SetOccasionalPing(bool doPing) { m_OccasionalPing = doPing; }
    bool GetOccasionalPing() const { return m_OccasionalPing; }
    void SetIncomingPassword(const char* password, int length);
    const std::string& GetIncomingPassword() const { return m_IncomingPassword; }
    void DisableSecurity() { m_Security = false; }
    bool IsSecurityEnabled() const { return m_Security; }

    // The punch-through client turns the facilitator's answers into result packets.
    void AttachPlugin(NatPunchthroughClient* client) { m_NATClient = client; }
    void DetachPlugin(NatPunchthroughClient* client)
    {
        if (m_NATClient == client)
            m_NATClient = nullptr;
    }
    NatPunchthroughClient* GetNATClient() const { return m_NATClient; }
    // One datagram from this peer's own socket to a system it need not be connected to.
    bool SendUnconnected(const SystemAddress& target, const unsigned char* data, size_t length);

    static void Sleep(unsigned int milliseconds);

private:
    struct Host;
    std::unique_ptr<Host> m_Host;
    std::map<std::string, RPCHandler> m_RPCs;
    RakNetGUID m_MyGUID;
    unsigned short m_MaxConnections = 0;
    bool m_OccasionalPing = false;
    bool m_Security = false;
    std::string m_IncomingPassword;
    std::string m_RPCError;
    NatPunchthroughClient* m_NATClient = nullptr;
};
}
