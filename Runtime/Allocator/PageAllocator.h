#pragma once

#include "Runtime/Allocator/MemoryLabels.h"

#include <atomic>
#include <cstddef>

// A pool of pages for bulk per-frame data, all released together. Pages are 64-byte aligned
// blocks under the allocator's label; at most kMaxPages are handed out between two
// FreeAllPages calls.
class PageAllocator
{
public:
    static constexpr int kMaxPages = 8192;
    static constexpr size_t kDefaultPageSize = 32768;
    static constexpr size_t kPageAlignment = 64;

    PageAllocator(const char* name, MemLabelId label)
        : m_Label(label), m_Name(name) {}
    ~PageAllocator() { FreeAllPages(); }
    PageAllocator(const PageAllocator&) = delete;
    PageAllocator& operator=(const PageAllocator&) = delete;

    // Any thread; null (with an error) once kMaxPages pages are out.
    void* AllocatePage(size_t size);
    // Not concurrently with AllocatePage.
    void FreeAllPages();

    int GetPageCount() const { return m_PageCount.load(); }
    MemLabelId GetMemoryLabel() const { return m_Label; }

private:
    MemLabelId m_Label;
    const char* m_Name;
    void* m_Pages[kMaxPages] = {};
    std::atomic<int> m_PageCount {0};
};

// Bump allocation through the pages of one PageAllocator.
struct PageAllocatorCursor
{
    // Empty until bound.
    PageAllocatorCursor() = default;
    explicit PageAllocatorCursor(PageAllocator& allocator);

    void NewPage(size_t size);
    // bytes from the current page, moving to a new page of kDefaultPageSize when they do not fit.
    void* Allocate(size_t bytes);

    char* page = nullptr;
    size_t usedBytes = 0;
    size_t pageSize = 0;
    PageAllocator* owner = nullptr;
};
