/*
 * Places dynamic chunks in device buffers, with separate state for vertices and indices.
 * Allocation picks a buffer and opens a write at the current offset, the commit records that
 * offset in the chunk's description and closes the write, and drawing turns chunk-relative ranges
 * into buffer positions. In append mode chunks share buffers; in the other modes each allocation
 * moves to another buffer. A new frame rewinds the offsets but keeps the buffers.
 */
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/GfxDrawRecording.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"

#include <algorithm>

namespace
{
constexpr uint32_t kInitialChunkDescs = 64;
constexpr uint32_t kInitialChunkBuffers = 8;

// Rounds up to a power of two, so 5 gives 8 and 0 gives 1. Above 0x80000000 the result does not
// fit 32 bits and 0 is returned, which EnsureBuffer treats as failure; the 64-bit counter keeps
// the loop from wrapping.
uint32_t PowerOfTwoBufferSize(uint32_t value)
{
    uint64_t size = 1;
    while (size < value)
        size <<= 1;
    return size > 0xFFFFFFFFu ? 0u : uint32_t(size);
}

// Division instead of a bit mask, because vertex strides need not be powers of two: 100 aligned to
// 24 gives 123 / 24 = 5, hence 120.
uint32_t AlignChunkOffset(uint32_t value, uint32_t alignment)
{
    return alignment == 0 ? value : (value + alignment - 1) / alignment * alignment;
}
}

GenericDynamicVBO::GenericDynamicVBO(GfxDevice& device, int bufferMode, uint32_t initialVertexBytes, uint32_t initialIndexBytes)
    : m_Device(device)
    , m_Mode(bufferMode)
{
    m_Vertices.initialSize = initialVertexBytes;
    m_Vertices.kind = kGfxBufferTargetVertex;
    m_Indices.initialSize = initialIndexBytes;
    m_Indices.kind = kGfxBufferTargetIndex;
    m_Vertices.buffers.reserve(kInitialChunkBuffers);
    m_Indices.buffers.reserve(kInitialChunkBuffers);
    for (auto& list : m_MainDescs)
        list.reserve(kInitialChunkDescs);
    m_RenderDescs.reserve(kInitialChunkDescs);
}

GenericDynamicVBO::~GenericDynamicVBO()
{
    for (GfxBuffer* buffer : m_Vertices.buffers)
        m_Device.DeleteBuffer(buffer);
    for (GfxBuffer* buffer : m_Indices.buffers)
        m_Device.DeleteBuffer(buffer);
}

DynamicVBOChunkDesc* GenericDynamicVBO::GetChunkDesc(const DynamicVBOChunkHandle& handle, bool create)
{
    if (handle.chunkIndex < 0)
        return nullptr;
    // Main-thread descriptions are kept in two lists chosen by the frame's parity, render-thread
    // ones in a single list.
    std::vector<DynamicVBOChunkDesc>& list = (handle.frame & kRenderThreadFrameBit) != 0 ? m_RenderDescs : m_MainDescs[handle.frame & 1];
    const size_t index = size_t(handle.chunkIndex);
    // Growing the list can move its elements, so a pointer returned earlier must not be used after
    // a call that creates a description.
    if (create && list.size() <= index)
        list.resize(index + 1);
    return index < list.size() ? &list[index] : nullptr;
}

// Append mode's buffers are the device's streamed ones: each frame fills them from the start.
static_assert(uint32_t(GenericDynamicVBO::kModeAppend) == kGfxBufferUsageStream);

bool GenericDynamicVBO::EnsureBuffer(Side& side, int index, uint32_t needed)
{
    const uint32_t size = m_Mode == kModeExactSize ? needed : PowerOfTwoBufferSize(needed);
    if (size < needed || size == 0)
        return false;
    GfxBuffer* existing = size_t(index) < side.buffers.size() ? side.buffers[size_t(index)] : nullptr;
    if (existing != nullptr)
    {
        // Exact mode replaces a buffer on any difference in size; the other modes replace it just
        // when it is too small, so a larger one is reused.
        const bool replace = m_Mode == kModeExactSize ? existing->GetSize() != needed : existing->GetSize() < needed;
        if (!replace)
            return true;
        m_Device.DeleteBuffer(existing);
        side.buffers[size_t(index)] = nullptr;
    }
    GfxBufferDesc desc;
    desc.size = size;
    desc.target = side.kind;
    // The mode's number doubles as the device's usage value, so the two sets of constants must
    // stay in step.
    desc.usage = uint32_t(m_Mode);
    GfxBuffer* buffer = m_Device.CreateBuffer(desc, nullptr);
    if (size_t(index) < side.buffers.size())
        side.buffers[size_t(index)] = buffer;
    else
        side.buffers.push_back(buffer);
    return buffer != nullptr && buffer->GetSize() >= needed;
}

// Opens a write for one side of a chunk and returns its memory, or null when there is no
// description or no buffer. The write offset stays at the chunk's start until CommitChunk moves it
// on, so a chunk must be committed before the next one is allocated.
void* GenericDynamicVBO::Allocate(Side& side, uint32_t bytes, DynamicVBOChunkHandle& handle, bool vertices)
{
    DynamicVBOChunkDesc* desc = GetChunkDesc(handle, true);
    if (desc == nullptr)
        return nullptr;
    if (m_Mode != kModeAppend)
    {
        ++side.current;
        side.writeOffset = 0;
    }
    else if (side.current == -1)
        side.current = 0;
    else
    {
        // A start on a whole multiple of the stride lets DrawChunkRanges express the chunk's place
        // as a vertex number.
        side.writeOffset = AlignChunkOffset(side.writeOffset, desc->vertexStride);
        // Indices also start on their own size, whatever the vertex stride.
        if (!vertices)
            side.writeOffset = AlignChunkOffset(side.writeOffset, std::max(desc->indexStride, 1u));
        GfxBuffer* buffer = size_t(side.current) < side.buffers.size() ? side.buffers[size_t(side.current)] : nullptr;
        // The sum is taken in 64 bits so that it cannot wrap. A chunk that would end exactly at
        // the buffer's end also moves on: offset 1000 plus 24 bytes in a buffer of 1024 takes the
        // next slot.
        if (buffer == nullptr || uint64_t(side.writeOffset) + bytes >= buffer->GetSize())
        {
            ++side.current;
            side.writeOffset = 0;
        }
    }
    // Buffer slots follow one another: a slot past the list is the next one appended.
    if (size_t(side.current) > side.buffers.size())
        side.current = int(side.buffers.size());
    // The size asked for leaves out the write offset: that is either 0 or was just checked to fit
    // together with the chunk's bytes.
    if (!EnsureBuffer(side, side.current, std::max(bytes, side.initialSize)))
        return nullptr;
    GfxBuffer* buffer = side.buffers[size_t(side.current)];
    (vertices ? desc->vertexBuffer : desc->indexBuffer) = buffer;
    return m_Device.BeginBufferWrite(buffer, side.writeOffset, bytes);
}

void* GenericDynamicVBO::AllocateVertexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle)
{
    return Allocate(m_Vertices, bytes, handle, true);
}

void* GenericDynamicVBO::AllocateIndexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle)
{
    return Allocate(m_Indices, bytes, handle, false);
}

void GenericDynamicVBO::CommitChunk(const DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount)
{
    DynamicVBOChunkDesc* desc = GetChunkDesc(handle, false);
    if (desc == nullptr)
        return;
    const uint32_t vertexBytes = vertexCount * desc->vertexStride;
    const uint32_t indexBytes = indexCount * desc->indexStride;
    // The offset is recorded before it advances, and it advances by the bytes written, not those
    // reserved, so the next appended chunk can use the unused tail.
    desc->vertexOffset = m_Vertices.writeOffset;
    m_Vertices.writeOffset += vertexBytes;
    desc->indexOffset = m_Indices.writeOffset;
    m_Indices.writeOffset += indexBytes;
    if (desc->vertexBuffer != nullptr)
        m_Device.EndBufferWrite(desc->vertexBuffer, vertexBytes);
    if (desc->indexBuffer != nullptr)
        m_Device.EndBufferWrite(desc->indexBuffer, indexBytes);
}

// Rewrites the caller's ranges in place, so the same array must not be passed again without being
// rebuilt.
void GenericDynamicVBO::DrawChunkRanges(const DynamicVBOChunkHandle& handle, uint32_t wantedChannels, uint32_t presentChannels,
    VertexDeclaration* declaration, DrawBuffersRange* ranges, int rangeCount, uint32_t vertexStride, uint32_t indexStride)
{
    const DynamicVBOChunkDesc* desc = GetChunkDesc(handle, false);
    if (desc == nullptr || desc->vertexBuffer == nullptr || vertexStride == 0 || declaration == nullptr)
        return;
    GfxBuffer* indexBuffer = desc->hasIndices ? desc->indexBuffer : nullptr;
    if (desc->hasIndices && indexBuffer == nullptr)
        return;
    uint32_t defaultVertices = 0;
    for (int i = 0; i < rangeCount; ++i)
    {
        DrawBuffersRange& range = ranges[i];
        // The incoming baseVertex or firstVertex is a byte offset and leaves as a vertex number.
        // With the chunk at byte 120, stride 24 and a range at byte 48, (120 + 23 + 48) / 24 gives
        // 7: five vertices before the chunk and two within it.
        const uint32_t first = (desc->vertexOffset + vertexStride - 1 + (indexBuffer != nullptr ? range.baseVertex : range.firstVertex)) / vertexStride;
        if (indexBuffer != nullptr)
        {
            // Index positions stay in bytes, unlike the vertex ones.
            range.firstIndexByte += desc->indexOffset;
            range.baseVertex = first;
        }
        else
            range.firstVertex = first;
        // Tracks the furthest vertex end over the ranges: a base vertex of 7 with first vertex 0
        // and 4 vertices needs 11 default vertices.
        defaultVertices = std::max(defaultVertices, range.baseVertex + range.firstVertex + range.vertexCount);
    }
    // The device gets every channel the pass wants, since it numbers the attributes over them;
    // without the absent ones the later channels would land in the attributes of the earlier ones.
    // Absent ones it binds by default read the default stream, which must reach as far as the
    // chunk's vertices lie in the shared buffer.
    VertexStreamSource streams[2] = {{desc->vertexBuffer, vertexStride}, {}};
    int streamCount = 1;
    if ((wantedChannels & ~presentChannels & GetDeviceAlwaysBoundChannels()) != 0)
    {
        m_Device.GetDefaultVertexBuffer(streams[1], 0, defaultVertices);
        if (streams[1].buffer != nullptr)
            streamCount = 2;
    }
    // The named object lives until the function returns, so its scope covers the draw call below.
    GfxDrawRecording::DynamicChunkScope chunk;
    m_Device.DrawBuffers(indexBuffer, int(indexStride == 4 ? 4 : 2), streams, streamCount, ranges, rangeCount, declaration, wantedChannels, 0);
}

void GenericDynamicVBO::NewFrame(uint32_t frameIndex)
{
    DynamicVBO::NewFrame(frameIndex);
    // Just the list of this frame's parity is emptied; the previous frame's descriptions stay
    // readable for one more frame.
    m_MainDescs[frameIndex & 1].clear();
    m_RenderDescs.clear();
    for (Side* side : {&m_Vertices, &m_Indices})
    {
        // A side at -1 has had no allocation yet and keeps that mark, which Allocate tests in
        // append mode. Otherwise append mode starts filling again from the first buffer.
        if (side->current != -1)
            side->current = 0;
        side->writeOffset = 0;
    }
}
