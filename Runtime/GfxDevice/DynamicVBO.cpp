/*
 * Hands out short-lived chunks of vertex and index memory, and draws them. A caller gets a chunk
 * with GetChunk, writes through the addresses in the handle, reports the counts used to
 * ReleaseChunk and then calls DrawChunk. Handles are valid for one frame: starting a new frame
 * moves the frame number on and restarts chunk numbering. The main thread and the render thread
 * have separate counters, so their numbering does not mix. The memory itself comes from the
 * Allocate, Commit and DrawChunkRanges operations.
 */
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Platform/Core/threads/UnscannedStatic.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/Threads/CurrentThread.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace
{
std::atomic<uint32_t> s_MainChunkCounter {0};
std::atomic<uint32_t> s_MainFrame {0};
// The render thread's own counters.
std::atomic<uint32_t> s_RenderChunkCounter PLAT_UNSCANNED_STATIC {0};
std::atomic<uint32_t> s_RenderFrame PLAT_UNSCANNED_STATIC {0};

// Frame numbers are compared in their low 31 bits, so the render-thread mark in a handle does not
// disturb the comparison.
constexpr uint32_t kChunkFrameMask = 0x7FFFFFFFu;
// Ranges converted on the stack before temporary memory is used.
constexpr int kChunkRangesOnStack = 62;

// This table and the two after it are read with the same channel number, so their entries must
// stay in step.
const uint8_t kInterleavedFormats[kVertexChannelCount] = {0, 0, 2, 0, 0, 0, 0, 0};
const uint8_t kInterleavedDimensions[kVertexChannelCount] = {3, 3, 4, 2, 2, 2, 2, 4};
const uint8_t kInterleavedSizes[kVertexChannelCount] = {12, 12, 4, 8, 8, 8, 8, 16};
}

// The constructing thread decides which counters the object uses. It counts as the render thread
// when it is not the main thread and a main thread id is already known.
DynamicVBO::DynamicVBO()
    : m_RenderThread(CurrentThread::IsMainThread() ? false : CurrentThread::GetMainThreadID() != pthread_t())
{
}

uint32_t DynamicVBO::GetFrame() const
{
    return (m_RenderThread ? s_RenderFrame.load() : s_MainFrame.load()) & kChunkFrameMask;
}

// A handle from an earlier frame fails here, which matters because chunk indices start again from
// 0 and would otherwise name another chunk.
bool DynamicVBO::IsHandleValid(const DynamicVBOChunkHandle& handle) const
{
    return handle.chunkIndex != -1 && (handle.frame & kChunkFrameMask) == GetFrame();
}

void DynamicVBO::MakeChunkHandle(DynamicVBOChunkHandle& handle)
{
    handle.chunkIndex = int32_t((m_RenderThread ? s_RenderChunkCounter : s_MainChunkCounter).fetch_add(1));
    handle.frame = GetFrame() | (m_RenderThread ? kRenderThreadFrameBit : 0u);
}

// Describes the chunk and obtains its memory. A handle still valid this frame keeps its chunk
// index; any other gets a new one. On failure both addresses are null and false is returned.
bool DynamicVBO::GetChunk(uint32_t vertexStride, uint32_t vertexCount, uint32_t indexStride, uint32_t indexCount, int renderMode,
    DynamicVBOChunkHandle* handle)
{
    if (handle == nullptr)
        return false;
    if (!IsHandleValid(*handle))
        MakeChunkHandle(*handle);
    DynamicVBOChunkDesc* desc = GetChunkDesc(*handle, true);
    bool ok = desc != nullptr;
    if (ok)
    {
        desc->hasIndices = indexCount != 0;
        desc->vertexStride = vertexStride;
        desc->indexStride = indexStride;
        desc->vertexCount = vertexCount;
        desc->indexCount = indexCount;
        desc->renderMode = renderMode;
        uint64_t indexBytes = uint64_t(indexStride) * indexCount;
        // Where quads are not native, the caller writes its indices to a temporary array instead.
        // Index memory waits until release, when the real quad count is known, so indexBytes is
        // set to 0 to skip the allocation below. The array holds 16-bit indices, hence the stride
        // check.
        if (renderMode == kRenderModeQuads && !m_NativeQuads)
        {
            ok = indexStride == 2;
            if (ok)
            {
                m_QuadIndices.resize(indexCount);
                handle->indexAddress = m_QuadIndices.data();
            }
            indexBytes = 0;
        }
        // Multiplied in 64 bits so that the limit check works: 65536 x 65536 would wrap to 0 in 32
        // bits.
        const uint64_t vertexBytes = uint64_t(vertexStride) * vertexCount;
        // One chunk is at most what a device buffer size holds.
        ok = ok && vertexBytes <= 0xFFFFFFFFu && indexBytes <= 0xFFFFFFFFu;
        if (ok && vertexBytes != 0)
        {
            handle->vertexAddress = AllocateVertexMemory(uint32_t(vertexBytes), *handle);
            ok = handle->vertexAddress != nullptr;
        }
        if (ok && indexBytes != 0)
        {
            handle->indexAddress = AllocateIndexMemory(uint32_t(indexBytes), *handle);
            ok = handle->indexAddress != nullptr;
        }
    }
    if (ok)
    {
        m_ChunkInProgress = true;
        return true;
    }
    // Reached also when the vertex memory was obtained but the index memory was not; the chunk is
    // then closed with nothing in it.
    if (desc != nullptr)
        CommitChunk(*handle, 0, 0);
    handle->vertexAddress = handle->indexAddress = nullptr;
    m_ChunkInProgress = false;
    return false;
}

// Closes the chunk with the counts really written and, if needed, turns quads into triangles. A
// stale handle clears the in-progress flag and does nothing else.
void DynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t verticesWritten, uint32_t indicesWritten)
{
    DynamicVBOChunkDesc* desc = IsHandleValid(handle) ? GetChunkDesc(handle, false) : nullptr;
    m_ChunkInProgress = false;
    if (desc == nullptr)
        return;
    // Never more than the chunk was given memory for.
    desc->vertexCount = std::min(verticesWritten, desc->vertexCount);
    desc->indexCount = std::min(indicesWritten, desc->indexCount);
    if (desc->renderMode == kRenderModeQuads && !m_NativeQuads)
    {
        // Without indices, the vertices themselves are the corners in order. An incomplete last
        // quad is dropped: 10 corners make 2 quads.
        const uint32_t corners = desc->hasIndices ? std::min<uint32_t>(desc->indexCount, uint32_t(m_QuadIndices.size())) : desc->vertexCount;
        const uint32_t quads = corners / 4;
        uint32_t written = 0;
        if (quads > 0)
        {
            // Six 16-bit indices a quad are 12 bytes. If the allocation fails, `written` stays 0
            // and DrawChunk later skips the chunk.
            if (uint16_t* out = static_cast<uint16_t*>(AllocateIndexMemory(quads * 12, handle)))
            {
                for (uint32_t q = 0; q < quads; ++q)
                {
                    // Unindexed quad 1 has corners 4, 5, 6, 7 and becomes triangles 4, 5, 6 and 4,
                    // 6, 7.
                    uint16_t a = uint16_t(4 * q), b = uint16_t(a + 1), c = uint16_t(a + 2), d = uint16_t(a + 3);
                    if (desc->hasIndices)
                    {
                        a = m_QuadIndices[4 * q];
                        b = m_QuadIndices[4 * q + 1];
                        c = m_QuadIndices[4 * q + 2];
                        d = m_QuadIndices[4 * q + 3];
                    }
                    const uint16_t triangles[6] = {a, b, c, a, c, d};
                    std::copy(triangles, triangles + 6, out + 6 * q);
                }
                written = quads * 6;
            }
        }
        // From here on the chunk is described as indexed triangles, even if it came without
        // indices, and DrawChunk follows this description.
        desc->renderMode = 0;
        desc->hasIndices = true;
        desc->indexStride = 2;
        desc->indexCount = written;
        // Swapping with an empty vector gives the memory back, which clear() would not promise.
        std::vector<uint16_t>().swap(m_QuadIndices);
    }
    CommitChunk(handle, desc->vertexCount, desc->indexCount);
}

// Draws the given ranges, or the whole chunk when none are given. A stale handle, an unknown chunk
// or an empty one draws nothing.
void DynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t wantedChannels, uint32_t presentChannels,
    VertexDeclaration* declaration, const DynamicVBODrawRange* ranges, int rangeCount)
{
    const DynamicVBOChunkDesc* desc = IsHandleValid(handle) ? GetChunkDesc(handle, false) : nullptr;
    if (desc == nullptr || desc->renderMode < 0 || (desc->hasIndices && desc->indexCount == 0) || desc->vertexCount == 0)
        return;
    // Declared outside the block because `ranges` may point to it until the end of the call.
    DynamicVBODrawRange whole;
    if (ranges == nullptr || rangeCount <= 0)
    {
        whole = DynamicVBODrawRange {desc->vertexStride, 0, desc->vertexCount, desc->indexStride, 0, desc->indexCount};
        ranges = &whole;
        rangeCount = 1;
    }
    DrawBuffersRange onStack[kChunkRangesOnStack];
    std::unique_ptr<DrawBuffersRange[]> onHeap;
    DrawBuffersRange* draws = onStack;
    if (rangeCount > kChunkRangesOnStack)
    {
        onHeap.reset(new DrawBuffersRange[size_t(rangeCount)]);
        draws = onHeap.get();
    }
    for (int i = 0; i < rangeCount; ++i)
    {
        const DynamicVBODrawRange& in = ranges[i];
        DrawBuffersRange& out = draws[i];
        out = DrawBuffersRange();
        out.topology = desc->renderMode;
        out.vertexCount = in.vertexCount;
        out.instanceCount = 1;
        if (desc->hasIndices)
        {
            out.firstIndexByte = in.firstIndexByte;
            out.indexCount = in.indexCount;
            out.baseVertex = in.firstVertexByte;
        }
        else
            out.firstVertex = in.firstVertexByte;
    }
    // The strides come from the first range alone, so the ranges of one call must share them.
    DrawChunkRanges(handle, wantedChannels, presentChannels, declaration, draws, rangeCount, ranges[0].vertexStride, ranges[0].indexStride);
}

// Takes the number of the frame that has just finished and moves the render side to the one after
// it.
void DynamicVBO::NewFrame(uint32_t frameIndex)
{
    s_RenderChunkCounter = 0;
    s_RenderFrame = frameIndex + 1;
}

// fetch_add returns the old number. If that is 7, the main side is now in frame 8, and NewFrame
// given 7 brings the render side to 8 as well.
void DynamicVBO::StartNewFrame(GfxDevice& device)
{
    s_MainChunkCounter = 0;
    const uint32_t finished = s_MainFrame.fetch_add(1);
    device.NewDynamicVBOFrame(finished);
}

// Channels 0, 1 and 3 give 12 + 12 + 8 = 32 bytes.
uint32_t GetInterleavedVertexStride(uint32_t channels)
{
    uint32_t stride = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
        if ((channels & (1u << c)) != 0)
            stride += kInterleavedSizes[c];
    return stride;
}

// Packs the present channels one after another in stream 0, in channel order, matching
// GetInterleavedVertexStride. All eight together take 76 bytes, so the 8-bit offset is wide
// enough.
VertexDeclaration* GetInterleavedVertexDeclaration(GfxDevice& device, uint32_t channels, uint32_t wantedChannels)
{
    VertexChannelsLayout layout;
    uint8_t offset = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if ((channels & (1u << c)) == 0)
            continue;
        layout.channels[c] = VertexChannelInfo {0, offset, kInterleavedFormats[c], kInterleavedDimensions[c]};
        offset = uint8_t(offset + kInterleavedSizes[c]);
    }
    // Stream 1 is the default stream the chunk's draw appends; its 16-byte element holds the
    // colour at byte 8.
    if ((wantedChannels & ~channels & GetDeviceAlwaysBoundChannels() & (1u << kVertexChannelColor)) != 0)
        layout.channels[kVertexChannelColor] = VertexChannelInfo {1, 8, kInterleavedFormats[kVertexChannelColor], 4};
    return device.GetVertexDeclaration(layout);
}
