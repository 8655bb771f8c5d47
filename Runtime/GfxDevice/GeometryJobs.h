#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class GfxBuffer;
class GfxDevice;

// What a geometry job writes into: its mapped vertex and index memory (null when not mapped).
struct GeometryJobOutput
{
    void* vertices = nullptr;
    void* indices = nullptr;
    uint32_t vertexSize = 0;
    uint32_t indexSize = 0;
};

// One job filling ranges of a renderer's own buffers.
struct GeometryJobBufferDescriptor
{
    // The job's index in the low 24 bits.
    uint32_t jobIndex = 0;
    GeometryJobOutput* output = nullptr;
    GfxBuffer* vertexBuffer = nullptr;
    uint32_t vertexOffset = 0;
    uint32_t vertexSize = 0;
    GfxBuffer* indexBuffer = nullptr;
    uint32_t indexOffset = 0;
    uint32_t indexSize = 0;
};

// One job's share of a batch in one chunk of the dynamic vertex buffer; the addresses are outputs.
struct GeometryJobInstruction
{
    void* vertexDest = nullptr;
    void* indexDest = nullptr;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    uint32_t vertexStride = 0;
    uint32_t indexSize = 0;
};

// A device's geometry jobs: renderers whose geometry is made every frame fill mapped buffer
// ranges, or pieces of one dynamic-buffer chunk, on worker jobs; the memory is unmapped or
// released once their fences are done. At most one shared batch is pending.
class GeometryJobState
{
public:
    explicit GeometryJobState(MemLabelId label = kMemDefault);
    ~GeometryJobState();
    GeometryJobState(const GeometryJobState&) = delete;
    GeometryJobState& operator=(const GeometryJobState&) = delete;

    // Maps each descriptor's buffer ranges and schedules the job on its output record.
    void BeginGeometryJobs(GfxDevice& device, JobFunc* job, const GeometryJobBufferDescriptor* descriptors, int count, bool useRealBuffers);
    // Waits for the job and unmaps its buffers.
    void EndGeometryJob(GfxDevice& device, uint32_t jobIndex);
    void EndGeometryJobFrame(GfxDevice& device);
    // Cuts one chunk into the descriptors' aligned pieces and schedules the job over all of them;
    // the chunk is released when the batch finishes.
    void ScheduleGeometryJobs(GfxDevice& device, JobForEachFunc* job, JobFunc* combine, void (*afterSchedule)(const JobFence&),
        GeometryJobInstruction* descriptors, int count, int renderMode, DynamicVBOChunkHandle* handle);
    void FinishGeometryJobBatch(GfxDevice& device);
    // The jobs of the batch scheduled last, until it finishes.
    const JobFence& GetBatchFence() const { return m_BatchFence; }

    uint32_t GetBatchesScheduled() const { return m_Scheduled; }
    uint32_t GetBatchesFinished() const { return m_Finished; }
    size_t GetEntryCount() const { return m_Entries.size(); }

private:
    struct Entry
    {
        GfxBuffer* vertexBuffer;
        GfxBuffer* indexBuffer;
        uint32_t vertexSize;
        uint32_t indexSize;
        JobFence fence;
    };

    dynamic_array<Entry> m_Entries;
    Mutex m_Mutex;
    DynamicVBOChunkHandle m_Chunk;
    uint32_t m_ChunkVertices = 0;
    uint32_t m_ChunkIndices = 0;
    JobFence m_BatchFence;
    uint32_t m_Sequence = 0;
    uint32_t m_Scheduled = 0;
    uint32_t m_Finished = 0;
};
