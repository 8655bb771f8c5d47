#pragma once

// The memory manager's calls that the engine's containers and object classes make, without the
// manager's header and the allocators behind it: those headers are in nearly every unit, while
// each of these is one plain call into the manager's inline paths.

#include "Runtime/Allocator/MemoryLabels.h"

#include <cstddef>

// MemAlloc, MemRealloc and MemFree with no options.
void* LabelledAlloc(size_t size, size_t alignment, MemLabelId label, const char* file, int line);
void* LabelledRealloc(void* ptr, size_t size, size_t alignment, MemLabelId label, const char* file, int line);
void LabelledFree(void* ptr, MemLabelId label);

// Asks the system to back the whole huge pages of a block with huge pages. For large tables
// reached at random, where a miss in the address translation cache on every probe costs more
// than the cache miss itself; nothing happens where the system offers none.
void MemAdviseHugePages(void* ptr, size_t size);

// As MemFree, in a frame that ends the process if anything escapes it.
void MemFreeNoThrow(void* ptr, MemLabelId label) noexcept;

// Labelled operator new: no options; null on failure (the new-expression then yields null).
// The matching delete runs only when a constructor throws.
void* operator new(size_t size, MemLabelId label, size_t alignment, const char* file, int line) noexcept;
void operator delete(void* ptr, MemLabelId label, size_t alignment, const char* file, int line) noexcept;

#define ZIZAV_NEW(type, label) new ((label), alignof(type), __FILE__, __LINE__) type
#define ZIZAV_DELETE(ptr, label) DeleteWithLabel((ptr), (label))

template<class T>
void DeleteWithLabel(T* ptr, MemLabelId label)
{
    if (!ptr)
        return;
    ptr->~T();
    MemFreeNoThrow(const_cast<void*>(static_cast<const void*>(ptr)), label);
}
