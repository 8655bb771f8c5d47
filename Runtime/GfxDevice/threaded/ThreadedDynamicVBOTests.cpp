// The client's dynamic vertex buffer: chunks filled on the main thread reach the real device's
// buffer with their bytes and draws, keyed by the client's handles; what draws nothing sends nothing.
#include "Runtime/GfxDevice/DynamicVBOTesting.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <numeric>

namespace threaded_dynamic_vbo_tests
{
namespace
{
// A device whose dynamic buffer keeps its chunks and draws in memory, where the tests read them
// back.
class VBODevice : public GfxThreadableDevice
{
public:
    VBODevice()
        : GfxThreadableDevice(4) {}

    DynamicVBO* CreateDynamicVBO() override { return new MemoryDynamicVBO(); }
    // The downcast holds as long as GetDynamicVBO returns the object that CreateDynamicVBO made.
    MemoryDynamicVBO& VBO() { return static_cast<MemoryDynamicVBO&>(GetDynamicVBO()); }
    bool IsValidState() override { return valid; }
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override
    {
        // A new layout gets an empty entry that is filled at once. Equal layouts then give the
        // same pointer, which lets tests compare declarations by address.
        std::unique_ptr<VertexDeclaration>& declaration = m_Declarations[layout];
        if (!declaration)
            declaration = std::make_unique<VertexDeclaration>();
        return declaration.get();
    }

    bool valid = true;

private:
    std::map<VertexChannelsLayout, std::unique_ptr<VertexDeclaration>> m_Declarations;
};

// Byte i is seed + 7i modulo 256, so seed 3 gives 3, 10, 17. As 7 is odd, the values repeat only
// after 256 bytes, and a piece that arrives shifted or out of place shows up in the comparison.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(seed + i * 7);
    return bytes;
}

// One fixed layout, so the client's wrapper and the test's own lookup in the device lead to the
// same real declaration.
VertexChannelsLayout PositionLayout()
{
    VertexChannelsLayout layout;
    layout.channels[0] = VertexChannelInfo {0, 0, 0, 3};
    return layout;
}

// Replays what the client wrote on this thread, up to here.
void Replay(GfxDeviceClient& client)
{
    // The stop command comes last, so Run returns to the test once the commands before it are
    // replayed.
    client.WriteCommand(kGfxCmd_StopStream);
    client.SubmitCommands();
    client.GetWorker()->Run(client.GetCommandQueue());
}
}

TEST(ThreadedDynamicVBOTests, ChunkBytesAndDrawsReachTheRealBufferUnderTheClientsHandle)
{
    // Vertices in several streamed pieces, indices in one.
    struct Case
    {
        uint32_t vertices, indices;
        bool ranges;
    };
    for (const Case c : {Case {3, 0, false}, Case {1000, 6, false}, Case {40, 12, true}})
    {
        SCOPED_TRACE(c.vertices);
        VBODevice device;
        GfxDeviceClient client(&device, true, 64 * 1024);
        DynamicVBO& vbo = client.GetDynamicVBO();
        // The static casts to ThreadedDynamicVBO further down rely on this.
        ASSERT_NE(nullptr, dynamic_cast<ThreadedDynamicVBO*>(&vbo));
        DynamicVBOChunkHandle chunk;
        ASSERT_TRUE(vbo.GetChunk(12, c.vertices, 2, c.indices, 0, &chunk));
        const std::vector<uint8_t> vertices = Pattern(12 * c.vertices, 3);
        const std::vector<uint8_t> indices = Pattern(2 * c.indices, 9);
        memcpy(chunk.vertexAddress, vertices.data(), vertices.size());
        if (c.indices != 0)
            memcpy(chunk.indexAddress, indices.data(), indices.size());
        vbo.ReleaseChunk(chunk, c.vertices, c.indices);
        // The staging memory goes with the release.
        EXPECT_EQ(0u, static_cast<ThreadedDynamicVBO&>(vbo).GetVertexStagingCapacity());
        VertexDeclaration* declaration = client.GetVertexDeclaration(PositionLayout());
        // The third value is the vertex count. Its 3 differs from the 40 vertices of the chunk, so
        // the last check can tell a range draw from a draw of the whole chunk.
        const DynamicVBODrawRange range {12, 12, 3, 2, 2, c.indices / 2};
        vbo.DrawChunk(chunk, 1, 1, declaration, c.ranges ? &range : nullptr, c.ranges ? 1 : 0);
        // The draw is still only a command in the stream: the device sees nothing until the
        // replay.
        EXPECT_EQ(0u, device.VBO().draws.size());
        Replay(client);

        MemoryDynamicVBO& real = device.VBO();
        // The real buffer files the chunk under the client's index, so it holds entries up to and
        // including that index.
        ASSERT_EQ(size_t(chunk.chunkIndex) + 1, real.chunks.size());
        EXPECT_EQ(vertices, real.Of(chunk).vertices);
        EXPECT_EQ(indices, real.Of(chunk).indices);
        EXPECT_EQ(c.vertices, real.Of(chunk).desc.vertexCount);
        ASSERT_EQ(1u, real.draws.size());
        EXPECT_EQ(chunk.chunkIndex, real.draws[0].chunk);
        // The draw must arrive with the device's own declaration, not with the wrapper that the
        // client handed out.
        EXPECT_EQ(device.GetVertexDeclaration(PositionLayout()), real.draws[0].declaration);
        // A draw without ranges is recorded as one range over the whole chunk, so both kinds of
        // case are checked the same way.
        ASSERT_EQ(1u, real.draws[0].ranges.size());
        EXPECT_EQ(c.ranges ? 3u : c.vertices, real.draws[0].ranges[0].vertexCount);
    }
}

TEST(ThreadedDynamicVBOTests, WhatDrawsNothingSendsNothing)
{
    VBODevice device;
    GfxDeviceClient client(&device, true, 64 * 1024);
    DynamicVBO& vbo = client.GetDynamicVBO();
    DynamicVBOChunkHandle shipped;
    ASSERT_TRUE(vbo.GetChunk(12, 3, 0, 0, 0, &shipped));
    memset(shipped.vertexAddress, 1, 36);
    vbo.ReleaseChunk(shipped, 3, 0);
    // A first range with no vertices, though the next has some.
    const DynamicVBODrawRange ranges[2] = {{12, 0, 0, 0, 0, 0}, {12, 0, 3, 0, 0, 0}};
    vbo.DrawChunk(shipped, 1, 1, nullptr, ranges, 2);
    // Nothing asked: true with no memory.
    DynamicVBOChunkHandle empty;
    ASSERT_TRUE(vbo.GetChunk(12, 0, 2, 0, 0, &empty));
    EXPECT_EQ(nullptr, empty.vertexAddress);
    EXPECT_EQ(nullptr, empty.indexAddress);
    vbo.ReleaseChunk(empty, 0, 0);
    // Without ranges, the last chunk released had no vertices.
    vbo.DrawChunk(shipped, 1, 1, nullptr);
    // Vertices but no indices after indices were asked for.
    DynamicVBOChunkHandle noIndices;
    ASSERT_TRUE(vbo.GetChunk(12, 3, 2, 3, 0, &noIndices));
    // The 6 bytes of index staging are not empty, so the release drops the vertices too and frees
    // both arrays.
    vbo.ReleaseChunk(noIndices, 3, 0);
    EXPECT_EQ(0u, static_cast<ThreadedDynamicVBO&>(vbo).GetIndexStagingCapacity());
    Replay(client);
    // Only the first chunk arrived, and no draw.
    EXPECT_EQ(size_t(shipped.chunkIndex) + 1, device.VBO().chunks.size());
    // The dropped chunk had a higher index, so the chunk count above would be larger if it had
    // been sent.
    EXPECT_LT(shipped.chunkIndex, noIndices.chunkIndex);
    EXPECT_TRUE(device.VBO().draws.empty());
}

// The client still records and sends 6,000 vertex bytes and 12 index bytes. The replay has to read
// past them although the device takes none.
TEST(ThreadedDynamicVBOTests, OnALostDeviceTheBytesAreConsumedAndNothingIsDrawn)
{
    VBODevice device;
    device.valid = false;
    GfxDeviceClient client(&device, true, 64 * 1024);
    DynamicVBO& vbo = client.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(vbo.GetChunk(12, 500, 2, 6, 0, &chunk));
    vbo.ReleaseChunk(chunk, 500, 6);
    vbo.DrawChunk(chunk, 1, 1, nullptr);
    // The stream stays in step: the next command replays.
    client.SetDeviceWord(5);
    Replay(client);
    EXPECT_TRUE(device.VBO().chunks.empty());
    EXPECT_TRUE(device.VBO().draws.empty());
    // Chunk bytes left unread would be taken for the next command, and this value would not
    // arrive.
    EXPECT_EQ(5, device.GetDeviceWord());
}

TEST(ThreadedDynamicVBOTests, ADirectClientForwardsEveryCallUnchanged)
{
    VBODevice device;
    // With false the client does not record, so the calls below act on the device at once and no
    // replay is needed.
    GfxDeviceClient client(&device, false);
    DynamicVBO& vbo = client.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(vbo.GetChunk(12, 3, 2, 3, 0, &chunk));
    // The memory is the real buffer's own.
    MemoryDynamicVBO& real = device.VBO();
    EXPECT_EQ(real.Of(chunk).vertices.data(), chunk.vertexAddress);
    memset(chunk.vertexAddress, 0x5A, 36);
    vbo.ReleaseChunk(chunk, 3, 3);
    // The release reached the real buffer directly and committed the chunk once.
    EXPECT_EQ(1, real.commits);
    vbo.DrawChunk(chunk, 1, 1, client.GetVertexDeclaration(PositionLayout()));
    ASSERT_EQ(1u, real.draws.size());
    EXPECT_EQ(device.GetVertexDeclaration(PositionLayout()), real.draws[0].declaration);
}

// The 240,000 vertex bytes are many times the 16,384 bytes of the ring, so they can pass only
// while the worker thread reads what this thread writes.
TEST(ThreadedDynamicVBOTests, AChunkLargerThanTheRingPassesToTheRenderThread)
{
    VBODevice device;
    std::vector<uint8_t> vertices(12 * 20000);
    std::iota(vertices.begin(), vertices.end(), uint8_t(1));
    // Declared outside the block because the handle is still needed after the client is gone.
    DynamicVBOChunkHandle chunk;
    {
        GfxDeviceClient client(&device, true, 16 * 1024);
        client.StartWorkerThread();
        DynamicVBO& vbo = client.GetDynamicVBO();
        ASSERT_TRUE(vbo.GetChunk(12, 20000, 0, 0, 0, &chunk));
        memcpy(chunk.vertexAddress, vertices.data(), vertices.size());
        vbo.ReleaseChunk(chunk, 20000, 0);
        vbo.DrawChunk(chunk, 1, 1, nullptr);
        // The wait ensures that the worker has handled the upload and the draw before the results
        // are read.
        client.FinishRenderingAndWait();
    }
    MemoryDynamicVBO& real = device.VBO();
    ASSERT_LT(size_t(chunk.chunkIndex), real.chunks.size());
    EXPECT_EQ(vertices, real.Of(chunk).vertices);
    ASSERT_EQ(1u, real.draws.size());
    EXPECT_EQ(chunk.chunkIndex, real.draws[0].chunk);
}

TEST(ThreadedDynamicVBOTests, ADisplayListDrawsItsChunkAgainInALaterFrame)
{
    const std::vector<uint8_t> vertices = Pattern(12 * 6, 5);
    for (bool threaded : {true, false})
    {
        SCOPED_TRACE(threaded);
        VBODevice device;
        GfxDeviceClient client(&device, threaded, 64 * 1024);
        // Only the threaded client has commands to replay; the direct one has already acted on the
        // device.
        auto replay = [&] {
            if (threaded)
                Replay(client);
        };
        DynamicVBO& vbo = client.GetDynamicVBO();
        ASSERT_TRUE(client.BeginRecording());
        DynamicVBOChunkHandle chunk;
        ASSERT_TRUE(vbo.GetChunk(12, 6, 0, 0, 0, &chunk));
        memcpy(chunk.vertexAddress, vertices.data(), vertices.size());
        vbo.ReleaseChunk(chunk, 6, 0);
        vbo.DrawChunk(chunk, 1, 1, client.GetVertexDeclaration(PositionLayout()));
        GfxDisplayList* list = nullptr;
        ASSERT_TRUE(client.EndRecording(&list));
        ASSERT_NE(nullptr, list);
        replay();
        MemoryDynamicVBO& real = device.VBO();
        // Recording a list also carries out its commands, so there is one draw before the first
        // Call.
        ASSERT_EQ(1u, real.draws.size());
        // Two later frames: each call receives the bytes again and draws them.
        for (int frame = 1; frame <= 2; ++frame)
        {
            SCOPED_TRACE(frame);
            DynamicVBO::StartNewFrame(client);
            replay();
            // The new frame has emptied the real buffer, so the list must bring the vertex bytes
            // itself.
            ASSERT_TRUE(real.chunks.empty());
            list->Call();
            replay();
            // One draw from the recording plus one for each Call: 2 after the first frame, 3 after
            // the second.
            ASSERT_EQ(size_t(frame) + 1, real.draws.size());
            const MemoryDynamicVBO::Draw& draw = real.draws.back();
            // The chunk is found through the draw record, since a Call need not reuse the index of
            // the recorded handle.
            ASSERT_LT(size_t(draw.chunk), real.chunks.size());
            EXPECT_EQ(vertices, real.chunks[size_t(draw.chunk)].vertices);
            ASSERT_EQ(1u, draw.ranges.size());
            EXPECT_EQ(6u, draw.ranges[0].vertexCount);
        }
        // The list goes before the client and the device, which end with this pass of the loop.
        list->Release();
    }
}
}
