/*
 * While the client records, a chunk lives in two staging arrays on the calling thread: GetChunk
 * sizes them and makes the handle, ReleaseChunk writes the filled part into the command stream and
 * frees them, and DrawChunk writes a command that names the chunk by its handle. Strides, render
 * mode and counts stay in members between these calls, so one chunk can be open at a time and a
 * release must follow its own GetChunk.
 */
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"

#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

#include <algorithm>
#include <cstring>

ThreadedDynamicVBO::ThreadedDynamicVBO(GfxDeviceClient& client)
    : m_Client(client)
{
    // Handles are the main thread's: the render thread's buffer keys its chunks by them.
    m_RenderThread = false;
}

ThreadedDynamicVBO::~ThreadedDynamicVBO()
{
    FreeStaging();
}

DynamicVBO& ThreadedDynamicVBO::RealVBO() const
{
    return m_Client.GetRealDevice()->GetDynamicVBO();
}

void ThreadedDynamicVBO::FreeStaging()
{
    m_VertexStaging.clear_dealloc();
    m_IndexStaging.clear_dealloc();
}

bool ThreadedDynamicVBO::GetChunk(uint32_t vertexStride, uint32_t vertexCount, uint32_t indexStride, uint32_t indexCount,
    int renderMode, DynamicVBOChunkHandle* handle)
{
    if (!m_Client.IsRecording())
        return RealVBO().GetChunk(vertexStride, vertexCount, indexStride, indexCount, renderMode, handle);
    if (handle == nullptr)
        return false;
    m_VertexStride = int32_t(vertexStride);
    m_IndexStride = int32_t(indexStride);
    m_RenderMode = renderMode;
    // Replaces whatever the caller's handle held, so an address from an earlier chunk does not
    // survive when a count is zero.
    DynamicVBOChunkHandle made;
    MakeChunkHandle(made);
    *handle = made;
    bool result = true;
    // The product needs 64 bits: 400,000,000 vertices of 12 bytes are 4,800,000,000 bytes, which
    // would wrap to 505,032,704 in 32 bits and pass the limit below.
    const uint64_t vertexBytes = uint64_t(vertexStride) * vertexCount;
    const uint64_t indexBytes = uint64_t(indexStride) * indexCount;
    // A chunk is at most what one device buffer holds.
    if (vertexBytes > 0xFFFFFFFFu || indexBytes > 0xFFFFFFFFu)
        result = false;
    else
    {
        if (vertexCount != 0)
        {
            m_VertexStaging.resize_uninitialized(size_t(vertexBytes));
            handle->vertexAddress = m_VertexStaging.data();
            result = handle->vertexAddress != nullptr;
        }
        if (indexCount != 0)
        {
            m_IndexStaging.resize_uninitialized(size_t(indexBytes));
            handle->indexAddress = m_IndexStaging.data();
            result = result && handle->indexAddress != nullptr;
        }
    }
    m_ChunkValid = result ? 1 : 0;
    return result;
}

void ThreadedDynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t verticesWritten, uint32_t indicesWritten)
{
    if (!m_Client.IsRecording())
        return RealVBO().ReleaseChunk(handle, verticesWritten, indicesWritten);
    // Never more than the chunk was given memory for.
    if (m_VertexStride > 0)
        verticesWritten = std::min<uint32_t>(verticesWritten, uint32_t(m_VertexStaging.size() / size_t(m_VertexStride)));
    if (m_IndexStride > 0)
        indicesWritten = std::min<uint32_t>(indicesWritten, uint32_t(m_IndexStaging.size() / size_t(m_IndexStride)));
    m_VertexCount = int32_t(verticesWritten);
    m_IndexCount = int32_t(indicesWritten);
    m_ChunkValid = 0;
    const uint32_t vertexBytes = verticesWritten * uint32_t(m_VertexStride);
    const uint32_t indexBytes = indicesWritten * uint32_t(m_IndexStride);
    // Non-empty index staging means that indices were asked for, so 3 vertices with 0 indices send
    // nothing then, while a chunk made without indices ships its vertices alone.
    if (verticesWritten == 0 || (indicesWritten == 0 && !m_IndexStaging.empty()))
    {
        FreeStaging();
        return;
    }
    // The reader must take these in the same order: payload, vertex bytes, then index bytes if the
    // index count is not zero. The byte sizes follow from the strides and counts in the payload.
    m_Client.WriteCommand(kGfxCmd_DynVBOChunkData);
    m_Client.WriteValue(ThreadedDynamicVBOChunkData {m_VertexStride, m_IndexStride, int32_t(verticesWritten), int32_t(indicesWritten),
        m_RenderMode, handle});
    ThreadedStreamBuffer& stream = *m_Client.GetCurrentStream();
    stream.WriteStreamingData(m_VertexStaging.data(), vertexBytes, 4, GfxDeviceClient::kStreamingChunkSize);
    if (indicesWritten != 0)
        stream.WriteStreamingData(m_IndexStaging.data(), indexBytes, 4, GfxDeviceClient::kStreamingChunkSize);
    m_Client.SubmitCommands();
    FreeStaging();
}

void ThreadedDynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t wantedChannels, uint32_t presentChannels,
    VertexDeclaration* declaration, const DynamicVBODrawRange* ranges, int rangeCount)
{
    ThreadedVertexDeclaration* wrapper = static_cast<ThreadedVertexDeclaration*>(declaration);
    if (!m_Client.IsRecording())
    {
        // The real declaration is looked up on the first draw and kept in the wrapper for later
        // ones.
        if (wrapper != nullptr && wrapper->realDeclaration == nullptr)
            wrapper->realDeclaration = m_Client.GetRealDevice()->GetVertexDeclaration(wrapper->channels);
        return RealVBO().DrawChunk(handle, wantedChannels, presentChannels, wrapper != nullptr ? wrapper->realDeclaration : nullptr,
            ranges, rangeCount);
    }
    m_Client.BeforeDrawCall();
    // Only the first range is tested, so vertex counts of 0 and 3 send nothing. Without ranges the
    // count is that of the last chunk released, whichever handle is passed.
    uint32_t testValue = 0;
    int sent = 0;
    if (ranges != nullptr && rangeCount > 0)
    {
        testValue = ranges[0].vertexCount;
        sent = rangeCount;
    }
    else
    {
        testValue = uint32_t(m_VertexCount);
    }
    if (testValue == 0)
        return;
    m_Client.WriteCommand(kGfxCmd_DynVBODrawChunk);
    // The payload carries the client's wrapper, not a real declaration. A range count of 0 tells
    // the reader that no range array follows.
    m_Client.WriteValue(ThreadedDynamicVBODrawChunk {wantedChannels, presentChannels, declaration, handle, sent});
    if (sent > 0)
    {
        void* bytes = m_Client.GetCurrentStream()->GetWritePointer(uint32_t(sent) * sizeof(DynamicVBODrawRange));
        memcpy(bytes, ranges, size_t(sent) * sizeof(DynamicVBODrawRange));
    }
    m_Client.SubmitCommands();
}
