#pragma once

#include "Runtime/Serialize/SerializeTraits.h"

#include <cstddef>
#include <cstdint>

// The eight shader channels; bit i of a channel mask is channel i.
enum ShaderChannel : int
{
    kShaderChannelNone = -1,
    kShaderChannelVertex = 0,
    kShaderChannelNormal = 1,
    kShaderChannelColor = 2,
    kShaderChannelTexCoord0 = 3,
    kShaderChannelTexCoord1 = 4,
    kShaderChannelTexCoord2 = 5,
    kShaderChannelTexCoord3 = 6,
    kShaderChannelTangent = 7,
    kShaderChannelCount = 8,
};

enum ShaderChannelMask : uint32_t
{
    kShaderChannelsVertexBit = 1u << kShaderChannelVertex,
    kShaderChannelsNormalBit = 1u << kShaderChannelNormal,
    kShaderChannelsColorBit = 1u << kShaderChannelColor,
    kShaderChannelsTexCoordBits = 0x78u,
    kShaderChannelsTangentBit = 1u << kShaderChannelTangent,
    kShaderChannelsAll = 0xFFu,
};

constexpr int kMaxVertexStreams = 4;

enum VertexFormat : uint8_t
{
    kVertexFormatFloat = 0,
    kVertexFormatFloat16 = 1,
    kVertexFormatColorUNorm8 = 2,
    kVertexFormatUNorm8 = 3,
    kVertexFormatSNorm8 = 4,
    kVertexFormatUNorm16 = 5,
    kVertexFormatSNorm16 = 6,
    kVertexFormatUInt8 = 7,
    kVertexFormatSInt8 = 8,
    kVertexFormatUInt16 = 9,
    kVertexFormatSInt16 = 10,
    kVertexFormatUInt32 = 11,
    kVertexFormatSInt32 = 12,
    kVertexFormatCount = 13,
};

// Bytes of one component; 0 for a code outside the table.
uint8_t GetVertexFormatSize(int format);

// {format, dimension}, packed as format | dimension << 8.
struct ChannelFormat
{
    uint8_t format = kVertexFormatFloat;
    uint8_t dimension = 0;

    ChannelFormat() = default;
    ChannelFormat(uint8_t f, uint8_t d)
        : format(f), dimension(d) {}
    bool operator==(const ChannelFormat& o) const { return format == o.format && dimension == o.dimension; }
};

// Where one channel lives: stream, byte offset in the stream's vertex, format, dimension
// (0 = absent).
struct ChannelInfo
{
    uint8_t stream = 0;
    uint8_t offset = 0;
    uint8_t format = 0;
    uint8_t dimension = 0;

    bool IsValid() const { return dimension != 0; }
    uint32_t AsWord() const { return stream | (offset << 8) | (format << 16) | (static_cast<uint32_t>(dimension) << 24); }
    bool operator==(const ChannelInfo& o) const { return AsWord() == o.AsWord(); }
    bool operator!=(const ChannelInfo& o) const { return !(*this == o); }

    DECLARE_SERIALIZE(ChannelInfo)
};
static_assert(sizeof(ChannelInfo) == 4);

template<class TransferFunction>
void ChannelInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(stream, "stream");
    transfer.Transfer(offset, "offset");
    transfer.Transfer(format, "format");
    transfer.Transfer(dimension, "dimension");
}

struct StreamInfo
{
    uint32_t channelMask = 0;
    uint32_t offset = 0;
    uint8_t stride = 0;
    uint8_t padding[3] = {};

    bool operator==(const StreamInfo& o) const { return channelMask == o.channelMask && offset == o.offset && stride == o.stride; }
    bool operator!=(const StreamInfo& o) const { return !(*this == o); }
};

// The 32-byte channel layout, ordered as a map key: entries compared as unsigned words from
// channel 7 down to channel 0.
struct ChannelLayout
{
    ChannelInfo channels[kShaderChannelCount];

    bool operator==(const ChannelLayout& o) const;
    bool operator<(const ChannelLayout& o) const;
};
static_assert(sizeof(ChannelLayout) == 32);

struct StrideIterator
{
    uint8_t* pointer = nullptr;
    uint32_t stride = 1;
};

// The default channel formats (position and normal float x 3, colour 8-bit x 4, texture
// coordinates float x 2, tangent float x 4) and the default stream masks (all in stream 0).
extern const ChannelFormat kDefaultChannelFormats[kShaderChannelCount];
extern const uint32_t kDefaultStreamMasks[kMaxVertexStreams];

// Up to four vertex streams in one owned block; each present channel has a fixed place in one
// stream.
class VertexData
{
public:
    VertexData();
    // A copy holding only the channels of channelMask (in the source's formats and streams).
    VertexData(const VertexData& source, uint32_t channelMask, uint32_t extra = 0);
    ~VertexData();
    VertexData(const VertexData&) = delete;
    VertexData& operator=(const VertexData&) = delete;

    // Computes the layout only: no allocation.
    void BuildLayout(uint32_t vertexCount, uint32_t includeChannels, uint32_t excludeChannels, const uint32_t streamMasks[kMaxVertexStreams],
        const ChannelFormat formats[kShaderChannelCount]);
    // Layout plus reallocation or conversion of the data. False when the block could not be
    // allocated (the data is then empty). New vertices are zeroed unless the caller writes them
    // all itself (zeroNew false); the padding past the data is zeroed either way.
    bool Resize(uint32_t vertexCount, uint32_t includeChannels, uint32_t excludeChannels, const uint32_t streamMasks[kMaxVertexStreams],
        const ChannelFormat formats[kShaderChannelCount], bool zeroNew = true);
    void Deallocate();

    void FillChannels(uint32_t firstVertex, uint32_t count, uint32_t channelMask);
    void SwapEndianness();
    void Swap(VertexData& other);
    // A view on outside memory holding one channel; never Deallocate a view.
    void WrapChannel(void* data, uint32_t vertexCount, int channel, ChannelFormat format);
    void GetStreamChannelMasks(uint32_t masks[kMaxVertexStreams]) const;
    void GetChannelFormats(ChannelFormat formats[kShaderChannelCount]) const;

    // The channel's value of that vertex and its stream's stride; (null, 1) for an index of -1,
    // data without a buffer or a channel of no dimension.
    StrideIterator MakeStrideIterator(int channel, uint32_t firstVertex) const;
    StrideIterator GetChannelStrideIterator(int channel) const { return MakeStrideIterator(channel, 0); }

    const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }
    const ChannelInfo* GetChannels() const { return m_Channels; }
    const StreamInfo& GetStream(int stream) const { return m_Streams[stream]; }
    const StreamInfo* GetStreams() const { return m_Streams; }
    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    bool HasChannel(int channel) const { return (m_CurrentChannels & (1u << channel)) != 0; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetVertexSize() const { return m_VertexSize; }
    uint32_t GetDataSize() const { return m_DataSize; }
    uint8_t* GetDataPtr() const { return m_Data; }
    bool IsSimpleFloatLayout() const { return m_IsSimpleFloatLayout; }
    uint32_t GetExtra() const { return m_Extra; }
    ChannelLayout GetLayout() const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "VertexData"; }

private:
    bool AllocateZeroed(uint32_t dataSize);
    // The layout rule after a read: stream masks from the channels present, else defaults.
    void RebuildLayoutAfterRead(const ChannelInfo* channels, uint32_t vertexCount);
    template<class TransferFunction>
    void TransferChannels(TransferFunction& transfer);

    ChannelInfo m_Channels[kShaderChannelCount];
    StreamInfo m_Streams[kMaxVertexStreams];
    uint32_t m_VertexSize = 0;
    uint8_t* m_Data = nullptr;
    uint32_t m_CurrentChannels = 0;
    uint32_t m_VertexCount = 0;
    uint32_t m_DataSize = 0;
    bool m_IsSimpleFloatLayout = true;
    bool m_IsView = false;
    uint32_t m_Extra = 0;
};

// Copies the channels of channelMask from one layout into another, converting formats.
void ConvertVertexChannels(uint32_t vertexCount, uint32_t channelMask, const StreamInfo* srcStreams, const ChannelInfo* srcChannels,
    const uint8_t* srcData, const StreamInfo* dstStreams, const ChannelInfo* dstChannels, uint8_t* dstData);
void CopyVertexChannels(uint32_t vertexCount, uint32_t channelMask, const VertexData& source, VertexData& destination);

void GetChannelFormats(const ChannelInfo channels[kShaderChannelCount], ChannelFormat formats[kShaderChannelCount]);
// Single-stream stride of the channels; each present channel's offset when offsetsOut is given.
// Position, normal and tangent absent or 32-bit floats, and the texture coordinates a whole
// number of 32-bit words: the layouts the batching transforms take.
bool IsVertexFormatBatchable(const ChannelInfo (&channels)[kShaderChannelCount]);
uint32_t CalculateVertexLayout(uint32_t channelMask, const ChannelFormat formats[kShaderChannelCount], uint8_t* offsetsOut);
uint32_t BuildSingleStreamChannels(uint32_t channelMask, const ChannelFormat formats[kShaderChannelCount], ChannelInfo channelsOut[kShaderChannelCount]);
uint32_t BuildMergedSingleStreamChannels(uint32_t maskA, const ChannelFormat formatsA[kShaderChannelCount], uint32_t maskB,
    const ChannelFormat formatsB[kShaderChannelCount], ChannelInfo channelsOut[kShaderChannelCount]);
