/*
 * Checks handle values, reuse and rejection of stale handles, with literal numbers that fix the
 * bit layout.
 */
#include "Runtime/Misc/VersionedHandlePool.h"

#include <gtest/gtest.h>

TEST(VersionedHandlePool, FreedHandleComesBackWithTheNextGeneration)
{
    VersionedHandlePool pool;
    VersionedHandlePool::Handle first = pool.Allocate();
    VersionedHandlePool::Handle second = pool.Allocate();
    EXPECT_EQ(0x01000001u, first);
    EXPECT_EQ(0x01000002u, second);

    pool.Free(first);
    EXPECT_FALSE(pool.IsValid(first));
    VersionedHandlePool::Handle again = pool.Allocate();
    // Slot 1 is reused, now with generation 2.
    EXPECT_EQ(0x02000001u, again);
    EXPECT_TRUE(pool.IsValid(again));
    EXPECT_FALSE(pool.IsValid(first));

    // A second free of a stale handle must not put the slot on the list twice.
    pool.Free(first);
    EXPECT_TRUE(pool.IsValid(again));
    // Had the stale free been accepted, slot 1 would be handed out again; slot 3 comes instead.
    EXPECT_NE(again & 0xFFFFFF, pool.Allocate() & 0xFFFFFF);
}

TEST(VersionedHandlePool, FreeAllInvalidatesEveryHandle)
{
    VersionedHandlePool pool;
    VersionedHandlePool::Handle handles[3] = {pool.Allocate(), pool.Allocate(), pool.Allocate()};
    pool.FreeAll();
    for (VersionedHandlePool::Handle handle : handles)
        EXPECT_FALSE(pool.IsValid(handle));
    // Three slots in use plus the reserved slot 0.
    EXPECT_EQ(4u, pool.GetSlotCount());
    pool.Allocate();
    pool.Allocate();
    pool.Allocate();
    // The three new handles reuse freed slots, so the array does not grow.
    EXPECT_EQ(4u, pool.GetSlotCount());

    pool.Destroy();
    EXPECT_FALSE(pool.IsValid(handles[0]));
    // Destroy also dropped the generations, so counting starts again at 1.
    EXPECT_EQ(0x01000001u, pool.Allocate());
    EXPECT_FALSE(pool.IsValid(0));
}
