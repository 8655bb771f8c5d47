/*
 * Serves blocks from malloc or posix_memalign and records their addresses in SystemHeapRegistry.
 * Ownership and size queries are answered from that registry, so an address leaves it before the
 * block is freed. Nothing is kept per instance, which lets one instance free what another
 * allocated.
 */
#include "Runtime/Allocator/IphoneNewLabelAllocator.h"

#include "Runtime/Allocator/SystemHeapRegistry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace
{
// malloc already aligns this much; larger alignments need posix_memalign.
constexpr size_t kMallocAlignment = alignof(std::max_align_t);

void* SystemAllocate(size_t size, size_t alignment)
{
    if (alignment <= kMallocAlignment)
        return std::malloc(size);
    void* block = nullptr;
    return posix_memalign(&block, alignment, size) == 0 ? block : nullptr;
}
}

void* IphoneNewLabelAllocator::Allocate(size_t size, size_t alignment)
{
    void* block = SystemAllocate(size, alignment);
    // A block the registry cannot take is given back and reported as a failure, since nobody could
    // later tell whose it is.
    if (block && !SystemHeapRegistry::Mark(block))
    {
        std::free(block);
        return nullptr;
    }
    return block;
}

void* IphoneNewLabelAllocator::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (size != 0 && alignment > kMallocAlignment)
    {
        void* block = Allocate(size, alignment);
        if (!block)
            return nullptr;
        if (ptr)
        {
            // The old size has to be read before Deallocate, which unmarks the block and would
            // make GetBlockSize answer 0.
            std::memcpy(block, ptr, std::min(size, GetBlockSize(ptr)));
            Deallocate(ptr);
        }
        return block;
    }

    // The old address leaves the registry before realloc may hand it to another thread.
    if (ptr)
        SystemHeapRegistry::Unmark(ptr);
    void* block = std::realloc(ptr, size);
    if (!block)
    {
        // A failed realloc leaves the old block live, so it is marked again. With size 0, null is
        // no such failure and the address stays unmarked.
        if (ptr && size != 0)
            SystemHeapRegistry::Mark(ptr);
        return nullptr;
    }
    SystemHeapRegistry::Mark(block);
    return block;
}

void IphoneNewLabelAllocator::Deallocate(void* ptr)
{
    if (!ptr)
        return;
    SystemHeapRegistry::Unmark(ptr);
    std::free(ptr);
}

bool IphoneNewLabelAllocator::OwnsBlock(const void* ptr) const
{
    return ptr && SystemHeapRegistry::Contains(ptr);
}

size_t IphoneNewLabelAllocator::GetBlockSize(const void* ptr) const
{
    return OwnsBlock(ptr) ? malloc_usable_size(const_cast<void*>(ptr)) : 0;
}
