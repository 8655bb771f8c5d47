#pragma once

#include "Runtime/GfxDevice/DynamicVBO.h"

#include <cstdint>
#include <vector>

// The dynamic vertex buffer over a device's own buffers. Chunks are written through the
// device's buffer writes into a small reused set of buffers: in append mode many chunks of a
// frame share one buffer; in the other modes each chunk of a frame has its own buffer slot.
// The device destroys this before itself: the buffers go back to it.
class GenericDynamicVBO : public DynamicVBO
{
public:
    enum BufferMode
    {
        kModeExactSize = 1,
        kModeAppend = 2,
    };

    GenericDynamicVBO(GfxDevice& device, int bufferMode, uint32_t initialVertexBytes, uint32_t initialIndexBytes);
    ~GenericDynamicVBO() override;

    void NewFrame(uint32_t frameIndex) override;
    DynamicVBOChunkDesc* GetChunkDesc(const DynamicVBOChunkHandle& handle, bool create) override;
    void* AllocateVertexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle) override;
    void* AllocateIndexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle) override;
    void DrawChunkRanges(const DynamicVBOChunkHandle& handle, uint32_t wantedChannels, uint32_t presentChannels,
        VertexDeclaration* declaration, DrawBuffersRange* ranges, int rangeCount, uint32_t vertexStride, uint32_t indexStride) override;
    void CommitChunk(const DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) override;

    int GetBufferMode() const { return m_Mode; }
    const std::vector<GfxBuffer*>& GetVertexBuffers() const { return m_Vertices.buffers; }
    const std::vector<GfxBuffer*>& GetIndexBuffers() const { return m_Indices.buffers; }

private:
    // One side of the memory: its buffers, where the next write goes and its first size.
    struct Side
    {
        std::vector<GfxBuffer*> buffers;
        uint32_t writeOffset = 0;
        int current = -1;
        uint32_t initialSize = 0;
        uint32_t kind = 0;
    };

    void* Allocate(Side& side, uint32_t bytes, DynamicVBOChunkHandle& handle, bool vertices);
    bool EnsureBuffer(Side& side, int index, uint32_t needed);

    GfxDevice& m_Device;
    int m_Mode;
    Side m_Vertices;
    Side m_Indices;
    std::vector<DynamicVBOChunkDesc> m_MainDescs[2];
    std::vector<DynamicVBOChunkDesc> m_RenderDescs;
};
