/*
 * Checks where TempArray puts its elements on each side of its size limit, judging by the
 * allocation count of the thread's stack allocator.
 */
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/TLSAllocator.h"
#include "Runtime/Utilities/TempArray.h"

#include <gtest/gtest.h>

TEST(TempArray, SmallOnTheStackLargeInTemporaryMemory)
{
    StackAllocator* stack = TLSAllocator<StackAllocator>::GetThreadAllocator();
    ASSERT_NE(nullptr, stack);
    // Later counts are compared with this one, so allocations already live on the thread do not
    // matter.
    const size_t before = stack->GetAllocationCount();
    {
        TempArray<int> small(499);
        EXPECT_TRUE(small.IsOnStack());
        small[498] = 1;
        EXPECT_EQ(before, stack->GetAllocationCount());
        TempArray<int> large(500);
        EXPECT_FALSE(large.IsOnStack());
        EXPECT_TRUE(stack->InBlock(large.data()));
        EXPECT_EQ(before + 1, stack->GetAllocationCount());
        large[499] = 2;
        EXPECT_EQ(500u, large.size());
    }
    // The inner scope has ended, so the destructor must have given the large block back.
    EXPECT_EQ(before, stack->GetAllocationCount());
}
