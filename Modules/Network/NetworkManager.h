#pragma once

#include "Modules/Network/ViewIDAllocator.h"
#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/RakNetTypes.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"

#include <functional>
#include <string>
#include <vector>

namespace RakNet
{
class RakPeerInterface;
struct RPCParameters;
}
struct MessageIdentifier;
struct NetworkView;
class StatePacker;

// One connected player: the server keeps one per client, a client one for its server.
struct PlayerEntry
{
    int playerID = -1;
    int playerIndex = 0;
    RakNet::SystemAddress address;
    uint32_t receiveGroups = 0xFFFFFFFFu;
    uint32_t sendGroups = 0xFFFFFFFFu;
    bool disconnected = false;
    bool relayed = false;
    std::string guid;
};

// A call replayed to every new player.
struct BufferedRPC
{
    std::string name;
    NetworkViewID viewID;
    int playerID = -1;
    int group = 0;
    RakNet::BitStream data;
};

// The legacy networking manager (slot 13): one peer that is a server or a client, its player
// table and the connection handshake, stepped once a frame.
class NetworkManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(NetworkManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum PeerType
    {
        kDisconnected = 0,
        kServer = 1,
        kClient = 2,
    };
    static constexpr int kProtocolVersion = 1;

    NetworkManager(MemLabelId label, ObjectCreationMode mode);

    void PreDestroyCleanup() override;
    void Reset() override;
    void OnApplicationQuit() override;
    void PerFrameUpdate() override;

    // Opens a server on the port (0 takes any); bindAddress null listens everywhere.
    bool InitializeServer(int maxConnections, unsigned short port, const char* bindAddress = nullptr);
    // Starts a direct connection attempt to a server.
    bool Connect(const char* host, unsigned short port);
    void Disconnect(int timeoutMs, bool resetParameters);

    // Handles one received packet as the update's dispatcher does.
    void ProcessPacket(RakNet::Packet& packet);

    int FindPlayerID(const RakNet::SystemAddress& address) const;
    PlayerEntry* FindPlayerEntry(const RakNet::SystemAddress& address);
    bool IsPlayerInSendGroup(const RakNet::SystemAddress& address, int group);
    int AllocatePlayerIndex();
    unsigned short GetPort() const;

    PeerType GetPeerType() const { return m_PeerType; }
    int GetPlayerID() const { return m_PlayerID; }
    const std::vector<PlayerEntry>& GetPlayers() const { return m_Players; }
    int GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(int level) { m_DebugLevel = level; }
    float GetSendRate() const { return m_Sendrate; }
    void SetSendRate(float rate) { m_Sendrate = rate; }
    const ViewIDAllocator& GetViewIDAllocator() const { return m_ViewIDAllocator; }
    RakNet::RakPeerInterface& GetPeer() { return *m_Peer; }
    const RakNet::SystemAddress& GetServerAddress() const { return m_ServerAddress; }
    uint32_t GetEnabledSendGroups() const { return m_EnabledSendGroups; }

    // Views: linked into the list of all views and the synchronized or the other list.
    void AddNetworkView(NetworkView& view, bool synchronized);
    void RemoveNetworkView(NetworkView& view);
    NetworkView* ViewIDToNetworkView(const NetworkViewID& viewID);
    void AssignViewID(NetworkView& view, const NetworkViewID& viewID);
    void SetScope(NetworkView& view, int playerIndex, bool inScope);
    bool IsInScope(NetworkView& view, int playerIndex);
    void SetInitialStateSent(NetworkView& view, int playerIndex, bool sent);
    // Sends the view's state to its due receivers (a server broadcasts, excluding the target).
    void SendState(NetworkView& view, const RakNet::SystemAddress& target, bool broadcast);

    // Calls. A call's parameters begin with its mode (8 bits: target mode in the low two bits,
    // 4 = buffered), its view identifier and its group (32 bits); the handler reads on from there.
    using CallHandler = std::function<void(RakNet::BitStream& parameters, const RakNet::SystemAddress& sender)>;
    void RegisterRPC(const char* name, CallHandler handler);
    // Sends a call: from a client to the server, from a server to every player in the group.
    bool SendRPC(const char* name, int mode, const NetworkViewID& viewID, int group, const RakNet::BitStream& arguments);
    void RelayRPCToPlayers(const char* name, const RakNet::BitStream& parameters, const RakNet::SystemAddress& excluded, int group);
    void RelayReceivedRPC(const char* name, int mode, const NetworkViewID& viewID, int group, const RakNet::SystemAddress& sender,
        const RakNet::BitStream& parameters);
    void AddRPCToBuffer(const char* name, int playerID, const NetworkViewID& viewID, int group, const RakNet::BitStream& parameters);
    void SendBufferedRPCs(const PlayerEntry& player);
    void RemoveRPCs(int playerID, const NetworkViewID& viewID, uint32_t groupMask);
    const std::vector<BufferedRPC>& GetBufferedRPCs() const { return m_BufferedRPCs; }

    // Diagnostics filtered by the debug level.
    void NetworkError(int instanceID, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void NetworkInfo(int instanceID, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void NetworkLog(int instanceID, const char* format, ...) __attribute__((format(printf, 3, 4)));

private:
    void ClientConnectionAccepted(const RakNet::Packet& packet);
    void ServerInitializationRequest(const RakNet::Packet& packet, const RakNet::SystemAddress* relayedClient);
    void ClientInitialization(const RakNet::Packet& packet);
    void ConnectionLost(const RakNet::Packet& packet, int identifier);
    void RemovePlayer(const RakNet::SystemAddress& address);
    void FailedToConnect(int identifier);
    void ReceiveState(const RakNet::SystemAddress& sender);
    void ReceiveRemoveRPCs(const RakNet::Packet& packet);
    // Builds a state message with the identifier; answers whether it holds a change.
    bool BuildStateMessage(NetworkView& view, int identifier, std::vector<uint8_t>* newState, const std::vector<uint8_t>* reference);
    bool PackObservedState(NetworkView& view, StatePacker& packer, bool reading);
    void RequestViewIDBatch(RakNet::RPCParameters& parameters);
    void ReceiveViewIDBatch(RakNet::RPCParameters& parameters);

    bool m_MessageQueueRunning;
    float m_Sendrate;
    float m_LastSendTime;
    PeerType m_PeerType;
    int m_PlayerID;
    int m_LastPlayerID;
    int m_InitialViewIDCount;
    RakNet::RakPeerInterface* m_Peer;
    RakNet::Packet* m_Packet;
    RakNet::BitStream m_Stream;
    RakNet::SystemAddress m_ServerAddress;
    std::string m_ServerPassword;
    std::vector<BufferedRPC> m_BufferedRPCs;
    std::vector<NetworkView*> m_SynchronizedViews;
    std::vector<NetworkView*> m_OtherViews;
    std::vector<NetworkView*> m_AllViews;
    std::vector<PlayerEntry> m_Players;
    int m_DebugLevel;
    ViewIDAllocator m_ViewIDAllocator;
    uint32_t m_EnabledSendGroups;
    bool m_ConnectingAsClient;
    std::vector<bool> m_UsedPlayerIndices;
    int m_MaxConnections;
};

NetworkManager* GetNetworkManagerPtr();

template<class TransferFunction>
void NetworkManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DebugLevel, "m_DebugLevel");
    transfer.Transfer(m_Sendrate, "m_Sendrate");
}
