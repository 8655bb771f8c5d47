/*
 * Declares a dynamic vertex buffer that keeps one record per chunk, found by the chunk's handle.
 * GetChunkRecord is the lookup behind the description, allocation and draw methods, and the
 * records' regions come from the scratch memory passed to the constructor, which has to outlive
 * this object.
 */
#pragma once

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

#include <vector>

class GfxDeviceMetal;

// The Metal device's per-frame vertex and index memory: every chunk's bytes live in the
// device's scratch ring, drawn through wrapper buffers over their regions.
class MetalDynamicVBO : public DynamicVBO
{
public:
    struct ChunkRecord
    {
        DynamicVBOChunkDesc desc;
        MetalScratchAllocation vertices;
        MetalScratchAllocation indices;
    };

    MetalDynamicVBO(GfxDeviceMetal& device, MetalScratchBuffer& memory);
    ~MetalDynamicVBO() override;

    void NewFrame(uint32_t frameIndex) override;
    // The pointer holds only until the record array grows or NewFrame clears it.
    DynamicVBOChunkDesc* GetChunkDesc(const DynamicVBOChunkHandle& handle, bool create) override;
    void* AllocateVertexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle) override;
    void* AllocateIndexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle) override;
    void DrawChunkRanges(const DynamicVBOChunkHandle& handle, uint32_t wantedChannels, uint32_t presentChannels,
        VertexDeclaration* declaration, DrawBuffersRange* ranges, int rangeCount, uint32_t vertexStride, uint32_t indexStride) override;
    // Nothing is left to do here: callers write straight into the scratch memory.
    void CommitChunk(const DynamicVBOChunkHandle&, uint32_t, uint32_t) override {}

    // Null for a negative chunk index, and for a record that does not exist when create is false.
    ChunkRecord* GetChunkRecord(const DynamicVBOChunkHandle& handle, bool create);
    size_t RecordCount(int array) const { return m_Records[array].size(); }
    uint32_t VertexAllocations() const { return m_VertexAllocations; }
    uint64_t VertexBytes() const { return m_VertexBytes; }

private:
    GfxDeviceMetal& m_Device;
    MetalScratchBuffer& m_Memory;
    // Main-thread chunks by frame parity, then render-thread chunks.
    std::vector<ChunkRecord> m_Records[3];
    // Only successful allocations are counted, and NewFrame does not reset the totals.
    uint32_t m_VertexAllocations = 0, m_IndexAllocations = 0;
    uint64_t m_VertexBytes = 0, m_IndexBytes = 0;
};
