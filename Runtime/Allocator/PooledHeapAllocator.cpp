#include "Runtime/Allocator/PooledHeapAllocator.h"
#include "Platform/Core/Sanitizers.h"

#include "Platform/Core/Process.h"
#include "Runtime/Allocator/AllocatorLock.h"
#include "Runtime/Allocator/SystemBlockTable.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <pthread.h>
#include <sys/mman.h>

#if COBBLE_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

constinit thread_local PooledHeapAllocator::ThreadCaches t_PooledHeapCaches = {};
std::atomic<uint16_t> PooledHeapAllocator::s_ChunkTable[kMaxChunks] = {};

namespace
{
using PooledHeap = PooledHeapAllocator;

// Each chunk starts with its marks, one byte per 16-byte unit of the chunk, then the map of its
// blocks held by the shared pool, one bit per unit; its blocks follow.
constexpr size_t kChunkUnits = PooledHeap::kChunkSize / 16;
constexpr size_t kMapWordBits = 64;

// The first word would cover units of the marks, which hold no block: it keeps the map's count
// and where its lowest set bit may be instead.
struct ChunkPoolMap
{
    uint32_t count;
    uint32_t lowWord;
    // words[i] covers units 64 (i + 1) to 64 (i + 1) + 63.
    uint64_t words[kChunkUnits / kMapWordBits - 1];
};
static_assert(sizeof(ChunkPoolMap) == kChunkUnits / 8);
constexpr size_t kChunkMapOffset = kChunkUnits;
constexpr size_t kPoolChunkDataOffset = kChunkMapOffset + sizeof(ChunkPoolMap);
static_assert(kPoolChunkDataOffset / 16 >= kMapWordBits, "the map's own figures cover no block");

// Blocks move between a thread's list and the shared pool in batches of this many.
constexpr uint32_t PoolBatchSize(int cls) { return uint32_t(std::clamp<size_t>(16384 / PooledHeap::ClassSize(cls), 8, 64)); }
constexpr uint32_t kMaxPoolBatch = 64;

// One class of one heap, shared by all threads: the chunks whose maps hold blocks, and the rest
// of the chunk being carved.
struct PoolShared
{
    AllocatorLock lock;
    // Chunks with blocks in their maps, and no word of the chunk bits below this one has a bit.
    uint32_t chunksHolding;
    uint32_t lowChunkWord;
    char* carve;
    char* carveEnd;
};
constinit PoolShared g_PoolShared[PooledHeap::kMaxHeaps][PooledHeap::kClassCount] = {};

// For each pool, a bit per chunk of the region whose map holds blocks, word by word for all
// pools together, so that the words of the chunks taken so far lie in a few pages. Mapped with
// the region rather than static, so that no collector scans its megabytes as roots; set before
// the region is published.
constexpr size_t kChunkWords = PooledHeap::kMaxChunks / kMapWordBits;
using PoolChunkWord = uint64_t[PooledHeap::kMaxHeaps][PooledHeap::kClassCount];
constexpr size_t kPoolChunkBitsSize = kChunkWords * sizeof(PoolChunkWord);
constinit PoolChunkWord* g_PoolChunkBits = nullptr;

ChunkPoolMap& PoolMapOf(uintptr_t chunk) { return *reinterpret_cast<ChunkPoolMap*>(chunk + kChunkMapOffset); }

// Under the pool's lock: the block joins its chunk's map.
void PutInPool(int heap, int cls, PooledHeap::FreeBlock* block, uintptr_t regionBase)
{
    const uintptr_t address = uintptr_t(block);
    const uintptr_t chunk = address & ~(PooledHeap::kChunkSize - 1);
    const size_t unit = (address - chunk) >> 4;
    const uint32_t word = uint32_t(unit / kMapWordBits - 1);
    ChunkPoolMap& map = PoolMapOf(chunk);
    map.words[word] |= uint64_t(1) << (unit % kMapWordBits);
    if (map.count++ == 0)
    {
        map.lowWord = word;
        const size_t index = (chunk - regionBase) >> PooledHeap::kChunkShift;
        g_PoolChunkBits[index / kMapWordBits][heap][cls] |= uint64_t(1) << (index % kMapWordBits);
        PoolShared& pool = g_PoolShared[heap][cls];
        if (pool.chunksHolding++ == 0 || index / kMapWordBits < pool.lowChunkWord)
            pool.lowChunkWord = uint32_t(index / kMapWordBits);
    }
    else if (word < map.lowWord)
        map.lowWord = word;
}

// Under the pool's lock: up to count blocks from the maps, lowest address first.
uint32_t TakeFromPool(int heap, int cls, PooledHeap::FreeBlock** blocks, uint32_t count, uintptr_t regionBase)
{
    PoolShared& pool = g_PoolShared[heap][cls];
    uint32_t taken = 0;
    while (taken < count && pool.chunksHolding != 0)
    {
        uint64_t chunkBits = g_PoolChunkBits[pool.lowChunkWord][heap][cls];
        while (chunkBits == 0)
            chunkBits = g_PoolChunkBits[++pool.lowChunkWord][heap][cls];
        const size_t index = size_t(pool.lowChunkWord) * kMapWordBits + size_t(__builtin_ctzll(chunkBits));
        const uintptr_t chunk = regionBase + (index << PooledHeap::kChunkShift);
        ChunkPoolMap& map = PoolMapOf(chunk);
        // The count in a register: the block stores could otherwise alias it, and each
        // decrement would go through memory.
        uint32_t word = map.lowWord;
        uint32_t left = map.count;
        while (taken < count && left != 0)
        {
            uint64_t bits = map.words[word];
            const uintptr_t wordStart = chunk + (size_t(word) + 1) * kMapWordBits * 16;
            const uint32_t take = std::min<uint32_t>(uint32_t(__builtin_popcountll(bits)), count - taken);
            for (uint32_t i = 0; i < take; ++i)
            {
                blocks[taken + i] = reinterpret_cast<PooledHeap::FreeBlock*>(wordStart + size_t(__builtin_ctzll(bits)) * 16);
                bits &= bits - 1;
            }
            taken += take;
            left -= take;
            map.words[word] = bits;
            if (bits == 0 && left != 0)
                ++word;
        }
        map.count = left;
        map.lowWord = word;
        if (left == 0)
        {
            g_PoolChunkBits[pool.lowChunkWord][heap][cls] &= ~(uint64_t(1) << (index % kMapWordBits));
            --pool.chunksHolding;
        }
    }
    return taken;
}

// Statistics of the threads that have exited, and of blocks handled after their thread's lists
// were flushed.
struct PoolFlushedStats
{
    std::atomic<int64_t> count;
    std::atomic<int64_t> bytes;
    std::atomic<int64_t> peak;
};
constinit PoolFlushedStats g_PoolFlushed[PooledHeap::kMaxHeaps] = {};

// Heap slots, the list of threads with lists, and the reservation: changed rarely.
constinit AllocatorLock g_PoolRegistryLock;
constinit PooledHeap::ThreadCaches* g_PoolThreads = nullptr;
constinit AllocatorLock g_PoolChunkLock;
constinit size_t g_PoolChunksTaken = 0;
constinit bool g_PoolReservationTried = false;
// The holds on huge pages now (each hold is released once); while any is held, the offset of the
// first group made usable unadvised.
constinit int g_PoolHugePagesHeld = 0;
constinit size_t g_PoolUnadvisedFrom = SIZE_MAX;

// Chunks are made usable in groups as large as a huge page, which the system is asked to back
// the region with: blocks freed in a scattered order are handed out in that order, and over
// small pages nearly every one of them missed the address translation cache.
constexpr size_t kChunkGroupSize = size_t(2) << 20;
static_assert(kChunkGroupSize % PooledHeap::kChunkSize == 0);
pthread_key_t g_PoolThreadKey;
pthread_once_t g_PoolThreadKeyOnce = PTHREAD_ONCE_INIT;

void RaisePoolPeak(std::atomic<int64_t>& peak, int64_t value)
{
    int64_t seen = peak.load(std::memory_order_relaxed);
    while (value > seen && !peak.compare_exchange_weak(seen, value, std::memory_order_relaxed))
    {
    }
}

void FlushPoolThread(void* data);

// The allocated bytes of a heap with each live thread taken at its own high: exact while one
// thread allocates, otherwise an upper bound. Called under the registry lock.
int64_t PoolHighEstimate(int id)
{
    int64_t high = g_PoolFlushed[id].bytes.load(std::memory_order_relaxed);
    for (const PooledHeap::ThreadCaches* thread = g_PoolThreads; thread; thread = thread->next)
    {
        const PooledHeap::ThreadHeap& heap = thread->heaps[id];
        high += std::max(heap.bytes.load(std::memory_order_relaxed), heap.highBytes.load(std::memory_order_relaxed));
    }
    return high;
}

void CreatePoolThreadKey()
{
    if (pthread_key_create(&g_PoolThreadKey, &FlushPoolThread) != 0)
        plat::Abort("PooledHeapAllocator: no thread key left");
}

void RegisterPoolThread(PooledHeap::ThreadCaches& caches)
{
    pthread_once(&g_PoolThreadKeyOnce, &CreatePoolThreadKey);
    for (PooledHeap::ThreadHeap& heap : caches.heaps)
    {
        for (int cls = 0; cls < PooledHeap::kClassCount; ++cls)
            heap.bins[cls].limit = 2 * PoolBatchSize(cls);
    }
    {
        AllocatorLock::AutoLock lock(g_PoolRegistryLock);
        caches.previous = nullptr;
        caches.next = g_PoolThreads;
        if (g_PoolThreads)
            g_PoolThreads->previous = &caches;
        g_PoolThreads = &caches;
    }
    caches.registered = true;
    pthread_setspecific(g_PoolThreadKey, &caches);
}

// Every block of a list, ended by null, back into the shared pool.
void PutListInPool(int heap, int cls, PooledHeap::FreeBlock* first)
{
    PoolShared& pool = g_PoolShared[heap][cls];
    const uintptr_t regionBase = PooledHeap::RegionBase();
    AllocatorLock::AutoLock lock(pool.lock);
    while (first)
    {
        PooledHeap::FreeBlock* next = first->next;
        PutInPool(heap, cls, first, regionBase);
        first = next;
    }
}

// At thread exit: every list goes back to the shared pools and the thread's statistics join
// the flushed ones. What the thread frees or allocates later goes to the pools directly.
void FlushPoolThread(void* data)
{
    PooledHeap::ThreadCaches& caches = *static_cast<PooledHeap::ThreadCaches*>(data);
    caches.exited = true;
    // Under the registry lock, so that no sum of the statistics sees the thread's lists emptied
    // before its part has joined the flushed totals.
    AllocatorLock::AutoLock lock(g_PoolRegistryLock);
    for (int id = 0; id < PooledHeap::kMaxHeaps; ++id)
    {
        PooledHeap::ThreadHeap& heap = caches.heaps[id];
        // The thread's high is kept in the peak before its part joins the flushed totals.
        RaisePoolPeak(g_PoolFlushed[id].peak, PoolHighEstimate(id));
        g_PoolFlushed[id].bytes.fetch_add(heap.bytes.load(std::memory_order_relaxed), std::memory_order_relaxed);
        g_PoolFlushed[id].count.fetch_add(PooledHeap::LiveCount(heap), std::memory_order_relaxed);
        heap.bytes.store(0, std::memory_order_relaxed);
        heap.highBytes.store(0, std::memory_order_relaxed);
        for (int cls = 0; cls < PooledHeap::kClassCount; ++cls)
        {
            PooledHeap::Bin& bin = heap.bins[cls];
            PutListInPool(id, cls, bin.head);
            bin.head = nullptr;
            bin.limit = 0;
            bin.count = 0;
            bin.taken = 0;
        }
    }
    if (caches.previous)
        caches.previous->next = caches.next;
    else
        g_PoolThreads = caches.next;
    if (caches.next)
        caches.next->previous = caches.previous;
    caches.next = caches.previous = nullptr;
    caches.registered = false;
}
}

char* PooledHeapAllocator::TakeChunk(int heap, int cls)
{
    AllocatorLock::AutoLock lock(g_PoolChunkLock);
    if (!g_PoolReservationTried)
    {
        g_PoolReservationTried = true;
        void* bits = mmap(nullptr, kPoolChunkBitsSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (bits == MAP_FAILED)
            return nullptr;
        g_PoolChunkBits = static_cast<PoolChunkWord*>(bits);
        for (size_t gib : {32, 4, 1})
        {
            const size_t size = gib << 30;
            void* reserved = mmap(nullptr, size + kChunkGroupSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (reserved == MAP_FAILED)
                continue;
            const uintptr_t base = (uintptr_t(reserved) + kChunkGroupSize - 1) & ~(kChunkGroupSize - 1);
#if COBBLE_ADDRESS_SANITIZER
            // Pooled blocks may hold the only pointers to system blocks: the leak checker scans
            // the chunks taken (the rest of the range is not readable and is skipped).
            __lsan_register_root_region(reinterpret_cast<void*>(base), size);
#endif
            s_RegionBase.store(base, std::memory_order_relaxed);
            s_RegionSize.store(std::min(size, kMaxChunks << kChunkShift), std::memory_order_release);
            break;
        }
    }
    const size_t regionSize = s_RegionSize.load(std::memory_order_relaxed);
    if (g_PoolChunksTaken >= (regionSize >> PooledHeap::kChunkShift))
        return nullptr;
    char* chunk = reinterpret_cast<char*>(s_RegionBase.load(std::memory_order_relaxed) + (g_PoolChunksTaken << kChunkShift));
    // The first chunk of a group makes the whole group usable. With huge pages, the first touch
    // of a group makes all of it resident.
    if (const size_t offset = g_PoolChunksTaken << kChunkShift; offset % kChunkGroupSize == 0)
    {
        const size_t length = std::min(kChunkGroupSize, regionSize - offset);
        if (mprotect(chunk, length, PROT_READ | PROT_WRITE) != 0)
            return nullptr;
        // Only advice: without huge pages the chunks work the same.
        if (g_PoolHugePagesHeld == 0)
            madvise(chunk, length, MADV_HUGEPAGE);
        else
            g_PoolUnadvisedFrom = std::min(g_PoolUnadvisedFrom, offset);
    }
    s_ChunkTable[g_PoolChunksTaken].store(uint16_t((cls << 8) | (heap + 1)), std::memory_order_release);
    ++g_PoolChunksTaken;
    return chunk;
}

void PooledHeapAllocator::HoldHugePages()
{
    AllocatorLock::AutoLock lock(g_PoolChunkLock);
    ++g_PoolHugePagesHeld;
}

void PooledHeapAllocator::ReleaseHugePages()
{
    AllocatorLock::AutoLock lock(g_PoolChunkLock);
    if (g_PoolHugePagesHeld == 0 || --g_PoolHugePagesHeld > 0)
        return;
    const size_t usable = ((g_PoolChunksTaken << kChunkShift) + kChunkGroupSize - 1) & ~(kChunkGroupSize - 1);
    const size_t end = std::min(usable, s_RegionSize.load(std::memory_order_relaxed));
    if (g_PoolUnadvisedFrom < end)
        madvise(reinterpret_cast<void*>(s_RegionBase.load(std::memory_order_relaxed) + g_PoolUnadvisedFrom), end - g_PoolUnadvisedFrom, MADV_HUGEPAGE);
    g_PoolUnadvisedFrom = SIZE_MAX;
}

PooledHeapAllocator::PooledHeapAllocator(const char* name, bool systemBlocks)
    : BaseAllocator(name), m_Id(-1), m_SystemBlocks(systemBlocks), m_Large(name)
{
    if (m_SystemBlocks)
        return;
    AllocatorLock::AutoLock lock(g_PoolRegistryLock);
    for (int id = 0; id < kMaxHeaps; ++id)
    {
        if (!s_Heaps[id].load(std::memory_order_relaxed))
        {
            m_Id = id;
            break;
        }
    }
    if (m_Id < 0)
        plat::Abort("PooledHeapAllocator: too many heaps alive at once");
    // A slot used before starts from zero again, whatever its threads still count.
    int64_t count = 0, bytes = 0;
    for (ThreadCaches* thread = g_PoolThreads; thread; thread = thread->next)
    {
        count += LiveCount(thread->heaps[m_Id]);
        bytes += thread->heaps[m_Id].bytes.load(std::memory_order_relaxed);
    }
    ThreadHeap& own = t_PooledHeapCaches.heaps[m_Id];
    own.highBytes.store(own.bytes.load(std::memory_order_relaxed), std::memory_order_relaxed);
    g_PoolFlushed[m_Id].count.store(-count, std::memory_order_relaxed);
    g_PoolFlushed[m_Id].bytes.store(-bytes, std::memory_order_relaxed);
    g_PoolFlushed[m_Id].peak.store(0, std::memory_order_relaxed);
    s_Heaps[m_Id].store(this, std::memory_order_release);
}

PooledHeapAllocator::~PooledHeapAllocator()
{
    // The pools of the slot stay: blocks in threads' lists belong to them.
    if (m_SystemBlocks)
        return;
    AllocatorLock::AutoLock lock(g_PoolRegistryLock);
    s_Heaps[m_Id].store(nullptr, std::memory_order_release);
}

void* PooledHeapAllocator::AllocateSmall(size_t size)
{
    if (void* block = TryAllocateCached(size))
        return block;
    ThreadCaches& caches = t_PooledHeapCaches;
    if (!caches.registered && !caches.exited)
        RegisterPoolThread(caches);

    const int cls = ClassOf(size);
    const uint32_t batch = caches.exited ? 1 : PoolBatchSize(cls);
    PooledHeap::FreeBlock* blocks[kMaxPoolBatch];
    uint32_t taken = 0;
    {
        PoolShared& pool = g_PoolShared[m_Id][cls];
        AllocatorLock::AutoLock lock(pool.lock);
        taken = TakeFromPool(m_Id, cls, blocks, batch, s_RegionBase.load(std::memory_order_relaxed));
        const size_t blockSize = ClassSize(cls);
        while (taken < batch)
        {
            if (size_t(pool.carveEnd - pool.carve) < blockSize)
            {
                char* chunk = TakeChunk(m_Id, cls);
                if (!chunk)
                    break;
                pool.carve = chunk + kPoolChunkDataOffset;
                pool.carveEnd = chunk + kChunkSize;
            }
            blocks[taken++] = reinterpret_cast<PooledHeap::FreeBlock*>(pool.carve);
            pool.carve += blockSize;
        }
    }
    if (taken == 0)
        return nullptr;
    // Linked outside the lock; each block learns the one kFetchAhead places on.
    for (uint32_t i = 0; i < taken; ++i)
    {
        blocks[i]->next = i + 1 < taken ? blocks[i + 1] : nullptr;
        blocks[i]->ahead = i + kFetchAhead < taken ? blocks[i + kFetchAhead] : nullptr;
    }
    PooledHeap::FreeBlock* first = blocks[0];

    if (caches.exited)
    {
        __atomic_store_n(MarkOf(first), uint8_t(kClassSizes[cls] - size + 1), __ATOMIC_RELAXED);
        const int64_t before = g_PoolFlushed[m_Id].bytes.fetch_add(int64_t(size), std::memory_order_relaxed);
        RaisePoolPeak(g_PoolFlushed[m_Id].peak, before + int64_t(size));
        g_PoolFlushed[m_Id].count.fetch_add(1, std::memory_order_relaxed);
        return first;
    }
    Bin& bin = caches.heaps[m_Id].bins[cls];
    bin.head = first;
    bin.count = taken;
    bin.taken += taken;
    return TryAllocateCached(size);
}

bool PooledHeapAllocator::FreeSmallSlow(void* ptr, int id, int cls, size_t size)
{
    __atomic_store_n(MarkOf(ptr), uint8_t(0), __ATOMIC_RELAXED);
    PooledHeap::FreeBlock* block = static_cast<PooledHeap::FreeBlock*>(ptr);
    ThreadCaches& caches = t_PooledHeapCaches;
    if (!caches.registered && !caches.exited)
        RegisterPoolThread(caches);
    if (caches.exited)
    {
        g_PoolFlushed[id].bytes.fetch_sub(int64_t(size), std::memory_order_relaxed);
        g_PoolFlushed[id].count.fetch_sub(1, std::memory_order_relaxed);
        block->next = nullptr;
        PutListInPool(id, cls, block);
        return true;
    }

    ThreadHeap& heap = caches.heaps[id];
    Bin& bin = heap.bins[cls];
    block->next = bin.head;
    block->ahead = bin.head;
    bin.head = block;
    ++bin.count;
    SubtractBytes(heap, int64_t(size));
    if (bin.count <= bin.limit)
        return true;

    // Too many: the first batch goes back to the shared pool.
    const uint32_t batch = PoolBatchSize(cls);
    PooledHeap::FreeBlock* first = bin.head;
    PooledHeap::FreeBlock* last = first;
    for (uint32_t i = 1; i < batch; ++i)
        last = last->next;
    bin.head = last->next;
    bin.count -= batch;
    bin.taken -= batch;
    last->next = nullptr;
    PutListInPool(id, cls, first);
    return true;
}

bool PooledHeapAllocator::IsPooledBlockOfMine(const void* ptr) const
{
    const uint16_t entry = ChunkEntry(ptr);
    return (entry & 0xFF) == m_Id + 1 && (uintptr_t(ptr) & 15) == 0 && __atomic_load_n(MarkOf(ptr), __ATOMIC_RELAXED) != 0;
}

void* PooledHeapAllocator::Allocate(size_t size, size_t alignment)
{
    if (m_SystemBlocks)
        return SystemAllocate(size, alignment);
    if (size - 1 < kMaxSmallSize && alignment <= 16)
    {
        if (void* block = AllocateSmall(size))
            return block;
    }
    return m_Large.Allocate(size, alignment);
}

void PooledHeapAllocator::Deallocate(void* ptr)
{
    if (m_SystemBlocks)
    {
        SystemFree(ptr);
        return;
    }
    if (!TryFreePooled(ptr))
        m_Large.Deallocate(ptr);
}

bool PooledHeapAllocator::TryDeallocate(void* ptr)
{
    if (m_SystemBlocks)
        return SystemFree(ptr);
    if (InPools(ptr))
    {
        if (!IsPooledBlockOfMine(ptr))
            return false;
        TryFreePooled(ptr);
        return true;
    }
    return m_Large.TryDeallocate(ptr);
}

bool PooledHeapAllocator::OwnsBlock(const void* ptr) const
{
    if (m_SystemBlocks)
        return SystemBlockTable::IsOwnedBy(ptr, this);
    if (InPools(ptr))
        return IsPooledBlockOfMine(ptr);
    return m_Large.OwnsBlock(ptr);
}

size_t PooledHeapAllocator::GetBlockSize(const void* ptr) const
{
    if (m_SystemBlocks)
    {
        SystemBlockTable::Record record;
        return SystemBlockTable::Find(ptr, record) && record.owner == this ? record.size : 0;
    }
    if (InPools(ptr))
    {
        const uint16_t entry = ChunkEntry(ptr);
        const uint8_t shortfall = entry == 0 || (uintptr_t(ptr) & 15) != 0 ? 0 : __atomic_load_n(MarkOf(ptr), __ATOMIC_RELAXED);
        return shortfall == 0 ? 0 : kClassSizes[entry >> 8] - (shortfall - 1);
    }
    return m_Large.GetBlockSize(ptr);
}

void* PooledHeapAllocator::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (m_SystemBlocks)
        return SystemReallocate(ptr, size, alignment);
    if (!ptr)
        return Allocate(size, alignment);
    const bool small = size - 1 < kMaxSmallSize && alignment <= 16;
    if (InPools(ptr))
    {
        const size_t oldSize = GetBlockSize(ptr);
        const uint16_t entry = ChunkEntry(ptr);
        const int cls = entry >> 8;
        if (small && ClassOf(size) == cls && oldSize != 0)
        {
            __atomic_store_n(MarkOf(ptr), uint8_t(kClassSizes[cls] - size + 1), __ATOMIC_RELAXED);
            const int id = (entry & 0xFF) - 1;
            ThreadCaches& caches = t_PooledHeapCaches;
            if (caches.exited)
            {
                const int64_t before = g_PoolFlushed[id].bytes.fetch_add(int64_t(size) - int64_t(oldSize), std::memory_order_relaxed);
                RaisePoolPeak(g_PoolFlushed[id].peak, before + int64_t(size) - int64_t(oldSize));
            }
            else
            {
                AddBytes(caches.heaps[id], int64_t(size) - int64_t(oldSize));
            }
            return ptr;
        }
        void* moved = Allocate(size, alignment);
        if (!moved)
            return nullptr;
        std::memcpy(moved, ptr, std::min(oldSize, size));
        TryFreePooled(ptr);
        return moved;
    }
    if (small && m_Large.OwnsBlock(ptr))
    {
        // Shrunk into the pools' range: the block moves to a pool.
        if (void* moved = AllocateSmall(size))
        {
            std::memcpy(moved, ptr, std::min(m_Large.GetBlockSize(ptr), size));
            m_Large.Deallocate(ptr);
            return moved;
        }
    }
    return m_Large.Reallocate(ptr, size, alignment);
}

int64_t PooledHeapAllocator::LiveCount(const ThreadHeap& heap)
{
    int64_t live = 0;
    for (const Bin& bin : heap.bins)
        live += __atomic_load_n(&bin.taken, __ATOMIC_RELAXED) - int64_t(__atomic_load_n(&bin.count, __ATOMIC_RELAXED));
    return live;
}

void PooledHeapAllocator::SumStats(int64_t& count, int64_t& bytes, int64_t& high) const
{
    AllocatorLock::AutoLock lock(g_PoolRegistryLock);
    count = g_PoolFlushed[m_Id].count.load(std::memory_order_relaxed);
    bytes = g_PoolFlushed[m_Id].bytes.load(std::memory_order_relaxed);
    for (const ThreadCaches* thread = g_PoolThreads; thread; thread = thread->next)
    {
        count += LiveCount(thread->heaps[m_Id]);
        bytes += thread->heaps[m_Id].bytes.load(std::memory_order_relaxed);
    }
    high = std::max(PoolHighEstimate(m_Id), g_PoolFlushed[m_Id].peak.load(std::memory_order_relaxed));
}

size_t PooledHeapAllocator::GetAllocationCount() const
{
    if (m_SystemBlocks)
    {
        AllocatorLock::AutoLock lock(m_SystemLock);
        return BaseAllocator::GetAllocationCount();
    }
    int64_t count, bytes, high;
    SumStats(count, bytes, high);
    return size_t(std::max<int64_t>(count, 0)) + m_Large.GetAllocationCount();
}

size_t PooledHeapAllocator::GetAllocatedBytes() const
{
    if (m_SystemBlocks)
    {
        AllocatorLock::AutoLock lock(m_SystemLock);
        return BaseAllocator::GetAllocatedBytes();
    }
    int64_t count, bytes, high;
    SumStats(count, bytes, high);
    return size_t(std::max<int64_t>(bytes, 0)) + m_Large.GetAllocatedBytes();
}

size_t PooledHeapAllocator::GetReservedBytes() const
{
    if (m_SystemBlocks)
    {
        AllocatorLock::AutoLock lock(m_SystemLock);
        return BaseAllocator::GetReservedBytes();
    }
    int64_t count, bytes, high;
    SumStats(count, bytes, high);
    return size_t(std::max<int64_t>(bytes + count * int64_t(kBlockOverhead), 0)) + m_Large.GetReservedBytes();
}

size_t PooledHeapAllocator::GetPeakAllocatedBytes() const
{
    if (m_SystemBlocks)
    {
        AllocatorLock::AutoLock lock(m_SystemLock);
        return BaseAllocator::GetPeakAllocatedBytes();
    }
    int64_t count, bytes, high;
    SumStats(count, bytes, high);
    return size_t(std::max<int64_t>(high, 0)) + m_Large.GetPeakAllocatedBytes();
}

size_t PooledHeapAllocator::GetBookkeepingBytes() const
{
    if (m_SystemBlocks)
    {
        AllocatorLock::AutoLock lock(m_SystemLock);
        return BaseAllocator::GetBookkeepingBytes();
    }
    int64_t count, bytes, high;
    SumStats(count, bytes, high);
    return size_t(std::max<int64_t>(count * int64_t(kBlockOverhead), 0)) + m_Large.GetBookkeepingBytes();
}

void* PooledHeapAllocator::SystemAllocate(size_t size, size_t alignment)
{
    void* block = SystemBlockTable::Allocate(this, size, alignment, 0);
    if (block)
    {
        AllocatorLock::AutoLock lock(m_SystemLock);
        RegisterAllocation(size, kBlockOverhead);
    }
    return block;
}

void* PooledHeapAllocator::SystemReallocate(void* ptr, size_t size, size_t alignment)
{
    if (!ptr)
        return SystemAllocate(size, alignment);
    const size_t oldSize = GetBlockSize(ptr);
    void* moved = SystemBlockTable::Reallocate(this, ptr, size, alignment);
    if (moved)
    {
        AllocatorLock::AutoLock lock(m_SystemLock);
        UnregisterAllocation(oldSize, kBlockOverhead);
        RegisterAllocation(size, kBlockOverhead);
    }
    return moved;
}

bool PooledHeapAllocator::SystemFree(void* ptr)
{
    const size_t size = GetBlockSize(ptr);
    if (!SystemBlockTable::Free(this, ptr))
        return false;
    AllocatorLock::AutoLock lock(m_SystemLock);
    UnregisterAllocation(size, kBlockOverhead);
    return true;
}
