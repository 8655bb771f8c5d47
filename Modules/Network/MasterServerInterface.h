/*
 * Offers a way to publish a running server and to look up others, with results that come later.
 * RegisterHost and QueryHostList return nothing; their outcome reaches the object through
 * ProcessPacket and is announced to scripts as an Event value or a connection error.
 * PerFrameUpdate has to run regularly, since it receives the query replies and refreshes the row.
 */
#pragma once

#include "Platform/RakNet/RakNetTypes.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"

#include <memory>
#include <string>
#include <vector>

namespace RakNet
{
class RakPeerInterface;
class LightweightDatabaseClient;
struct Packet;
struct CellUpdate;
}
struct MessageIdentifier;

// One row of a host list.
struct HostData
{
    int useNat = 0;
    std::string gameType;
    std::string gameName;
    int connectedPlayers = 0;
    int playerLimit = 0;
    // One dotted address per filled slot of the received block; empty if the block had a wrong
    // size.
    std::vector<std::string> IP;
    int port = 0;
    bool passwordProtected = false;
    std::string guid;
    std::string comment;
};

// The master-server client (slot 14): a server registers and refreshes its row over the
// network manager's peer; host lists are queried over this interface's own peer.
class MasterServerInterface : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(MasterServerInterface, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    // The values are sent to scripts as plain integers, so they must stay fixed.
    enum Event
    {
        kRegistrationFailedGameType = 0,
        kRegistrationFailedGameName = 1,
        kRegistrationFailedNoServer = 2,
        kRegistrationSucceeded = 3,
        kHostListReceived = 4,
    };
    static constexpr unsigned short kDefaultPort = 23466;

    MasterServerInterface(MemLabelId label, ObjectCreationMode mode);
    // Defined in the source file, where LightweightDatabaseClient is a complete type, as the
    // unique_ptr members need for deletion.
    ~MasterServerInterface() override;

    void PreDestroyCleanup() override;
    void OnApplicationQuit() override;
    void PerFrameUpdate() override;

    void RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    void SendHostUpdate();
    void UnregisterHost();
    void QueryHostList(const std::string& gameType);
    void ClearHostList() { m_HostList.clear(); }
    // Packets from the master server, over either peer.
    void ProcessPacket(RakNet::Packet& packet);
    // Shuts the query peer down (the manager's disconnection).
    void ShutdownQueryPeer(unsigned int blockMs);

    // The reference stays valid, but the contents are replaced by the next reply and cleared on
    // quit.
    const std::vector<HostData>& GetHostList() const { return m_HostList; }
    const RakNet::SystemAddress& GetMasterServerAddress() const { return m_MasterServerAddress; }
    // A zero address makes the next use resolve the default host and keep the port given here.
    void SetMasterServerAddress(const RakNet::SystemAddress& address) { m_MasterServerAddress = address; }
    int GetRowID() const { return m_RowID; }
    bool IsRegistered() const { return m_Registered; }
    int GetUpdateRate() const { return m_UpdateRate; }
    // Values below 1 stop the periodic refresh.
    void SetUpdateRate(int seconds) { m_UpdateRate = seconds; }
    void SetDedicatedServer(bool dedicated) { m_IsDedicatedServer = dedicated; }
    // Not to be called after PreDestroyCleanup, which leaves the pointer null.
    RakNet::RakPeerInterface& GetQueryPeer() { return *m_Peer; }
    // Attached to the network manager's peer from a registration on, until a server unregisters.
    const RakNet::LightweightDatabaseClient& GetUpdateClient() const { return *m_UpdateClient; }

private:
    static double Now();
    bool ResolveMasterServer();
    bool CheckServerConnection();
    void ConnectQueryPeer();
    // Rebuilds the cells from the current values; answers whether anything changed.
    bool PopulateUpdate();
    void SendRowUpdate(bool withRowID);
    void SendQuery();
    void ReceiveHostList(RakNet::Packet& packet);
    void Redirect(RakNet::Packet& packet);

    RakNet::RakPeerInterface* m_Peer;
    std::unique_ptr<RakNet::LightweightDatabaseClient> m_QueryClient;
    std::unique_ptr<RakNet::LightweightDatabaseClient> m_UpdateClient;
    // Set while a call waits for its connection, and cleared before that call is repeated.
    bool m_PendingRegister;
    bool m_PendingQuery;
    bool m_PendingHostUpdate;
    std::string m_GameType;
    std::string m_GameName;
    std::string m_Comment;
    std::vector<HostData> m_HostList;
    // -1 until the master server has sent an identifier, and again after unregistering.
    int m_RowID;
    bool m_Registered;
    double m_LastHostUpdateTime;
    RakNet::SystemAddress m_MasterServerAddress;
    unsigned char m_Version[3];
    int m_UpdateRate;
    // One cell per column, holding the values of the last update; PopulateUpdate compares against
    // them.
    std::vector<RakNet::CellUpdate> m_Cells;
    bool m_NameSet;
    bool m_CommentSet;
    bool m_IsDedicatedServer;
    double m_LastQueryTime;
};

MasterServerInterface* GetMasterServerInterfacePtr();

// Stores nothing beyond the base class: addresses, names and the update rate are not serialized.
template<class TransferFunction>
void MasterServerInterface::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
