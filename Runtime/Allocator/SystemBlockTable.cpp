/*
 * Records live in a hash table of 65536 buckets, each a singly linked list under its own lock, and
 * the list entries come from malloc apart from the blocks they describe. Allocate links an entry,
 * Find copies a record out, and Free unlinks the entry before giving memory back. Reallocate is
 * put together from those three calls.
 */
#include "Runtime/Allocator/SystemBlockTable.h"

#include "Runtime/Allocator/AllocatorLock.h"
#include "Platform/Core/threads/UnscannedStatic.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
struct SystemBlockEntry
{
    SystemBlockEntry* next;
    const void* block;
    SystemBlockTable::Record record;
};

struct SystemBlockBucket
{
    AllocatorLock lock;
    SystemBlockEntry* head;
};

constexpr int kSystemBlockBucketBits = 16;
// Written by every thread that allocates.
constinit SystemBlockBucket g_SystemBlockBuckets[1 << kSystemBlockBucketBits] PLAT_UNSCANNED_STATIC = {};

SystemBlockBucket& SystemBlockBucketOf(const void* ptr)
{
    // The low four address bits are dropped, the product spreads the rest upwards, and its top 16
    // bits form an index from 0 to 65535, which needs no bounds check.
    const uint64_t hash = (uint64_t(uintptr_t(ptr)) >> 4) * 0x9E3779B97F4A7C15ull;
    return g_SystemBlockBuckets[hash >> (64 - kSystemBlockBucketBits)];
}

void* AllocateSystemBlock(size_t size, size_t alignment)
{
    if (alignment <= alignof(std::max_align_t))
        return std::malloc(size);
    void* block = nullptr;
    return posix_memalign(&block, alignment, size) == 0 ? block : nullptr;
}

// The entry of ptr, unlinked, or null.
SystemBlockEntry* UnlinkSystemBlock(SystemBlockBucket& bucket, const void* ptr, const void* owner)
{
    // link is the address of the pointer that leads to the entry, so removing the head and
    // removing a later entry are the same store.
    for (SystemBlockEntry** link = &bucket.head; *link; link = &(*link)->next)
    {
        SystemBlockEntry* entry = *link;
        if (entry->block == ptr)
        {
            if (entry->record.owner != owner)
                return nullptr;
            *link = entry->next;
            return entry;
        }
    }
    return nullptr;
}

void LinkSystemBlock(SystemBlockEntry* entry)
{
    SystemBlockBucket& bucket = SystemBlockBucketOf(entry->block);
    AllocatorLock::AutoLock lock(bucket.lock);
    entry->next = bucket.head;
    bucket.head = entry;
}
}

namespace SystemBlockTable
{
void* Allocate(const void* owner, size_t size, size_t alignment, uintptr_t extra)
{
    // The entry is obtained before the block, so running out of memory here leaves no unrecorded
    // block behind.
    SystemBlockEntry* entry = static_cast<SystemBlockEntry*>(std::malloc(sizeof(SystemBlockEntry)));
    if (!entry)
        return nullptr;
    // A request for 0 bytes takes one byte from the system, while the record keeps the requested
    // 0.
    void* block = AllocateSystemBlock(std::max<size_t>(size, 1), alignment);
    if (!block)
    {
        std::free(entry);
        return nullptr;
    }
    entry->block = block;
    entry->record = {owner, size, extra};
    LinkSystemBlock(entry);
    return block;
}

bool Find(const void* ptr, Record& record)
{
    if (!ptr)
        return false;
    SystemBlockBucket& bucket = SystemBlockBucketOf(ptr);
    AllocatorLock::AutoLock lock(bucket.lock);
    for (const SystemBlockEntry* entry = bucket.head; entry; entry = entry->next)
    {
        if (entry->block == ptr)
        {
            // Copied while the lock is held, because another thread may free the entry once it is
            // released.
            record = entry->record;
            return true;
        }
    }
    return false;
}

bool IsOwnedBy(const void* ptr, const void* owner)
{
    Record record;
    return Find(ptr, record) && record.owner == owner;
}

bool Free(const void* owner, void* ptr)
{
    if (!ptr)
        return false;
    SystemBlockBucket& bucket = SystemBlockBucketOf(ptr);
    SystemBlockEntry* entry;
    {
        AllocatorLock::AutoLock lock(bucket.lock);
        entry = UnlinkSystemBlock(bucket, ptr, owner);
    }
    if (!entry)
        return false;
    // The entry is already unlinked here. Were ptr returned first, another thread could receive
    // the same address and record it while the old entry still stood in the bucket.
    std::free(entry);
    std::free(ptr);
    return true;
}

void* Reallocate(const void* owner, void* ptr, size_t size, size_t alignment)
{
    Record record;
    if (!Find(ptr, record) || record.owner != owner)
        return nullptr;
    void* moved = Allocate(owner, size, alignment, record.extra);
    if (!moved)
        return nullptr;
    // Growing 100 bytes to 200 copies 100; shrinking 100 to 40 copies 40.
    std::memcpy(moved, ptr, std::min(size, record.size));
    Free(owner, ptr);
    return moved;
}
}
