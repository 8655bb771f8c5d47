/*
 * Serves memory requests in three ways: from the engine's memory manager under a label, from a
 * chain of blocks, or from a buffer passed in. The last two round a cursor up to the alignment,
 * check the room left and move the cursor past the result. In the chain only the tail block is
 * filled, so tail and cursor change together.
 */
#include "Runtime/Animation/VuzurizMemory.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <algorithm>
#include <cstdint>

namespace vuzuriz::memory
{
void* VuzurizAllocator::Allocate(size_t size, size_t alignment)
{
    return MemAlloc(size, alignment, m_Label, 0, __FILE__, __LINE__);
}

void VuzurizAllocator::Deallocate(void* block)
{
    MemFree(block, m_Label);
}

namespace
{
uintptr_t AlignUp(uintptr_t at, size_t alignment)
{
    // Works for powers of two only: 20 at 16 gives 35 with the low four bits cleared, 32. An
    // alignment of 0 would give 0, so callers raise it to 1.
    return (at + alignment - 1) & ~(uintptr_t(alignment) - 1);
}
}

ChainedAllocator::ChainedAllocator(MemLabelId label, size_t blockSize)
    : m_BlockSize(blockSize)
    , m_Label(label)
{
}

ChainedAllocator::~ChainedAllocator()
{
    Reset();
}

ChainedAllocator::Block* ChainedAllocator::NewBlock(size_t capacity, size_t alignment)
{
    // The usable area starts at the first multiple of the alignment past the header; the
    // request holds the header, the capacity raised to max(alignment, 16) and that much again
    // for the padding.
    const size_t room = std::max<size_t>(alignment, 16);
    const size_t headerRoom = sizeof(Block) + room;
    // Subtracting on the limit's side keeps the test itself from overflowing; the second room
    // covers the rounding of capacity below.
    if (capacity > SIZE_MAX - headerRoom - room)
        return nullptr;
    // With a 24-byte header, capacity 100 and alignment 16 this is 112 + 40 = 152; the area starts
    // at byte 32 and ends at 132.
    const size_t request = AlignUp(capacity, room) + headerRoom;
    Block* block = static_cast<Block*>(MemAlloc(request, 16, m_Label, 0, __FILE__, __LINE__));
    if (block == nullptr)
        return nullptr;
    block->next = nullptr;
    block->first = reinterpret_cast<uint8_t*>(AlignUp(reinterpret_cast<uintptr_t>(block) + sizeof(Block), alignment));
    block->capacity = capacity;
    return block;
}

void ChainedAllocator::Append(Block* block)
{
    if (m_Tail == nullptr)
        m_Head = block;
    else
        m_Tail->next = block;
    m_Tail = block;
    m_Cursor = block->first;
}

void ChainedAllocator::Reserve(size_t size)
{
    // An empty block would make the chain abandon the room left in its tail.
    if (size == 0)
        return;
    if (Block* block = NewBlock(size, 16))
        Append(block);
}

void* ChainedAllocator::Allocate(size_t size, size_t alignment)
{
    if (alignment == 0)
        alignment = 1;
    auto fits = [&](uintptr_t at) {
        const uintptr_t end = reinterpret_cast<uintptr_t>(m_Tail->first) + m_Tail->capacity;
        // Rounding up can carry the address past the end, where end - at would wrap to a huge
        // size.
        return at <= end && size <= end - at;
    };
    uintptr_t at = m_Tail != nullptr ? AlignUp(reinterpret_cast<uintptr_t>(m_Cursor), alignment) : 0;
    if (m_Tail == nullptr || !fits(at))
    {
        // A request above the block size gets a block of exactly its size.
        Block* block = NewBlock(std::max(m_BlockSize, size), alignment);
        if (block == nullptr)
            return nullptr;
        Append(block);
        at = AlignUp(reinterpret_cast<uintptr_t>(m_Cursor), alignment);
    }
    m_Cursor = reinterpret_cast<uint8_t*>(at + size);
    return reinterpret_cast<void*>(at);
}

void ChainedAllocator::Reset()
{
    while (m_Head != nullptr)
    {
        // Read before the free, which takes the header along with the block.
        Block* next = m_Head->next;
        MemFree(m_Head, m_Label);
        m_Head = next;
    }
    m_Tail = nullptr;
    m_Cursor = nullptr;
}

void ChainedAllocator::CollectUsedRanges(std::vector<std::pair<const void*, size_t>>& ranges) const
{
    for (const Block* block = m_Head; block != nullptr; block = block->next)
    {
        // No cursor is kept for earlier blocks, so they count in full.
        const size_t used = block == m_Tail ? size_t(m_Cursor - block->first) : block->capacity;
        if (used > 0)
            ranges.emplace_back(block->first, used);
    }
}

size_t ChainedAllocator::GetBlockCount() const
{
    size_t count = 0;
    for (const Block* block = m_Head; block != nullptr; block = block->next)
        ++count;
    return count;
}

void* InPlaceAllocator::Allocate(size_t size, size_t alignment)
{
    if (alignment == 0)
        alignment = 1;
    const uintptr_t at = AlignUp(reinterpret_cast<uintptr_t>(m_Cursor), alignment);
    const uintptr_t end = reinterpret_cast<uintptr_t>(m_Start) + m_Size;
    // With 40 bytes from an aligned start and 20 used, a 16-aligned request starts at 32: 8 bytes
    // fit, 9 are refused.
    if (at > end || size > end - at)
        return nullptr;
    m_Cursor = reinterpret_cast<uint8_t*>(at + size);
    return reinterpret_cast<void*>(at);
}
}
