#include "Runtime/Allocator/ZizavDefaultAllocator.h"

#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Platform/Core/Process.h"

#include <algorithm>
#include <cstring>

namespace
{
// The block tree covers address bits 47..4: five inner levels of child pointers, then a leaf of
// sixteen 32-bit words (bits 12..9 pick the word, bits 8..4 the bit). Every node ends with the
// number of blocks registered below it.
constexpr int kInnerLevels = 5;
constexpr int kLevelShift[kInnerLevels] = {40, 32, 25, 18, 13};
constexpr int kLevelBits[kInnerLevels] = {8, 8, 7, 7, 5};
constexpr int kLeafWords = 16;
constexpr int kAddressBits = 48;
constexpr uintptr_t kUnitMask = 15;

constexpr size_t InnerChildren(int level) { return size_t(1) << kLevelBits[level]; }
constexpr size_t InnerBytes(int level) { return (InnerChildren(level) + 1) * sizeof(void*); }
constexpr size_t kLeafBytes = (kLeafWords + 1) * sizeof(uint32_t);
constexpr size_t NodeBytes(int level) { return level < kInnerLevels ? InnerBytes(level) : kLeafBytes; }

inline uintptr_t& InnerCount(void** node, int level) { return reinterpret_cast<uintptr_t&>(node[InnerChildren(level)]); }
inline uint32_t& LeafCount(uint32_t* leaf) { return leaf[kLeafWords]; }
inline size_t ChildIndex(uintptr_t address, int level) { return (address >> kLevelShift[level]) & (InnerChildren(level) - 1); }
inline uint32_t LeafBit(uintptr_t address) { return uint32_t(1) << ((address >> 4) & 31); }
inline size_t LeafWord(uintptr_t address) { return (address >> 9) & (kLeafWords - 1); }

inline bool Trackable(uintptr_t address) { return (address >> kAddressBits) == 0 && (address & kUnitMask) == 0; }

template <class Header>
inline Header ReadHeader(const void* user)
{
    Header header;
    std::memcpy(&header, static_cast<const char*>(user) - sizeof(Header), sizeof(Header));
    return header;
}

// The gap length kept in the last four bytes of the gap, or 0 when there is none.
template <class Header>
inline uint32_t ReadGap(const void* user)
{
    if ((ReadHeader<Header>(user) & 1) == 0)
        return 0;
    uint32_t gap;
    std::memcpy(&gap, static_cast<const char*>(user) - sizeof(Header) - sizeof(uint32_t), sizeof(gap));
    return gap;
}

// Lays out gap and header in a system block; returns the user address.
template <class Header>
inline char* Format(char* system, size_t size, size_t alignment)
{
    const uint32_t gap = uint32_t((0 - reinterpret_cast<uintptr_t>(system) - sizeof(Header)) & (alignment - 1));
    if (gap != 0)
    {
        std::memset(system, 0xAA, gap - sizeof(uint32_t));
        std::memcpy(system + gap - sizeof(uint32_t), &gap, sizeof(gap));
    }
    const Header header = (Header(size) << 1) | (gap != 0 ? 1 : 0);
    std::memcpy(system + gap, &header, sizeof(header));
    return system + gap + sizeof(Header);
}
}

template <class LLAlloc>
void* ZizavDefaultAllocator<LLAlloc>::Allocate(size_t size, size_t alignment)
{
    char* system = static_cast<char*>(LLAlloc::Malloc(size + alignment + kHeaderSize - 1));
    if (!system)
        return nullptr;
    static_assert(alignof(std::max_align_t) >= sizeof(uint32_t) * 2, "the gap must hold its length");
    char* user = Format<Header>(system, size, alignment);

    m_Mutex.Lock();
    const bool registered = RegisterBlock(user, size);
    m_Mutex.Unlock();
    if (!registered)
    {
        // Without a tree node the block could never be recognised again: refuse it.
        LLAlloc::Free(system, size + alignment + kHeaderSize - 1);
        return nullptr;
    }
    return user;
}

template <class LLAlloc>
void ZizavDefaultAllocator<LLAlloc>::Deallocate(void* ptr)
{
    if (!ptr)
        return;
    const size_t size = GetBlockSize(ptr);
    const uint32_t gap = ReadGap<Header>(ptr);
    m_Mutex.Lock();
    UnregisterBlock(ptr, size);
    m_Mutex.Unlock();
    LLAlloc::Free(static_cast<char*>(ptr) - gap - kHeaderSize, size);
}

template <class LLAlloc>
bool ZizavDefaultAllocator<LLAlloc>::TryDeallocate(void* ptr)
{
    // Ownership test and release under one lock: the same as the base form, taken once.
    m_Mutex.Lock();
    if (!IsRegistered(ptr))
    {
        m_Mutex.Unlock();
        return false;
    }
    const size_t size = GetBlockSize(ptr);
    const uint32_t gap = ReadGap<Header>(ptr);
    UnregisterBlock(ptr, size);
    m_Mutex.Unlock();
    LLAlloc::Free(static_cast<char*>(ptr) - gap - kHeaderSize, size);
    return true;
}

template <class LLAlloc>
void* ZizavDefaultAllocator<LLAlloc>::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (!ptr)
        return Allocate(size, alignment);

    const size_t oldSize = GetBlockSize(ptr);
    const uint32_t oldGap = ReadGap<Header>(ptr);
    char* oldSystem = static_cast<char*>(ptr) - oldGap - kHeaderSize;

    // The lock spans the system call: once realloc has released the old address another thread
    // may be handed it, and its registration must not be undone by ours.
    Mutex::AutoLock lock(m_Mutex);
    char* system = static_cast<char*>(LLAlloc::Realloc(oldSystem, size + alignment + kHeaderSize - 1));
    if (!system)
        return nullptr;

    const uint32_t gap = uint32_t((0 - reinterpret_cast<uintptr_t>(system) - kHeaderSize) & (alignment - 1));
    if (gap != oldGap)
        std::memmove(system + gap + kHeaderSize, system + oldGap + kHeaderSize, std::min(oldSize, size));
    char* user = Format<Header>(system, size, alignment);

    if (user == ptr)
    {
        UnregisterAllocation(oldSize, kBlockOverhead);
        RegisterAllocation(size, kBlockOverhead);
        return user;
    }
    if (!RegisterBlock(user, size))
        plat::Abort("ZizavDefaultAllocator: no memory left to record a moved block");
    UnregisterBlock(ptr, oldSize);
    return user;
}

template <class LLAlloc>
bool ZizavDefaultAllocator<LLAlloc>::OwnsBlock(const void* ptr) const
{
    Mutex::AutoLock lock(m_Mutex);
    return IsRegistered(ptr);
}

template <class LLAlloc>
size_t ZizavDefaultAllocator<LLAlloc>::GetBlockSize(const void* ptr) const
{
    return size_t(ReadHeader<Header>(ptr) >> 1);
}

template <class LLAlloc>
bool ZizavDefaultAllocator<LLAlloc>::IsRegistered(const void* ptr) const
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    if (!Trackable(address))
        return false;
    void** node = static_cast<void**>(m_Root);
    for (int level = 0; node && level < kInnerLevels - 1; ++level)
        node = static_cast<void**>(node[ChildIndex(address, level)]);
    if (!node)
        return false;
    const uint32_t* leaf = static_cast<const uint32_t*>(node[ChildIndex(address, kInnerLevels - 1)]);
    return leaf && (leaf[LeafWord(address)] & LeafBit(address)) != 0;
}

template <class LLAlloc>
bool ZizavDefaultAllocator<LLAlloc>::RegisterBlock(const void* user, size_t size)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(user);
    if (!Trackable(address))
        return false;

    // Walk down, making the missing nodes; on failure the nodes made here are taken back.
    void** slots[kInnerLevels + 1];
    int firstCreated = kInnerLevels + 1;
    void** slot = &m_Root;
    for (int level = 0; level <= kInnerLevels; ++level)
    {
        slots[level] = slot;
        if (!*slot)
        {
            *slot = OverflowSafeCalloc(1, NodeBytes(level));
            if (!*slot)
            {
                for (int made = level - 1; made >= firstCreated; --made)
                {
                    LLAlloc::Free(*slots[made], NodeBytes(made));
                    *slots[made] = nullptr;
                }
                return false;
            }
            firstCreated = std::min(firstCreated, level);
            m_BookkeepingBytes += NodeBytes(level);
        }
        if (level < kInnerLevels)
            slot = &static_cast<void**>(*slot)[ChildIndex(address, level)];
    }

    uint32_t* leaf = static_cast<uint32_t*>(*slots[kInnerLevels]);
    leaf[LeafWord(address)] |= LeafBit(address);
    ++LeafCount(leaf);
    for (int level = 0; level < kInnerLevels; ++level)
        ++InnerCount(static_cast<void**>(*slots[level]), level);

    RegisterAllocation(size, kBlockOverhead);
    return true;
}

template <class LLAlloc>
void ZizavDefaultAllocator<LLAlloc>::UnregisterBlock(const void* user, size_t size)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(user);
    if (!IsRegistered(user))
        return;

    void** slots[kInnerLevels + 1];
    void** slot = &m_Root;
    for (int level = 0; level <= kInnerLevels; ++level)
    {
        slots[level] = slot;
        if (level < kInnerLevels)
            slot = &static_cast<void**>(*slot)[ChildIndex(address, level)];
    }

    uint32_t* leaf = static_cast<uint32_t*>(*slots[kInnerLevels]);
    leaf[LeafWord(address)] &= ~LeafBit(address);
    if (--LeafCount(leaf) == 0)
    {
        LLAlloc::Free(leaf, kLeafBytes);
        *slots[kInnerLevels] = nullptr;
        m_BookkeepingBytes -= kLeafBytes;
    }
    for (int level = kInnerLevels - 1; level >= 0; --level)
    {
        void** node = static_cast<void**>(*slots[level]);
        if (--InnerCount(node, level) == 0)
        {
            LLAlloc::Free(node, InnerBytes(level));
            *slots[level] = nullptr;
            m_BookkeepingBytes -= InnerBytes(level);
        }
    }

    UnregisterAllocation(size, kBlockOverhead);
}

template class ZizavDefaultAllocator<LowLevelAllocator>;
