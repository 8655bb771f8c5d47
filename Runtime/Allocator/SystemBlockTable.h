#pragma once

#include <cstddef>
#include <cstdint>

// The record of every block that the engine's allocators take straight from the system heap at
// its exact size when the build asks for it (COBBLE_SYSTEM_HEAP), so that a sanitizer sees the
// bounds of each engine block. Each block's owner, requested size and one word of the owner's
// own are kept beside the block, never in it. Thread-safe.
namespace SystemBlockTable
{
struct Record
{
    const void* owner;
    size_t size;
    uintptr_t extra;
};

// A system block of exactly size bytes (at least 1) at the alignment, recorded for owner; null
// when the system refuses.
void* Allocate(const void* owner, size_t size, size_t alignment, uintptr_t extra);
// Whether ptr is the start of a live recorded block, and its record.
bool Find(const void* ptr, Record& record);
bool IsOwnedBy(const void* ptr, const void* owner);
// Gives a block recorded for owner back to the system; false (nothing done) when ptr is not a
// live block of owner.
bool Free(const void* owner, void* ptr);
// A new block of size bytes with the old contents up to the smaller size, recorded for owner
// with the old block's extra word; the old block is freed. Null, with the old block kept, when
// the system refuses or ptr is not a live block of owner.
void* Reallocate(const void* owner, void* ptr, size_t size, size_t alignment);
}

// Whether this build routes every engine block to the system heap.
#if defined(COBBLE_SYSTEM_HEAP) && COBBLE_SYSTEM_HEAP
inline constexpr bool kSystemHeapBuild = true;
#else
inline constexpr bool kSystemHeapBuild = false;
#endif
