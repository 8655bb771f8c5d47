#pragma once

#include <cstdint>

// Per-frame generated geometry: a back end hands out chunks of vertex and index memory that the
// caller fills, releases and draws. The base device creates one lazily (GetDynamicVBO).
struct DynamicVBOChunkHandle
{
    void* vertexAddress = nullptr;
    void* indexAddress = nullptr;
    int32_t chunkIndex = -1;
    uint32_t frame = 0;
};

class DynamicVBO
{
public:
    virtual ~DynamicVBO() = default;

    virtual bool GetChunk(uint32_t stride, uint32_t vertexCount, uint32_t indexSize, uint32_t indexCount,
        int renderMode, DynamicVBOChunkHandle* handle) = 0;
    virtual void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) = 0;
    virtual void DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t shaderChannels, uint32_t meshChannels) = 0;
    virtual void NewFrame(uint32_t frameId) { m_Frame = frameId; }

    uint32_t GetFrame() const { return m_Frame; }

protected:
    uint32_t m_Frame = 0;
};
