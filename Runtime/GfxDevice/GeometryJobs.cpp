/*
 * Feeds geometry jobs in two ways. BeginGeometryJobs maps ranges of the caller's buffers and notes
 * them in an entry for each job index, which EndGeometryJob later waits for and unmaps.
 * ScheduleGeometryJobs instead lays all descriptors out in one dynamic-buffer chunk, which
 * FinishGeometryJobBatch releases after waiting on the batch fence. EndGeometryJobFrame closes
 * both kinds. Jobs are handed the addresses of the caller's output records or descriptors, so
 * these must stay alive until the jobs have finished.
 */
#include "Runtime/GfxDevice/GeometryJobs.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Jobs/Jobs.h"

#include <algorithm>
#include <numeric>

namespace
{
// Works for any multiple, not just powers of two: 36 aligned to 16 gives 48. The sum is taken in
// 64 bits so that it cannot wrap before the division, and a zero alignment returns the value
// unchanged.
uint32_t AlignUp(uint32_t value, uint32_t alignment)
{
    return alignment == 0 ? value : uint32_t((uint64_t(value) + alignment - 1) / alignment * alignment);
}

// Keeps the full 64-bit result, for totals that may pass the 32-bit limit.
uint64_t AlignUp64(uint64_t value, uint32_t alignment)
{
    return alignment == 0 ? value : (value + alignment - 1) / alignment * alignment;
}

// Rounds up, so 80 bytes at a stride of 48 count as 2. A zero divisor gives 0.
uint32_t DivideUp(uint32_t value, uint32_t divisor)
{
    return divisor == 0 ? 0 : uint32_t((uint64_t(value) + divisor - 1) / divisor);
}
}

GeometryJobState::GeometryJobState(MemLabelId label)
    : m_Entries(label)
{
}

GeometryJobState::~GeometryJobState() = default;

void GeometryJobState::BeginGeometryJobs(GfxDevice& device, JobFunc* job, const GeometryJobBufferDescriptor* descriptors, int count, bool)
{
    // This system's devices record no buffers of their own, so a buffer is its own real buffer.
    m_Entries.reserve(std::max<size_t>(m_Entries.capacity(), 128));
    for (int i = 0; i < count; ++i)
    {
        const GeometryJobBufferDescriptor& descriptor = descriptors[i];
        // 0x05000003 addresses entry 3; the top eight bits are dropped.
        const uint32_t index = descriptor.jobIndex & 0xFFFFFFu;
        // Indices may arrive with gaps. Entries added to fill them have null buffers, which
        // EndGeometryJob skips.
        if (m_Entries.size() < size_t(index) + 1)
            m_Entries.resize_initialized(size_t(index) + 1, Entry {nullptr, nullptr, 0, 0, JobFence()});
        // Taken after the resize, which may move the entries to new memory.
        Entry& entry = m_Entries[index];
        GeometryJobOutput& output = *descriptor.output;
        // Clears addresses left from an earlier use, so a side without a buffer reads as null to
        // the job.
        output = GeometryJobOutput();
        if (descriptor.vertexBuffer != nullptr)
        {
            output.vertices = device.BeginBufferWrite(descriptor.vertexBuffer, descriptor.vertexOffset, descriptor.vertexSize);
            // Only a range that was really mapped is noted, and only noted ranges are unmapped
            // later. The output's size is set either way, so a job has to test the pointer, not
            // the size.
            if (output.vertices != nullptr)
            {
                entry.vertexBuffer = descriptor.vertexBuffer;
                entry.vertexSize = descriptor.vertexSize;
            }
            output.vertexSize = descriptor.vertexSize;
        }
        if (descriptor.indexBuffer != nullptr)
        {
            output.indices = device.BeginBufferWrite(descriptor.indexBuffer, descriptor.indexOffset, descriptor.indexSize);
            if (output.indices != nullptr)
            {
                entry.indexBuffer = descriptor.indexBuffer;
                entry.indexSize = descriptor.indexSize;
            }
            output.indexSize = descriptor.indexSize;
        }
        ScheduleJob(entry.fence, job, &output);
    }
}

void GeometryJobState::EndGeometryJob(GfxDevice& device, uint32_t jobIndex)
{
    if (jobIndex >= m_Entries.size())
        return;
    Entry& entry = m_Entries[jobIndex];
    // Nothing is mapped: the entry fills a gap, or it has already been ended.
    if (entry.vertexBuffer == nullptr && entry.indexBuffer == nullptr)
        return;
    // The wait has to come before the unmapping, or the job could still be writing to the range.
    SyncFence(entry.fence);
    entry.fence = JobFence();
    if (entry.vertexBuffer != nullptr)
        device.EndBufferWrite(entry.vertexBuffer, entry.vertexSize);
    if (entry.indexBuffer != nullptr)
        device.EndBufferWrite(entry.indexBuffer, entry.indexSize);
    // Makes a second call for the same index do nothing until the entry is filled again.
    entry.vertexBuffer = entry.indexBuffer = nullptr;
}

void GeometryJobState::EndGeometryJobFrame(GfxDevice& device)
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
        EndGeometryJob(device, uint32_t(i));
    FinishGeometryJobBatch(device);
}

void GeometryJobState::ScheduleGeometryJobs(GfxDevice& device, JobForEachFunc* job, JobFunc* combine, void (*afterSchedule)(const JobFence&),
    GeometryJobInstruction* descriptors, int count, int renderMode, DynamicVBOChunkHandle* handle)
{
    // There is room for one pending chunk and one batch fence, so the previous batch must be
    // finished before either is overwritten.
    FinishGeometryJobBatch(device);
    uint32_t vertexStride = 1, indexStride = 1;
    for (int i = 0; i < count; ++i)
    {
        // The chunk gets a stride that every piece's stride divides: 12 and 16 give 48. Zero
        // strides are left out, since one would turn the whole multiple into zero.
        if (descriptors[i].vertexStride != 0)
            vertexStride = std::lcm(vertexStride, descriptors[i].vertexStride);
        if (descriptors[i].indexSize != 0)
            indexStride = std::lcm(indexStride, descriptors[i].indexSize);
    }
    // Without indices the chunk still needs an index size the buffer takes.
    if (indexStride == 1)
        indexStride = 2;
    // Each descriptor's data starts at the next multiple of its own stride. Sizes a buffer's
    // 32-bit byte range cannot hold get no chunk rather than wrapped, too small offsets.
    uint64_t wideVertexEnd = 0, wideIndexEnd = 0;
    for (int i = 0; i < count; ++i)
    {
        // Three vertices of 12 bytes end at 36; two of 16 then start at 48 and end at 80.
        wideVertexEnd = AlignUp64(wideVertexEnd, descriptors[i].vertexStride) + uint64_t(descriptors[i].vertexCount) * descriptors[i].vertexStride;
        wideIndexEnd = AlignUp64(wideIndexEnd, descriptors[i].indexSize) + uint64_t(descriptors[i].indexCount) * descriptors[i].indexSize;
    }
    // If either side is too large both ends become zero, so the counts are zero and no chunk is
    // requested.
    const bool fits = wideVertexEnd <= 0xFFFFFFFFu && wideIndexEnd <= 0xFFFFFFFFu;
    uint32_t vertexEnd = fits ? uint32_t(wideVertexEnd) : 0, indexEnd = fits ? uint32_t(wideIndexEnd) : 0;
    // Rounded up so that the last piece fits: 80 bytes need two strides of 48.
    const uint32_t vertexCount = DivideUp(vertexEnd, vertexStride);
    const uint32_t indexCount = DivideUp(indexEnd, indexStride);
    *handle = DynamicVBOChunkHandle();
    DynamicVBO* vbo = vertexCount != 0 || indexCount != 0 ? device.GetDynamicVBOIfAny() : nullptr;
    if (vbo != nullptr && !vbo->GetChunk(vertexStride, vertexCount, indexStride, indexCount, renderMode, handle))
        *handle = DynamicVBOChunkHandle();
    const bool hasMemory = handle->vertexAddress != nullptr || handle->indexAddress != nullptr;
    // The second pass repeats the alignment of the first, so each piece lands where the sizing
    // assumed. For sizes that did not fit these sums may wrap, but without memory the offsets go
    // unused.
    vertexEnd = indexEnd = 0;
    for (int i = 0; i < count; ++i)
    {
        GeometryJobInstruction& d = descriptors[i];
        const uint32_t vertexAt = AlignUp(vertexEnd, d.vertexStride), indexAt = AlignUp(indexEnd, d.indexSize);
        vertexEnd = vertexAt + d.vertexCount * d.vertexStride;
        indexEnd = indexAt + d.indexCount * d.indexSize;
        // A piece without vertices gets null even when the chunk has vertex memory.
        d.vertexDest = hasMemory && d.vertexCount != 0 && handle->vertexAddress != nullptr ? static_cast<uint8_t*>(handle->vertexAddress) + vertexAt : nullptr;
        d.indexDest = hasMemory && d.indexCount != 0 && handle->indexAddress != nullptr ? static_cast<uint8_t*>(handle->indexAddress) + indexAt : nullptr;
    }
    // Runs with or without memory, so the job must cope with null destinations.
    ScheduleJobRange(m_BatchFence, job, descriptors, count, combine);
    // Only batches with a chunk are counted, so unequal counters mean that a chunk is still to be
    // released.
    if (hasMemory)
    {
        ++m_Scheduled;
        m_Chunk = *handle;
        m_ChunkVertices = vertexCount;
        m_ChunkIndices = indexCount;
        m_Sequence = m_Scheduled;
    }
    if (afterSchedule != nullptr)
        afterSchedule(m_BatchFence);
}

// With no chunk pending this only waits and resets the fence, so calling it repeatedly does no
// harm.
void GeometryJobState::FinishGeometryJobBatch(GfxDevice& device)
{
    // A batch that got no memory still has jobs reading its descriptors: they finish here too,
    // before the caller lets the descriptors go.
    SyncFence(m_BatchFence);
    if (m_Scheduled == m_Finished)
    {
        m_BatchFence = JobFence();
        return;
    }
    DynamicVBO* vbo = device.GetDynamicVBOIfAny();
    // A chunk of an earlier frame is no longer the buffer's to release.
    if (vbo != nullptr && vbo->IsHandleValid(m_Chunk))
        vbo->ReleaseChunk(m_Chunk, m_ChunkVertices, m_ChunkIndices);
    m_BatchFence = JobFence();
    m_Chunk = DynamicVBOChunkHandle();
    m_ChunkVertices = m_ChunkIndices = 0;
    m_Sequence = 0;
    // Counted even when the chunk was too old to release; otherwise the counters would stay
    // unequal for good.
    ++m_Finished;
}
