/*
 * Runs one multiplayer peer over RakNet, as server, client or neither, and turns its packets into
 * player table changes, view state, remote calls and script messages. PerFrameUpdate is the pump:
 * it drains the packet queue, hands each packet to the master server interface or to
 * ProcessPacket, then sends view state at the configured rate. A server runs once InitializeServer
 * succeeds, but a client stays kDisconnected after Connect until ClientConnectionAccepted has sent
 * a request, ServerInitializationRequest has answered it and ClientInitialization has applied the
 * answer. Traffic may also pass through a proxy, with a prefix naming the client. The handlers
 * share m_PeerType, m_Players, m_ServerAddress and the scratch stream m_Stream, and Disconnect
 * returns the session to idle.
 */
#include "Modules/Network/NetworkManager.h"

#include "Content/Manifest/engine/Network.h"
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

IMPLEMENT_OBJECT_CLASS(NetworkManager)
IMPLEMENT_OBJECT_SERIALIZE(NetworkManager)

MessageIdentifier kOnServerInitialized("OnServerInitialized", MessageIdentifier::kSendToScripts, &PlainTypes::Int, "NetworkPlayer");
// The int is the player ID that ServerInitializationRequest assigned; the player is already in
// m_Players when this is sent.
MessageIdentifier kOnPlayerConnected("OnPlayerConnected", MessageIdentifier::kSendToScripts, &PlainTypes::Int, "NetworkPlayer");
MessageIdentifier kOnConnectedToServer("OnConnectedToServer", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnPlayerDisconnected("OnPlayerDisconnected", MessageIdentifier::kSendToScripts, &PlainTypes::Int, "NetworkPlayer");
// The int is a RakNet message identifier: ID_DISCONNECTION_NOTIFICATION for a local Disconnect,
// otherwise the identifier that ConnectionLost was given.
MessageIdentifier kOnDisconnectedFromServer("OnDisconnectedFromServer", MessageIdentifier::kSendToScripts, &PlainTypes::Int, "NetworkDisconnection");
// The int is the identifier of the packet that ended the attempt, or -5 when a NAT attempt timed
// out. Packet identifiers are byte values, so a negative code cannot be mistaken for one.
MessageIdentifier kOnFailedToConnect("OnFailedToConnect", MessageIdentifier::kSendToScripts, &PlainTypes::Int, "NetworkConnectionError");
using namespace NetworkManagerInternal;

void NetworkManager::RegisterClass()
{
    RegisterObjectClass<NetworkManager>(149, "NetworkManager");
    // Views exist only beside a manager.
    if (FindRuntimeTypeByName("NetworkView") == nullptr)
        NetworkViewComponent::RegisterClass();
}

// m_NATClient is built from m_Peer, so m_Peer has to be declared before it in the class: members
// are initialised in declaration order, whatever the order written here.
NetworkManager::NetworkManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_MessageQueueRunning(true)
    , m_Sendrate(15.0f)
    , m_LastSendTime(-1.0f)
    , m_PeerType(kDisconnected)
    , m_PlayerID(-1)
    , m_LastPlayerID(0)
    , m_InitialViewIDCount(100)
    , m_Peer(RakNet::RakPeerInterface::GetInstance())
    , m_Packet(nullptr)
    , m_ServerAddress(RakNet::UNASSIGNED_SYSTEM_ADDRESS)
    , m_DebugLevel(0)
    , m_EnabledSendGroups(0)
    , m_ConnectingAsClient(false)
    , m_MaxConnections(0)
    , m_UseNAT(false)
    , m_FacilitatorAddress(0u, 50005)
    , m_PreviousMasterServerAddress(RakNet::UNASSIGNED_SYSTEM_ADDRESS)
    , m_PreviousFacilitatorAddress(RakNet::UNASSIGNED_SYSTEM_ADDRESS)
    , m_LastConnectionTestStatus(-1)
    , m_ConnectionTesterAddress(0u, 10737)
    , m_ProxyAddress(0u, 10746)
    , m_UseProxy(false)
    , m_NATClient(new RakNet::NatPunchthroughClient(m_Peer))
{
    // The handlers capture this, so the peer must not deliver calls after the manager is gone.
    // PreDestroyCleanup destroys the peer for that reason among others.
    m_Peer->RegisterAsRemoteProcedureCall("__RPCNetworkInstantiate", [this](RakNet::RPCParameters& p) { ReceiveInstantiate(p); });
    m_Peer->RegisterAsRemoteProcedureCall("__RPCNetworkDestroy", [this](RakNet::RPCParameters& p) { ReceiveDestroy(p); });
    m_Peer->RegisterAsRemoteProcedureCall("__RPCRequestViewIDBatch", [this](RakNet::RPCParameters& p) { RequestViewIDBatch(p); });
    m_Peer->RegisterAsRemoteProcedureCall("__RPCReceiveViewIDBatch", [this](RakNet::RPCParameters& p) { ReceiveViewIDBatch(p); });
    m_Peer->SetOccasionalPing(true);
    // Puts session fields that the initialiser list leaves out, such as m_NATAttemptPending, into
    // their idle state. No script message results, because m_PeerType is already kDisconnected.
    Disconnect(0, true);
}

// The peer is handed back in PreDestroyCleanup, not here, so that must have run before
// destruction.
NetworkManager::~NetworkManager() = default;

void NetworkManager::PreDestroyCleanup()
{
    // A ping job may still be using its PingTime, so it is waited for before anything is torn
    // down. The pings left in the queue never reached a job, and releasing them drops the
    // reference StartPing took.
    CompleteFence(m_PingFence);
    for (PingTime* ping : m_PingQueue)
        ping->Release();
    m_PingQueue.clear();
    // The tester was built with a reference to this manager, so it goes while the peer still
    // exists.
    m_ConnectionTester.reset();
    if (m_Peer != nullptr)
    {
        // m_NATClient lives until the manager itself is destroyed, longer than the peer, so the
        // peer must let go of it first.
        m_Peer->DetachPlugin(m_NATClient.get());
        RakNet::RakPeerInterface::DestroyInstance(m_Peer);
        // Other methods test m_Peer for null, so a late PerFrameUpdate, Connect or Disconnect does
        // not touch the destroyed peer.
        m_Peer = nullptr;
    }
    // The lists hold plain pointers: clearing them destroys no view.
    m_SynchronizedViews.clear();
    m_OtherViews.clear();
    m_AllViews.clear();
    Super::PreDestroyCleanup();
}

void NetworkManager::Reset()
{
    Super::Reset();
    m_DebugLevel = 0;
    m_Sendrate = 15.0f;
    // Both maps are emptied together, since m_PrefabToAsset must hold nothing that m_AssetToPrefab
    // lacks.
    m_AssetToPrefab.clear();
    m_PrefabToAsset.clear();
}

void NetworkManager::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // The reverse map is derived data, so it is rebuilt once loading has finished.
    RebuildPrefabToAsset();
}

// Derives the prefab to GUID map, keyed by instance ID, from m_AssetToPrefab. If two GUIDs name
// the same prefab, the one visited last wins.
void NetworkManager::RebuildPrefabToAsset()
{
    m_PrefabToAsset.clear();
    for (const auto& entry : m_AssetToPrefab)
        m_PrefabToAsset[entry.second.GetInstanceID()] = entry.first;
}

void NetworkManager::SetAssetToPrefab(const GUID& guid, GameObject* prefab)
{
    // A null prefab removes the GUID's entry instead of storing an empty reference.
    if (prefab == nullptr)
        m_AssetToPrefab.erase(guid);
    else
        m_AssetToPrefab[guid] = PPtr<GameObject>(prefab);
    // A full rebuild also drops the reverse entry of a replaced prefab. If a GUID moves from
    // instance 10 to instance 12, merely adding 12 would leave 10 still pointing at that GUID.
    RebuildPrefabToAsset();
}

NetworkManager* GetNetworkManagerPtr()
{
    GameManager* manager = FindGlobalManager(kNetworkManagerSlot);
    // The slot is typed as the base GameManager, so the type is checked before the cast. Callers
    // get null both for an empty slot and for a manager of another type.
    return manager != nullptr && manager->Is<NetworkManager>() ? static_cast<NetworkManager*>(manager) : nullptr;
}

// Errors are written from debug level 0, the default, so a negative level is needed to silence
// them. NetworkInfo needs level 1 and NetworkLog level 2; at level 1, for example, errors and info
// appear but log lines do not.
void NetworkManager::NetworkError(int instanceID, const char* format, ...)
{
    if (m_DebugLevel < 0)
        return;
    va_list arguments;
    va_start(arguments, format);
    LogFormatted(kLogModeError, instanceID, format, arguments);
    // Each va_start must be matched by va_end before the function returns, which is why the level
    // test comes before va_start.
    va_end(arguments);
}

void NetworkManager::NetworkInfo(int instanceID, const char* format, ...)
{
    if (m_DebugLevel < 1)
        return;
    va_list arguments;
    va_start(arguments, format);
    LogFormatted(kLogModeLog, instanceID, format, arguments);
    va_end(arguments);
}

void NetworkManager::NetworkLog(int instanceID, const char* format, ...)
{
    if (m_DebugLevel < 2)
        return;
    va_list arguments;
    va_start(arguments, format);
    LogFormatted(kLogModeLog, instanceID, format, arguments);
    va_end(arguments);
}

// Starts listening and makes this peer the server. It returns false without changing the session
// if the arguments are out of range, a session exists or the port cannot be opened; trouble with
// the proxy or NAT facilitator is reported but does not stop the server.
bool NetworkManager::InitializeServer(int maxConnections, unsigned short port, const char* bindAddress)
{
    // The upper bound protects the cast to unsigned short below: 65536 would turn into 0. The
    // IsActive test also refuses a peer that Connect has started but whose handshake is
    // unfinished, when m_PeerType is still kDisconnected.
    if (m_Peer == nullptr || m_PeerType != kDisconnected || m_Peer->IsActive() || maxConnections < 1 || maxConnections > 0xFFFF)
        return false;
    if (m_Peer->Startup(static_cast<unsigned short>(maxConnections), port, bindAddress) != RakNet::RAKNET_STARTED)
    {
        ReportError("Failed to initialize network interface. Is the listen port already in use?");
        return false;
    }
    // The server is player 0. m_LastPlayerID is also 0 at this point and is incremented before
    // use, so the first client becomes player 1.
    m_PlayerID = 0;
    m_PeerType = kServer;
    // The last two arguments are the server's player ID and this peer's own, as in
    // ClientInitialization. On the server both are 0.
    m_ViewIDAllocator.Configure(m_ViewIDAllocator.GetBatchSize(), m_InitialViewIDCount, 0, 0);
    m_MaxConnections = maxConnections;
    // Opens all 32 send groups. Disconnect leaves the mask at 0, which would keep PerFrameUpdate
    // from sending any view.
    m_EnabledSendGroups = 0xFFFFFFFFu;
    // Only the request to the proxy is made here. Relay setup continues in
    // ClientConnectionAccepted when the proxy accepts, and ends in ProxyInitialization.
    if (m_UseProxy && ResolveProxyAddress() && !m_Peer->Connect(m_ProxyAddress.ToString(false).c_str(), m_ProxyAddress.port, m_ProxyPassword.c_str(), static_cast<int>(m_ProxyPassword.size())))
        ReportError("Failed to connect to proxy server at %s\n", Text(m_ProxyAddress).c_str());
    if (m_UseNAT)
    {
        m_Peer->AttachPlugin(m_NATClient.get());
        if (!m_Peer->Connect(m_FacilitatorAddress.ToString(false).c_str(), m_FacilitatorAddress.port))
            ReportError("Failed to connect to NAT facilitator at %s\n", Text(m_FacilitatorAddress).c_str());
    }
    NetworkInfo(0, "Running as server. Player ID is 0.");
    // -1 means no relay is in use so far. With a proxy, ProxyInitialization sends this message
    // again later, with -2 if the proxy supplied a relay port.
    SendToAll(kOnServerInitialized, -1);
    return true;
}

// Starts a client connection. A result of 0 means only that the request was sent: success arrives
// later as kOnConnectedToServer from ClientInitialization, failure as kOnFailedToConnect.
int NetworkManager::Connect(const char* host, unsigned short port, const char* password)
{
    if (m_Peer == nullptr || m_PeerType != kDisconnected || host == nullptr)
        return kConnectFailed;
    // One connection is enough for a client, and port 0 lets the system choose the local port. A
    // peer that is already active, as after ConnectToNATTarget, is used as it stands.
    if (!m_Peer->IsActive() && m_Peer->Startup(1, 0, nullptr) != RakNet::RAKNET_STARTED)
        return kConnectFailed;
    m_ConnectingAsClient = true;
    // With m_UseNAT still set, ClientConnectionAccepted could take an answer from the
    // facilitator's address as the cue to start a punchthrough, so a direct connection turns NAT
    // off.
    if (m_UseNAT)
    {
        m_UseNAT = false;
        m_Peer->DetachPlugin(m_NATClient.get());
    }
    // With a proxy, RakNet connects to the proxy and uses the proxy's password. The real host is
    // merely remembered in m_ServerAddress, and ClientConnectionAccepted later names it, with the
    // server's password, in its request to the proxy.
    if (m_UseProxy)
    {
        if (!ResolveProxyAddress() ||
            !m_Peer->Connect(m_ProxyAddress.ToString(false).c_str(), m_ProxyAddress.port, m_ProxyPassword.c_str(), static_cast<int>(m_ProxyPassword.size())))
        {
            ReportError("Failed to connect to proxy server at %s\n", Text(m_ProxyAddress).c_str());
            m_ConnectingAsClient = false;
            return kConnectProxyFailed;
        }
        NetworkInfo(0, "Sent connect request to proxy at %s\n", Text(m_ProxyAddress).c_str());
    }
    else if (!m_Peer->Connect(host, port, password, password != nullptr ? static_cast<int>(std::strlen(password)) : 0))
    {
        ReportError("Failed to connect. This is caused by an incorrect parameters, internal error or too many existing connections.");
        m_ConnectingAsClient = false;
        return kConnectFailed;
    }
    // Through a proxy this is the target the proxy is asked to reach. On a direct connection
    // ClientConnectionAccepted replaces it with the address that actually answered.
    m_ServerAddress = RakNet::SystemAddress(host, port);
    if (password != nullptr && password[0] != '\0')
        m_ServerPassword = password;
    NetworkInfo(0, "Running as client. No player ID set yet.");
    return 0;
}

bool NetworkManager::ResolveProxyAddress()
{
    // A non-zero address counts as resolved, so the lookup is made once and its result reused.
    // OnApplicationQuit sets it back to zero, which forces a new lookup.
    if (m_ProxyAddress.binaryAddress != 0)
        return true;
    addrinfo hints {};
    // Asking for IPv4 only is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    addrinfo* result = nullptr;
    if (getaddrinfo(Manifest::Network::kProxyHost, nullptr, &hints, &result) != 0 || result == nullptr)
    {
        ReportError("Cannot resolve proxy address, make sure you are connected to the internet before connecting to a server.");
        return false;
    }
    // The resolver returns the address in network byte order while binaryAddress is kept in host
    // order. Only the first result is used, and only the address changes: the port stays as
    // configured. The value is copied before freeaddrinfo releases the list.
    m_ProxyAddress.binaryAddress = ntohl(reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(result);
    return true;
}

// Sends directly to an ordinary player, or wraps the message and sends it to the proxy for a
// relayed one, so that callers need not know the difference.
bool NetworkManager::SendToPlayer(const PlayerEntry& entry, const RakNet::BitStream& message, RakNet::PacketReliability reliability)
{
    if (!entry.relayed)
        return m_Peer->Send(&message, RakNet::HIGH_PRIORITY, reliability, 0, entry.address, false);
    // The client's address and port go in front of the message to tell the proxy where to deliver
    // it. The address is written inverted, a RakNet habit that keeps routers from rewriting it:
    // 0x00000001 travels as 0xFFFFFFFE, and ReceiveRelayed inverts incoming ones back.
    RakNet::BitStream relayed;
    relayed.Write(RakNet::RakPeerInterface::kRelayIdentifier);
    relayed.Write(~entry.address.binaryAddress);
    relayed.Write(entry.address.port);
    relayed.Write(message);
    return m_Peer->Send(&relayed, RakNet::HIGH_PRIORITY, reliability, 0, m_ProxyAddress, false);
}

// Ends the session and makes the object ready for another. The order matters: the network is
// closed first, scripts are told while m_PeerType and m_Players still describe the old session,
// and only then are the fields cleared.
void NetworkManager::Disconnect(int timeoutMs, bool resetParameters)
{
    // Only the manager in the global slot may unregister the host; another instance leaves the
    // master server alone.
    MasterServerInterface* masterServer = GetNetworkManagerPtr() == this ? GetMasterServerInterfacePtr() : nullptr;
    if (masterServer != nullptr)
    {
        masterServer->UnregisterHost();
        masterServer->ShutdownQueryPeer(200);
    }
    // A negative timeout counts as 0. The time gives RakNet a chance to get its disconnect notices
    // out; with 0 the other side may not hear of it, the case that the ID_ALREADY_CONNECTED text
    // in ProcessPacket describes.
    if (m_Peer != nullptr)
        m_Peer->Shutdown(static_cast<unsigned int>(timeoutMs > 0 ? timeoutMs : 0), 0, RakNet::LOW_PRIORITY);
    // A client whose handshake has not finished is still kDisconnected, so its scripts get no
    // disconnect message for a session they were never told about.
    if (m_PeerType == kServer || m_PeerType == kClient)
        SendToAll(kOnDisconnectedFromServer, ID_DISCONNECTION_NOTIFICATION);
    // Passing false keeps the security setting and incoming password for the next server started
    // on this peer.
    if (resetParameters && m_Peer != nullptr)
    {
        m_Peer->DisableSecurity();
        m_Peer->SetIncomingPassword("", 0);
    }
    m_Players.clear();
    m_PeerType = kDisconnected;
    // A queue paused in the old session would otherwise keep PerFrameUpdate from receiving
    // anything in the next one.
    m_MessageQueueRunning = true;
    m_BufferedRPCs.clear();
    m_EnabledSendGroups = 0;
    m_ServerAddress = RakNet::UNASSIGNED_SYSTEM_ADDRESS;
    m_ServerPassword.clear();
    m_LastPlayerID = 0;
    m_PlayerID = -1;
    m_LastSendTime = -1.0f;
    m_ConnectingAsClient = false;
    m_NATAttemptPending = false;
    m_UsedPlayerIndices.clear();
    // Views outlive the session. Player indices start again from 0, so an old mark of initial
    // state sent would be taken to refer to a new player, and old owners no longer mean anything.
    for (NetworkView* view : m_AllViews)
    {
        view->initialStateSent.clear();
        view->owner = RakNet::SystemAddress();
    }
}

void NetworkManager::OnApplicationQuit()
{
    InputManager* input = GetInputManagerPtr();
    // Acts only on a quit that the input manager confirms; otherwise the session is left running.
    if (input == nullptr || (!input->GetQuitRequested() && !input->GetQuitRequestedNow()))
        return;
    Disconnect(100, true);
    m_InitialViewIDCount = 100;
    if (m_UseNAT)
    {
        m_UseNAT = false;
        if (m_Peer != nullptr)
            m_Peer->DetachPlugin(m_NATClient.get());
    }
    // The service addresses return to the constructor's values. Address 0 marks the proxy as
    // unresolved for ResolveProxyAddress.
    m_FacilitatorAddress = RakNet::SystemAddress(0u, 50005);
    m_ConnectionTesterAddress = RakNet::SystemAddress(0u, 10737);
    m_ConnectionTester.reset();
    m_LastConnectionTestStatus = -1;
    m_MaxConnections = 0;
    CompleteFence(m_PingFence);
    m_ProxyAddress = RakNet::SystemAddress(0u, 10746);
    m_UseProxy = false;
    m_ProxyPassword.clear();
}

// Joins a server known only by its GUID. The facilitator is contacted first; when it accepts,
// ClientConnectionAccepted opens the punchthrough, and NATPunchthroughResult handles what comes
// back. True therefore means only that the facilitator request was sent.
bool NetworkManager::ConnectToNATTarget(const RakNet::RakNetGUID& target, const char* password)
{
    if (m_Peer == nullptr || m_PeerType != kDisconnected)
        return false;
    // The facilitator and the server.
    if (!m_Peer->IsActive() && m_Peer->Startup(2, 0, nullptr) != RakNet::RAKNET_STARTED)
        return false;
    // ClientConnectionAccepted relies on this flag to tell the facilitator's acceptance from the
    // server's.
    m_UseNAT = true;
    m_Peer->AttachPlugin(m_NATClient.get());
    // The target and password are stored because they are used only when later packets arrive,
    // long after this call has returned.
    m_NATTargetGUID = target;
    m_ServerPassword = password != nullptr ? password : "";
    if (!m_Peer->Connect(m_FacilitatorAddress.ToString(false).c_str(), m_FacilitatorAddress.port))
    {
        ReportError("Failed to connect. This is caused by an incorrect parameters, internal error or too many existing connections.");
        return false;
    }
    m_ConnectingAsClient = true;
    return true;
}

void NetworkManager::ChangeFacilitator(const RakNet::SystemAddress& address)
{
    if (m_Peer == nullptr)
        return;
    // Closing forgets the connection, so whether it was connected is asked first.
    const bool wasConnected = m_Peer->IsConnected(m_FacilitatorAddress);
    m_Peer->CloseConnection(m_FacilitatorAddress, true, 0, RakNet::LOW_PRIORITY);
    // On a server, ConnectionLost ignores this address, so the end of the old link is not mistaken
    // for a player leaving.
    m_PreviousFacilitatorAddress = m_FacilitatorAddress;
    m_FacilitatorAddress = address;
    // If there was no connection, the new address is just kept for the next InitializeServer or
    // ConnectToNATTarget.
    if (wasConnected && !m_Peer->Connect(address.ToString(false).c_str(), address.port))
        ReportError("Internal problem connecting to new facilitator address");
}

// Meant to be polled: the first call starts a test, and later calls return the status that
// PerFrameUpdate keeps current. With forceTest the present tester is replaced and the test starts
// over.
int NetworkManager::TestConnection(bool forceTest)
{
    if (m_ConnectionTester != nullptr && !forceTest)
        return m_LastConnectionTestStatus;
    // A server needs to know whether others can reach its public address; any other peer learns
    // what kind of NAT it is behind.
    const int mode = m_PeerType == kServer ? ConnectionTester::kPublicAddressTest : ConnectionTester::kNATTypeTest;
    m_ConnectionTester = std::make_unique<ConnectionTester>(*this, m_ConnectionTesterAddress, mode);
    m_LastConnectionTestStatus = ConnectionTester::kUndetermined;
    if (!m_ConnectionTester->Start())
    {
        NetworkError(0, "Failed to connect to connection tester at %s", Text(m_ConnectionTesterAddress).c_str());
        m_LastConnectionTestStatus = ConnectionTester::kError;
    }
    return m_LastConnectionTestStatus;
}

void NetworkManager::StartPing(PingTime& ping)
{
    // The reference keeps the ping alive while it waits in the queue or is used by a job.
    ping.Retain();
    // There is a single fence, so one ping job runs at a time. Later pings wait in m_PingQueue,
    // from which PerFrameUpdate takes one per frame when the fence is done.
    if (IsFenceDone(m_PingFence))
        ScheduleJob(m_PingFence, &PingJob, &ping);
    else
        m_PingQueue.push_back(&ping);
}

// Call once per frame. Timeouts, the connection test and queued pings are handled even while the
// message queue is paused; only receiving packets stops.
void NetworkManager::PerFrameUpdate()
{
    if (m_Peer == nullptr)
        return;
    m_Packet = nullptr;
    if (m_MessageQueueRunning)
        m_Packet = m_Peer->Receive();
    // The cast drops the fraction, so the attempt fails once six full seconds have passed: 5.9
    // gives 5 and waits, 6.0 gives 6. The flag is cleared first so that the failure is reported
    // once.
    if (m_NATAttemptPending && static_cast<int>(static_cast<double>(RakNet::GetTimeMS()) / 1000.0 - m_NATAttemptStart) >= 6)
    {
        m_NATAttemptPending = false;
        ReportError("Unable to connect internally to NAT target(s), no response.");
        SendToAll(kOnFailedToConnect, -5);
    }
    if (m_ConnectionTester != nullptr)
        m_LastConnectionTestStatus = m_ConnectionTester->Update();
    if (!m_PingQueue.empty() && IsFenceDone(m_PingFence))
    {
        PingTime* ping = m_PingQueue.front();
        m_PingQueue.pop_front();
        // The reference taken in StartPing passes on to the job, so none is added here.
        ScheduleJob(m_PingFence, &PingJob, ping);
    }
    MasterServerInterface* masterServer = GetMasterServerInterfacePtr();
    // Each packet is freed as soon as its handler returns, so handlers must copy what they want to
    // keep.
    while (m_Packet != nullptr)
    {
        if (masterServer != nullptr && m_Packet->systemAddress == masterServer->GetMasterServerAddress())
            masterServer->ProcessPacket(*m_Packet);
        else
            ProcessPacket(*m_Packet);
        m_Peer->DeallocatePacket(m_Packet);
        m_Packet = nullptr;
        // A handler can run scripts that pause the queue. The remaining packets then stay with the
        // peer until it is running again.
        if (!m_MessageQueueRunning)
            break;
        m_Packet = m_Peer->Receive();
    }
    m_Packet = nullptr;
    // A handler may have called Disconnect, after which there is nobody to send to.
    if (!m_Peer->IsActive())
        return;
    TimeManager* time = GetTimeManagerPtr();
    // A server without clients has an empty table and sends nothing. A client has one entry, its
    // server, from ClientInitialization onwards.
    if (time != nullptr && !m_Players.empty())
    {
        const float now = static_cast<float>(time->GetRealtimeSinceStartup());
        // At the default rate of 15 the interval is about 0.067 seconds. A rate of 0 or less turns
        // sending off and also avoids the division by zero.
        if (m_Sendrate > 0.0f && now > m_LastSendTime + 1.0f / m_Sendrate)
        {
            const RakNet::SystemAddress own = m_Peer->GetInternalID();
            // A send may change the lists (a script reacting): walk a copy.
            const std::vector<NetworkView*> views = m_SynchronizedViews;
            for (NetworkView* view : views)
            {
                // A script may have destroyed a view whose turn had not come.
                if (!IsViewLinked(*view))
                    continue;
                // The range test must come first, since shifting a 32-bit value by 32 or more is
                // undefined. Group 3, for example, tests mask bit 8.
                if (view->group >= 32 || (m_EnabledSendGroups & (1u << view->group)) == 0)
                    continue;
                // A client sends only the views it owns, and only to the server. The server goes
                // through the views of the enabled groups whoever owns them, and passes the owner
                // along to SendState.
                if (m_PeerType == kClient)
                {
                    if (view->owner == own)
                        SendState(*view, m_ServerAddress, false);
                }
                else if (m_PeerType == kServer)
                    SendState(*view, view->owner, true);
            }
            // Set to the present time, not advanced by one interval, so a long frame is not
            // followed by a burst of sends to catch up.
            m_LastSendTime = now;
        }
    }
    RakNet::RakPeerInterface::Sleep(0);
}

void NetworkManager::ProcessPacket(RakNet::Packet& packet)
{
    if (packet.data == nullptr || packet.length == 0)
        return;
    // A timestamped packet has ID_TIMESTAMP in byte 0 and eight bytes of time, so its real
    // identifier is byte 9 and at least 10 bytes are needed. A shorter one keeps ID_TIMESTAMP and
    // ends up in the default branch.
    int identifier = packet.data[0];
    if (identifier == ID_TIMESTAMP && packet.length >= 10)
        identifier = packet.data[9];
    const std::string sender = Text(packet.systemAddress);
    switch (identifier)
    {
    case ID_UNCONNECTED_PING:
        break;
    case ID_RPC:
        // The result is an error text, or null when the call was handled.
        if (const char* error = m_Peer->HandleRPCPacket(packet.data, packet.length, packet.systemAddress))
            NetworkError(0, "%s", error);
        break;
    case ID_CONNECTION_REQUEST_ACCEPTED:
        ClientConnectionAccepted(packet);
        break;
    case ID_CONNECTION_ATTEMPT_FAILED:
        ReportError("The connection request to %s failed. Are you sure the server can be connected to?", sender.c_str());
        FailedToConnect(identifier);
        break;
    case ID_ALREADY_CONNECTED:
        NetworkError(0,
            "Failed to connect to %s because this system is already connected. This can occur when the network connection is "
            "disconnected too quickly for the remote system to receive the disconnect notification, for example when using "
            "Network.Disconnect(0).",
            sender.c_str());
        FailedToConnect(identifier);
        break;
    case ID_NEW_INCOMING_CONNECTION:
        // A connection coming in from the tester shows that this peer can be reached from outside,
        // so it is recorded as a test result and not as a player.
        if (packet.systemAddress == m_ConnectionTesterAddress && m_ConnectionTester != nullptr)
        {
            m_ConnectionTester->ReportPublicAddressConnectable();
            m_LastConnectionTestStatus = m_ConnectionTester->GetStatus();
        }
        else if (m_PeerType == kServer)
            NetworkInfo(0, "New connection established (%s)", sender.c_str());
        else
        {
            m_Peer->CloseConnection(packet.systemAddress, true, 0, RakNet::LOW_PRIORITY);
            NetworkError(0, "New incoming connection but not a server.");
        }
        break;
    case ID_NO_FREE_INCOMING_CONNECTIONS:
        ReportError("The system we attempted to connect to is not accepting new connections.");
        FailedToConnect(identifier);
        break;
    case ID_DISCONNECTION_NOTIFICATION:
    case ID_CONNECTION_LOST:
        ConnectionLost(packet, identifier);
        break;
    case ID_RSA_PUBLIC_KEY_MISMATCH:
        ReportError("We preset an RSA public key which does not match what the system we connected to is using.");
        FailedToConnect(identifier);
        break;
    case ID_CONNECTION_BANNED:
        ReportError("We are banned from the system we attempted to connect to.");
        FailedToConnect(identifier);
        break;
    case ID_INVALID_PASSWORD:
        if (packet.systemAddress == m_ProxyAddress)
            ReportError("The proxy server is using a password and has refused our connection because we did not set it correctly.");
        else
            ReportError("The remote system is using a password and has refused our connection because we did not set the correct password.");
        FailedToConnect(identifier);
        break;
    case ID_MODIFIED_PACKET:
        ReportError("A packet has been tampered with in transit.");
        break;
    case ID_PONG:
        ReportLog("Received pong from %s", sender.c_str());
        // During a NAT attempt the first pong shows which address answers, so the real connection
        // goes there. Clearing the flag first keeps PerFrameUpdate from also reporting a timeout.
        // Connect sends no failure message itself, so FailedToConnect does it here.
        if (m_NATAttemptPending)
        {
            m_NATAttemptPending = false;
            if (Connect(packet.systemAddress.ToString(false).c_str(), packet.systemAddress.port, m_ServerPassword.c_str()) != 0)
                FailedToConnect(ID_CONNECTION_ATTEMPT_FAILED);
        }
        break;
    case ID_NAT_TARGET_NOT_CONNECTED:
    case ID_NAT_TARGET_UNRESPONSIVE:
    case ID_NAT_CONNECTION_TO_TARGET_LOST:
    case ID_NAT_ALREADY_IN_PROGRESS:
        NATPunchthroughResult(packet, identifier);
        break;
    case kStateUpdate:
    case kInitialState:
        // ReceiveState takes its input from m_Stream, so the packet is loaded there first, with
        // its identifier still in front.
        m_Stream = RakNet::BitStream(packet.data, packet.length);
        ReceiveState(packet.systemAddress);
        break;
    case kRemoveRPCs:
        ReceiveRemoveRPCs(packet);
        break;
    case kClientInitialization:
        ClientInitialization(packet);
        break;
    case kInitializationRequest:
    {
        RakNet::BitStream request(packet.data, packet.length);
        // The identifier is skipped so that the stream starts at the protocol version, where
        // ServerInitializationRequest begins reading. ReceiveRelayed brings its stream to the same
        // point.
        request.IgnoreBytes(1);
        ServerInitializationRequest(packet, nullptr, request);
        break;
    }
    case kRelayedMessage:
        ReceiveRelayed(packet);
        break;
    case kProxyInitialization:
        ProxyInitialization(packet);
        break;
    default:
        NetworkError(0, "Unhandled message %d from %s", identifier, sender.c_str());
        break;
    }
}

// Opens the period in which ID_PONG is taken as the NAT target's answer. PerFrameUpdate ends it
// after six seconds without one.
void NetworkManager::BeginNATAttempt()
{
    m_NATAttemptPending = true;
    m_NATAttemptStart = static_cast<double>(RakNet::GetTimeMS()) / 1000.0;
}

void NetworkManager::NATPunchthroughResult(const RakNet::Packet& packet, int identifier)
{
    RakNet::BitStream in(packet.data, packet.length);
    in.IgnoreBytes(1);
    RakNet::RakNetGUID target;
    switch (identifier)
    {
    case ID_NAT_TARGET_NOT_CONNECTED:
        in.Read(target.g);
        ReportError("NAT target %s not connected to NAT facilitator %s\n", target.ToString().c_str(), Text(m_FacilitatorAddress).c_str());
        FailedToConnect(identifier);
        break;
    case ID_NAT_TARGET_UNRESPONSIVE:
        in.Read(target.g);
        ReportError("Connection to target %s lost\n", target.ToString().c_str());
        FailedToConnect(identifier);
        break;
    case ID_NAT_CONNECTION_TO_TARGET_LOST:
    {
        // Starts as false, so a packet too short to hold the flag is treated as the receiving
        // side's failure, which is reported but sends scripts no message. Only the side that began
        // the attempt was waiting to connect.
        bool initiator = false;
        if (in.Read(initiator) && initiator)
        {
            ReportError("Initiating NAT punchthrough attempt to target %s failed\n", packet.guid.ToString().c_str());
            FailedToConnect(identifier);
        }
        else
            ReportError("Receiving NAT punchthrough attempt from target %s failed\n", packet.guid.ToString().c_str());
        break;
    }
    default:
        if (packet.length >= 2 && packet.data[1] != 0)
        {
            NetworkInfo(0, "Successfully performed NAT punchthrough to %s\n", Text(packet.systemAddress).c_str());
            m_ServerAddress = packet.systemAddress;
            if (!m_Peer->Connect(packet.systemAddress.ToString(false).c_str(), packet.systemAddress.port, m_ServerPassword.c_str(),
                    static_cast<int>(m_ServerPassword.size())))
                ReportError("Failed to connect. This is caused by an incorrect parameters, internal error or too many existing connections.");
        }
        else
            NetworkInfo(0, "Successfully accepted NAT punchthrough connection from %s\n", Text(packet.systemAddress).c_str());
        break;
    }
}

// Tells scripts that the attempt is over. The peer itself stays started, so another Connect can
// use it at once, while InitializeServer refuses until Disconnect has shut it down.
void NetworkManager::FailedToConnect(int identifier)
{
    m_ConnectingAsClient = false;
    SendToAll(kOnFailedToConnect, identifier);
}

// Accepted connections can come from the facilitator, the proxy or the game server, and the
// sender's address together with m_PeerType decides which it is. Only what remains after the first
// three tests is a client's link towards its server.
void NetworkManager::ClientConnectionAccepted(const RakNet::Packet& packet)
{
    const RakNet::SystemAddress& sender = packet.systemAddress;
    if (m_UseNAT && sender == m_FacilitatorAddress && m_PeerType != kServer)
    {
        NetworkInfo(0, "Connected to facilitator at %s\n", Text(sender).c_str());
        NetworkInfo(0, "Doing NAT punch through to %s using %s\n", m_NATTargetGUID.ToString().c_str(), Text(sender).c_str());
        // The facilitator is only a go-between, so no initialization request is sent to it; the
        // server's own acceptance comes later through this same method.
        m_NATClient->OpenNAT(m_NATTargetGUID, sender);
        return;
    }
    if (sender == m_FacilitatorAddress && m_PeerType == kServer)
    {
        NetworkInfo(0, "Connected to facilitator at %s\n", Text(sender).c_str());
        return;
    }
    if (sender == m_ProxyAddress && m_PeerType == kServer)
    {
        if (!m_UseProxy)
        {
            ReportError("Connected to proxy server but proxy support not enabled.");
            return;
        }
        m_Stream.Reset();
        m_Stream.Write(static_cast<uint8_t>(kProxyInitialization));
        m_Stream.Write(static_cast<int32_t>(1));
        if (!m_Peer->Send(&m_Stream, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, sender, false))
            ReportError("Failed to send server init to proxy server.");
        NetworkInfo(0, "Sending init req. to proxy server at %s", Text(sender).c_str());
        return;
    }
    m_Stream.Reset();
    if (m_UseProxy)
    {
        // The password's length and bytes are written only when the flag before them is true, and
        // the protocol version comes last. The reader has to follow exactly this order, because
        // the stream carries no field names.
        m_Stream.Write(static_cast<uint8_t>(kProxyConnectionRequest));
        m_Stream.Write(static_cast<int32_t>(1));
        m_Stream.Write(~m_ServerAddress.binaryAddress);
        m_Stream.Write(m_ServerAddress.port);
        m_Stream.Write(!m_ServerPassword.empty());
        if (!m_ServerPassword.empty())
        {
            m_Stream.Write(static_cast<uint32_t>(m_ServerPassword.size()));
            m_Stream.WriteBytes(m_ServerPassword.data(), m_ServerPassword.size());
        }
        m_Stream.Write(m_UseNAT);
        m_Stream.Write(static_cast<int32_t>(kProtocolVersion));
        NetworkInfo(0, "Sending init req. to %s, relayed through proxy", Text(m_ServerAddress).c_str());
    }
    else
    {
        m_Stream.Write(static_cast<uint8_t>(kInitializationRequest));
        m_Stream.Write(static_cast<int32_t>(kProtocolVersion));
        // This is where PerFrameUpdate will send the client's view state, so it must be the
        // address that really answered.
        m_ServerAddress = sender;
    }
    if (!m_Peer->Send(&m_Stream, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, sender, false))
        ReportError("Failed to send client init to server.");
    NetworkInfo(0, "Connected to %s\n", Text(sender).c_str());
}

void NetworkManager::ProxyInitialization(const RakNet::Packet& packet)
{
    RakNet::BitStream in(packet.data, packet.length);
    in.IgnoreBytes(1);
    int32_t version = 0;
    uint16_t port = 0;
    // Only the configured proxy may answer, and only to a server. Both fields must also be
    // readable, so the code below never works with a missing port.
    if (m_PeerType != kServer || packet.systemAddress != m_ProxyAddress || !in.Read(version) || !in.Read(port))
    {
        NetworkError(0, "Unhandled message %d from %s", kProxyInitialization, Text(packet.systemAddress).c_str());
        return;
    }
    NetworkLog(0, "Proxy version %d", version);
    // Port 0 means the proxy had no relay port to give. The server keeps running for direct
    // clients, and scripts get -1 instead of -2.
    if (port != 0)
    {
        m_RelayPort = port;
        NetworkLog(0, "Successfully initialized relay service from proxy server. Using port %u.", port);
        SendToAll(kOnServerInitialized, -2);
    }
    else
    {
        NetworkLog(0, "Failed to initialize relay service from proxy server. No available ports reported.");
        SendToAll(kOnServerInitialized, -1);
    }
}

// Unwraps a message that the proxy passes on for a client. Byte 0 is the identifier, bytes 1 to 4
// the inverted address, bytes 5 and 6 the port, and the client's own message starts at byte 7. A
// packet under 8 bytes has no inner message and is refused.
void NetworkManager::ReceiveRelayed(const RakNet::Packet& packet)
{
    RakNet::BitStream in(packet.data, packet.length);
    in.IgnoreBytes(1);
    uint32_t inverted = 0;
    uint16_t port = 0;
    // Only the proxy this server relays through speaks for its clients: from anyone else a
    // relayed message would let them pose as any client and take the relay over.
    if (m_PeerType != kServer || !m_UseProxy || packet.systemAddress != m_ProxyAddress || !in.Read(inverted) || !in.Read(port) ||
        packet.length < 8)
    {
        NetworkError(0, "Unhandled message %d from %s", kRelayedMessage, Text(packet.systemAddress).c_str());
        return;
    }
    m_ProxyAddress = packet.systemAddress;
    const RakNet::SystemAddress client(~inverted, port);
    const unsigned char* inner = packet.data + 7;
    const unsigned int length = packet.length - 7;
    int identifier = inner[0];
    // The same timestamp rule as in ProcessPacket, with offsets counted from the start of the
    // inner message.
    if (identifier == ID_TIMESTAMP && length >= 10)
        identifier = inner[9];
    // Beyond its first request a client the proxy names must be one of its relayed players.
    const PlayerEntry* entry = FindPlayerEntry(client);
    const bool known = identifier == kInitializationRequest || (entry != nullptr && entry->relayed);
    // Lists the identifiers the switch below acts on. Anything else goes to its default branch and
    // is reported there as unhandled, whether or not the client is known.
    const bool handled = identifier == ID_RPC || identifier == ID_DISCONNECTION_NOTIFICATION || identifier == kStateUpdate ||
                         identifier == kInitialState || identifier == kInitializationRequest;
    if (handled && !known)
    {
        NetworkError(0, "Relayed message %d from %s, which is not a proxied client, was ignored", identifier, Text(client).c_str());
        return;
    }
    switch (identifier)
    {
    case ID_RPC:
        if (const char* error = m_Peer->HandleRPCPacket(inner, length, client))
            NetworkError(0, "Error receiving proxy RPC: %s", error);
        break;
    case ID_DISCONNECTION_NOTIFICATION:
        NetworkInfo(0, "A proxied client has disconnected from this server. Player ID %d, IP %s", FindPlayerID(client), Text(client).c_str());
        RemovePlayer(client);
        break;
    case kStateUpdate:
    case kInitialState:
        NetworkLog(0, "State update from client %s, through proxy", Text(client).c_str());
        m_Stream = RakNet::BitStream(inner, length);
        ReceiveState(client);
        break;
    case kInitializationRequest:
    {
        RakNet::BitStream request(inner, length);
        request.IgnoreBytes(1);
        // A relayed request has one more integer than a direct one, the proxy version before the
        // protocol version. Reading it here leaves the stream as ServerInitializationRequest
        // expects it.
        int32_t version = 0;
        request.Read(version);
        NetworkLog(0, "Proxy version %d", version);
        // The packet supplies the proxy's address for the reply, while the client's address goes
        // into the player table.
        ServerInitializationRequest(packet, &client, request);
        break;
    }
    default:
        NetworkError(0, "Unhandled relayed message %d from %s", identifier, Text(client).c_str());
        break;
    }
}

// Registers a new player and replies with its ID and its first view ID batches. A null
// relayedClient means that the client is connected directly.
void NetworkManager::ServerInitializationRequest(const RakNet::Packet& packet, const RakNet::SystemAddress* relayedClient, RakNet::BitStream& request)
{
    // Only a server numbers players; a request to anything else is someone else's mistake.
    if (m_PeerType != kServer)
    {
        NetworkError(0, "Unhandled message %d from %s", kInitializationRequest, Text(packet.systemAddress).c_str());
        return;
    }
    // Player IDs only count up during a session, so the ID of a player who left is not given to
    // another. The player index below is different: it is a slot that gets reused.
    const int playerID = ++m_LastPlayerID;
    int32_t version = 0;
    request.Read(version);
    NetworkLog(0, "Network protocol version %d connected", version);

    m_Stream.Reset();
    PlayerEntry entry;
    entry.playerID = playerID;
    entry.playerIndex = AllocatePlayerIndex();
    entry.guid = packet.guid.ToString();
    if (relayedClient != nullptr)
    {
        entry.address = *relayedClient;
        entry.relayed = true;
        NetworkInfo(0, "Registering new proxied client %s", Text(*relayedClient).c_str());
        // The reply goes to the proxy, so it starts with the same prefix that SendToPlayer writes.
        // It must come before the message body in the stream.
        m_Stream.Write(RakNet::RakPeerInterface::kRelayIdentifier);
        m_Stream.Write(~relayedClient->binaryAddress);
        m_Stream.Write(relayedClient->port);
    }
    else
        entry.address = packet.systemAddress;
    m_Players.push_back(entry);

    const int batchSize = m_ViewIDAllocator.GetBatchSize();
    // Rounds up to whole batches. With 100 initial IDs and batches of 50 this is 99 / 50 + 1 = 2;
    // with 101 it is 100 / 50 + 1 = 3.
    const int batchCount = (m_InitialViewIDCount - 1) / batchSize + 1;
    // ClientInitialization reads these fields in this order and at these widths, so the two
    // methods must change together.
    m_Stream.Write(static_cast<uint8_t>(kClientInitialization));
    m_Stream.Write(static_cast<int32_t>(1));
    m_Stream.Write(static_cast<int32_t>(m_PlayerID));
    m_Stream.Write(static_cast<int32_t>(playerID));
    m_Stream.Write(static_cast<int32_t>(batchSize));
    m_Stream.Write(static_cast<int32_t>(batchCount));
    for (int i = 0; i < batchCount; ++i)
        m_Stream.Write(static_cast<int32_t>(m_ViewIDAllocator.GiveBatchToPlayer(playerID)));
    NetworkLog(0, "Allocated %d batches of size %d for player %d", batchCount, batchSize, playerID);
    if (m_Peer->Send(&m_Stream, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, packet.systemAddress, false))
        NetworkInfo(0, "Sent initalization to player %d", playerID);
    else
        NetworkError(0, "Failed to send initialization message to new client");
    // The local copy of the entry is used, not the one in m_Players. The initialization message is
    // sent before the buffered calls, and scripts hear of the player last.
    SendBufferedRPCs(entry);
    SendToAll(kOnPlayerConnected, playerID);
}

void NetworkManager::ClientInitialization(const RakNet::Packet& packet)
{
    m_Stream = RakNet::BitStream(packet.data, packet.length);
    m_Stream.IgnoreBytes(1);
    // Each batch takes 32 bits, so a count of 3 needs 96 unread bits. Checking the count against
    // the data also limits how much memory the vector below can be made to allocate.
    int32_t ignored = 0, serverID = 0, ownID = 0, batchSize = 0, batchCount = 0;
    // A short or inconsistent message is dropped before anything changes.
    if (!m_Stream.Read(ignored) || !m_Stream.Read(serverID) || !m_Stream.Read(ownID) || !m_Stream.Read(batchSize) || !m_Stream.Read(batchCount) || batchSize < 1 || batchCount < 0 || static_cast<size_t>(batchCount) * 32 > m_Stream.GetNumberOfUnreadBits())
    {
        NetworkError(0, "Malformed client initialization from %s", Text(packet.systemAddress).c_str());
        return;
    }
    // All batches are read and checked in a local vector first, so one bad value cannot leave the
    // allocator half filled.
    std::vector<int32_t> batches(static_cast<size_t>(batchCount));
    for (int32_t& batch : batches)
    {
        m_Stream.Read(batch);
        if (!ViewIDAllocator::BatchFits(batch, batchSize))
        {
            NetworkError(0, "Malformed client initialization from %s", Text(packet.systemAddress).c_str());
            return;
        }
    }
    m_PlayerID = ownID;
    // The server's batch size has to be in place before AddBatch, which is given only the batch
    // and not its size.
    m_ViewIDAllocator.Configure(batchSize, m_InitialViewIDCount, serverID, ownID);
    for (const int32_t batch : batches)
        m_ViewIDAllocator.AddBatch(batch);
    // The server is the client's only table entry. When a proxy is used, its address here is the
    // proxy's, since that is who sent the packet.
    PlayerEntry server;
    server.playerID = serverID;
    server.playerIndex = 0;
    server.address = packet.systemAddress;
    m_Players.push_back(server);
    m_PeerType = kClient;
    m_EnabledSendGroups = 0xFFFFFFFFu;
    m_ConnectingAsClient = false;
    // Until now m_ServerAddress named the real server for the proxy request. From here on it is
    // where state is sent, and that has to be the proxy.
    if (m_UseProxy)
        m_ServerAddress = m_ProxyAddress;
    // Sent after the ID, the table and the peer type are set, so a script reacting to it finds a
    // working client session.
    SendToAll(kOnConnectedToServer, 0);
    NetworkInfo(0, "Set player ID to %d\n", m_PlayerID);
}

void NetworkManager::ConnectionLost(const RakNet::Packet& packet, int identifier)
{
    const RakNet::SystemAddress& sender = packet.systemAddress;
    // These links do not belong to players. Without this test a server would go on to RemovePlayer
    // and report an unknown client.
    if ((m_PeerType == kServer && (sender == m_PreviousMasterServerAddress || sender == m_PreviousFacilitatorAddress)) ||
        sender == m_ConnectionTesterAddress)
        return;
    // A server needs the facilitator for as long as clients may join through NAT, so it reconnects
    // at once. Existing players are not affected.
    if (sender == m_FacilitatorAddress && m_PeerType == kServer)
    {
        if (m_Peer->Connect(sender.ToString(false).c_str(), sender.port))
            ReportLog("Connection lost to NAT facilitator, reconnecting.\n");
        else
            ReportError("Failed to reconnect to NAT facilitator at %s\n", Text(sender).c_str());
        return;
    }
    if (sender == m_ProxyAddress)
    {
        NetworkLog(0, "Lost connection to proxy server at %s", Text(sender).c_str());
        // A relayed client reaches its server only through the proxy: it has lost the server.
        if (m_PeerType == kClient)
        {
            SendToAll(kOnDisconnectedFromServer, identifier);
            m_PeerType = kDisconnected;
            m_Players.clear();
        }
        return;
    }
    if (m_PeerType == kServer)
    {
        NetworkInfo(0, "A client has disconnected from this server. Player ID %d, IP %s", FindPlayerID(packet.systemAddress),
            Text(packet.systemAddress).c_str());
        RemovePlayer(packet.systemAddress);
        return;
    }
    // Facilitator, proxy and player cases have returned by now, so what is left is a peer that is
    // not a server losing its direct link.
    ReportLog("The server has disconnected from the client. Most likely the server has shut down.");
    SendToAll(kOnDisconnectedFromServer, identifier);
    m_PeerType = kDisconnected;
    m_Players.clear();
}

// Removes a player in three steps: mark the entry, tell scripts, then free the index and erase.
// During the message the player is therefore still in the table, flagged as disconnected.
void NetworkManager::RemovePlayer(const RakNet::SystemAddress& address)
{
    for (auto it = m_Players.begin(); it != m_Players.end(); ++it)
    {
        if (it->address != address)
            continue;
        it->disconnected = true;
        // Copied now because a script may change m_Players during the message, after which the
        // iterator can no longer be used.
        const int playerID = it->playerID;
        const size_t index = static_cast<size_t>(it->playerIndex);
        SendToAll(kOnPlayerDisconnected, playerID);
        // The index is released only after the message, so a player added meanwhile cannot take
        // it. The size test covers a script that called Disconnect, which empties this list.
        if (index < m_UsedPlayerIndices.size())
            m_UsedPlayerIndices[index] = false;
        // The message may have changed the table: find the entry again.
        for (auto again = m_Players.begin(); again != m_Players.end(); ++again)
            if (again->playerID == playerID)
            {
                m_Players.erase(again);
                break;
            }
        // The loop cannot go on from here, as the erase may have invalidated its iterator.
        return;
    }
    NetworkError(0, "A client which was not in the connected player list disconnected. ???");
}

// Returns -1 for an address not in the table, a value no registered player has because the server
// is 0 and clients count up from 1.
int NetworkManager::FindPlayerID(const RakNet::SystemAddress& address) const
{
    for (const PlayerEntry& entry : m_Players)
        if (entry.address == address)
            return entry.playerID;
    return -1;
}

// The pointer leads into m_Players, so use it before anything adds or removes players, which
// includes sending a script message.
PlayerEntry* NetworkManager::FindPlayerEntry(const RakNet::SystemAddress& address)
{
    for (PlayerEntry& entry : m_Players)
        if (entry.address == address)
            return &entry;
    return nullptr;
}

bool NetworkManager::IsPlayerInSendGroup(const RakNet::SystemAddress& address, int group)
{
    PlayerEntry* entry = FindPlayerEntry(address);
    if (entry == nullptr)
    {
        NetworkInfo(0, "NetworkPlayer instance not found for address %s, probably not connected", Text(address).c_str());
        return false;
    }
    // The range test guards the shift, so a group outside 0 to 31 counts as not joined. Group 5,
    // for example, tests bit 32.
    return group >= 0 && group < 32 && (entry->sendGroups & (1u << group)) != 0;
}

// Gives out the lowest free slot, or a new one at the end. With slots used, free, used the result
// is 1; with two used slots it is 2. RemovePlayer frees the slot again.
int NetworkManager::AllocatePlayerIndex()
{
    for (size_t i = 0; i < m_UsedPlayerIndices.size(); ++i)
        if (!m_UsedPlayerIndices[i])
        {
            m_UsedPlayerIndices[i] = true;
            // A reused index is a new player to every view.
            for (NetworkView* view : m_AllViews)
            {
                // The slot's former player may have received this view's initial state, but the
                // new one has not. Without clearing the mark, the new player could be treated as
                // already up to date.
                SetInitialStateSent(*view, static_cast<int>(i), false);
                SetScope(*view, static_cast<int>(i), true);
            }
            return static_cast<int>(i);
        }
    // No earlier player has held a new slot in this session, so there is no initial state mark to
    // clear and setting the scope is enough.
    m_UsedPlayerIndices.push_back(true);
    const int index = static_cast<int>(m_UsedPlayerIndices.size()) - 1;
    for (NetworkView* view : m_AllViews)
        SetScope(*view, index, true);
    return index;
}

unsigned short NetworkManager::GetPort() const
{
    // Returns 0 when the peer is missing or not started, as there is no bound port to report then.
    return m_Peer != nullptr && m_Peer->IsActive() ? m_Peer->GetInternalID().port : 0;
}
