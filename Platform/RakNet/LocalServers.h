#pragma once

#include "Platform/RakNet/LightweightDatabase.h"
#include "Platform/RakNet/RakPeerInterface.h"

#include <map>
#include <string>

namespace RakNet
{
// Small stand-ins for the outside services, for tests on one machine. Each owns a peer and
// serves it when stepped.

// Keeps one table per game type: row updates (76) add or change rows and answer new rows
// with 200 and the row identifier; queries (75) answer the table (78) or 79; removals (77)
// drop a row.
class LocalMasterServer
{
public:
    enum Message : unsigned char
    {
        kRowIdentifier = 200,
        kRedirect = 201,
        kText = 202,
    };
    static constexpr int kSystemColumns = 4;

    bool Start(const char* bindAddress, unsigned short port = 0);
    unsigned short GetPort() const { return m_Peer.GetInternalID().port; }
    void Step();
    const DataStructures::Table* FindTable(const std::string& gameType) const;
    int GetRowUpdates() const { return m_RowUpdates; }
    int GetQueries() const { return m_Queries; }
    // To every connected system.
    void SendText(const std::string& text);
    RakPeerInterface& GetPeer() { return m_Peer; }

private:
    void UpdateRow(const Packet& packet);
    void Query(const Packet& packet);
    void RemoveRow(const Packet& packet);
    DataStructures::Table& TableOf(const std::string& gameType);

    RakPeerInterface m_Peer;
    std::map<std::string, DataStructures::Table> m_Tables;
    uint32_t m_NextRowID = 1;
    int m_RowUpdates = 0;
    int m_Queries = 0;
};

// Answers the public address test (253 with a port) by connecting back to that port, or
// with 254 when told the port is blocked, and the NAT type request (107) with 108 and the
// configured type.
class LocalConnectionTester
{
public:
    bool Start(const char* bindAddress, unsigned short port = 0);
    unsigned short GetPort() const { return m_Peer.GetInternalID().port; }
    void Step();
    void SetNATType(int type) { m_NATType = type; }
    void SetPortBlocked(bool blocked) { m_PortBlocked = blocked; }
    RakPeerInterface& GetPeer() { return m_Peer; }

private:
    RakPeerInterface m_Peer;
    int m_NATType = 0;
    bool m_PortBlocked = false;
};

// Relays between servers that registered (136) and clients that asked for one of them (132):
// a client's messages reach the server wrapped in 135 with the client's address, the
// server's messages in 134 reach the client unwrapped.
class LocalProxy
{
public:
    bool Start(const char* bindAddress, unsigned short port = 0);
    unsigned short GetPort() const { return m_Peer.GetInternalID().port; }
    void Step();
    // Registrations are answered with relay port 0.
    void SetNoRelayPorts(bool none) { m_NoRelayPorts = none; }
    int GetRelayedMessages() const { return m_Relayed; }

private:
    static uint64_t Key(const SystemAddress& address) { return static_cast<uint64_t>(address.binaryAddress) << 16 | address.port; }
    void ToServer(const SystemAddress& client, const unsigned char* data, size_t length);

    RakPeerInterface m_Peer;
    std::map<uint64_t, SystemAddress> m_ServerOfClient;
    std::map<uint64_t, bool> m_Servers;
    bool m_NoRelayPorts = false;
    int m_Relayed = 0;
};

// The NAT facilitator: knows every connected peer by GUID. A punch-through request (64 and
// the target's GUID) for an unknown target is answered with 69 and the GUID; otherwise both
// sides get 65 with the other's GUID and address, the asking side marked as initiator.
class LocalNATFacilitator
{
public:
    bool Start(const char* bindAddress, unsigned short port = 0);
    unsigned short GetPort() const { return m_Peer.GetInternalID().port; }
    void Step();
    int GetAttempts() const { return m_Attempts; }
    size_t GetKnownPeers() const { return m_Peers.size(); }

private:
    RakPeerInterface m_Peer;
    std::map<uint64_t, SystemAddress> m_Peers;
    int m_Attempts = 0;
};
}
