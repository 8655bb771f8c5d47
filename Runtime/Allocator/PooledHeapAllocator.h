#pragma once

#include "Runtime/Allocator/AllocatorLock.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/ZizavDefaultAllocator.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// The engine's general-purpose heap behind the default label. Blocks of up to kMaxSmallSize
// bytes come from size-class pools: chunks of kChunkSize bytes carved from one reserved address
// range, each chunk holding blocks of one class for one heap. Each thread keeps its own free
// list per class (blocks freed by any thread join the freeing thread's list; a list that grows
// too long hands a batch back to the class's shared pool). The shared pool keeps its blocks as
// a bit per block in a map at the head of each chunk and hands them out lowest address first,
// so that memory freed in a scattered order (objects destroyed in table order) is walked
// forward by whoever takes it next. Whether a pointer is one of ours is
// answered by a table with one entry per chunk, written only when a chunk is taken, and by a
// byte per 16-byte unit at the start of the chunk that holds, for a live block, how far its
// requested size falls short of its class (plus one), and 0 otherwise. Larger or more strictly
// aligned blocks go to the system through a ZizavDefaultAllocator.
//
// Made with systemBlocks (the memory manager does so in a COBBLE_SYSTEM_HEAP build), the heap
// instead takes every block from the system at its exact size and records it beside the block
// (SystemBlockTable), so that a sanitizer sees each block's bounds; its contract stays the same.
//
// Statistics keep the per-block figures of the system-block layout (kBlockOverhead per live
// block), so the memory report reads the same whichever path served a block. The counts are
// kept per thread and summed when read.
namespace PooledHeapClasses
{
constexpr int kCount = 40;
constexpr size_t kMaxSize = 2048;

// 16 to 256 bytes in steps of 16, then steps of 32, 64 and 128 up to 2048: a block's requested
// size falls short of its class by less than 128 bytes.
constexpr std::array<uint16_t, kCount> MakeSizes()
{
    std::array<uint16_t, kCount> sizes {};
    size_t size = 0;
    for (int i = 0; i < kCount; ++i)
    {
        size += i < 16 ? 16 : i < 24 ? 32
                          : i < 32   ? 64
                                     : 128;
        sizes[i] = uint16_t(size);
    }
    return sizes;
}

// For each class, the offset of the last byte of a block fetched ahead of its turn: the block's
// last byte, or for a larger block the last of its first 128 bytes.
constexpr std::array<uint8_t, kCount> MakeLastLineOffsets()
{
    const std::array<uint16_t, kCount> sizes = MakeSizes();
    std::array<uint8_t, kCount> offsets {};
    for (int i = 0; i < kCount; ++i)
        offsets[i] = uint8_t((sizes[i] < 128 ? sizes[i] : 128) - 1);
    return offsets;
}

// The class of each size rounded up to 16 bytes, indexed by the number of 16-byte units.
constexpr std::array<uint8_t, kMaxSize / 16 + 1> MakeClassOfUnits()
{
    const std::array<uint16_t, kCount> sizes = MakeSizes();
    std::array<uint8_t, kMaxSize / 16 + 1> table {};
    int cls = 0;
    for (size_t units = 0; units < table.size(); ++units)
    {
        while (sizes[cls] < units * 16)
            ++cls;
        table[units] = uint8_t(cls);
    }
    return table;
}
}

class PooledHeapAllocator final : public BaseAllocator
{
public:
    using LargeAllocator = ZizavDefaultAllocator<LowLevelAllocator>;
    static constexpr size_t kBlockOverhead = LargeAllocator::kBlockOverhead;
    static constexpr size_t kMaxSmallSize = PooledHeapClasses::kMaxSize;
    static constexpr int kClassCount = PooledHeapClasses::kCount;
    static constexpr int kChunkShift = 18;
    static constexpr size_t kChunkSize = size_t(1) << kChunkShift;
    // Heaps alive at once; each has its own per-thread lists.
    static constexpr int kMaxHeaps = 8;

    explicit PooledHeapAllocator(const char* name, bool systemBlocks = false);
    ~PooledHeapAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool OwnsBlock(const void* ptr) const override;
    size_t GetBlockSize(const void* ptr) const override;

    size_t GetAllocatedBytes() const override;
    size_t GetReservedBytes() const override;
    size_t GetPeakAllocatedBytes() const override;
    size_t GetBookkeepingBytes() const override;
    size_t GetAllocationCount() const override;

    // The memory manager's inlined fast paths. A block of 1 to kMaxSmallSize bytes at 16-byte
    // alignment from the calling thread's list, else null (the caller then takes Allocate).
    void* TryAllocateCached(size_t size) { return TryAllocateCachedIn(m_Id, size); }
    // The same for the heap in slot id (see GetLabelHeapSlot).
    static inline void* TryAllocateCachedIn(int id, size_t size);
    // Frees a pooled block of any heap and answers true; false when ptr is not in the pools or
    // its heap is gone. A pointer in the pools that is not a live block is ignored.
    static inline bool TryFreePooled(void* ptr);
    // Whether ptr lies in the pools' reserved range, live block or not.
    static bool InPools(const void* ptr)
    {
        return uintptr_t(ptr) - s_RegionBase.load(std::memory_order_relaxed) < s_RegionSize.load(std::memory_order_acquire);
    }

    static uintptr_t RegionBase() { return s_RegionBase.load(std::memory_order_relaxed); }

    // Each group of chunks is advised for huge pages as it is made usable. A program's start may
    // hold that off: its first touches are scattered and leave most of each group untouched,
    // which a huge page would clear whole at the first touch; so are a scene read's. Holds nest:
    // releasing the last advises the groups made usable meanwhile (the system may fold them into
    // huge pages later) and every one after.
    static void HoldHugePages();
    static void ReleaseHugePages();

    // The slot of the pooled heap that serves a label on the fast path plus one, or 0 for none.
    // Set by the memory manager.
    static int GetLabelHeapSlot(int label) { return s_LabelHeapSlots[label].load(std::memory_order_relaxed); }
    static void SetLabelHeap(int label, PooledHeapAllocator* heap)
    {
        s_LabelHeapSlots[label].store(heap && !heap->m_SystemBlocks ? uint8_t(heap->m_Id + 1) : uint8_t(0), std::memory_order_relaxed);
    }
    static constexpr int kLabelSlots = 144;
    static constexpr size_t kMaxChunks = size_t(32) << (30 - kChunkShift);

    static constexpr size_t ClassSize(int cls) { return kClassSizes[cls]; }
    static int ClassOf(size_t size) { return kClassOfUnits[(size + 15) >> 4]; }

    // Blocks a list hands out are fetched this many ahead of their turn.
    static constexpr uint32_t kFetchAhead = 4;
    struct FreeBlock
    {
        FreeBlock* next;
        // The block kFetchAhead places further on (or nearer, or none, at the list's end). A
        // hint for fetching only, never followed.
        FreeBlock* ahead;
    };
    struct Bin
    {
        FreeBlock* head;
        // Blocks in the list. Written by the owning thread only, with plain stores so that the
        // fast paths stay lean; other threads read it (and taken) with atomic loads.
        uint32_t count;
        // 0 until the thread's lists are set up, and again once they are flushed at thread exit,
        // so that both fast paths fall through to the slow ones.
        uint32_t limit;
        // Blocks the list took from the shared pool less those it gave back. taken - count is
        // what this thread's allocations and frees of the class leave live, so the fast paths
        // keep the allocation count without a counter of their own (one shared counter would
        // chain every allocation and free of the thread to the one before).
        int64_t taken;
    };
    // One thread's lists and statistics for one heap; written only by that thread, read by any.
    struct ThreadHeap
    {
        Bin bins[kClassCount];
        std::atomic<int64_t> bytes;
        std::atomic<int64_t> highBytes;
    };
    struct ThreadCaches
    {
        ThreadHeap heaps[kMaxHeaps];
        ThreadCaches* next;
        ThreadCaches* previous;
        bool registered;
        bool exited;
    };
    // The blocks a thread's allocations and frees of one heap leave live (negative when it frees
    // more than it allocates).
    static int64_t LiveCount(const ThreadHeap& heap);

private:
    static constexpr auto kClassSizes = PooledHeapClasses::MakeSizes();
    static constexpr auto kClassOfUnits = PooledHeapClasses::MakeClassOfUnits();
    static constexpr auto kLastLineOffsets = PooledHeapClasses::MakeLastLineOffsets();
    static_assert(kClassSizes[kClassCount - 1] == kMaxSmallSize);

    static uint8_t* MarkOf(const void* ptr)
    {
        const uintptr_t address = uintptr_t(ptr);
        return reinterpret_cast<uint8_t*>(address & ~(kChunkSize - 1)) + ((address & (kChunkSize - 1)) >> 4);
    }
    // The chunk's entry: 0 when not taken, else (class << 8) | (heap + 1).
    static uint16_t ChunkEntry(const void* ptr)
    {
        return s_ChunkTable[(uintptr_t(ptr) - s_RegionBase.load(std::memory_order_relaxed)) >> kChunkShift].load(std::memory_order_relaxed);
    }
    static void AddBytes(ThreadHeap& heap, int64_t bytes)
    {
        const int64_t now = heap.bytes.load(std::memory_order_relaxed) + bytes;
        heap.bytes.store(now, std::memory_order_relaxed);
        if (now > heap.highBytes.load(std::memory_order_relaxed))
            heap.highBytes.store(now, std::memory_order_relaxed);
    }
    static void SubtractBytes(ThreadHeap& heap, int64_t bytes) { heap.bytes.store(heap.bytes.load(std::memory_order_relaxed) - bytes, std::memory_order_relaxed); }

    void* AllocateSmall(size_t size);
    // Reserves the pools' address range once (no memory is committed until a chunk is taken)
    // and hands out its chunks in order; a chunk is never given back. Null when none is left.
    static char* TakeChunk(int heap, int cls);
    // Answers true, so that the fast path ends in it.
    static bool FreeSmallSlow(void* ptr, int heap, int cls, size_t size);
    bool IsPooledBlockOfMine(const void* ptr) const;
    // Statistics of the pooled blocks: the flushed totals plus every live thread's part.
    void SumStats(int64_t& count, int64_t& bytes, int64_t& high) const;

    void* SystemAllocate(size_t size, size_t alignment);
    void* SystemReallocate(void* ptr, size_t size, size_t alignment);
    bool SystemFree(void* ptr);

    int m_Id;
    bool m_SystemBlocks;
    LargeAllocator m_Large;
    // Guards the statistics of the system blocks.
    mutable AllocatorLock m_SystemLock;

    static inline constinit std::atomic<uintptr_t> s_RegionBase {0};
    static inline constinit std::atomic<size_t> s_RegionSize {0};
    static inline constinit std::atomic<PooledHeapAllocator*> s_Heaps[kMaxHeaps] = {};
    static inline constinit std::atomic<uint8_t> s_LabelHeapSlots[kLabelSlots] = {};
    static std::atomic<uint16_t> s_ChunkTable[kMaxChunks];
};

extern constinit thread_local PooledHeapAllocator::ThreadCaches t_PooledHeapCaches;

inline void* PooledHeapAllocator::TryAllocateCachedIn(int id, size_t size)
{
    const int cls = ClassOf(size);
    ThreadHeap& heap = t_PooledHeapCaches.heaps[id];
    Bin& bin = heap.bins[cls];
    FreeBlock* block = bin.head;
    if (!block)
        return nullptr;
    bin.head = block->next;
    // Blocks freed in a scattered order are handed out in that order: fetching one a few places
    // ahead now keeps the allocations from waiting for memory in turn. Whoever takes a block
    // writes it, and this path writes its mark: its first and last lines (a block may straddle
    // two) and its mark are fetched, for writing.
    const uintptr_t ahead = uintptr_t(block->ahead);
    __builtin_prefetch(reinterpret_cast<const void*>(ahead), 1);
    __builtin_prefetch(reinterpret_cast<const void*>(ahead + kLastLineOffsets[cls]), 1);
    __builtin_prefetch(MarkOf(reinterpret_cast<const void*>(ahead)), 1);
    --bin.count;
    __atomic_store_n(MarkOf(block), uint8_t(kClassSizes[cls] - size + 1), __ATOMIC_RELAXED);
    AddBytes(heap, int64_t(size));
    return block;
}

inline bool PooledHeapAllocator::TryFreePooled(void* ptr)
{
    const uintptr_t offset = uintptr_t(ptr) - s_RegionBase.load(std::memory_order_relaxed);
    if (offset >= s_RegionSize.load(std::memory_order_acquire))
        return false;
    const uint16_t entry = s_ChunkTable[offset >> kChunkShift].load(std::memory_order_relaxed);
    const unsigned id = (entry & 0xFFu) - 1u;
    // Not the start of a live block (a second free, or a pointer into one or into no chunk):
    // nothing to free.
    if (id >= unsigned(kMaxHeaps) || (uintptr_t(ptr) & 15) != 0)
        return true;
    if (!s_Heaps[id].load(std::memory_order_relaxed))
        return false;
    uint8_t* mark = MarkOf(ptr);
    const uint8_t shortfall = __atomic_load_n(mark, __ATOMIC_RELAXED);
    if (shortfall == 0)
        return true;
    const unsigned cls = unsigned(entry) >> 8;
    const size_t size = kClassSizes[cls] - (shortfall - 1);
    ThreadHeap& heap = t_PooledHeapCaches.heaps[id];
    Bin& bin = heap.bins[cls];
    if (bin.count >= bin.limit)
        return FreeSmallSlow(ptr, int(id), int(cls), size);
    __atomic_store_n(mark, uint8_t(0), __ATOMIC_RELAXED);
    FreeBlock* block = static_cast<FreeBlock*>(ptr);
    block->next = bin.head;
    block->ahead = bin.head;
    bin.head = block;
    ++bin.count;
    SubtractBytes(heap, int64_t(size));
    return true;
}
