/*
 * Lends out staging memory for one chunk of vertices and indices at a time, then copies it into
 * device buffers and draws it. The order is GetChunk, ReleaseChunk, DrawChunk: m_Open blocks a
 * second GetChunk and any draw until the release, which also fixes how much was written. A handle
 * is recognised by its vertex address, so one that does not match the current staging memory is
 * ignored. Upload keeps the two device buffers alive between draws and replaces them only when
 * size or stride demands it.
 */
#include "Runtime/GfxDevice/BufferDynamicVBO.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"

#include <algorithm>

namespace
{
// The default interleaved form of the mesh channels: position and normal three floats, colour
// four bytes, texture coordinates two floats, tangent four floats.
VertexChannelsLayout DefaultInterleavedLayout(uint32_t meshChannels)
{
    // Tables indexed by channel number, which is also the channel's bit in the mask. Present
    // channels are packed without gaps: bits 0, 2 and 3 give offsets 0, 12 and 16. All eight take
    // 76 bytes, which fits the 8-bit offset.
    static const uint8_t kFormats[kVertexChannelCount] = {0, 0, 2, 0, 0, 0, 0, 0};
    static const uint8_t kDimensions[kVertexChannelCount] = {3, 3, 4, 2, 2, 2, 2, 4};
    static const uint8_t kSizes[kVertexChannelCount] = {12, 12, 4, 8, 8, 8, 8, 16};
    VertexChannelsLayout layout;
    uint8_t offset = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if ((meshChannels & (1u << c)) == 0)
            continue;
        layout.channels[c] = VertexChannelInfo {0, offset, kFormats[c], kDimensions[c]};
        offset = uint8_t(offset + kSizes[c]);
    }
    return layout;
}
}

bool BufferDynamicVBO::GetChunk(uint32_t stride, uint32_t vertexCount, uint32_t indexSize, uint32_t indexCount, int renderMode,
    DynamicVBOChunkHandle* handle)
{
    // Zero indices are allowed and give a null index address. The nonzero stride and index size
    // also keep the divisions in ReleaseChunk valid.
    if (handle == nullptr || m_Open || stride == 0 || vertexCount == 0 || (indexSize != 2 && indexSize != 4))
        return false;
    m_Vertices.resize(size_t(stride) * vertexCount);
    m_Indices.resize(size_t(indexSize) * indexCount);
    m_Stride = stride;
    m_IndexSize = indexSize;
    m_RenderMode = renderMode;
    m_VertexCount = m_IndexCount = 0;
    m_Open = true;
    handle->vertexAddress = m_Vertices.data();
    handle->indexAddress = indexCount != 0 ? m_Indices.data() : nullptr;
    handle->chunkIndex = m_NextChunk++;
    handle->frame = m_Frame;
    return true;
}

void BufferDynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount)
{
    if (!m_Open || handle.vertexAddress != m_Vertices.data())
        return;
    // Counts are cut to what was reserved: a chunk of 4 vertices released with 10 draws 4.
    m_VertexCount = std::min<uint32_t>(vertexCount, uint32_t(m_Vertices.size() / m_Stride));
    m_IndexCount = std::min<uint32_t>(indexCount, uint32_t(m_Indices.size() / m_IndexSize));
    m_Open = false;
}

GfxBuffer* BufferDynamicVBO::Upload(GfxBuffer*& buffer, std::vector<uint8_t>& staging, uint32_t bytes, uint32_t target, uint32_t stride)
{
    if (buffer != nullptr && buffer->GetSize() >= bytes && buffer->GetDesc().stride == stride)
    {
        // The update copies the buffer's full size, which can exceed the chunk, so the staging
        // memory must be at least that long.
        if (staging.size() < buffer->GetSize())
            staging.resize(buffer->GetSize());
        m_Device.UpdateBuffer(buffer, staging.data(), buffer->GetSize());
        return buffer;
    }
    // Read before the buffer is deleted. A new stride alone must not shrink the buffer: with 200
    // bytes before and 120 needed now, the new one again gets 200.
    const uint32_t previous = buffer != nullptr ? buffer->GetSize() : 0u;
    m_Device.DeleteBuffer(buffer);
    buffer = nullptr;
    GfxBufferDesc desc;
    desc.size = std::max(bytes, previous);
    desc.target = target;
    desc.usage = 1;
    desc.stride = stride;
    if (staging.size() < desc.size)
        staging.resize(desc.size);
    buffer = m_Device.CreateBuffer(desc, staging.data());
    return buffer;
}

BufferDynamicVBO::~BufferDynamicVBO()
{
    m_Device.DeleteBuffer(m_IndexBuffer);
    m_Device.DeleteBuffer(m_VertexBuffer);
}

void BufferDynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t shaderChannels, uint32_t meshChannels)
{
    if (m_Open || handle.vertexAddress != m_Vertices.data() || m_VertexCount == 0)
        return;
    // Looked up before the uploads, so a missing declaration costs no copying. The layout follows
    // meshChannels, so the chunk's vertices must be packed in that same order.
    VertexDeclaration* declaration = m_Device.GetVertexDeclaration(DefaultInterleavedLayout(meshChannels));
    if (declaration == nullptr)
        return;
    GfxBuffer* vertices = Upload(m_VertexBuffer, m_Vertices, m_VertexCount * m_Stride, kGfxBufferTargetVertex, m_Stride);
    GfxBuffer* indices = m_IndexCount != 0 ? Upload(m_IndexBuffer, m_Indices, m_IndexCount * m_IndexSize, kGfxBufferTargetIndex, m_IndexSize) : nullptr;
    const VertexStreamSource stream {vertices, m_Stride};
    DrawBuffersRange range;
    range.topology = m_RenderMode;
    range.indexCount = m_IndexCount;
    range.vertexCount = m_VertexCount;
    range.instanceCount = 1;
    // Channels that the shader reads but the mesh lacks are masked out.
    m_Device.DrawBuffers(indices, &stream, 1, &range, 1, declaration, shaderChannels & meshChannels);
}
