/*
 * Drives small stack allocators through their public calls and checks the returned addresses, the
 * counters and which allocator owns a block. The stacks are built without system blocks, so the
 * header-based paths run. Blocks that spill land in the memory manager's shared allocators, so the
 * tests give them back through the stack and compare counts relative to an earlier reading. The
 * last test covers the thread-local wrapper instead.
 */
#include "Runtime/Allocator/AllocatorTesting.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/TLSAllocator.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
constexpr size_t kBlock = 4096;

BaseAllocator* Overflow() { return GetMemoryManager().GetAllocatorForLabel(kMemTempOverflow); }
}

TEST(StackAllocator, ReleasedBlocksComeBackWhenEverythingAboveIsGone)
{
    StackAllocator stack(kBlock, kMemTempOverflow, "ALLOC_TEMP_THREAD");
    void* a = stack.Allocate(100, 16);
    void* b = stack.Allocate(100, 16);
    void* c = stack.Allocate(100, 16);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_EQ(3u, stack.GetAllocationCount());
    EXPECT_EQ(300u, stack.GetAllocatedBytes());
    EXPECT_EQ(3 * StackAllocator::kHeaderSize, stack.GetBookkeepingBytes());

    // b lies below the top, so it is only marked and c stays on top. Releasing c then skips b as
    // well and makes a the top, which is why the next 100 bytes land at b's old address.
    stack.Deallocate(b);
    EXPECT_EQ(c, stack.GetTop());
    stack.Deallocate(c);
    EXPECT_EQ(a, stack.GetTop());
    EXPECT_EQ(b, stack.Allocate(100, 16));

    StackAllocator other(kBlock, kMemTempOverflow, "ALLOC_TEMP_THREAD");
    void* x = other.Allocate(10, 16);
    void* y = other.Allocate(10, 16);
    void* z = other.Allocate(10, 16);
    other.Deallocate(z);
    // x is marked while y is still above it. Releasing y finds x already released and empties the
    // stack in one step. The peak keeps its 30 bytes.
    other.Deallocate(x);
    EXPECT_EQ(y, other.GetTop());
    other.Deallocate(y);
    EXPECT_TRUE(other.IsEmpty());
    EXPECT_EQ(0u, other.GetAllocatedBytes());
    EXPECT_EQ(0u, other.GetBookkeepingBytes());
    EXPECT_EQ(30u, other.GetPeakAllocatedBytes());
    EXPECT_EQ(kBlock, other.GetReservedBytes());
}

TEST(StackAllocator, AlignmentAndHeader)
{
    StackAllocator stack(kBlock, kMemTempOverflow, "ALLOC_TEMP_THREAD");
    for (size_t alignment : {16, 32, 64, 256})
    {
        // The reported size is the 24 bytes asked for, without padding. At 256 the room before the
        // block is 256 bytes as well, with the header in its last part.
        char* block = static_cast<char*>(stack.Allocate(24, alignment));
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % alignment);
        EXPECT_EQ(24u, stack.GetBlockSize(block));
        EXPECT_TRUE(stack.InBlock(block));
    }
    // Alignments that are not a multiple of 8 are taken as 8.
    void* small = stack.Allocate(3, 4);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(small) % 8);
}

TEST(StackAllocator, ReallocationOfTheTopGrowsInPlace)
{
    StackAllocator stack(kBlock, kMemTempOverflow, "ALLOC_TEMP_THREAD");
    void* below = stack.Allocate(64, 16);
    char* top = static_cast<char*>(stack.Allocate(64, 16));
    std::memset(top, 7, 64);
    EXPECT_EQ(top, stack.Reallocate(top, 1000, 16));
    EXPECT_EQ(1000u, stack.GetBlockSize(top));
    // 64 bytes below plus the 1000 of the grown top; the old 64 of the top must no longer be
    // counted.
    EXPECT_EQ(1064u, stack.GetAllocatedBytes());
    EXPECT_EQ(top, stack.Reallocate(top, 2000, 16));

    // A block below the top shrinks in place but moves to grow.
    EXPECT_EQ(below, stack.Reallocate(below, 32, 16));
    // The block now holds 32 bytes and is not the top, so 128 cannot be met in place even though
    // it once held 64.
    char* moved = static_cast<char*>(stack.Reallocate(below, 128, 16));
    EXPECT_NE(below, moved);
    EXPECT_EQ(moved, stack.GetTop());
    // The last of the 64 bytes set before growing: neither resizing in place nor the block pushed
    // above may disturb it.
    EXPECT_EQ(7, top[63]);

    // No room left above the top: the block moves to the overflow allocator.
    char* spilled = static_cast<char*>(stack.Reallocate(moved, kBlock, 16));
    EXPECT_FALSE(stack.InBlock(spilled));
    EXPECT_TRUE(Overflow()->OwnsBlock(spilled));
    stack.Deallocate(spilled);
    EXPECT_FALSE(Overflow()->OwnsBlock(spilled));
}

TEST(StackAllocator, RequestsThatDoNotFitGoToTheOverflowLabel)
{
    struct Case
    {
        MemLabelId overflowLabel;
        const char* owner;
    };
    for (const Case& c : {Case {kMemTempOverflow, "ALLOC_DEFAULT"}, Case {kMemTempJobAlloc, "ALLOC_TEMP_JOB"}})
    {
        StackAllocator stack(kBlock, c.overflowLabel, "ALLOC_TEMP_THREAD");
        // With a 16-byte header this takes 4048 of the 4096 bytes. The 48 left cannot hold the
        // next 100, so that request spills.
        void* fits = stack.Allocate(kBlock - 64, 16);
        ASSERT_TRUE(stack.InBlock(fits));
        void* spills = stack.Allocate(100, 16);
        EXPECT_FALSE(stack.InBlock(spills));
        BaseAllocator* owner = GetMemoryManager().GetAllocatorForLabel(c.overflowLabel);
        EXPECT_STREQ(c.owner, owner->GetName());
        EXPECT_TRUE(owner->OwnsBlock(spills));
        EXPECT_TRUE(stack.OwnsBlock(spills));
        const size_t defaultBlocks = Overflow()->GetAllocationCount();
        stack.Deallocate(spills);
        // The other label is served by a different allocator, so the count read above says nothing
        // about its blocks.
        if (c.overflowLabel == kMemTempOverflow)
        {
            EXPECT_EQ(defaultBlocks - 1, Overflow()->GetAllocationCount());
        }
        stack.Deallocate(fits);
        EXPECT_TRUE(stack.IsEmpty());
    }
    StackAllocator stack(kBlock, kMemTempOverflow, "ALLOC_TEMP_THREAD");
    void* huge = stack.Allocate(kBlock * 2, 16);
    EXPECT_TRUE(Overflow()->OwnsBlock(huge));
    // The request was forwarded before anything was pushed, so the stack has no trace of it.
    EXPECT_TRUE(stack.IsEmpty());
    stack.Deallocate(huge);
}

TEST(StackAllocator, Ownership)
{
    StackAllocator stack(kBlock, kMemTempOverflow, "ALLOC_TEMP_THREAD");
    char* block = static_cast<char*>(stack.Allocate(64, 16));
    EXPECT_TRUE(stack.OwnsBlock(block));
    EXPECT_TRUE(stack.OwnsBlock(block + 8));
    EXPECT_FALSE(stack.OwnsBlock(nullptr));
    stack.Deallocate(block);
    // An empty stack owns nothing of its own.
    EXPECT_FALSE(stack.OwnsBlock(block));
}

// Only one instance is built here, so the report depends on another that already exists. The inner
// scope ends before the log is read, so the single message expected covers destruction too.
TEST(TLSAllocator, ASecondInstanceIsReported)
{
    LogCapture log;
    {
        TLSAllocator<StackAllocator> second("ALLOC_TEMP_THREAD");
        EXPECT_EQ(0u, second.GetReservedBytes());
    }
    // Stops the test here on a wrong count, so that log[0] is not read from an empty log.
    ASSERT_EQ(1, log.Count());
    EXPECT_STREQ("Only one instance of the TLS allocator is allowed because of TLS implementation", log[0].message);
    EXPECT_EQ(22, log[0].line);
    EXPECT_EQ(1u, log[0].mode);
}
