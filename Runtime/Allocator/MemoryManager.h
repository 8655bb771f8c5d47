#pragma once

#include "Runtime/Allocator/LabelCounts.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/MemoryManagerDecl.h"
#include "Runtime/Allocator/PooledHeapAllocator.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/SystemBlockTable.h"
#include "Runtime/Allocator/TLSAllocator.h"

#include <cstddef>
#include <cstdint>

// Temporary blocks of the calling thread's stack, and small blocks of the pooled heaps from the
// calling thread's lists, are served and released inline; everything else goes to the manager.
// A COBBLE_SYSTEM_HEAP build has no inline paths: every block is a system block.
inline void* MemAlloc(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line)
{
    if (alignment <= 16)
    {
        if (label == kMemTempAlloc)
        {
            StackAllocator* stack = t_ThreadStackAllocator;
            if (!kSystemHeapBuild && stack && MemoryManager::IsReady())
            {
                if (void* block = stack->TryAllocateInStack(size != 0 ? size : 1))
                    return block;
            }
        }
        // With the memory switch on, every block goes through the manager, which counts it.
        else if (uint32_t(label) < uint32_t(kMemLabelCount) && size <= PooledHeapAllocator::kMaxSmallSize && !labelcounts::Enabled())
        {
            // Set only while the manager is ready.
            if (const int slot = PooledHeapAllocator::GetLabelHeapSlot(label))
            {
                if (void* block = PooledHeapAllocator::TryAllocateCachedIn(slot - 1, size != 0 ? size : 1))
                    return block;
            }
        }
    }
    return GetMemoryManager().Allocate(size, alignment, label, options, file, line);
}

inline void MemFree(void* ptr, MemLabelId label)
{
    if (label == kMemTempAlloc)
    {
        StackAllocator* stack = t_ThreadStackAllocator;
        if (!kSystemHeapBuild && stack && MemoryManager::IsReady() && stack->TryReleaseTop(ptr))
            return;
    }
    // The job labels free without asking who owns the block; every other label ends at the
    // block's owner.
    else if (label != kMemTempJobAlloc && label != kMemTempBackgroundJobAlloc)
    {
        // A counted block leaves the count before the pool can hand its address out again.
        if (labelcounts::Enabled()) [[unlikely]]
            labelcounts::Removed(ptr);
        if (PooledHeapAllocator::TryFreePooled(ptr))
            return;
    }
    GetMemoryManager().Deallocate(ptr, label);
}

void* MemRealloc(void* ptr, size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line);

// The whole huge pages (2 MiB, aligned) inside [ptr, ptr + size): their start and length, 0 when
// there is none.
struct HugePageSpan
{
    uintptr_t begin;
    size_t length;
};
HugePageSpan WholeHugePagesOf(const void* ptr, size_t size);

// A zeroed block straight from the system heap, or null; refuses counts whose product does not
// fit in 32 bits.
void* OverflowSafeCalloc(size_t count, size_t size);

#define ZIZAV_MALLOC(label, size) MemAlloc((size), 16, (label), kAllocateOptionNone, __FILE__, __LINE__)
#define ZIZAV_MALLOC_ALIGNED(label, size, align) MemAlloc((size), (align), (label), kAllocateOptionNone, __FILE__, __LINE__)
#define ZIZAV_MALLOC_NULL(label, size) MemAlloc((size), 16, (label), kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__)
#define ZIZAV_REALLOC(label, ptr, size) MemRealloc((ptr), (size), 16, (label), kAllocateOptionNone, __FILE__, __LINE__)
#define ZIZAV_REALLOC_ALIGNED(label, ptr, size, align) MemRealloc((ptr), (size), (align), (label), kAllocateOptionNone, __FILE__, __LINE__)
#define ZIZAV_FREE(label, ptr) MemFree((ptr), (label))
