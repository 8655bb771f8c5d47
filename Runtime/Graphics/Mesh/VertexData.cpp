/*
 * Holds mesh vertices in one block split into up to four interleaved streams, and converts them
 * when the layout changes. BuildLayout works out channel offsets, stream strides and the block
 * size from channel and stream masks; it does not touch the bytes, so callers such as Resize must
 * allocate or convert afterwards. Conversion walks one channel at a time from the old layout to
 * the new one. Reading serialized data takes formats and streams from the input but computes
 * offsets anew, and throws the data away when it is shorter than that layout needs.
 */
#include "Runtime/Graphics/Mesh/VertexData.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/HalfConversion.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

// Ordered by channel number: with all eight present in one stream a vertex takes 12 + 12 + 4 + 4 *
// 8 + 16 = 76 bytes.
const ChannelFormat kDefaultChannelFormats[kShaderChannelCount] = {
    {kVertexFormatFloat, 3},
    {kVertexFormatFloat, 3},
    {kVertexFormatColorUNorm8, 4},
    {kVertexFormatFloat, 2},
    {kVertexFormatFloat, 2},
    {kVertexFormatFloat, 2},
    {kVertexFormatFloat, 2},
    {kVertexFormatFloat, 4},
};
const uint32_t kDefaultStreamMasks[kMaxVertexStreams] = {0xFF, 0, 0, 0};

namespace
{
// Bytes per component, indexed by the format number, so the order has to follow the enum.
const uint8_t kVertexFormatSizes[kVertexFormatCount] = {4, 2, 1, 1, 1, 2, 2, 1, 1, 2, 2, 4, 4};

constexpr size_t kVertexDataAlignment = 32;
// Bytes allocated behind the vertex data but left out of m_DataSize.
constexpr uint32_t kVertexDataPadding = 16;

// With zeroData off only the padding is cleared, and the caller must fill dataSize bytes itself. A
// size of 0 still asks for a block of 16 bytes, so null means out of memory and not empty.
uint8_t* AllocateVertexBlock(uint32_t dataSize, bool zeroData = true)
{
    void* block = MemAlloc(static_cast<size_t>(dataSize) + kVertexDataPadding, kVertexDataAlignment, kMemVertexData,
        kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (block != nullptr)
    {
        uint8_t* bytes = static_cast<uint8_t*>(block);
        if (zeroData)
            memset(bytes, 0, static_cast<size_t>(dataSize) + kVertexDataPadding);
        else
            memset(bytes + dataSize, 0, kVertexDataPadding);
    }
    return static_cast<uint8_t*>(block);
}

// Grows or shrinks a block in place of the same layout; the bytes past the old size (and the
// padding) are zeroed unless the caller fills them. Null, with the old block freed, when out of memory.
uint8_t* ReallocateVertexBuffer(uint8_t* data, uint32_t oldSize, uint32_t newSize, bool zeroNew)
{
    void* grown = MemRealloc(data, static_cast<size_t>(newSize) + kVertexDataPadding, kVertexDataAlignment, kMemVertexData,
        kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (grown == nullptr)
    {
        MemFree(data, kMemVertexData);
        return nullptr;
    }
    uint8_t* bytes = static_cast<uint8_t*>(grown);
    // With zeroNew set, growing from 48 to 96 bytes clears 64 bytes from 48 on: the 48 new ones
    // and the padding.
    if (!zeroNew)
        memset(bytes + newSize, 0, kVertexDataPadding);
    else if (newSize + kVertexDataPadding > oldSize)
        memset(bytes + oldSize, 0, newSize + kVertexDataPadding - oldSize);
    return bytes;
}

bool IsIntegerFormat(int format)
{
    return format >= kVertexFormatUInt8 && format <= kVertexFormatSInt32;
}

// Reads a float-like component (float, half, 8-bit normalized) as its float value.
float ReadFloatComponent(int format, const uint8_t* p)
{
    switch (format)
    {
    case kVertexFormatFloat:
    {
        float value;
        memcpy(&value, p, 4);
        return value;
    }
    case kVertexFormatFloat16:
    {
        uint16_t half;
        memcpy(&half, p, 2);
        return HalfToFloat(half);
    }
    case kVertexFormatColorUNorm8:
    case kVertexFormatUNorm8:
        return static_cast<float>(*p) / 255.0f;
    case kVertexFormatSNorm8:
        return static_cast<float>(static_cast<int8_t>(*p)) * (1.0f / 127.0f);
    default:
        return 0.0f;
    }
}

void WriteFloatComponent(int format, float value, uint8_t* p)
{
    switch (format)
    {
    case kVertexFormatFloat:
        memcpy(p, &value, 4);
        break;
    case kVertexFormatFloat16:
    {
        const uint16_t half = FloatToHalf(value);
        memcpy(p, &half, 2);
        break;
    }
    case kVertexFormatColorUNorm8:
    case kVertexFormatUNorm8:
    {
        // NaN clamps to 0.
        const float clamped = value >= 0.0f ? std::min(value, 1.0f) : 0.0f;
        *p = static_cast<uint8_t>(clamped * 255.0f + 0.5f);
        break;
    }
    case kVertexFormatSNorm8:
    {
        // NaN fails the comparison and ends at -1. Scaling by 127 and rounding halves upward gives
        // 64 for 0.5 and -127 for -1, so -128 is not written.
        const float clamped = value >= -1.0f ? std::min(value, 1.0f) : -1.0f;
        *p = static_cast<uint8_t>(static_cast<int8_t>(std::floor(clamped * 127.0f + 0.5f)));
        break;
    }
    default:
        break;
    }
}

// Widens to 64 bits with the sign carried along, so WriteIntegerComponent can cut out the low
// bytes for a destination of another size: the byte 0xFF of a signed format becomes 0xFFFFFFFF in
// 32 bits, that of an unsigned one stays 255.
uint64_t ReadIntegerComponent(int format, const uint8_t* p)
{
    switch (format)
    {
    case kVertexFormatUInt8:
        return *p;
    case kVertexFormatSInt8:
        return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(*p)));
    case kVertexFormatUInt16:
    {
        uint16_t v;
        memcpy(&v, p, 2);
        return v;
    }
    case kVertexFormatSInt16:
    {
        int16_t v;
        memcpy(&v, p, 2);
        return static_cast<uint64_t>(static_cast<int64_t>(v));
    }
    case kVertexFormatUInt32:
    {
        uint32_t v;
        memcpy(&v, p, 4);
        return v;
    }
    default:
    {
        int32_t v;
        memcpy(&v, p, 4);
        return static_cast<uint64_t>(static_cast<int64_t>(v));
    }
    }
}

// Keeps the low bytes without saturating: 300 is 0x12C and is stored in one byte as 0x2C, 44.
void WriteIntegerComponent(int format, uint64_t value, uint8_t* p)
{
    const uint8_t size = kVertexFormatSizes[format];
    // Little-endian low bits.
    for (uint8_t i = 0; i < size; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

bool IsFloatLike(int format)
{
    return format <= kVertexFormatSNorm8;
}

// Whether the table of conversions has (source, destination); equal formats are handled apart.
bool IsSupportedConversion(int source, int destination)
{
    if (IsIntegerFormat(source) && IsIntegerFormat(destination))
    {
        // 32-bit sources only narrow or bit-copy.
        return true;
    }
    if (!IsFloatLike(source) || !IsFloatLike(destination))
        return false;
    const bool sourceByte = source == kVertexFormatColorUNorm8 || source == kVertexFormatUNorm8 || source == kVertexFormatSNorm8;
    const bool destinationByte = destination == kVertexFormatColorUNorm8 || destination == kVertexFormatUNorm8 || destination == kVertexFormatSNorm8;
    // Byte formats only widen to float or half.
    return !(sourceByte && destinationByte);
}

// The fill value of component 3: 1 for positions, 0 otherwise, in the destination format.
void WriteFillComponent(int channel, int format, uint8_t* p)
{
    const float fill = channel == kShaderChannelVertex ? 1.0f : 0.0f;
    if (format == kVertexFormatSNorm8)
        *p = fill != 0.0f ? 127 : 0;
    else
        WriteFloatComponent(format, fill, p);
}

// Both pointers advance by their own stride, so source and destination may be interleaved
// differently, but their memory must not overlap.
void ConvertChannel(uint32_t vertexCount, int channel, const uint8_t* src, uint32_t srcStride, const ChannelInfo& from, uint8_t* dst,
    uint32_t dstStride, const ChannelInfo& to)
{
    const uint32_t srcBytes = GetVertexFormatSize(from.format) * from.dimension;
    const uint32_t dstBytes = GetVertexFormatSize(to.format) * to.dimension;
    // Equal formats need no decoding: three floats to four copies 12 bytes and zeroes 4. The fill
    // of 1 for a position's w belongs to the converting path below, not to this one.
    if (from.format == to.format)
    {
        const uint32_t copied = std::min(srcBytes, dstBytes);
        for (uint32_t v = 0; v < vertexCount; ++v, src += srcStride, dst += dstStride)
        {
            memcpy(dst, src, copied);
            memset(dst + copied, 0, dstBytes - copied);
        }
        return;
    }
    // On refusal the destination channel keeps what it held, which is zeros in the fresh blocks of
    // Resize and the copying constructor.
    if (!IsSupportedConversion(from.format, to.format))
    {
        const EngineString message = Format("Unsupported conversion of vertex data (format %d to %d, dimensions %d to %d)", from.format, to.format,
            from.dimension, to.dimension);
        LogString(message.c_str(), 0, __FILE__, __LINE__, kLogModeError);
        return;
    }
    const int common = std::min(from.dimension, to.dimension);
    const uint8_t srcSize = GetVertexFormatSize(from.format);
    const uint8_t dstSize = GetVertexFormatSize(to.format);
    const bool integers = IsIntegerFormat(from.format);
    for (uint32_t v = 0; v < vertexCount; ++v, src += srcStride, dst += dstStride)
    {
        for (int c = 0; c < common; ++c)
        {
            if (integers)
                WriteIntegerComponent(to.format, ReadIntegerComponent(from.format, src + c * srcSize), dst + c * dstSize);
            else
                WriteFloatComponent(to.format, ReadFloatComponent(from.format, src + c * srcSize), dst + c * dstSize);
        }
        // Three floats to four halves of a position reach here with c = 3 and get 1; missing
        // components 1 and 2, and those of integer formats, become 0.
        for (int c = common; c < to.dimension; ++c)
        {
            uint8_t* component = dst + c * dstSize;
            if (c == 3 && !integers)
                WriteFillComponent(channel, to.format, component);
            else
                memset(component, 0, dstSize);
        }
    }
}

// Lays out the union of two channel sets in channel order, with set A deciding the format of a
// channel both have. Entries outside the union are left untouched. Offsets are held in 8 bits,
// which suffices for eight channels of at most four 4-byte components, 128 bytes.
uint32_t BuildChannelsInOneStream(uint32_t maskA, const ChannelFormat* formatsA, uint32_t maskB, const ChannelFormat* formatsB,
    ChannelInfo* channelsOut)
{
    uint32_t stride = 0;
    const uint32_t mask = maskA | maskB;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((mask & (1u << c)) == 0)
            continue;
        const ChannelFormat& format = (maskA & (1u << c)) != 0 ? formatsA[c] : formatsB[c];
        ChannelInfo& info = channelsOut[c];
        info.stream = 0;
        info.offset = static_cast<uint8_t>(stride);
        info.format = format.format;
        info.dimension = format.dimension;
        stride = static_cast<uint8_t>(stride + GetVertexFormatSize(format.format) * format.dimension);
    }
    return stride;
}
}

uint8_t GetVertexFormatSize(int format)
{
    return format >= 0 && format < kVertexFormatCount ? kVertexFormatSizes[format] : 0;
}

bool ChannelLayout::operator==(const ChannelLayout& o) const
{
    return memcmp(channels, o.channels, sizeof(channels)) == 0;
}

// Orders layouts from the last channel down, by the first word that differs. Equal layouts compare
// false both ways, as sorted containers require.
bool ChannelLayout::operator<(const ChannelLayout& o) const
{
    for (int c = kShaderChannelCount - 1; c >= 0; --c)
    {
        const uint32_t a = channels[c].AsWord();
        const uint32_t b = o.channels[c].AsWord();
        if (a != b)
            return a < b;
    }
    return false;
}

VertexData::VertexData() = default;

// Keeps the source's formats and stream assignment, but only for channels that are both asked for
// and present. The block is allocated before the source data is looked at, so a source with a
// vertex count but no data gives zeroed vertices; after a failed allocation the layout stands
// without data.
VertexData::VertexData(const VertexData& source, uint32_t channelMask, uint32_t extra)
    : m_Extra(extra)
{
    uint32_t masks[kMaxVertexStreams];
    source.GetStreamChannelMasks(masks);
    ChannelFormat formats[kShaderChannelCount];
    source.GetChannelFormats(formats);
    BuildLayout(source.m_VertexCount, channelMask & source.m_CurrentChannels, 0, masks, formats);
    if (m_VertexCount == 0 || !AllocateZeroed(m_DataSize) || source.m_Data == nullptr)
        return;
    if (m_DataSize == source.m_DataSize)
        memcpy(m_Data, source.m_Data, m_DataSize);
    else
        CopyVertexChannels(m_VertexCount, m_CurrentChannels, source, *this);
}

VertexData::~VertexData()
{
    Deallocate();
}

// A view's memory belongs to whoever wrapped it and is merely forgotten. The layout and the counts
// stay as they are, so callers update them separately.
void VertexData::Deallocate()
{
    if (m_Data != nullptr && !m_IsView)
        MemFree(m_Data, kMemVertexData);
    m_Data = nullptr;
    m_IsView = false;
}

bool VertexData::AllocateZeroed(uint32_t dataSize)
{
    Deallocate();
    m_Data = AllocateVertexBlock(dataSize);
    return m_Data != nullptr;
}

// Included channels win over excluded ones, and channels already present stay unless excluded. A
// channel whose bit is in no stream mask is dropped; one with its bit in two masks would take up
// room in both streams and be described by the later, so the masks must not overlap.
void VertexData::BuildLayout(uint32_t vertexCount, uint32_t includeChannels, uint32_t excludeChannels, const uint32_t streamMasks[kMaxVertexStreams],
    const ChannelFormat formats[kShaderChannelCount])
{
    const uint32_t old = m_CurrentChannels;
    m_VertexCount = vertexCount;
    m_CurrentChannels = 0;
    m_VertexSize = 0;
    uint64_t dataEnd = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        StreamInfo& stream = m_Streams[s];
        stream = StreamInfo();
        stream.channelMask = (includeChannels | (old & ~excludeChannels)) & streamMasks[s] & kShaderChannelsAll;
        if (stream.channelMask == 0)
            continue;
        uint8_t stride = 0;
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            if ((stream.channelMask & (1u << c)) == 0)
                continue;
            ChannelInfo& channel = m_Channels[c];
            channel.stream = static_cast<uint8_t>(s);
            channel.offset = stride;
            // A channel carried over from the old layout keeps its format; formats is read for
            // included ones alone.
            if ((includeChannels & (1u << c)) != 0)
            {
                channel.format = formats[c].format;
                channel.dimension = formats[c].dimension;
            }
            stride = static_cast<uint8_t>(stride + GetVertexFormatSize(channel.format) * channel.dimension);
        }
        stream.stride = stride;
        // Streams start on 16-byte boundaries: three vertices of 12 bytes end at 36, so the next
        // stream starts at 48. The end of the last stream is not rounded.
        stream.offset = static_cast<uint32_t>((dataEnd + 15) & ~uint64_t(15));
        dataEnd = stream.offset + static_cast<uint64_t>(vertexCount) * stride;
        m_VertexSize += stride;
        m_CurrentChannels |= stream.channelMask;
    }
    // Cleared so that layouts with the same channels compare equal bytewise, as Resize and
    // ChannelLayout do.
    for (int c = 0; c < kShaderChannelCount; ++c)
        if ((m_CurrentChannels & (1u << c)) == 0)
            m_Channels[c] = ChannelInfo();
    // Callers bound the vertex count; a layout beyond 32 bits is not representable.
    m_DataSize = dataEnd > 0xFFFFFFF0u ? 0xFFFFFFF0u : static_cast<uint32_t>(dataEnd);

    m_IsSimpleFloatLayout = IsVertexFormatBatchable(m_Channels);
}

// Rebuilds the layout and carries the shared vertices and channels across. On failure it returns
// false with no data, while the new layout and count are already in place.
bool VertexData::Resize(uint32_t vertexCount, uint32_t includeChannels, uint32_t excludeChannels, const uint32_t streamMasks[kMaxVertexStreams],
    const ChannelFormat formats[kShaderChannelCount], bool zeroNew)
{
    // BuildLayout overwrites these members, and the old description is still needed to read the
    // old block.
    ChannelInfo oldChannels[kShaderChannelCount];
    StreamInfo oldStreams[kMaxVertexStreams];
    memcpy(oldChannels, m_Channels, sizeof(oldChannels));
    memcpy(oldStreams, m_Streams, sizeof(oldStreams));
    uint8_t* oldData = m_Data;
    const bool oldView = m_IsView;
    const uint32_t oldMask = m_CurrentChannels;
    const uint32_t oldCount = m_VertexCount;
    const uint32_t oldSize = m_DataSize;

    BuildLayout(vertexCount, includeChannels, excludeChannels, streamMasks, formats);
    // Zero vertices release the block but keep the layout, and count as success.
    if (vertexCount == 0)
    {
        Deallocate();
        return true;
    }
    // Stream offsets are part of the comparison, since a higher count can move a later stream:
    // with stride 12 in stream 0, going from 3 to 4 vertices leaves stream 1 at 48, but 5 vertices
    // push it to 64.
    const bool sameLayout = memcmp(oldChannels, m_Channels, sizeof(oldChannels)) == 0 && memcmp(oldStreams, m_Streams, sizeof(oldStreams)) == 0;
    if (oldData != nullptr && !oldView && sameLayout)
    {
        if (oldSize != m_DataSize)
        {
            m_Data = ReallocateVertexBuffer(oldData, oldSize, m_DataSize, zeroNew);
            if (m_Data == nullptr)
                return false;
        }
        return true;
    }
    // Converted old vertices need the zeroed block; only a block with nothing to carry over
    // may be left for the caller to fill.
    uint8_t* fresh = AllocateVertexBlock(m_DataSize, zeroNew || oldData != nullptr);
    // Takes the smaller vertex count and the channels present before and after; the rest of the
    // block stays zero.
    if (oldData != nullptr && fresh != nullptr)
        ConvertVertexChannels(std::min(vertexCount, oldCount), oldMask & m_CurrentChannels, oldStreams, oldChannels, oldData, m_Streams, m_Channels, fresh);
    // Freed after the conversion, which reads from it, and also when the new allocation failed. A
    // view's memory is not ours to free, but the block replacing it is owned.
    if (oldData != nullptr && !oldView)
        MemFree(oldData, kMemVertexData);
    m_Data = fresh;
    m_IsView = false;
    return fresh != nullptr;
}

void VertexData::FillChannels(uint32_t firstVertex, uint32_t count, uint32_t channelMask)
{
    if (m_Data == nullptr)
        return;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((channelMask & m_CurrentChannels & (1u << c)) == 0)
            continue;
        const ChannelInfo& channel = m_Channels[c];
        const uint32_t bytes = GetVertexFormatSize(channel.format) * channel.dimension;
        // Set byte by byte: 0xFF gives 255 in all components of an 8-bit colour, opaque white.
        const uint8_t value = c == kShaderChannelColor ? 0xFF : 0x00;
        StrideIterator it = MakeStrideIterator(c, firstVertex);
        for (uint32_t v = 0; v < count && firstVertex + v < m_VertexCount; ++v)
            memset(it.pointer + v * it.stride, value, bytes);
    }
}

// Reverses the bytes of float and half components in place; a second call undoes the first.
void VertexData::SwapEndianness()
{
    if (m_Data == nullptr)
        return;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& channel = m_Channels[c];
        if (!channel.IsValid() || (channel.format != kVertexFormatFloat && channel.format != kVertexFormatFloat16))
            continue;
        const uint8_t size = GetVertexFormatSize(channel.format);
        StrideIterator it = GetChannelStrideIterator(c);
        for (uint32_t v = 0; v < m_VertexCount; ++v)
            for (int k = 0; k < channel.dimension; ++k)
            {
                uint8_t* p = it.pointer + v * it.stride + k * size;
                std::reverse(p, p + size);
            }
    }
}

// Exchanges the pointers without copying vertices. m_IsView has to travel with m_Data, because
// Deallocate decides by it whether to free the block.
void VertexData::Swap(VertexData& other)
{
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_VertexSize, other.m_VertexSize);
    std::swap(m_Data, other.m_Data);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
    std::swap(m_IsSimpleFloatLayout, other.m_IsSimpleFloatLayout);
    std::swap(m_IsView, other.m_IsView);
    std::swap(m_Extra, other.m_Extra);
}

bool IsVertexFormatBatchable(const ChannelInfo (&channels)[kShaderChannelCount])
{
    for (int c : {kShaderChannelVertex, kShaderChannelNormal, kShaderChannelTangent})
        if (channels[c].IsValid() && channels[c].format != kVertexFormatFloat)
            return false;
    // The sum over the four sets counts, not each alone: one set of three halves is 6 bytes and
    // fails, two make 12 and pass.
    uint32_t texCoordBytes = 0;
    for (int c = kShaderChannelTexCoord0; c <= kShaderChannelTexCoord3; ++c)
        if (channels[c].IsValid())
            texCoordBytes += GetVertexFormatSize(channels[c].format) * channels[c].dimension;
    return texCoordBytes % 4 == 0;
}

// Describes the caller's memory as a single tightly packed channel in stream 0. Nothing is copied,
// so the memory must outlive its use here, and channel must be a valid index since it is used
// unchecked.
void VertexData::WrapChannel(void* data, uint32_t vertexCount, int channel, ChannelFormat format)
{
    Deallocate();
    for (ChannelInfo& info : m_Channels)
        info = ChannelInfo();
    for (StreamInfo& stream : m_Streams)
        stream = StreamInfo();
    const uint8_t stride = static_cast<uint8_t>(GetVertexFormatSize(format.format) * format.dimension);
    m_Channels[channel] = ChannelInfo {0, 0, format.format, format.dimension};
    m_Streams[0].channelMask = 1u << channel;
    m_Streams[0].stride = stride;
    m_VertexSize = stride;
    m_VertexCount = vertexCount;
    m_DataSize = vertexCount * stride;
    m_CurrentChannels = 1u << channel;
    m_Data = static_cast<uint8_t*>(data);
    m_IsView = true;
    m_IsSimpleFloatLayout = IsVertexFormatBatchable(m_Channels);
}

void VertexData::GetStreamChannelMasks(uint32_t masks[kMaxVertexStreams]) const
{
    for (int s = 0; s < kMaxVertexStreams; ++s)
        masks[s] = m_Streams[s].channelMask;
}

void VertexData::GetChannelFormats(ChannelFormat formats[kShaderChannelCount]) const
{
    ::GetChannelFormats(m_Channels, formats);
}

ChannelLayout VertexData::GetLayout() const
{
    ChannelLayout layout;
    memcpy(layout.channels, m_Channels, sizeof(layout.channels));
    return layout;
}

// A missing channel, an index out of range or absent data gives an empty iterator, but firstVertex
// is not checked against the count. With stream offset 48, stride 20 and channel offset 12, vertex
// 2 lies at 48 + 40 + 12 = 100.
StrideIterator VertexData::MakeStrideIterator(int channel, uint32_t firstVertex) const
{
    if (channel < 0 || channel >= kShaderChannelCount || m_Data == nullptr || !m_Channels[channel].IsValid())
        return StrideIterator();
    const ChannelInfo& info = m_Channels[channel];
    const StreamInfo& stream = m_Streams[info.stream];
    return StrideIterator {m_Data + stream.offset + static_cast<size_t>(firstVertex) * stream.stride + info.offset, stream.stride};
}

// Expects m_CurrentChannels to hold the stored mask. Channels with components decide the layout
// themselves; the mask counts only when there are none, and then the default formats in one stream
// apply.
void VertexData::RebuildLayoutAfterRead(const ChannelInfo* channels, uint32_t vertexCount)
{
    uint32_t present = 0;
    uint32_t masks[kMaxVertexStreams] = {};
    ChannelFormat formats[kShaderChannelCount];
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        formats[c] = ChannelFormat(channels[c].format, channels[c].dimension);
        if (channels[c].dimension == 0)
            continue;
        present |= 1u << c;
        // Keeps the stream index within the four streams.
        masks[channels[c].stream & 3] |= 1u << c;
    }
    const uint32_t mask = m_CurrentChannels;
    // BuildLayout carries over channels from this field, so it is cleared to leave just those
    // passed in.
    m_CurrentChannels = 0;
    if (present != 0)
        BuildLayout(vertexCount, present, kShaderChannelsAll & ~present, masks, formats);
    else
        BuildLayout(vertexCount, mask, 0, kDefaultStreamMasks, kDefaultChannelFormats);
}

template<class TransferFunction>
void VertexData::Transfer(TransferFunction& transfer)
{
    // Chosen at compile time, so a transfer class needs only the calls its own branch makes.
    constexpr TransferKind kind = TransferFunction::kKind;
    if constexpr (kind == TransferKind::kRemapPPtr)
        return;
    else if constexpr (kind == TransferKind::kBinaryWrite || kind == TransferKind::kTypeTreeBuild)
    {
        int32_t mask = static_cast<int32_t>(m_CurrentChannels);
        transfer.Transfer(mask, "m_CurrentChannels", kHideInEditorMetaFlag);
        transfer.Transfer(m_VertexCount, "m_VertexCount", kHideInEditorMetaFlag);
        dynamic_array<ChannelInfo> channels(kMemTempAlloc);
        channels.assign(m_Channels, m_Channels + kShaderChannelCount);
        transfer.Transfer(channels, "m_Channels", kHideInEditorMetaFlag);
        transfer.Align();
        // With no block a size of 0 is written, whatever m_DataSize says.
        if constexpr (kind == TransferKind::kBinaryWrite)
            transfer.TransferTypelessData(m_Data != nullptr ? m_DataSize : 0, m_Data, kHideInEditorMetaFlag);
        else
            transfer.TransferTypelessData("m_DataSize", kHideInEditorMetaFlag);
    }
    else
    {
        int32_t storedMask = static_cast<int32_t>(m_CurrentChannels);
        uint32_t vertexCount = 0;
        transfer.Transfer(storedMask, "m_CurrentChannels", kHideInEditorMetaFlag);
        uint32_t mask = static_cast<uint32_t>(storedMask) & kShaderChannelsAll;
        transfer.Transfer(vertexCount, "m_VertexCount", kHideInEditorMetaFlag);
        dynamic_array<ChannelInfo> stored(kMemTempAlloc);
        transfer.Transfer(stored, "m_Channels", kHideInEditorMetaFlag);
        transfer.Align();

        ChannelInfo channels[kShaderChannelCount];
        memcpy(channels, m_Channels, sizeof(channels));
        // Eight entries match the channels here. Six follow an arrangement without texture
        // coordinates 2 and 3, whose last entry is the tangent. None leaves the mask to describe
        // the layout with default formats.
        if (stored.size() == kShaderChannelCount)
            memcpy(channels, stored.data(), sizeof(channels));
        else if (stored.size() == 6)
        {
            for (int c = 0; c < 5; ++c)
                channels[c] = stored[c];
            channels[kShaderChannelTexCoord2] = ChannelInfo();
            channels[kShaderChannelTexCoord3] = ChannelInfo();
            channels[kShaderChannelTangent] = stored[5];
            if (channels[kShaderChannelColor].format == kVertexFormatColorUNorm8)
                channels[kShaderChannelColor].dimension = 4;
        }
        else if (stored.empty())
        {
            for (ChannelInfo& channel : channels)
                channel = ChannelInfo();
            // Bit 5 is the tangent in this arrangement and moves to the tangent's own bit: 0x21
            // becomes 0x01 plus that bit.
            mask = (mask & 0x1F) | ((mask & 0x20) != 0 ? static_cast<uint32_t>(kShaderChannelsTangentBit) : 0u);
        }
        else
        {
            LogString("Unknown shader channel count", 0, __FILE__, __LINE__, kLogModeError);
            mask = 0;
        }
        // Stored offsets and strides are not trusted; the layout rule gives them. A channel of
        // an unknown format or of more than four components cannot be laid out.
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            ChannelInfo& channel = channels[c];
            if (channel.dimension == 0 || (channel.format < kVertexFormatCount && channel.dimension <= 4))
                continue;
            const EngineString message = Format("Vertex channel %d has an invalid format %d or dimension %d", c, channel.format, channel.dimension);
            LogString(message.c_str(), 0, __FILE__, __LINE__, kLogModeError);
            channel = ChannelInfo();
            // Without this the default formats could bring the channel back when no other is left.
            mask &= ~(1u << c);
        }
        m_CurrentChannels = mask;
        RebuildLayoutAfterRead(channels, vertexCount);

        // Taken now because m_DataSize is about to hold the stored size.
        const uint32_t layoutSize = m_DataSize;
        uint32_t storedSize = 0;
        if constexpr (kind == TransferKind::kBinaryRead)
        {
            dynamic_array<uint8_t> bytes(kMemTempAlloc);
            transfer.Transfer(bytes, "m_DataSize");
            storedSize = static_cast<uint32_t>(bytes.size());
            if (AllocateZeroed(storedSize) && storedSize != 0)
                memcpy(m_Data, bytes.data(), storedSize);
        }
        else
        {
            // The first call passes no buffer and learns the size, the second fills the block
            // allocated for it.
            storedSize = transfer.TransferTypelessData(nullptr, 0, "m_DataSize", kHideInEditorMetaFlag);
            if (AllocateZeroed(storedSize))
                transfer.TransferTypelessData(m_Data, storedSize, "m_DataSize", kHideInEditorMetaFlag);
        }
        m_DataSize = storedSize;
        // Three vertices of 12 bytes need 36; with 32 stored the iterators would run past the
        // data, so all of it is dropped. Surplus bytes are accepted and stay counted in
        // m_DataSize.
        if (storedSize < layoutSize)
        {
            // Damaged data: the streams would reach past the stored bytes.
            const EngineString message = Format("Vertex data of %u bytes is too small for %u vertices of %u bytes", storedSize, m_VertexCount, m_VertexSize);
            LogString(message.c_str(), 0, __FILE__, __LINE__, kLogModeError);
            Deallocate();
            const uint32_t none[kMaxVertexStreams] = {};
            m_CurrentChannels = 0;
            BuildLayout(0, 0, kShaderChannelsAll, none, kDefaultChannelFormats);
        }
    }
}

// The template is defined in a source file, so a transfer class used elsewhere without a line here
// fails to link.
template void VertexData::Transfer(BinaryWriteTransfer&);
template void VertexData::Transfer(BinaryReadTransfer&);
template void VertexData::Transfer(CheckedReadTransfer&);
template void VertexData::Transfer(TypeTreeBuildTransfer&);
template void VertexData::Transfer(RemapPPtrTransfer&);

void GetChannelFormats(const ChannelInfo channels[kShaderChannelCount], ChannelFormat formats[kShaderChannelCount])
{
    for (int c = 0; c < kShaderChannelCount; ++c)
        formats[c] = ChannelFormat(channels[c].format, channels[c].dimension);
}

// Entries of offsetsOut for absent channels are not written. With the default formats, mask 0x0D
// (position, colour, texture coordinate 0) gives offsets 0, 12 and 16 and a stride of 24.
uint32_t CalculateVertexLayout(uint32_t channelMask, const ChannelFormat formats[kShaderChannelCount], uint8_t* offsetsOut)
{
    uint32_t stride = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((channelMask & (1u << c)) == 0)
            continue;
        if (offsetsOut != nullptr)
            offsetsOut[c] = static_cast<uint8_t>(stride);
        stride = static_cast<uint8_t>(stride + GetVertexFormatSize(formats[c].format) * formats[c].dimension);
    }
    return stride;
}

uint32_t BuildSingleStreamChannels(uint32_t channelMask, const ChannelFormat formats[kShaderChannelCount], ChannelInfo channelsOut[kShaderChannelCount])
{
    return BuildChannelsInOneStream(channelMask, formats, 0, formats, channelsOut);
}

uint32_t BuildMergedSingleStreamChannels(uint32_t maskA, const ChannelFormat formatsA[kShaderChannelCount], uint32_t maskB,
    const ChannelFormat formatsB[kShaderChannelCount], ChannelInfo channelsOut[kShaderChannelCount])
{
    return BuildChannelsInOneStream(maskA, formatsA, maskB, formatsB, channelsOut);
}

// Takes bare layouts and pointers, so Resize can read a block whose description the object no
// longer holds. A channel missing on either side is skipped and leaves the destination as it was;
// vertexCount must fit both blocks.
void ConvertVertexChannels(uint32_t vertexCount, uint32_t channelMask, const StreamInfo* srcStreams, const ChannelInfo* srcChannels,
    const uint8_t* srcData, const StreamInfo* dstStreams, const ChannelInfo* dstChannels, uint8_t* dstData)
{
    if (srcData == nullptr || dstData == nullptr)
        return;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((channelMask & (1u << c)) == 0 || !srcChannels[c].IsValid() || !dstChannels[c].IsValid())
            continue;
        const ChannelInfo& from = srcChannels[c];
        const ChannelInfo& to = dstChannels[c];
        const StreamInfo& srcStream = srcStreams[from.stream];
        const StreamInfo& dstStream = dstStreams[to.stream];
        ConvertChannel(vertexCount, c, srcData + srcStream.offset + from.offset, srcStream.stride, from, dstData + dstStream.offset + to.offset,
            dstStream.stride, to);
    }
}

// Limits the count to the vertices both sides have, which ConvertVertexChannels does not check.
void CopyVertexChannels(uint32_t vertexCount, uint32_t channelMask, const VertexData& source, VertexData& destination)
{
    ConvertVertexChannels(std::min({vertexCount, source.GetVertexCount(), destination.GetVertexCount()}), channelMask, source.GetStreams(),
        source.GetChannels(), source.GetDataPtr(), destination.GetStreams(), destination.GetChannels(), destination.GetDataPtr());
}
