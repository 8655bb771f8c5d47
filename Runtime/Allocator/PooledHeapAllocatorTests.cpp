#include "Runtime/Allocator/AllocatorTesting.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/PooledHeapAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace
{
BaseAllocator* NamedAllocator(const char* name)
{
    MemoryManager& manager = GetMemoryManager();
    for (int i = 0; i < manager.GetAllocatorCount(); ++i)
    {
        if (std::strcmp(manager.GetAllocator(i)->GetName(), name) == 0)
            return manager.GetAllocator(i);
    }
    return nullptr;
}

void* Alloc(size_t size, MemLabelId label, size_t alignment = 16)
{
    return MemAlloc(size, alignment, label, kAllocateOptionNone, __FILE__, __LINE__);
}

void Fill(void* block, size_t size, uint8_t seed)
{
    for (size_t i = 0; i < size; ++i)
        static_cast<uint8_t*>(block)[i] = uint8_t(seed + i);
}

bool Holds(const void* block, size_t size, uint8_t seed)
{
    for (size_t i = 0; i < size; ++i)
    {
        if (static_cast<const uint8_t*>(block)[i] != uint8_t(seed + i))
            return false;
    }
    return true;
}

// Small sizes of several classes, the edges of the pools and large blocks.
const size_t kSizes[] = {1, 15, 16, 17, 100, 255, 256, 257, 1000, 2047, 2048, 2049, 70000};
}

TEST(PooledHeap, BlocksOfEverySizeAreFreedUnderAnyLabelByTheirOwner)
{
    struct Case
    {
        MemLabelId allocatedUnder;
        MemLabelId freedUnder;
        const char* owner;
    };
    const Case cases[] = {
        {kMemDefault, kMemTexture, "ALLOC_DEFAULT"},
        {kMemDefault, kMemTempLabels, "ALLOC_DEFAULT"},
        {kMemDefault, kMemTempOverflow, "ALLOC_DEFAULT"},
        {kMemDefault, kMemNewDelete, "ALLOC_DEFAULT"},
        {kMemTexture, kMemDefault, "ALLOC_GFX"},
        {kMemTexture, kMemBaseObject, "ALLOC_GFX"},
        {kMemBaseObject, kMemPhysics, "ALLOC_GAMEOBJECT"},
        {kMemProfiler, kMemCachingManager, "ALLOC_PROFILER"},
        {kMemPhysics, kMemProfiler, "ALLOC_DEFAULT"},
        {kMemTempOverflow, kMemSerialization, "ALLOC_DEFAULT"},
    };
    for (const Case& c : cases)
    {
        BaseAllocator* owner = NamedAllocator(c.owner);
        ASSERT_NE(nullptr, owner);
        for (size_t size : kSizes)
        {
            const size_t count = owner->GetAllocationCount();
            const size_t bytes = owner->GetAllocatedBytes();
            void* block = Alloc(size, c.allocatedUnder);
            ASSERT_NE(nullptr, block);
            EXPECT_EQ(owner, GetMemoryManager().FindOwningAllocator(block)) << size;
            EXPECT_EQ(size, owner->GetBlockSize(block));
            EXPECT_EQ(count + 1, owner->GetAllocationCount());
            EXPECT_EQ(bytes + size, owner->GetAllocatedBytes());
            if (c.freedUnder == kMemNewDelete)
                ::operator delete(block);
            else
                MemFree(block, c.freedUnder);
            EXPECT_FALSE(owner->OwnsBlock(block)) << GetMemLabelName(c.allocatedUnder) << " " << size << " freed as " << GetMemLabelName(c.freedUnder);
            EXPECT_EQ(count, owner->GetAllocationCount());
            EXPECT_EQ(bytes, owner->GetAllocatedBytes());
        }
    }
}

TEST(PooledHeap, OwnershipIsOnlyTheStartOfALiveBlockOfThatHeap)
{
    BaseAllocator* defaultHeap = NamedAllocator("ALLOC_DEFAULT");
    BaseAllocator* gfx = NamedAllocator("ALLOC_GFX");
    char* block = static_cast<char*>(Alloc(64, kMemDefault));
    char* other = static_cast<char*>(Alloc(64, kMemTexture));
    EXPECT_TRUE(defaultHeap->OwnsBlock(block));
    EXPECT_FALSE(defaultHeap->OwnsBlock(block + 16));
    EXPECT_FALSE(defaultHeap->OwnsBlock(block + 4));
    EXPECT_FALSE(defaultHeap->OwnsBlock(other));
    EXPECT_FALSE(gfx->OwnsBlock(block));
    EXPECT_FALSE(defaultHeap->TryDeallocate(other));
    EXPECT_TRUE(gfx->OwnsBlock(other));
    MemFree(other, kMemTexture);
    MemFree(block, kMemDefault);
    EXPECT_FALSE(defaultHeap->OwnsBlock(block));
}

TEST(PooledHeap, ReallocationAcrossClassesAndToAndFromLarge)
{
    BaseAllocator* heap = NamedAllocator("ALLOC_DEFAULT");
    struct Step
    {
        size_t size;
        size_t alignment;
    };
    // Within a class, to the next class, far up, into and out of the large blocks, to a stricter
    // alignment and back.
    const Step steps[] = {{100, 16}, {110, 16}, {17, 16}, {16, 16}, {300, 16}, {2048, 16}, {2049, 16}, {100000, 16},
        {1000, 16}, {40, 16}, {40, 64}, {5000, 256}, {24, 16}, {1, 16}};
    const size_t count = heap->GetAllocationCount();
    const size_t bytes = heap->GetAllocatedBytes();
    size_t size = steps[0].size;
    char* block = static_cast<char*>(Alloc(size, kMemDefault));
    Fill(block, size, 3);
    for (const Step& step : steps)
    {
        char* moved = static_cast<char*>(MemRealloc(block, step.size, step.alignment, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__));
        ASSERT_NE(nullptr, moved) << step.size;
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(moved) % step.alignment) << step.size;
        EXPECT_TRUE(Holds(moved, std::min(size, step.size), 3)) << size << " to " << step.size;
        EXPECT_EQ(step.size, heap->GetBlockSize(moved));
        EXPECT_TRUE(heap->OwnsBlock(moved));
        if (moved != block)
        {
            EXPECT_FALSE(heap->OwnsBlock(block)) << step.size;
        }
        EXPECT_EQ(count + 1, heap->GetAllocationCount()) << step.size;
        EXPECT_EQ(bytes + step.size, heap->GetAllocatedBytes()) << step.size;
        Fill(moved, step.size, 3);
        block = moved;
        size = step.size;
    }
    MemFree(block, kMemDefault);
    EXPECT_EQ(count, heap->GetAllocationCount());
    EXPECT_EQ(bytes, heap->GetAllocatedBytes());
}

TEST(PooledHeap, ReallocationWithinAClassKeepsTheBlock)
{
    if (kSystemHeapBuild)
        GTEST_SKIP() << "system blocks move to keep their size exact";
    char* block = static_cast<char*>(Alloc(100, kMemDefault));
    EXPECT_EQ(block, MemRealloc(block, 112, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__));
    EXPECT_EQ(block, MemRealloc(block, 97, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__));
    EXPECT_EQ(97u, NamedAllocator("ALLOC_DEFAULT")->GetBlockSize(block));
    MemFree(block, kMemDefault);
}

TEST(PooledHeap, AlignmentAndNeighboursAreKept)
{
    const size_t alignments[] = {1, 2, 4, 8, 16, 32, 64, 4096};
    struct Live
    {
        void* block;
        size_t size;
        uint8_t seed;
    };
    std::vector<Live> live;
    uint8_t seed = 0;
    for (size_t alignment : alignments)
    {
        for (size_t size : kSizes)
        {
            void* block = Alloc(size, kMemDefault, alignment);
            ASSERT_NE(nullptr, block);
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % std::max<size_t>(alignment, 16)) << size << " at " << alignment;
            EXPECT_EQ(size, NamedAllocator("ALLOC_DEFAULT")->GetBlockSize(block));
            Fill(block, size, ++seed);
            live.push_back({block, size, seed});
        }
    }
    // Every block written to its full size: none overlaps another.
    for (const Live& l : live)
    {
        EXPECT_TRUE(Holds(l.block, l.size, l.seed)) << l.size;
        MemFree(l.block, kMemDefault);
    }
}

TEST(PooledHeap, BlocksHandedBetweenThreadsUnderStress)
{
    constexpr int kProducers = 4;
    constexpr int kConsumers = 4;
    constexpr int kBlocksEach = 20000;
    BaseAllocator* heap = NamedAllocator("ALLOC_DEFAULT");
    const size_t count = heap->GetAllocationCount();
    const size_t bytes = heap->GetAllocatedBytes();

    struct Handed
    {
        void* block;
        size_t size;
        uint8_t seed;
    };
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<Handed> queue;
    int producersLeft = kProducers;
    std::atomic<int> damaged {0};
    std::atomic<int> freed {0};

    std::vector<std::thread> threads;
    for (int p = 0; p < kProducers; ++p)
    {
        threads.emplace_back([&, p] {
            for (int i = 0; i < kBlocksEach; ++i)
            {
                const size_t size = 1 + size_t(i * 7 + p * 13) % 400;
                void* block = Alloc(size, (i & 1) ? kMemDefault : kMemPhysics);
                const uint8_t seed = uint8_t(i + p);
                Fill(block, size, seed);
                // Some blocks are freed by their own thread too, mixed with what comes back.
                if (i % 5 == 0)
                {
                    if (!Holds(block, size, seed))
                        ++damaged;
                    MemFree(block, kMemDefault);
                    ++freed;
                    continue;
                }
                std::lock_guard<std::mutex> lock(mutex);
                queue.push_back({block, size, seed});
                ready.notify_one();
            }
            std::lock_guard<std::mutex> lock(mutex);
            --producersLeft;
            ready.notify_all();
        });
    }
    for (int c = 0; c < kConsumers; ++c)
    {
        threads.emplace_back([&, c] {
            for (;;)
            {
                Handed handed;
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    ready.wait(lock, [&] { return !queue.empty() || producersLeft == 0; });
                    if (queue.empty())
                        return;
                    handed = queue.front();
                    queue.pop_front();
                }
                if (!Holds(handed.block, handed.size, handed.seed))
                    ++damaged;
                // A few are grown on the way, crossing classes.
                if (handed.size % 3 == 0)
                    handed.block = MemRealloc(handed.block, handed.size * 3, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__);
                MemFree(handed.block, c % 2 ? kMemDefault : kMemTexture);
                ++freed;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(0, damaged.load());
    EXPECT_EQ(kProducers * kBlocksEach, freed.load());
    EXPECT_EQ(count, heap->GetAllocationCount());
    EXPECT_EQ(bytes, heap->GetAllocatedBytes());
}

TEST(PooledHeap, StatisticsOfAHeapOfItsOwn)
{
    PooledHeapAllocator heap("ALLOC_TEST", kSystemHeapBuild);
    std::vector<void*> blocks;
    size_t requested = 0;
    for (size_t i = 0; i < 300; ++i)
    {
        const size_t size = 1 + (i * 37) % 3000;
        blocks.push_back(heap.Allocate(size, 16));
        requested += size;
    }
    EXPECT_EQ(300u, heap.GetAllocationCount());
    EXPECT_EQ(requested, heap.GetAllocatedBytes());
    EXPECT_EQ(requested + 300 * PooledHeapAllocator::kBlockOverhead, heap.GetReservedBytes());
    EXPECT_GE(heap.GetBookkeepingBytes(), 300 * PooledHeapAllocator::kBlockOverhead);
    EXPECT_EQ(requested, heap.GetPeakAllocatedBytes());

    // Blocks allocated here and freed by a thread that then exits.
    std::thread([&] {
        for (size_t i = 0; i < blocks.size(); i += 2)
            heap.Deallocate(blocks[i]);
    }).join();
    for (size_t i = 0; i < blocks.size(); ++i)
        EXPECT_EQ(i % 2 == 1, heap.OwnsBlock(blocks[i])) << i;
    for (size_t i = 1; i < blocks.size(); i += 2)
        EXPECT_TRUE(heap.TryDeallocate(blocks[i]));

    EXPECT_EQ(0u, heap.GetAllocationCount());
    EXPECT_EQ(0u, heap.GetAllocatedBytes());
    EXPECT_EQ(0u, heap.GetReservedBytes());
    EXPECT_EQ(requested, heap.GetPeakAllocatedBytes());
}

TEST(PooledHeap, CountsFollowBlocksFreedByAThreadThatIsStillRunning)
{
    // More blocks of one class than a thread's list keeps: the freeing thread hands batches back
    // to the shared pool while the allocating thread still holds its own list.
    constexpr size_t kBlocks = 1000;
    PooledHeapAllocator heap("ALLOC_TEST", kSystemHeapBuild);
    std::vector<void*> blocks;
    for (size_t i = 0; i < kBlocks; ++i)
        blocks.push_back(heap.Allocate(32, 16));
    ASSERT_EQ(kBlocks, heap.GetAllocationCount());

    std::mutex mutex;
    std::condition_variable changed;
    int phase = 0;
    auto waitFor = [&](int wanted) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return phase >= wanted; });
    };
    auto advance = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        ++phase;
        changed.notify_all();
    };
    std::thread freer([&] {
        for (size_t i = 0; i < kBlocks / 2; ++i)
            heap.Deallocate(blocks[i]);
        advance();
        waitFor(2);
        // Blocks from the shared pool, allocated and freed on this thread.
        void* again = heap.Allocate(40, 16);
        EXPECT_EQ(40u, heap.GetBlockSize(again));
        heap.Deallocate(again);
    });
    waitFor(1);
    EXPECT_EQ(kBlocks / 2, heap.GetAllocationCount());
    EXPECT_EQ(kBlocks / 2 * 32, heap.GetAllocatedBytes());
    for (size_t i = kBlocks / 2; i < kBlocks; i += 2)
        heap.Deallocate(blocks[i]);
    EXPECT_EQ(kBlocks / 4, heap.GetAllocationCount());
    advance();
    freer.join();
    EXPECT_EQ(kBlocks / 4, heap.GetAllocationCount());
    EXPECT_EQ(kBlocks / 4 * 32, heap.GetAllocatedBytes());
    for (size_t i = kBlocks / 2 + 1; i < kBlocks; i += 2)
        heap.Deallocate(blocks[i]);
    EXPECT_EQ(0u, heap.GetAllocationCount());
    EXPECT_EQ(0u, heap.GetAllocatedBytes());
    EXPECT_EQ(kBlocks * 32, heap.GetPeakAllocatedBytes());
}

TEST(PooledHeap, FreeingAFreedBlockAgainChangesNothing)
{
    PooledHeapAllocator heap("ALLOC_TEST", kSystemHeapBuild);
    void* kept = heap.Allocate(48, 16);
    void* block = heap.Allocate(48, 16);
    heap.Deallocate(block);
    EXPECT_FALSE(heap.TryDeallocate(block));
    heap.Deallocate(block);
    EXPECT_EQ(1u, heap.GetAllocationCount());
    EXPECT_EQ(48u, heap.GetAllocatedBytes());
    EXPECT_TRUE(heap.OwnsBlock(kept));
    heap.Deallocate(kept);
    EXPECT_EQ(0u, heap.GetAllocationCount());
}

TEST(PooledHeap, OutOfMemoryReportCarriesThePooledBlocks)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator does not return null when the system refuses";
#endif
    std::vector<void*> blocks;
    for (int i = 0; i < 100; ++i)
        blocks.push_back(Alloc(100, kMemDefault));
    BaseAllocator* heap = NamedAllocator("ALLOC_DEFAULT");
    const size_t used = heap->GetAllocatedBytes();

    rlimit saved {};
    ASSERT_EQ(0, getrlimit(RLIMIT_DATA, &saved));
    rlimit capped = saved;
    capped.rlim_cur = std::min<rlim_t>(saved.rlim_max, 512ull * 1024 * 1024);
    ASSERT_EQ(0, setrlimit(RLIMIT_DATA, &capped));
    LogCapture log;
    void* refused = MemAlloc(1ull << 30, 16, kMemDefault, kAllocateOptionNone, "Pooled.cpp", 7);
    ASSERT_EQ(0, setrlimit(RLIMIT_DATA, &saved));

    EXPECT_EQ(nullptr, refused);
    ASSERT_EQ(1, log.Count());
    const std::string expected = "[ ALLOC_DEFAULT ] used: " + std::to_string(used) + "B | peak: ";
    EXPECT_NE(std::string::npos, std::string(log[0].message).find(expected)) << log[0].message;
    for (void* block : blocks)
        MemFree(block, kMemDefault);
}

TEST(SystemHeapDeathTest, AnOverrunOfAnEngineBlockIsCaught)
{
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "needs AddressSanitizer";
#else
    if (!kSystemHeapBuild)
        GTEST_SKIP() << "engine blocks lie inside larger blocks unless COBBLE_SYSTEM_HEAP is on";
    GTEST_FLAG_SET(death_test_style, "fast");
    for (MemLabelId label : {kMemDefault, kMemTexture, kMemTempAlloc, kMemTempJobAlloc})
    {
        EXPECT_DEATH(
            {
                volatile char* block = static_cast<char*>(Alloc(24, label));
                block[24] = 1;
            },
            "heap-buffer-overflow")
            << GetMemLabelName(label);
    }
#endif
}
