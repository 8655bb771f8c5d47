/*
 * Checks that the block writer allocates, keeps, trims and reuses its blocks as expected, and that
 * the block reader gives back what was written. Some tests lock blocks directly to see the list
 * grow, others write through BinaryWriteTransfer as serialization code does. The last one makes
 * the full round trip, from transfer to blocks and back, then reads and locks at block borders.
 */
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"

#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Writes size consecutive byte values beginning at first, wrapping after 255, and finishes, so
// that the writer records the size and trims its blocks.
void WriteBytes(BlockMemoryCacheWriter& writer, size_t size, uint8_t first)
{
    BinaryWriteTransfer write(writer, 0);
    for (size_t i = 0; i < size; ++i)
    {
        uint8_t value = static_cast<uint8_t>(first + i);
        write.Transfer(value, "b");
    }
    EXPECT_TRUE(write.Finish());
}

TEST(BlockMemoryCacheWriter, FinishingKeepsOneBlockMoreThanTheWholeBlocks)
{
    // The count is size / 256 + 1 in whole numbers: 255 gives 0 + 1, 256 gives 1 + 1 and 1000
    // gives 3 + 1. An exact multiple therefore keeps an extra block with no data in it.
    const struct
    {
        size_t size;
        size_t blocks;
    } cases[] = {{0, 1}, {255, 1}, {256, 2}, {1000, 4}};
    for (const auto& c : cases)
    {
        BlockMemoryCacheWriter writer(kMemTempAlloc);
        EXPECT_TRUE(writer.CompleteWriting(c.size));
        EXPECT_EQ(c.blocks, writer.GetBlocks().size()) << c.size;
        EXPECT_EQ(c.size, writer.GetWrittenSize());
    }
}

TEST(BlockMemoryCacheWriter, StartsEmptyWithRoomForTwoHundredFiftySixBlocks)
{
    BlockMemoryCacheWriter writer(kMemDefault);
    EXPECT_EQ(0u, writer.GetBlocks().size());
    EXPECT_GE(writer.GetBlocks().capacity(), 256u);
    EXPECT_EQ(kMemDefault, writer.GetBlocks().get_memory_label());
    EXPECT_EQ(256u, writer.GetCacheSize());
    EXPECT_STREQ("MemoryStream", writer.GetPathName().c_str());
    EXPECT_FALSE(writer.IsFileBacked());
}

TEST(BlockMemoryCacheWriter, LockingGrowsNeverShrinksAndCountsLocks)
{
    BlockMemoryCacheWriter writer(kMemDefault);
    uint8_t* start = nullptr;
    uint8_t* end = nullptr;
    // Locking block 3 first also allocates blocks 0 to 2. The later lock of block 0 finds the list
    // long enough and only raises the count to 2.
    EXPECT_EQ(1, writer.LockCacheBlock(3, start, end));
    EXPECT_EQ(4u, writer.GetBlocks().size());
    EXPECT_EQ(writer.GetBlocks()[3], start);
    EXPECT_EQ(start + 256, end);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(start) % 16);
    EXPECT_EQ(2, writer.LockCacheBlock(0, start, end));
    EXPECT_EQ(4u, writer.GetBlocks().size());
    writer.UnlockCacheBlock(0);
    writer.UnlockCacheBlock(3);
    EXPECT_EQ(0, writer.GetLockCount());
}

TEST(BlockMemoryCacheWriter, GrowingKeepsWrittenBlocksInPlace)
{
    BlockMemoryCacheWriter writer(kMemDefault);
    uint8_t* start = nullptr;
    uint8_t* end = nullptr;
    writer.LockCacheBlock(0, start, end);
    uint8_t* first = start;
    memset(first, 0x5A, 256);
    writer.UnlockCacheBlock(0);
    // Block 300 needs 301 pointers, more than the 256 reserved at the start, so the pointer array
    // itself has to grow. Block 0 must keep both its address and its bytes.
    writer.LockCacheBlock(300, start, end);
    writer.UnlockCacheBlock(300);
    EXPECT_EQ(first, writer.GetBlocks()[0]);
    EXPECT_EQ(0x5A, first[255]);
}

TEST(BlockMemoryCacheWriter, ReusedWriterTrimsToTheNewData)
{
    BlockMemoryCacheWriter writer(kMemDefault);
    WriteBytes(writer, 1000, 0);
    EXPECT_EQ(4u, writer.GetBlocks().size());
    // The second write begins again in block 0, and 100 / 256 + 1 = 1 block remains of the four.
    // Starting at 7 tells the new bytes from the old ones, which began at 0.
    WriteBytes(writer, 100, 7);
    EXPECT_EQ(100u, writer.GetWrittenSize());
    ASSERT_EQ(1u, writer.GetBlocks().size());
    for (size_t i = 0; i < 100; ++i)
        ASSERT_EQ(static_cast<uint8_t>(7 + i), writer.GetBlocks()[0][i]) << i;
    EXPECT_EQ(0, writer.GetLockCount());
}

TEST(BlockMemoryCacheWriter, AddressOfMemoryIsRefused)
{
    ScopedLogCapture capture;
    BlockMemoryCacheWriter writer(kMemDefault);
    EXPECT_EQ(nullptr, writer.GetAddressOfMemory());
    ASSERT_EQ(1u, capture.Count());
    EXPECT_EQ("GetAddressOfMemory called on CacheWriterBase which does not support it", capture.Messages()[0]);
    EXPECT_NE(0u, capture.Logs()[0].mode & kLogModeError);
}

TEST(BlockMemoryCacheWriter, BlockReaderReadsBackAcrossBlocks)
{
    BlockMemoryCacheWriter writer(kMemDefault);
    EngineString text(700, 'x');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + i % 26);
    // Four different bytes, so a wrong byte order or a shifted read would change the value.
    int32_t tail = 0x01020304;
    {
        BinaryWriteTransfer write(writer, 0);
        write.Transfer(text, "text");
        write.Transfer(tail, "tail");
        write.Finish();
    }
    // A 4-byte length, the 700 characters and the 4-byte tail. The text ends at 704, already a
    // multiple of 4, so no padding comes before the tail.
    EXPECT_EQ(4u + 700u + 4u, writer.GetWrittenSize());

    MemoryCacherReadBlocks reader(writer.GetBlocks().data(), writer.GetWrittenSize(), 256);
    EXPECT_EQ(writer.GetWrittenSize(), reader.GetFileLength());
    EXPECT_STREQ("none", reader.GetPathName().c_str());
    EngineString readText;
    int32_t readTail = 0;
    {
        BinaryReadTransfer read(reader, 0, writer.GetWrittenSize(), 0);
        read.Transfer(readText, "text");
        read.Transfer(readTail, "tail");
        EXPECT_FALSE(read.HasOverrun());
        read.Finish();
    }
    EXPECT_TRUE(readText == text);
    EXPECT_EQ(tail, readTail);
    EXPECT_EQ(0, reader.GetLockCount());

    char piece[10] = {};
    // The text starts at byte 4, so this covers bytes 254 to 263: two from block 0 and eight from
    // block 1.
    reader.DirectRead(piece, 4 + 250, 10);
    EXPECT_EQ(0, memcmp(piece, text.c_str() + 250, 10));
    const uint8_t* start = nullptr;
    const uint8_t* end = nullptr;
    reader.LockCacheBlock(2, start, end);
    EXPECT_EQ(708u - 512u, static_cast<size_t>(end - start));
    // Block 3 would start at 768, past the 708 bytes, and the writer holds just three blocks. The
    // reader must answer null without looking up a fourth pointer.
    reader.LockCacheBlock(3, start, end);
    EXPECT_EQ(nullptr, start);
}
}
