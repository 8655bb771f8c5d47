#pragma once

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Utilities/dynamic_array.h"

class GfxDeviceClient;

// The client's dynamic vertex buffer. While the client records, chunks are filled in private
// main-thread memory and shipped through the command stream on release; the render thread puts
// them into a real chunk of the real device's buffer, keyed by the handle made here. Otherwise
// every call goes to the real device's buffer unchanged.
class ThreadedDynamicVBO : public DynamicVBO
{
public:
    explicit ThreadedDynamicVBO(GfxDeviceClient& client);
    ~ThreadedDynamicVBO() override;

    bool GetChunk(uint32_t vertexStride, uint32_t vertexCount, uint32_t indexStride, uint32_t indexCount, int renderMode,
        DynamicVBOChunkHandle* handle) override;
    void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t verticesWritten, uint32_t indicesWritten) override;
    void DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t wantedChannels, uint32_t presentChannels,
        VertexDeclaration* declaration, const DynamicVBODrawRange* ranges = nullptr, int rangeCount = 0) override;

    // No chunk records or memory of its own: the real device's buffer keeps them.
    DynamicVBOChunkDesc* GetChunkDesc(const DynamicVBOChunkHandle&, bool) override { return nullptr; }
    void* AllocateVertexMemory(uint32_t, DynamicVBOChunkHandle&) override { return nullptr; }
    void* AllocateIndexMemory(uint32_t, DynamicVBOChunkHandle&) override { return nullptr; }
    void DrawChunkRanges(const DynamicVBOChunkHandle&, uint32_t, uint32_t, VertexDeclaration*, DrawBuffersRange*, int, uint32_t,
        uint32_t) override {}
    void CommitChunk(const DynamicVBOChunkHandle&, uint32_t, uint32_t) override {}

    bool IsChunkValid() const { return m_ChunkValid != 0; }
    size_t GetVertexStagingCapacity() const { return m_VertexStaging.capacity(); }
    size_t GetIndexStagingCapacity() const { return m_IndexStaging.capacity(); }

private:
    DynamicVBO& RealVBO() const;
    void FreeStaging();

    GfxDeviceClient& m_Client;
    dynamic_array<uint8_t, 32> m_VertexStaging = dynamic_array<uint8_t, 32>(kMemTempAlloc);
    dynamic_array<uint8_t, 32> m_IndexStaging = dynamic_array<uint8_t, 32>(kMemTempAlloc);
    int32_t m_VertexCount = 0;
    int32_t m_IndexCount = 0;
    int32_t m_VertexStride = 0;
    int32_t m_IndexStride = 0;
    int32_t m_RenderMode = 0;
    uint8_t m_ChunkValid = 0;
};

// The payloads of the chunk upload and chunk draw commands.
struct ThreadedDynamicVBOChunkData
{
    int32_t vertexStride, indexStride, vertexCount, indexCount, renderMode;
    DynamicVBOChunkHandle handle;
};
struct ThreadedDynamicVBODrawChunk
{
    uint32_t wantedChannels, presentChannels;
    VertexDeclaration* declaration;
    DynamicVBOChunkHandle handle;
    int32_t rangeCount;
};
