#pragma once

#include <cstdint>
#include <vector>

class GfxBuffer;
class GfxDevice;
class VertexDeclaration;
struct DrawBuffersRange;

// A chunk of per-frame vertex and index memory, owned by the caller. The frame word has bit 31
// set for chunks of a render-thread buffer object; its low 31 bits are that kind's frame count.
struct DynamicVBOChunkHandle
{
    void* vertexAddress = nullptr;
    void* indexAddress = nullptr;
    int32_t chunkIndex = -1;
    uint32_t frame = 0;
};

// What one chunk holds this frame; a new one has render mode -1 and nothing else.
struct DynamicVBOChunkDesc
{
    bool hasIndices = false;
    uint32_t vertexStride = 0;
    uint32_t indexStride = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    int renderMode = -1;
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    uint32_t vertexOffset = 0;
    uint32_t indexOffset = 0;
};

// A part of a chunk to draw: byte offsets into the chunk's vertices and indices.
struct DynamicVBODrawRange
{
    uint32_t vertexStride = 0;
    uint32_t firstVertexByte = 0;
    uint32_t vertexCount = 0;
    uint32_t indexStride = 0;
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
};
static_assert(sizeof(DynamicVBODrawRange) == 24);

// Per-frame generated geometry (immediate mode, sprites, batches, blit quads): GetChunk hands
// out memory the caller fills, ReleaseChunk says how much was written, DrawChunk draws it any
// number of times in the same frame. Each device owns one; chunks live until the frame ends.
class DynamicVBO
{
public:
    static constexpr uint32_t kRenderThreadFrameBit = 0x80000000u;
    static constexpr int kRenderModeQuads = 2;

    DynamicVBO();
    virtual ~DynamicVBO() = default;
    DynamicVBO(const DynamicVBO&) = delete;
    DynamicVBO& operator=(const DynamicVBO&) = delete;

    // Indices are 16-bit unless a caller asks otherwise; quads (render mode 2) take 16-bit
    // indices only, and become triangles at release where the device has no quads.
    virtual bool GetChunk(uint32_t vertexStride, uint32_t vertexCount, uint32_t indexStride, uint32_t indexCount, int renderMode,
        DynamicVBOChunkHandle* handle);
    virtual void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t verticesWritten, uint32_t indicesWritten);
    // Without ranges the whole chunk is drawn.
    virtual void DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t wantedChannels, uint32_t presentChannels,
        VertexDeclaration* declaration, const DynamicVBODrawRange* ranges = nullptr, int rangeCount = 0);
    virtual void NewFrame(uint32_t frameIndex);
    virtual DynamicVBOChunkDesc* GetChunkDesc(const DynamicVBOChunkHandle& handle, bool create) = 0;
    virtual void* AllocateVertexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle) = 0;
    virtual void* AllocateIndexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle) = 0;
    virtual void DrawChunkRanges(const DynamicVBOChunkHandle& handle, uint32_t wantedChannels, uint32_t presentChannels,
        VertexDeclaration* declaration, DrawBuffersRange* ranges, int rangeCount, uint32_t vertexStride, uint32_t indexStride) = 0;
    virtual void CommitChunk(const DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) = 0;

    // The chunk was handed out in the current frame of this object's kind.
    bool IsHandleValid(const DynamicVBOChunkHandle& handle) const;
    // The current frame count of this object's kind (low 31 bits).
    uint32_t GetFrame() const;
    bool IsRenderThreadObject() const { return m_RenderThread; }
    // Which frames and chunk IDs the object counts; only before its first chunk.
    void SetRenderThreadObject(bool renderThread) { m_RenderThread = renderThread; }
    bool IsChunkInProgress() const { return m_ChunkInProgress; }

    // The end of a main-thread frame: main-thread chunk IDs start again at 0, the frame count
    // grows, and the device's buffer object starts its new frame.
    static void StartNewFrame(GfxDevice& device);

protected:
    // A fresh chunk ID of this object's kind and frame.
    void MakeChunkHandle(DynamicVBOChunkHandle& handle);

    std::vector<uint16_t> m_QuadIndices;
    bool m_ChunkInProgress = false;
    bool m_RenderThread = false;
    // Devices with quad primitives take quads as they are.
    bool m_NativeQuads = false;
};

// The device's declaration of the interleaved layout dynamic geometry uses for a channel mask:
// position and normal three floats, colour four bytes, texture coordinates two floats,
// tangent four floats, in channel order. A wanted channel the mask lacks and the device binds by
// default is declared in the default stream that follows the chunk's.
VertexDeclaration* GetInterleavedVertexDeclaration(GfxDevice& device, uint32_t channels, uint32_t wantedChannels = 0);
// Bytes of one vertex of that layout.
uint32_t GetInterleavedVertexStride(uint32_t channels);
