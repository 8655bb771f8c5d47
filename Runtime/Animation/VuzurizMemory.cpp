#include "Runtime/Animation/VuzurizMemory.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <algorithm>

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

struct ChainedAllocator::Block
{
    Block* next;
};

ChainedAllocator::ChainedAllocator(MemLabelId label, size_t blockSize)
    : m_Label(label)
    , m_BlockSize(blockSize)
{
}

ChainedAllocator::~ChainedAllocator()
{
    Reset();
}

void ChainedAllocator::AddBlock(size_t size)
{
    const size_t total = sizeof(Block) + size;
    Block* block = static_cast<Block*>(MemAlloc(total, 16, m_Label, 0, __FILE__, __LINE__));
    block->next = m_Blocks;
    m_Blocks = block;
    m_Cursor = reinterpret_cast<uint8_t*>(block) + sizeof(Block);
    m_End = reinterpret_cast<uint8_t*>(block) + total;
}

void ChainedAllocator::Reserve(size_t size)
{
    if (size != 0)
        AddBlock(size);
}

void* ChainedAllocator::Allocate(size_t size, size_t alignment)
{
    if (alignment == 0)
        alignment = 1;
    auto fits = [&](uintptr_t& at) {
        if (m_Cursor == nullptr)
            return false;
        at = (reinterpret_cast<uintptr_t>(m_Cursor) + alignment - 1) & ~(uintptr_t(alignment) - 1);
        return at <= reinterpret_cast<uintptr_t>(m_End) && size <= reinterpret_cast<uintptr_t>(m_End) - at;
    };
    uintptr_t at = 0;
    if (!fits(at))
    {
        AddBlock(std::max(m_BlockSize, size + alignment));
        fits(at);
    }
    m_Cursor = reinterpret_cast<uint8_t*>(at + size);
    return reinterpret_cast<void*>(at);
}

void ChainedAllocator::Reset()
{
    while (m_Blocks != nullptr)
    {
        Block* next = m_Blocks->next;
        MemFree(m_Blocks, m_Label);
        m_Blocks = next;
    }
    m_Cursor = m_End = nullptr;
}

size_t ChainedAllocator::GetBlockCount() const
{
    size_t count = 0;
    for (const Block* block = m_Blocks; block != nullptr; block = block->next)
        ++count;
    return count;
}

void* InPlaceAllocator::Allocate(size_t size, size_t alignment)
{
    if (alignment == 0)
        alignment = 1;
    const uintptr_t at = (reinterpret_cast<uintptr_t>(m_Cursor) + alignment - 1) & ~(uintptr_t(alignment) - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(m_Start) + m_Size;
    if (at > end || size > end - at)
        return nullptr;
    m_Cursor = reinterpret_cast<uint8_t*>(at + size);
    return reinterpret_cast<void*>(at);
}
}
