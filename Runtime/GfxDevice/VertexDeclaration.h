#pragma once

#include <cstdint>
#include <cstring>

// Vertex channels: 0 position, 1 normal, 2 colour, 3 to 6 texture coordinates 0 to 3, 7 tangent.
constexpr int kVertexChannelCount = 8;
constexpr int kVertexChannelColor = 2;

// Channels a draw binds from the device's default vertex stream when its vertices lack them,
// so a program reading them sees defined values: colour reads opaque white, never the
// (0, 0, 0, 1) an unbound attribute gives.
inline uint32_t GetDeviceAlwaysBoundChannels()
{
    return 1u << kVertexChannelColor;
}

// Where one channel lies: its stream, its byte offset in a vertex of that stream, the vertex
// format code (0 float, 1 half, 2 colour bytes, 3 unorm8, 4 snorm8, 5 unorm16, 6 snorm16,
// 7 uint8, 8 sint8, 9 uint16, 10 sint16, 11 uint32, 12 sint32) and the component count (0: the
// channel is absent).
struct VertexChannelInfo
{
    uint8_t stream = 0;
    uint8_t offset = 0;
    uint8_t format = 0;
    uint8_t dimension = 0;
};

struct VertexChannelsLayout
{
    VertexChannelInfo channels[kVertexChannelCount];

    bool operator<(const VertexChannelsLayout& other) const { return memcmp(channels, other.channels, sizeof(channels)) < 0; }
    bool operator==(const VertexChannelsLayout& other) const { return memcmp(channels, other.channels, sizeof(channels)) == 0; }
};
static_assert(sizeof(VertexChannelsLayout) == 32);

// A device's form of a channel layout; devices hand out one per distinct layout.
class VertexDeclaration
{
public:
    virtual ~VertexDeclaration() = default;
};
