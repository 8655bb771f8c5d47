#pragma once

#include "Runtime/GfxDevice/DynamicVBO.h"

#include <cstdint>
#include <vector>

class GfxBuffer;
class GfxDevice;

// A dynamic vertex buffer over a device's own buffer calls: chunks are written into memory of
// ours; a draw sends them into one vertex and one index buffer of the device (grown when a
// chunk needs more) and draws them in the default interleaved layout of the mesh channels.
// Chunks are drawn one at a time, each right after its release. The device destroys this
// before itself: the buffers go back to it.
class BufferDynamicVBO : public DynamicVBO
{
public:
    explicit BufferDynamicVBO(GfxDevice& device)
        : m_Device(device) {}
    ~BufferDynamicVBO() override;
    BufferDynamicVBO(const BufferDynamicVBO&) = delete;
    BufferDynamicVBO& operator=(const BufferDynamicVBO&) = delete;

    bool GetChunk(uint32_t stride, uint32_t vertexCount, uint32_t indexSize, uint32_t indexCount, int renderMode,
        DynamicVBOChunkHandle* handle) override;
    void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) override;
    void DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t shaderChannels, uint32_t meshChannels) override;

private:
    // The written bytes in a device buffer of at least that size; the staging memory is padded
    // to the buffer's size, which an update writes whole.
    GfxBuffer* Upload(GfxBuffer*& buffer, std::vector<uint8_t>& staging, uint32_t bytes, uint32_t target, uint32_t stride);

    GfxDevice& m_Device;
    GfxBuffer* m_VertexBuffer = nullptr;
    GfxBuffer* m_IndexBuffer = nullptr;
    std::vector<uint8_t> m_Vertices;
    std::vector<uint8_t> m_Indices;
    uint32_t m_Stride = 0;
    uint32_t m_IndexSize = 2;
    uint32_t m_VertexCount = 0;
    uint32_t m_IndexCount = 0;
    int m_RenderMode = 0;
    int32_t m_NextChunk = 0;
    bool m_Open = false;
};
