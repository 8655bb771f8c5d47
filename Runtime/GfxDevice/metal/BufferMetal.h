#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

#include <memory>
#include <string>

namespace plat
{
class MTLCommandBuffer;
}
class GfxDeviceMetal;

// A vertex, index or compute buffer of the Metal device: a region of a Metal buffer from a
// pool of its own, moved to fresh memory when the CPU rewrites it while the GPU may still read
// it. A wrap-only buffer has no pool; its creator fills the storage.
class BufferMetal : public GfxBuffer
{
public:
    static constexpr uint32_t kComputeFlags = 0x7c;
    static constexpr uint32_t kCounterFlags = 0x30;

    BufferMetal(GfxDeviceMetal* device, const GfxBufferDesc& desc, const void* initialData, bool wrapOnly);
    ~BufferMetal() override;

    void ReleaseStorage();
    void SetLabel();
    // The CPU address to write (offset, length) at; a length of 0 is the rest of the page. Null
    // when the buffer has no storage.
    uint8_t* BeginWrite(size_t offset, size_t length);
    // The write is done: the storage is stamped with the current frame.
    void EndWrite();
    void WaitForGPUWrites();
    void WaitForCounterWrites();

    MetalScratchAllocation storage;
    std::unique_ptr<MetalScratchBuffer> pool;
    int64_t pendingOffset = -1;
    int64_t pendingLength = -1;
    bool moved = false;
    std::string label;
    bool ringBuffered = false;
    bool ownsStorage = false;
    uint32_t dataOffset = 0;
    std::shared_ptr<plat::MTLCommandBuffer> lastDataWrite;
    std::shared_ptr<plat::MTLCommandBuffer> lastCounterWrite;
    bool gpuWritesPending = false;
    bool hasCounter = false;
    uint32_t computeID = 0;

private:
    void Wait(std::shared_ptr<plat::MTLCommandBuffer>& buffer);
    GfxDeviceMetal* m_Device;
    int32_t m_MovedFrame = -1;
};

// A vertex layout as given: the Metal vertex descriptor is made when a pipeline is built.
class VertexDeclarationMetal : public VertexDeclaration
{
public:
    explicit VertexDeclarationMetal(const VertexChannelsLayout& layout)
        : layout(layout) {}
    VertexChannelsLayout layout;
};

// The Metal device's declarations, one per layout through the shared cache.
class VertexDeclarationCacheMetal : public VertexDeclarationCache
{
public:
    ~VertexDeclarationCacheMetal() override { ClearVertexDeclarations(); }

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& key) override { return new VertexDeclarationMetal(key); }
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override { delete declaration; }
};
