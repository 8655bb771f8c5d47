#pragma once

#include <cstdint>
#include <string>

namespace RakNet
{
// An IPv4 address in host byte order and a port.
struct SystemAddress
{
    uint32_t binaryAddress = 0;
    uint16_t port = 0;

    SystemAddress() = default;
    SystemAddress(uint32_t address, uint16_t portNumber)
        : binaryAddress(address), port(portNumber) {}
    // Parses a dotted IPv4 address; an unparsable text gives address 0.
    SystemAddress(const char* host, uint16_t portNumber);

    // "a.b.c.d|port", or "a.b.c.d" without the port.
    std::string ToString(bool writePort = true) const;
    bool operator==(const SystemAddress& other) const { return binaryAddress == other.binaryAddress && port == other.port; }
    bool operator!=(const SystemAddress& other) const { return !(*this == other); }
};

inline const SystemAddress UNASSIGNED_SYSTEM_ADDRESS(0xFFFFFFFFu, 0xFFFF);

// A peer's identity: random per peer, learnt by the other side when a connection opens.
struct RakNetGUID
{
    uint64_t g = 0xFFFFFFFFFFFFFFFFull;
    std::string ToString() const;
    bool operator==(const RakNetGUID& other) const { return g == other.g; }
    bool operator!=(const RakNetGUID& other) const { return g != other.g; }
};

inline const RakNetGUID UNASSIGNED_RAKNET_GUID {};

// One received message; owned by the peer until DeallocatePacket.
struct Packet
{
    SystemAddress systemAddress;
    RakNetGUID guid;
    unsigned int length = 0;
    unsigned int bitSize = 0;
    unsigned char* data = nullptr;
};

// The library's clock: milliseconds from an arbitrary start, never going back.
uint64_t GetTimeMS();

enum PacketPriority
{
    IMMEDIATE_PRIORITY,
    HIGH_PRIORITY,
    MEDIUM_PRIORITY,
    LOW_PRIORITY,
};

enum PacketReliability
{
    UNRELIABLE,
    UNRELIABLE_SEQUENCED,
    RELIABLE,
    RELIABLE_ORDERED,
    RELIABLE_SEQUENCED,
};

enum StartupResult
{
    RAKNET_STARTED,
    RAKNET_ALREADY_STARTED,
    SOCKET_PORT_ALREADY_IN_USE,
    SOCKET_FAILED_TO_BIND,
};
}
