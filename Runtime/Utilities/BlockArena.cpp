/*
 * Hands out memory by advancing a position through blocks kept in a ring around a sentinel.
 * Allocate tries the newest block and has AddBlock append another when it is too full. Single
 * allocations can't be freed; Reset gives back whole blocks, while Clear drops just their headers.
 */
#include "Runtime/Utilities/BlockArena.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <cstdint>

namespace
{
constexpr size_t kBlockAlignment = 16;

// Bytes to skip to the next aligned address. The alignment must be a power of two for the mask to
// work: address 20 with alignment 16 gives 32 - 20 = 12.
size_t GapToAlignment(const unsigned char* position, size_t alignment)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(position);
    return static_cast<size_t>(((address + alignment - 1) & ~(uintptr_t(alignment) - 1)) - address);
}
}

BlockArena::BlockArena(size_t defaultBlockSize, MemLabelId label)
    : m_DefaultBlockSize(defaultBlockSize), m_Label(label)
{
    // An empty ring points at itself, so linking and unlinking need no null checks.
    m_Sentinel.previous = m_Sentinel.next = &m_Sentinel;
    m_Sentinel.start = m_Sentinel.position = nullptr;
    m_Sentinel.size = 0;
    m_Sentinel.label = label;
}

// Clear alone would leave the blocks' memory behind.
BlockArena::~BlockArena()
{
    Reset(true);
    Clear();
}

BlockArena::Block& BlockArena::AddBlock(size_t size, size_t alignment)
{
    // Requests above the default size get a block of their own size.
    const size_t blockSize = size > m_DefaultBlockSize ? size : m_DefaultBlockSize;
    Block* block = ZIZAV_NEW(Block, m_Label)();
    // A block opened for a wider alignment starts on it, so a request of the block's size fits.
    const size_t blockAlignment = alignment > kBlockAlignment ? alignment : kBlockAlignment;
    block->start = static_cast<unsigned char*>(ZIZAV_MALLOC_ALIGNED(m_Label, blockSize, blockAlignment));
    block->position = block->start;
    block->size = blockSize;
    block->label = m_Label;
    block->previous = m_Sentinel.previous;
    block->next = &m_Sentinel;
    m_Sentinel.previous->next = block;
    m_Sentinel.previous = block;
    ++m_Count;
    return *block;
}

void BlockArena::Unlink(Block& block)
{
    block.previous->next = block.next;
    block.next->previous = block.previous;
    block.previous = block.next = nullptr;
    --m_Count;
}

void* BlockArena::Allocate(size_t size, size_t alignment)
{
    // With no blocks, the sentinel would be taken for the newest one.
    if (m_Count == 0)
        AddBlock(size, alignment);
    Block* block = m_Sentinel.previous;
    size_t gap = GapToAlignment(block->position, alignment);
    if (static_cast<size_t>(block->start + block->size - block->position) < gap + size)
    {
        block = &AddBlock(size, alignment);
        gap = GapToAlignment(block->position, alignment);
    }
    void* result = block->position + gap;
    block->position += gap + size;
    return result;
}

void BlockArena::Reset(bool releaseAll)
{
    // Unless everything goes, the oldest block is kept and rewound, so earlier pointers into it
    // will be overwritten.
    Block* keep = !releaseAll && m_Count > 0 ? m_Sentinel.next : nullptr;
    for (Block* block = m_Sentinel.next; block != &m_Sentinel;)
    {
        // Read before the block is unlinked and deleted.
        Block* next = block->next;
        if (block != keep)
        {
            ZIZAV_FREE(block->label, block->start);
            Unlink(*block);
            ZIZAV_DELETE(block, m_Label);
        }
        block = next;
    }
    if (keep != nullptr)
        keep->position = keep->start;
}

void BlockArena::Clear()
{
    for (Block* block = m_Sentinel.next; block != &m_Sentinel;)
    {
        Block* next = block->next;
        ZIZAV_DELETE(block, m_Label);
        block = next;
    }
    m_Sentinel.previous = m_Sentinel.next = &m_Sentinel;
    m_Count = 0;
}
