#pragma once

// A dynamic vertex buffer over plain memory for tests: each chunk of the frame has its own
// vertex and index bytes; draws are recorded with their converted ranges.

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <vector>

class MemoryDynamicVBO : public DynamicVBO
{
public:
    struct Chunk
    {
        DynamicVBOChunkDesc desc;
        std::vector<uint8_t> vertices;
        std::vector<uint8_t> indices;
    };
    struct Draw
    {
        int32_t chunk;
        std::vector<DrawBuffersRange> ranges;
        VertexDeclaration* declaration;
        // Bytes per index of every range of the draw.
        uint32_t indexStride;
    };

    DynamicVBOChunkDesc* GetChunkDesc(const DynamicVBOChunkHandle& handle, bool create) override
    {
        if (handle.chunkIndex < 0)
            return nullptr;
        const size_t index = size_t(handle.chunkIndex);
        if (create && chunks.size() <= index)
            chunks.resize(index + 1);
        return index < chunks.size() ? &chunks[index].desc : nullptr;
    }
    void* AllocateVertexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle) override
    {
        std::vector<uint8_t>& memory = chunks[size_t(handle.chunkIndex)].vertices;
        memory.assign(bytes, 0);
        return memory.data();
    }
    void* AllocateIndexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle) override
    {
        std::vector<uint8_t>& memory = chunks[size_t(handle.chunkIndex)].indices;
        memory.assign(bytes, 0);
        return memory.data();
    }
    void DrawChunkRanges(const DynamicVBOChunkHandle& handle, uint32_t, uint32_t, VertexDeclaration* declaration, DrawBuffersRange* ranges,
        int rangeCount, uint32_t, uint32_t indexStride) override
    {
        draws.push_back(Draw {handle.chunkIndex, std::vector<DrawBuffersRange>(ranges, ranges + rangeCount), declaration, indexStride});
    }
    void CommitChunk(const DynamicVBOChunkHandle&, uint32_t, uint32_t) override { ++commits; }
    void NewFrame(uint32_t frameIndex) override
    {
        DynamicVBO::NewFrame(frameIndex);
        chunks.clear();
    }

    // The chunk a handle names.
    Chunk& Of(const DynamicVBOChunkHandle& handle) { return chunks[size_t(handle.chunkIndex)]; }
    // The 16-bit indices of a chunk.
    std::vector<uint16_t> Indices(const DynamicVBOChunkHandle& handle)
    {
        const std::vector<uint8_t>& bytes = Of(handle).indices;
        const uint16_t* first = reinterpret_cast<const uint16_t*>(bytes.data());
        return std::vector<uint16_t>(first, first + Of(handle).desc.indexCount);
    }

    std::vector<Chunk> chunks;
    std::vector<Draw> draws;
    int commits = 0;
};
