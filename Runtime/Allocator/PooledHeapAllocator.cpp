#include "Runtime/Allocator/PooledHeapAllocator.h"

#include "Platform/Core/Process.h"
#include "Runtime/Allocator/AllocatorLock.h"
#include "Runtime/Allocator/SystemBlockTable.h"

#include <algorithm>
#include <cstring>
#include <pthread.h>
#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

constinit thread_local PooledHeapAllocator::ThreadCaches t_PooledHeapCaches = {};
std::atomic<uint16_t> PooledHeapAllocator::s_ChunkTable[kMaxChunks] = {};

namespace
{
using PooledHeap = PooledHeapAllocator;

// Each chunk starts with its marks, one byte per 16-byte unit of the chunk.
constexpr size_t kPoolChunkDataOffset = PooledHeap::kChunkSize / 16;

// Blocks move between a thread's list and the shared pool in batches of this many.
constexpr uint32_t PoolBatchSize(int cls) { return uint32_t(std::clamp<size_t>(16384 / PooledHeap::ClassSize(cls), 8, 64)); }

// One class of one heap, shared by all threads: whole batches handed back by threads, loose
// blocks left by exited threads, and the rest of the chunk being carved.
struct PoolShared
{
    AllocatorLock lock;
    PooledHeap::FreeBlock* batches;
    PooledHeap::FreeBlock* loose;
    char* carve;
    char* carveEnd;
};
constinit PoolShared g_PoolShared[PooledHeap::kMaxHeaps][PooledHeap::kClassCount] = {};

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

// Chunks are made usable in groups as large as a huge page, which the system is asked to back
// the region with: blocks freed in a scattered order are handed out in that order, and over
// small pages nearly every one of them missed the address translation cache.
constexpr size_t kChunkGroupSize = size_t(2) << 20;
static_assert(kChunkGroupSize % PooledHeap::kChunkSize == 0);
pthread_key_t g_PoolThreadKey;
pthread_once_t g_PoolThreadKeyOnce = PTHREAD_ONCE_INIT;

// A batch's first block gives its own hint up to the batch link, so the blocks after it would be
// handed out unfetched. Where the class has room, the first block keeps the addresses of the
// next kFetchAhead blocks past its two links, and they are fetched when the batch is taken.
constexpr size_t kBatchHintWords = 2 + PooledHeap::kFetchAhead;

void StoreBatchHints(PooledHeap::FreeBlock* first, int cls)
{
    if (PooledHeap::ClassSize(cls) < kBatchHintWords * sizeof(void*))
        return;
    void** words = reinterpret_cast<void**>(first);
    const PooledHeap::FreeBlock* block = first->next;
    for (size_t i = 2; i < kBatchHintWords; ++i)
    {
        words[i] = const_cast<PooledHeap::FreeBlock*>(block);
        block = block ? block->next : nullptr;
    }
}

// Hints only: the blocks are fetched, never followed.
void FetchBatchStart(const PooledHeap::FreeBlock* first, int cls)
{
    const size_t size = PooledHeap::ClassSize(cls);
    if (size < kBatchHintWords * sizeof(void*))
        return;
    const size_t last = std::min<size_t>(size, 128) - 1;
    void* const* words = reinterpret_cast<void* const*>(first);
    for (size_t i = 2; i < kBatchHintWords; ++i)
    {
        const uintptr_t block = uintptr_t(words[i]);
        __builtin_prefetch(reinterpret_cast<const void*>(block), 1);
        __builtin_prefetch(reinterpret_cast<const void*>(block + last), 1);
    }
}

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

void PushPoolLoose(int heap, int cls, PooledHeap::FreeBlock* first, PooledHeap::FreeBlock* last)
{
    PoolShared& pool = g_PoolShared[heap][cls];
    AllocatorLock::AutoLock lock(pool.lock);
    last->next = pool.loose;
    pool.loose = first;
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
            if (bin.head)
            {
                PooledHeap::FreeBlock* last = bin.head;
                while (last->next)
                    last = last->next;
                PushPoolLoose(id, cls, bin.head, last);
            }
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
        for (size_t gib : {32, 4, 1})
        {
            const size_t size = gib << 30;
            void* reserved = mmap(nullptr, size + kChunkGroupSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (reserved == MAP_FAILED)
                continue;
            const uintptr_t base = (uintptr_t(reserved) + kChunkGroupSize - 1) & ~(kChunkGroupSize - 1);
            // Only advice: without huge pages the chunks work the same.
            madvise(reinterpret_cast<void*>(base), size, MADV_HUGEPAGE);
#if defined(__SANITIZE_ADDRESS__)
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
    if ((g_PoolChunksTaken << kChunkShift) % kChunkGroupSize == 0 &&
        mprotect(chunk, std::min(kChunkGroupSize, regionSize - (g_PoolChunksTaken << kChunkShift)), PROT_READ | PROT_WRITE) != 0)
        return nullptr;
    s_ChunkTable[g_PoolChunksTaken].store(uint16_t((cls << 8) | (heap + 1)), std::memory_order_release);
    ++g_PoolChunksTaken;
    return chunk;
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
    PooledHeap::FreeBlock* first = nullptr;
    uint32_t taken = 0;
    {
        PoolShared& pool = g_PoolShared[m_Id][cls];
        AllocatorLock::AutoLock lock(pool.lock);
        if (pool.batches && batch > 1)
        {
            first = pool.batches;
            pool.batches = first->nextBatch;
            first->ahead = first->next;
            FetchBatchStart(first, cls);
            taken = batch;
        }
        else
        {
            PooledHeap::FreeBlock** link = &first;
            while (taken < batch && (pool.loose || pool.batches))
            {
                if (!pool.loose)
                {
                    pool.loose = pool.batches;
                    pool.batches = pool.batches->nextBatch;
                }
                *link = pool.loose;
                pool.loose = pool.loose->next;
                (*link)->ahead = nullptr;
                link = &(*link)->next;
                ++taken;
            }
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
                PooledHeap::FreeBlock* block = reinterpret_cast<PooledHeap::FreeBlock*>(pool.carve);
                pool.carve += blockSize;
                block->ahead = nullptr;
                *link = block;
                link = &block->next;
                ++taken;
            }
            *link = nullptr;
        }
    }
    if (!first)
        return nullptr;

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
        PushPoolLoose(id, cls, block, block);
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

    // Too many: the first batch goes back to the shared pool. Its blocks were just freed and
    // are at hand, so each learns the block a few places on, for whoever takes the batch.
    const uint32_t batch = PoolBatchSize(cls);
    PooledHeap::FreeBlock* first = bin.head;
    PooledHeap::FreeBlock* last = first;
    PooledHeap::FreeBlock* behind = first;
    for (uint32_t i = 1; i < batch; ++i)
    {
        last = last->next;
        if (i >= kFetchAhead)
        {
            behind->ahead = last;
            behind = behind->next;
        }
    }
    bin.head = last->next;
    bin.count -= batch;
    bin.taken -= batch;
    last->next = nullptr;
    StoreBatchHints(first, cls);
    PoolShared& pool = g_PoolShared[id][cls];
    AllocatorLock::AutoLock lock(pool.lock);
    first->nextBatch = pool.batches;
    pool.batches = first;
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
