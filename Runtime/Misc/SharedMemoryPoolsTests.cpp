/*
 * Checks that each shared size has its own correctly configured pool after initialization, and
 * that other sizes have none.
 */
#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"
#include "Runtime/Misc/SharedMemoryPools.h"

#include <gtest/gtest.h>

TEST(SharedMemoryPools, OnePoolPerNodeSizeMadeAtInitialization)
{
    RegisterRuntimeInitializeAndCleanup::RunInitializations();
    for (size_t size : kSharedPoolBlockSizes)
    {
        MemoryPool* pool = GetSharedMemoryPool(size);
        ASSERT_NE(nullptr, pool) << size;
        EXPECT_EQ(static_cast<int>(size), pool->GetBlockSize());
        EXPECT_EQ(32768, pool->GetBubbleSize());
        EXPECT_EQ(kMemPoolAlloc, pool->GetMemoryLabel());
    }
    EXPECT_EQ(nullptr, GetSharedMemoryPool(61));

    MemoryPool* before = GetSharedMemoryPool(64);
    RegisterSharedMemoryPools();
    RegisterRuntimeInitializeAndCleanup::RunInitializations();
    // The same pointer shows that neither a second registration nor a second initialization run
    // replaced the pool.
    EXPECT_EQ(before, GetSharedMemoryPool(64));
    RegisterRuntimeInitializeAndCleanup::RunCleanups();
}
