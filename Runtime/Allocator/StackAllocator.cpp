/*
 * Serves requests by pushing them onto one block taken at construction, and forwards what does not
 * fit to an allocator looked up by label. An address that comes back is sorted by where it lies:
 * the stack's own blocks are popped or marked, the rest go on to the overflow allocator. The chain
 * of headers, m_Top and m_End carry the state between calls, so a path that adds or removes a
 * block must leave all three agreeing.
 */
#include "Runtime/Allocator/StackAllocator.h"

#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/SystemBlockTable.h"

#include <algorithm>
#include <cstring>

namespace
{
inline uintptr_t AlignUpAddress(uintptr_t value, size_t alignment) { return (value + alignment - 1) & ~uintptr_t(alignment - 1); }
inline size_t StackAlignment(size_t alignment) { return alignment % 8 == 0 ? alignment : 8; }
// Room before a user address: the header, rounded up to the alignment.
inline size_t HeaderRoom(size_t a) { return (StackAllocator::kHeaderSize + a - 1) & ~(a - 1); }
}

// If the block cannot be had, the size becomes 0 and Allocate sends every request to the overflow
// allocator. Members are set in declaration order, so m_Block and m_BlockSize must stay declared
// before m_BlockEnd.
StackAllocator::StackAllocator(size_t blockSize, MemLabelId overflowLabel, const char* name, bool systemBlocks)
    : BaseAllocator(name)
    , m_Block(static_cast<char*>(LowLevelAllocator::Malloc(blockSize)))
    , m_BlockSize(m_Block ? blockSize & ~size_t(15) : 0)
    , m_OverflowLabel(overflowLabel)
    , m_BlockEnd(m_Block + m_BlockSize)
    , m_End(m_Block)
    , m_SystemBlocks(systemBlocks)
{
    m_ReservedBytes = m_BlockSize;
}

StackAllocator::~StackAllocator()
{
    LowLevelAllocator::Free(m_Block, m_BlockSize);
}

size_t StackAllocator::GetBlockSize(const void* ptr) const
{
    if (m_SystemBlocks)
    {
        SystemBlockTable::Record record;
        return SystemBlockTable::Find(ptr, record) ? record.size : 0;
    }
    // The shift drops the released bit: 100 bytes are stored as 200, or 201 once released.
    return HeaderOf(ptr)->sizeAndReleased >> 1;
}

bool StackAllocator::IsSystemBlockOfMine(const void* ptr) const
{
    return SystemBlockTable::IsOwnedBy(ptr, this);
}

BaseAllocator* StackAllocator::OverflowAllocator() const
{
    return GetMemoryManager().GetAllocatorForLabel(m_OverflowLabel);
}

void* StackAllocator::Allocate(size_t size, size_t alignment)
{
    const size_t a = StackAlignment(alignment);
    const size_t room = HeaderRoom(a);
    const uintptr_t start = AlignUpAddress(reinterpret_cast<uintptr_t>(m_End), a);
    const uintptr_t blockEnd = reinterpret_cast<uintptr_t>(m_Block + m_BlockSize);
    // Testing size against the remaining bytes first keeps size + room from wrapping. With a
    // 16-byte header, 100 bytes at alignment 16 need 128: 116, rounded up.
    if (start >= blockEnd || size > blockEnd - start || blockEnd - start < AlignUpAddress(size + room, a))
        return OverflowAllocator()->Allocate(size, ((a - 1) | 15) + 1);
    char* user = Push(reinterpret_cast<char*>(start + room), size);
    if (!m_SystemBlocks)
        return user;
    // The system block remembers its place in the stack.
    void* block = SystemBlockTable::Allocate(this, size, a, reinterpret_cast<uintptr_t>(user));
    if (!block)
        Release(user);
    return block;
}

void StackAllocator::Release(void* ptr)
{
    if (!ptr)
        return;
    if (m_SystemBlocks)
    {
        SystemBlockTable::Record record;
        if (SystemBlockTable::Find(ptr, record) && record.owner == this)
        {
            // The record is a local copy, so its extra value outlives the block. From here on ptr
            // is the place in the stack, where the header lies.
            SystemBlockTable::Free(this, ptr);
            ptr = reinterpret_cast<void*>(record.extra);
        }
        // Else only the stack's own place of a block refused by the system is released here.
        else if (ptr < m_Block || ptr >= m_BlockEnd)
        {
            OverflowAllocator()->Deallocate(ptr);
            return;
        }
    }
    else if (!InBlock(ptr))
    {
        OverflowAllocator()->Deallocate(ptr);
        return;
    }
    if (TryReleaseTop(ptr))
        return;
    // Below the top: its space comes back when the blocks above it are gone.
    Header* header = HeaderOf(ptr);
    // The counters drop now although the space stays taken, so Pop must not count this block again
    // when it skips it.
    --m_AllocationCount;
    m_AllocatedBytes -= header->sizeAndReleased >> 1;
    header->sizeAndReleased |= 1;
}

void* StackAllocator::Reallocate(void* ptr, size_t size, size_t alignment)
{
    const size_t a = StackAlignment(alignment);
    if (!ptr)
        return Allocate(size, a);
    if (!InBlock(ptr))
        return OverflowAllocator()->Reallocate(ptr, size, std::max<size_t>(alignment, 16));

    const size_t old = GetBlockSize(ptr);
    if (m_SystemBlocks)
    {
        void* moved = Allocate(size, a);
        if (!moved)
            return nullptr;
        std::memcpy(moved, ptr, std::min(old, size));
        Release(ptr);
        return moved;
    }
    const uintptr_t used = AlignUpAddress(reinterpret_cast<uintptr_t>(m_End), a) - reinterpret_cast<uintptr_t>(m_Block);
    const size_t free = used < m_BlockSize ? m_BlockSize - used : 0;
    // Only the top can grow, because nothing lies above it. A lower block can shrink, but its tail
    // is reusable only once Pop makes it the top.
    if ((old >= size || ptr == m_Top) && reinterpret_cast<uintptr_t>(ptr) % a == 0 && size < old + free)
    {
        Header* header = HeaderOf(ptr);
        header->sizeAndReleased = (uintptr_t(size) << 1) | (header->sizeAndReleased & 1);
        if (ptr == m_Top)
            m_End = static_cast<char*>(ptr) + size;
        m_AllocatedBytes = m_AllocatedBytes - old + size;
        if (m_AllocatedBytes > m_PeakAllocatedBytes)
            m_PeakAllocatedBytes = m_AllocatedBytes;
        return ptr;
    }

    void* moved = Allocate(size, a);
    if (!moved)
        return nullptr;
    // Copying comes before Release, and the smaller size bounds it, so neither block is overrun.
    std::memcpy(moved, ptr, std::min(old, size));
    Release(ptr);
    return moved;
}

bool StackAllocator::OwnsBlock(const void* ptr) const
{
    if (m_SystemBlocks)
        return IsSystemBlockOfMine(ptr) || OverflowAllocator()->OwnsBlock(ptr);
    if (ptr && ptr == m_Top)
        return true;
    // Addresses inside a block count too, but only while something is on the stack.
    if (m_Top && InBlock(ptr))
        return true;
    return OverflowAllocator()->OwnsBlock(ptr);
}
