/*
 * Each dynamic chunk gets a record holding its description and scratch regions, and is later drawn
 * from it. GetChunkDesc with create set has to come first, since the allocation methods only look
 * records up. The caller then writes through the returned pointers, and DrawChunkRanges wraps the
 * regions as buffers for the device's ordinary draw call. NewFrame clears records, after which
 * their handles find nothing.
 */
#include "Runtime/GfxDevice/metal/MetalDynamicVBO.h"
#include "Runtime/GfxDevice/GfxDrawRecording.h"

#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

#include <algorithm>

MetalDynamicVBO::MetalDynamicVBO(GfxDeviceMetal& device, MetalScratchBuffer& memory)
    : m_Device(device), m_Memory(memory)
{
    m_RenderThread = true;
    for (auto& records : m_Records)
        records.reserve(64);
}

MetalDynamicVBO::~MetalDynamicVBO() = default;

MetalDynamicVBO::ChunkRecord* MetalDynamicVBO::GetChunkRecord(const DynamicVBOChunkHandle& handle, bool create)
{
    if (handle.chunkIndex < 0)
        return nullptr;
    // The render-thread bit is tested first. Without it the lowest bit picks the array: frame 7
    // uses array 1, frame 8 array 0.
    std::vector<ChunkRecord>& records = (handle.frame & kRenderThreadFrameBit) != 0 ? m_Records[2] : m_Records[handle.frame & 1];
    const size_t index = size_t(handle.chunkIndex);
    // Growing can move the records, so a pointer obtained earlier from this array must not be kept
    // across a creating call.
    if (create && index >= records.size())
        records.resize(index + 1);
    return index < records.size() ? &records[index] : nullptr;
}

DynamicVBOChunkDesc* MetalDynamicVBO::GetChunkDesc(const DynamicVBOChunkHandle& handle, bool create)
{
    ChunkRecord* record = GetChunkRecord(handle, create);
    return record != nullptr ? &record->desc : nullptr;
}

void* MetalDynamicVBO::AllocateVertexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle)
{
    ChunkRecord* record = GetChunkRecord(handle, false);
    if (record == nullptr)
        return nullptr;
    // The old region is dropped first, so a failed allocation does not leave the record pointing
    // at earlier bytes.
    record->vertices = MetalScratchAllocation();
    if (m_Memory.Allocate(bytes, &record->vertices, record->desc.vertexStride) == nullptr)
        return nullptr;
    ++m_VertexAllocations;
    m_VertexBytes += bytes;
    return record->vertices.contents + record->vertices.offset;
}

void* MetalDynamicVBO::AllocateIndexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle)
{
    ChunkRecord* record = GetChunkRecord(handle, false);
    if (record == nullptr)
        return nullptr;
    record->indices = MetalScratchAllocation();
    if (m_Memory.Allocate(bytes, &record->indices, record->desc.indexStride) == nullptr)
        return nullptr;
    ++m_IndexAllocations;
    m_IndexBytes += bytes;
    return record->indices.contents + record->indices.offset;
}

void MetalDynamicVBO::NewFrame(uint32_t frameIndex)
{
    DynamicVBO::NewFrame(frameIndex);
    // With consecutive frame indices the other parity's records last one frame longer, while the
    // render thread's are cleared at every call.
    m_Records[frameIndex & 1].clear();
    m_Records[2].clear();
}

void MetalDynamicVBO::DrawChunkRanges(const DynamicVBOChunkHandle& handle, uint32_t wantedChannels, uint32_t,
    VertexDeclaration* declaration, DrawBuffersRange* ranges, int rangeCount, uint32_t vertexStride, uint32_t indexStride)
{
    ChunkRecord* record = GetChunkRecord(handle, false);
    if (record == nullptr || vertexStride == 0 || declaration == nullptr)
        return;
    GfxBufferDesc desc;
    desc.target = 1;
    auto wrap = [&](const MetalScratchAllocation& memory) -> std::unique_ptr<BufferMetal> {
        if (!memory.buffer)
            return nullptr;
        // Over the whole page: the ranges are rebased to the region below.
        desc.size = uint32_t(memory.offset + memory.size);
        auto buffer = std::make_unique<BufferMetal>(&m_Device, desc, nullptr, true);
        buffer->storage = memory;
        // The wrapper starts at byte 0 of the buffer, so its size has to reach the region's end:
        // offset 256 and size 64 give 320.
        buffer->storage.size = memory.offset + memory.size;
        buffer->storage.offset = 0;
        return buffer;
    };
    std::unique_ptr<BufferMetal> vertices = wrap(record->vertices);
    std::unique_ptr<BufferMetal> indices = record->desc.hasIndices ? wrap(record->indices) : nullptr;
    // An indexed chunk without index memory is not drawn at all, as its ranges make no sense
    // without indices.
    if (record->desc.hasIndices && !indices)
        return;
    const uint32_t regionOffset = uint32_t(record->vertices.offset);
    for (int i = 0; i < rangeCount; ++i)
    {
        DrawBuffersRange& range = ranges[i];
        if (indices)
        {
            // This changes the caller's array, so the same ranges must not be passed twice. With
            // the region at 512, an index start of 12 becomes 524.
            range.firstIndexByte += uint32_t(record->indices.offset);
            range.baseVertex = (regionOffset + vertexStride - 1 + range.baseVertex) / vertexStride;
        }
        else
            range.firstVertex = (regionOffset + vertexStride - 1 + range.firstVertex) / vertexStride;
    }
    VertexStreamSource stream {vertices.get(), vertexStride};
    GfxDrawRecording::DynamicChunkScope chunk;
    // The wrappers are destroyed when this method returns, after the draw call. An index stride
    // other than 4 counts as 2.
    m_Device.DrawBuffers(indices.get(), indexStride == 4 ? 4 : 2, &stream, 1, ranges, rangeCount, declaration, wantedChannels, 0);
}
