/*
 * Keeps this server's row in a master server's table up to date and fetches the rows of other
 * hosts into a list. Rows go out over the network manager's peer through the update client,
 * queries over this object's own peer through the query client. A call that finds no connection
 * starts one, sets a pending flag and returns; the packet that reports the accepted connection
 * then repeats the call from the stored names. The per-frame step sends the periodic refresh and
 * drains the own peer, and every packet is handled in ProcessPacket.
 */
#include "Modules/Network/MasterServerInterface.h"

#include "Content/Manifest/engine/Network.h"
#include "Modules/Network/NetworkManager.h"
#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/LightweightDatabase.h"
#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Runtime/BaseClasses/GameObjectLookups.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

IMPLEMENT_OBJECT_CLASS(MasterServerInterface)
IMPLEMENT_OBJECT_SERIALIZE(MasterServerInterface)

MessageIdentifier kOnFailedToConnectToMasterServer("OnFailedToConnectToMasterServer", MessageIdentifier::kSendToScripts, &PlainTypes::Int,
    "NetworkConnectionError");
MessageIdentifier kOnDisconnectedFromMasterServer("OnDisconnectedFromMasterServer", MessageIdentifier::kSendToScripts, &PlainTypes::Int,
    "NetworkDisconnection");
MessageIdentifier kOnMasterServerEvent("OnMasterServerEvent", MessageIdentifier::kSendToScripts, &PlainTypes::Int, "MasterServerEvent");

namespace
{
// First bytes of the messages that are parsed by hand here: the first is followed by a 32-bit row
// number, the second by two addresses, the third by a 32-bit length and that many characters.
constexpr unsigned char kRowIdentifier = 200;
constexpr unsigned char kRedirect = 201;
constexpr unsigned char kText = 202;
constexpr size_t kAddressSlot = 16;
constexpr int kMaxAddresses = 10;
// Positions in m_Cells, in the same order as the column table in the constructor. Rows that come
// back from a query are wider and use other positions: kNAT to kPort, 0 to 6, are found at 4 to 10
// there, a guid at 11, and kComment, 7 here, at 12.
enum Column
{
    kNAT,
    kGameName,
    kConnectedPlayers,
    kPlayerLimit,
    kPasswordProtected,
    kIPAddress,
    kPort,
    kComment,
    kColumnCount
};

void AnnounceToAll(const MessageIdentifier& message, int value)
{
    SendMessageToAllGameObjects(message, message.parameterType, value);
}

// Declared apart from its definition to carry the attribute, which lets the compiler check the
// arguments against the format string.
void Log(uint32_t mode, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Log(uint32_t mode, const char* format, ...)
{
    // vsnprintf cuts a longer message at 1023 characters and still terminates it.
    char message[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    LogString(message, 0, __FILE__, __LINE__, mode, 0);
}

// The manager's levelled diagnostics; unconditional when there is no manager.
NetworkManager* Manager()
{
    return GetNetworkManagerPtr();
}
// Without a manager the level counts as 0, so MS_ERROR prints while MS_INFO and MS_FULL stay
// silent.
int DebugLevel()
{
    NetworkManager* manager = Manager();
    return manager != nullptr ? manager->GetDebugLevel() : 0;
}
// The arguments are evaluated only when the level lets the message through, so they must have no
// side effects the code relies on.
#define MS_ERROR(...) (DebugLevel() >= 0 ? Log(kLogModeError, __VA_ARGS__) : void())
#define MS_INFO(...) (DebugLevel() >= 1 ? Log(kLogModeLog, __VA_ARGS__) : void())
#define MS_FULL(...) (DebugLevel() >= 2 ? Log(kLogModeLog, __VA_ARGS__) : void())

// The address travels with all its bits inverted: 0x80FFFFFE on the wire becomes 0x7F000001, which
// is 127.0.0.1. The flag is shared by successive calls, so after one failed read the later ones
// are skipped and the caller needs to test it only once. An address returned with the flag false
// means nothing.
RakNet::SystemAddress ReadAddress(RakNet::BitStream& stream, bool& ok)
{
    uint32_t inverted = 0;
    uint16_t port = 0;
    ok = ok && stream.Read(inverted) && stream.Read(port);
    return RakNet::SystemAddress(~inverted, port);
}
}

void MasterServerInterface::RegisterClass()
{
    RegisterObjectClass<MasterServerInterface>(155, "MasterServerInterface");
}

// Answers null when the slot is empty or holds a manager of another type.
MasterServerInterface* GetMasterServerInterfacePtr()
{
    GameManager* manager = FindGlobalManager(kMasterServerInterfaceSlot);
    return manager != nullptr && manager->Is<MasterServerInterface>() ? static_cast<MasterServerInterface*>(manager) : nullptr;
}

// Address 0 stands for a master server not yet resolved and row -1 for no row assigned. The query
// time starts at the present, so the idle shutdown in PerFrameUpdate counts its 20 seconds from
// creation.
MasterServerInterface::MasterServerInterface(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_Peer(RakNet::RakPeerInterface::GetInstance())
    , m_QueryClient(std::make_unique<RakNet::LightweightDatabaseClient>())
    , m_UpdateClient(std::make_unique<RakNet::LightweightDatabaseClient>())
    , m_PendingRegister(false)
    , m_PendingQuery(false)
    , m_PendingHostUpdate(false)
    , m_RowID(-1)
    , m_Registered(false)
    , m_LastHostUpdateTime(0.0)
    , m_MasterServerAddress(0u, kDefaultPort)
    , m_Version {2, 0, 0}
    , m_UpdateRate(10)
    , m_Cells(kColumnCount)
    , m_NameSet(false)
    , m_CommentSet(false)
    , m_IsDedicatedServer(false)
    , m_LastQueryTime(Now())
{
    using namespace RakNet::DataStructures;
    // The entries are matched to the Column values by position alone, so a column added to or
    // moved in the enum must be added or moved here too.
    const struct
    {
        const char* name;
        CellType type;
    } columns[kColumnCount] = {{"NAT", NUMERIC}, {"Game name", STRING}, {"Connected players", NUMERIC}, {"Player limit", NUMERIC},
        {"Password protected", NUMERIC}, {"IP address", BINARY}, {"Port", NUMERIC}, {"Comment", STRING}};
    for (int i = 0; i < kColumnCount; ++i)
    {
        m_Cells[i].columnName = columns[i].name;
        m_Cells[i].columnType = columns[i].type;
    }
}

// The peer is a raw pointer from GetInstance and has to go back through DestroyInstance. When
// PreDestroyCleanup has run, it has done so already and left null here.
MasterServerInterface::~MasterServerInterface()
{
    RakNet::RakPeerInterface::DestroyInstance(m_Peer);
}

void MasterServerInterface::PreDestroyCleanup()
{
    // The query client is attached to this peer, so it lets go before the peer is destroyed.
    // Clearing the pointer afterwards turns PerFrameUpdate and ShutdownQueryPeer into no-ops and
    // keeps the destructor from releasing the same peer twice.
    m_QueryClient->OnDetach();
    RakNet::RakPeerInterface::DestroyInstance(m_Peer);
    m_Peer = nullptr;
    Super::PreDestroyCleanup();
}

// Seconds with millisecond resolution. The code compares only differences between two such times.
double MasterServerInterface::Now()
{
    return static_cast<double>(RakNet::GetTimeMS()) / 1000.0;
}

// Shuts the peer down but keeps it, so that a later query can start it again. With the address
// back at 0, the default host is resolved anew at the next use, even if another address was set or
// received by a redirect.
void MasterServerInterface::OnApplicationQuit()
{
    ShutdownQueryPeer(100);
    m_HostList.clear();
    m_MasterServerAddress = RakNet::SystemAddress(0u, kDefaultPort);
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_PendingRegister = m_PendingQuery = m_PendingHostUpdate = false;
    m_Registered = false;
    m_IsDedicatedServer = false;
    m_RowID = -1;
    m_UpdateRate = 10;
}

void MasterServerInterface::ShutdownQueryPeer(unsigned int blockMs)
{
    if (m_Peer != nullptr)
        m_Peer->Shutdown(blockMs, 0, RakNet::LOW_PRIORITY);
}

// An address that is already nonzero wins, whether it was set from outside, came from a redirect
// or was resolved earlier. Otherwise the default host is looked up, which blocks the caller until
// getaddrinfo returns. A failure leaves the address at 0, so the next call tries again. The port
// is not touched either way.
bool MasterServerInterface::ResolveMasterServer()
{
    if (m_MasterServerAddress.binaryAddress != 0)
        return true;
    // Asking for IPv4 only is what makes the cast of the result to sockaddr_in below valid.
    addrinfo hints {};
    hints.ai_family = AF_INET;
    addrinfo* result = nullptr;
    if (getaddrinfo(Manifest::Network::kMasterServerHost, nullptr, &hints, &result) != 0 || result == nullptr)
    {
        Log(kLogModeError,
            "Cannot resolve master server address, you must be connected to the internet before using it or set the address to something "
            "accessible to you.");
        return false;
    }
    // binaryAddress is kept in host byte order, while the resolver delivers network order. Only
    // the first result is used.
    m_MasterServerAddress.binaryAddress = ntohl(reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(result);
    return true;
}

void MasterServerInterface::ConnectQueryPeer()
{
    ResolveMasterServer();
    // The peer may be inactive because it was never used, sat idle for too long or was stopped by
    // a redirect, so it is started on demand. It needs room for just one connection.
    if (!m_Peer->IsActive() && m_Peer->Startup(1, 0, nullptr) != RakNet::RAKNET_STARTED)
        AnnounceToAll(kOnFailedToConnectToMasterServer, -2);
    // Repeated on each connect, because Redirect detaches the client.
    m_QueryClient->OnAttach(m_Peer);
    const std::string host = m_MasterServerAddress.ToString(false);
    // Success here means only that the attempt has begun. Its outcome arrives later as a packet
    // and is handled in ProcessPacket.
    if (!m_Peer->Connect(host.c_str(), m_MasterServerAddress.port))
    {
        if (m_Peer->NumberOfConnections() >= m_Peer->GetMaximumIncomingConnections())
            Log(kLogModeError, "Internal error while connecting to master server. Too many connected peers.");
        else
        {
            Log(kLogModeError, "Internal error while attempting to connect to master server.");
            AnnounceToAll(kOnFailedToConnectToMasterServer, -3);
        }
    }
}

// True only if the manager's peer is connected already. Otherwise it starts connecting and leaves
// m_PendingRegister set, so the accepted connection leads to RegisterHost with the stored names,
// even when the caller was SendHostUpdate.
bool MasterServerInterface::CheckServerConnection()
{
    ResolveMasterServer();
    NetworkManager* manager = Manager();
    if (manager == nullptr)
        return false;
    RakNet::RakPeerInterface& peer = manager->GetPeer();
    if (peer.IsActive() && peer.IsConnected(m_MasterServerAddress))
        return true;
    const std::string host = m_MasterServerAddress.ToString(false);
    if (!peer.Connect(host.c_str(), m_MasterServerAddress.port))
    {
        Log(kLogModeError, "Internal error while attempting to connect to master server\n");
        AnnounceToAll(kOnFailedToConnectToMasterServer, -5);
    }
    MS_INFO("Attempting to connect to master server at %s:%d", host.c_str(), m_MasterServerAddress.port);
    m_PendingRegister = true;
    return false;
}

void MasterServerInterface::RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment)
{
    // Calls are dropped without a message while a registration waits for its connection, and
    // within two seconds of the last update sent. After an update at 10.0, a call at 11.5 is
    // ignored and one at 12.0 goes on.
    if (m_PendingRegister || Now() - m_LastHostUpdateTime < 2.0)
        return;
    NetworkManager* manager = Manager();
    if (gameType.empty())
    {
        Log(kLogModeError, "Empty game type given during host registration, aborting");
        AnnounceToAll(kOnMasterServerEvent, kRegistrationFailedGameType);
        return;
    }
    if (gameName.empty())
    {
        Log(kLogModeError, "Empty game name given during host registration, aborting");
        AnnounceToAll(kOnMasterServerEvent, kRegistrationFailedGameName);
        return;
    }
    // Port 0 is taken to mean that the server is not running.
    if (manager == nullptr || manager->GetPort() == 0)
    {
        Log(kLogModeError, "It's not possible to register a host until it is running.");
        AnnounceToAll(kOnMasterServerEvent, kRegistrationFailedNoServer);
        return;
    }
    // Stored before the connection is tested, because the retry after connecting takes the names
    // from these members.
    m_GameType = gameType;
    m_GameName = gameName;
    m_Comment = comment;
    // Attached before anything is sent: SendRowUpdate refuses to send unless the client uses the
    // peer of the current manager.
    m_UpdateClient->OnAttach(&manager->GetPeer());
    if (!CheckServerConnection())
        return;
    // The result is ignored on purpose of the call: a registration goes out even if no value has
    // changed, unlike a refresh.
    PopulateUpdate();
    m_LastHostUpdateTime = Now();
    // No row identifier is passed. The one that later refreshes use arrives in a kRowIdentifier
    // message.
    SendRowUpdate(false);
    const RakNet::DataStructures::Cell* cells[kColumnCount];
    for (int i = 0; i < kColumnCount; ++i)
        cells[i] = &m_Cells[i].cellValue;
    MS_FULL("Sent host registration to master server, registering a %sNAT assisted game as\n \"%s\", %d, %d, %s, \"%s\"",
        cells[kNAT]->numeric != 0 ? "" : "non-", m_GameName.c_str(), static_cast<int>(cells[kConnectedPlayers]->numeric),
        static_cast<int>(cells[kPlayerLimit]->numeric), cells[kPasswordProtected]->numeric != 0 ? "password protected" : "not password protected",
        m_Comment.c_str());
    // From here on PerFrameUpdate sends the periodic refresh.
    m_Registered = true;
}

void MasterServerInterface::SendHostUpdate()
{
    if (m_PendingHostUpdate)
    {
        MS_INFO("Still waiting for a master server reponse to another host update, ignoring this update.");
        return;
    }
    // The connection is tested first because PopulateUpdate overwrites the cells it compares
    // against; a change taken in without a connection would look old at the next call. If nothing
    // changed, the time of the last update stays as it is, so once the interval has passed the
    // comparison runs again each frame and a change goes out as soon as it is seen.
    if (!CheckServerConnection() || !PopulateUpdate())
        return;
    m_LastHostUpdateTime = Now();
    // Until the master server has answered with an identifier, updates go out without one.
    if (m_RowID == -1)
    {
        SendRowUpdate(false);
        MS_INFO("Sent new host update to master server");
    }
    else
    {
        SendRowUpdate(true);
        MS_INFO("Sent host update to master server with identifier %d", m_RowID);
    }
    m_Registered = true;
}

// Gathers the current values first, compares them with the cells sent last, and writes the cells
// only if something differs. A false result therefore means either no manager or nothing new to
// send.
bool MasterServerInterface::PopulateUpdate()
{
    NetworkManager* manager = Manager();
    if (manager == nullptr)
        return false;
    std::string addresses;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        Log(kLogModeError, "%s: Error getting interface addresses", std::strerror(errno));
    int count = 0;
    for (ifaddrs* entry = list; entry != nullptr && count < kMaxAddresses; entry = entry->ifa_next)
    {
        // getifaddrs may list interfaces without an address, so the pointer is tested before its
        // family is read. Only IPv4 addresses of interfaces that are up are taken.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET || (entry->ifa_flags & IFF_UP) == 0)
            continue;
        char text[kAddressSlot] = {};
        if (inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(entry->ifa_addr)->sin_addr, text, sizeof text) == nullptr)
        {
            std::printf("%s: inet_ntop failed!\n", entry->ifa_name);
            continue;
        }
        // The loopback address would lead another machine back to itself.
        if (std::strcmp(text, "127.0.0.1") == 0)
            continue;
        addresses.append(text, kAddressSlot);
        ++count;
    }
    if (list != nullptr)
        freeifaddrs(list);
    if (count == 0)
        Log(kLogModeError, "Could not retrieve internal IP address. Host registration failed.");

    const double nat = manager->GetUseNAT() ? 1 : 0;
    // A server that is not dedicated counts as a player itself. With 3 connected players and 8
    // allowed connections the row says 4 of 9, on a dedicated server 3 of 8.
    const int self = m_IsDedicatedServer ? 0 : 1;
    const double players = static_cast<double>(manager->GetPlayers().size()) + self;
    const double limit = static_cast<double>(manager->GetMaxConnections()) + self;
    // The row tells only whether a password is set, never the password.
    const double password = manager->GetPeer().GetIncomingPassword().empty() ? 0 : 1;
    const double port = manager->GetPort();
    const RakNet::DataStructures::Cell& block = m_Cells[kIPAddress].cellValue;
    bool unchanged = !m_Cells[kNAT].cellValue.isEmpty && m_Cells[kNAT].cellValue.numeric == nat;
    if (unchanged && (!m_NameSet || m_Cells[kGameName].cellValue.bytes != m_GameName))
    {
        m_Cells[kGameName].cellValue.Set(m_GameName);
        m_NameSet = true;
        unchanged = false;
    }
    // m_CommentSet separates a comment never written from an empty one, so an empty comment still
    // counts as new the first time. An empty address block never counts as unchanged, so without
    // any address found each call reports a change.
    unchanged = unchanged && !block.isEmpty && !block.bytes.empty() && block.bytes == addresses &&
                m_Cells[kConnectedPlayers].cellValue.numeric == players && m_Cells[kPlayerLimit].cellValue.numeric == limit &&
                m_Cells[kPasswordProtected].cellValue.numeric == password && m_Cells[kPort].cellValue.numeric == port && m_CommentSet &&
                m_Cells[kComment].cellValue.bytes == m_Comment;
    if (unchanged)
        return false;
    m_Cells[kNAT].cellValue.Set(nat);
    m_Cells[kGameName].cellValue.Set(m_GameName);
    m_Cells[kConnectedPlayers].cellValue.Set(players);
    m_Cells[kPlayerLimit].cellValue.Set(limit);
    m_Cells[kPasswordProtected].cellValue.Set(password);
    m_Cells[kIPAddress].cellValue.Set(addresses);
    m_Cells[kPort].cellValue.Set(port);
    m_Cells[kComment].cellValue.Set(m_Comment);
    m_NameSet = m_CommentSet = true;
    return true;
}

void MasterServerInterface::SendRowUpdate(bool withRowID)
{
    // Only through the peer of the manager that is there now.
    NetworkManager* manager = Manager();
    if (manager == nullptr || m_UpdateClient->GetPeer() != &manager->GetPeer())
        return;
    // A copy, since the client takes a pointer in which null stands for no identifier.
    // SendHostUpdate asks for it only when m_RowID is not -1.
    const uint32_t rowID = static_cast<uint32_t>(m_RowID);
    m_UpdateClient->UpdateRow(m_GameType, m_Version, withRowID ? &rowID : nullptr, m_Cells, m_MasterServerAddress);
}

void MasterServerInterface::UnregisterHost()
{
    NetworkManager* manager = Manager();
    // A row was registered only through the client attached to this manager's peer.
    if (manager != nullptr && manager->GetPeer().IsConnected(m_MasterServerAddress) && m_UpdateClient->GetPeer() == &manager->GetPeer())
        m_UpdateClient->RemoveRow(m_GameType, static_cast<uint32_t>(m_RowID), m_MasterServerAddress);
    // Detached after the row is removed, because the removal goes through this client. The game
    // type is cleared later still, as RemoveRow needs it.
    if (manager != nullptr && manager->GetPeerType() == NetworkManager::kServer)
        m_UpdateClient->OnDetach();
    m_RowID = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
}

void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    // Noted even for calls that return early, so repeated requests hold off the idle shutdown of
    // the query peer.
    m_LastQueryTime = Now();
    if (m_PendingQuery)
        return;
    if (gameType.empty())
    {
        Log(kLogModeError, "Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    // Kept because SendQuery and the retry after connecting read it, and because the hosts in the
    // reply are labelled with it.
    m_GameType = gameType;
    ResolveMasterServer();
    if (m_Peer->IsActive() && m_Peer->IsConnected(m_MasterServerAddress))
        SendQuery();
    else
    {
        ConnectQueryPeer();
        m_PendingQuery = true;
    }
}

void MasterServerInterface::SendQuery()
{
    m_QueryClient->QueryTable(m_GameType, m_Version, m_MasterServerAddress);
}

void MasterServerInterface::PerFrameUpdate()
{
    if (m_Peer == nullptr)
        return;
    // A rate below 1 switches the refresh off, and so does a name shorter than two characters.
    // With a rate of 10 and an update at 50.0, the next falls in the first frame after 60.0.
    if (m_UpdateRate >= 1 && m_Registered && Now() - m_LastHostUpdateTime > m_UpdateRate && m_GameName.size() >= 2 && !m_PendingRegister)
        SendHostUpdate();
    if (!m_Peer->IsActive())
        return;
    // An idle query peer is closed after 20 seconds without a request. QueryHostList starts it
    // again when needed.
    if (!m_Registered && !m_PendingRegister && Now() - m_LastQueryTime > 20.0)
        m_Peer->Shutdown(50, 0, RakNet::LOW_PRIORITY);
    while (RakNet::Packet* packet = m_Peer->Receive())
    {
        ProcessPacket(*packet);
        // The packet goes back to the peer that delivered it, so ProcessPacket may not keep
        // pointers into its data.
        m_Peer->DeallocatePacket(packet);
    }
}

void MasterServerInterface::ProcessPacket(RakNet::Packet& packet)
{
    if (packet.data == nullptr || packet.length == 0)
        return;
    int identifier = packet.data[0];
    // A timestamped message has its marker in byte 0 and eight bytes of time in 1 to 8. The real
    // identifier is byte 9, so at least 10 bytes must be there.
    if (identifier == ID_TIMESTAMP && packet.length >= 10)
        identifier = packet.data[9];
    const std::string sender = packet.systemAddress.ToString();
    NetworkManager* manager = Manager();
    const bool serving = manager != nullptr && manager->GetPeerType() == NetworkManager::kServer;
    switch (identifier)
    {
    case ID_CONNECTION_REQUEST_ACCEPTED:
        MS_INFO("Connected to master server at %s", sender.c_str());
        if (m_PendingRegister)
        {
            // Cleared before the call, because RegisterHost returns at once while it is set.
            m_PendingRegister = false;
            // Copies, since RegisterHost takes references and assigns them to these very members.
            const std::string type = m_GameType, name = m_GameName, comment = m_Comment;
            RegisterHost(type, name, comment);
        }
        if (m_PendingQuery)
        {
            // Cleared first for the same reason: QueryHostList sends nothing while a query is
            // pending.
            m_PendingQuery = false;
            QueryHostList(m_GameType);
        }
        if (m_PendingHostUpdate)
        {
            m_PendingHostUpdate = false;
            SendHostUpdate();
        }
        break;
    case ID_CONNECTION_ATTEMPT_FAILED:
        Log(kLogModeError, "Failed to connect to master server at %s", sender.c_str());
        AnnounceToAll(kOnFailedToConnectToMasterServer, ID_CONNECTION_ATTEMPT_FAILED);
        // With m_Registered off, PerFrameUpdate stops refreshing after a failed attempt instead of
        // retrying each interval.
        m_PendingRegister = m_PendingHostUpdate = m_Registered = false;
        break;
    case ID_ALREADY_CONNECTED:
        MS_ERROR("Already connected to the master server, the server probably hasn't cleaned up because of an abrupt disconnection.");
        AnnounceToAll(kOnFailedToConnectToMasterServer, ID_ALREADY_CONNECTED);
        m_PendingQuery = false;
        break;
    case ID_DISCONNECTION_NOTIFICATION:
        MS_INFO("Disconnected from master server");
        AnnounceToAll(kOnDisconnectedFromMasterServer, ID_DISCONNECTION_NOTIFICATION);
        m_PendingQuery = false;
        break;
    case ID_CONNECTION_LOST:
        if (serving)
        {
            MS_INFO("Lost connection to master server, reconnecting and resending host info");
            // A server recovers by itself, without telling scripts. The cleared flags let
            // SendHostUpdate through; it finds no connection, starts a new one and marks a
            // registration as pending, which runs once the connection is accepted.
            m_PendingRegister = m_PendingHostUpdate = m_Registered = false;
            SendHostUpdate();
        }
        else
        {
            Log(kLogModeError, "Connection with master server lost");
            AnnounceToAll(kOnDisconnectedFromMasterServer, ID_CONNECTION_LOST);
            m_PendingQuery = false;
        }
        break;
    case ID_CONNECTION_BANNED:
        Log(kLogModeError, "Temporarily banned from the master server");
        AnnounceToAll(kOnFailedToConnectToMasterServer, ID_CONNECTION_BANNED);
        break;
    case ID_DATABASE_QUERY_REPLY:
        ReceiveHostList(packet);
        break;
    case ID_DATABASE_UNKNOWN_TABLE:
        Log(kLogModeError, "Unkown game type");
        break;
    case ID_DATABASE_INCORRECT_PASSWORD:
        Log(kLogModeError, "Incorrect master server password");
        break;
    case kRowIdentifier:
    {
        RakNet::BitStream in(packet.data, packet.length);
        in.IgnoreBytes(1);
        uint32_t rowID = 0;
        if (!in.Read(rowID))
        {
            MS_ERROR("Unknown message from master server (%s) %d", sender.c_str(), identifier);
            break;
        }
        MS_INFO("Received identifier %u from master server", rowID);
        AnnounceToAll(kOnMasterServerEvent, kRegistrationSucceeded);
        m_RowID = static_cast<int>(rowID);
        break;
    }
    case kRedirect:
        Redirect(packet);
        break;
    case kText:
    {
        RakNet::BitStream in(packet.data, packet.length);
        in.IgnoreBytes(1);
        // The length counts bytes and the limit bits. It is widened before the multiplication
        // because in 32 bits 0x20000000 times 8 would wrap to 0 and pass the test.
        uint32_t length = 0;
        // A length beyond the packet is not believed.
        if (in.Read(length) && length > 0 && static_cast<size_t>(length) * 8 <= in.GetNumberOfUnreadBits())
        {
            std::string text(length, '\0');
            in.ReadBytes(text.data(), length);
            Log(kLogModeLog, "Message from master server: %s", text.c_str());
        }
        break;
    }
    default:
        MS_ERROR("Unknown message from master server (%s) %d", sender.c_str(), identifier);
        break;
    }
}

void MasterServerInterface::ReceiveHostList(RakNet::Packet& packet)
{
    MS_INFO("Incoming host list query response from master server.");
    RakNet::BitStream in(packet.data, packet.length);
    in.IgnoreBytes(1);
    RakNet::DataStructures::Table table;
    // The old list is dropped even when the reply cannot be read, and the event at the end is sent
    // in that case too, so scripts then find an empty list.
    const bool read = table.Deserialize(in);
    m_HostList.clear();
    if (read && table.columns.size() >= 13)
    {
        for (const RakNet::DataStructures::Table::Row& row : table.rows)
        {
            const std::vector<RakNet::DataStructures::Cell>& cells = row.cells;
            const RakNet::DataStructures::Cell& block = cells[9];
            // A row without a name, address block, port or comment is skipped with an error, while
            // the other rows are kept.
            if (cells[5].isEmpty || block.isEmpty || block.bytes.empty() || cells[10].numeric == 0 || cells[12].isEmpty)
            {
                Log(kLogModeError, "Received malformed data in the host list from the master server\n");
                continue;
            }
            HostData host;
            host.useNat = static_cast<int>(cells[4].numeric);
            host.gameType = m_GameType;
            host.gameName = cells[5].bytes;
            host.connectedPlayers = static_cast<int>(cells[6].numeric);
            host.playerLimit = static_cast<int>(cells[7].numeric);
            host.passwordProtected = cells[8].numeric != 0;
            // A block that is not a whole number of slots yields no addresses, but the host is
            // still listed. Otherwise slots are read up to the first that begins with a zero byte:
            // 48 bytes with two addresses and a zeroed third slot give two entries.
            if (block.bytes.size() % kAddressSlot != 0)
                Log(kLogModeError, "Malformed data inside IP information packet. Size was %f", static_cast<double>(block.bytes.size()));
            else
                for (size_t slot = 0; slot < block.bytes.size() / kAddressSlot && block.bytes[slot * kAddressSlot] != '\0'; ++slot)
                {
                    // The length is bounded by the slot, because received text that fills all 16
                    // bytes has no terminator.
                    const char* text = block.bytes.data() + slot * kAddressSlot;
                    host.IP.emplace_back(text, strnlen(text, kAddressSlot));
                }
            host.port = static_cast<int>(cells[10].numeric);
            host.guid = cells[11].isEmpty ? std::string() : cells[11].bytes;
            host.comment = cells[12].bytes;
            m_HostList.push_back(host);
        }
    }
    AnnounceToAll(kOnMasterServerEvent, kHostListReceived);
}

void MasterServerInterface::Redirect(RakNet::Packet& packet)
{
    RakNet::BitStream in(packet.data, packet.length);
    in.IgnoreBytes(1);
    bool ok = true;
    // The read order is the wire order: the master server first, then the facilitator. Nothing is
    // changed until both have been read in full.
    const RakNet::SystemAddress master = ReadAddress(in, ok);
    const RakNet::SystemAddress facilitator = ReadAddress(in, ok);
    NetworkManager* manager = Manager();
    if (!ok)
    {
        MS_ERROR("Unknown message from master server (%s) %d", packet.systemAddress.ToString().c_str(), kRedirect);
        return;
    }
    if (manager != nullptr)
    {
        manager->ChangeFacilitator(facilitator);
        // Must happen before m_MasterServerAddress is overwritten below, as must the copy used to
        // close the old connection.
        manager->SetPreviousMasterServerAddress(m_MasterServerAddress);
    }
    const RakNet::SystemAddress old = m_MasterServerAddress;
    m_MasterServerAddress = master;
    m_PendingRegister = m_PendingHostUpdate = m_Registered = false;
    if (manager != nullptr && manager->GetPeerType() == NetworkManager::kServer)
    {
        manager->GetPeer().CloseConnection(old, true, 0, RakNet::LOW_PRIORITY);
        MS_INFO("Redirecting master server host updates to %s", master.ToString().c_str());
        MS_INFO("Changing facilitator location to %s", facilitator.ToString().c_str());
        // The new address is not connected yet, so this starts the connection and leaves a
        // registration pending.
        SendHostUpdate();
    }
    else
    {
        MS_INFO("Redirecting master server host list queries to %s", master.ToString().c_str());
        MS_INFO("Changing facilitator location to %s", facilitator.ToString().c_str());
        // The query peer has room for one connection, so the old one is given up before the query
        // is repeated at the new address.
        m_Peer->Shutdown(200, 0, RakNet::LOW_PRIORITY);
        m_QueryClient->OnDetach();
        QueryHostList(m_GameType);
    }
}
