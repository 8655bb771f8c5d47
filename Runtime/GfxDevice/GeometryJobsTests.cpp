/*
 * Checks how batches are laid out in a chunk, when that chunk is released, and how job buffers are
 * mapped and unmapped. The device and its dynamic buffer record their calls as text, which the
 * tests compare in order. The fixture's tests read job results straight after scheduling, so they
 * expect the jobs to have run by then. The last test starts worker threads and checks that
 * finishing a batch really waits for them.
 */
#include "Runtime/GfxDevice/GeometryJobs.h"

#include "Runtime/GfxDevice/DynamicVBOTesting.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Jobs/Jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Hands out chunks from its own memory and records the calls.
class RecordingVBO : public MemoryDynamicVBO
{
public:
    // Recorded before the request is forwarded, as vertex stride x count, then index size x count,
    // so even a request that fails leaves a trace.
    bool GetChunk(uint32_t stride, uint32_t vertexCount, uint32_t indexSize, uint32_t indexCount, int mode, DynamicVBOChunkHandle* handle) override
    {
        calls.push_back("get " + std::to_string(stride) + "x" + std::to_string(vertexCount) + " " + std::to_string(indexSize) + "x" + std::to_string(indexCount));
        return MemoryDynamicVBO::GetChunk(stride, vertexCount, indexSize, indexCount, mode, handle);
    }
    void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) override
    {
        calls.push_back("release " + std::to_string(vertexCount) + " " + std::to_string(indexCount));
        MemoryDynamicVBO::ReleaseChunk(handle, vertexCount, indexCount);
    }

    std::vector<std::string> calls;
};

class GeometryJobDevice : public GfxDevice
{
public:
    GeometryJobDevice()
        : GfxDevice(11) {}
    // The pointer is kept for the tests. It stays null until something asks the device for its
    // dynamic buffer, which is why tests that expect no chunk accept null.
    DynamicVBO* CreateDynamicVBO() override { return vbo = new RecordingVBO(); }
    // One vector backs every mapping, so a second map invalidates the address of the first; the
    // test that uses it maps a single range.
    void* BeginBufferWrite(GfxBuffer*, size_t offset, size_t size) override
    {
        writes.push_back("map " + std::to_string(offset) + " " + std::to_string(size));
        memory.assign(size, 0);
        return memory.data();
    }
    void EndBufferWrite(GfxBuffer*, size_t size) override { writes.push_back("unmap " + std::to_string(size)); }

    RecordingVBO* vbo = nullptr;
    std::vector<std::string> writes;
    std::vector<uint8_t> memory;
};

// A plain counter that SetUp resets; the job that runs on worker threads uses an atomic one
// instead.
int g_Jobs = 0;
void CountJob(void*, unsigned)
{
    ++g_Jobs;
}

void FillJob(void* data)
{
    GeometryJobOutput& output = *static_cast<GeometryJobOutput*>(data);
    // The address is null when the range could not be mapped, so it is tested before the write.
    if (output.vertices != nullptr)
        static_cast<uint8_t*>(output.vertices)[0] = 7;
}

class GeometryJobsTests : public ::testing::Test
{
protected:
    void SetUp() override { g_Jobs = 0; }

    // Declared before the state, so it is destroyed after it.
    GeometryJobDevice device;
    GeometryJobState state;
    DynamicVBOChunkHandle handle;
};

TEST_F(GeometryJobsTests, ABatchChunkTakesTheCommonStrideAndAlignsEachJobsPiece)
{
    GeometryJobInstruction descriptors[2];
    descriptors[0].vertexCount = 3;
    descriptors[0].vertexStride = 12;
    descriptors[1].vertexCount = 2;
    descriptors[1].vertexStride = 16;
    descriptors[1].indexCount = 6;
    descriptors[1].indexSize = 2;
    state.ScheduleGeometryJobs(device, &CountJob, nullptr, nullptr, descriptors, 2, 0, &handle);
    ASSERT_NE(nullptr, device.vbo);
    // 36 bytes, then from 48 on 32 more: 80 bytes are two vertices of 48.
    EXPECT_EQ((std::vector<std::string> {"get 48x2 2x6"}), device.vbo->calls);
    EXPECT_EQ(handle.vertexAddress, descriptors[0].vertexDest);
    EXPECT_EQ(static_cast<uint8_t*>(handle.vertexAddress) + 48, descriptors[1].vertexDest);
    // The first descriptor has no indices and gets null, although the chunk does have index memory
    // for the second.
    EXPECT_EQ(nullptr, descriptors[0].indexDest);
    EXPECT_EQ(handle.indexAddress, descriptors[1].indexDest);
    EXPECT_EQ(2, g_Jobs);
    EXPECT_EQ(1u, state.GetBatchesScheduled());

    state.EndGeometryJobFrame(device);
    // Released with the counts the chunk was requested with, two strides of 48, not the 3 + 2
    // vertices of the descriptors.
    EXPECT_EQ("release 2 6", device.vbo->calls.back());
    EXPECT_EQ(1u, state.GetBatchesFinished());
}

TEST_F(GeometryJobsTests, AnEmptyBatchAsksForNoChunkAndHandsOutNoMemory)
{
    GeometryJobInstruction descriptors[2];
    // A stride without a count takes no space; the second descriptor is zero throughout.
    descriptors[0].vertexStride = 12;
    state.ScheduleGeometryJobs(device, &CountJob, nullptr, nullptr, descriptors, 2, 0, &handle);
    EXPECT_TRUE(device.vbo == nullptr || device.vbo->calls.empty());
    EXPECT_EQ(nullptr, descriptors[0].vertexDest);
    EXPECT_EQ(nullptr, descriptors[1].indexDest);
    // The jobs run once for each descriptor even though there is nothing to fill.
    EXPECT_EQ(2, g_Jobs);
    EXPECT_EQ(0u, state.GetBatchesScheduled());
}

// A batch whose bytes a buffer's 32-bit range cannot hold, in one piece or summed, asks for no
// chunk and hands out no memory, instead of a chunk of the wrapped, too small size; its jobs
// still run.
TEST_F(GeometryJobsTests, ABatchTooLargeForABufferGetsNoMemory)
{
    struct Case
    {
        const char* name;
        // With 16-byte vertices the first case is 4 GB plus 16 bytes and would wrap to 16. The
        // second adds 2 GB twice and ends one byte past the largest 32-bit value. The third
        // reaches the same total with 4-byte indices.
        uint32_t vertexCounts[2], indexCounts[2];
    } const cases[] = {
        {"one piece past 4 GB", {0x10000001u, 0}, {0, 0}},
        {"two pieces past 4 GB together", {0x08000000u, 0x08000000u}, {0, 0}},
        {"indices past 4 GB", {1, 0}, {0x40000000u, 0}},
    };
    for (const Case& c : cases)
    {
        g_Jobs = 0;
        GeometryJobInstruction descriptors[2];
        for (int i = 0; i < 2; ++i)
        {
            descriptors[i].vertexCount = c.vertexCounts[i];
            descriptors[i].vertexStride = 16;
            descriptors[i].indexCount = c.indexCounts[i];
            descriptors[i].indexSize = 4;
        }
        state.ScheduleGeometryJobs(device, &CountJob, nullptr, nullptr, descriptors, 2, 0, &handle);
        // The request itself must not happen; a chunk that was requested and then dropped would
        // show up here.
        EXPECT_TRUE(device.vbo == nullptr || device.vbo->calls.empty()) << c.name;
        for (const GeometryJobInstruction& d : descriptors)
        {
            EXPECT_EQ(nullptr, d.vertexDest) << c.name;
            EXPECT_EQ(nullptr, d.indexDest) << c.name;
        }
        EXPECT_EQ(2, g_Jobs) << c.name;
        // The state is shared by the cases, so zero here also means that no earlier case was
        // counted.
        EXPECT_EQ(0u, state.GetBatchesScheduled()) << c.name;
    }
}

TEST_F(GeometryJobsTests, ASecondBatchFinishesTheFirstBeforeItStarts)
{
    GeometryJobInstruction first;
    first.vertexCount = 4;
    first.vertexStride = 8;
    state.ScheduleGeometryJobs(device, &CountJob, nullptr, nullptr, &first, 1, 0, &handle);
    GeometryJobInstruction second;
    second.vertexCount = 1;
    second.vertexStride = 4;
    state.ScheduleGeometryJobs(device, &CountJob, nullptr, nullptr, &second, 1, 0, &handle);
    // The release stands between the two requests. The index size is 2 although neither batch has
    // indices, because the chunk needs a size the buffer accepts.
    EXPECT_EQ((std::vector<std::string> {"get 8x4 2x0", "release 4 0", "get 4x1 2x0"}), device.vbo->calls);
    EXPECT_EQ(1u, state.GetBatchesFinished());
    // A chunk of an earlier frame is not released.
    DynamicVBO::StartNewFrame(device);
    state.FinishGeometryJobBatch(device);
    EXPECT_EQ(3u, device.vbo->calls.size());
    // The old chunk is not released, but its batch still counts as finished.
    EXPECT_EQ(2u, state.GetBatchesFinished());
}

TEST_F(GeometryJobsTests, BufferJobsWriteMappedRangesThatTheFrameEndUnmaps)
{
    GfxBufferDesc desc;
    desc.size = 256;
    GfxBuffer vertices(desc);
    GeometryJobOutput output;
    GeometryJobBufferDescriptor descriptor;
    // The low 24 bits are 3, so the state grows to entries 0 to 3.
    descriptor.jobIndex = 0x05000003u;
    descriptor.output = &output;
    descriptor.vertexBuffer = &vertices;
    descriptor.vertexOffset = 64;
    descriptor.vertexSize = 32;
    state.BeginGeometryJobs(device, &FillJob, &descriptor, 1, false);
    // Only the low 24 bits index the job.
    EXPECT_EQ(4u, state.GetEntryCount());
    EXPECT_EQ(32u, output.vertexSize);
    EXPECT_EQ(nullptr, output.indices);
    // The first byte of the mapped range, which stands for byte 64 of the buffer.
    EXPECT_EQ(7, device.memory[0]);
    state.EndGeometryJobFrame(device);
    EXPECT_EQ((std::vector<std::string> {"map 64 32", "unmap 32"}), device.writes);
    // A job that ended is not unmapped again.
    state.EndGeometryJob(device, 3);
    // Past the four entries, so it is ignored.
    state.EndGeometryJob(device, 40);
    EXPECT_EQ(2u, device.writes.size());
}

// Atomic because several workers add to it at once.
std::atomic<int> g_SlowJobsDone {0};
void SlowJob(void*, unsigned)
{
    // Long enough that a finish which did not wait would most likely return before the jobs had
    // counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    g_SlowJobsDone.fetch_add(1);
}

// The caller frees the descriptors once the batch is finished; jobs of a batch that got no memory
// read them too, on the workers, and must be done by then.
TEST(GeometryJobsWorkers, FinishingABatchWithoutMemoryWaitsForItsJobs)
{
    CreateJobQueue("Zizav Job System", "Worker Thread", 2);
    GeometryJobDevice device;
    GeometryJobState state;
    DynamicVBOChunkHandle handle;
    GeometryJobInstruction descriptors[3];
    // Only a stride and no counts, so the batch gets no memory and never raises the scheduled
    // counter.
    descriptors[0].vertexStride = 12;
    g_SlowJobsDone = 0;
    state.ScheduleGeometryJobs(device, &SlowJob, nullptr, nullptr, descriptors, 3, 0, &handle);
    state.FinishGeometryJobBatch(device);
    // All three jobs must be done as soon as the finish returns, since the descriptors are locals
    // that the jobs may still be reading.
    EXPECT_EQ(3, g_SlowJobsDone.load());
    EXPECT_EQ(0u, state.GetBatchesScheduled());
    // The batch is finished by now, so no job of this test is left when the workers stop.
    StopJobWorkers();
    CleanupJobSystems();
}
}
