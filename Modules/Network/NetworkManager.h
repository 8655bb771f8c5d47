#pragma once

#include "Modules/Network/ViewIDAllocator.h"
#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/RakNetTypes.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Misc/Hash128.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Serialize/TransferBase.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace RakNet
{
class NatPunchthroughClient;
class RakPeerInterface;
struct RPCParameters;
}
struct MessageIdentifier;
struct NetworkView;
class StatePacker;
class GameObject;
class ConnectionTester;
class NuboBehaviour;
struct PingTime;
struct Quaternionf;
struct Vector3f;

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

// Word by word, the first word most significant.
struct GUIDLess
{
    bool operator()(const GUID& a, const GUID& b) const
    {
        for (int i = 0; i < 4; ++i)
            if (a.data[i] != b.data[i])
                return a.data[i] < b.data[i];
        return false;
    }
};

// What a call's handler learns besides its arguments.
struct ReceivedRPC
{
    RakNet::SystemAddress sender;
    // The sender's library time in milliseconds; 0 when it gave none.
    uint64_t timestamp = 0;
    NetworkViewID viewID;
    int mode = 0;
    int group = 0;
};

// One stored entry of the prefabs that may be instantiated over the network.
struct AssetToPrefabEntry
{
    GUID first {};
    PPtr<GameObject> second;
    static const char* GetTypeString() { return "pair"; }
    static constexpr bool kIsMapPair = true;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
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
    ~NetworkManager() override;

    void PreDestroyCleanup() override;
    void Reset() override;
    void OnLoaded(int mode) override;
    void OnApplicationQuit() override;
    void PerFrameUpdate() override;

    // Opens a server on the port (0 takes any); bindAddress null listens everywhere.
    bool InitializeServer(int maxConnections, unsigned short port, const char* bindAddress = nullptr);
    // Starts a connection attempt to a server, through the proxy when it is in use; the
    // password goes to the server. 0 when started, kConnectProxyFailed when the proxy
    // connection could not be started, kConnectFailed when the direct one could not.
    static constexpr int kConnectProxyFailed = -2;
    static constexpr int kConnectFailed = -3;
    int Connect(const char* host, unsigned short port, const char* password = nullptr);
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
    bool IsViewLinked(const NetworkView& view) const;
    NetworkView* ViewIDToNetworkView(const NetworkViewID& viewID);
    void AssignViewID(NetworkView& view, const NetworkViewID& viewID);
    void SetScope(NetworkView& view, int playerIndex, bool inScope);
    bool IsInScope(NetworkView& view, int playerIndex);
    void SetInitialStateSent(NetworkView& view, int playerIndex, bool sent);
    // Sends the view's state to its due receivers (a server broadcasts, excluding the target).
    void SendState(NetworkView& view, const RakNet::SystemAddress& target, bool broadcast);

    // Calls. A call's parameters begin with its mode (8 bits: target mode in the low two bits,
    // 4 = buffered), its view identifier and its group (32 bits); the handler reads on from there.
    using CallHandler = std::function<void(RakNet::BitStream& parameters, const ReceivedRPC& call)>;
    void RegisterRPC(const char* name, CallHandler handler);
    // Sends a call: from a client to the server, from a server to every player in the group.
    bool SendRPC(const char* name, int mode, const NetworkViewID& viewID, int group, const RakNet::BitStream& arguments);
    void RelayRPCToPlayers(const char* name, const RakNet::BitStream& parameters, const RakNet::SystemAddress& excluded, int group,
        uint64_t timestamp);
    void RelayReceivedRPC(const char* name, int mode, const NetworkViewID& viewID, int group, const RakNet::SystemAddress& sender,
        const RakNet::BitStream& parameters, uint64_t timestamp);
    void AddRPCToBuffer(const char* name, int playerID, const NetworkViewID& viewID, int group, const RakNet::BitStream& parameters);
    void SendBufferedRPCs(const PlayerEntry& player);
    void RemoveRPCs(int playerID, const NetworkViewID& viewID, uint32_t groupMask);
    const std::vector<BufferedRPC>& GetBufferedRPCs() const { return m_BufferedRPCs; }

    // Prefabs that may be instantiated over the network, by asset GUID.
    void SetAssetToPrefab(const GUID& guid, GameObject* prefab);
    const std::map<GUID, PPtr<GameObject>, GUIDLess>& GetAssetToPrefab() const { return m_AssetToPrefab; }
    // A fresh allocated identifier of this peer (a client asks for a batch when running low);
    // the all-zero identifier when none is left.
    NetworkViewID AllocateViewID();
    // Creates the registered prefab here and on every peer, its views numbered alike; the
    // call is buffered for late joiners. Answers the local clone or null.
    GameObject* Instantiate(GameObject& prefab, const Vector3f& position, const Quaternionf& rotation, int group);
    // Destroys the view's game object here and on every peer.
    bool Destroy(const NetworkViewID& viewID);
    // Reads the method's parameters from the stream in declaration order and invokes it on
    // the behaviour's script instance; false (with the mismatch error) when a parameter type is
    // not carried or a read failed. A NetworkMessageInfo parameter is filled from the call's
    // timestamp (milliseconds), its sender and the view identifier.
    bool InvokeFromStream(NuboBehaviour& behaviour, ScriptingMethodPtr method, RakNet::BitStream& stream, uint64_t timestamp,
        const RakNet::SystemAddress& sender, const NetworkViewID& viewID);
    // The player ID of a call's sender: this peer's own for its own address.
    int SenderPlayerID(const RakNet::SystemAddress& sender) const;
    // The receiving side of an instantiation: parameters from their start.
    GameObject* InstantiateFromStream(RakNet::BitStream& parameters, uint64_t timestamp, const RakNet::SystemAddress& sender);

    // Outside services.
    bool GetUseNAT() const { return m_UseNAT; }
    // A server with use NAT on registers with the facilitator when it starts.
    void SetUseNAT(bool use) { m_UseNAT = use; }
    // Connects to the facilitator, then asks it to open a connection to the server known by
    // target; the password goes to the server once connected.
    bool ConnectToNATTarget(const RakNet::RakNetGUID& target, const char* password = nullptr);
    const RakNet::RakNetGUID& GetNATTargetGUID() const { return m_NATTargetGUID; }
    // An internal-address attempt: the first pong connects to its sender; none within five
    // seconds fails the attempt.
    void BeginNATAttempt();
    bool IsNATAttemptPending() const { return m_NATAttemptPending; }
    void SetUseProxy(bool use) { m_UseProxy = use; }
    bool GetUseProxy() const { return m_UseProxy; }
    void SetProxyAddress(const RakNet::SystemAddress& address) { m_ProxyAddress = address; }
    const RakNet::SystemAddress& GetProxyAddress() const { return m_ProxyAddress; }
    void SetProxyPassword(const std::string& password) { m_ProxyPassword = password; }
    unsigned short GetRelayPort() const { return m_RelayPort; }
    int GetMaxConnections() const { return m_MaxConnections; }
    const RakNet::SystemAddress& GetFacilitatorAddress() const { return m_FacilitatorAddress; }
    // Closes the connection to the old facilitator and, when it was connected, connects the new one.
    void ChangeFacilitator(const RakNet::SystemAddress& address);
    void SetPreviousMasterServerAddress(const RakNet::SystemAddress& address) { m_PreviousMasterServerAddress = address; }
    void SetConnectionTesterAddress(const RakNet::SystemAddress& address) { m_ConnectionTesterAddress = address; }
    const RakNet::SystemAddress& GetConnectionTesterAddress() const { return m_ConnectionTesterAddress; }
    // Starts a test when none ran or when forced: the public address test while serving,
    // else the NAT type test. Answers the last status (-1 while undetermined).
    int TestConnection(bool forceTest);
    int GetLastConnectionTestStatus() const { return m_LastConnectionTestStatus; }
    ConnectionTester* GetConnectionTester() { return m_ConnectionTester.get(); }
    // Takes a reference; the update starts at most one queued ping a frame.
    void StartPing(PingTime& ping);
    size_t GetQueuedPingCount() const { return m_PingQueue.size(); }

    // Diagnostics filtered by the debug level.
    void NetworkError(int instanceID, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void NetworkInfo(int instanceID, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void NetworkLog(int instanceID, const char* format, ...) __attribute__((format(printf, 3, 4)));

private:
    void ClientConnectionAccepted(const RakNet::Packet& packet);
    // The request is read on from the protocol version.
    void ServerInitializationRequest(const RakNet::Packet& packet, const RakNet::SystemAddress* relayedClient, RakNet::BitStream& request);
    void ReceiveRelayed(const RakNet::Packet& packet);
    void ProxyInitialization(const RakNet::Packet& packet);
    void NATPunchthroughResult(const RakNet::Packet& packet, int identifier);
    bool ResolveProxyAddress();
    // Sends to the player, through the proxy with the relay header when it is relayed.
    bool SendToPlayer(const PlayerEntry& entry, const RakNet::BitStream& message, RakNet::PacketReliability reliability);
    void ClientInitialization(const RakNet::Packet& packet);
    void ConnectionLost(const RakNet::Packet& packet, int identifier);
    void RemovePlayer(const RakNet::SystemAddress& address);
    void FailedToConnect(int identifier);
    void ReceiveState(const RakNet::SystemAddress& sender);
    void ReceiveRemoveRPCs(const RakNet::Packet& packet);
    // Builds a state message with the identifier; answers whether it holds a change.
    bool BuildStateMessage(NetworkView& view, int identifier, std::vector<uint8_t>* newState, const std::vector<uint8_t>* reference);
    // Reading, the timestamp (seconds, -1 when none) and the sender describe the message.
    bool PackObservedState(NetworkView& view, StatePacker& packer, bool reading, double timestamp, const RakNet::SystemAddress& sender);
    void RequestViewIDBatch(RakNet::RPCParameters& parameters);
    void ReceiveInstantiate(RakNet::RPCParameters& parameters);
    void ReceiveDestroy(RakNet::RPCParameters& parameters);
    void RebuildPrefabToAsset();
    // "OnNetworkInstantiate" to every script behaviour of the hierarchy, depth first.
    void DeliverNetworkInstantiate(GameObject& gameObject, uint64_t timestamp, const RakNet::SystemAddress& sender);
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
    bool m_UseNAT;
    RakNet::SystemAddress m_FacilitatorAddress;
    RakNet::SystemAddress m_PreviousMasterServerAddress;
    RakNet::SystemAddress m_PreviousFacilitatorAddress;
    std::unique_ptr<ConnectionTester> m_ConnectionTester;
    int m_LastConnectionTestStatus;
    RakNet::SystemAddress m_ConnectionTesterAddress;
    std::deque<PingTime*> m_PingQueue;
    JobFence m_PingFence;
    RakNet::SystemAddress m_ProxyAddress;
    bool m_UseProxy;
    std::string m_ProxyPassword;
    unsigned short m_RelayPort = 0;
    bool m_NATAttemptPending = false;
    double m_NATAttemptStart = 0.0;
    std::unique_ptr<RakNet::NatPunchthroughClient> m_NATClient;
    RakNet::RakNetGUID m_NATTargetGUID;
    std::map<GUID, PPtr<GameObject>, GUIDLess> m_AssetToPrefab;
    std::map<int32_t, GUID> m_PrefabToAsset;
};

NetworkManager* GetNetworkManagerPtr();

template<class TransferFunction>
void NetworkManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DebugLevel, "m_DebugLevel");
    transfer.Transfer(m_Sendrate, "m_Sendrate");
    constexpr TransferKind kind = TransferFunction::kKind;
    dynamic_array<AssetToPrefabEntry> stored;
    if constexpr (kind != TransferKind::kBinaryRead && kind != TransferKind::kCheckedRead)
        for (const auto& entry : m_AssetToPrefab)
            stored.push_back(AssetToPrefabEntry {entry.first, entry.second});
    transfer.Transfer(stored, "m_AssetToPrefab");
    if constexpr (kind == TransferKind::kBinaryRead || kind == TransferKind::kCheckedRead || kind == TransferKind::kRemapPPtr)
    {
        m_AssetToPrefab.clear();
        for (const AssetToPrefabEntry& entry : stored)
            m_AssetToPrefab[entry.first] = entry.second;
    }
}
