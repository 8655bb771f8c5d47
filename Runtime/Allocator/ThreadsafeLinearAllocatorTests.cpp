/*
 * The tests use small blocks so that filling, switching and overflowing happen after a few dozen
 * requests, and read the header words straight from memory before the user address. Several rely
 * on FillCurrentBlock, whose last element is the request that made the allocator leave the block
 * and so lies outside it. Log output is checked through LogCapture, and the last test runs eight
 * threads against one allocator.
 */
#include "Runtime/Allocator/AllocatorTesting.h"
#include "Runtime/Allocator/MemoryManagerDecl.h"
#include "Runtime/Allocator/ThreadsafeLinearAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
const uint32_t* Words(const void* ptr) { return static_cast<const uint32_t*>(ptr); }
BaseAllocator* TempOverflowAllocator() { return GetMemoryManager().GetAllocatorForLabel(kMemTempOverflow); }

const char kOldWarning[] = "Internal: JobTempAlloc has allocations that are more than 4 frames old - this is not allowed and likely a leak";
const char kLeakWarning[] = "Internal: There are remaining Allocations on the JobTempAlloc. This is a leak, and will impact performance";
const char kInvalid[] = "Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!";

// Fills the current block with 100-byte requests until the allocator switches blocks.
std::vector<void*> FillCurrentBlock(ThreadsafeLinearAllocator& allocator)
{
    // A 100-byte request at 16 claims 127 bytes, so an unused 4096-byte block takes 32 and the
    // 33rd request ends the loop.
    std::vector<void*> blocks;
    const int start = allocator.GetCurrentBlockIndex();
    while (allocator.GetCurrentBlockIndex() == start)
        blocks.push_back(allocator.Allocate(100, 16));
    return blocks;
}
}

TEST(ThreadsafeLinearAllocator, HeaderWords)
{
    ThreadsafeLinearAllocator allocator(4096, 2, "ALLOC_TEMP_JOB");
    for (size_t alignment : {16, 64})
    {
        void* block = allocator.Allocate(100, alignment);
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % alignment);
        const uint32_t* words = Words(block);
        EXPECT_EQ(100u, words[-3]);
        // The nine origin bits are 0: block 0, with the overflow flag clear.
        EXPECT_EQ(0u, words[-2] & 0x1FF);
        const uint32_t distance = words[-2] >> 9;
        // At least the 12 header bytes, and at most 27 for alignment 16 or 75 for 64.
        EXPECT_GE(distance, 12u);
        EXPECT_LE(distance, alignment + 11);
        // The whole word can be compared because no frame has passed and the slot in the top bits
        // is 0.
        EXPECT_EQ(ThreadsafeLinearAllocator::kLiveMagic, words[-1]);
        EXPECT_EQ(100u, allocator.GetBlockSize(block));
        EXPECT_TRUE(allocator.OwnsBlock(block));
        allocator.Deallocate(block);
        // Reading the header after the free works because the memory stays with the allocator's
        // block.
        EXPECT_EQ(ThreadsafeLinearAllocator::kFreedMagic, words[-1]);
    }
    int outside = 0;
    EXPECT_FALSE(allocator.OwnsBlock(&outside));
    // Two blocks are allowed, but only the one made by the constructor was needed.
    EXPECT_EQ(4096u, allocator.GetReservedBytes());
}

TEST(ThreadsafeLinearAllocator, LargeRequestIsAnOverflowSpanFreedThroughTempOverflow)
{
    ThreadsafeLinearAllocator allocator(262144, 64, "ALLOC_TEMP_JOB");
    const size_t before = TempOverflowAllocator()->GetAllocationCount();
    // The claim is 300027 bytes, more than a whole block of 262144, so no block is tried.
    void* block = allocator.Allocate(300000, 16);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(ThreadsafeLinearAllocator::kOverflowFlag, Words(block)[-2] & 0x1FF);
    EXPECT_EQ(before + 1, TempOverflowAllocator()->GetAllocationCount());
    EXPECT_EQ(1, allocator.GetLiveOverflowAllocations());
    allocator.Deallocate(block);
    EXPECT_EQ(before, TempOverflowAllocator()->GetAllocationCount());
    EXPECT_EQ(0, allocator.GetLiveOverflowAllocations());
}

TEST(ThreadsafeLinearAllocator, SecondFreeIsAnInvalidPointer)
{
    ThreadsafeLinearAllocator allocator(4096, 2, "ALLOC_TEMP_JOB");
    void* block = allocator.Allocate(64, 16);
    allocator.Deallocate(block);
    LogCapture log;
    // The header still stands in the block and now carries kFreedMagic, which is not the live
    // value.
    allocator.Deallocate(block);
    ASSERT_EQ(1, log.Count());
    EXPECT_STREQ(kInvalid, log[0].message);
    EXPECT_EQ(224, log[0].line);
    EXPECT_EQ(1u, log[0].mode);
}

TEST(ThreadsafeLinearAllocator, AllocationKeptOverFourFramesIsReportedOnce)
{
    ThreadsafeLinearAllocator allocator(4096, 2, "ALLOC_TEMP_JOB");
    LogCapture log;
    void* kept = allocator.Allocate(32, 16);
    void* freed = allocator.Allocate(32, 16);
    // Three advances reach slot 3. Both blocks were counted in slot 0, which is not examined yet.
    for (int frame = 0; frame < 3; ++frame)
        allocator.AdvanceFrame(false);
    allocator.Deallocate(freed);
    EXPECT_EQ(0, log.Count());
    // The fourth advance returns to slot 0, where one of the two allocations is still counted.
    allocator.AdvanceFrame(false);
    ASSERT_EQ(1, log.Count());
    EXPECT_STREQ(kOldWarning, log[0].message);
    EXPECT_EQ(371, log[0].line);
    EXPECT_EQ(512u, log[0].mode);
    // Three more full rounds stay silent, because the first report emptied the counter.
    for (int frame = 0; frame < 12; ++frame)
        allocator.AdvanceFrame(false);
    EXPECT_EQ(1, log.Count());

    // The final call looks at the live count of the block rather than the frame counters, so the
    // kept allocation is reported once more, with the other message.
    allocator.AdvanceFrame(true);
    ASSERT_EQ(2, log.Count());
    EXPECT_STREQ(kLeakWarning, log[1].message);
    EXPECT_EQ(383, log[1].line);
    allocator.Deallocate(kept);
    allocator.AdvanceFrame(true);
    EXPECT_EQ(2, log.Count());
}

TEST(ThreadsafeLinearAllocator, EmptiedBlockIsReusedFromTheStart)
{
    ThreadsafeLinearAllocator allocator(4096, 2, "ALLOC_TEMP_JOB");
    std::vector<void*> first = FillCurrentBlock(allocator);
    // The last request landed in the second block.
    void* inSecond = first.back();
    first.pop_back();
    EXPECT_EQ(1, allocator.GetCurrentBlockIndex());
    for (void* block : first)
        allocator.Deallocate(block);

    // inSecond keeps block 1 busy. That block takes 31 more requests, and the 32nd finds block 0
    // idle and starts it again.
    std::vector<void*> second = FillCurrentBlock(allocator);
    EXPECT_EQ(0, allocator.GetCurrentBlockIndex());
    // The same request at offset 0 of the same block gives the same address.
    EXPECT_EQ(first.front(), second.back());
    EXPECT_EQ(2, allocator.GetBlocksCreated());
    allocator.Deallocate(inSecond);
    for (void* block : second)
        allocator.Deallocate(block);
    EXPECT_EQ(0u, allocator.GetAllocatedBytes());
}

TEST(ThreadsafeLinearAllocator, AllBlocksBusyOverflowsUntilOneEmpties)
{
    ThreadsafeLinearAllocator allocator(4096, 1, "ALLOC_TEMP_JOB");
    // With a single block there is nothing to switch to, so the 33rd request sets the index to -1
    // and is itself an overflow span.
    std::vector<void*> blocks = FillCurrentBlock(allocator);
    EXPECT_EQ(-1, allocator.GetCurrentBlockIndex());
    void* spilled = blocks.back();
    blocks.pop_back();
    EXPECT_EQ(ThreadsafeLinearAllocator::kOverflowFlag, Words(spilled)[-2] & 0x1FF);
    // This request would be small enough for a block, but at index -1 none is tried.
    void* alsoSpilled = allocator.Allocate(16, 16);
    EXPECT_EQ(2, allocator.GetLiveOverflowAllocations());

    // The last of these 32 frees empties the block while the index is -1, which resets it and
    // makes it current again.
    for (void* block : blocks)
        allocator.Deallocate(block);
    EXPECT_EQ(0, allocator.GetCurrentBlockIndex());
    EXPECT_EQ(0, allocator.GetBlockUsedBytes(0));
    // The allocation returns the address that blocks.front() already holds, so the free below
    // releases this new allocation.
    EXPECT_EQ(blocks.front(), allocator.Allocate(100, 16));
    allocator.Deallocate(blocks.front());
    allocator.Deallocate(spilled);
    allocator.Deallocate(alsoSpilled);
    EXPECT_EQ(0, allocator.GetLiveOverflowAllocations());
}

TEST(ThreadsafeLinearAllocator, Reallocate)
{
    ThreadsafeLinearAllocator allocator(4096, 2, "ALLOC_TEMP_JOB");
    char* block = static_cast<char*>(allocator.Allocate(64, 16));
    std::memset(block, 9, 64);
    // 32 bytes fit in the existing 64 and the address is aligned, so the block stays where it is.
    EXPECT_EQ(block, allocator.Reallocate(block, 32, 16));
    char* grown = static_cast<char*>(allocator.Reallocate(block, 200, 16));
    EXPECT_NE(block, grown);
    // The recorded size is still 64 after the shrink, so 64 bytes are copied and byte 63 is the
    // last of them.
    EXPECT_EQ(9, grown[63]);
    EXPECT_EQ(200u, allocator.GetBlockSize(grown));
    EXPECT_EQ(ThreadsafeLinearAllocator::kFreedMagic, Words(block)[-1]);
    allocator.Deallocate(grown);
}

TEST(ThreadsafeLinearAllocator, ConcurrentUseNeverHandsOutOverlappingSpans)
{
    // Few small blocks and many threads, so that blocks fill, empty and are taken again all the
    // time; every allocation is filled with its own byte and checked before it is freed.
    ThreadsafeLinearAllocator allocator(4096, 4, "ALLOC_TEMP_JOB");
    // Threads only count mismatches; the expectations run on the main thread after the joins.
    std::atomic<int> corrupted {0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back([&allocator, &corrupted, t] {
            struct Held
            {
                unsigned char* bytes;
                size_t size;
                unsigned char tag;
            };
            Held held[8] = {};
            for (int i = 0; i < 20000; ++i)
            {
                // The index moves by one each step, so an allocation is held for eight steps
                // before it is checked and freed, while the other threads keep claiming.
                Held& slot = held[(i + t) % 8];
                if (slot.bytes)
                {
                    for (size_t k = 0; k < slot.size; ++k)
                    {
                        if (slot.bytes[k] != slot.tag)
                        {
                            ++corrupted;
                            break;
                        }
                    }
                    allocator.Deallocate(slot.bytes);
                }
                // Sizes run from 16 to 315 bytes, which makes claims of 43 to 342.
                slot.size = 16 + size_t((i * 7 + t) % 300);
                // At the same step the eight threads have different tags, and so do neighbouring
                // steps of one thread, so that bytes written by another holder are likely to show.
                slot.tag = static_cast<unsigned char>(t * 31 + i);
                slot.bytes = static_cast<unsigned char*>(allocator.Allocate(slot.size, 16));
                std::memset(slot.bytes, slot.tag, slot.size);
            }
            // After 20000 steps all eight places are filled, so no null test is needed.
            for (Held& slot : held)
                allocator.Deallocate(slot.bytes);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, corrupted.load());
    // Blocks without live allocations add nothing, whatever their byte counters say.
    EXPECT_EQ(0u, allocator.GetAllocatedBytes());
    for (int i = 0; i < allocator.GetBlocksCreated(); ++i)
        EXPECT_EQ(0, allocator.GetBlockLiveAllocations(i)) << i;
    EXPECT_EQ(0, allocator.GetLiveOverflowAllocations());
    EXPECT_LE(allocator.GetBlocksCreated(), 4);
}
