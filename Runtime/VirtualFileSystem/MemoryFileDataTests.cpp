/*
 * Checks the memory file data classes through their public calls: the single buffer, the block
 * table and the ring buffer. The first tests cover short writes, gaps, cloning and truncation,
 * using small sizes that put the edges at known offsets. The ring tests cover when bytes become
 * readable, how releasing them makes room, and a writer and a reader running on two threads.
 */
#include "Runtime/VirtualFileSystem/MemoryFileData.h"
#include "Runtime/VirtualFileSystem/RingBufferMemoryFileData.h"

#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Gives the object's reference back when the test ends, even when a failed ASSERT leaves it early.
template<class T, class... Arguments>
struct DataHolder
{
    T* data;
    explicit DataHolder(Arguments... arguments)
        : data(NewSharedObject<T>(kMemFile, arguments...)) {}
    ~DataHolder() { data->Release(); }
    T* operator->() { return data; }
};

std::string ReadAll(MemoryFileData& data)
{
    // The '?' filler keeps bytes that a read failed to fill from passing as zeros, and the resize
    // makes a short read show as a shorter string.
    std::string text(size_t(data.Size()), '?');
    text.resize(size_t(data.ReadAt(0, text.size(), text.data())));
    return text;
}
}

TEST(SingleBlockMemoryFileData, ACallersBufferTakesNoMoreThanItsSizeAndIsNotCopied)
{
    char buffer[100] = {};
    SingleBlockMemoryFileData* data = NewSharedObject<SingleBlockMemoryFileData>(kMemFile, buffer, sizeof(buffer), false);
    // The buffer starts out counting as 100 bytes of content; this empties it but leaves its
    // capacity.
    data->SetLength(0);
    std::vector<char> big(150, 'x');
    EXPECT_EQ(data->WriteAt(0, big.size(), big.data()), 100u);
    EXPECT_EQ(data->WriteAt(100, 1, "y"), 0u);
    EXPECT_EQ(buffer[99], 'x');
    EXPECT_EQ(data->Size(), 100u);
    data->Release();
}

TEST(SingleBlockMemoryFileData, ReadsPastTheSizeGiveNothingAndWritesGrowAnOwnedBuffer)
{
    DataHolder<SingleBlockMemoryFileData> data;
    EXPECT_EQ(data->WriteAt(0, 5, "hello"), 5u);
    EXPECT_EQ(data->WriteAt(10, 3, "end"), 3u);
    EXPECT_EQ(data->Size(), 13u);
    char out[4] = {};
    EXPECT_EQ(data->ReadAt(14, 4, out), 0u);
    // The size is 13, so only 2 bytes remain from 11, while 14 above lies past the end.
    EXPECT_EQ(data->ReadAt(11, 4, out), 2u);
    // The explicit length is needed because the literal contains zeros, at which a plain C string
    // would end.
    EXPECT_EQ(ReadAll(*data.data), std::string("hello\0\0\0\0\0end", 13));
    MemoryFileData* copy = data->Clone();
    data->WriteAt(0, 1, "J");
    EXPECT_EQ(ReadAll(*copy).substr(0, 5), "hello");
    copy->Release();
}

TEST(MultiBlocksMemoryFileData, AHoleWrittenPastTheEndReadsAsZeros)
{
    DataHolder<MultiBlocksMemoryFileData, uint32_t> data(16);
    data->WriteAt(0, 4, "abcd");
    // Position 70 falls in block 4, so blocks 1 to 3 are never allocated.
    data->WriteAt(70, 2, "yz");
    EXPECT_EQ(data->Size(), 72u);
    std::string all = ReadAll(*data.data);
    EXPECT_EQ(all.substr(0, 4), "abcd");
    EXPECT_EQ(all.substr(4, 66), std::string(66, '\0'));
    EXPECT_EQ(all.substr(70), "yz");

    void* contiguous = nullptr;
    // 72 bytes span several 16-byte blocks, so this takes the path that builds a temporary copy.
    ASSERT_TRUE(data->LockContiguous(&contiguous));
    EXPECT_EQ(std::memcmp(contiguous, all.data(), all.size()), 0);
    data->UnlockContiguous(contiguous);
}

TEST(MultiBlocksMemoryFileData, BytesCutOffDoNotReturnWhenTheFileGrowsAgain)
{
    DataHolder<MultiBlocksMemoryFileData, uint32_t> data(16);
    data->WriteAt(0, 10, "0123456789");
    data->SetLength(4);
    // Growing to 10 again must show zeros at 4 to 8, not the old "45678".
    data->WriteAt(9, 1, "!");
    EXPECT_EQ(ReadAll(*data.data), std::string("0123\0\0\0\0\0!", 10));
}

TEST(RingBufferMemoryFileData, ReleasedBytesReadAsNothingAndTheTailWaitsForTheEndOfInput)
{
    DataHolder<RingBufferMemoryFileData> ring;
    std::vector<uint8_t> bytes(RingBufferMemoryFileData::kBlockSize + 10);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7);
    EXPECT_EQ(ring->WriteAt(0, bytes.size(), bytes.data()), bytes.size());
    // Only the full block is published.
    EXPECT_EQ(ring->Size(), RingBufferMemoryFileData::kBlockSize);
    uint8_t out[20];
    EXPECT_EQ(ring->ReadAt(RingBufferMemoryFileData::kBlockSize - 5, 20, out), 5u);
    ring->FinishInput();
    // The end of input publishes the 10 leftover bytes, so the same read now gets 5 + 10.
    EXPECT_EQ(ring->ReadAt(RingBufferMemoryFileData::kBlockSize - 5, 20, out), 15u);
    EXPECT_EQ(std::memcmp(out, bytes.data() + RingBufferMemoryFileData::kBlockSize - 5, 15), 0);
    EXPECT_EQ(ring->WriteAt(0, 1, "x"), 0u);

    ring->ReleaseUpTo(RingBufferMemoryFileData::kBlockSize);
    EXPECT_EQ(ring->ReadAt(0, 4, out), 0u);
    EXPECT_EQ(ring->ReadAt(RingBufferMemoryFileData::kBlockSize, 4, out), 4u);
    EXPECT_EQ(ring->Clone(), nullptr);
    void* contiguous = nullptr;
    EXPECT_FALSE(ring->LockContiguous(&contiguous));
}

TEST(RingBufferMemoryFileData, ABoundedRingWritesShortWithoutBlocking)
{
    DataHolder<RingBufferMemoryFileData> ring;
    ring->SetUnbounded(false);
    std::vector<uint8_t> bytes(RingBufferMemoryFileData::kBlockSize * 6);
    EXPECT_EQ(ring->WriteAt(0, bytes.size(), bytes.data()), RingBufferMemoryFileData::kBlockSize * 4);
    // Giving back two of the four blocks makes room for exactly two more.
    ring->ReleaseUpTo(RingBufferMemoryFileData::kBlockSize * 2);
    EXPECT_EQ(ring->WriteAt(0, bytes.size(), bytes.data()), RingBufferMemoryFileData::kBlockSize * 2);
}

TEST(RingBufferMemoryFileData, ABlockingReaderWaitsUntilTheWriterPublishes)
{
    DataHolder<RingBufferMemoryFileData> ring;
    ring->SetBlocking(true);
    ring->SetUnbounded(false);
    const size_t total = RingBufferMemoryFileData::kBlockSize * 9 + 123;
    // The pattern repeats every 251 bytes, so data from a wrong offset differs unless the shift is
    // a multiple of that.
    std::vector<uint8_t> bytes(total);
    for (size_t i = 0; i < total; ++i)
        bytes[i] = uint8_t(i % 251);
    struct Reader
    {
        RingBufferMemoryFileData* ring;
        std::vector<uint8_t> got;
        static void* Run(void* self)
        {
            Reader& reader = *static_cast<Reader*>(self);
            uint8_t piece[5000];
            for (;;)
            {
                // The next position is the number of bytes already received; a count of 0 is taken
                // as the end of input.
                const uint64_t count = reader.ring->ReadAt(reader.got.size(), sizeof(piece), piece);
                if (count == 0)
                    return nullptr;
                reader.got.insert(reader.got.end(), piece, piece + count);
                // Releasing only after the copy lets the writer reuse blocks that are no longer
                // needed.
                reader.ring->ReleaseUpTo(reader.got.size());
            }
        }
    } reader {ring.data, {}};
    Thread thread;
    // The reader has to be running before the write, which otherwise would wait for blocks no one
    // releases.
    thread.Run(&Reader::Run, &reader);
    // The writer waits for blocks to come back: four blocks carry all ten.
    EXPECT_EQ(ring->WriteAt(0, total, bytes.data()), total);
    // Has to precede the wait: it publishes the last 123 bytes and lets the reader see the end and
    // leave its loop.
    ring->FinishInput();
    thread.WaitForExit();
    EXPECT_EQ(reader.got, bytes);
}
