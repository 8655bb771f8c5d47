// The process's global allocation operators: every new and delete goes through the memory
// manager under the NewDelete label.
#include "Runtime/Allocator/MemoryManager.h"

#include <new>

namespace
{
constexpr size_t kNewAlignment = 16;

inline void* NewBlock(size_t size, size_t alignment, const char* description)
{
    return GetMemoryManager().Allocate(size, alignment, kMemNewDelete, kAllocateOptionNone, description, 0);
}

inline void* NewOrThrow(size_t size, size_t alignment, const char* description)
{
    if (size == 0)
        size = 4;
    if (void* block = NewBlock(size, alignment, description))
        return block;
    throw std::bad_alloc();
}

inline void DeleteBlock(void* ptr) noexcept
{
    GetMemoryManager().Deallocate(ptr, kMemNewDelete);
}
}

void* operator new(size_t size) { return NewOrThrow(size, kNewAlignment, "Overloaded New"); }
void* operator new[](size_t size) { return NewOrThrow(size, kNewAlignment, "Overloaded New[]"); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return NewBlock(size, kNewAlignment, "Overloaded New"); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return NewBlock(size, kNewAlignment, "Overloaded New[]"); }
void* operator new(size_t size, std::align_val_t alignment) { return NewOrThrow(size, size_t(alignment), "Overloaded New"); }
void* operator new[](size_t size, std::align_val_t alignment) { return NewOrThrow(size, size_t(alignment), "Overloaded New[]"); }
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return NewBlock(size, size_t(alignment), "Overloaded New"); }
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return NewBlock(size, size_t(alignment), "Overloaded New[]"); }

void operator delete(void* ptr) noexcept { DeleteBlock(ptr); }
void operator delete[](void* ptr) noexcept { DeleteBlock(ptr); }
void operator delete(void* ptr, size_t) noexcept { DeleteBlock(ptr); }
void operator delete[](void* ptr, size_t) noexcept { DeleteBlock(ptr); }
void operator delete(void* ptr, const std::nothrow_t&) noexcept { DeleteBlock(ptr); }
void operator delete[](void* ptr, const std::nothrow_t&) noexcept { DeleteBlock(ptr); }
void operator delete(void* ptr, std::align_val_t) noexcept { DeleteBlock(ptr); }
void operator delete[](void* ptr, std::align_val_t) noexcept { DeleteBlock(ptr); }
void operator delete(void* ptr, size_t, std::align_val_t) noexcept { DeleteBlock(ptr); }
void operator delete[](void* ptr, size_t, std::align_val_t) noexcept { DeleteBlock(ptr); }
void operator delete(void* ptr, std::align_val_t, const std::nothrow_t&) noexcept { DeleteBlock(ptr); }
void operator delete[](void* ptr, std::align_val_t, const std::nothrow_t&) noexcept { DeleteBlock(ptr); }
