#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/ConstantString.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(ConstantString, EmptyTextIsSharedAndAllocatesNothing)
{
    BaseAllocator* allocator = GetMemoryManager().GetAllocatorForLabel(kMemDefault);
    const size_t before = allocator->GetAllocationCount();
    ConstantString a;
    ConstantString b("", kMemDefault);
    EXPECT_TRUE(a.empty());
    EXPECT_TRUE(a.SharesTextWith(b));
    EXPECT_EQ(before, allocator->GetAllocationCount());
}

TEST(ConstantString, CopiesShareOneBlockFreedWithTheLast)
{
    BaseAllocator* allocator = GetMemoryManager().GetAllocatorForLabel(kMemBaseObject);
    const size_t before = allocator->GetAllocationCount();
    {
        ConstantString name("Main Camera", kMemBaseObject);
        EXPECT_STREQ("Main Camera", name.c_str());
        EXPECT_EQ(before + 1, allocator->GetAllocationCount());
        // Reference count and label before the characters, then the terminating zero.
        EXPECT_EQ(std::strlen("Main Camera") + 9, allocator->GetBlockSize(name.c_str() - 8));
        {
            ConstantString copy(name);
            ConstantString assigned;
            assigned = copy;
            EXPECT_TRUE(copy.SharesTextWith(name));
            EXPECT_TRUE(assigned.SharesTextWith(name));
            EXPECT_EQ(before + 1, allocator->GetAllocationCount());
        }
        EXPECT_EQ(before + 1, allocator->GetAllocationCount());
        name.assign("Other", kMemBaseObject);
        EXPECT_EQ(before + 1, allocator->GetAllocationCount());
    }
    EXPECT_EQ(before, allocator->GetAllocationCount());
}
