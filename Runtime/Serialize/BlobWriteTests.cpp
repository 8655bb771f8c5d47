/*
 * Checks the exact bytes BlobWrite produces for small headers that point to int arrays. WriteArray
 * fills one count and pointer in the open structure and appends the array behind it, and its
 * record can then be passed to FoldDuplicate. ReadOffset reads in the machine's own byte order, so
 * the big-endian test looks at single bytes instead.
 */
#include "Runtime/Serialize/BlobWrite.h"
#include "Runtime/Serialize/TransferBase.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
int64_t ReadOffset(const dynamic_array<uint8_t>& bytes, uint32_t position, size_t width)
{
    if (width == 8)
    {
        int64_t value;
        memcpy(&value, bytes.data() + position, 8);
        return value;
    }
    int32_t value;
    memcpy(&value, bytes.data() + position, 4);
    return value;
}

// A header { count, pointer } followed by the pointed-to array of int values.
BlobWrite::OffsetPointerRecord WriteArray(BlobWrite& blob, const int32_t* values, int32_t count)
{
    blob.WriteValue(&count, 4);
    BlobWrite::OffsetPointerRecord record;
    // The alignment must match the one given to BeginStructure below, or the offset could miss the
    // array.
    blob.WriteOffsetPointer(count != 0, &record, 4);
    if (count != 0)
    {
        blob.BeginStructure(static_cast<size_t>(count) * 4, values, 4);
        for (int32_t i = 0; i < count; ++i)
            blob.WriteValue(&values[i], 4);
        blob.EndStructure();
    }
    return record;
}
}

TEST(BlobWrite, NullPointerIsZeroWithAnEmptyRecord)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BlobWrite blob(0, bytes);
    blob.BeginStructure(8, nullptr, 4);
    // The null array is never read, since a count of 0 skips the pointee.
    const BlobWrite::OffsetPointerRecord record = WriteArray(blob, nullptr, 0);
    EXPECT_EQ(BlobWrite::kNoTarget, record.pointerPosition);
    EXPECT_EQ(BlobWrite::kNoTarget, record.targetPosition);
    EXPECT_EQ(BlobWrite::kNoTarget, record.lengthBefore);
    EXPECT_EQ(0, ReadOffset(bytes, 4, 4));
    // Only the header remains: 4 bytes of count and 4 of pointer.
    EXPECT_EQ(8u, bytes.size());
    EXPECT_EQ(0u, blob.GetFlags());
    EXPECT_EQ(&blob, &blob.GetSelf());
}

TEST(BlobWrite, OffsetWidthFollowsTheTargetPlatform)
{
    const int32_t values[] = {7, 8};
    for (int32_t platform : {-2, 19, 24, 25, 9})
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        BlobWrite blob(0, bytes, platform);
        const size_t width = blob.Uses64BitOffsets() ? 8 : 4;
        EXPECT_EQ(platform == 19 || platform == 24 || platform == 25, width == 8) << platform;
        // With 4-byte offsets the header takes 8 bytes, the stored offset is 4 and the total 16;
        // with 8-byte offsets these are 12, 8 and 20.
        blob.BeginStructure(4 + width, nullptr, 4);
        WriteArray(blob, values, 2);
        // The pointee follows the header; the offset counts from the pointer itself.
        EXPECT_EQ(static_cast<int64_t>(4 + width - 4), ReadOffset(bytes, 4, width)) << platform;
        EXPECT_EQ(4 + width + 8, bytes.size());
    }
}

TEST(BlobWrite, BigEndianTargetsSwapValuesAndOffsets)
{
    const int32_t values[] = {0x01020304};
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BlobWrite blob(kSwapEndianess, bytes, 19);
    // The count takes bytes 0 to 3, the offset 4 to 11 and the array's one value 12 to 15.
    blob.BeginStructure(12, nullptr, 4);
    WriteArray(blob, values, 1);
    EXPECT_EQ(0, bytes[0]);
    EXPECT_EQ(1, bytes[3]);
    // Offset 8 as a big-endian 64-bit value: the high word first.
    EXPECT_EQ(0, bytes[4]);
    EXPECT_EQ(8, bytes[11]);
    // The value's highest byte, 0x01, comes first and its lowest, 0x04, last.
    EXPECT_EQ(1, bytes[12]);
    EXPECT_EQ(4, bytes[15]);
}

TEST(BlobWrite, FoldingKeepsOneCopyOfIdenticalSubArrays)
{
    const int32_t values[] = {3, 1, 4};
    for (bool fold : {false, true})
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        BlobWrite blob(0, bytes);
        blob.SetFoldDuplicates(fold);
        // Room for two headers, with counts at 0 and 8 and pointers at 4 and 12.
        blob.BeginStructure(16, nullptr, 4);
        const BlobWrite::OffsetPointerRecord first = WriteArray(blob, values, 3);
        // Nothing earlier equals the first array, so it stays at 16 even when folding.
        blob.FoldDuplicate(first, 4);
        const BlobWrite::OffsetPointerRecord second = WriteArray(blob, values, 3);
        blob.FoldDuplicate(second, 4);
        // The second array is appended at 28 and makes the output 40 bytes long. Folding finds the
        // equal 12 bytes at 16 and cuts the output back to 28.
        EXPECT_EQ(fold ? 28u : 40u, bytes.size());
        const int64_t secondOffset = ReadOffset(bytes, 12, 4);
        const int32_t* target = reinterpret_cast<const int32_t*>(bytes.data() + 12 + secondOffset);
        EXPECT_EQ(4, target[2]);
        // The folded pointer at 12 holds 4 and leads to the first array at 16; unfolded it holds
        // 16 and leads to 28.
        EXPECT_EQ(fold ? 16 : 28, 12 + secondOffset);
    }
}
