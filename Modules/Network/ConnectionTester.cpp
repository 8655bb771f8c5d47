/*
 * Runs one connectivity test against a remote tester over a RakNet peer of its own and boils the
 * answer down to a status code. Start opens the connection, and Update, called repeatedly, drains
 * the incoming packets, sends the test request once connected and maps replies to a status.
 * Outcomes taken from packets or from ReportPublicAddressConnectable go through Finish, which
 * stores the status and ends the test. After that, Update just returns the stored result.
 */
#include "Modules/Network/ConnectionTester.h"

#include "Modules/Network/NetworkManager.h"
#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// Sent as the first byte of a message, where RakNet keeps its own identifiers; kPortBlocked is
// matched in that same position on receipt.
constexpr unsigned char kRequestPublicTest = 253;
constexpr unsigned char kPortBlocked = 254;

double Now()
{
    // Dividing by 1000.0 keeps the fraction, so 1500 ms becomes 1.5 s.
    return static_cast<double>(RakNet::GetTimeMS()) / 1000.0;
}
}

ConnectionTester::ConnectionTester(NetworkManager& manager, const RakNet::SystemAddress& testerAddress, int mode)
    : m_Manager(manager)
    , m_Status(kUndetermined)
    , m_TestMode(mode)
    , m_Peer(RakNet::RakPeerInterface::GetInstance())
    , m_Address(testerAddress)
    , m_StartTime(Now())
{
}

ConnectionTester::~ConnectionTester()
{
    RakNet::RakPeerInterface::DestroyInstance(m_Peer);
}

bool ConnectionTester::Start()
{
    // An already active peer skips Startup, so a repeated call only reconnects. One connection is
    // enough, as the tester is the sole remote end.
    if (!m_Peer->IsActive() && m_Peer->Startup(1, 0, nullptr) != RakNet::RAKNET_STARTED)
        return false;
    // Passing false leaves the port out of the text, since Connect takes it separately.
    const std::string host = m_Address.ToString(false);
    return m_Peer->Connect(host.c_str(), m_Address.port);
}

void ConnectionTester::Finish(int status)
{
    m_Status = status;
    // This makes later Update calls return early with the stored status.
    m_TestMode = kFinished;
    m_Peer->Shutdown(200, 0, RakNet::LOW_PRIORITY);
}

void ConnectionTester::ReportPublicAddressConnectable()
{
    Finish(kPublicIPIsConnectable);
}

void ConnectionTester::RequestTest()
{
    if (m_TestMode == kNATTypeTest)
    {
        m_Manager.NetworkInfo(0, "Starting NAT connection test.");
        const unsigned char request = ID_NAT_TYPE_DETECTION_REQUEST;
        m_Peer->Send(&request, 1, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, m_Address, false);
        return;
    }
    RakNet::BitStream message;
    // The identifier must come first, followed by the port widened to 32 bits.
    message.Write(kRequestPublicTest);
    message.Write(static_cast<uint32_t>(m_Manager.GetPort()));
    m_Peer->Send(&message, RakNet::HIGH_PRIORITY, RakNet::RELIABLE, 0, m_Address, false);
    m_Manager.NetworkInfo(0, "Connection Tester requesting test on external IP and port %d", m_Manager.GetPort());
}

int ConnectionTester::Update()
{
    // Both running modes are above kFinished. A test created at 10.0 s is still alive at 70.0 and
    // times out at 70.5, even if Start was never called, because this precedes the IsActive check.
    if (m_TestMode > kFinished && Now() - m_StartTime > kTimeoutSeconds)
    {
        LogString("Timeout during connection test", 0, __FILE__, __LINE__, kLogModeLog, 0);
        m_TestMode = kFinished;
        m_Status = kError;
        return m_Status;
    }
    if (!m_Peer->IsActive() || m_TestMode == kFinished)
        return m_Status;
    const std::string tester = m_Address.ToString();
    while (RakNet::Packet* packet = m_Peer->Receive())
    {
        const int identifier = packet->data[0];
        switch (identifier)
        {
        case ID_ALREADY_CONNECTED:
            m_Manager.NetworkInfo(0, "Already connected to connection tester, attempting to trigger new test.");
            [[fallthrough]];
        case ID_CONNECTION_REQUEST_ACCEPTED:
            RequestTest();
            break;
        case ID_CONNECTION_ATTEMPT_FAILED:
            m_Manager.NetworkInfo(0, "Failed to connect to connection tester at %s", tester.c_str());
            Finish(kError);
            break;
        case ID_NO_FREE_INCOMING_CONNECTIONS:
            m_Manager.NetworkError(0, "The connection tester is not accepting new connections, test finished.");
            Finish(kError);
            break;
        case ID_DISCONNECTION_NOTIFICATION:
            m_Manager.NetworkInfo(0, "Disconnected from connection tester.");
            Finish(kError);
            break;
        case ID_CONNECTION_LOST:
            m_Manager.NetworkError(0, "Lost connection to connection tester.");
            Finish(kError);
            break;
        case ID_CONNECTION_BANNED:
            m_Manager.NetworkInfo(0, "The connection tester has banned this connection.");
            Finish(kError);
            break;
        case ID_NAT_TYPE_DETECTION_RESULT:
        {
            // Indexed by the reported NAT type, so the order matters: type 0 gives status 2, type
            // 3 gives 5.
            static const int kByType[] = {kPublicIPIsConnectable, kNATPunchthroughFullCone, kNATPunchthroughAddressRestrictedCone,
                kLimitedNATPunchthroughPortRestricted, kLimitedNATPunchthroughSymmetric};
            // A packet without a second byte yields -1 and ends in the error branch.
            const int type = packet->length >= 2 ? packet->data[1] : -1;
            if (type >= 0 && type < 5)
                Finish(kByType[type]);
            else
            {
                m_Manager.NetworkError(0, "Connection Tester returned invalid NAT type.");
                Finish(kError);
            }
            break;
        }
        case kPortBlocked:
            Finish(kPublicIPPortBlocked);
            break;
        default:
            // An unknown message leaves the test running.
            m_Manager.NetworkInfo(0, "Received invalid message type %d from connection tester at %s", identifier, tester.c_str());
            break;
        }
        // Cases leave by break, not return, so that each packet is handed back here.
        m_Peer->DeallocatePacket(packet);
    }
    return m_Status;
}
