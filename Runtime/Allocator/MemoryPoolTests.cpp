#include "Runtime/Allocator/AllocatorTesting.h"
#include "Runtime/Allocator/MemoryPool.h"

#include <gtest/gtest.h>
#include <cstdint>

TEST(MemoryPool, SizesAreRoundedAndBubblesSplitIntoBlocks)
{
    MemoryPool tiny(kMemPoolAlloc, false, "tiny", 1, 1, 16);
    // A free block holds the free-list link, so no block is smaller than a pointer.
    EXPECT_EQ(static_cast<int>(sizeof(void*)), tiny.GetBlockSize());
    EXPECT_EQ(4096, tiny.GetBubbleSize());

    MemoryPool shared(kMemPoolAlloc, true, "mempoolalloc", 60, 32768, 16);
    EXPECT_EQ(546, shared.GetBlocksPerBubble());
    EXPECT_EQ(0u, shared.GetBubbleCount());

    char* first = static_cast<char*>(shared.Allocate());
    char* second = static_cast<char*>(shared.Allocate());
    EXPECT_EQ(first + 60, second);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(first) % 16);
    for (int i = 2; i < 546; ++i)
        shared.Allocate();
    EXPECT_EQ(1u, shared.GetBubbleCount());
    shared.Allocate();
    EXPECT_EQ(2u, shared.GetBubbleCount());
}

TEST(MemoryPool, OversizeRequestsFail)
{
    LogCapture logs;
    MemoryPool pool(kMemPoolAlloc, false, "nodes", 32, 4096, 16);
    EXPECT_NE(nullptr, pool.Allocate(32));
    EXPECT_EQ(nullptr, pool.Allocate(33));
    EXPECT_EQ(1, logs.CountOf("requested larger amount than block size! requested: 33, blocksize: 32"));
    EXPECT_EQ(kLogModeError, logs[0].mode);
}

TEST(MemoryPool, LastFreedBlockIsReusedFirst)
{
    MemoryPool pool(kMemPoolAlloc, false, "nodes", 16, 4096, 16);
    void* a = pool.Allocate();
    void* b = pool.Allocate();
    void* c = pool.Allocate();
    pool.Deallocate(a);
    pool.Deallocate(c);
    pool.Deallocate(nullptr);
    EXPECT_EQ(c, pool.Allocate());
    EXPECT_EQ(a, pool.Allocate());
    EXPECT_NE(b, pool.Allocate());

    pool.DeallocateAll();
    EXPECT_EQ(0u, pool.GetBubbleCount());
    EXPECT_NE(nullptr, pool.Allocate());
}

TEST(MemoryPool, BlockLargerThanBubbleGivesNothing)
{
    LogCapture logs;
    MemoryPool pool(kMemPoolAlloc, false, "huge", 8192, 4096, 16);
    EXPECT_EQ(nullptr, pool.Allocate());
    EXPECT_EQ(1, logs.CountOf("out of memory!"));
    EXPECT_EQ(0u, pool.GetBubbleCount());
}

TEST(MemoryPool, RegisteredPoolsAreListed)
{
    MemoryPool pool(kMemPoolAlloc, false, "listed", 16, 4096, 16);
    const size_t before = GetRegisteredMemoryPoolCount();
    RegisterMemoryPool(&pool);
    EXPECT_EQ(before + 1, GetRegisteredMemoryPoolCount());
    EXPECT_EQ(&pool, GetRegisteredMemoryPool(before));
    UnregisterMemoryPool(&pool);
    EXPECT_EQ(before, GetRegisteredMemoryPoolCount());
}
