#pragma once

#include "Platform/RakNet/RakNetTypes.h"

namespace RakNet
{
class RakPeerInterface;
}
class NetworkManager;

// Classifies this peer's connectivity against a connection tester: the NAT type test (mode
// 1) or the public address test (mode 2), over a peer of its own.
class ConnectionTester
{
public:
    enum Status
    {
        kError = -2,
        kUndetermined = -1,
        kPublicIPIsConnectable = 2,
        kPublicIPPortBlocked = 3,
        kLimitedNATPunchthroughPortRestricted = 5,
        kLimitedNATPunchthroughSymmetric = 6,
        kNATPunchthroughFullCone = 7,
        kNATPunchthroughAddressRestrictedCone = 8,
    };
    enum Mode
    {
        kFinished = 0,
        kNATTypeTest = 1,
        kPublicAddressTest = 2,
    };
    static constexpr double kTimeoutSeconds = 60.0;

    ConnectionTester(NetworkManager& manager, const RakNet::SystemAddress& testerAddress, int mode);
    ~ConnectionTester();
    ConnectionTester(const ConnectionTester&) = delete;
    ConnectionTester& operator=(const ConnectionTester&) = delete;

    // Connects the tester's peer; false when it could not start.
    bool Start();
    int Update();
    void RequestTest();
    // The tester reached this peer's server port.
    void ReportPublicAddressConnectable();

    int GetStatus() const { return m_Status; }
    int GetMode() const { return m_TestMode; }
    const RakNet::SystemAddress& GetAddress() const { return m_Address; }
    // Moves the start back, as if the test had run that long.
    void AgeForTests(double seconds) { m_StartTime -= seconds; }

private:
    void Finish(int status);

    NetworkManager& m_Manager;
    int m_Status;
    int m_TestMode;
    RakNet::RakPeerInterface* m_Peer;
    RakNet::SystemAddress m_Address;
    double m_StartTime;
};
