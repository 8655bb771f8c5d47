/*
 * Hands out CPU-written scratch memory from pages of Metal buffers and recycles a page once its
 * frame stamp is below the completed frame number. Allocate cuts regions from the current page and
 * calls AcquirePage when that page is from another frame or too full; retired pages queue in
 * m_Free. BeginFrame sizes the pool from recent use and lets Trim delete surplus idle pages. The
 * frame counters, the device and the deferred list are shared by all pools, so the device must be
 * set before the first Allocate.
 */
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"
#include "Platform/Core/threads/UnscannedStatic.h"

#include "Platform/Metal/MetalDevice.h"
#include "PlatformDependent/iPhonePlayer/PlatformTime.h"

#include <algorithm>
#include <atomic>

namespace
{
// The render thread advances the frames and returns pages.
std::atomic<uint32_t> s_FrameNumber PLAT_UNSCANNED_STATIC {1};
// Starts one below the frame number. The idle test is strict: with 5 completed, a page stamped 4
// is idle and one stamped 5 is not.
std::atomic<uint32_t> s_CompletedFrameNumber PLAT_UNSCANNED_STATIC {0};
std::shared_ptr<plat::MTLDevice> s_Device;
std::mutex s_DeferredMutex;
std::deque<MetalScratchBuffer::Page*> s_Deferred PLAT_UNSCANNED_STATIC;
}

uint32_t MetalFrameCounters::FrameNumber()
{
    return s_FrameNumber.load();
}

uint32_t MetalFrameCounters::CompletedFrameNumber()
{
    return s_CompletedFrameNumber.load();
}

uint32_t MetalFrameCounters::NextFrame()
{
    return s_FrameNumber.fetch_add(1, std::memory_order_seq_cst) + 1;
}

void MetalFrameCounters::SetCompleted(uint32_t frame)
{
    // Overwrites without keeping the higher value, so callers must pass rising frames; a lower one
    // would make idle pages count as busy again.
    s_CompletedFrameNumber.store(frame);
}

MetalScratchBuffer::MetalScratchBuffer(int id, size_t pageSize, uint32_t maxPages, uint32_t minKeptPages)
    : m_ID(id), m_PageSize(pageSize), m_MaxPages(maxPages), m_MinKeptPages(minKeptPages), m_LowestIdle(maxPages)
{
    Reset();
}

MetalScratchBuffer::~MetalScratchBuffer()
{
    Reset();
}

void MetalScratchBuffer::SetDevice(std::shared_ptr<plat::MTLDevice> device)
{
    s_Device = std::move(device);
}

void MetalScratchBuffer::ReleasePage(Page* page)
{
    delete page;
}

bool MetalScratchBuffer::NewPageBuffer(Page& page, size_t size)
{
    size_t length = m_PageSize;
    // Requests above the page size get the next power of two: with 65536-byte pages, 70000 bytes
    // gives 131072.
    if (size > length)
    {
        length = 1;
        while (length < size)
            length <<= 1;
    }
    page.buffer = s_Device ? s_Device->NewBuffer(length) : nullptr;
    if (!page.buffer)
    {
        page.length = 0;
        page.contents = nullptr;
        return false;
    }
    page.buffer->label = "ScratchBuffer" + std::to_string(m_ID) + "_" + std::to_string(++m_LabelCounter);
    page.length = page.buffer->Length();
    page.contents = page.buffer->Contents();
    return true;
}

void* MetalScratchBuffer::Allocate(size_t size, MetalScratchAllocation* out, size_t alignment)
{
    // Used bytes are 32-bit: a larger request could never be held, and rounding it up to a
    // power of two would not end.
    if (size > UINT32_MAX)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    auto aligned = [alignment](size_t offset) { return alignment != 0 ? (offset + alignment - 1) / alignment * alignment : offset; };
    size_t offset = aligned(m_Current != nullptr ? m_Current->used : 0);
    const int32_t frame = int32_t(MetalFrameCounters::FrameNumber());
    // A page never mixes frames, because its single stamp decides when the whole page is idle. A
    // page from an earlier frame is therefore retired even with room left.
    if (m_Current == nullptr || m_Current->frame != frame || m_Current->length < offset + size)
    {
        AcquirePage(size);
        offset = aligned(m_Current != nullptr ? m_Current->used : 0);
    }
    if (m_Current == nullptr || m_Current->length < offset + size || offset + size > UINT32_MAX)
        return nullptr;
    if (out != nullptr)
        *out = {m_Current->buffer, m_Current->contents, offset, size, frame};
    m_Current->used = uint32_t(offset + size);
    return m_Current->contents + offset;
}

void MetalScratchBuffer::AcquirePage(size_t size)
{
    // Retired pages join at the back, so the front is the one retired longest ago; if it is still
    // busy, no later page is tried.
    if (m_Current != nullptr)
        m_Free.push_back(m_Current);
    m_Current = nullptr;
    const size_t queued = m_Free.size();
    Page* taken = nullptr;
    // Reuse waits until the queue has reached the target size. Below it a new page is made even
    // when the front is idle, so the pool grows toward the target. Target 0, before any use was
    // measured, allows reuse at once.
    if ((m_TargetPoolSize == 0 || queued >= m_TargetPoolSize) && !m_Free.empty() &&
        MetalFrameCounters::IsIdle(m_Free.front()->frame))
    {
        taken = m_Free.front();
        m_Free.pop_front();
        taken->used = 0;
    }
    Page* page = nullptr;
    if (taken != nullptr && taken->length >= size)
        page = taken;
    else if (queued < m_MaxPages)
    {
        if (taken != nullptr)
            ReleasePage(taken);
        page = new Page();
        page->id = m_ID;
        NewPageBuffer(*page, size);
    }
    else
    {
        page = taken;
        // The queue is at its limit and its front is busy or held back by the target, so that page
        // record is taken anyway and given a new buffer.
        if (page == nullptr)
        {
            page = m_Free.front();
            m_Free.pop_front();
        }
        // The command buffers that still use the old buffer keep it alive.
        NewPageBuffer(*page, size);
    }
    page->used = 0;
    page->frame = int32_t(MetalFrameCounters::FrameNumber());
    m_Current = page;
    ++m_PagesThisFrame;
}

void MetalScratchBuffer::BeginFrame()
{
    const int64_t frame = MetalFrameCounters::FrameNumber();
    if (frame == m_LastFrame)
        return;
    m_LastFrame = frame;
    const double now = GetTimeSinceStartup();
    if (now - m_WindowStart >= 10.0)
    {
        m_WindowStart = now;
        m_FramesCounted = 0;
        m_PagesCounted = 0;
    }
    if (m_PagesThisFrame != 0)
    {
        ++m_FramesCounted;
        m_PagesCounted += m_PagesThisFrame;
        // Integer average over the frames that used pages: 7 pages in 3 frames gives 2, so the
        // target becomes 6.
        m_AveragePages = m_PagesCounted / m_FramesCounted;
        m_PagesThisFrame = 0;
        m_TargetPoolSize = 3 * m_AveragePages;
    }
    Trim();
}

void MetalScratchBuffer::Trim()
{
    if (++m_TrimCalls < 60)
        return;
    uint32_t idle = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        for (const Page* page : m_Free)
            idle += MetalFrameCounters::IsIdle(page->frame) ? 1 : 0;
    }
    idle = std::min(idle, m_LowestIdle);
    m_LowestIdle = idle;
    if (idle >= 2)
    {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        // Gives up about a third of the idle pages per pass: 10 idle release 3, and 2 release 1.
        uint32_t release = std::max(1u, (idle - 1) / 3);
        for (auto it = m_Free.begin(); it != m_Free.end();)
        {
            if (m_Free.size() <= m_MinKeptPages || (m_TargetPoolSize != 0 && m_Free.size() <= m_TargetPoolSize))
                break;
            if (release > 0 && MetalFrameCounters::IsIdle((*it)->frame))
            {
                ReleasePage(*it);
                it = m_Free.erase(it);
                --release;
            }
            else
                ++it;
        }
    }
    m_TrimCalls = 0;
    m_LowestIdle = m_MaxPages;
}

void MetalScratchBuffer::Reset()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    for (Page* page : m_Free)
        ReleasePage(page);
    m_Free.clear();
    if (m_Current != nullptr)
    {
        // A current page that is still busy passes to s_Deferred, which owns it from then on, so
        // it can outlive its pool. Lock order is m_Mutex first, then s_DeferredMutex.
        if (MetalFrameCounters::IsIdle(m_Current->frame))
            ReleasePage(m_Current);
        else
        {
            std::lock_guard<std::mutex> deferred(s_DeferredMutex);
            s_Deferred.push_back(m_Current);
        }
        m_Current = nullptr;
    }
    m_LowestIdle = m_MaxPages;
    m_TrimCalls = 0;
}

size_t MetalScratchBuffer::FreePageCount() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return m_Free.size();
}

void MetalScratchBuffer::ProcessDeferredPageReleases(bool force)
{
    // Unforced calls do work only on frame numbers divisible by 10; force deletes busy pages too.
    if (!force && MetalFrameCounters::FrameNumber() % 10 != 0)
        return;
    std::lock_guard<std::mutex> lock(s_DeferredMutex);
    for (auto it = s_Deferred.begin(); it != s_Deferred.end();)
    {
        if (force || MetalFrameCounters::IsIdle((*it)->frame))
        {
            ReleasePage(*it);
            it = s_Deferred.erase(it);
        }
        else
            ++it;
    }
}

size_t MetalScratchBuffer::DeferredPageCount()
{
    std::lock_guard<std::mutex> lock(s_DeferredMutex);
    return s_Deferred.size();
}
