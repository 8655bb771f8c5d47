#include "Runtime/BaseClasses/ObjectDeletionBatch.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
int s_Flushes = 0;
bool s_OpenDuringFlush = true;

void CountFlush()
{
    ++s_Flushes;
    s_OpenDuringFlush = ObjectDeletionBatch::IsOpen();
}

// Work asked for inside nested scopes runs once, when the outermost one ends, with no scope open;
// asked for outside any scope it runs at once.
TEST(ObjectDeletionBatchTests, AFlushRunsOnceWhenTheOutermostScopeEnds)
{
    s_Flushes = 0;
    {
        ObjectDeletionBatch outer;
        {
            ObjectDeletionBatch inner;
            ObjectDeletionBatch::FlushAtEnd(&CountFlush);
        }
        ObjectDeletionBatch::FlushAtEnd(&CountFlush);
        EXPECT_EQ(0, s_Flushes);
        EXPECT_TRUE(ObjectDeletionBatch::IsOpen());
    }
    EXPECT_EQ(1, s_Flushes);
    EXPECT_FALSE(s_OpenDuringFlush);
    EXPECT_FALSE(ObjectDeletionBatch::IsOpen());
    ObjectDeletionBatch::FlushAtEnd(&CountFlush);
    EXPECT_EQ(2, s_Flushes);
}

// Another thread's deletions are not held back by this thread's scope.
TEST(ObjectDeletionBatchTests, AScopeHoldsBackOnlyItsOwnThreadsWork)
{
    s_Flushes = 0;
    ObjectDeletionBatch open;
    std::thread other([] { ObjectDeletionBatch::FlushAtEnd(&CountFlush); });
    other.join();
    EXPECT_EQ(1, s_Flushes);
}
}
