/*
 * Supplies the default behaviour of cache readers and writers, the block-wise copy behind
 * DirectRead, and the release of mapped memory. Releases normally unmap at once. While a
 * MappedReleaseHold lives on the thread they are queued instead, and UnmapHeldReleases later
 * unmaps the queue, joining neighbouring mappings into one call.
 */
#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/CacheWriterBase.h"

#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

const void* CacheReaderBase::GetAddressOfMemory()
{
    LogString("GetAddressOfMemory called on CacheReaderBase which does not support it", 0, "", __LINE__, kLogModeError);
    return nullptr;
}

void* CacheWriterBase::GetAddressOfMemory()
{
    LogString("GetAddressOfMemory called on CacheWriterBase which does not support it", 0, "", __LINE__, kLogModeError);
    return nullptr;
}

bool CacheReaderBase::MapBytes(uint64_t, size_t, size_t, MappedBytes&)
{
    return false;
}

namespace
{
// Both are per thread: a hold affects the releases of its own thread, and UnmapHeldReleases must
// run on the thread that queued them.
thread_local int t_ReleaseHolds = 0;
thread_local std::vector<std::pair<uintptr_t, size_t>>* t_HeldReleases = nullptr;
}

void ReleaseMappedBytes(MappedBytes& bytes)
{
#if defined(__linux__)
    if (bytes.base != nullptr)
    {
        if (t_ReleaseHolds > 0)
        {
            if (t_HeldReleases == nullptr)
                t_HeldReleases = new std::vector<std::pair<uintptr_t, size_t>>();
            t_HeldReleases->emplace_back(reinterpret_cast<uintptr_t>(bytes.base), bytes.length);
        }
        else
            munmap(bytes.base, bytes.length);
    }
#endif
    // Clearing the caller's record makes a second release of it do nothing, whether the mapping
    // was unmapped or queued.
    bytes = MappedBytes {};
}

MappedReleaseHold::MappedReleaseHold()
{
    ++t_ReleaseHolds;
}

// Ends the hold without unmapping; what was queued waits for UnmapHeldReleases. Holds may nest, as
// they are counted.
MappedReleaseHold::~MappedReleaseHold()
{
    --t_ReleaseHolds;
}

void UnmapHeldReleases()
{
#if defined(__linux__)
    if (t_HeldReleases == nullptr)
        return;
    std::vector<std::pair<uintptr_t, size_t>>& held = *t_HeldReleases;
    // Sorting by address puts mappings that touch next to each other, which the joining loop
    // relies on.
    std::sort(held.begin(), held.end());
    // A mapping covers whole pages: the next one begins where its last page ends, or later.
    static const size_t page = size_t(sysconf(_SC_PAGESIZE));
    for (size_t first = 0; first < held.size();)
    {
        const uintptr_t start = held[first].first;
        // The length is rounded up to whole pages. With 4096-byte pages, 5000 bytes at 0x10000 end
        // at 0x12000, and a mapping starting exactly there joins the same munmap.
        uintptr_t end = start + (held[first].second + page - 1) / page * page;
        size_t next = first + 1;
        for (; next < held.size() && held[next].first == end; ++next)
            end += (held[next].second + page - 1) / page * page;
        munmap(reinterpret_cast<void*>(start), size_t(end - start));
        first = next;
    }
    delete t_HeldReleases;
    t_HeldReleases = nullptr;
#endif
}

void CacheReaderBase::DirectRead(void* destination, uint64_t position, size_t size)
{
    ReadFromCacheReader(*this, destination, position, size);
}

// Reads what each block can give until size is used up. With 256-byte blocks, 10 bytes at 254 take
// 2 from block 0 and 8 from block 1.
void ReadFromCacheReader(CacheReaderBase& reader, void* destination, uint64_t position, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    const size_t blockSize = reader.GetCacheSize();
    while (size != 0)
    {
        const size_t block = static_cast<size_t>(position / blockSize);
        const size_t offset = static_cast<size_t>(position % blockSize);
        const uint8_t* start = nullptr;
        const uint8_t* end = nullptr;
        reader.LockCacheBlock(block, start, end);
        const size_t available = start != nullptr && start + offset < end ? static_cast<size_t>(end - start) - offset : 0;
        const size_t count = std::min(available, size);
        // Nothing is left at this position: the block is unlocked as on the normal path and the
        // rest of the destination becomes zeros, so the caller never sees uninitialized bytes.
        if (count == 0)
        {
            reader.UnlockCacheBlock(block);
            memset(out, 0, size);
            return;
        }
        memcpy(out, start + offset, count);
        reader.UnlockCacheBlock(block);
        out += count;
        position += count;
        size -= count;
    }
}
