/*
 * Exercises the vertex block from layout to loading: channel offsets and stream starts, resizing,
 * format conversion, filling, views on outside memory and reading stored data. Most tests call
 * Resize first, because a stride iterator has a null pointer until a buffer exists, then write
 * through the iterator, run one operation and read the raw bytes back. Conversion tests build a
 * source and a destination holding the same single channel in different formats and pass both to
 * CopyVertexChannels. The loading test writes a stored block by hand and reads it through
 * Transfer. Where an error is expected, a log capture is opened just before the tested call, so
 * that it holds only that call's messages.
 */
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Math/HalfConversion.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>

namespace
{
// With the default formats these three channels take 12 + 12 + 8 = 32 bytes per vertex.
const uint32_t kVertexNormalUV = kShaderChannelsVertexBit | kShaderChannelsNormalBit | (1u << kShaderChannelTexCoord0);

// Reads the stored bytes as they are, with no conversion, so the channel has to be present and
// held as 32-bit floats; an absent channel gives a null pointer here. Component 1 of vertex 1 in a
// 12-byte stream is read at byte 12 + 4 = 16.
float FloatAt(const VertexData& data, int channel, uint32_t vertex, int component)
{
    const StrideIterator it = data.MakeStrideIterator(channel, vertex);
    float value;
    // memcpy avoids reading a float through a byte pointer, which need not be aligned for one.
    memcpy(&value, it.pointer + 4 * component, 4);
    return value;
}

// Writes the listed floats one after another from component 0. Nothing checks the count against
// the channel's dimension: a fourth value given to a three-float position would land in whatever
// follows it.
void SetFloats(VertexData& data, int channel, uint32_t vertex, std::initializer_list<float> values)
{
    const StrideIterator it = data.MakeStrideIterator(channel, vertex);
    int i = 0;
    for (float v : values)
        memcpy(it.pointer + 4 * i++, &v, 4);
}

TEST(VertexData, DefaultChannelsOfOneStreamArePackedInChannelOrder)
{
    VertexData data;
    data.Resize(10, kVertexNormalUV, 0, kDefaultStreamMasks, kDefaultChannelFormats);
    // Each offset is the sum of the sizes before it: position 0 to 12, normal 12 to 24, texture
    // coordinate 24 to 32. Ten vertices of 32 bytes make the 320 bytes.
    EXPECT_EQ(0, data.GetChannel(kShaderChannelVertex).offset);
    EXPECT_EQ(12, data.GetChannel(kShaderChannelNormal).offset);
    EXPECT_EQ(24, data.GetChannel(kShaderChannelTexCoord0).offset);
    EXPECT_EQ(32, data.GetStream(0).stride);
    EXPECT_EQ(320u, data.GetDataSize());
    EXPECT_EQ(32u, data.GetVertexSize());
    EXPECT_TRUE(data.IsSimpleFloatLayout());
    EXPECT_NE(nullptr, data.GetDataPtr());
}

TEST(VertexData, BatchableLayoutsHaveFloatVectorsAndWholeWordsOfTexCoords)
{
    // A case lists only the channels that are present, as pairs of index and info; the rest stay
    // at dimension 0, which means absent.
    struct Case
    {
        const char* what;
        std::initializer_list<std::pair<int, ChannelInfo>> channels;
        bool batchable;
    };
    // Texture coordinates are judged by their total size, not one by one: 6 bytes alone are not a
    // whole number of 4-byte words, but 6 + 2 = 8 bytes are. Three colour bytes do not spoil a
    // layout, because colour is left out of the rule.
    const Case cases[] = {
        {"nothing", {}, true},
        {"float position, normal and two-float uv", {{kShaderChannelVertex, {0, 0, kVertexFormatFloat, 3}}, {kShaderChannelNormal, {0, 12, kVertexFormatFloat, 3}}, {kShaderChannelTexCoord0, {0, 24, kVertexFormatFloat, 2}}},
            true},
        {"half position", {{kShaderChannelVertex, {0, 0, kVertexFormatFloat16, 3}}}, false},
        {"half normal", {{kShaderChannelNormal, {0, 0, kVertexFormatFloat16, 4}}}, false},
        {"byte tangent", {{kShaderChannelTangent, {0, 0, kVertexFormatSNorm8, 4}}}, false},
        {"colour bytes do not count", {{kShaderChannelColor, {0, 0, kVertexFormatColorUNorm8, 3}}}, true},
        {"one half uv of 6 bytes", {{kShaderChannelTexCoord0, {0, 0, kVertexFormatFloat16, 3}}}, false},
        {"two half uvs of 6 and 2 bytes", {{kShaderChannelTexCoord0, {0, 0, kVertexFormatFloat16, 3}}, {kShaderChannelTexCoord3, {0, 6, kVertexFormatFloat16, 1}}},
            true},
    };
    for (const Case& c : cases)
    {
        ChannelInfo channels[kShaderChannelCount] = {};
        for (const auto& [channel, info] : c.channels)
            channels[channel] = info;
        EXPECT_EQ(c.batchable, IsVertexFormatBatchable(channels)) << c.what;
    }
    // The view of one channel answers the same.
    uint16_t halves[6] = {};
    // Three halves per vertex take 6 bytes, so the two vertices use up the six array elements and
    // the texture coordinates miss a whole word. The flag read from the view must follow from the
    // wrapped format rather than keep its initial true.
    VertexData view;
    view.WrapChannel(halves, 2, kShaderChannelTexCoord1, ChannelFormat {kVertexFormatFloat16, 3});
    EXPECT_FALSE(view.IsSimpleFloatLayout());
}

TEST(VertexData, ASecondStreamStartsAtTheNextMultipleOf16)
{
    VertexData data;
    // One mask per stream: position goes to stream 0 and colour to stream 1, where the default
    // masks would interleave both in stream 0.
    const uint32_t masks[kMaxVertexStreams] = {kShaderChannelsVertexBit, kShaderChannelsColorBit, 0, 0};
    data.Resize(3, kShaderChannelsVertexBit | kShaderChannelsColorBit, 0, masks, kDefaultChannelFormats);
    EXPECT_EQ(0u, data.GetStream(0).offset);
    EXPECT_EQ(12, data.GetStream(0).stride);
    // Stream 0 ends at 36.
    EXPECT_EQ(48u, data.GetStream(1).offset);
    EXPECT_EQ(1, data.GetChannel(kShaderChannelColor).stream);
    // Only the start of a stream is rounded up. The last stream adds its plain 3 * 4 bytes, so the
    // size is 60 and not 64.
    EXPECT_EQ(48u + 3 * 4, data.GetDataSize());
}

TEST(VertexData, GrowingTheSameLayoutKeepsTheBytesAndZeroesTheTail)
{
    VertexData data;
    data.Resize(2, kShaderChannelsVertexBit, 0, kDefaultStreamMasks, kDefaultChannelFormats);
    SetFloats(data, kShaderChannelVertex, 1, {1, 2, 3});
    // An include mask of 0 adds nothing and an exclude mask of 0 removes nothing, so the position
    // channel stays and only the vertex count changes.
    data.Resize(5, 0, 0, kDefaultStreamMasks, kDefaultChannelFormats);
    EXPECT_EQ(2.0f, FloatAt(data, kShaderChannelVertex, 1, 1));
    EXPECT_EQ(0.0f, FloatAt(data, kShaderChannelVertex, 4, 2));
    // A new layout converts only the channels both have.
    data.Resize(5, kShaderChannelsNormalBit, 0, kDefaultStreamMasks, kDefaultChannelFormats);
    // Adding the normal widens the stride from 12 to 24, so vertex 1 moves from byte 12 to byte
    // 24. Its position must move along, and the normal, which has no source, must read zero.
    EXPECT_EQ(3.0f, FloatAt(data, kShaderChannelVertex, 1, 2));
    EXPECT_EQ(0.0f, FloatAt(data, kShaderChannelNormal, 1, 0));
}

// A block the caller fills itself still gets zero padding; converted vertices are still zeroed
// where the old layout had nothing.
TEST(VertexData, ABlockLeftForTheCallerHasZeroPaddingAndConvertsAsBefore)
{
    VertexData data;
    data.Resize(4, kShaderChannelsVertexBit, 0, kDefaultStreamMasks, kDefaultChannelFormats, false);
    // Four positions of 12 bytes. The data size leaves out the padding, so the check below reads
    // the 16 bytes that start right behind it.
    ASSERT_EQ(48u, data.GetDataSize());
    const uint8_t zeros[16] = {};
    EXPECT_EQ(0, memcmp(zeros, data.GetDataPtr() + data.GetDataSize(), sizeof(zeros)));
    // With zeroNew false the contents of the new vertices are the caller's to write, so all four
    // are set before any of them is read.
    for (uint32_t v = 0; v < 4; ++v)
        SetFloats(data, kShaderChannelVertex, v, {1, 2, 3});
    // Vertices 4 and 5 are new and again left to the caller. The test therefore looks only at a
    // kept vertex and at the padding, which has moved to byte 72.
    data.Resize(6, 0, 0, kDefaultStreamMasks, kDefaultChannelFormats, false);
    EXPECT_EQ(3.0f, FloatAt(data, kShaderChannelVertex, 3, 2));
    EXPECT_EQ(0, memcmp(zeros, data.GetDataPtr() + data.GetDataSize(), sizeof(zeros)));
    data.Resize(6, kShaderChannelsNormalBit, 0, kDefaultStreamMasks, kDefaultChannelFormats, false);
    EXPECT_EQ(2.0f, FloatAt(data, kShaderChannelVertex, 3, 1));
    EXPECT_EQ(0.0f, FloatAt(data, kShaderChannelNormal, 3, 0));
    // Vertex 5 was never written, yet its normal is zero: a change of layout clears what the old
    // layout cannot supply, even with zeroNew false.
    EXPECT_EQ(0.0f, FloatAt(data, kShaderChannelNormal, 5, 2));
}

// One conversion of a single vertex; the input is repeated in each source component, so checking
// the first component of the result is enough.
struct ConversionCase
{
    int channel;
    ChannelFormat from;
    ChannelFormat to;
    // For byte formats this is the stored code and not the normalized value: 255 is written as
    // 0xFF, and 128 as 0x80, which a signed format reads as -128.
    float input;
    // The destination's first byte as unsigned, or the float value.
    float expected;
    // Compared only when the destination is four floats; in the other cases the value is ignored.
    float expectedW;
};

class VertexConversionTests : public testing::TestWithParam<ConversionCase>
{
};

TEST_P(VertexConversionTests, ConvertsComponentsAndFillsW)
{
    const ConversionCase& c = GetParam();
    ChannelFormat from[kShaderChannelCount];
    ChannelFormat to[kShaderChannelCount];
    // Both tables start from the defaults, so the tested channel is the only entry that can
    // differ.
    memcpy(from, kDefaultChannelFormats, sizeof(from));
    memcpy(to, kDefaultChannelFormats, sizeof(to));
    from[c.channel] = c.from;
    to[c.channel] = c.to;
    VertexData source;
    source.Resize(1, 1u << c.channel, 0, kDefaultStreamMasks, from);
    uint8_t* p = source.GetChannelStrideIterator(c.channel).pointer;
    for (int i = 0; i < c.from.dimension; ++i)
    {
        // Encodes the input in the source's own format, so that the copy below is the only
        // conversion under test.
        if (c.from.format == kVertexFormatFloat)
            memcpy(p + 4 * i, &c.input, 4);
        else if (c.from.format == kVertexFormatFloat16)
        {
            const uint16_t h = FloatToHalf(c.input);
            memcpy(p + 2 * i, &h, 2);
        }
        else
            p[i] = static_cast<uint8_t>(static_cast<int>(c.input));
    }

    VertexData destination;
    // Resize zeroes the new vertex, so a component the copy fails to write reads as 0.
    destination.Resize(1, 1u << c.channel, 0, kDefaultStreamMasks, to);
    CopyVertexChannels(1, 1u << c.channel, source, destination);
    const uint8_t* q = destination.GetChannelStrideIterator(c.channel).pointer;
    // Signed bytes are compared as int8_t, since -127 is stored as 0x81 and would read as 129
    // unsigned.
    if (c.to.format == kVertexFormatFloat)
    {
        EXPECT_NEAR(c.expected, FloatAt(destination, c.channel, 0, 0), 0.0001f);
        if (c.to.dimension == 4)
        {
            EXPECT_EQ(c.expectedW, FloatAt(destination, c.channel, 0, 3));
        }
    }
    else if (c.to.format == kVertexFormatSNorm8)
        EXPECT_EQ(static_cast<int>(c.expected), static_cast<int8_t>(q[0]));
    else
        EXPECT_EQ(static_cast<int>(c.expected), q[0]);
}

// Normalized results are rounded to the nearest code: 0.5 * 255 = 127.5 gives 128, and -1 * 127
// gives -127. The way back does not clamp: the byte 0x80 becomes -128 / 127, slightly below -1.
INSTANTIATE_TEST_SUITE_P(Formats, VertexConversionTests,
    testing::Values(
        // Same format, wider: w stays 0.
        ConversionCase {kShaderChannelVertex, {kVertexFormatFloat, 3}, {kVertexFormatFloat, 4}, 2.0f, 2.0f, 0.0f},
        // Converted positions get w = 1, other channels w = 0.
        ConversionCase {kShaderChannelVertex, {kVertexFormatFloat16, 3}, {kVertexFormatFloat, 4}, 0.5f, 0.5f, 1.0f},
        ConversionCase {kShaderChannelNormal, {kVertexFormatFloat16, 3}, {kVertexFormatFloat, 4}, 0.5f, 0.5f, 0.0f},
        ConversionCase {kShaderChannelTexCoord0, {kVertexFormatFloat, 2}, {kVertexFormatUNorm8, 2}, 0.5f, 128.0f, 0.0f},
        ConversionCase {kShaderChannelTexCoord0, {kVertexFormatFloat, 2}, {kVertexFormatSNorm8, 2}, -1.0f, -127.0f, 0.0f},
        ConversionCase {kShaderChannelTexCoord0, {kVertexFormatSNorm8, 2}, {kVertexFormatFloat, 2}, 128.0f, -128.0f / 127.0f, 0.0f},
        ConversionCase {kShaderChannelColor, {kVertexFormatColorUNorm8, 4}, {kVertexFormatFloat, 4}, 255.0f, 1.0f, 1.0f}));

TEST(VertexData, AnUnsupportedConversionIsReportedAndLeavesTheChannel)
{
    ChannelFormat to[kShaderChannelCount];
    memcpy(to, kDefaultChannelFormats, sizeof(to));
    to[kShaderChannelTexCoord0] = ChannelFormat(kVertexFormatUNorm16, 2);
    VertexData source;
    source.Resize(1, 1u << kShaderChannelTexCoord0, 0, kDefaultStreamMasks, kDefaultChannelFormats);
    SetFloats(source, kShaderChannelTexCoord0, 0, {1, 1});
    VertexData destination;
    destination.Resize(1, 1u << kShaderChannelTexCoord0, 0, kDefaultStreamMasks, to);
    ScopedLogCapture log;
    CopyVertexChannels(1, 1u << kShaderChannelTexCoord0, source, destination);
    // The numbers in the message are the VertexFormat values, here 0 for the float source and 5
    // for the 16-bit destination.
    EXPECT_EQ(std::vector<std::string> {"Unsupported conversion of vertex data (format 0 to 5, dimensions 2 to 2)"}, log.Errors());
    // 1.0 as an unsigned normalized 16-bit value would be 0xFFFF, so a zero byte shows that
    // nothing was written.
    EXPECT_EQ(0, destination.GetChannelStrideIterator(kShaderChannelTexCoord0).pointer[0]);
}

TEST(VertexData, FillChannelsWritesOpaqueWhiteColoursAndZeroes)
{
    VertexData data;
    data.Resize(3, kShaderChannelsVertexBit | kShaderChannelsColorBit, 0, kDefaultStreamMasks, kDefaultChannelFormats);
    SetFloats(data, kShaderChannelVertex, 1, {7, 7, 7});
    // The range is a first vertex and a count, so vertices 1 and 2 are filled. Vertex 0 keeps the
    // zero colour it got from Resize, which the last check relies on.
    data.FillChannels(1, 2, kShaderChannelsVertexBit | kShaderChannelsColorBit);
    EXPECT_EQ(0.0f, FloatAt(data, kShaderChannelVertex, 1, 0));
    EXPECT_EQ(0xFF, data.MakeStrideIterator(kShaderChannelColor, 2).pointer[3]);
    EXPECT_EQ(0x00, data.MakeStrideIterator(kShaderChannelColor, 0).pointer[0]);
}

TEST(ChannelLayout, OrdersByTheLastChannelFirst)
{
    ChannelLayout a {}, b {};
    // The two layouts differ at both ends. Channel 7 is compared first, where a has word 0 and b
    // has 1 << 24, so a is smaller although its channel 0 is larger.
    a.channels[0].dimension = 3;
    b.channels[7].dimension = 1;
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    // A map key needs a strict order, in which no layout is less than itself.
    EXPECT_FALSE(a < a);
}

TEST(VertexData, WrapChannelViewsOutsideMemory)
{
    // Declared before the view, so the memory outlives the object that points into it.
    float positions[6] = {1, 2, 3, 4, 5, 6};
    VertexData view;
    view.WrapChannel(positions, 2, kShaderChannelVertex, ChannelFormat(kVertexFormatFloat, 3));
    EXPECT_EQ(12u, view.GetVertexSize());
    EXPECT_EQ(24u, view.GetDataSize());
    EXPECT_EQ(5.0f, FloatAt(view, kShaderChannelVertex, 1, 1));
    // The view is not freed with the object.
}
}

namespace
{
// A stored "VertexData" with the given channel array, and dataSize bytes of 0x5A.
dynamic_array<uint8_t> WriteStoredVertexData(int32_t mask, uint32_t vertexCount, std::initializer_list<ChannelInfo> channels, uint32_t dataSize)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BinaryWriteTransfer write(bytes, 0);
    write.Transfer(mask, "m_CurrentChannels");
    write.Transfer(vertexCount, "m_VertexCount");
    dynamic_array<ChannelInfo> stored(kMemTempAlloc);
    stored.assign(channels.begin(), channels.end());
    write.Transfer(stored, "m_Channels");
    write.Align();
    // A nonzero fill lets the test tell loaded bytes from a block that was merely zeroed.
    const std::vector<uint8_t> data(dataSize, 0x5A);
    write.TransferTypelessData(dataSize, data.data());
    write.Finish();
    return bytes;
}
}

// Older files store six channels (no third and fourth texture sets) or none; a count of any
// other length is refused. Offsets always come from the layout rule.
TEST(VertexData, StoredChannelArraysOfEightSixOrNoEntriesLoadAndOtherCountsAreRefused)
{
    // The three-component colour starts at 24 but the texture coordinate at 28, so the stored
    // vertex already has room for a fourth colour byte.
    const ChannelInfo position {0, 0, kVertexFormatFloat, 3}, normal {0, 12, kVertexFormatFloat, 3}, colour {0, 24, kVertexFormatColorUNorm8, 3},
        uv {0, 28, kVertexFormatFloat, 2}, none {0, 0, 0, 0}, tangent {0, 36, kVertexFormatFloat, 4};
    struct Case
    {
        const char* what;
        int32_t mask;
        std::initializer_list<ChannelInfo> channels;
        uint32_t dataSize;
        uint32_t expectedMask;
        uint8_t expectedStride;
        const char* expectedError;
    };
    // Five channels are present; the six-entry array has one more slot, for the second texture
    // set, which is empty.
    const uint32_t six = kShaderChannelsVertexBit | kShaderChannelsNormalBit | kShaderChannelsColorBit | (1u << kShaderChannelTexCoord0) | kShaderChannelsTangentBit;
    const Case cases[] = {
        // The colour's three stored bytes become four: 12 + 12 + 4 + 8 + 16.
        {"six", static_cast<int32_t>(six), {position, normal, colour, uv, none, tangent}, 2 * 52, six, 52, nullptr},
        {"eight", static_cast<int32_t>(six), {position, normal, {0, 24, kVertexFormatColorUNorm8, 4}, uv, none, none, none, tangent}, 2 * 52, six, 52, nullptr},
        // Bit 5 of the oldest files is the tangent; default formats: 12 + 16.
        {"none", 0x21, {}, 2 * 28, kShaderChannelsVertexBit | kShaderChannelsTangentBit, 28, nullptr},
        {"seven", static_cast<int32_t>(six), {position, normal, colour, uv, none, none, tangent}, 0, 0, 0, "Unknown shader channel count"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const dynamic_array<uint8_t> bytes = WriteStoredVertexData(c.mask, 2, c.channels, c.dataSize);
        VertexData data;
        ScopedLogCapture log;
        BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
        data.Transfer(read);
        // Checked before the error branch, so a refused array must also leave no channels and a
        // stride of 0.
        EXPECT_EQ(c.expectedMask, data.GetChannelMask());
        EXPECT_EQ(c.expectedStride, data.GetStream(0).stride);
        if (c.expectedError != nullptr)
        {
            EXPECT_EQ(std::vector<std::string> {c.expectedError}, log.Errors());
            continue;
        }
        EXPECT_TRUE(log.Errors().empty());
        const ChannelInfo& t = data.GetChannel(kShaderChannelTangent);
        EXPECT_EQ(kVertexFormatFloat, t.format);
        EXPECT_EQ(4, t.dimension);
        // The tangent is the last channel and takes 16 bytes, so it starts at 52 - 16 = 36, or at
        // 28 - 16 = 12 for the file without channel entries.
        EXPECT_EQ(c.expectedStride - 16, t.offset);
        // In a six-entry array the tangent sits at index 5, which is the third texture set in
        // memory. It has to be moved to channel 7 and leave 5 and 6 empty.
        EXPECT_FALSE(data.GetChannel(kShaderChannelTexCoord2).IsValid());
        EXPECT_FALSE(data.GetChannel(kShaderChannelTexCoord3).IsValid());
        if ((c.expectedMask & kShaderChannelsColorBit) != 0)
        {
            EXPECT_EQ(4, data.GetChannel(kShaderChannelColor).dimension);
        }
        // Stops the test on a wrong size, because the next line indexes the last byte.
        ASSERT_EQ(c.dataSize, data.GetDataSize());
        EXPECT_EQ(0x5A, data.GetDataPtr()[c.dataSize - 1]);
    }
}

// Integer formats convert among themselves by extension, low bits or bit copy; the fill of a
// fourth component is 1.0 in the destination's format for positions only, and zero for integer
// destinations; integers and floats or normalized formats do not mix.
TEST(VertexData, IntegerConversionsAndTheFourthComponentsFillAreByteExact)
{
    struct Case
    {
        const char* what;
        int channel;
        ChannelFormat from;
        // Raw bytes of the one source vertex, low byte first for wider components; the expected
        // bytes are laid out the same way.
        std::vector<uint8_t> input;
        ChannelFormat to;
        std::vector<uint8_t> expected;
        const char* error;
    };
    const float half = 0.5f;
    uint8_t halfBytes[4];
    memcpy(halfBytes, &half, 4);
    const std::vector<uint8_t> halves = {halfBytes[0], halfBytes[1], halfBytes[2], halfBytes[3], halfBytes[0], halfBytes[1], halfBytes[2], halfBytes[3],
        halfBytes[0], halfBytes[1], halfBytes[2], halfBytes[3]};
    const uint16_t halfOne = FloatToHalf(1.0f);
    // Worked values: signed 0xFF is -1 and widens to 0xFFFF, 0x12345678 narrows to 0x78, and 0.5
    // becomes 128 of 255 or 64 of 127. A refused pair leaves the destination at the zeros Resize
    // wrote.
    const Case cases[] = {
        {"unsigned widens by zeros", kShaderChannelTexCoord0, {kVertexFormatUInt8, 2}, {0xFF, 0x01}, {kVertexFormatSInt16, 2}, {0xFF, 0, 0x01, 0}, nullptr},
        {"signed widens by its sign", kShaderChannelTexCoord0, {kVertexFormatSInt8, 2}, {0xFF, 0x02}, {kVertexFormatUInt16, 2}, {0xFF, 0xFF, 0x02, 0}, nullptr},
        {"narrowing keeps the low bits", kShaderChannelTexCoord0, {kVertexFormatUInt32, 1}, {0x78, 0x56, 0x34, 0x12}, {kVertexFormatUInt8, 1}, {0x78}, nullptr},
        {"same size is a bit copy", kShaderChannelTexCoord0, {kVertexFormatSInt16, 1}, {0x34, 0x92}, {kVertexFormatUInt16, 1}, {0x34, 0x92}, nullptr},
        {"an integer position's w is zero", kShaderChannelVertex, {kVertexFormatUInt8, 3}, {1, 2, 3}, {kVertexFormatUInt16, 4}, {1, 0, 2, 0, 3, 0, 0, 0}, nullptr},
        {"a position's w is 255 in unsigned bytes", kShaderChannelVertex, {kVertexFormatFloat, 3}, halves, {kVertexFormatUNorm8, 4}, {128, 128, 128, 255}, nullptr},
        {"a position's w is 127 in signed bytes", kShaderChannelVertex, {kVertexFormatFloat, 3}, halves, {kVertexFormatSNorm8, 4}, {64, 64, 64, 127}, nullptr},
        {"the same format is copied and zero-filled, w too", kShaderChannelVertex, {kVertexFormatFloat16, 1}, {0, 0}, {kVertexFormatFloat16, 4}, {0, 0, 0, 0, 0, 0, 0, 0}, nullptr},
        {"a normal's w is 0", kShaderChannelNormal, {kVertexFormatFloat, 3}, halves, {kVertexFormatUNorm8, 4}, {128, 128, 128, 0}, nullptr},
        {"half one to unsigned bytes", kShaderChannelTexCoord0, {kVertexFormatFloat16, 1}, {uint8_t(halfOne & 0xFF), uint8_t(halfOne >> 8)}, {kVertexFormatUNorm8, 1}, {255}, nullptr},
        {"float to an integer", kShaderChannelVertex, {kVertexFormatFloat, 3}, halves, {kVertexFormatUInt8, 4}, {0, 0, 0, 0}, "Unsupported conversion of vertex data (format 0 to 7, dimensions 3 to 4)"},
        {"colour bytes to unsigned bytes", kShaderChannelColor, {kVertexFormatColorUNorm8, 4}, {9, 9, 9, 9}, {kVertexFormatUNorm8, 4}, {0, 0, 0, 0}, "Unsupported conversion of vertex data (format 2 to 3, dimensions 4 to 4)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ChannelFormat from[kShaderChannelCount];
        ChannelFormat to[kShaderChannelCount];
        memcpy(from, kDefaultChannelFormats, sizeof(from));
        memcpy(to, kDefaultChannelFormats, sizeof(to));
        from[c.channel] = c.from;
        to[c.channel] = c.to;
        VertexData source;
        source.Resize(1, 1u << c.channel, 0, kDefaultStreamMasks, from);
        // The channel is alone in its stream, so its pointer is the start of the vertex and the
        // input fills it from there.
        memcpy(source.GetChannelStrideIterator(c.channel).pointer, c.input.data(), c.input.size());
        VertexData destination;
        destination.Resize(1, 1u << c.channel, 0, kDefaultStreamMasks, to);
        ScopedLogCapture log;
        CopyVertexChannels(1, 1u << c.channel, source, destination);
        const uint8_t* out = destination.GetChannelStrideIterator(c.channel).pointer;
        EXPECT_EQ(c.expected, std::vector<uint8_t>(out, out + c.expected.size()));
        // An accepted conversion has to be silent as well as correct, so the log is checked in
        // both branches.
        if (c.error != nullptr)
            EXPECT_EQ(std::vector<std::string> {c.error}, log.Errors());
        else
            EXPECT_TRUE(log.Errors().empty());
    }
}
