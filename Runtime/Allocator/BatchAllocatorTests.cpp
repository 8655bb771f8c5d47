/*
 * Checks the offsets and alignment that Add accumulates, then the pointers that Commit writes on
 * success and on failure. The allocation count of the label's allocator is compared before and
 * after, which shows that a record and its arrays cost a single block. The last test swaps in an
 * assert hook that throws, so a fatal error becomes an exception the test can catch.
 */
#include "Platform/Core/Process.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/BatchAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
struct Record
{
    int32_t count;
    float* weights;
    uint16_t* indices;
};

bool IsAligned(const void* ptr, size_t alignment) { return reinterpret_cast<uintptr_t>(ptr) % alignment == 0; }
}

TEST(BatchAllocator, OffsetsFollowAlignmentAndTheLargestAlignmentWins)
{
    BatchAllocator batch;
    char* bytes = nullptr;
    double* values = nullptr;
    EXPECT_EQ(0, batch.Allocate(bytes, 3));
    // The alignment starts at 4, so a char array does not lower it to 1.
    EXPECT_EQ(4u, batch.GetAlignment());
    EXPECT_EQ(1, batch.Allocate(values, 2));
    // The 3 chars end at 3, the doubles are moved up to offset 8 and take 16 bytes, 24 in all.
    EXPECT_EQ(8u + 16u, batch.GetTotalSize());
    EXPECT_EQ(8u, batch.GetAlignment());
    // Offset 24 is rounded up to 32 for this one byte, hence a total of 33. The batch is never
    // committed, so using the same pointer twice does no harm.
    batch.Add(&bytes, -1, 1, 1, 32);
    EXPECT_EQ(32u, batch.GetAlignment());
    EXPECT_EQ(33u, batch.GetTotalSize());
    batch.PadToCacheLine();
    EXPECT_EQ(64u, batch.GetTotalSize());
    EXPECT_EQ(64u, batch.GetAlignment());
}

TEST(BatchAllocator, CommitFillsAbsoluteAndParentPointersInOneBlock)
{
    BaseAllocator* owner = GetMemoryManager().GetAllocatorForLabel(kMemDefault);
    const size_t before = owner->GetAllocationCount();

    Record* record = nullptr;
    BatchAllocator batch;
    const int parent = batch.Allocate(record);
    batch.AllocateField<float>(parent, offsetof(Record, weights), 5);
    batch.AllocateField<uint16_t>(parent, offsetof(Record, indices), 7);
    void* block = batch.Commit(kMemDefault);

    ASSERT_NE(nullptr, block);
    EXPECT_EQ(block, record);
    EXPECT_EQ(before + 1, owner->GetAllocationCount());
    EXPECT_EQ(batch.GetTotalSize(), owner->GetBlockSize(block));
    // The floats need no padding after the record, and the 16-bit indices follow directly after 5
    // x 4 = 20 bytes of floats.
    EXPECT_EQ(reinterpret_cast<char*>(block) + sizeof(Record), reinterpret_cast<char*>(record->weights));
    EXPECT_TRUE(IsAligned(record->indices, alignof(uint16_t)));
    EXPECT_EQ(reinterpret_cast<char*>(record->weights) + 5 * sizeof(float), reinterpret_cast<char*>(record->indices));
    for (int i = 0; i < 5; ++i)
        record->weights[i] = float(i);
    for (int i = 0; i < 7; ++i)
        record->indices[i] = uint16_t(i);
    // The indices were written after the weights, so an overlap would have changed the last
    // weight.
    EXPECT_EQ(4.0f, record->weights[4]);

    MemFree(block, kMemDefault);
    EXPECT_EQ(before, owner->GetAllocationCount());
}

TEST(BatchAllocator, FailedCommitClearsTheAbsolutePointers)
{
    // Starts as a non-null value so that the clearing by Commit can be seen; the request is 8 GiB.
    char* huge = reinterpret_cast<char*>(1);
    BatchAllocator batch;
    batch.Allocate(huge, size_t(1) << 33);
    EXPECT_EQ(nullptr, batch.Commit(kMemDefault));
    EXPECT_EQ(nullptr, huge);
}

namespace
{
struct AssertSeen
{
    std::string text;
};

// Throwing leaves Add before it stores the entry, which is why the count is still 64 at the end.
void ThrowOnAssert(const char*, int, const char* text)
{
    throw AssertSeen {text};
}
}

TEST(BatchAllocator, MoreEntriesThanItHoldsIsAFatalError)
{
    const plat::AssertHook previous = plat::SetAssertHook(ThrowOnAssert);
    BatchAllocator batch;
    char* pointers[BatchAllocator::kMaxEntries + 1];
    for (int i = 0; i < BatchAllocator::kMaxEntries; ++i)
        batch.Allocate(pointers[i], 1);
    try
    {
        batch.Allocate(pointers[BatchAllocator::kMaxEntries], 1);
        ADD_FAILURE();
    }
    catch (const AssertSeen& seen)
    {
        EXPECT_EQ("BatchAllocator holds at most 64 entries", seen.text);
    }
    try
    {
        BatchAllocator other;
        // In an empty batch even parent 0 is not an earlier entry, since 0 >= 0.
        other.AllocateField<int>(0, 0, 1);
        ADD_FAILURE();
    }
    catch (const AssertSeen& seen)
    {
        EXPECT_EQ("BatchAllocator parent must be an earlier entry", seen.text);
    }
    // The hook is global to the process, so the previous one is put back for later tests.
    plat::SetAssertHook(previous);
    EXPECT_EQ(BatchAllocator::kMaxEntries, batch.GetEntryCount());
}
