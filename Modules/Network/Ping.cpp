#include "Modules/Network/Ping.h"

#include "Platform/RakNet/RakNetTypes.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Logging/LogAssert.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{
constexpr size_t kPacketSize = 64;

void Error(const char* message)
{
    LogString(message, 0, __FILE__, __LINE__, kLogModeError, 0);
}

void SystemError(const char* what)
{
    char message[256];
    std::snprintf(message, sizeof message, "%s: %s", std::strerror(errno), what);
    Error(message);
}

uint16_t InternetChecksum(const unsigned char* bytes, size_t length)
{
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < length; i += 2)
        sum += static_cast<uint32_t>(bytes[i] << 8 | bytes[i + 1]);
    if (length % 2 != 0)
        sum += static_cast<uint32_t>(bytes[length - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}
}

int PingTime::GetTime()
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return time;
}

bool PingTime::GetIsDone()
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return done;
}

void PingTime::Release()
{
    if (references.fetch_sub(1) == 1)
        delete this;
}

namespace
{
// How a step of the ping ended: the job goes on, stops, or stops with the ping marked done.
enum class PingStep
{
    kGo,
    kStop,
    kStopDone,
};

// Resolves the address and connects an ICMP socket to it, logging what fails.
PingStep ConnectPingSocket(const std::string& address, int& socketHandle, bool& v6)
{
    addrinfo hints {};
    hints.ai_flags = AI_CANONNAME;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* result = nullptr;
    if (getaddrinfo(address.c_str(), nullptr, &hints, &result) != 0 || result == nullptr)
    {
        Error("Incorrectly formatted IP address.");
        return PingStep::kStop;
    }
    v6 = result->ai_family == AF_INET6;
    if (v6 && IN6_IS_ADDR_V4MAPPED(&reinterpret_cast<sockaddr_in6*>(result->ai_addr)->sin6_addr))
    {
        freeaddrinfo(result);
        Error("Ping address is IPv4 mapped to IPv6, but we do not handle mapped addresses.");
        return PingStep::kStop;
    }
    const int protocol = v6 ? static_cast<int>(IPPROTO_ICMPV6) : static_cast<int>(IPPROTO_ICMP);
    socketHandle = socket(v6 ? AF_INET6 : AF_INET, SOCK_DGRAM, protocol);
    if (socketHandle < 0)
    {
        // Done with no time, as a refused connect is: where the system refuses unprivileged echo
        // sockets, a caller waiting for the ping would otherwise wait out its whole limit.
        freeaddrinfo(result);
        Error("Cannot open socket");
        return PingStep::kStopDone;
    }
    int bufferSize = 61440;
    setsockopt(socketHandle, SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof bufferSize);
    timeval timeout {1, 0};
    if (setsockopt(socketHandle, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) != 0)
    {
        freeaddrinfo(result);
        close(socketHandle);
        Error("Ping: Error setting socket options");
        return PingStep::kStop;
    }
    const int connected = connect(socketHandle, result->ai_addr, result->ai_addrlen);
    freeaddrinfo(result);
    if (connected != 0)
    {
        SystemError("Ping: Error during connect");
        close(socketHandle);
        return PingStep::kStopDone;
    }
    return PingStep::kGo;
}

// An echo request: type 128 over IPv6, else type 8 with its checksum (the system fills in
// the IPv6 one).
void FillEchoRequest(unsigned char (&packet)[kPacketSize], bool v6)
{
    std::memset(packet, 0, sizeof packet);
    std::memset(packet + 8, 'X', 55);
    packet[0] = v6 ? 128 : 8;
    if (!v6)
    {
        const uint16_t checksum = InternetChecksum(packet, sizeof packet);
        packet[2] = static_cast<unsigned char>(checksum >> 8);
        packet[3] = static_cast<unsigned char>(checksum);
    }
}

// Sends the echo request and waits for its answer, then closes the socket; `time` is the
// round trip in milliseconds, or -1 when no answer came.
PingStep ExchangeEcho(int socketHandle, bool v6, int& time)
{
    unsigned char packet[kPacketSize];
    FillEchoRequest(packet, v6);
    const uint64_t start = RakNet::GetTimeMS();
    if (send(socketHandle, packet, sizeof packet, 0) != static_cast<ssize_t>(sizeof packet))
    {
        SystemError("Ping: Error sending ICMP packet");
        close(socketHandle);
        return PingStep::kStop;
    }
    unsigned char answer[kPacketSize];
    const ssize_t received = recv(socketHandle, answer, sizeof answer, 0);
    time = -1;
    if (received < 0)
        SystemError("Ping: Error receiving ICMP packet response. Possibly a timeout.");
    else if (received == 0)
    {
        ConsolePrintf("Ping: Nothing to receive");
        close(socketHandle);
        return PingStep::kStop;
    }
    else
        time = static_cast<int>(RakNet::GetTimeMS() - start);
    if (close(socketHandle) != 0)
        SystemError("Ping: Error closing socket");
    return PingStep::kGo;
}
}

void PingJob(void* userData)
{
    PingTime& ping = *static_cast<PingTime*>(userData);
    {
        std::lock_guard<std::recursive_mutex> lock(ping.mutex);
        ping.time = -1;
        ping.done = false;
    }
    const std::string address = ping.address;
    if (address.empty())
    {
        Error("No IP present in PingTime structure.");
        ping.Release();
        return;
    }
    int socketHandle = -1;
    bool v6 = false;
    int time = -1;
    PingStep step = ConnectPingSocket(address, socketHandle, v6);
    if (step == PingStep::kGo)
        step = ExchangeEcho(socketHandle, v6, time);
    if (step != PingStep::kStop)
    {
        std::lock_guard<std::recursive_mutex> lock(ping.mutex);
        if (step == PingStep::kGo)
            ping.time = time;
        ping.done = true;
    }
    ping.Release();
}
