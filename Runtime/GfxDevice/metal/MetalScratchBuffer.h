#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

namespace plat
{
class MTLBuffer;
class MTLDevice;
}

// The frame counters scratch memory is judged by: the frame number (from 1, raised once per
// device frame) and the completed frame number (the frame number current when the last
// completed command buffer was committed). Memory stamped with frame f is idle once f is lower
// than the completed frame number.
struct MetalFrameCounters
{
    static uint32_t FrameNumber();
    static uint32_t CompletedFrameNumber();
    // Raises the frame number (atomically, full barrier) and answers the new one.
    static uint32_t NextFrame();
    static void SetCompleted(uint32_t frame);
    static bool IsIdle(int32_t frame) { return uint32_t(frame) < CompletedFrameNumber(); }
};

// A region handed out: the Metal buffer, its CPU contents, the offset and size of the region
// and the frame number it was taken in.
struct MetalScratchAllocation
{
    std::shared_ptr<plat::MTLBuffer> buffer;
    uint8_t* contents = nullptr;
    size_t offset = 0;
    size_t size = 0;
    int32_t frame = 0;
};

// CPU-written, GPU-read memory for a frame or a few, carved linearly out of pages of Metal
// buffers; a page serves one frame and is handed out again only when that frame completed.
class MetalScratchBuffer
{
public:
    struct Page
    {
        int id = 0;
        std::shared_ptr<plat::MTLBuffer> buffer;
        int32_t frame = 0;
        uint32_t used = 0;
        size_t length = 0;
        uint8_t* contents = nullptr;
    };

    MetalScratchBuffer(int id, size_t pageSize, uint32_t maxPages, uint32_t minKeptPages);
    virtual ~MetalScratchBuffer();
    MetalScratchBuffer(const MetalScratchBuffer&) = delete;
    MetalScratchBuffer& operator=(const MetalScratchBuffer&) = delete;

    // The CPU address of `size` bytes (aligned when alignment is non-zero), or null when no
    // page can hold them. Thread-safe.
    void* Allocate(size_t size, MetalScratchAllocation* out, size_t alignment);
    void BeginFrame();
    void Reset();

    size_t PageSize() const { return m_PageSize; }
    size_t FreePageCount() const;
    uint32_t TargetPoolSize() const { return m_TargetPoolSize; }
    const Page* CurrentPage() const { return m_Current; }

    // The buffers pages are made from, and where the pages still in use when their pool goes
    // wait; the device sets both.
    static void SetDevice(std::shared_ptr<plat::MTLDevice> device);
    static void ProcessDeferredPageReleases(bool force);
    static size_t DeferredPageCount();

private:
    void AcquirePage(size_t size);
    void Trim();
    bool NewPageBuffer(Page& page, size_t size);
    static void ReleasePage(Page* page);

    int m_ID;
    int m_LabelCounter = -1;
    int64_t m_LastFrame = -1;
    size_t m_PageSize;
    uint32_t m_MaxPages;
    uint32_t m_MinKeptPages;
    uint32_t m_TargetPoolSize = 0;
    uint32_t m_FramesCounted = 0;
    uint32_t m_PagesCounted = 0;
    uint32_t m_PagesThisFrame = 0;
    uint32_t m_AveragePages = 0;
    double m_WindowStart = 0.0;
    uint32_t m_LowestIdle;
    uint32_t m_TrimCalls = 0;
    Page* m_Current = nullptr;
    std::deque<Page*> m_Free;
    mutable std::recursive_mutex m_Mutex;
};
