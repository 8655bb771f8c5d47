/*
 * Gives each Metal buffer its storage and decides when a CPU write must move to fresh memory. The
 * constructor allocates from the buffer's own pool and fills or zeroes the storage. A write goes
 * through BeginWrite, which may replace the storage, and EndWrite, which stamps it with the frame
 * that the next BeginWrite tests. Compute buffers are also registered with the device by ID until
 * their storage is released.
 */
#include "Runtime/GfxDevice/metal/BufferMetal.h"

#include "Platform/Metal/MetalDevice.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/Logging/Console.h"

#include <algorithm>
#include <cstring>

namespace
{
GfxBufferDesc WithSize(GfxBufferDesc desc)
{
    // Runs before the base class is constructed, so the stored description already has the size of
    // 1.
    if (desc.size == 0)
    {
        ConsolePrintf("Metal: buffer with 0 size was requested\n");
        desc.size = 1;
    }
    return desc;
}
}

BufferMetal::BufferMetal(GfxDeviceMetal* device, const GfxBufferDesc& desc, const void* initialData, bool wrapOnly)
    : GfxBuffer(WithSize(desc)), ownsStorage(!wrapOnly), m_Device(device)
{
    const uint32_t target = GetDesc().target;
    // The counter flags (0x30) lie within the compute flags (0x7c), so a buffer with a counter is
    // also a compute buffer.
    hasCounter = (target & kCounterFlags) != 0;
    const uint32_t compute = target & kComputeFlags;
    ringBuffered = ownsStorage && (compute != 0 || GetDesc().usage != 0);
    size_t size = GetDesc().size;
    if (compute != 0)
    {
        // Four bytes precede a compute buffer's data: a 64-byte request takes 68, with the data at
        // bytes 4 to 67.
        dataOffset = 4;
        size += 4;
    }
    if (ownsStorage)
    {
        pool = std::make_unique<MetalScratchBuffer>(compute != 0 ? 4 : 1, size, ringBuffered ? 16 : 1, ringBuffered ? 4 : 1);
        // A ring-buffered buffer with initial data takes its storage through the write below.
        if (!(ringBuffered && compute == 0 && initialData != nullptr))
            pool->Allocate(size, &storage, 1);
        if (initialData != nullptr && compute == 0)
        {
            if (uint8_t* target = BeginWrite(0, size))
                memcpy(target, initialData, size);
            EndWrite();
        }
    }
    if (compute != 0)
    {
        // The caller knows the buffer by the ID it put in the description; one is made only
        // when none was given.
        computeID = GetDesc().computeBufferID.m_ID;
        if (computeID == 0 && device != nullptr)
            computeID = device->CreateComputeBufferID().m_ID;
        label = "Compute_" + std::to_string(computeID);
        SetLabel();
        // Zeroes the four leading bytes too. A wrap-only buffer has no contents yet and is
        // skipped.
        if (storage.contents != nullptr)
            memset(storage.contents + storage.offset, 0, storage.size);
        if (device != nullptr)
            device->RegisterComputeBuffer(computeID, this);
    }
}

BufferMetal::~BufferMetal()
{
    ReleaseStorage();
}

void BufferMetal::ReleaseStorage()
{
    storage = MetalScratchAllocation();
    pendingOffset = pendingLength = -1;
    moved = false;
    lastDataWrite.reset();
    lastCounterWrite.reset();
    dataOffset = 0;
    pool.reset();
    if ((GetDesc().target & kComputeFlags) != 0 && m_Device != nullptr)
    {
        m_Device->UnregisterComputeBuffer(computeID);
        // The ID is zeroed after being freed, so the destructor's later call does not free it
        // again.
        if (computeID != 0)
            m_Device->FreeComputeBufferID(ComputeBufferID(computeID));
        computeID = 0;
    }
}

void BufferMetal::SetLabel()
{
    if (storage.buffer && !label.empty())
        storage.buffer->label = label;
}

uint8_t* BufferMetal::BeginWrite(size_t offset, size_t length)
{
    if (length == 0 && pool)
        length = pool->PageSize() > offset ? pool->PageSize() - offset : 0;
    // A write reaching past the storage would land outside the Metal buffer.
    const size_t capacity = pool ? pool->PageSize() : storage.size;
    // Testing the offset first keeps the subtraction from wrapping. With a capacity of 100 and an
    // offset of 90, a length of 20 exceeds the remaining 10 and gives null.
    if (offset > capacity || length > capacity - offset)
        return nullptr;
    // Once moved in a frame, later writes of that frame go to the same fresh region.
    const int32_t frame = int32_t(MetalFrameCounters::FrameNumber());
    // Moves when there is no storage yet, or when the storage's frame is not idle and this frame
    // has not moved it. In frame 12 the first such write moves and sets m_MovedFrame to 12; a
    // second stays in that region.
    if (ringBuffered && pool && (!storage.buffer || (!MetalFrameCounters::IsIdle(storage.frame) && m_MovedFrame != frame)))
    {
        pool->BeginFrame();
        MetalScratchAllocation fresh;
        if (pool->Allocate(pool->PageSize(), &fresh, 1) != nullptr)
        {
            // The old contents come along because the caller may write only part of the buffer.
            if (storage.buffer)
                memcpy(fresh.contents + fresh.offset, storage.contents + storage.offset, std::min(storage.size, fresh.size));
            storage = fresh;
            moved = true;
            m_MovedFrame = frame;
            SetLabel();
        }
    }
    if (!storage.buffer)
        return nullptr;
    pendingOffset = int64_t(offset);
    pendingLength = int64_t(length);
    return storage.contents + storage.offset + offset;
}

void BufferMetal::EndWrite()
{
    storage.frame = int32_t(MetalFrameCounters::FrameNumber());
    pendingOffset = pendingLength = -1;
    moved = false;
}

void BufferMetal::Wait(std::shared_ptr<plat::MTLCommandBuffer>& buffer)
{
    if (!buffer)
        return;
    if (m_Device != nullptr)
        m_Device->WaitForCommandBuffer(*this, *buffer);
    // Dropping the reference makes the next wait return at once.
    buffer.reset();
}

void BufferMetal::WaitForGPUWrites()
{
    Wait(lastDataWrite);
}

void BufferMetal::WaitForCounterWrites()
{
    Wait(lastCounterWrite);
}
