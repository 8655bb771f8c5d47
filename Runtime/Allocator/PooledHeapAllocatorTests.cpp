/*
 * Exercises a pooled heap allocator both through its own interface and through the memory
 * manager's MemAlloc, MemFree and MemRealloc. Where counts are checked on the manager's heaps,
 * which the whole process shares, they are compared with a reading taken beforehand; a
 * PooledHeapAllocator made inside a test is expected to show exact numbers from zero. Content
 * checks write a seeded byte pattern into a block, then move it, hand it to another thread or keep
 * it among neighbours, and compare the pattern before the block is freed. The huge page tests read
 * the process's own mappings from /proc, so they look at what the kernel reports and not at the
 * allocator's own account.
 */
#include "Runtime/Allocator/AllocatorTesting.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/PooledHeapAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Walks the manager's allocators by index and returns the first with this exact name, or null when
// none has it. The returned pointer also serves as an identity, compared with what
// FindOwningAllocator reports.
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

// Alignment comes last here so that it can default to 16, while MemAlloc takes it second. The file
// and line passed on are those of this helper, whichever test called it.
void* Alloc(size_t size, MemLabelId label, size_t alignment = 16)
{
    return MemAlloc(size, alignment, label, kAllocateOptionNone, __FILE__, __LINE__);
}

// Byte i gets seed + i, wrapped to 8 bits: seed 250 gives 250 to 255, then 0, 1 and so on. Because
// neighbouring bytes differ, content copied to a slightly wrong offset shows up as well as content
// overwritten.
void Fill(void* block, size_t size, uint8_t seed)
{
    for (size_t i = 0; i < size; ++i)
        static_cast<uint8_t*>(block)[i] = uint8_t(seed + i);
}

// Counterpart of Fill: the size may be smaller than the one filled, since the pattern of a prefix
// does not depend on the full length. A size of 0 gives true.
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

// Allocates under one label and frees under another, for each size in kSizes. The label given at
// the free must not decide which heap takes the block back.
TEST(PooledHeap, BlocksOfEverySizeAreFreedUnderAnyLabelByTheirOwner)
{
    struct Case
    {
        MemLabelId allocatedUnder;
        MemLabelId freedUnder;
        // Name of the heap that the allocating label draws from; several labels share
        // ALLOC_DEFAULT.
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
        // The owner is dereferenced right below, so a name that is not found has to end the test
        // here.
        ASSERT_NE(nullptr, owner);
        for (size_t size : kSizes)
        {
            // The manager's heaps already hold other blocks, so the checks are on differences.
            // Nothing else may allocate from or free to this heap between these readings and the
            // last comparison.
            const size_t count = owner->GetAllocationCount();
            const size_t bytes = owner->GetAllocatedBytes();
            void* block = Alloc(size, c.allocatedUnder);
            ASSERT_NE(nullptr, block);
            EXPECT_EQ(owner, GetMemoryManager().FindOwningAllocator(block)) << size;
            // The heap reports the size asked for, not the size of the class that serves it: 17
            // stays 17. The byte total below moves by that same number.
            EXPECT_EQ(size, owner->GetBlockSize(block));
            EXPECT_EQ(count + 1, owner->GetAllocationCount());
            EXPECT_EQ(bytes + size, owner->GetAllocatedBytes());
            // This label stands for a block that reaches the global operator delete, which is
            // given neither a label nor a heap and still has to return it to its owner.
            if (c.freedUnder == kMemNewDelete)
                ::operator delete(block);
            else
                MemFree(block, c.freedUnder);
            // The freed address is used only as a value to look up; the test does not read the
            // memory behind it.
            EXPECT_FALSE(owner->OwnsBlock(block)) << GetMemLabelName(c.allocatedUnder) << " " << size << " freed as " << GetMemLabelName(c.freedUnder);
            EXPECT_EQ(count, owner->GetAllocationCount());
            EXPECT_EQ(bytes, owner->GetAllocatedBytes());
        }
    }
}

// Two heaps and one live block in each: ownership must be refused for inner addresses, for the
// other heap's block and for a freed block.
TEST(PooledHeap, OwnershipIsOnlyTheStartOfALiveBlockOfThatHeap)
{
    BaseAllocator* defaultHeap = NamedAllocator("ALLOC_DEFAULT");
    BaseAllocator* gfx = NamedAllocator("ALLOC_GFX");
    char* block = static_cast<char*>(Alloc(64, kMemDefault));
    char* other = static_cast<char*>(Alloc(64, kMemTexture));
    EXPECT_TRUE(defaultHeap->OwnsBlock(block));
    // An address 16 bytes in has the alignment of a real block start, so alignment alone cannot
    // reject it. The next check, 4 bytes in, covers an address that is not even aligned.
    EXPECT_FALSE(defaultHeap->OwnsBlock(block + 16));
    EXPECT_FALSE(defaultHeap->OwnsBlock(block + 4));
    EXPECT_FALSE(defaultHeap->OwnsBlock(other));
    EXPECT_FALSE(gfx->OwnsBlock(block));
    // A refused free returns false and must leave the block alive, which the ownership check on
    // the next line confirms.
    EXPECT_FALSE(defaultHeap->TryDeallocate(other));
    EXPECT_TRUE(gfx->OwnsBlock(other));
    MemFree(other, kMemTexture);
    MemFree(block, kMemDefault);
    EXPECT_FALSE(defaultHeap->OwnsBlock(block));
}

// Carries one block through a chain of reallocations, so each step starts from the size and
// alignment the step before left. The first step asks for the size the block already has.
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
    // Readings of the shared default heap before the block exists; through the whole chain the
    // heap may differ from them by one block and its current size.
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
        // Only the shorter of the two sizes is guaranteed to survive: going from 300 to 2048
        // checks 300 bytes, going from 100000 to 1000 checks 1000.
        EXPECT_TRUE(Holds(moved, std::min(size, step.size), 3)) << size << " to " << step.size;
        EXPECT_EQ(step.size, heap->GetBlockSize(moved));
        EXPECT_TRUE(heap->OwnsBlock(moved));
        // Both outcomes are accepted here, because a build on system blocks may move a block where
        // the pools would keep it. If it did move, the old address must have stopped being a live
        // block.
        if (moved != block)
        {
            EXPECT_FALSE(heap->OwnsBlock(block)) << step.size;
        }
        // A move must not leave the old block counted beside the new one, so the count stays one
        // above the start at each step.
        EXPECT_EQ(count + 1, heap->GetAllocationCount()) << step.size;
        EXPECT_EQ(bytes + step.size, heap->GetAllocatedBytes()) << step.size;
        // The bytes beyond the old size have no defined content after growing, so the pattern is
        // written again over the full new size for the next step to compare.
        Fill(moved, step.size, 3);
        block = moved;
        size = step.size;
    }
    MemFree(block, kMemDefault);
    EXPECT_EQ(count, heap->GetAllocationCount());
    EXPECT_EQ(bytes, heap->GetAllocatedBytes());
}

// Rounded up to a multiple of 16, the sizes 100, 112 and 97 all give 112, so the pools are
// expected to serve them from one class and return the same pointer.
TEST(PooledHeap, ReallocationWithinAClassKeepsTheBlock)
{
    if (kSystemHeapBuild)
        GTEST_SKIP() << "system blocks move to keep their size exact";
    char* block = static_cast<char*>(Alloc(100, kMemDefault));
    EXPECT_EQ(block, MemRealloc(block, 112, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__));
    EXPECT_EQ(block, MemRealloc(block, 97, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__));
    // Though the block stays where it is, its recorded size must follow the last request.
    EXPECT_EQ(97u, NamedAllocator("ALLOC_DEFAULT")->GetBlockSize(block));
    MemFree(block, kMemDefault);
}

// Holds a block for each pair of alignment and size at the same time, then checks the contents.
// With 8 alignments and 13 sizes that is 104 live blocks.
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
            // Alignments below 16 still give blocks aligned to 16, so a request for 1, 2, 4 or 8
            // is checked against 16.
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % std::max<size_t>(alignment, 16)) << size << " at " << alignment;
            EXPECT_EQ(size, NamedAllocator("ALLOC_DEFAULT")->GetBlockSize(block));
            // The seed is raised before use and runs from 1 to 104 without wrapping, so no two
            // live blocks carry the same pattern.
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

// Four producers allocate and fill blocks, four consumers check, sometimes grow, and free them,
// all on the shared default heap. Most blocks are therefore freed by a thread other than the one
// that allocated them.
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
    // Guards both the queue and producersLeft. The two counters below are atomic instead, since
    // they are raised outside the lock.
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<Handed> queue;
    int producersLeft = kProducers;
    std::atomic<int> damaged {0};
    std::atomic<int> freed {0};

    std::vector<std::thread> threads;
    for (int p = 0; p < kProducers; ++p)
    {
        // The producer's number is captured by value because the loop variable changes while the
        // thread runs. What is captured by reference lives in the test body, which joins the
        // threads before it ends.
        threads.emplace_back([&, p] {
            for (int i = 0; i < kBlocksEach; ++i)
            {
                // Sizes run from 1 to 400: producer 0 asks for 1 at i = 0, 400 at i = 57 and 7 at
                // i = 58.
                const size_t size = 1 + size_t(i * 7 + p * 13) % 400;
                // Both labels draw from the default heap, so the totals compared at the end cover
                // the blocks of either.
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
                    // Every fifth block skips the queue: 4000 of each producer's 20000, leaving
                    // 64000 in all for the consumers.
                    continue;
                }
                std::lock_guard<std::mutex> lock(mutex);
                queue.push_back({block, size, seed});
                ready.notify_one();
            }
            // Lowering the count under the mutex keeps a consumer from missing the change between
            // testing its condition and going to sleep. All consumers are woken, since each one
            // has to see that the work is over.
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
                    // An empty queue after the wait means that the producers are done. Blocks
                    // still queued when the last producer leaves are taken first, so none is left
                    // allocated.
                    if (queue.empty())
                        return;
                    handed = queue.front();
                    queue.pop_front();
                }
                // The lock has been released by now, so checking, growing and freeing run at the
                // same time in several threads and really contend for the heap.
                if (!Holds(handed.block, handed.size, handed.seed))
                    ++damaged;
                // A few are grown on the way, crossing classes.
                if (handed.size % 3 == 0)
                    handed.block = MemRealloc(handed.block, handed.size * 3, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__);
                // Even consumers free under the texture label, whose own heap is a different one;
                // the block must still go back to the default heap.
                MemFree(handed.block, c % 2 ? kMemDefault : kMemTexture);
                ++freed;
            }
        });
    }
    // The totals are only meaningful once the threads have ended, and the captured locals must
    // outlive them.
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(0, damaged.load());
    // 80000 frees, the producers' own and the consumers' together, show that no block was lost in
    // the queue.
    EXPECT_EQ(kProducers * kBlocksEach, freed.load());
    EXPECT_EQ(count, heap->GetAllocationCount());
    EXPECT_EQ(bytes, heap->GetAllocatedBytes());
}

// Checks the figures of a private heap while it fills, after another thread frees half of it, and
// once it is empty.
TEST(PooledHeap, StatisticsOfAHeapOfItsOwn)
{
    // Both ways of serving blocks: the pools, and system blocks (the sanitizer build's).
    for (const bool systemBlocks : {false, true})
    {
        SCOPED_TRACE(systemBlocks ? "system blocks" : "pools");
        PooledHeapAllocator heap("ALLOC_TEST", systemBlocks);
        std::vector<void*> blocks;
        size_t requested = 0;
        for (size_t i = 0; i < 300; ++i)
        {
            // Sizes climb by 37 and wrap at 3000: 1, 38, 75, up to 2998 at i = 81, then 35. That
            // mixes small classes with blocks above 2048 bytes.
            const size_t size = 1 + (i * 37) % 3000;
            blocks.push_back(heap.Allocate(size, 16));
            requested += size;
        }
        EXPECT_EQ(300u, heap.GetAllocationCount());
        EXPECT_EQ(requested, heap.GetAllocatedBytes());
        // Reserved bytes are the requested bytes plus a fixed overhead per live block; the
        // rounding up to a class size does not appear in them.
        EXPECT_EQ(requested + 300 * PooledHeapAllocator::kBlockOverhead, heap.GetReservedBytes());
        EXPECT_GE(heap.GetBookkeepingBytes(), 300 * PooledHeapAllocator::kBlockOverhead);
        // Nothing has been freed yet, so the peak equals the current total.
        EXPECT_EQ(requested, heap.GetPeakAllocatedBytes());

        // Blocks allocated here and freed by a thread that then exits.
        std::thread([&] {
            // Frees the 150 blocks at even indexes. The join returns after the thread has ended,
            // so the checks below also cover what its exit did to the figures.
            for (size_t i = 0; i < blocks.size(); i += 2)
                heap.Deallocate(blocks[i]);
        }).join();
        // Odd indexes must still be owned and even ones not, which also shows that the other
        // thread's frees reached the right blocks.
        for (size_t i = 0; i < blocks.size(); ++i)
            EXPECT_EQ(i % 2 == 1, heap.OwnsBlock(blocks[i])) << i;
        for (size_t i = 1; i < blocks.size(); i += 2)
            EXPECT_TRUE(heap.TryDeallocate(blocks[i]));

        EXPECT_EQ(0u, heap.GetAllocationCount());
        EXPECT_EQ(0u, heap.GetAllocatedBytes());
        EXPECT_EQ(0u, heap.GetReservedBytes());
        // The peak is not lowered by frees: it still shows the moment when all 300 blocks were
        // live.
        EXPECT_EQ(requested, heap.GetPeakAllocatedBytes());
    }
}

// The counts must be right while the freeing thread is parked and still alive, not only after its
// exit has settled its figures. The two threads take turns through a phase number.
TEST(PooledHeap, CountsFollowBlocksFreedByAThreadThatIsStillRunning)
{
    // Both ways of serving blocks: the pools, and system blocks (the sanitizer build's).
    for (const bool systemBlocks : {false, true})
    {
        SCOPED_TRACE(systemBlocks ? "system blocks" : "pools");
        // More blocks of one class than a thread's list keeps: the freeing thread hands batches back
        // to the shared pool while the allocating thread still holds its own list.
        constexpr size_t kBlocks = 1000;
        PooledHeapAllocator heap("ALLOC_TEST", systemBlocks);
        std::vector<void*> blocks;
        for (size_t i = 0; i < kBlocks; ++i)
            blocks.push_back(heap.Allocate(32, 16));
        ASSERT_EQ(kBlocks, heap.GetAllocationCount());

        std::mutex mutex;
        std::condition_variable changed;
        // Goes from 0 to 1 when the other thread has freed its half, and to 2 when this thread has
        // checked the counts and freed a quarter.
        int phase = 0;
        auto waitFor = [&](int wanted) {
            std::unique_lock<std::mutex> lock(mutex);
            // Testing for at least the wanted phase lets a thread that arrives late pass at once,
            // even if the notification came before it waited.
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
            // Keeps this thread alive and idle while the main thread reads the counts.
            waitFor(2);
            // Blocks from the shared pool, allocated and freed on this thread.
            void* again = heap.Allocate(40, 16);
            EXPECT_EQ(40u, heap.GetBlockSize(again));
            heap.Deallocate(again);
        });
        waitFor(1);
        // 500 blocks of 32 bytes remain, 16000 bytes, although a different thread from the one
        // that allocated them did the freeing.
        EXPECT_EQ(kBlocks / 2, heap.GetAllocationCount());
        EXPECT_EQ(kBlocks / 2 * 32, heap.GetAllocatedBytes());
        // Steps by two over the second half, so 250 blocks go and 250 stay: indexes 501, 503 and
        // so on, which are freed at the end.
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
        // The 40-byte block does not raise the peak, because it was taken when only 250 blocks
        // were live: 8040 bytes against the 32000 at the start.
        EXPECT_EQ(kBlocks * 32, heap.GetPeakAllocatedBytes());
    }
}

// A repeated free has to be noticed by the heap and ignored: TryDeallocate answers false and
// Deallocate returns without changing the figures.
TEST(PooledHeap, FreeingAFreedBlockAgainChangesNothing)
{
    // Both ways of serving blocks: the pools, and system blocks (the sanitizer build's).
    for (const bool systemBlocks : {false, true})
    {
        SCOPED_TRACE(systemBlocks ? "system blocks" : "pools");
        PooledHeapAllocator heap("ALLOC_TEST", systemBlocks);
        // A second live block of the same size stays allocated throughout, so a free counted twice
        // would show as a count of 0 instead of 1.
        void* kept = heap.Allocate(48, 16);
        void* block = heap.Allocate(48, 16);
        heap.Deallocate(block);
        EXPECT_FALSE(heap.TryDeallocate(block));
        // No allocation comes between the frees. A new block could be given the same address, and
        // a repeated free would then be a valid free of that block.
        heap.Deallocate(block);
        EXPECT_EQ(1u, heap.GetAllocationCount());
        EXPECT_EQ(48u, heap.GetAllocatedBytes());
        EXPECT_TRUE(heap.OwnsBlock(kept));
        heap.Deallocate(kept);
        EXPECT_EQ(0u, heap.GetAllocationCount());
    }
}

// The heaps below are made with pools whatever the build, so that the pools' own paths also run
// under the sanitizers (where the memory manager's heaps take system blocks).
TEST(PooledHeap, PoolBlocksAreFreedByTheirOwnerWhicheverHeapIsAsked)
{
    // Two private heaps, so that a block of the first can be offered to the second.
    PooledHeapAllocator owner("ALLOC_POOL_A", false);
    PooledHeapAllocator other("ALLOC_POOL_B", false);
    uint8_t seed = 0;
    for (size_t size : kSizes)
    {
        // Way 0 asks the owner, way 1 uses the static call that is given no heap, and way 2 calls
        // Deallocate on the other heap.
        for (int way = 0; way < 3; ++way)
        {
            SCOPED_TRACE(testing::Message() << size << " freed way " << way);
            void* block = owner.Allocate(size, 16);
            ASSERT_NE(nullptr, block);
            Fill(block, size, ++seed);
            // At alignment 16 the size alone decides whether a block lies in the pools; the limit
            // itself still belongs to them.
            EXPECT_EQ(PooledHeapAllocator::InPools(block), size <= PooledHeapAllocator::kMaxSmallSize);
            EXPECT_TRUE(owner.OwnsBlock(block));
            EXPECT_FALSE(other.OwnsBlock(block));
            EXPECT_EQ(size, owner.GetBlockSize(block));
            EXPECT_EQ(1u, owner.GetAllocationCount());
            EXPECT_EQ(size, owner.GetAllocatedBytes());
            // TryDeallocate frees only what its own heap owns, unlike Deallocate in way 2, which
            // passes a pooled block on to its owner. After the refusal the content must be
            // untouched too.
            EXPECT_FALSE(other.TryDeallocate(block));
            EXPECT_TRUE(Holds(block, size, seed));
            EXPECT_EQ(0u, other.GetAllocationCount());

            const bool pooled = PooledHeapAllocator::InPools(block);
            // The other two ways need a block in the pools, so a large block is given back through
            // its owner in all three rounds.
            if (way == 0 || !pooled)
                EXPECT_TRUE(owner.TryDeallocate(block));
            else if (way == 1)
                EXPECT_TRUE(PooledHeapAllocator::TryFreePooled(block)); // what MemFree does under any label
            else
                other.Deallocate(block);
            EXPECT_FALSE(owner.OwnsBlock(block));
            EXPECT_EQ(0u, owner.GetAllocationCount());
            EXPECT_EQ(0u, owner.GetAllocatedBytes());
            // The heap that was asked but does not own the block must not count the free as its
            // own.
            EXPECT_EQ(0u, other.GetAllocationCount());
        }
    }
}

// Four threads form a ring: each fills the queue of the next one and empties its own, so
// allocating and freeing overlap on one private heap.
TEST(PooledHeap, PoolBlocksHandedBetweenThreads)
{
    constexpr int kThreads = 4;
    constexpr size_t kBlocksEach = 3000;
    PooledHeapAllocator heap("ALLOC_POOL", false);
    struct Handed
    {
        void* block;
        size_t size;
        uint8_t seed;
    };
    // Each thread allocates its blocks, and frees (some after growing them past their class)
    // those its neighbour allocated, while the neighbour is still allocating.
    std::mutex mutex;
    std::condition_variable ready;
    // One queue per receiving thread. A single mutex and a single condition variable serve them
    // all.
    std::vector<std::deque<Handed>> queues(kThreads);
    std::atomic<int> damaged {0};
    std::atomic<int> failed {0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            size_t received = 0;
            // Takes at most one block from this thread's queue, checks it and frees it. Without
            // waiting it returns false when the queue is empty; with waiting it sleeps until a
            // block arrives.
            auto take = [&](bool wait) {
                std::unique_lock<std::mutex> lock(mutex);
                if (wait)
                    ready.wait(lock, [&] { return !queues[t].empty(); });
                if (queues[t].empty())
                    return false;
                Handed handed = queues[t].front();
                queues[t].pop_front();
                // Unlocked early so that the checks and heap calls below run in parallel with the
                // other threads instead of one after another.
                lock.unlock();
                if (!Holds(handed.block, handed.size, handed.seed))
                    ++damaged;
                // Growing to three times the size can leave the pools: 900 becomes 2700, while 30
                // becomes 90 and moves to another small class.
                if (handed.size % 3 == 0)
                {
                    const size_t grown = handed.size * 3;
                    handed.block = heap.Reallocate(handed.block, grown, 16);
                    // The pattern is compared over the old size only, since the added bytes have
                    // no defined content.
                    if (!handed.block || !Holds(handed.block, handed.size, handed.seed) || heap.GetBlockSize(handed.block) != grown)
                        ++failed;
                }
                if (!heap.OwnsBlock(handed.block))
                    ++failed;
                // The static call handles only blocks in the pools, so larger ones have to go back
                // through the heap.
                if (PooledHeapAllocator::InPools(handed.block))
                    PooledHeapAllocator::TryFreePooled(handed.block);
                else
                    heap.Deallocate(handed.block);
                ++received;
                return true;
            };
            for (size_t i = 0; i < kBlocksEach; ++i)
            {
                const size_t size = 1 + (i * 7 + size_t(t) * 13) % 1500;
                void* block = heap.Allocate(size, 16);
                if (!block)
                {
                    ++failed;
                    continue;
                }
                const uint8_t seed = uint8_t(i + size_t(t));
                Fill(block, size, seed);
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    // Thread 3 hands its blocks to thread 0, which closes the ring.
                    queues[(t + 1) % kThreads].push_back({block, size, seed});
                }
                // The threads wait on one condition variable for different queues. Waking a single
                // one could pick a thread whose queue is still empty and leave the right one
                // asleep.
                ready.notify_all();
                // One attempt after each allocation, without waiting, mixes frees of the
                // neighbour's blocks with this thread's own allocations.
                take(false);
            }
            // Takes the rest, now waiting, until as many blocks have come in as each thread sends
            // out.
            while (received < kBlocksEach)
                take(true);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, damaged.load());
    EXPECT_EQ(0, failed.load());
    EXPECT_EQ(0u, heap.GetAllocationCount());
    EXPECT_EQ(0u, heap.GetAllocatedBytes());

    // What the threads left in the shared pools is handed out again once each.
    std::vector<void*> blocks;
    // 4000 blocks of 1 to 1500 bytes are held together. One handed out twice would be overwritten
    // by its later user and fail the pattern check below.
    for (size_t i = 0; i < 4000; ++i)
    {
        blocks.push_back(heap.Allocate(1 + (i * 11) % 1500, 16));
        ASSERT_NE(nullptr, blocks.back());
        // The size is read back from the heap, which reports the requested one, so no separate
        // list of sizes is needed.
        Fill(blocks.back(), heap.GetBlockSize(blocks.back()), uint8_t(i));
    }
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        EXPECT_TRUE(Holds(blocks[i], heap.GetBlockSize(blocks[i]), uint8_t(i))) << i;
        heap.Deallocate(blocks[i]);
    }
    EXPECT_EQ(0u, heap.GetAllocationCount());
}

// Frees many blocks of one class in a mixed order, then checks twice that the pools give out
// distinct, undamaged blocks.
TEST(PooledHeap, BlocksFreedInAScatteredOrderComeBackOnceEach)
{
    // Far more than a thread's list keeps, so most go back to the shared pool in batches and
    // are taken from it again.
    constexpr size_t kBlocks = 5000;
    constexpr size_t kSize = 96;
    PooledHeapAllocator heap("ALLOC_POOL", false);
    std::vector<void*> blocks;
    for (size_t i = 0; i < kBlocks; ++i)
        blocks.push_back(heap.Allocate(kSize, 16));
    // A fixed shuffle, the same in each run: index 0 is swapped with 13, index 1 with 2932.
    // Swapping keeps each pointer in the list exactly once, so the loop below frees no block
    // twice.
    for (size_t i = 0; i < kBlocks; ++i)
        std::swap(blocks[i], blocks[(i * 7919 + 13) % kBlocks]);
    for (void* block : blocks)
        heap.Deallocate(block);

    // The second round takes blocks that the first one freed in yet another order.
    for (int round = 0; round < 2; ++round)
    {
        for (size_t i = 0; i < kBlocks; ++i)
        {
            blocks[i] = heap.Allocate(kSize, 16);
            ASSERT_NE(nullptr, blocks[i]);
            Fill(blocks[i], kSize, uint8_t(i));
        }
        // Sorting puts equal addresses side by side for adjacent_find. It is done on a copy
        // because the position in the original list tells which pattern a block holds.
        std::vector<void*> sorted = blocks;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted.end(), std::adjacent_find(sorted.begin(), sorted.end())) << "a block handed out twice, round " << round;
        for (size_t i = 0; i < kBlocks; ++i)
            EXPECT_TRUE(Holds(blocks[i], kSize, uint8_t(i))) << i;
        // 104729 shares no factor with 5000, so the indexes visit each block exactly once: 7, 4736
        // and so on. A multiplier divisible by 2 or 5 would free some blocks twice and others not
        // at all.
        for (size_t i = 0; i < kBlocks; ++i)
            heap.Deallocate(blocks[(i * 104729 + 7) % kBlocks]);
    }
    EXPECT_EQ(0u, heap.GetAllocationCount());
}

// The order of addresses is the subject here, not just their being distinct: blocks freed in a
// mixed order must come back ascending.
TEST(PooledHeap, BlocksFreedInAScatteredOrderAreHandedOutAgainLowestAddressFirst)
{
    // Several chunks' worth, freed as objects destroyed in table order are: the next user walks
    // them forward, whatever the order they came back in.
    constexpr size_t kBlocks = 20000;
    constexpr size_t kSize = 96;
    // A thread's list keeps at most two batches (of 64 blocks of this class) of what it frees.
    constexpr size_t kKeptByTheThread = 128;
    PooledHeapAllocator heap("ALLOC_POOL", false);
    std::vector<void*> blocks;
    for (size_t i = 0; i < kBlocks; ++i)
        blocks.push_back(heap.Allocate(kSize, 16));
    for (size_t round = 0; round < 2; ++round)
    {
        // 7919 has no factor in common with 20000, so each block is freed once. The offset, 0 and
        // then 13, shifts the starting point of the second round.
        for (size_t i = 0; i < kBlocks; ++i)
            heap.Deallocate(blocks[(i * 7919 + 13 * round) % kBlocks]);
        // The list is overwritten in the order of allocation, so checking that it is sorted checks
        // the order in which addresses were handed out.
        for (void*& block : blocks)
            block = heap.Allocate(kSize, 16);
        // The first 128 blocks may come from the thread's own list, which keeps what was freed
        // last in its own order. The other 19872 have to rise in address.
        EXPECT_TRUE(std::is_sorted(blocks.begin() + kKeptByTheThread, blocks.end())) << "round " << round;
    }
    for (void* block : blocks)
        heap.Deallocate(block);
    EXPECT_EQ(0u, heap.GetAllocationCount());
}

// Like the chain on the manager's heap, but on a private heap that uses the pools in any build, so
// it can also demand whether each step moves the block.
TEST(PooledHeap, PoolBlocksReallocateAcrossClassesAndToAndFromLarge)
{
    PooledHeapAllocator heap("ALLOC_POOL", false);
    struct Step
    {
        size_t size;
        size_t alignment;
        // Whether the step must return the same pointer. Shrinking counts too: 97 to 17 has to
        // move, 24 to 20 has to stay.
        bool sameBlock;
    };
    // Within a class the block stays; anything else moves it, into and out of the large blocks.
    const Step steps[] = {{110, 16, true}, {97, 16, true}, {17, 16, false}, {32, 16, true}, {300, 16, false}, {2048, 16, false},
        {2049, 16, false}, {100000, 16, false}, {1000, 16, false}, {40, 16, false}, {40, 64, false}, {5000, 256, false}, {24, 16, false},
        {20, 16, true}, {1, 16, false}};
    // Size before the first step, so that step goes from 100 to 110.
    size_t size = 100;
    char* block = static_cast<char*>(heap.Allocate(size, 16));
    ASSERT_NE(nullptr, block);
    Fill(block, size, 5);
    for (const Step& step : steps)
    {
        SCOPED_TRACE(testing::Message() << size << " to " << step.size << " at " << step.alignment);
        char* moved = static_cast<char*>(heap.Reallocate(block, step.size, step.alignment));
        ASSERT_NE(nullptr, moved);
        // Moving is checked in both directions: a block that stays where it should move fails just
        // like the reverse. The step from 40 at 16 to 40 at 64 moves for its alignment alone.
        EXPECT_EQ(step.sameBlock, moved == block);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(moved) % step.alignment);
        EXPECT_TRUE(Holds(moved, std::min(size, step.size), 5));
        EXPECT_EQ(step.size, heap.GetBlockSize(moved));
        EXPECT_TRUE(heap.OwnsBlock(moved));
        if (moved != block)
        {
            EXPECT_FALSE(heap.OwnsBlock(block));
        }
        EXPECT_EQ(1u, heap.GetAllocationCount());
        EXPECT_EQ(step.size, heap.GetAllocatedBytes());
        Fill(moved, step.size, 5);
        block = moved;
        size = step.size;
    }
    heap.Deallocate(block);
    EXPECT_EQ(0u, heap.GetAllocationCount());
    EXPECT_EQ(0u, heap.GetAllocatedBytes());
    // A lower bound only, since a move may hold the old and the new block at the same time and so
    // lift the peak above 100000.
    EXPECT_GE(heap.GetPeakAllocatedBytes(), 100000u);
}

// Keeps 20 rounds of 4 alignments and 13 sizes live together, 1040 blocks, mixing pooled blocks
// with those served in another way.
TEST(PooledHeap, PoolBlocksKeepAlignmentAndNeighbours)
{
    PooledHeapAllocator heap("ALLOC_POOL", false);
    const size_t alignments[] = {16, 32, 64, 4096};
    struct Live
    {
        void* block;
        size_t size;
        uint8_t seed;
    };
    std::vector<Live> live;
    uint8_t seed = 0;
    for (int round = 0; round < 20; ++round)
    {
        for (size_t alignment : alignments)
        {
            for (size_t size : kSizes)
            {
                void* block = heap.Allocate(size, alignment);
                ASSERT_NE(nullptr, block);
                EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % alignment) << size << " at " << alignment;
                // Only blocks at the pools' own alignment come from them.
                EXPECT_EQ(alignment == 16 && size <= PooledHeapAllocator::kMaxSmallSize, PooledHeapAllocator::InPools(block)) << size;
                EXPECT_EQ(size, heap.GetBlockSize(block));
                // The 8-bit seed wraps within the 1040 blocks, so patterns repeat, but blocks
                // taken one after the other always differ.
                Fill(block, size, ++seed);
                live.push_back({block, size, seed});
            }
        }
    }
    EXPECT_EQ(live.size(), heap.GetAllocationCount());
    for (const Live& l : live)
    {
        EXPECT_TRUE(Holds(l.block, l.size, l.seed)) << l.size;
        heap.Deallocate(l.block);
    }
    EXPECT_EQ(0u, heap.GetAllocationCount());
}

// Puts a private heap behind a label for the length of the test, to follow MemAlloc and MemFree on
// their short way past the manager.
TEST(PooledHeap, InlinePathsServeALabelBoundToAPooledHeap)
{
    PooledHeapAllocator heap("ALLOC_POOL", false);
    const MemLabelId label = kMemPhysics;
    // The cast relies on the label's allocator being a pooled heap; the pointer is kept so that
    // the binding can be put back.
    auto* bound = static_cast<PooledHeapAllocator*>(GetMemoryManager().GetAllocatorForLabel(label));
    // Puts the old binding back on leaving the test, also when a failed ASSERT returns early. It
    // is declared after the heap and so destroyed before it: the label never points at a heap that
    // is gone.
    struct Restore
    {
        MemLabelId label;
        PooledHeapAllocator* heap;
        ~Restore() { PooledHeapAllocator::SetLabelHeap(label, heap); }
    } restore {label, bound};
    PooledHeapAllocator::SetLabelHeap(label, &heap);

    // The thread's list of a class is filled by the heap's slow path; after that MemAlloc takes
    // its blocks inline, and MemFree under any label gives them back to their heap.
    heap.Deallocate(heap.Allocate(64, 16));
    // The 64-byte block allocated and freed just above has filled the list that 60 bytes, rounded
    // up to 64, will use. Without it the first request would not find a block there.
    for (MemLabelId freedUnder : {kMemPhysics, kMemDefault, kMemTexture, kMemTempOverflow})
    {
        void* block = MemAlloc(60, 16, label, kAllocateOptionNone, __FILE__, __LINE__);
        ASSERT_NE(nullptr, block);
        EXPECT_TRUE(heap.OwnsBlock(block)) << GetMemLabelName(freedUnder);
        EXPECT_EQ(60u, heap.GetBlockSize(block));
        EXPECT_EQ(1u, heap.GetAllocationCount());
        EXPECT_EQ(60u, heap.GetAllocatedBytes());
        MemFree(block, freedUnder);
        EXPECT_FALSE(heap.OwnsBlock(block)) << GetMemLabelName(freedUnder);
        EXPECT_EQ(0u, heap.GetAllocationCount());
        EXPECT_EQ(0u, heap.GetAllocatedBytes());
    }
    // A stricter alignment never takes the inline path.
    void* aligned = MemAlloc(60, 64, label, kAllocateOptionNone, __FILE__, __LINE__);
    // The label's replaced heap is not asked for this request, so the block belongs to some other
    // allocator and is only checked for its alignment.
    EXPECT_FALSE(heap.OwnsBlock(aligned));
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(aligned) % 64);
    MemFree(aligned, label);
}

namespace
{
// The mapping of this process that holds the address, as /proc/self/smaps lists it.
struct Mapping
{
    // Both bounds stay 0 when no mapping holds the address, and the flags stay empty, so a lookup
    // that finds nothing also reads as not advised.
    uintptr_t start = 0;
    // First address after the mapping, as in the kernel's listing.
    uintptr_t end = 0;
    std::string permissions;
    // The text after "VmFlags:" with a space added at its end. Each flag then has a space on both
    // sides, and a search for " hg " also finds the last one.
    std::string flags;
};
// Each call reads the listing afresh, so two calls with a change between them show the state
// before and after it.
Mapping MappingHolding(uintptr_t address)
{
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    Mapping current;
    bool found = false;
    while (std::getline(smaps, line))
    {
        unsigned long start = 0, end = 0;
        char permissions[8] = {};
        // Tells a mapping's first line from the attribute lines below it. An attribute such as
        // "Size:" has its colon before the first space, while an address line starts with a range
        // and has its first colon later, in the device number.
        if (std::sscanf(line.c_str(), "%lx-%lx %7s", &start, &end, permissions) == 3 && line.find(':') > line.find(' '))
        {
            // The next mapping begins here, so the attribute lines of the wanted one, its flags
            // among them, have all been read.
            if (found)
                return current;
            current = Mapping {start, end, permissions, ""};
            found = address >= start && address < end;
        }
        else if (found && line.rfind("VmFlags:", 0) == 0)
            current.flags = line.substr(8) + " ";
    }
    // Reached when the wanted mapping is the last one listed, with no further address line to end
    // it, or when none matched.
    return found ? current : Mapping {};
}
}

// Checks with the kernel's listing that a single small allocation makes a whole aligned 2 MiB
// group readable, writable and advised.
TEST(PooledHeap, ChunksAreMadeUsableInHugePageGroupsAdvisedForHugePages)
{
    std::ifstream thp("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    // The kernel lists the modes on one line with the active one in brackets. With "never" active,
    // or without the file, there is nothing to test.
    if (!std::getline(thp, modes) || modes.find("[never]") != std::string::npos)
        GTEST_SKIP() << "this system offers no huge pages";
    constexpr uintptr_t kGroup = uintptr_t(2) << 20;
    PooledHeapAllocator heap("ALLOC_POOL", false);
    void* block = heap.Allocate(64, 16);
    ASSERT_TRUE(heap.OwnsBlock(block));
    // Clears the low 21 bits to get the start of the group: an address ending in 0x312340 gives
    // one ending in 0x200000.
    const uintptr_t group = reinterpret_cast<uintptr_t>(block) & ~(kGroup - 1);
    const Mapping mapping = MappingHolding(reinterpret_cast<uintptr_t>(block));
    // The whole aligned group around the block is usable at once, so the system can back it
    // with one huge page.
    EXPECT_LE(mapping.start, group);
    // The bounds are inequalities because the kernel may show neighbouring groups with equal
    // attributes as one larger mapping.
    EXPECT_GE(mapping.end, group + kGroup);
    EXPECT_EQ(0u, mapping.permissions.find("rw"));
    // "hg" is the flag the kernel shows for memory advised for huge pages. It tells that the
    // advice was given, not that a huge page is in use.
    EXPECT_NE(std::string::npos, mapping.flags.find(" hg ")) << mapping.flags;
    heap.Deallocate(block);
}

namespace
{
// Takes blocks of a pooled heap until one lies in a chunk group above every one seen (chunks
// given back by earlier heaps come first); frees them all at its end.
// The end of the pool region's usable groups: the highest read-write mapping inside it.
uintptr_t PoolUsableEnd()
{
    // The region spans kMaxChunks chunks of 1 << kChunkShift bytes from its base. With a base of 0
    // no mapping is accepted and the result is 0.
    const uintptr_t base = PooledHeapAllocator::RegionBase();
    const uintptr_t limit = base + (PooledHeapAllocator::kMaxChunks << PooledHeapAllocator::kChunkShift);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    // Without any read-write mapping in the region the result stays at its base, so any pooled
    // block counts as lying past it.
    uintptr_t end = base;
    while (std::getline(maps, line))
    {
        unsigned long start = 0, stop = 0;
        char permissions[8] = {};
        if (std::sscanf(line.c_str(), "%lx-%lx %7s", &start, &stop, permissions) == 3 && base != 0 && start >= base &&
            start < limit && std::string(permissions).rfind("rw", 0) == 0)
            end = std::max<uintptr_t>(end, stop);
    }
    return end;
}

// Takes blocks until one lies in a group made usable by this taking. A slot's pools outlive its
// heap, so a new heap first gets blocks freed into earlier heaps of its slot, in groups made
// usable long before: only a group past the region's usable end when the taking began is new.
struct NewGroupTaker
{
    // Held by reference, so the heap must be declared before the taker and outlive it.
    PooledHeapAllocator& heap;
    // Everything taken stays allocated until the destructor, so a later call cannot be served with
    // a block from an earlier one and has to reach further.
    std::vector<void*> blocks;

    explicit NewGroupTaker(PooledHeapAllocator& taken)
        : heap(taken) {}

    // The block, or 0 past 64 MiB.
    uintptr_t BlockInANewGroup()
    {
        // The largest size the pools serve uses up the old groups with the fewest allocations.
        constexpr size_t kSize = PooledHeapAllocator::kMaxSmallSize;
        // Read before the first allocation of this call: a later reading would include the new
        // group itself, and no block could lie past it.
        const uintptr_t usableEnd = PoolUsableEnd();
        for (size_t i = 0; i < (size_t(64) << 20) / kSize; ++i)
        {
            blocks.push_back(heap.Allocate(kSize, 16));
            // Groups become usable upwards, so a block at or past the old end can only lie in a
            // group added during this call.
            if (reinterpret_cast<uintptr_t>(blocks.back()) >= usableEnd)
                return reinterpret_cast<uintptr_t>(blocks.back());
        }
        return 0;
    }
    ~NewGroupTaker()
    {
        for (void* block : blocks)
            heap.Deallocate(block);
    }
};
}

// While a hold is in force new groups come without the huge page advice; the release has to give
// it to them afterwards.
TEST(PooledHeap, GroupsMadeUsableWhileHugePagesAreHeldAreAdvisedOnRelease)
{
    std::ifstream thp("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    if (!std::getline(thp, modes) || modes.find("[never]") != std::string::npos)
        GTEST_SKIP() << "this system offers no huge pages";
    PooledHeapAllocator heap("ALLOC_POOL", false);
    NewGroupTaker taker(heap);
    // Uses up the free blocks of older groups before the hold begins. The address is not needed,
    // only the blocks it keeps taken.
    taker.BlockInANewGroup();
    PooledHeapAllocator::HoldHugePages();
    const uintptr_t held = taker.BlockInANewGroup();
    ASSERT_NE(0u, held);
    // The hold delays only the advice: the group itself must be usable at once.
    EXPECT_EQ(0u, MappingHolding(held).permissions.find("rw"));
    EXPECT_EQ(std::string::npos, MappingHolding(held).flags.find(" hg ")) << MappingHolding(held).flags;
    PooledHeapAllocator::ReleaseHugePages();
    // Same address, read again after the release: the flag must now be there although nothing was
    // allocated in between.
    EXPECT_NE(std::string::npos, MappingHolding(held).flags.find(" hg ")) << MappingHolding(held).flags;
    // Groups made usable after the release are advised as they come.
    const uintptr_t after = taker.BlockInANewGroup();
    ASSERT_NE(0u, after);
    EXPECT_NE(std::string::npos, MappingHolding(after).flags.find(" hg ")) << MappingHolding(after).flags;
}

// Holds add up, so the advice may come only with the release that matches the last one.
TEST(PooledHeap, HugePagesStayHeldUntilEveryHoldIsReleased)
{
    std::ifstream thp("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    if (!std::getline(thp, modes) || modes.find("[never]") != std::string::npos)
        GTEST_SKIP() << "this system offers no huge pages";
    PooledHeapAllocator heap("ALLOC_POOL", false);
    NewGroupTaker taker(heap);
    // Reads the listing on each call, so it gives the state at that moment. An address in no
    // mapping counts as not advised.
    auto advised = [](uintptr_t at) { return MappingHolding(at).flags.find(" hg ") != std::string::npos; };
    taker.BlockInANewGroup();
    // Two holders (the start and a scene read on the loading thread): the first release leaves
    // the other's hold in force, for the groups made usable before it and after it.
    PooledHeapAllocator::HoldHugePages();
    PooledHeapAllocator::HoldHugePages();
    const uintptr_t beforeFirstRelease = taker.BlockInANewGroup();
    ASSERT_NE(0u, beforeFirstRelease);
    PooledHeapAllocator::ReleaseHugePages();
    const uintptr_t betweenReleases = taker.BlockInANewGroup();
    ASSERT_NE(0u, betweenReleases);
    // Both checks come after the first of two releases: one group was added before it and one
    // after it, and neither may be advised yet.
    EXPECT_FALSE(advised(beforeFirstRelease)) << MappingHolding(beforeFirstRelease).flags;
    EXPECT_FALSE(advised(betweenReleases)) << MappingHolding(betweenReleases).flags;
    PooledHeapAllocator::ReleaseHugePages();
    EXPECT_TRUE(advised(beforeFirstRelease)) << MappingHolding(beforeFirstRelease).flags;
    EXPECT_TRUE(advised(betweenReleases)) << MappingHolding(betweenReleases).flags;
    // A release without a hold changes nothing: the next hold still holds.
    PooledHeapAllocator::ReleaseHugePages();
    // If the extra release were counted, this hold would only bring the number back to zero and
    // the next group would be advised at once.
    PooledHeapAllocator::HoldHugePages();
    const uintptr_t heldAgain = taker.BlockInANewGroup();
    ASSERT_NE(0u, heldAgain);
    EXPECT_FALSE(advised(heldAgain)) << MappingHolding(heldAgain).flags;
    PooledHeapAllocator::ReleaseHugePages();
    EXPECT_TRUE(advised(heldAgain)) << MappingHolding(heldAgain).flags;
}

namespace
{
// What a thread does with a pooled heap after its lists were flushed at its exit: in a
// thread-specific destructor that runs after the heap's own.
struct LateWork
{
    PooledHeapAllocator* heap;
    // Allocated by the thread while its lists still exist, freed in the destructor when they are
    // gone.
    void* kept;
    // Allocated in the destructor and left alive, so the test can check after the join that it is
    // counted and can free it itself.
    void* late;
    // Ownership as seen inside the destructor, kept here because the checks are made on the main
    // thread.
    bool lateOwned;
};
// Allocates and frees through the heap at the very end of a thread's life, when its own lists can
// no longer take part.
void DoLateWork(void* data)
{
    LateWork& work = *static_cast<LateWork*>(data);
    work.late = work.heap->Allocate(48, 16);
    work.lateOwned = work.heap->OwnsBlock(work.late);
    work.heap->Deallocate(work.kept);
}
}

// A thread exits with one block still live and a destructor pending that uses the heap again; the
// figures must come out right even so.
TEST(PooledHeap, PoolBlocksHandledAfterTheThreadsListsWereFlushed)
{
    PooledHeapAllocator heap("ALLOC_POOL", false);
    // The heap's thread key is made by the first thread to use the pools; ours comes after it,
    // so its destructor runs after the heap's.
    heap.Deallocate(heap.Allocate(16, 16));
    pthread_key_t key;
    ASSERT_EQ(0, pthread_key_create(&key, &DoLateWork));
    LateWork work {&heap, nullptr, nullptr, false};
    std::thread([&] {
        work.kept = heap.Allocate(100, 16);
        Fill(work.kept, 100, 9);
        heap.Deallocate(heap.Allocate(200, 16));
        // A key's destructor runs only in threads where its value is not null, so setting it here
        // is what makes DoLateWork run at this thread's exit.
        pthread_setspecific(key, &work);
    }).join();
    // The key has to live until the thread has ended, because deleting it earlier would keep the
    // destructor from being called.
    pthread_key_delete(key);

    ASSERT_NE(nullptr, work.late);
    EXPECT_TRUE(work.lateOwned);
    EXPECT_FALSE(heap.OwnsBlock(work.kept));
    EXPECT_TRUE(heap.OwnsBlock(work.late));
    // Only the 48-byte block is left: the 100 bytes freed in the destructor must have been taken
    // off again.
    EXPECT_EQ(1u, heap.GetAllocationCount());
    EXPECT_EQ(48u, heap.GetAllocatedBytes());
    // The thread held 100 and 200 bytes at the same time, and that moment must still count after
    // its exit.
    EXPECT_GE(heap.GetPeakAllocatedBytes(), 300u);
    heap.Deallocate(work.late);
    EXPECT_EQ(0u, heap.GetAllocationCount());
    EXPECT_EQ(0u, heap.GetAllocatedBytes());
}

// Follows the rule of realloc: when growing fails the result is null and the old block stays valid
// with its content and size.
TEST(PooledHeap, APoolBlockIsKeptWhenTheSystemRefusesToGrowIt)
{
    PooledHeapAllocator heap("ALLOC_POOL", false);
    void* block = heap.Allocate(100, 16);
    ASSERT_NE(nullptr, block);
    Fill(block, 100, 4);

    LargeBlockRefusal refusal;
    ASSERT_TRUE(refusal.IsInPlace());
    // Asks for 1 GiB, far beyond the pools, so the request needs memory from the system. The plain
    // allocation after it shows that the refusal is in force.
    void* grown = heap.Reallocate(block, 1ull << 30, 16);
    void* refused = heap.Allocate(1ull << 30, 16);
    // Ended before the checks, so that only the two requests above run under it.
    refusal.End();

    EXPECT_EQ(nullptr, grown);
    EXPECT_EQ(nullptr, refused);
    EXPECT_TRUE(heap.OwnsBlock(block));
    EXPECT_TRUE(Holds(block, 100, 4));
    EXPECT_EQ(100u, heap.GetBlockSize(block));
    // The failed growth must leave no trace: still one block of 100 bytes.
    EXPECT_EQ(1u, heap.GetAllocationCount());
    EXPECT_EQ(100u, heap.GetAllocatedBytes());
    heap.Deallocate(block);
    EXPECT_EQ(0u, heap.GetAllocationCount());
}

// Makes a request fail and looks in the logged report for the default heap's line with the bytes
// in use at that moment.
TEST(PooledHeap, OutOfMemoryReportCarriesThePooledBlocks)
{
    std::vector<void*> blocks;
    for (int i = 0; i < 100; ++i)
        blocks.push_back(Alloc(100, kMemDefault));
    BaseAllocator* heap = NamedAllocator("ALLOC_DEFAULT");
    // Read after the blocks are made and just before the failure. Anything taken from this heap in
    // between would make the reported number differ.
    const size_t used = heap->GetAllocatedBytes();

    LargeBlockRefusal refusal;
    ASSERT_TRUE(refusal.IsInPlace());
    LogCapture log;
    void* refused = MemAlloc(1ull << 30, 16, kMemDefault, kAllocateOptionNone, "Pooled.cpp", 7);
    refusal.End();

    EXPECT_EQ(nullptr, refused);
    // Exactly one message is expected, and the test must stop otherwise, because the first one is
    // read below.
    ASSERT_EQ(1, log.Count());
    // Only the start of the heap's line is compared: with 10000 bytes in use it would be "[
    // ALLOC_DEFAULT ] used: 10000B | peak: ". The peak's value is left out.
    const std::string expected = "[ ALLOC_DEFAULT ] used: " + std::to_string(used) + "B | peak: ";
    EXPECT_NE(std::string::npos, std::string(log[0].message).find(expected)) << log[0].message;
    for (void* block : blocks)
        MemFree(block, kMemDefault);
}

// Needs both the sanitizer and the build on system blocks; otherwise it skips itself.
TEST(SystemHeapDeathTest, AnOverrunOfAnEngineBlockIsCaught)
{
#if !COBBLE_ADDRESS_SANITIZER
    GTEST_SKIP() << "needs AddressSanitizer";
#else
    if (!kSystemHeapBuild)
        GTEST_SKIP() << "engine blocks lie inside larger blocks unless COBBLE_SYSTEM_HEAP is on";
    // In this style the child process runs the statement right after the fork instead of starting
    // the test program again.
    GTEST_FLAG_SET(death_test_style, "fast");
    for (MemLabelId label : {kMemDefault, kMemTexture, kMemTempAlloc, kMemTempJobAlloc})
    {
        // Each overrun runs in a child process, so the loop goes on to the next label. Index 24 is
        // the first byte past a 24-byte block, and volatile keeps the compiler from dropping a
        // write whose result is not read.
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
