/*
 * Add only reserves an aligned range and records where its pointer belongs; Commit then allocates
 * the sum and writes the pointers in entry order. Only the address of an absolute pointer is kept,
 * so that pointer must still exist at Commit.
 */
#include "Runtime/Allocator/BatchAllocator.h"

#include "Platform/Core/Process.h"
#include "Runtime/Allocator/MemoryManager.h"

namespace
{
inline size_t AlignUp(size_t value, size_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }
}

int BatchAllocator::Add(void* location, int parent, size_t elementSize, size_t count, size_t alignment)
{
    if (m_EntryCount >= kMaxEntries)
        plat::AssertFailed(__FILE__, __LINE__, "BatchAllocator holds at most 64 entries");
    if (parent >= m_EntryCount)
        plat::AssertFailed(__FILE__, __LINE__, "BatchAllocator parent must be an earlier entry");
    const size_t offset = AlignUp(m_TotalSize, alignment);
    m_Entries[m_EntryCount] = {location, parent, offset};
    m_TotalSize = offset + elementSize * count;
    // For powers of two this is the larger one: 8 and 4 give (7 | 3) + 1 = 8.
    m_Alignment = ((alignment - 1) | (m_Alignment - 1)) + 1;
    return m_EntryCount++;
}

void BatchAllocator::PadToCacheLine()
{
    m_TotalSize = AlignUp(m_TotalSize, kCacheLine);
    if (m_Alignment < kCacheLine)
        m_Alignment = kCacheLine;
}

void* BatchAllocator::Commit(MemLabelId label)
{
    char* block = static_cast<char*>(MemAlloc(m_TotalSize, m_Alignment, label, kAllocateOptionNone, "", 63));
    for (int i = 0; i < m_EntryCount; ++i)
    {
        const Entry& entry = m_Entries[i];
        if (entry.parent < 0)
        {
            *static_cast<void**>(entry.location) = block ? block + entry.offset : nullptr;
        }
        else if (block)
        {
            // For a child entry, location holds a byte offset into the parent's piece, not an
            // address. Without a block there is no parent memory to write to.
            char* field = block + m_Entries[entry.parent].offset + reinterpret_cast<uintptr_t>(entry.location);
            void* address = block + entry.offset;
            *reinterpret_cast<void**>(field) = address;
        }
    }
    return block;
}
