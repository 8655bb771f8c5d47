/*
 * Drives ArchiveStorageWriter through whole archives and checks the results with
 * ArchiveStorageReader or against the captured error log. The tests write real files below a
 * temporary folder, except the last one, which mounts a memory store whose Close can be made to
 * report failure. The order of writer calls matters in the tests: Begin comes first, BeginBlock
 * precedes AddData, and reading starts after Finish has succeeded. Expected errors are compared as
 * full strings, so a reworded message in the writer breaks these tests.
 */
#include "Runtime/Archive/ArchiveStorageWriter.h"

#include "Runtime/Archive/ArchiveTesting.h"
#include "Runtime/Files/FilesTesting.h"
#include "Runtime/Misc/CRC32.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace ArchiveTesting;

namespace
{
class ArchiveStorageWriterTests : public ::testing::Test
{
protected:
    // googletest constructs a new fixture for each test, so each one works with its own TempFolder
    // object.
    FilesTesting::TempFolder folder;
};
}

// Writes one archive per layout with a compressible and an incompressible part, then compares
// blocks, nodes, bytes and file size with what went in.
TEST_F(ArchiveStorageWriterTests, WrittenArchiveReadsBackUnderBothLayouts)
{
    Bytes compressible = Pattern(100000, 3);
    Bytes noise(5000);
    // The multiplications scatter the byte values so that LZ4 gains nothing on them. The check
    // that the last block is stored uncompressed depends on this.
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = uint8_t((i * 2654435761u) >> 11 ^ (i * 40503u));
    for (bool infoAfterHeader : {true, false})
    {
        std::string path = folder.path + (infoAfterHeader ? "/after.zizav3d" : "/end.zizav3d");
        // Another writer's temporary of the same archive is neither written into nor removed.
        const std::string other = path + ".tmp";
        std::ofstream(other, std::ios::binary) << "another writer's";
        ArchiveStorageWriter writer;
        ASSERT_TRUE(writer.Begin(path.c_str(), infoAfterHeader));
        ASSERT_TRUE(writer.AddNode("CAB-main", kArchiveNodeSerializedFile, 0, compressible.size()));
        // Node offsets count uncompressed bytes across all blocks, so the second node starts at
        // 100000, where the first one ends.
        ASSERT_TRUE(writer.AddNode("CAB-main.resS", 0, compressible.size(), noise.size()));
        ASSERT_TRUE(writer.BeginBlock(false, kCompressionLz4, 1, 32768));
        ASSERT_TRUE(writer.AddData(compressible.data(), 1000));
        // The data arrives as 1000 and 99000 bytes, neither a multiple of 32768, so the writer has
        // to gather bytes across calls before it can cut a block.
        ASSERT_TRUE(writer.AddData(compressible.data() + 1000, compressible.size() - 1000));
        // Beginning another block without EndBlock must first flush the remainder of the previous
        // one, which becomes the short fourth block.
        ASSERT_TRUE(writer.BeginBlock(false, kCompressionLz4, 1, 0));
        ASSERT_TRUE(writer.AddData(noise.data(), noise.size()));
        // Starts at 1 so that a Finish that leaves the value untouched fails in both layouts; the
        // layout with the info at the end expects an explicit 0.
        uint32_t crc = 1;
        ASSERT_TRUE(writer.Finish(&crc));
        Bytes all = compressible;
        all.insert(all.end(), noise.begin(), noise.end());
        EXPECT_EQ(crc, infoAfterHeader ? CRC32End(CRC32Update(CRC32Begin(), all.data(), all.size())) : 0u);
        std::ifstream kept(other, std::ios::binary);
        EXPECT_EQ("another writer's", std::string(std::istreambuf_iterator<char>(kept), {}));
        size_t files = 0;
        // Counts the names that begin with the archive's path. A leftover temporary with a
        // different suffix would raise the count above 2, while the other layout's archive does
        // not share the prefix.
        for (const auto& entry : std::filesystem::directory_iterator(folder.path))
            files += entry.path().string().rfind(path, 0) == 0 ? 1 : 0;
        EXPECT_EQ(2u, files) << "the archive and the other writer's temporary, nothing of this writer's";
        std::filesystem::remove(other);

        ArchiveStorageReader* reader = NewSharedObject<ArchiveStorageReader>(kMemFile);
        ASSERT_EQ(reader->Open(EngineString(path.c_str()), false), 0);
        const auto& blocks = reader->GetBlocks();
        // 100,000 bytes in 32 KiB blocks, then the incompressible block stored as it is.
        ASSERT_EQ(blocks.size(), 5u);
        EXPECT_EQ(blocks[0].uncompressedSize, 32768u);
        EXPECT_EQ(blocks[0].flags, kCompressionLz4);
        // Three full blocks cover 98304 bytes, which leaves 1696 for the fourth.
        EXPECT_EQ(blocks[3].uncompressedSize, 100000u - 3 * 32768u);
        EXPECT_EQ(blocks[4].flags, kCompressionNone);
        ASSERT_EQ(reader->GetNodes().size(), 2u);
        EXPECT_STREQ(reader->GetNodes()[1].path.c_str(), "CAB-main.resS");
        Bytes out(all.size());
        uint64_t read = 0;
        ASSERT_TRUE(reader->Read(0, out.size(), out.data(), &read));
        EXPECT_EQ(out, all);
        const ArchiveStorageHeader& header = reader->GetHeader();
        uint64_t stored = 0;
        for (const ArchiveStorageBlock& block : blocks)
            stored += block.compressedSize;
        // Header, blocks info and stored blocks must add up to the file size exactly, so neither
        // padding nor stale bytes may remain in the file.
        EXPECT_EQ(std::filesystem::file_size(path), header.GetHeaderSize() + header.compressedBlocksInfoSize + stored);
        EXPECT_EQ(std::filesystem::file_size(path), header.size);
        EXPECT_EQ(header.flags & kArchiveBlocksInfoAtEnd, infoAfterHeader ? 0u : kArchiveBlocksInfoAtEnd);
        reader->ReleaseFile();
        reader->Release();
    }
}

// Node ranges are half-open and empty nodes occupy nothing, while a rejected node leaves the
// writer usable for the next call.
TEST_F(ArchiveStorageWriterTests, NodesMayNotRepeatOrOverlap)
{
    ScopedLogCapture log;
    ArchiveStorageWriter writer;
    ASSERT_TRUE(writer.Begin((folder.path + "/nodes").c_str(), false));
    EXPECT_TRUE(writer.AddNode("a", 0, 0, 100));
    // The range 200 to 300 is free, so the repeated name alone causes the rejection.
    EXPECT_FALSE(writer.AddNode("a", 0, 200, 100));
    EXPECT_FALSE(writer.AddNode("b", 0, 50, 100));
    // Offset 50 lies inside node 'a', but a size of 0 cannot overlap it.
    EXPECT_TRUE(writer.AddNode("empty", 0, 50, 0));
    // Node 'a' covers 0 to 99, so a node starting at 100 touches it without overlapping.
    EXPECT_TRUE(writer.AddNode("c", 0, 100, 10));
    EXPECT_FALSE(writer.AddData("x", 1));
    // Comparing the whole list also proves that the accepted calls logged nothing.
    EXPECT_EQ(log.Errors(), (std::vector<std::string> {"Node 'a' already exists in the archive",
                                "Node 'b' overlaps with existing node 'a' in the archive",
                                "BeginBlock must be called before adding any data to the archive '" + folder.path + "/nodes'!"}));
}

// Each refused call is followed by a valid one on the same writer, which shows that a failed Begin
// or BeginBlock does not spoil it.
TEST_F(ArchiveStorageWriterTests, UnwritableBlockKindsAndPathsFail)
{
    ScopedLogCapture log;
    ArchiveStorageWriter writer;
    EXPECT_FALSE(writer.Begin((folder.path + "/missing/dir/a").c_str(), false));
    ASSERT_TRUE(writer.Begin((folder.path + "/a").c_str(), false));
    EXPECT_FALSE(writer.BeginBlock(false, kCompressionLzma, 1, 0));
    // LZ4 cannot stream.
    EXPECT_FALSE(writer.BeginBlock(true, kCompressionLz4, 1, 0));
    ASSERT_TRUE(writer.BeginBlock(true, kCompressionNone, 1, 0));
    ASSERT_TRUE(writer.AddData("streamed", 8));
    ASSERT_TRUE(writer.AddNode("s", 0, 0, 8));
    // A null pointer is accepted when the caller does not want the checksum.
    ASSERT_TRUE(writer.Finish(nullptr));
    ArchiveStorageReader* reader = NewSharedObject<ArchiveStorageReader>(kMemFile);
    ASSERT_EQ(reader->Open(EngineString((folder.path + "/a").c_str()), false), 0);
    ASSERT_EQ(reader->GetBlocks().size(), 1u);
    // An uncompressed streamed block carries the streamed bit alone, since kCompressionNone adds
    // no bits.
    EXPECT_EQ(reader->GetBlocks()[0].flags, kArchiveBlockStreamed);
    char out[8];
    uint64_t read;
    ASSERT_TRUE(reader->Read(0, 8, out, &read));
    EXPECT_EQ(std::string(out, 8), "streamed");
    reader->ReleaseFile();
    reader->Release();
    EXPECT_EQ(log.Errors().front(), "Unable to open archive file for writing: '" + folder.path + "/missing/dir/a'");
}

namespace
{
// A memory store whose files fail to close once told to.
class UnclosableFileSystem : public MemoryFileSystem
{
public:
    UnclosableFileSystem()
        : MemoryFileSystem("unclosable:/", kMemFile) {}
    bool Close(FileSystemEntry& file) override
    {
        // The file is really closed first and the failure is only reported, so the memory store
        // itself stays consistent.
        const bool closed = MemoryFileSystem::Close(file);
        return closed && !failCloses;
    }
    bool failCloses = false;
};
}

// A file that does not close is reported by its name: the temporary one before the final file
// is written, the final one at the end.
TEST_F(ArchiveStorageWriterTests, AFileThatDoesNotCloseFailsTheArchive)
{
    UnclosableFileSystem store;
    GetFileSystem().Mount(&store);
    struct Case
    {
        bool blocksInfoAfterHeader;
        const char* message;
    };
    // With the info after the header, the data goes to a temporary file first, so that is the
    // first close to fail. With the info at the end, the final file is the one reported.
    const Case cases[] = {
        {true, "Failed to close temporary archive file: 'unclosable:/a.tmp'"},
        {false, "Failed to close archive file: 'unclosable:/a'"},
    };
    for (const Case& c : cases)
    {
        ScopedLogCapture log;
        ArchiveStorageWriter writer;
        ASSERT_TRUE(writer.Begin("unclosable:/a", c.blocksInfoAfterHeader));
        ASSERT_TRUE(writer.BeginBlock(false, kCompressionNone, 1, 0));
        ASSERT_TRUE(writer.AddData("bytes", 5));
        ASSERT_TRUE(writer.AddNode("n", 0, 0, 5));
        // Switched on just before Finish, so that the earlier steps run normally and the failure
        // belongs to Finish.
        store.failCloses = true;
        EXPECT_FALSE(writer.Finish(nullptr));
        // Reset before the checks, so that the next case starts with a store that closes normally.
        store.failCloses = false;
        ASSERT_FALSE(log.Errors().empty()) << c.message;
        EXPECT_EQ(log.Errors().back(), c.message);
    }
    GetFileSystem().Unmount(&store);
}
