#include "Runtime/Allocator/ZizavDefaultAllocator.h"

#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Platform/Core/Process.h"

#include <algorithm>
#include <cstring>

namespace
{
template<class Header>
inline Header ReadHeader(const void* user)
{
    Header header;
    std::memcpy(&header, static_cast<const char*>(user) - sizeof(Header), sizeof(Header));
    return header;
}

// The gap length kept in the last four bytes of the gap, or 0 when there is none.
template<class Header>
inline uint32_t ReadGap(const void* user)
{
    if ((ReadHeader<Header>(user) & 1) == 0)
        return 0;
    uint32_t gap;
    std::memcpy(&gap, static_cast<const char*>(user) - sizeof(Header) - sizeof(uint32_t), sizeof(gap));
    return gap;
}

// Lays out gap and header in a system block; returns the user address.
template<class Header>
inline char* Format(char* system, size_t size, size_t alignment, uint8_t fill)
{
    const uint32_t gap = uint32_t((0 - reinterpret_cast<uintptr_t>(system) - sizeof(Header)) & (alignment - 1));
    if (gap != 0)
    {
        // A few bytes in the common case: a loop, not a call.
        for (uint32_t i = 0; i < gap - sizeof(uint32_t); ++i)
            system[i] = char(fill);
        std::memcpy(system + gap - sizeof(uint32_t), &gap, sizeof(gap));
    }
    const Header header = (Header(size) << 1) | (gap != 0 ? 1 : 0);
    std::memcpy(system + gap, &header, sizeof(header));
    return system + gap + sizeof(Header);
}
}

template<class LLAlloc>
void* ZizavDefaultAllocator<LLAlloc>::Allocate(size_t size, size_t alignment)
{
    char* system = static_cast<char*>(LLAlloc::Malloc(size + alignment + kHeaderSize - 1));
    if (!system)
        return nullptr;
    static_assert(alignof(std::max_align_t) >= sizeof(uint32_t) * 2, "the gap must hold its length");
    char* user = Format<Header>(system, size, alignment, kGapFill);

    const bool taken = m_Lock.Lock();
    const bool registered = RegisterBlock(user, size);
    m_Lock.Unlock(taken);
    if (!registered)
    {
        // Without a tree node the block could never be recognised again: refuse it.
        LLAlloc::Free(system, size + alignment + kHeaderSize - 1);
        return nullptr;
    }
    return user;
}

template<class LLAlloc>
void ZizavDefaultAllocator<LLAlloc>::Deallocate(void* ptr)
{
    if (ptr)
        TryDeallocate(ptr);
}

template<class LLAlloc>
bool ZizavDefaultAllocator<LLAlloc>::TryDeallocate(void* ptr)
{
    // Ownership test and release under one lock: the same as the base form, taken once.
    const bool taken = m_Lock.Lock();
    const size_t size = RemoveBlock(ptr);
    m_Lock.Unlock(taken);
    if (size == kNotRegistered)
        return false;
    const uint32_t gap = ReadGap<Header>(ptr);
    LLAlloc::Free(static_cast<char*>(ptr) - gap - kHeaderSize, size);
    return true;
}

template<class LLAlloc>
void* ZizavDefaultAllocator<LLAlloc>::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (!ptr)
        return Allocate(size, alignment);

    const size_t oldSize = GetBlockSize(ptr);
    const uint32_t oldGap = ReadGap<Header>(ptr);
    char* oldSystem = static_cast<char*>(ptr) - oldGap - kHeaderSize;

    // The lock spans the system call: once realloc has released the old address another thread
    // may be handed it, and its registration must not be undone by ours.
    AllocatorLock::AutoLock lock(m_Lock);
    char* system = static_cast<char*>(LLAlloc::Realloc(oldSystem, size + alignment + kHeaderSize - 1));
    if (!system)
        return nullptr;

    const uint32_t gap = uint32_t((0 - reinterpret_cast<uintptr_t>(system) - kHeaderSize) & (alignment - 1));
    if (gap != oldGap)
        std::memmove(system + gap + kHeaderSize, system + oldGap + kHeaderSize, std::min(oldSize, size));
    char* user = Format<Header>(system, size, alignment, kGapFill);

    if (user == ptr)
    {
        UnregisterAllocation(oldSize, kBlockOverhead);
        RegisterAllocation(size, kBlockOverhead);
        return user;
    }
    if (!RegisterBlock(user, size))
        plat::Abort("ZizavDefaultAllocator: no memory left to record a moved block");
    RemoveBlock(ptr, oldSize);
    return user;
}

template<class LLAlloc>
bool ZizavDefaultAllocator<LLAlloc>::OwnsBlock(const void* ptr) const
{
    AllocatorLock::AutoLock lock(m_Lock);
    return m_Tree.Contains(ptr);
}

template<class LLAlloc>
size_t ZizavDefaultAllocator<LLAlloc>::GetBlockSize(const void* ptr) const
{
    return size_t(ReadHeader<Header>(ptr) >> 1);
}

template<class LLAlloc>
bool ZizavDefaultAllocator<LLAlloc>::RegisterBlock(const void* user, size_t size)
{
    if (!m_Tree.Insert(user))
        return false;
    RegisterAllocation(size, kBlockOverhead);
    return true;
}

template<class LLAlloc>
size_t ZizavDefaultAllocator<LLAlloc>::RemoveBlock(const void* user, size_t knownSize)
{
    if (!m_Tree.Remove(user))
        return kNotRegistered;
    // The header is read only once the block is known to be ours.
    const size_t size = knownSize != kNotRegistered ? knownSize : GetBlockSize(user);
    UnregisterAllocation(size, kBlockOverhead);
    return size;
}

template class ZizavDefaultAllocator<LowLevelAllocator>;
