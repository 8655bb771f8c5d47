#include "Runtime/Allocator/StackAllocator.h"

#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <algorithm>
#include <cstring>

namespace
{
inline uintptr_t AlignUp(uintptr_t value, size_t alignment) { return (value + alignment - 1) & ~uintptr_t(alignment - 1); }
inline size_t StackAlignment(size_t alignment) { return alignment % 8 == 0 ? alignment : 8; }
// Room before a user address: the header, rounded up to the alignment.
inline size_t HeaderRoom(size_t a) { return (StackAllocator::kHeaderSize + a - 1) & ~(a - 1); }
}

StackAllocator::StackAllocator(size_t blockSize, MemLabelId overflowLabel, const char* name)
    : BaseAllocator(name)
    , m_Block(static_cast<char*>(LowLevelAllocator::Malloc(blockSize)))
    , m_BlockSize(m_Block ? blockSize : 0)
    , m_OverflowLabel(overflowLabel)
{
    m_ReservedBytes = m_BlockSize;
}

StackAllocator::~StackAllocator()
{
    LowLevelAllocator::Free(m_Block, m_BlockSize);
}

size_t StackAllocator::GetBlockSize(const void* ptr) const
{
    return HeaderOf(ptr)->sizeAndReleased >> 1;
}

BaseAllocator* StackAllocator::OverflowAllocator() const
{
    return GetMemoryManager().GetAllocatorForLabel(m_OverflowLabel);
}

void* StackAllocator::Allocate(size_t size, size_t alignment)
{
    const size_t a = StackAlignment(alignment);
    const size_t room = HeaderRoom(a);
    const uintptr_t start = AlignUp(reinterpret_cast<uintptr_t>(StackEnd()), a);
    const uintptr_t blockEnd = reinterpret_cast<uintptr_t>(m_Block + m_BlockSize);
    if (start >= blockEnd || blockEnd - start < AlignUp(size + room, a))
        return OverflowAllocator()->Allocate(size, ((a - 1) | 15) + 1);

    char* user = reinterpret_cast<char*>(start + room);
    Header* header = HeaderOf(user);
    header->previous = m_Top;
    header->sizeAndReleased = uintptr_t(size) << 1;
    m_Top = user;
    ++m_AllocationCount;
    m_AllocatedBytes += size;
    m_BookkeepingBytes += kHeaderSize;
    if (m_AllocatedBytes > m_PeakAllocatedBytes)
        m_PeakAllocatedBytes = m_AllocatedBytes;
    return user;
}

void StackAllocator::Release(void* ptr)
{
    if (!ptr)
        return;
    if (!InBlock(ptr))
    {
        OverflowAllocator()->Deallocate(ptr);
        return;
    }
    Header* header = HeaderOf(ptr);
    --m_AllocationCount;
    m_AllocatedBytes -= header->sizeAndReleased >> 1;
    m_BookkeepingBytes -= kHeaderSize;
    header->sizeAndReleased |= 1;
    if (ptr != m_Top)
        return;
    // Pop the top and every released block directly below it.
    m_Top = header->previous;
    while (m_Top && (HeaderOf(m_Top)->sizeAndReleased & 1))
        m_Top = HeaderOf(m_Top)->previous;
}

void* StackAllocator::Reallocate(void* ptr, size_t size, size_t alignment)
{
    const size_t a = StackAlignment(alignment);
    if (!ptr)
        return Allocate(size, a);
    if (!InBlock(ptr))
        return OverflowAllocator()->Reallocate(ptr, size, std::max<size_t>(alignment, 16));

    const size_t old = GetBlockSize(ptr);
    const uintptr_t used = AlignUp(reinterpret_cast<uintptr_t>(StackEnd()), a) - reinterpret_cast<uintptr_t>(m_Block);
    const size_t free = used < m_BlockSize ? m_BlockSize - used : 0;
    if ((old >= size || ptr == m_Top) && reinterpret_cast<uintptr_t>(ptr) % a == 0 && size < old + free)
    {
        Header* header = HeaderOf(ptr);
        header->sizeAndReleased = (uintptr_t(size) << 1) | (header->sizeAndReleased & 1);
        m_AllocatedBytes = m_AllocatedBytes - old + size;
        if (m_AllocatedBytes > m_PeakAllocatedBytes)
            m_PeakAllocatedBytes = m_AllocatedBytes;
        return ptr;
    }

    void* moved = Allocate(size, a);
    if (!moved)
        return nullptr;
    std::memcpy(moved, ptr, std::min(old, size));
    Release(ptr);
    return moved;
}

bool StackAllocator::OwnsBlock(const void* ptr) const
{
    if (ptr && ptr == m_Top)
        return true;
    if (m_Top && InBlock(ptr))
        return true;
    return OverflowAllocator()->OwnsBlock(ptr);
}
