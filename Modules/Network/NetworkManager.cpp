#include "Modules/Network/NetworkManager.h"

#include "Content/Manifest.h"
#include "Modules/Network/ConnectionTester.h"
#include "Modules/Network/MasterServerInterface.h"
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
MessageIdentifier kOnPlayerConnected("OnPlayerConnected", MessageIdentifier::kSendToScripts, &PlainTypes::Int, "NetworkPlayer");
MessageIdentifier kOnConnectedToServer("OnConnectedToServer", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnPlayerDisconnected("OnPlayerDisconnected", MessageIdentifier::kSendToScripts, &PlainTypes::Int, "NetworkPlayer");
MessageIdentifier kOnDisconnectedFromServer("OnDisconnectedFromServer", MessageIdentifier::kSendToScripts, &PlainTypes::Int, "NetworkDisconnection");
MessageIdentifier kOnFailedToConnect("OnFailedToConnect", MessageIdentifier::kSendToScripts, &PlainTypes::Int, "NetworkConnectionError");

namespace
{
constexpr int kClientInitialization = ID_USER_PACKET_ENUM + 2;
constexpr int kStateUpdate = ID_USER_PACKET_ENUM;
constexpr int kInitialState = ID_USER_PACKET_ENUM + 1;
constexpr int kInitializationRequest = ID_USER_PACKET_ENUM + 4;
constexpr int kRemoveRPCs = ID_USER_PACKET_ENUM + 3;
constexpr int kProxyConnectionRequest = ID_USER_PACKET_ENUM + 5;
constexpr int kProxyStateMarker = ID_USER_PACKET_ENUM + 6;
constexpr int kRelayedMessage = ID_USER_PACKET_ENUM + 8;
constexpr int kProxyInitialization = ID_USER_PACKET_ENUM + 9;

void SendToAll(const MessageIdentifier& message, int value)
{
    SendMessageToAllGameObjects(message, message.parameterType, value);
}

std::string Text(const RakNet::SystemAddress& address)
{
    return address.ToString();
}

// Depth first: the game object's views in component order, then each child's.
void CollectViews(GameObject& gameObject, std::vector<NetworkViewComponent*>& views)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Zizav::Component& component = gameObject.GetComponentAtIndex(i);
        if (component.Is<NetworkViewComponent>())
            views.push_back(static_cast<NetworkViewComponent*>(&component));
    }
    if (Transform* transform = gameObject.QueryTransform())
        for (int i = 0; i < transform->GetChildCount(); ++i)
            if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                CollectViews(*child, views);
}

void LogFormatted(uint32_t mode, int instanceID, const char* format, va_list arguments)
{
    char message[1024];
    std::vsnprintf(message, sizeof message, format, arguments);
    LogString(message, 0, __FILE__, __LINE__, mode, instanceID);
}

// Written whatever the debug level.
void ReportError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ReportError(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    LogFormatted(kLogModeError, 0, format, arguments);
    va_end(arguments);
}

void ReportErrorWithContext(int instanceID, const char* message)
{
    LogString(message, 0, __FILE__, __LINE__, kLogModeError, instanceID);
}

void ReportLogWithContext(int instanceID, const char* message)
{
    LogString(message, 0, __FILE__, __LINE__, kLogModeLog, instanceID);
}

void ReportLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ReportLog(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    LogFormatted(kLogModeLog, 0, format, arguments);
    va_end(arguments);
}
}

void NetworkManager::RegisterClass()
{
    RegisterObjectClass<NetworkManager>(149, "NetworkManager");
    // Views exist only beside a manager.
    if (FindRuntimeTypeByName("NetworkView") == nullptr)
        NetworkViewComponent::RegisterClass();
}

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
    m_Peer->RegisterAsRemoteProcedureCall("__RPCNetworkInstantiate", [this](RakNet::RPCParameters& p) { ReceiveInstantiate(p); });
    m_Peer->RegisterAsRemoteProcedureCall("__RPCNetworkDestroy", [this](RakNet::RPCParameters& p) { ReceiveDestroy(p); });
    m_Peer->RegisterAsRemoteProcedureCall("__RPCRequestViewIDBatch", [this](RakNet::RPCParameters& p) { RequestViewIDBatch(p); });
    m_Peer->RegisterAsRemoteProcedureCall("__RPCReceiveViewIDBatch", [this](RakNet::RPCParameters& p) { ReceiveViewIDBatch(p); });
    m_Peer->SetOccasionalPing(true);
    Disconnect(0, true);
}

NetworkManager::~NetworkManager() = default;

void NetworkManager::PreDestroyCleanup()
{
    CompleteFence(m_PingFence);
    for (PingTime* ping : m_PingQueue)
        ping->Release();
    m_PingQueue.clear();
    m_ConnectionTester.reset();
    if (m_Peer != nullptr)
    {
        m_Peer->DetachPlugin(m_NATClient.get());
        RakNet::RakPeerInterface::DestroyInstance(m_Peer);
        m_Peer = nullptr;
    }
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
    m_AssetToPrefab.clear();
    m_PrefabToAsset.clear();
}

void NetworkManager::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    RebuildPrefabToAsset();
}

void NetworkManager::RebuildPrefabToAsset()
{
    m_PrefabToAsset.clear();
    for (const auto& entry : m_AssetToPrefab)
        m_PrefabToAsset[entry.second.GetInstanceID()] = entry.first;
}

void NetworkManager::SetAssetToPrefab(const GUID& guid, GameObject* prefab)
{
    if (prefab == nullptr)
        m_AssetToPrefab.erase(guid);
    else
        m_AssetToPrefab[guid] = PPtr<GameObject>(prefab);
    RebuildPrefabToAsset();
}

NetworkManager* GetNetworkManagerPtr()
{
    GameManager* manager = FindGlobalManager(kNetworkManagerSlot);
    return manager != nullptr && manager->Is<NetworkManager>() ? static_cast<NetworkManager*>(manager) : nullptr;
}

void NetworkManager::NetworkError(int instanceID, const char* format, ...)
{
    if (m_DebugLevel < 0)
        return;
    va_list arguments;
    va_start(arguments, format);
    LogFormatted(kLogModeError, instanceID, format, arguments);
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

bool NetworkManager::InitializeServer(int maxConnections, unsigned short port, const char* bindAddress)
{
    if (m_Peer == nullptr || m_PeerType != kDisconnected || m_Peer->IsActive() || maxConnections < 1 || maxConnections > 0xFFFF)
        return false;
    if (m_Peer->Startup(static_cast<unsigned short>(maxConnections), port, bindAddress) != RakNet::RAKNET_STARTED)
    {
        ReportError("Failed to initialize network interface. Is the listen port already in use?");
        return false;
    }
    m_PlayerID = 0;
    m_PeerType = kServer;
    m_ViewIDAllocator.Configure(m_ViewIDAllocator.GetBatchSize(), m_InitialViewIDCount, 0, 0);
    m_MaxConnections = maxConnections;
    m_EnabledSendGroups = 0xFFFFFFFFu;
    if (m_UseProxy && ResolveProxyAddress() && !m_Peer->Connect(m_ProxyAddress.ToString(false).c_str(), m_ProxyAddress.port, m_ProxyPassword.c_str(), static_cast<int>(m_ProxyPassword.size())))
        ReportError("Failed to connect to proxy server at %s\n", Text(m_ProxyAddress).c_str());
    if (m_UseNAT)
    {
        m_Peer->AttachPlugin(m_NATClient.get());
        if (!m_Peer->Connect(m_FacilitatorAddress.ToString(false).c_str(), m_FacilitatorAddress.port))
            ReportError("Failed to connect to NAT facilitator at %s\n", Text(m_FacilitatorAddress).c_str());
    }
    NetworkInfo(0, "Running as server. Player ID is 0.");
    SendToAll(kOnServerInitialized, -1);
    return true;
}

bool NetworkManager::Connect(const char* host, unsigned short port, const char* password)
{
    if (m_Peer == nullptr || m_PeerType != kDisconnected || host == nullptr)
        return false;
    if (!m_Peer->IsActive() && m_Peer->Startup(1, 0, nullptr) != RakNet::RAKNET_STARTED)
        return false;
    m_ConnectingAsClient = true;
    if (m_UseNAT)
    {
        m_UseNAT = false;
        m_Peer->DetachPlugin(m_NATClient.get());
    }
    if (m_UseProxy)
    {
        if (!ResolveProxyAddress() ||
            !m_Peer->Connect(m_ProxyAddress.ToString(false).c_str(), m_ProxyAddress.port, m_ProxyPassword.c_str(), static_cast<int>(m_ProxyPassword.size())))
        {
            ReportError("Failed to connect to proxy server at %s\n", Text(m_ProxyAddress).c_str());
            m_ConnectingAsClient = false;
            return false;
        }
        NetworkInfo(0, "Sent connect request to proxy at %s\n", Text(m_ProxyAddress).c_str());
    }
    else if (!m_Peer->Connect(host, port))
    {
        ReportError("Failed to connect. This is caused by an incorrect parameters, internal error or too many existing connections.");
        m_ConnectingAsClient = false;
        return false;
    }
    m_ServerAddress = RakNet::SystemAddress(host, port);
    if (password != nullptr && password[0] != '\0')
        m_ServerPassword = password;
    NetworkInfo(0, "Running as client. No player ID set yet.");
    return true;
}

bool NetworkManager::ResolveProxyAddress()
{
    if (m_ProxyAddress.binaryAddress != 0)
        return true;
    addrinfo hints {};
    hints.ai_family = AF_INET;
    addrinfo* result = nullptr;
    if (getaddrinfo(Manifest::Network::kProxyHost, nullptr, &hints, &result) != 0 || result == nullptr)
    {
        ReportError("Cannot resolve proxy address, make sure you are connected to the internet before connecting to a server.");
        return false;
    }
    m_ProxyAddress.binaryAddress = ntohl(reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(result);
    return true;
}

bool NetworkManager::SendToPlayer(const PlayerEntry& entry, const RakNet::BitStream& message, RakNet::PacketReliability reliability)
{
    if (!entry.relayed)
        return m_Peer->Send(&message, RakNet::HIGH_PRIORITY, reliability, 0, entry.address, false);
    RakNet::BitStream relayed;
    relayed.Write(RakNet::RakPeerInterface::kRelayIdentifier);
    relayed.Write(~entry.address.binaryAddress);
    relayed.Write(entry.address.port);
    relayed.Write(message);
    return m_Peer->Send(&relayed, RakNet::HIGH_PRIORITY, reliability, 0, m_ProxyAddress, false);
}

void NetworkManager::Disconnect(int timeoutMs, bool resetParameters)
{
    MasterServerInterface* masterServer = GetNetworkManagerPtr() == this ? GetMasterServerInterfacePtr() : nullptr;
    if (masterServer != nullptr)
    {
        masterServer->UnregisterHost();
        masterServer->ShutdownQueryPeer(200);
    }
    if (m_Peer != nullptr)
        m_Peer->Shutdown(static_cast<unsigned int>(timeoutMs > 0 ? timeoutMs : 0), 0, RakNet::LOW_PRIORITY);
    if (m_PeerType == kServer || m_PeerType == kClient)
        SendToAll(kOnDisconnectedFromServer, ID_DISCONNECTION_NOTIFICATION);
    if (resetParameters && m_Peer != nullptr)
    {
        m_Peer->DisableSecurity();
        m_Peer->SetIncomingPassword("", 0);
    }
    m_Players.clear();
    m_PeerType = kDisconnected;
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
    for (NetworkView* view : m_AllViews)
    {
        view->initialStateSent.clear();
        view->owner = RakNet::SystemAddress();
    }
}

void NetworkManager::OnApplicationQuit()
{
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr || (!input->GetQuitRequested() && !input->GetQuitRequestedNow()))
        return;
    Disconnect(100, true);
    m_InitialViewIDCount = 100;
    m_UseNAT = false;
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

bool NetworkManager::ConnectToNATTarget(const RakNet::RakNetGUID& target, const char* password)
{
    if (m_Peer == nullptr || m_PeerType != kDisconnected)
        return false;
    // The facilitator and the server.
    if (!m_Peer->IsActive() && m_Peer->Startup(2, 0, nullptr) != RakNet::RAKNET_STARTED)
        return false;
    m_UseNAT = true;
    m_Peer->AttachPlugin(m_NATClient.get());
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
    m_PreviousFacilitatorAddress = m_FacilitatorAddress;
    m_FacilitatorAddress = address;
    if (wasConnected && !m_Peer->Connect(address.ToString(false).c_str(), address.port))
        ReportError("Internal problem connecting to new facilitator address");
}

int NetworkManager::TestConnection(bool forceTest)
{
    if (m_ConnectionTester != nullptr && !forceTest)
        return m_LastConnectionTestStatus;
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
    ping.Retain();
    if (IsFenceDone(m_PingFence))
        ScheduleJob(m_PingFence, &PingJob, &ping);
    else
        m_PingQueue.push_back(&ping);
}

void NetworkManager::PerFrameUpdate()
{
    if (m_Peer == nullptr)
        return;
    m_Packet = nullptr;
    if (m_MessageQueueRunning)
        m_Packet = m_Peer->Receive();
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
        ScheduleJob(m_PingFence, &PingJob, ping);
    }
    MasterServerInterface* masterServer = GetMasterServerInterfacePtr();
    while (m_Packet != nullptr)
    {
        if (masterServer != nullptr && m_Packet->systemAddress == masterServer->GetMasterServerAddress())
            masterServer->ProcessPacket(*m_Packet);
        else
            ProcessPacket(*m_Packet);
        m_Peer->DeallocatePacket(m_Packet);
        m_Packet = nullptr;
        if (!m_MessageQueueRunning)
            break;
        m_Packet = m_Peer->Receive();
    }
    m_Packet = nullptr;
    if (!m_Peer->IsActive())
        return;
    TimeManager* time = GetTimeManagerPtr();
    if (time != nullptr && !m_Players.empty())
    {
        const float now = static_cast<float>(time->GetRealtimeSinceStartup());
        if (m_Sendrate > 0.0f && now > m_LastSendTime + 1.0f / m_Sendrate)
        {
            const RakNet::SystemAddress own = m_Peer->GetInternalID();
            // A send may change the lists (a script reacting): walk a copy.
            const std::vector<NetworkView*> views = m_SynchronizedViews;
            for (NetworkView* view : views)
            {
                if (view->group >= 32 || (m_EnabledSendGroups & (1u << view->group)) == 0)
                    continue;
                if (m_PeerType == kClient)
                {
                    if (view->owner == own)
                        SendState(*view, m_ServerAddress, false);
                }
                else if (m_PeerType == kServer)
                    SendState(*view, view->owner, true);
            }
            m_LastSendTime = now;
        }
    }
    RakNet::RakPeerInterface::Sleep(0);
}

void NetworkManager::ProcessPacket(RakNet::Packet& packet)
{
    if (packet.data == nullptr || packet.length == 0)
        return;
    int identifier = packet.data[0];
    if (identifier == ID_TIMESTAMP && packet.length >= 10)
        identifier = packet.data[9];
    const std::string sender = Text(packet.systemAddress);
    switch (identifier)
    {
    case ID_UNCONNECTED_PING:
        break;
    case ID_RPC:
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
        if (m_NATAttemptPending)
        {
            m_NATAttemptPending = false;
            if (!Connect(packet.systemAddress.ToString(false).c_str(), packet.systemAddress.port, m_ServerPassword.c_str()))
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

void NetworkManager::FailedToConnect(int identifier)
{
    m_ConnectingAsClient = false;
    SendToAll(kOnFailedToConnect, identifier);
}

void NetworkManager::ClientConnectionAccepted(const RakNet::Packet& packet)
{
    const RakNet::SystemAddress& sender = packet.systemAddress;
    if (m_UseNAT && sender == m_FacilitatorAddress && m_PeerType != kServer)
    {
        NetworkInfo(0, "Connected to facilitator at %s\n", Text(sender).c_str());
        NetworkInfo(0, "Doing NAT punch through to %s using %s\n", m_NATTargetGUID.ToString().c_str(), Text(sender).c_str());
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
    if (m_PeerType != kServer || packet.systemAddress != m_ProxyAddress || !in.Read(version) || !in.Read(port))
    {
        NetworkError(0, "Unhandled message %d from %s", kProxyInitialization, Text(packet.systemAddress).c_str());
        return;
    }
    NetworkLog(0, "Proxy version %d", version);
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

void NetworkManager::ReceiveRelayed(const RakNet::Packet& packet)
{
    RakNet::BitStream in(packet.data, packet.length);
    in.IgnoreBytes(1);
    uint32_t inverted = 0;
    uint16_t port = 0;
    if (m_PeerType != kServer || !in.Read(inverted) || !in.Read(port) || packet.length < 8)
    {
        NetworkError(0, "Unhandled message %d from %s", kRelayedMessage, Text(packet.systemAddress).c_str());
        return;
    }
    m_ProxyAddress = packet.systemAddress;
    const RakNet::SystemAddress client(~inverted, port);
    const unsigned char* inner = packet.data + 7;
    const unsigned int length = packet.length - 7;
    int identifier = inner[0];
    if (identifier == ID_TIMESTAMP && length >= 10)
        identifier = inner[9];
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
        int32_t version = 0;
        request.Read(version);
        NetworkLog(0, "Proxy version %d", version);
        ServerInitializationRequest(packet, &client, request);
        break;
    }
    default:
        NetworkError(0, "Unhandled relayed message %d from %s", identifier, Text(client).c_str());
        break;
    }
}

void NetworkManager::ServerInitializationRequest(const RakNet::Packet& packet, const RakNet::SystemAddress* relayedClient, RakNet::BitStream& request)
{
    // Only a server numbers players; a request to anything else is someone else's mistake.
    if (m_PeerType != kServer)
    {
        NetworkError(0, "Unhandled message %d from %s", kInitializationRequest, Text(packet.systemAddress).c_str());
        return;
    }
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
        m_Stream.Write(RakNet::RakPeerInterface::kRelayIdentifier);
        m_Stream.Write(~relayedClient->binaryAddress);
        m_Stream.Write(relayedClient->port);
    }
    else
        entry.address = packet.systemAddress;
    m_Players.push_back(entry);

    const int batchSize = m_ViewIDAllocator.GetBatchSize();
    const int batchCount = (m_InitialViewIDCount - 1) / batchSize + 1;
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
    SendBufferedRPCs(entry);
    SendToAll(kOnPlayerConnected, playerID);
}

void NetworkManager::ClientInitialization(const RakNet::Packet& packet)
{
    m_Stream = RakNet::BitStream(packet.data, packet.length);
    m_Stream.IgnoreBytes(1);
    int32_t ignored = 0, serverID = 0, ownID = 0, batchSize = 0, batchCount = 0;
    // A short or inconsistent message is dropped before anything changes.
    if (!m_Stream.Read(ignored) || !m_Stream.Read(serverID) || !m_Stream.Read(ownID) || !m_Stream.Read(batchSize) || !m_Stream.Read(batchCount) || batchSize < 1 || batchCount < 0 || static_cast<size_t>(batchCount) * 32 > m_Stream.GetNumberOfUnreadBits())
    {
        NetworkError(0, "Malformed client initialization from %s", Text(packet.systemAddress).c_str());
        return;
    }
    m_PlayerID = ownID;
    m_ViewIDAllocator.Configure(batchSize, m_InitialViewIDCount, serverID, ownID);
    for (int i = 0; i < batchCount; ++i)
    {
        int32_t batch = 0;
        m_Stream.Read(batch);
        m_ViewIDAllocator.AddBatch(batch);
    }
    PlayerEntry server;
    server.playerID = serverID;
    server.playerIndex = 0;
    server.address = packet.systemAddress;
    m_Players.push_back(server);
    m_PeerType = kClient;
    m_EnabledSendGroups = 0xFFFFFFFFu;
    m_ConnectingAsClient = false;
    if (m_UseProxy)
        m_ServerAddress = m_ProxyAddress;
    SendToAll(kOnConnectedToServer, 0);
    NetworkInfo(0, "Set player ID to %d\n", m_PlayerID);
}

void NetworkManager::ConnectionLost(const RakNet::Packet& packet, int identifier)
{
    const RakNet::SystemAddress& sender = packet.systemAddress;
    if ((m_PeerType == kServer && (sender == m_PreviousMasterServerAddress || sender == m_PreviousFacilitatorAddress)) ||
        sender == m_ConnectionTesterAddress)
        return;
    if (sender == m_FacilitatorAddress && m_PeerType == kServer)
    {
        if (m_Peer->Connect(sender.ToString(false).c_str(), sender.port))
            ReportLog("Connection lost to NAT facilitator, reconnecting.\n");
        else
            ReportError("Failed to reconnect to NAT facilitator at %s\n", Text(sender).c_str());
        return;
    }
    if (m_PeerType == kServer)
    {
        NetworkInfo(0, "A client has disconnected from this server. Player ID %d, IP %s", FindPlayerID(packet.systemAddress),
            Text(packet.systemAddress).c_str());
        RemovePlayer(packet.systemAddress);
        return;
    }
    ReportLog("The server has disconnected from the client. Most likely the server has shut down.");
    SendToAll(kOnDisconnectedFromServer, identifier);
    m_PeerType = kDisconnected;
    m_Players.clear();
}

void NetworkManager::RemovePlayer(const RakNet::SystemAddress& address)
{
    for (auto it = m_Players.begin(); it != m_Players.end(); ++it)
    {
        if (it->address != address)
            continue;
        it->disconnected = true;
        const int playerID = it->playerID;
        const size_t index = static_cast<size_t>(it->playerIndex);
        SendToAll(kOnPlayerDisconnected, playerID);
        if (index < m_UsedPlayerIndices.size())
            m_UsedPlayerIndices[index] = false;
        // The message may have changed the table: find the entry again.
        for (auto again = m_Players.begin(); again != m_Players.end(); ++again)
            if (again->playerID == playerID)
            {
                m_Players.erase(again);
                break;
            }
        return;
    }
    NetworkError(0, "A client which was not in the connected player list disconnected. ???");
}

int NetworkManager::FindPlayerID(const RakNet::SystemAddress& address) const
{
    for (const PlayerEntry& entry : m_Players)
        if (entry.address == address)
            return entry.playerID;
    return -1;
}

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
    return group >= 0 && group < 32 && (entry->sendGroups & (1u << group)) != 0;
}

int NetworkManager::AllocatePlayerIndex()
{
    for (size_t i = 0; i < m_UsedPlayerIndices.size(); ++i)
        if (!m_UsedPlayerIndices[i])
        {
            m_UsedPlayerIndices[i] = true;
            // A reused index is a new player to every view.
            for (NetworkView* view : m_AllViews)
            {
                SetInitialStateSent(*view, static_cast<int>(i), false);
                SetScope(*view, static_cast<int>(i), true);
            }
            return static_cast<int>(i);
        }
    m_UsedPlayerIndices.push_back(true);
    const int index = static_cast<int>(m_UsedPlayerIndices.size()) - 1;
    for (NetworkView* view : m_AllViews)
        SetScope(*view, index, true);
    return index;
}

unsigned short NetworkManager::GetPort() const
{
    return m_Peer != nullptr && m_Peer->IsActive() ? m_Peer->GetInternalID().port : 0;
}

void NetworkManager::RequestViewIDBatch(RakNet::RPCParameters& parameters)
{
    const int playerID = FindPlayerID(parameters.sender);
    if (m_PeerType != kServer || playerID == -1)
    {
        NetworkError(0, "Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    const int batch = m_ViewIDAllocator.GiveBatchToPlayer(playerID);
    RakNet::BitStream reply;
    reply.Write(static_cast<int32_t>(batch));
    if (m_Peer->RPC("__RPCReceiveViewIDBatch", &reply, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, parameters.sender, false))
        NetworkLog(0, "Sent batch %d of size %d to %d\n", batch, m_ViewIDAllocator.GetBatchSize(), playerID);
    else
        NetworkError(0, "Failed to send RPC batch to client!");
}

void NetworkManager::ReceiveViewIDBatch(RakNet::RPCParameters& parameters)
{
    RakNet::BitStream input(parameters.input, (parameters.numberOfBitsOfData + 7) / 8);
    int32_t batch = 0;
    if (!input.Read(batch) || batch < 0 || parameters.sender != m_ServerAddress)
    {
        NetworkError(0, "Failed receiving RPC batch index");
        return;
    }
    m_ViewIDAllocator.AddBatch(batch);
    m_ViewIDAllocator.SetRequestedBatches(m_ViewIDAllocator.GetRequestedBatches() - 1);
}

void NetworkManager::AddNetworkView(NetworkView& view, bool synchronized)
{
    RemoveNetworkView(view);
    m_AllViews.push_back(&view);
    (synchronized ? m_SynchronizedViews : m_OtherViews).push_back(&view);
}

void NetworkManager::RemoveNetworkView(NetworkView& view)
{
    for (std::vector<NetworkView*>* list : {&m_AllViews, &m_SynchronizedViews, &m_OtherViews})
        list->erase(std::remove(list->begin(), list->end(), &view), list->end());
}

NetworkView* NetworkManager::ViewIDToNetworkView(const NetworkViewID& viewID)
{
    for (std::vector<NetworkView*>* list : {&m_SynchronizedViews, &m_OtherViews})
        for (NetworkView* view : *list)
            if (view->viewID == viewID)
                return view;
    NetworkError(0, "View ID %s not found during lookup. Strange behaviour may occur", viewID.ToString().c_str());
    return nullptr;
}

void NetworkManager::AssignViewID(NetworkView& view, const NetworkViewID& viewID)
{
    NetworkLog(view.contextInstanceID, "Assigning a view ID: old view ID '%s', new view ID '%s'\n", view.viewID.ToString().c_str(),
        viewID.ToString().c_str());
    const int owner = m_ViewIDAllocator.FindOwner(viewID);
    if (owner == m_PlayerID)
        view.owner = m_Peer->GetInternalID();
    else if (m_PeerType == kServer)
    {
        view.owner = RakNet::UNASSIGNED_SYSTEM_ADDRESS;
        for (const PlayerEntry& entry : m_Players)
            if (entry.playerID == owner)
                view.owner = entry.address;
    }
    else
        view.owner = RakNet::SystemAddress();
    view.scope.resize(m_UsedPlayerIndices.size(), true);
    view.viewID = viewID;
}

void NetworkManager::SetScope(NetworkView& view, int playerIndex, bool inScope)
{
    if (playerIndex < 0)
        return;
    const size_t index = static_cast<size_t>(playerIndex);
    const bool known = index < view.scope.size();
    if (!known)
        view.scope.resize(index + 1, false);
    view.scope[index] = inScope;
    NetworkInfo(view.contextInstanceID, known ? "Scope index %d is now %s scope for %s" : "New scope index %d is now %s scope for %s",
        playerIndex, inScope ? "in" : "out of", view.viewID.ToString().c_str());
}

bool NetworkManager::IsInScope(NetworkView& view, int playerIndex)
{
    if (playerIndex < 0)
        return false;
    const size_t index = static_cast<size_t>(playerIndex);
    if (index >= view.scope.size())
    {
        SetScope(view, playerIndex, true);
        return true;
    }
    return view.scope[index];
}

void NetworkManager::SetInitialStateSent(NetworkView& view, int playerIndex, bool sent)
{
    if (playerIndex < 0)
        return;
    const size_t index = static_cast<size_t>(playerIndex);
    if (index < view.initialStateSent.size())
    {
        view.initialStateSent[index] = sent;
        NetworkInfo(view.contextInstanceID, "Initial state being sent to index %d", playerIndex);
    }
    else if (sent)
    {
        view.initialStateSent.resize(index + 1, false);
        view.initialStateSent[index] = true;
    }
}

bool NetworkManager::PackObservedState(NetworkView& view, StatePacker& packer, bool reading, double timestamp, const RakNet::SystemAddress& sender)
{
    Object* observed = view.observedInstanceID != 0 ? Object::IDToPointer(view.observedInstanceID) : nullptr;
    if (observed == nullptr)
    {
        if (reading)
            ReportLogWithContext(view.contextInstanceID, "Receiving state for an object whose network view exists but the observed object no longer exists");
        return false;
    }
    if (observed->Is<Transform>())
    {
        Transform& transform = *static_cast<Transform*>(observed);
        Vector3f position = transform.GetLocalPosition();
        Quaternionf rotation = transform.GetLocalRotation();
        Vector3f scale = transform.GetLocalScale();
        packer.Serialize(position, 0.00001f);
        packer.Serialize(rotation, 0.0001f);
        packer.Serialize(scale, 0.00001f);
        if (reading)
            transform.SetLocalPositionRotationAndScale(position, rotation, scale);
        return true;
    }
    if (observed->Is<NuboBehaviour>())
    {
        // Served only by a script of an active object with "OnSerializeNetworkView"; anything
        // else counts as nothing to pack.
        NuboBehaviour& behaviour = *static_cast<NuboBehaviour*>(observed);
        ScriptingObjectPtr instance = behaviour.GetInstance();
        ScriptingMethodPtr method = behaviour.GetMethod(kMethodOnSerializeNetworkView);
        const GameObject* gameObject = behaviour.GetGameObjectPtr();
        if (gameObject == nullptr || !gameObject->IsActiveInHierarchy() || instance == nullptr || method == nullptr)
            return true;
        ScriptingObjectPtr stream = NewScriptBitStream(packer);
        if (stream == nullptr)
        {
            NetworkError(view.contextInstanceID, "Network View synchronization of  %s is not supported. Pack the state manually from a script.",
                view.viewID.ToString().c_str());
            return false;
        }
        NetworkMessageInfoValue info {reading ? timestamp : -1.0, {reading ? SenderPlayerID(sender) : -1}, view.viewID};
        ScriptCall call(instance, method);
        call.SetContextInstanceID(behaviour.GetInstanceID());
        call.AddObject(stream);
        call.AddStruct(&info);
        // The info is optional in the method's declaration.
        call.TrimArgumentsToMethod();
        ScriptingExceptionPtr exception = nullptr;
        call.Invoke(&exception);
        // A script that kept the stream must not reach the packer once it is gone.
        ReleaseScriptBitStream(stream);
        return true;
    }
    if (reading)
        ReportErrorWithContext(view.contextInstanceID,
            "Network View synchronization error. Received packet but the observed class is not supported as a synchronization type");
    else
        NetworkError(view.contextInstanceID, "Network View synchronization of  %s is not supported. Pack the state manually from a script.",
            view.viewID.ToString().c_str());
    return false;
}

bool NetworkManager::BuildStateMessage(NetworkView& view, int identifier, std::vector<uint8_t>* newState, const std::vector<uint8_t>* reference)
{
    m_Stream.Reset();
    if (m_PeerType == kClient && m_UseProxy)
        m_Stream.Write(static_cast<uint8_t>(kProxyStateMarker));
    m_Stream.Write(static_cast<uint8_t>(ID_TIMESTAMP));
    const uint64_t time = RakNet::GetTimeMS();
    m_Stream.Write(static_cast<uint32_t>(time >> 32));
    m_Stream.Write(static_cast<uint32_t>(time));
    m_Stream.Write(static_cast<uint8_t>(identifier));
    view.viewID.Write(m_Stream);
    StatePacker packer(m_Stream, newState, reference != nullptr ? reference->data() : nullptr,
        reference != nullptr ? static_cast<int>(reference->size()) : 0, false);
    return PackObservedState(view, packer, false, -1.0, RakNet::UNASSIGNED_SYSTEM_ADDRESS) && packer.HasChanged();
}

void NetworkManager::SendState(NetworkView& view, const RakNet::SystemAddress& target, bool broadcast)
{
    const std::vector<PlayerEntry> players = m_Players;
    std::vector<const PlayerEntry*> updates;
    std::vector<const PlayerEntry*> initials;
    for (const PlayerEntry& entry : players)
    {
        if (broadcast && (entry.address == target || view.group >= 32 || (entry.sendGroups & (1u << view.group)) == 0))
            continue;
        if (!IsInScope(view, entry.playerIndex))
            continue;
        const size_t index = static_cast<size_t>(entry.playerIndex);
        if (index < view.initialStateSent.size() && view.initialStateSent[index])
            updates.push_back(&entry);
        else
        {
            initials.push_back(&entry);
            SetInitialStateSent(view, entry.playerIndex, true);
        }
    }
    const bool reliable = view.synchronization == NetworkView::kReliableDeltaCompressed;
    if (!updates.empty())
    {
        std::vector<uint8_t> newState;
        if (BuildStateMessage(view, kStateUpdate, reliable ? &newState : nullptr, reliable ? &view.lastState : nullptr))
        {
            for (const PlayerEntry* entry : updates)
            {
                if (entry->relayed)
                    NetworkLog(view.contextInstanceID, "Sending state update relay message through proxy, destination is %s", Text(entry->address).c_str());
                if (!SendToPlayer(*entry, m_Stream, reliable ? RakNet::RELIABLE_ORDERED : RakNet::UNRELIABLE_SEQUENCED))
                    NetworkError(view.contextInstanceID, entry->relayed ? "Failed to send relayed state update" : "Failed to send state update");
            }
            NetworkLog(view.contextInstanceID, "Sending generic state update, broadcast %s, view ID '%s'\n", broadcast ? "on" : "off",
                view.viewID.ToString().c_str());
            view.lastState.swap(newState);
        }
    }
    if (!initials.empty())
    {
        std::vector<uint8_t> newState;
        BuildStateMessage(view, kInitialState, reliable ? &newState : nullptr, nullptr);
        for (const PlayerEntry* entry : initials)
        {
            if (entry->relayed)
                NetworkLog(view.contextInstanceID, "Sending initial state relay message through proxy, destination is %s", Text(entry->address).c_str());
            if (!SendToPlayer(*entry, m_Stream, RakNet::RELIABLE_ORDERED))
                NetworkError(view.contextInstanceID, entry->relayed ? "Failed to send relayed initial update" : "Failed to send initial update");
        }
        NetworkLog(view.contextInstanceID, "Sending generic initial state update, broadcast %s, view ID '%s'\n", broadcast ? "on" : "off",
            view.viewID.ToString().c_str());
        view.lastState.swap(newState);
    }
}

void NetworkManager::ReceiveState(const RakNet::SystemAddress& sender)
{
    uint8_t identifier = 0;
    m_Stream.Read(identifier);
    double timestamp = -1.0;
    if (identifier == ID_TIMESTAMP)
    {
        uint32_t high = 0, low = 0;
        if (!m_Stream.Read(high) || !m_Stream.Read(low) || !m_Stream.Read(identifier))
            return;
        timestamp = static_cast<double>((static_cast<uint64_t>(high) << 32) | low) / 1000.0;
    }
    NetworkViewID viewID;
    if (!viewID.Read(m_Stream))
    {
        NetworkError(0, "Received state update for view id' %s' but the NetworkView doesn't exist", viewID.ToString().c_str());
        return;
    }
    PlayerEntry* entry = FindPlayerEntry(sender);
    NetworkView* view = ViewIDToNetworkView(viewID);
    if (view == nullptr)
    {
        NetworkError(0, "Received state update for view id' %s' but the NetworkView doesn't exist", viewID.ToString().c_str());
        return;
    }
    if (entry == nullptr || view->group >= 32 || (entry->receiveGroups & (1u << view->group)) == 0)
    {
        NetworkInfo(view->contextInstanceID, "Received state update for view '%s' and ignored it because the channel %d is disabled.\n",
            viewID.ToString().c_str(), view->group);
        return;
    }
    if (m_PeerType == kClient)
    {
        if (view->owner != RakNet::SystemAddress())
        {
            NetworkError(view->contextInstanceID, "State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        if (sender != m_ServerAddress)
        {
            NetworkError(view->contextInstanceID, "State update was received from someone else than the server. Packet was ignored. Sender was %s",
                Text(sender).c_str());
            return;
        }
    }
    const bool reliable = view->synchronization == NetworkView::kReliableDeltaCompressed;
    if (identifier == kInitialState)
    {
        view->initialStateReceived = true;
        view->lastState.clear();
    }
    else if (reliable && !view->initialStateReceived)
    {
        NetworkError(view->contextInstanceID, "Received state update for view ID %s but no initial state has ever been sent. Ignoring message.\n",
            viewID.ToString().c_str());
        return;
    }
    std::vector<uint8_t> newState;
    StatePacker packer(m_Stream, reliable ? &newState : nullptr, reliable ? view->lastState.data() : nullptr,
        reliable ? static_cast<int>(view->lastState.size()) : 0, true);
    PackObservedState(*view, packer, true, timestamp, sender);
    NetworkLog(view->contextInstanceID, "Received state update for view ID %s\n", viewID.ToString().c_str());
    view->lastState.swap(newState);
}

void NetworkManager::RegisterRPC(const char* name, CallHandler handler)
{
    const std::string callName = name;
    m_Peer->RegisterAsRemoteProcedureCall(name, [this, callName, handler](RakNet::RPCParameters& call) {
        RakNet::BitStream parameters(call.input, (call.numberOfBitsOfData + 7) / 8);
        uint8_t mode = 0;
        NetworkViewID viewID;
        int32_t group = 0;
        if (!parameters.Read(mode) || !viewID.Read(parameters) || !parameters.Read(group) || group < 0 || group > 31)
        {
            NetworkError(0, "Malformed RPC '%s' from %s", callName.c_str(), Text(call.sender).c_str());
            return;
        }
        ReceivedRPC received;
        received.sender = call.sender;
        received.timestamp = call.remoteTimestamp;
        received.viewID = viewID;
        received.mode = mode;
        received.group = group;
        handler(parameters, received);
        parameters.SetReadOffset(0);
        RelayReceivedRPC(callName.c_str(), mode, viewID, group, call.sender, parameters, call.remoteTimestamp);
    });
}

bool NetworkManager::SendRPC(const char* name, int mode, const NetworkViewID& viewID, int group, const RakNet::BitStream& arguments)
{
    if (group < 0 || group > 31 || m_PeerType == kDisconnected)
        return false;
    RakNet::BitStream parameters;
    parameters.Write(static_cast<uint8_t>(mode));
    viewID.Write(parameters);
    parameters.Write(static_cast<int32_t>(group));
    parameters.Write(arguments);
    const uint64_t now = RakNet::GetTimeMS();
    if (m_PeerType == kClient)
        return m_Peer->RPC(name, &parameters, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, m_ServerAddress, false, now);
    RelayRPCToPlayers(name, parameters, RakNet::UNASSIGNED_SYSTEM_ADDRESS, group, now);
    if ((mode & 4) != 0)
        AddRPCToBuffer(name, m_PlayerID, viewID, group, parameters);
    return true;
}

void NetworkManager::RelayRPCToPlayers(const char* name, const RakNet::BitStream& parameters, const RakNet::SystemAddress& excluded, int group,
    uint64_t timestamp)
{
    const std::vector<PlayerEntry> players = m_Players;
    for (const PlayerEntry& entry : players)
    {
        if (entry.address == excluded || entry.disconnected || (entry.sendGroups & (1u << group)) == 0)
            continue;
        if (entry.relayed)
        {
            if (!m_Peer->RPC(name, &parameters, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, m_ProxyAddress, false, &entry.address,
                    timestamp))
                NetworkError(0, "Couldn't send RPC function '%s' through proxy\n", name);
        }
        else if (!m_Peer->RPC(name, &parameters, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, entry.address, false, timestamp))
            NetworkError(0, "Couldn't send RPC function '%s'\n", name);
    }
}

void NetworkManager::RelayReceivedRPC(const char* name, int mode, const NetworkViewID& viewID, int group, const RakNet::SystemAddress& sender,
    const RakNet::BitStream& parameters, uint64_t timestamp)
{
    NetworkLog(0, "Relay RPC - name: %s - mode %d - sender %s", name, mode & 3, Text(sender).c_str());
    if (m_PeerType != kServer)
        return;
    if ((mode & 3) == 1 || (mode & 3) == 2)
        RelayRPCToPlayers(name, parameters, sender, group, timestamp);
    if ((mode & 4) != 0)
        AddRPCToBuffer(name, FindPlayerID(sender), viewID, group, parameters);
}

void NetworkManager::AddRPCToBuffer(const char* name, int playerID, const NetworkViewID& viewID, int group, const RakNet::BitStream& parameters)
{
    BufferedRPC call;
    call.name = name;
    call.playerID = playerID;
    call.viewID = viewID;
    call.group = group;
    call.data.Write(parameters);
    m_BufferedRPCs.push_back(std::move(call));
    NetworkInfo(0, "Added RPC '%s' to buffer.", name);
}

void NetworkManager::SendBufferedRPCs(const PlayerEntry& player)
{
    const uint64_t now = RakNet::GetTimeMS();
    for (const BufferedRPC& call : m_BufferedRPCs)
    {
        if (player.relayed)
        {
            if (!m_Peer->RPC(call.name.c_str(), &call.data, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, m_ProxyAddress, false, &player.address,
                    now))
                ReportError("Couldn't send buffered RPCs to proxied client");
        }
        else if (!m_Peer->RPC(call.name.c_str(), &call.data, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, player.address, false, now))
            ReportError("Couldn't send buffered RPCs to client");
    }
}

void NetworkManager::RemoveRPCs(int playerID, const NetworkViewID& viewID, uint32_t groupMask)
{
    if (m_PeerType == kClient)
    {
        m_Stream.Reset();
        m_Stream.Write(static_cast<uint8_t>(kRemoveRPCs));
        m_Stream.Write(static_cast<int32_t>(playerID));
        viewID.Write(m_Stream);
        m_Stream.Write(groupMask);
        if (m_Peer->Send(&m_Stream, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, m_ServerAddress, false))
            NetworkInfo(0, "Sent remove RPCs player command to server");
        else
            NetworkError(0, "Failed to send remove RPCs command to network");
        return;
    }
    int removed = 0;
    for (auto it = m_BufferedRPCs.begin(); it != m_BufferedRPCs.end();)
    {
        const bool matches = it->group >= 0 && it->group < 32 && (groupMask & (1u << it->group)) != 0 && (viewID.IsNone() || it->viewID == viewID) && (playerID == -1 || it->playerID == playerID);
        if (!matches)
        {
            ++it;
            continue;
        }
        NetworkInfo(0, "RPC %s with %s, player ID %d and group %d, removed from RPC buffer.", it->name.c_str(), it->viewID.ToString().c_str(),
            it->playerID, it->group);
        it = m_BufferedRPCs.erase(it);
        ++removed;
    }
    NetworkInfo(0, "%d RPC function were removed with RemoveRPC", removed);
}

void NetworkManager::ReceiveRemoveRPCs(const RakNet::Packet& packet)
{
    m_Stream = RakNet::BitStream(packet.data, packet.length);
    m_Stream.IgnoreBytes(1);
    int32_t playerID = 0;
    NetworkViewID viewID;
    uint32_t mask = 0;
    // Only the server keeps a buffer, and only for what a well-formed request names.
    if (m_PeerType != kServer || !m_Stream.Read(playerID) || !viewID.Read(m_Stream) || !m_Stream.Read(mask))
    {
        NetworkError(0, "Unhandled message %d from %s", kRemoveRPCs, Text(packet.systemAddress).c_str());
        return;
    }
    RemoveRPCs(playerID, viewID, mask);
}

NetworkViewID NetworkManager::AllocateViewID()
{
    if (m_PeerType == kServer && m_ViewIDAllocator.CountFreeIDs() == 0)
        m_ViewIDAllocator.AddFreeRange(m_ViewIDAllocator.GiveBatchToPlayer(m_PlayerID));
    NetworkViewID viewID;
    if (!m_ViewIDAllocator.TakeViewID(viewID))
    {
        NetworkError(0, "No more view IDs are left; waiting for the server to send a new batch");
        viewID = NetworkViewID();
    }
    if (m_PeerType == kClient && m_ViewIDAllocator.GetRequestedBatches() == 0 && m_ViewIDAllocator.CountFreeIDs() < m_ViewIDAllocator.GetMinimumAvailable())
    {
        RakNet::BitStream none;
        if (m_Peer->RPC("__RPCRequestViewIDBatch", &none, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, m_ServerAddress, false))
            m_ViewIDAllocator.SetRequestedBatches(1);
    }
    return viewID;
}

GameObject* NetworkManager::Instantiate(GameObject& prefab, const Vector3f& position, const Quaternionf& rotation, int group)
{
    if (m_PeerType == kDisconnected || group < 0 || group > 31)
    {
        NetworkError(prefab.GetInstanceID(), "Failed Network.Instantiate because we are not connected.");
        return nullptr;
    }
    const auto asset = m_PrefabToAsset.find(prefab.GetInstanceID());
    if (asset == m_PrefabToAsset.end())
    {
        NetworkError(prefab.GetInstanceID(), "Network.Instantiate of '%s' failed because it is not a registered network prefab.", prefab.GetName());
        return nullptr;
    }
    std::vector<NetworkViewComponent*> views;
    CollectViews(prefab, views);
    RakNet::BitStream parameters;
    parameters.Write(static_cast<int32_t>(group));
    for (uint32_t word : asset->second.data)
        parameters.Write(word);
    parameters.Write(static_cast<uint8_t>(255));
    for (float value : {position.x, position.y, position.z, rotation.x, rotation.y, rotation.z, rotation.w})
        parameters.Write(value);
    parameters.Write(static_cast<int32_t>(views.size()));
    for (size_t i = 0; i < views.size(); ++i)
    {
        const NetworkViewID viewID = AllocateViewID();
        if (viewID.IsNone())
            return nullptr;
        viewID.Write(parameters);
    }
    const uint64_t now = RakNet::GetTimeMS();
    GameObject* clone = InstantiateFromStream(parameters, now, m_Peer->GetInternalID());
    parameters.ResetReadPointer();
    if (m_PeerType == kClient)
    {
        if (!m_Peer->RPC("__RPCNetworkInstantiate", &parameters, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, m_ServerAddress, false, now))
            NetworkError(0, "Couldn't send RPC function '%s'\n", "__RPCNetworkInstantiate");
    }
    else
    {
        RelayRPCToPlayers("__RPCNetworkInstantiate", parameters, RakNet::UNASSIGNED_SYSTEM_ADDRESS, group, now);
        AddRPCToBuffer("__RPCNetworkInstantiate", m_PlayerID, NetworkViewID(), group, parameters);
    }
    return clone;
}

bool NetworkManager::Destroy(const NetworkViewID& viewID)
{
    NetworkView* view = m_PeerType != kDisconnected ? ViewIDToNetworkView(viewID) : nullptr;
    if (view == nullptr)
        return false;
    const int group = view->group;
    Object* context = Object::IDToPointer(view->contextInstanceID);
    RakNet::BitStream parameters;
    viewID.Write(parameters);
    if (m_PeerType == kClient)
        m_Peer->RPC("__RPCNetworkDestroy", &parameters, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, m_ServerAddress, false);
    else
        RelayRPCToPlayers("__RPCNetworkDestroy", parameters, RakNet::UNASSIGNED_SYSTEM_ADDRESS, group, 0);
    if (context != nullptr && context->Is<Zizav::Component>())
        DestroyObjectImmediate(static_cast<Zizav::Component*>(context)->GetGameObjectPtr());
    return true;
}

void NetworkManager::ReceiveInstantiate(RakNet::RPCParameters& call)
{
    RakNet::BitStream parameters(call.input, (call.numberOfBitsOfData + 7) / 8);
    int32_t group = 0;
    const PlayerEntry* sender = FindPlayerEntry(call.sender);
    if (!parameters.Read(group) || group < 0 || group > 31 || sender == nullptr || (sender->receiveGroups & (1u << group)) == 0)
    {
        NetworkInfo(0, "Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    parameters.ResetReadPointer();
    InstantiateFromStream(parameters, call.remoteTimestamp, call.sender);
    parameters.ResetReadPointer();
    RelayReceivedRPC("__RPCNetworkInstantiate", 6, NetworkViewID(), group, call.sender, parameters, call.remoteTimestamp);
}

void NetworkManager::DeliverNetworkInstantiate(GameObject& gameObject, uint64_t timestamp, const RakNet::SystemAddress& sender)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Zizav::Component& component = gameObject.GetComponentAtIndex(i);
        if (!component.Is<NuboBehaviour>())
            continue;
        NuboBehaviour& behaviour = static_cast<NuboBehaviour&>(component);
        if (behaviour.GetInstance() == nullptr)
        {
            NetworkError(0, "Network instantiated object, %s, has a missing script component attached", gameObject.GetName());
            continue;
        }
        if (ScriptingMethodPtr method = behaviour.GetMethod(kMethodOnNetworkInstantiate))
        {
            RakNet::BitStream empty;
            InvokeFromStream(behaviour, method, empty, timestamp, sender, NetworkViewID());
        }
    }
    if (Transform* transform = gameObject.QueryTransform())
        for (int i = 0; i < transform->GetChildCount(); ++i)
            if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                DeliverNetworkInstantiate(*child, timestamp, sender);
}

int NetworkManager::SenderPlayerID(const RakNet::SystemAddress& sender) const
{
    if (m_Peer != nullptr && m_Peer->IsActive() && sender == m_Peer->GetInternalID())
        return m_PlayerID;
    return FindPlayerID(sender);
}

bool NetworkManager::InvokeFromStream(NuboBehaviour& behaviour, ScriptingMethodPtr method, RakNet::BitStream& stream, uint64_t timestamp,
    const RakNet::SystemAddress& sender, const NetworkViewID& viewID)
{
    ScriptingObjectPtr instance = behaviour.GetInstance();
    ScriptCall call(instance, method);
    call.SetContextInstanceID(behaviour.GetInstanceID());
    const NetworkScriptingClasses& classes = GetNetworkScriptingClasses();
    // Value arguments live here until the call returns.
    std::vector<std::vector<uint8_t>> values;
    values.reserve(static_cast<size_t>(ScriptCallArguments::kMaxArguments));
    const int count = scripting_method_get_param_count(method);
    bool ok = instance != nullptr && count <= ScriptCallArguments::kMaxArguments;
    for (int i = 0; ok && i < count; ++i)
    {
        ScriptingTypePtr type = scripting_method_get_param(method, i);
        ScriptingClassPtr klass = scripting_type_get_class_or_element_class(type);
        const std::string className = klass != nullptr ? scripting_class_get_name(klass) : "";
        const int floats = className == "Vector3" ? 3 : className == "Quaternion" ? 4
                                                                                  : 0;
        const bool isPlayer = klass != nullptr && klass == classes.networkPlayer;
        const bool isViewID = klass != nullptr && klass == classes.networkViewID;
        switch (scripting_type_get_type(type))
        {
        case 2: // boolean
        {
            bool value = false;
            ok = stream.Read(value);
            call.AddBoolean(value);
            break;
        }
        case 8: // 32-bit integer
        {
            int32_t value = 0;
            ok = stream.Read(value);
            call.AddInt(value);
            break;
        }
        case 12: // float
        {
            float value = 0;
            ok = stream.Read(value);
            call.AddFloat(value);
            break;
        }
        case 14: // string
        {
            std::string text;
            ok = stream.ReadCompressedString(text, 4096);
            call.AddString(text.c_str());
            break;
        }
        case 17: // value type
        {
            std::vector<uint8_t>& value = values.emplace_back();
            if (floats > 0)
            {
                value.resize(sizeof(float) * static_cast<size_t>(floats));
                for (int f = 0; ok && f < floats; ++f)
                {
                    float component = 0;
                    ok = stream.Read(component);
                    std::memcpy(value.data() + sizeof(float) * static_cast<size_t>(f), &component, sizeof component);
                }
            }
            else if (isPlayer)
            {
                NetworkPlayerValue player {0};
                ok = stream.Read(player.index);
                value.assign(reinterpret_cast<const uint8_t*>(&player), reinterpret_cast<const uint8_t*>(&player) + sizeof player);
            }
            else if (isViewID)
            {
                NetworkViewID read;
                ok = read.Read(stream);
                value.assign(reinterpret_cast<const uint8_t*>(&read), reinterpret_cast<const uint8_t*>(&read) + sizeof read);
            }
            else if (klass != nullptr && klass == classes.networkMessageInfo)
            {
                // Filled, not read.
                const NetworkMessageInfoValue info {static_cast<double>(timestamp) / 1000.0, {SenderPlayerID(sender)}, viewID};
                value.assign(reinterpret_cast<const uint8_t*>(&info), reinterpret_cast<const uint8_t*>(&info) + sizeof info);
            }
            else
                ok = false;
            call.AddStruct(value.data());
            break;
        }
        case 29: // one-dimensional array, as its raw image
        {
            const size_t elementSize = floats > 0                                                  ? 4u * static_cast<size_t>(floats)
                                       : className == "Boolean" || className == "Byte"             ? 1u
                                       : className == "Int32" || className == "Single" || isPlayer ? 4u
                                       : isViewID                                                  ? sizeof(NetworkViewID)
                                                                                                   : 0u;
            uint32_t elements = 0;
            ok = elementSize > 0 && stream.Read(elements) && static_cast<uint64_t>(elements) * elementSize * 8 <= stream.GetNumberOfUnreadBits();
            if (!ok)
                break;
            ScriptingArrayPtr array = scripting_array_new(klass, static_cast<int32_t>(elementSize), elements);
            if (elements > 0)
                ok = stream.ReadBytes(scripting_array_element_ptr(array, static_cast<int32_t>(elementSize), 0), elements * elementSize);
            call.AddArray(array);
            break;
        }
        default:
            ok = false;
            break;
        }
    }
    if (!ok)
    {
        ScriptingClassPtr klass = behaviour.GetScriptClass();
        NetworkError(behaviour.GetInstanceID(), "Failed to invoke arriving RPC method because the parameters didn't match the function declaration. '%s' of '%s'.",
            scripting_method_get_name(method), klass != nullptr ? scripting_class_get_name(klass) : "");
        return false;
    }
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
    return exception == nullptr;
}

GameObject* NetworkManager::InstantiateFromStream(RakNet::BitStream& parameters, uint64_t timestamp, const RakNet::SystemAddress& sender)
{
    int32_t group = 0, count = 0;
    GUID guid {};
    uint8_t componentIndex = 0;
    float values[7] = {};
    bool ok = parameters.Read(group);
    for (uint32_t& word : guid.data)
        ok = ok && parameters.Read(word);
    ok = ok && parameters.Read(componentIndex);
    for (float& value : values)
        ok = ok && parameters.Read(value);
    ok = ok && parameters.Read(count);
    // Every identifier takes at least 16 bits: a count beyond the data is a lie.
    if (!ok || count < 0 || static_cast<size_t>(count) * 16 > parameters.GetNumberOfUnreadBits())
    {
        NetworkError(0, "Malformed RPC '%s'", "__RPCNetworkInstantiate");
        return nullptr;
    }
    std::vector<NetworkViewID> viewIDs(static_cast<size_t>(count));
    for (NetworkViewID& viewID : viewIDs)
        if (!viewID.Read(parameters))
        {
            NetworkError(0, "Malformed RPC '%s'", "__RPCNetworkInstantiate");
            return nullptr;
        }
    const auto found = m_AssetToPrefab.find(guid);
    if (found == m_AssetToPrefab.end())
    {
        NetworkError(0, "Network.Instantiate on the receiving client failed because the asset couldn't be found in the project");
        return nullptr;
    }
    GameObject* prefab = found->second;
    if (prefab == nullptr)
    {
        NetworkError(0, "Network.Instantiate sent component but found asset is not a prefab.");
        return nullptr;
    }
    Object* source = prefab;
    if (componentIndex != 255)
    {
        if (componentIndex >= prefab->GetComponentCount())
        {
            NetworkError(0, "Network.Instantiate component index is out of bounds.");
            return nullptr;
        }
        source = &prefab->GetComponentAtIndex(componentIndex);
    }
    Object* clone = CloneObjectAt(*source, Vector3f(values[0], values[1], values[2]), Quaternionf(values[3], values[4], values[5], values[6]));
    GameObject* gameObject = clone == nullptr          ? nullptr
                             : clone->Is<GameObject>() ? static_cast<GameObject*>(clone)
                                                       : static_cast<Zizav::Component*>(clone)->GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    std::vector<NetworkViewComponent*> views;
    CollectViews(*gameObject, views);
    size_t next = 0;
    int remaining = count;
    for (NetworkViewComponent* view : views)
    {
        if (next == viewIDs.size())
        {
            remaining = -1;
            break;
        }
        view->LinkTo(*this);
        AssignViewID(view->GetView(), viewIDs[next++]);
        --remaining;
    }
    if (remaining != 0)
        NetworkError(0, "Network.Instantiate received non-matching number of view id's as contained in prefab");
    DeliverNetworkInstantiate(*gameObject, timestamp, sender);
    return gameObject;
}

void NetworkManager::ReceiveDestroy(RakNet::RPCParameters& call)
{
    RakNet::BitStream parameters(call.input, (call.numberOfBitsOfData + 7) / 8);
    NetworkViewID viewID;
    if (!viewID.Read(parameters))
    {
        NetworkError(0, "Malformed RPC '%s'", "__RPCNetworkDestroy");
        return;
    }
    int group = 0;
    if (NetworkView* view = ViewIDToNetworkView(viewID))
    {
        // Only the view's owner (or the server, for everyone) may destroy it: the server
        // neither carries out nor relays anyone else's request, and a client takes it only
        // from the server.
        const bool allowed = m_PeerType == kServer ? call.sender == view->owner : call.sender == m_ServerAddress;
        if (!allowed)
        {
            NetworkError(view->contextInstanceID, "Network.Destroy of view '%s' from %s was refused: only its owner may destroy it",
                viewID.ToString().c_str(), Text(call.sender).c_str());
            return;
        }
        NetworkLog(0, "Network destroying view ID '%s'", viewID.ToString().c_str());
        group = view->group;
        Object* context = Object::IDToPointer(view->contextInstanceID);
        if (context != nullptr && context->Is<Zizav::Component>())
            DestroyObjectImmediate(static_cast<Zizav::Component*>(context)->GetGameObjectPtr());
    }
    else
        NetworkError(0, "Couldn't perform remote Network.Destroy because the network view '%s' could not be located.", viewID.ToString().c_str());
    parameters.ResetReadPointer();
    if (m_PeerType == kServer)
        RelayRPCToPlayers("__RPCNetworkDestroy", parameters, call.sender, group, 0);
}
