/*
 * Exercises the read and write cursors over memory-backed readers and writers. The reads compare
 * the cursor's output with the source bytes at positions chosen around the 256-byte block borders.
 * CountingReader records how often blocks are locked and DirectRead is called, which shows the
 * path a read took as well as its result. The write test follows the buffer's size while blocks
 * are added and after finishing.
 */
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/SerializedReadCursor.h"
#include "Runtime/Serialize/SerializedWriteCursor.h"

#include <gtest/gtest.h>

namespace
{
// Neighbouring bytes differ by 7, and no value occurs twice within 256 bytes because 7 is odd, so
// a read shifted inside a block is noticed.
dynamic_array<uint8_t> Counting(size_t size)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    for (size_t i = 0; i < size; ++i)
        bytes.push_back(static_cast<uint8_t>(i * 7 + 3));
    return bytes;
}

// Counts the reader's calls, to see which path a read takes.
class CountingReader : public MemoryCacheReader
{
public:
    using MemoryCacheReader::MemoryCacheReader;
    // Counts the call and then forwards it, so the cursor still gets real data.
    void DirectRead(void* destination, uint64_t position, size_t size) override
    {
        ++readAtCalls;
        readAtBytes += size;
        MemoryCacheReader::DirectRead(destination, position, size);
    }
    void LockCacheBlock(size_t block, const uint8_t*& start, const uint8_t*& end) override
    {
        ++locks;
        MemoryCacheReader::LockCacheBlock(block, start, end);
    }
    int readAtCalls = 0;
    size_t readAtBytes = 0;
    int locks = 0;
};
}

TEST(Cache, MemoryReaderBlocks)
{
    const dynamic_array<uint8_t> bytes = Counting(600);
    MemoryCacheReader reader(bytes);
    EXPECT_EQ(256u, reader.GetCacheSize());
    EXPECT_EQ(600u, reader.GetFileLength());
    EXPECT_EQ(EngineString("MemoryStream"), reader.GetPathName());
    EXPECT_EQ(bytes.data(), reader.GetAddressOfMemory());
    const uint8_t* start = nullptr;
    const uint8_t* end = nullptr;
    reader.LockCacheBlock(2, start, end);
    EXPECT_EQ(bytes.data() + 512, start);
    // 600 bytes fill blocks 0 and 1 and leave 600 - 512 = 88 for block 2.
    EXPECT_EQ(88, end - start);
    reader.LockCacheBlock(3, start, end);
    EXPECT_EQ(nullptr, start);
    // The lock of block 3 answered null but still counts, so it is unlocked below like the other.
    EXPECT_EQ(2, reader.GetLockCount());
    reader.UnlockCacheBlock(3);
    reader.UnlockCacheBlock(2);
    EXPECT_EQ(0, reader.GetLockCount());
}

TEST(Cache, ReadsAcrossBlocksGiveTheSameBytes)
{
    const dynamic_array<uint8_t> bytes = Counting(5000);
    // The sizes lie below, at and above one block, up to several blocks. The positions include a
    // block start, the last byte of a block and 252, where a 4-byte read ends exactly at the
    // border.
    for (size_t size : {size_t(1), size_t(4), size_t(8), size_t(255), size_t(256), size_t(257), size_t(3000)})
        for (uint64_t position : {uint64_t(0), uint64_t(252), uint64_t(255), uint64_t(256), uint64_t(1000)})
        {
            CountingReader reader(bytes);
            SerializedReadCursor cursor;
            cursor.Init(reader, 0, bytes.size());
            cursor.Seek(position);
            std::vector<uint8_t> out(size);
            cursor.Read(out.data(), size);
            EXPECT_EQ(0, memcmp(out.data(), bytes.data() + position, size)) << size << " at " << position;
            EXPECT_EQ(position + size, cursor.GetPosition());
            EXPECT_FALSE(cursor.IsPastEnd());
        }
}

TEST(Cache, ReadEndingAtABlockEndStaysOnTheFastPath)
{
    const dynamic_array<uint8_t> bytes = Counting(1024);
    CountingReader reader(bytes);
    SerializedReadCursor cursor;
    cursor.Init(reader, 0, bytes.size());
    uint8_t out[256];
    // Leaves 4 bytes of block 0, exactly one word. Reading that word must not lock block 1 early;
    // the word after it, at 256, has to.
    cursor.Read(out, 252);
    uint32_t word = 0;
    cursor.ReadValue(word);
    EXPECT_EQ(1, reader.locks);
    cursor.ReadValue(word);
    EXPECT_EQ(2, reader.locks);
    uint32_t expected;
    memcpy(&expected, bytes.data() + 256, 4);
    EXPECT_EQ(expected, word);
}

TEST(Cache, LargeReadsCopyWholeBlocksInOnePiece)
{
    const dynamic_array<uint8_t> bytes = Counting(8192);
    CountingReader reader(bytes);
    SerializedReadCursor cursor;
    cursor.Init(reader, 0, bytes.size());
    cursor.Seek(100);
    std::vector<uint8_t> out(4000);
    cursor.Read(out.data(), out.size());
    // The range 100 to 4100 takes 156 bytes from block 0, fifteen whole blocks (256 to 4096) and 4
    // bytes from block 16. The whole blocks must arrive through a single DirectRead.
    EXPECT_EQ(1, reader.readAtCalls);
    EXPECT_EQ(0, memcmp(out.data(), bytes.data() + 100, out.size()));
    // A partial block at either end may be copied separately, so up to two blocks' worth of bytes
    // can be missing from the count.
    EXPECT_GE(reader.readAtBytes, 4000u - 2 * 256);
}

TEST(Cache, ReadingPastTheEndGivesZerosAndOneMessage)
{
    const dynamic_array<uint8_t> bytes = Counting(290);
    MemoryCacheReader reader(bytes);
    SerializedReadCursor cursor;
    cursor.Init(reader, 0, 290);
    ScopedLogCapture log;
    uint8_t out[32];
    // Only 10 of the 16 bytes asked for exist, yet the whole result must be zeros, not 10 real
    // bytes followed by zeros.
    cursor.Seek(280);
    cursor.Read(out, 16);
    for (uint8_t byte : std::vector<uint8_t>(out, out + 16))
        EXPECT_EQ(0, byte);
    EXPECT_TRUE(cursor.IsPastEnd());
    // Both the data's length and the range's end are passed: each check reports.
    ASSERT_EQ(2u, log.Messages().size());
    EXPECT_EQ("The file 'MemoryStream' is corrupted! Remove it and launch zizav again!\n[Position out of bounds!]", log.Messages()[0]);
    EXPECT_EQ(0x8011u, log.Logs()[0].mode);
    // Later slow-path reads give zeros without a new message.
    cursor.Read(out, 32);
    EXPECT_EQ(0, out[0]);
    EXPECT_EQ(2u, log.Messages().size());
}

TEST(Cache, WriterGrowsByBlocksAndFinishesAtTheWrittenSize)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter writer(bytes);
    SerializedWriteCursor cursor;
    cursor.Init(writer);
    const dynamic_array<uint8_t> source = Counting(300);
    cursor.Write(source.data(), 100);
    // This write runs from 100 to 300 and so crosses into the second block. The buffer then holds
    // two whole blocks, 512 bytes, until Finish cuts both its size and its capacity to 300.
    cursor.Write(source.data() + 100, 200);
    EXPECT_EQ(300u, cursor.GetPosition());
    EXPECT_EQ(512u, bytes.size());
    EXPECT_TRUE(cursor.Finish());
    ASSERT_EQ(300u, bytes.size());
    EXPECT_EQ(300u, bytes.capacity());
    EXPECT_EQ(0, memcmp(bytes.data(), source.data(), 300));

    dynamic_array<uint8_t> appended(kMemTempAlloc);
    SerializedWriteCursor append;
    // Appending needs no writer object: the cursor adds to the array directly. Three bytes are
    // padded by Align with one zero to reach a multiple of 4.
    append.InitAppending(appended);
    append.Write(source.data(), 3);
    append.Align();
    EXPECT_EQ(4u, appended.size());
    EXPECT_EQ(0, appended[3]);
}

// Two bytes at a position, inside a block, straddling two and before the current one.
TEST(Cache, PositionedHalfWordReadsAcrossBlocksGiveTheSameValue)
{
    const dynamic_array<uint8_t> bytes = Counting(1024);
    // At 255 and 511 the two bytes lie in different blocks, at 254 they end exactly with block 0,
    // and 1022 reads the last two bytes of the data.
    for (uint64_t position : {uint64_t(0), uint64_t(100), uint64_t(254), uint64_t(255), uint64_t(511), uint64_t(701), uint64_t(1022)})
    {
        CountingReader reader(bytes);
        SerializedReadCursor cursor;
        cursor.Init(reader, 0, bytes.size());
        // 700 lies in block 2 (512 to 767): position 701 is in that block, 1022 in a later one,
        // and the others in earlier ones.
        cursor.Seek(700);
        uint16_t half = 0;
        cursor.ReadUInt16At(half, position);
        uint16_t expected;
        memcpy(&expected, bytes.data() + position, 2);
        EXPECT_EQ(expected, half) << position;
        EXPECT_EQ(position + 2, cursor.GetPosition()) << position;
        EXPECT_FALSE(cursor.IsPastEnd());
    }
}

// A word at a position, inside a block and straddling two: the same bytes as a plain read, the
// cursor left after them.
TEST(Cache, PositionedWordReadsAcrossBlocksGiveTheSameValue)
{
    const dynamic_array<uint8_t> bytes = Counting(1024);
    // 253 and 255 straddle the border at 256 with three bytes and one byte before it, 510
    // straddles 512 with two on each side, and 252 ends exactly at 256.
    for (uint64_t position : {uint64_t(0), uint64_t(100), uint64_t(252), uint64_t(253), uint64_t(255), uint64_t(510), uint64_t(600)})
    {
        CountingReader reader(bytes);
        SerializedReadCursor cursor;
        cursor.Init(reader, 0, bytes.size());
        // Start in a later block so that reads before the current block take the refill path.
        cursor.Seek(700);
        uint32_t word = 0;
        cursor.ReadUInt32At(word, position);
        uint32_t expected;
        memcpy(&expected, bytes.data() + position, 4);
        EXPECT_EQ(expected, word) << position;
        EXPECT_EQ(position + 4, cursor.GetPosition()) << position;
        EXPECT_FALSE(cursor.IsPastEnd());
    }
}
