#include "Runtime/Animation/VuzurizMemory.h"

#include "Runtime/Allocator/MemoryManager.h"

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
}
