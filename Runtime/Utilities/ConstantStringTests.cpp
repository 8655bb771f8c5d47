/*
 * Checks which texts share storage and when memory is taken or given back, mostly by comparing an
 * allocator's allocation count before and after. The first tests use heap and empty texts; the
 * PooledConstantString fixture builds a small common string block around each of its tests, so
 * that the same operations can be seen to allocate nothing for pooled texts.
 */
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManagerDecl.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Utilities/CommonStringPool.h"
#include "Runtime/Utilities/ConstantString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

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
        // The two copies are gone, so name is the only holder: its old block is freed and a new
        // one allocated, which leaves the count at one above the start.
        name.Assign("Other", kMemBaseObject);
        EXPECT_EQ(before + 1, allocator->GetAllocationCount());
    }
    EXPECT_EQ(before, allocator->GetAllocationCount());
}

TEST(ConstantString, ClearLetsGoOfTheTextAndFreesItWithTheLastHolder)
{
    BaseAllocator* allocator = GetMemoryManager().GetAllocatorForLabel(kMemBaseObject);
    const size_t before = allocator->GetAllocationCount();
    ConstantString name("Signal Box", kMemBaseObject);
    ConstantString copy(name);
    // Only name lets go here; copy still holds a reference, so the block and its characters stay.
    name.Clear();
    EXPECT_TRUE(name.empty());
    EXPECT_STREQ("Signal Box", copy.c_str());
    EXPECT_EQ(before + 1, allocator->GetAllocationCount());
    copy.Clear();
    EXPECT_TRUE(copy.empty());
    EXPECT_TRUE(copy.SharesTextWith(ConstantString()));
    EXPECT_EQ(before, allocator->GetAllocationCount());
    // Clearing an empty string changes nothing, as the static text is not counted.
    copy.Clear();
    EXPECT_TRUE(copy.empty());
}

namespace
{
// The texts start at offsets 0, 10 and 17: "Transform" takes 9 characters and a zero, "m_Name" 6
// and a zero. The tests below use these offsets.
constexpr char kTestBlock[] = "Transform\0m_Name\0float\0";

class PooledConstantString : public ::testing::Test
{
protected:
    void SetUp() override { CommonStringPool::Build(kTestBlock, sizeof(kTestBlock)); }
    void TearDown() override { CommonStringPool::Destroy(); }
};

TEST_F(PooledConstantString, ACommonTextIsTheBlocksCopyAndNeverAllocates)
{
    BaseAllocator* allocator = GetMemoryManager().GetAllocatorForLabel(kMemBaseObject);
    const size_t before = allocator->GetAllocationCount();
    // A std::string keeps the characters outside the block, so the pooled copy has to be found by
    // content and not by its address.
    const std::string text = "m_Name";
    {
        ConstantString name(text.c_str(), kMemBaseObject);
        EXPECT_EQ(kTestBlock + 10, name.c_str());
        ConstantString copy(name);
        ConstantString assigned;
        assigned = name;
        EXPECT_TRUE(copy.SharesTextWith(name));
        EXPECT_TRUE(assigned.SharesTextWith(name));
        // Moving from one common text to another only changes the pointer; there is no count to
        // adjust.
        name.Assign("float", kMemBaseObject);
        EXPECT_EQ(kTestBlock + 17, name.c_str());
        EXPECT_EQ(before, allocator->GetAllocationCount());
    }
    EXPECT_EQ(before, allocator->GetAllocationCount());
    // Other texts get heap copies of their own, one per assignment.
    ConstantString a("Main Camera", kMemBaseObject);
    // Equal heap texts are not merged; only copying one string from another shares a block.
    ConstantString b("Main Camera", kMemBaseObject);
    EXPECT_FALSE(a.SharesTextWith(b));
    EXPECT_EQ(before + 2, allocator->GetAllocationCount());
}

TEST_F(PooledConstantString, FindAnswersTheBlocksOwnPointers)
{
    // The pointer into the block comes back by the address test, the others go through the hash
    // lookup. "Transfor" and "m_name" show that a match needs the whole text and the same case.
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {nullptr, nullptr},
        {kTestBlock + 10, kTestBlock + 10},
        {"Transform", kTestBlock},
        {"float", kTestBlock + 17},
        {"Transfor", nullptr},
        {"m_name", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, CommonStringPool::Find(c.text)) << (c.text != nullptr ? c.text : "null");
    // TearDown calls Destroy once more, which then deletes a null pointer and does nothing.
    CommonStringPool::Destroy();
    EXPECT_EQ(nullptr, CommonStringPool::Find("Transform"));
    // Handles that point into the block stay valid.
    EXPECT_TRUE(CommonStringPool::Contains(kTestBlock + 3));
}
}
