#pragma once

#include <cstddef>
#include <cstdlib>

// The system heap, as the engine's own allocators take their blocks from it.
struct LowLevelAllocator
{
    static void* Malloc(size_t size) { return std::malloc(size); }
    static void* Realloc(void* ptr, size_t size) { return std::realloc(ptr, size); }
    // The size is only a hint.
    static void Free(void* ptr, size_t /*size*/ = 0)
    {
        if (ptr)
            std::free(ptr);
    }
};
