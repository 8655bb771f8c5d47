/*
 * Runs the converter over archives built in memory and checks the file it leaves in a temporary
 * folder. The listener begins the output from the header callback and counts its calls, while the
 * fixture feeds the input in pieces of a chosen size and reads the result back through an archive
 * reader. The cases cover plain copying, rewriting, refusal by the listener, input that is no
 * archive, progress figures and bytes that follow the archive, with and without a worker.
 */
#include "Runtime/Archive/ArchiveStorageConverter.h"

#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/Archive/ArchiveTesting.h"
#include "Runtime/Files/FilesTesting.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/VirtualFileSystem/RingBufferMemoryFileData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>

using namespace ArchiveTesting;

namespace
{
// Begins the output in OnHeaderReady, as the bundle load does.
class OutputListener : public IArchiveStorageConverterListener
{
public:
    std::string path;
    int compression = kCompressionLz4;
    bool refuseDirectory = false;
    int headers = 0;
    int directories = 0;

    // The header is parsed and no output exists at this point, which is what BeginOutput()
    // demands. The chunk size of 32768 is what the block counts in the tests are based on.
    bool OnHeaderReady(ArchiveStorageConverter& converter, ArchiveStorageReader&) override
    {
        ++headers;
        return converter.BeginOutput(path.c_str(), compression, 32768);
    }
    bool OnDirectoryReady(ArchiveStorageConverter&, ArchiveStorageReader&) override
    {
        ++directories;
        return !refuseDirectory;
    }
};

Bytes ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One block shared by two nodes, the second taking its last 100 bytes: for a size of 1000 the
// nodes cover 0 to 899 and 900 to 999. The size must be at least 100, or the subtraction wraps.
ArchiveLayout TwoNodeLayout(int kind, bool streamed, size_t size)
{
    ArchiveLayout layout;
    layout.blocks.push_back(Block {Pattern(size, 7), kind, streamed});
    layout.nodes.push_back(Node {"CAB-parts", 0, size - 100, kArchiveNodeSerializedFile});
    layout.nodes.push_back(Node {"CAB-parts.resS", size - 100, 100, 0});
    return layout;
}

class ArchiveStorageConverterTests : public ::testing::Test
{
protected:
    FilesTesting::TempFolder folder;
    OutputListener listener;

    void SetUp() override { listener.path = folder.path + "/__data"; }

    // Feeds the bytes in pieces of `piece`, then finishes.
    bool Convert(const Bytes& input, size_t piece, bool useThread, uint32_t* crc, bool* recompressed = nullptr)
    {
        // The converter lives only for this call, so its worker is joined and its output closed
        // before the caller looks at the file.
        ArchiveStorageConverter converter(&listener, useThread);
        for (size_t at = 0; at < input.size(); at += piece)
            if (converter.AddInput(input.data() + at, std::min(piece, input.size() - at)) < 0)
                return false;
        const bool finished = converter.Finish(crc);
        // Asked after Finish(), because the writer stays in place until the converter is
        // destroyed.
        if (recompressed != nullptr)
            *recompressed = converter.IsRecompressing();
        return finished;
    }

    // The nodes' bytes read back through a reader of the output.
    Bytes ReadBack(std::vector<ArchiveStorageBlock>* blocks = nullptr, uint32_t* flags = nullptr)
    {
        ArchiveStorageReader* reader = NewSharedObject<ArchiveStorageReader>(kMemFile);
        Bytes all;
        // If the output cannot be opened the result stays empty, and the caller's comparison with
        // the expected bytes fails.
        if (reader->Open(EngineString(listener.path.c_str()), false) == 0)
        {
            all.resize(size_t(reader->GetUncompressedSize()));
            uint64_t read = 0;
            reader->Read(0, all.size(), all.data(), &read);
            all.resize(size_t(read));
            EXPECT_EQ(reader->GetNodes().size(), 2u);
            if (blocks != nullptr)
                *blocks = reader->GetBlocks();
            if (flags != nullptr)
                *flags = reader->GetHeader().flags;
            // Gives back the open count that a successful Open() leaves with its caller; the
            // Release() below then drops the reader itself.
            reader->ReleaseFile();
        }
        reader->Release();
        return all;
    }
};
}

TEST_F(ArchiveStorageConverterTests, BlocksThatAlreadyHaveTheWantedKindAreCopiedAsTheyAre)
{
    // LZ4HC input with LZ4 wanted: the kinds differ, yet NeedsRecompression() accepts the pair, so
    // the output must equal the input byte for byte.
    ArchiveLayout layout = TwoNodeLayout(kCompressionLz4HC, false, 50000);
    const Bytes input = BuildArchive(layout);
    for (bool useThread : {false, true})
    {
        // Both start at the opposite of the expected value, so the checks fail if the converter
        // leaves them unwritten.
        uint32_t crc = 1;
        bool recompressed = true;
        ASSERT_TRUE(Convert(input, input.size(), useThread, &crc, &recompressed)) << useThread;
        EXPECT_FALSE(recompressed);
        EXPECT_EQ(crc, 0u);
        EXPECT_EQ(ReadFileBytes(listener.path), input);
    }
    // One directory report for each of the two conversions, as the listener is shared between
    // them.
    EXPECT_EQ(listener.directories, 2);
}

TEST_F(ArchiveStorageConverterTests, AStreamedLzmaBlockIsWrittenAgainInLz4ChunksWithTheInfoAtTheEnd)
{
    ArchiveLayout layout = TwoNodeLayout(kCompressionLzma, true, 100000);
    const Bytes input = BuildArchive(layout);
    uint32_t crc = 1;
    bool recompressed = false;
    ASSERT_TRUE(Convert(input, input.size(), false, &crc, &recompressed));
    EXPECT_TRUE(recompressed);
    std::vector<ArchiveStorageBlock> blocks;
    uint32_t flags = 0;
    EXPECT_EQ(ReadBack(&blocks, &flags), Concatenated(layout));
    EXPECT_TRUE(flags & kArchiveBlocksInfoAtEnd);
    // 100000 bytes in chunks of 32768 give three full blocks and a fourth of 1696 bytes.
    ASSERT_EQ(blocks.size(), 4u);
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        EXPECT_EQ(blocks[i].uncompressedSize, i < 3 ? 32768u : 100000u - 3 * 32768u);
        EXPECT_EQ(blocks[i].flags & kArchiveCompressionMask, kCompressionLz4);
    }
}

TEST_F(ArchiveStorageConverterTests, FeedingOneByteAtATimeOrOnAThreadGivesTheSameOutput)
{
    ArchiveLayout layout = TwoNodeLayout(kCompressionLzma, true, 40000);
    // The second block is stored uncompressed, and the second node grows from 100 to 70100 bytes.
    // It starts at 39900 and so runs across the block boundary at 40000.
    layout.blocks.push_back(Block {Pattern(70000, 2), kCompressionNone, false});
    layout.nodes[1].size += 70000;
    const Bytes input = BuildArchive(layout);
    uint32_t crc = 0;
    ASSERT_TRUE(Convert(input, input.size(), false, &crc));
    // The output of the single-piece run serves as the reference for the other two.
    const Bytes whole = ReadFileBytes(listener.path);
    // One byte at a time makes the conversion stop and resume at many points, before and after the
    // header is known.
    ASSERT_TRUE(Convert(input, 1, false, &crc));
    EXPECT_EQ(ReadFileBytes(listener.path), whole);
    // Pieces of 5000 bytes do not line up with the 32768-byte chunks, so the worker has to put
    // chunks together from several pieces.
    ASSERT_TRUE(Convert(input, 5000, true, &crc));
    EXPECT_EQ(ReadFileBytes(listener.path), whole);
    EXPECT_EQ(ReadBack(), Concatenated(layout));
}

TEST_F(ArchiveStorageConverterTests, AListenerThatRefusesTheDirectoryStopsTheConversion)
{
    listener.refuseDirectory = true;
    const Bytes input = BuildArchive(TwoNodeLayout(kCompressionLz4, false, 1000));
    ArchiveStorageConverter converter(&listener, false);
    // Nothing is published before a ring block is full or the input ends.
    EXPECT_EQ(converter.AddInput(input.data(), input.size()), ArchiveStorageConverter::kStatusNeedsInput);
    uint32_t crc = 0;
    // Ending the input publishes the archive. The step inside Finish() then parses the header,
    // begins the copy and stops at the refused directory.
    EXPECT_FALSE(converter.Finish(&crc));
    EXPECT_EQ(listener.directories, 1);
}

TEST_F(ArchiveStorageConverterTests, BytesThatAreNoArchiveFailTheFinishAndEveryLaterInput)
{
    // Less than a ring block: nothing reaches the thread before the input ends.
    Bytes junk = Pattern(1000, 1);
    // The junk makes the header parser log an error, which is expected here.
    ScopedLogCapture log;
    ArchiveStorageConverter converter(&listener, true);
    // With a worker, kStatusDone only says that the bytes were taken in; they have not been looked
    // at yet.
    EXPECT_EQ(converter.AddInput(junk.data(), junk.size()), ArchiveStorageConverter::kStatusDone);
    uint32_t crc = 0;
    EXPECT_FALSE(converter.Finish(&crc));
    // Refused without touching the ring, since the input has ended and the conversion is marked as
    // failed.
    EXPECT_EQ(converter.AddInput(junk.data(), 10), ArchiveStorageConverter::kStatusFailed);
    EXPECT_EQ(listener.headers, 0);
}

TEST_F(ArchiveStorageConverterTests, ExpectedSizeAndProgressFollowTheHeader)
{
    const Bytes input = BuildArchive(TwoNodeLayout(kCompressionLz4, false, 1000));
    ArchiveStorageConverter converter(&listener, false);
    // Before the header is known the size is reported as 0, and so is the progress, although there
    // is no total to divide by.
    EXPECT_EQ(converter.GetExpectedOutputSize(), 0u);
    EXPECT_EQ(converter.GetProgress(), 0.0f);
    converter.AddInput(input.data(), input.size());
    uint32_t crc = 0;
    ASSERT_TRUE(converter.Finish(&crc));
    EXPECT_EQ(converter.GetProgress(), 1.0f);
    // When copying, the total is already the whole archive and the sizes of header and directory
    // are added on top, so the estimate cannot fall below the input.
    EXPECT_GE(converter.GetExpectedOutputSize(), input.size());
}

// Bytes after the archive are not read, and the converting thread's ring is bounded: once the
// archive is converted they must not leave the producer waiting for room forever.
TEST_F(ArchiveStorageConverterTests, BytesAfterAConvertedArchiveDoNotStopTheProducer)
{
    const Bytes archive = BuildArchive(TwoNodeLayout(kCompressionLzma, true, 40000));
    // The archive's last ring block is published once full.
    Bytes first = archive;
    // Pads with zeros to the next whole number of ring blocks: 2.3 blocks become 3, and exactly 2
    // also become 3. The archive's end is thereby published without ending the input.
    first.resize((archive.size() / RingBufferMemoryFileData::kBlockSize + 1) * RingBufferMemoryFileData::kBlockSize, 0);
    const Bytes trailing = Pattern(64 * RingBufferMemoryFileData::kBlockSize, 3);
    ArchiveStorageConverter converter(&listener, true);
    ASSERT_EQ(converter.AddInput(first.data(), first.size()), ArchiveStorageConverter::kStatusDone);
    // Polls for about ten seconds at most, since the worker offers no event to wait for.
    for (int i = 0; i < 2000 && converter.GetProgress() < 1.0f; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(converter.GetProgress(), 1.0f);
    // The ring gets its limit only when a worker rewrites the archive, so a plain copy would not
    // exercise the case.
    ASSERT_TRUE(converter.IsRecompressing());

    // Fed from another thread, so that a producer stuck in the ring shows up as a timeout here.
    std::future<int> fed = std::async(std::launch::async, [&] { return converter.AddInput(trailing.data(), trailing.size()); });
    if (fed.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
    {
        std::fprintf(stderr, "the producer still waits for room in the ring\n");
        // Returning would not help: the future of std::async waits for its task when destroyed, so
        // the test would hang there instead of failing.
        std::abort();
    }
    EXPECT_NE(fed.get(), ArchiveStorageConverter::kStatusFailed);
    uint32_t crc = 0;
    // The step that Finish() runs finds everything converted and reports done again; the trailing
    // bytes must not have turned that into a failure.
    ASSERT_TRUE(converter.Finish(&crc));
    EXPECT_EQ(ReadBack(), Concatenated(TwoNodeLayout(kCompressionLzma, true, 40000)));
}
