/*
 * Runs the append and exact-size modes of the dynamic vertex buffer against a device whose buffers
 * are plain byte vectors. A test takes a chunk with GetChunk, closes it with ReleaseChunk and in
 * some cases draws it, then compares the recorded call strings or draw records with exact
 * expectations. The strings carry target, offset and size, so a changed allocation order or
 * alignment shows up as a text mismatch. Handles are tied to a frame, which is why the fixture
 * begins a new one before each test.
 */
#include "Runtime/GfxDevice/GenericDynamicVBO.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Buffers over plain memory; draws and buffer calls are recorded.
class BufferDevice : public GfxDevice
{
public:
    // Sized from its descriptor at creation. What a chunk writes stays here, so Indices can read
    // it back after the draw.
    struct Buffer : GfxBuffer
    {
        explicit Buffer(const GfxBufferDesc& desc)
            : GfxBuffer(desc), bytes(desc.size) {}
        std::vector<uint8_t> bytes;
    };
    struct Draw
    {
        // Null for a draw without indices.
        GfxBuffer* indexBuffer;
        int indexSize;
        // The first stream handed over, which holds the chunk's own vertices.
        VertexStreamSource stream;
        // A copy, because the caller's array is only borrowed for the length of the call.
        std::vector<DrawBuffersRange> ranges;
        uint32_t channels;
        // The device's default stream, where one follows the chunk's.
        VertexStreamSource defaults;
    };

    BufferDevice()
        : GfxDevice(11) {}
    // Called here and not left to the base destructor, because virtual calls made from there no
    // longer reach this class's overrides.
    ~BufferDevice() override { ReleaseDefaultDeviceResources(); }
    // The initial data is ignored and the bytes start as zero. Registering the buffer puts it in
    // the list that the last test expects to be empty again.
    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void*) override
    {
        Buffer* buffer = new Buffer(desc);
        RegisterBuffer(buffer);
        calls.push_back("create " + std::to_string(desc.target) + " " + std::to_string(desc.size) + " usage " + std::to_string(desc.usage));
        return buffer;
    }
    // The text is built before the base class takes the buffer, as its descriptor is not to be
    // read afterwards. A null buffer is passed on unrecorded.
    void DeleteBuffer(GfxBuffer* buffer) override
    {
        if (buffer != nullptr)
            calls.push_back("release " + std::to_string(buffer->GetDesc().target) + " " + std::to_string(buffer->GetSize()));
        GfxDevice::DeleteBuffer(buffer);
    }
    // A range may end exactly at the buffer's size: 16 bytes at 48 fit into 64, 16 at 49 give
    // null. The call is recorded before that check, so a refused write shows up too.
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override
    {
        Buffer& b = *static_cast<Buffer*>(buffer);
        calls.push_back("write " + std::to_string(b.GetDesc().target) + " at " + std::to_string(offset) + " " + std::to_string(size));
        return offset + size <= b.bytes.size() ? b.bytes.data() + offset : nullptr;
    }
    // Nothing is copied here, since the writer already worked directly on the buffer's bytes.
    void EndBufferWrite(GfxBuffer* buffer, size_t bytes) override
    {
        calls.push_back("end " + std::to_string(buffer->GetDesc().target) + " " + std::to_string(bytes));
    }
    void DrawBuffers(GfxBuffer* indexBuffer, int indexSize, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
        int rangeCount, VertexDeclaration*, uint32_t channels, int) override
    {
        // A failed ASSERT returns from this method, so a draw with another stream count leaves no
        // record.
        ASSERT_TRUE(streamCount == 1 || streamCount == 2) << streamCount;
        draws.push_back(Draw {indexBuffer, indexSize, streams[0], std::vector<DrawBuffersRange>(ranges, ranges + rangeCount), channels,
            streamCount == 2 ? streams[1] : VertexStreamSource {}});
    }
    // Reads the first range of an indexed draw as 16-bit indices. The index buffer must not be
    // null, and the start is a byte offset, not an index number.
    static std::vector<uint16_t> Indices(const Draw& draw)
    {
        const std::vector<uint8_t>& bytes = static_cast<const Buffer*>(draw.indexBuffer)->bytes;
        const DrawBuffersRange& range = draw.ranges[0];
        std::vector<uint16_t> out(range.indexCount);
        memcpy(out.data(), bytes.data() + range.firstIndexByte, out.size() * 2);
        return out;
    }

    std::vector<std::string> calls;
    std::vector<Draw> draws;
};

// Only its address matters: the device above ignores the declaration it is handed.
struct DummyDeclaration : VertexDeclaration
{
};

class GenericDynamicVBOTests : public ::testing::Test
{
protected:
    // Every test starts in a frame of its own, with no chunk of an earlier test valid.
    void SetUp() override { DynamicVBO::StartNewFrame(device); }

    // Outlives the GenericDynamicVBO objects, which are locals of the test bodies and return their
    // buffers to it when destroyed.
    BufferDevice device;
    DummyDeclaration declaration;
};

TEST_F(GenericDynamicVBOTests, AnEmptyChunkSucceedsWithoutMemoryAndAValidHandleKeepsItsPointers)
{
    GenericDynamicVBO vbo(device, GenericDynamicVBO::kModeAppend, 1024, 256);
    DynamicVBOChunkHandle fresh;
    // Zero vertices and zero indices count as success, and the device sees no call at all.
    ASSERT_TRUE(vbo.GetChunk(12, 0, 2, 0, 0, &fresh));
    EXPECT_EQ(nullptr, fresh.vertexAddress);
    EXPECT_EQ(nullptr, fresh.indexAddress);
    EXPECT_TRUE(vbo.IsHandleValid(fresh));
    EXPECT_TRUE(device.calls.empty());

    DynamicVBOChunkHandle used;
    ASSERT_TRUE(vbo.GetChunk(12, 3, 2, 3, 0, &used));
    ASSERT_NE(nullptr, used.vertexAddress);
    void* const vertices = used.vertexAddress;
    const int32_t id = used.chunkIndex;
    // Asking for nothing through a handle that is still valid must not reset it: address and chunk
    // index stay those of the three-vertex chunk.
    ASSERT_TRUE(vbo.GetChunk(12, 0, 2, 0, 0, &used));
    EXPECT_EQ(vertices, used.vertexAddress);
    EXPECT_EQ(id, used.chunkIndex);
}

TEST_F(GenericDynamicVBOTests, QuadsWithWideIndicesFailAndLeaveANullHandle)
{
    GenericDynamicVBO vbo(device, GenericDynamicVBO::kModeAppend, 1024, 256);
    DynamicVBOChunkHandle handle;
    // The third argument is the index size. Quads with 4-byte indices are refused, while the
    // 2-byte quads of the next test work.
    EXPECT_FALSE(vbo.GetChunk(12, 4, 4, 4, DynamicVBO::kRenderModeQuads, &handle));
    EXPECT_EQ(nullptr, handle.vertexAddress);
    EXPECT_EQ(nullptr, handle.indexAddress);
    // The failed request must not leave a chunk open.
    EXPECT_FALSE(vbo.IsChunkInProgress());
}

// Four corners a, b, c, d turn into the triangles a b c and a c d. Without indices the corners are
// the vertices in order, and corners that do not complete a quad are dropped.
TEST_F(GenericDynamicVBOTests, QuadsBecomeTrianglesAtRelease)
{
    struct Case
    {
        uint32_t vertices;
        uint32_t indices;
        // Goes into the chunk's index memory before the release; empty where the release has to
        // make the indices itself.
        std::vector<uint16_t> written;
        std::vector<uint16_t> drawn;
    };
    // Six vertices hold one whole quad, so six indices come out and vertices 4 and 5 go unused.
    // Three vertices hold none. Seven indices give one quad, and the trailing 0, 1, 2 disappear.
    const Case cases[] = {
        {6, 0, {}, {0, 1, 2, 0, 2, 3}},
        {3, 0, {}, {}},
        {8, 8, {4, 5, 6, 7, 0, 1, 2, 3}, {4, 5, 6, 4, 6, 7, 0, 1, 2, 0, 2, 3}},
        {8, 7, {4, 5, 6, 7, 0, 1, 2}, {4, 5, 6, 4, 6, 7}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.vertices << " vertices, " << c.indices << " indices");
        // A new object for each case, so no case depends on how far an earlier one filled the
        // buffers.
        GenericDynamicVBO vbo(device, GenericDynamicVBO::kModeAppend, 1024, 256);
        device.draws.clear();
        DynamicVBOChunkHandle handle;
        ASSERT_TRUE(vbo.GetChunk(12, c.vertices, 2, c.indices, DynamicVBO::kRenderModeQuads, &handle));
        if (c.indices != 0)
            memcpy(handle.indexAddress, c.written.data(), c.written.size() * 2);
        vbo.ReleaseChunk(handle, c.vertices, c.indices);
        vbo.DrawChunk(handle, 1, 1, &declaration);
        // A chunk without a whole quad must issue no draw, not a draw with zero indices.
        if (c.drawn.empty())
        {
            EXPECT_TRUE(device.draws.empty());
            continue;
        }
        ASSERT_EQ(1u, device.draws.size());
        // The chunk was requested in quads mode, but the range must carry the mode of the
        // triangles it was turned into.
        EXPECT_EQ(0, device.draws[0].ranges[0].topology);
        EXPECT_EQ(c.drawn, BufferDevice::Indices(device.draws[0]));
    }
}

TEST_F(GenericDynamicVBOTests, AppendedChunksShareABufferAndDrawFromTheirOffsets)
{
    GenericDynamicVBO vbo(device, GenericDynamicVBO::kModeAppend, 1024, 256);
    DynamicVBOChunkHandle first, second;
    ASSERT_TRUE(vbo.GetChunk(12, 3, 2, 3, 0, &first));
    vbo.ReleaseChunk(first, 3, 3);
    // 20-byte vertices after 36 bytes start at byte 40, vertex 2.
    ASSERT_TRUE(vbo.GetChunk(20, 3, 2, 3, 0, &second));
    const uint16_t indices[3] = {0, 1, 2};
    memcpy(second.indexAddress, indices, sizeof(indices));
    vbo.ReleaseChunk(second, 3, 3);
    EXPECT_EQ(1u, vbo.GetVertexBuffers().size());
    EXPECT_EQ(1u, vbo.GetIndexBuffers().size());
    // Each release ends the vertex write first, then the index write. The second index write
    // starts at 20 although only 6 bytes are used: 20 is the next multiple of the 20-byte vertex
    // stride.
    EXPECT_EQ((std::vector<std::string> {"create 1 1024 usage 2", "write 1 at 0 36", "create 2 256 usage 2", "write 2 at 0 6", "end 1 36",
                  "end 2 6", "write 1 at 40 60", "write 2 at 20 6", "end 1 60", "end 2 6"}),
        device.calls);
    vbo.DrawChunk(second, 1, 1, &declaration);
    ASSERT_EQ(1u, device.draws.size());
    const BufferDevice::Draw& draw = device.draws[0];
    EXPECT_EQ(20u, draw.stream.stride);
    EXPECT_EQ(2, draw.indexSize);
    // Byte 40 divided by the stride of 20. The base vertex carries the chunk's position, so the
    // indices written stay relative to the chunk, as the last check shows.
    EXPECT_EQ(2u, draw.ranges[0].baseVertex);
    EXPECT_EQ(20u, draw.ranges[0].firstIndexByte);
    EXPECT_EQ(3u, draw.ranges[0].indexCount);
    EXPECT_EQ((std::vector<uint16_t> {0, 1, 2}), BufferDevice::Indices(draw));
}

TEST_F(GenericDynamicVBOTests, RangesDrawPartsOfAChunk)
{
    GenericDynamicVBO vbo(device, GenericDynamicVBO::kModeAppend, 1024, 256);
    DynamicVBOChunkHandle handle;
    // Six vertices without indices in mode 3; the ranges below are expected to come out with that
    // mode as their topology.
    ASSERT_TRUE(vbo.GetChunk(12, 6, 0, 0, 3, &handle));
    vbo.ReleaseChunk(handle, 6, 0);
    // The second field is a byte offset into the chunk: 24 bytes at a stride of 12 make the second
    // range start at vertex 2.
    const DynamicVBODrawRange ranges[2] = {{12, 0, 2, 0, 0, 0}, {12, 24, 4, 0, 0, 0}};
    vbo.DrawChunk(handle, 1, 1, &declaration, ranges, 2);
    ASSERT_EQ(1u, device.draws.size());
    const BufferDevice::Draw& draw = device.draws[0];
    EXPECT_EQ(nullptr, draw.indexBuffer);
    ASSERT_EQ(2u, draw.ranges.size());
    EXPECT_EQ(3, draw.ranges[1].topology);
    EXPECT_EQ(0u, draw.ranges[0].firstVertex);
    EXPECT_EQ(2u, draw.ranges[1].firstVertex);
    EXPECT_EQ(4u, draw.ranges[1].vertexCount);
}

TEST_F(GenericDynamicVBOTests, AChunkIsDrawnWithEveryChannelThePassWantsWhetherOrNotItsVerticesHaveThem)
{
    // The device numbers the vertex attributes over the channels it is handed, as the programs
    // number their inputs: a channel left out would move the later ones into its attribute.
    struct Case
    {
        uint32_t wanted, present;
    };
    // In the first case only 0x09 is common to both masks, yet 0x0D has to arrive. In the second
    // the extra bit 0x02 of the chunk must not be added.
    const Case cases[] = {
        {0x0Du, 0x09u}, // position, colour and first texture coordinates wanted; no colour
        {0x0Du, 0x0Fu}, // normals the pass does not read
        {0x8Fu, 0x01u}, // positions only
        {0x09u, 0x09u},
    };
    GenericDynamicVBO vbo(device, GenericDynamicVBO::kModeAppend, 1024, 256);
    for (const Case& c : cases)
    {
        DynamicVBOChunkHandle handle;
        ASSERT_TRUE(vbo.GetChunk(20, 3, 0, 0, 0, &handle));
        vbo.ReleaseChunk(handle, 3, 0);
        device.draws.clear();
        vbo.DrawChunk(handle, c.wanted, c.present, &declaration);
        ASSERT_EQ(1u, device.draws.size()) << c.wanted << " " << c.present;
        EXPECT_EQ(c.wanted, device.draws[0].channels) << c.present;
    }
}

// Bit 0x04 is the one that decides here: wanted but not present, it brings in a second stream.
// Texture coordinates that are missing in the same way bring none.
TEST_F(GenericDynamicVBOTests, AWantedColourTheChunkLacksIsReadFromADefaultStreamReachingPastTheChunksVertices)
{
    struct Case
    {
        uint32_t wanted, present;
        bool defaults;
    };
    const Case cases[] = {
        {0x0Du, 0x09u, true}, // colour wanted, the vertices have none
        {0x8Fu, 0x01u, true},
        {0x0Du, 0x0Du, false}, // the vertices have their own
        {0x09u, 0x01u, false}, // texture coordinates are no default channel
    };
    // Default elements one after another, as where the device takes no zero stride.
    const bool zeroStride = GetGraphicsCaps().hasZeroStrideVertexStreams;
    // This changes the object that GetGraphicsCaps hands out to its other callers too, so the
    // value saved above is put back after the loops.
    GetGraphicsCaps().hasZeroStrideVertexStreams = false;
    GenericDynamicVBO vbo(device, GenericDynamicVBO::kModeAppend, 4096, 256);
    for (const bool indexed : {false, true})
        for (const Case& c : cases)
        {
            // A chunk ahead of it puts the drawn one past the buffer's start.
            DynamicVBOChunkHandle ahead, handle;
            // Five vertices of 20 bytes put the next chunk at vertex 5 or later, so a default
            // stream sized for three vertices alone would be too short.
            ASSERT_TRUE(vbo.GetChunk(20, 5, 2, 0, 0, &ahead));
            vbo.ReleaseChunk(ahead, 5, 0);
            ASSERT_TRUE(vbo.GetChunk(20, 3, 2, indexed ? 3 : 0, 0, &handle));
            vbo.ReleaseChunk(handle, 3, indexed ? 3 : 0);
            device.draws.clear();
            vbo.DrawChunk(handle, c.wanted, c.present, &declaration);
            ASSERT_EQ(1u, device.draws.size());
            const BufferDevice::Draw& draw = device.draws[0];
            EXPECT_EQ(c.wanted, draw.channels);
            if (!c.defaults)
            {
                EXPECT_EQ(nullptr, draw.defaults.buffer) << c.wanted << " " << c.present;
                continue;
            }
            ASSERT_NE(nullptr, draw.defaults.buffer) << c.wanted << " " << c.present;
            VertexStreamSource expected;
            // Asked of the same device, so a draw that took its defaults from another buffer shows
            // up as a different pointer.
            device.GetDefaultVertexBuffer(expected, 0, 1);
            EXPECT_EQ(expected.buffer, draw.defaults.buffer);
            EXPECT_EQ(16u, draw.defaults.stride);
            const DrawBuffersRange& range = draw.ranges[0];
            // One past the highest vertex read. Summing all three fields gives the same answer
            // whether the chunk's start is carried by the base vertex or by the first vertex.
            const uint32_t last = range.baseVertex + range.firstVertex + range.vertexCount;
            EXPECT_GE(last, 8u) << indexed;
            // With a stride of 16 each vertex reads its own element: in the first round 5 + 3 = 8
            // vertices need at least 128 bytes.
            EXPECT_GE(draw.defaults.buffer->GetSize(), size_t(last) * 16) << indexed;
        }
    GetGraphicsCaps().hasZeroStrideVertexStreams = zeroStride;
}

// A write has to end before the buffer's end, not at it. The first two chunks reach 32 and 48
// bytes; the third would end at exactly 64 and starts at offset 0 of a second buffer.
TEST_F(GenericDynamicVBOTests, AChunkThatExactlyFillsTheBufferMovesToTheNext)
{
    GenericDynamicVBO vbo(device, GenericDynamicVBO::kModeAppend, 64, 64);
    DynamicVBOChunkHandle first, second, third;
    ASSERT_TRUE(vbo.GetChunk(16, 2, 2, 0, 0, &first));
    vbo.ReleaseChunk(first, 2, 0);
    ASSERT_TRUE(vbo.GetChunk(16, 1, 2, 0, 0, &second));
    vbo.ReleaseChunk(second, 1, 0);
    EXPECT_EQ(1u, vbo.GetVertexBuffers().size());
    // 48 bytes written: 16 more fill the buffer exactly.
    ASSERT_TRUE(vbo.GetChunk(16, 1, 2, 0, 0, &third));
    EXPECT_EQ(2u, vbo.GetVertexBuffers().size());
    EXPECT_EQ("write 1 at 0 16", device.calls.back());
    // A chunk larger than the first size gets a power-of-two buffer.
    vbo.ReleaseChunk(third, 1, 0);
    DynamicVBOChunkHandle large;
    ASSERT_TRUE(vbo.GetChunk(12, 10, 2, 0, 0, &large));
    // Ten vertices of 12 bytes are 120 bytes, rounded up to 128. The entry is second to last
    // because the write follows the creation.
    EXPECT_EQ("create 1 128 usage 2", device.calls[device.calls.size() - 2]);
}

TEST_F(GenericDynamicVBOTests, AHandleOfAnEarlierFrameGetsANewChunk)
{
    GenericDynamicVBO vbo(device, GenericDynamicVBO::kModeAppend, 1024, 256);
    DynamicVBOChunkHandle handle, other;
    ASSERT_TRUE(vbo.GetChunk(12, 3, 2, 0, 0, &handle));
    ASSERT_TRUE(vbo.GetChunk(12, 3, 2, 0, 0, &other));
    vbo.ReleaseChunk(handle, 3, 0);
    vbo.ReleaseChunk(other, 3, 0);
    // Chunks of one frame are numbered one after another.
    EXPECT_EQ(handle.chunkIndex + 1, other.chunkIndex);
    const uint32_t frame = vbo.GetFrame();
    // The device's end-of-frame hook reaches its own object; this one is told directly.
    DynamicVBO::StartNewFrame(device);
    // Takes the number read before the frame changed; afterwards GetFrame is one higher.
    vbo.NewFrame(frame);
    EXPECT_EQ(frame + 1, vbo.GetFrame());
    EXPECT_FALSE(vbo.IsHandleValid(other));
    // An old handle draws nothing.
    vbo.DrawChunk(other, 1, 1, &declaration);
    EXPECT_TRUE(device.draws.empty());
    ASSERT_TRUE(vbo.GetChunk(12, 3, 2, 0, 0, &other));
    // Chunk numbers start again at 0 in the new frame, so an index alone cannot tell an old handle
    // from a new one.
    EXPECT_EQ(0, other.chunkIndex);
    EXPECT_TRUE(vbo.IsHandleValid(other));
}

TEST_F(GenericDynamicVBOTests, ExactSizeModeGivesEachChunkItsOwnBufferSlot)
{
    // Initial sizes of zero do here, because each buffer is created at its chunk's size: 3
    // vertices of 12 bytes make 36.
    GenericDynamicVBO vbo(device, GenericDynamicVBO::kModeExactSize, 0, 0);
    DynamicVBOChunkHandle first, second;
    ASSERT_TRUE(vbo.GetChunk(12, 3, 2, 0, 0, &first));
    vbo.ReleaseChunk(first, 3, 0);
    ASSERT_TRUE(vbo.GetChunk(12, 2, 2, 0, 0, &second));
    vbo.ReleaseChunk(second, 2, 0);
    EXPECT_EQ(2u, vbo.GetVertexBuffers().size());
    vbo.NewFrame(vbo.GetFrame());
    // Drops the first frame's calls, so the list below holds only what the reused slot causes.
    device.calls.clear();
    // The next frame starts at slot 1, whose 24-byte buffer is replaced by one of 36.
    DynamicVBOChunkHandle next;
    ASSERT_TRUE(vbo.GetChunk(12, 3, 2, 0, 0, &next));
    // The buffer that is too small is released before its replacement is created.
    EXPECT_EQ((std::vector<std::string> {"release 1 24", "create 1 36 usage 1", "write 1 at 0 36"}), device.calls);
}

TEST_F(GenericDynamicVBOTests, TheBuffersGoBackToTheDeviceWithTheObject)
{
    {
        // The inner scope ends this object's life while the device still exists to record the
        // releases.
        GenericDynamicVBO vbo(device, GenericDynamicVBO::kModeAppend, 1024, 256);
        DynamicVBOChunkHandle handle;
        ASSERT_TRUE(vbo.GetChunk(12, 3, 2, 3, 0, &handle));
        vbo.ReleaseChunk(handle, 3, 3);
        device.calls.clear();
    }
    // The vertex buffer goes back first, then the index buffer; the order is part of the
    // expectation.
    EXPECT_EQ((std::vector<std::string> {"release 1 1024", "release 2 256"}), device.calls);
    EXPECT_TRUE(device.GetBufferList().empty());
}
}
