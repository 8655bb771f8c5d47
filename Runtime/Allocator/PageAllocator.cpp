#include "Runtime/Allocator/PageAllocator.h"

#include "Runtime/Allocator/ByteSize.h"
#include "Runtime/Allocator/LowLevelLog.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr int64_t kMaximumBytes = int64_t(PageAllocator::kMaxPages) * int64_t(PageAllocator::kDefaultPageSize);
}

void* PageAllocator::AllocatePage(size_t size)
{
    const int index = m_PageCount.fetch_add(1);
    if (index < kMaxPages)
    {
        void* page = MemAlloc(size, kPageAlignment, m_Label, kAllocateOptionNone, "", 36);
        m_Pages[index] = page;
        return page;
    }
    char maximum[32];
    FormatByteSize(kMaximumBytes, maximum, sizeof(maximum));
    char message[256];
    std::snprintf(message, sizeof(message), "%s Page Allocator out of memory. Maximum allowed memory: %s", m_Name, maximum);
    LowLevelLog(message, 30, 17);
    return nullptr;
}

void PageAllocator::FreeAllPages()
{
    const int count = std::min(m_PageCount.load(), kMaxPages);
    for (int i = 0; i < count; ++i)
    {
        MemFree(m_Pages[i], m_Label);
        m_Pages[i] = nullptr;
    }
    m_PageCount.store(0);
}

PageAllocatorCursor::PageAllocatorCursor(PageAllocator& allocator)
    : page(static_cast<char*>(allocator.AllocatePage(PageAllocator::kDefaultPageSize)))
    , usedBytes(0)
    , pageSize(PageAllocator::kDefaultPageSize)
    , owner(&allocator)
{
}

void PageAllocatorCursor::NewPage(size_t size)
{
    usedBytes = 0;
    page = static_cast<char*>(owner->AllocatePage(size));
    pageSize = size;
}

void* PageAllocatorCursor::Allocate(size_t bytes)
{
    if (pageSize < usedBytes + bytes)
        NewPage(std::max(bytes, PageAllocator::kDefaultPageSize));
    if (!page)
        return nullptr;
    void* result = page + usedBytes;
    usedBytes += bytes;
    return result;
}
