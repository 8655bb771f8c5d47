/*
 * Checks the archive reader against archives assembled in memory and written to a temporary
 * folder. Tests open them through the fixture, then compare the status, nodes, bytes or logged
 * errors with what went in. Damage is made by overwriting single bytes of a good archive at fixed
 * offsets, which relies on the default layout putting uncompressed blocks info right after the
 * header. An Open that succeeds leaves the file acquired, so those tests call ReleaseFile
 * themselves, while the fixture drops the readers afterwards.
 */
#include "Runtime/Archive/ArchiveStorageReader.h"

#include "Runtime/Archive/ArchiveTesting.h"
#include "Runtime/Files/FilesTesting.h"
#include "Runtime/Misc/LogCaptureTesting.h"

#include <gtest/gtest.h>

using namespace ArchiveTesting;

namespace
{
// Opened readers stay listed until TearDown, so a test that stops early at a failed ASSERT still
// has its readers released.
class ArchiveStorageReaderTests : public ::testing::Test
{
protected:
    std::string WriteArchive(const Bytes& bytes, const std::string& name = "archive.zizav3d")
    {
        return folder.Write(name, std::string(bytes.begin(), bytes.end()));
    }

    // Opens the archive; the reader is released at the end of the test.
    ArchiveStorageReader* OpenReader(const std::string& path, int* status)
    {
        ArchiveStorageReader* reader = NewSharedObject<ArchiveStorageReader>(kMemFile);
        readers.push_back(reader);
        *status = reader->Open(EngineString(path.c_str()), false);
        return reader;
    }

    // Runs before the fixture's members are destroyed, so the readers go while the temporary
    // folder still exists.
    void TearDown() override
    {
        for (ArchiveStorageReader* reader : readers)
            reader->Release();
    }

    // Cuts the result to the count Read reports, so a short read shows up as a different length in
    // the caller's comparison. A failed read is reported here but does not stop the test.
    Bytes ReadAll(ArchiveStorageReader* reader, uint64_t position, uint64_t size)
    {
        Bytes out(size);
        uint64_t read = 0;
        EXPECT_TRUE(reader->Read(position, size, out.data(), &read));
        out.resize(read);
        return out;
    }

    // Holds 3000 + 70000 + 50000 + 9000 + 150000 = 282000 uncompressed bytes, the last block
    // streamed. The nodes cover them without a gap, 0 to 100000 and 100000 to 282000, and their
    // border lies inside the third block, which spans 73000 to 123000.
    ArchiveLayout MixedLayout()
    {
        ArchiveLayout layout;
        layout.blocks = {Block {Pattern(3000, 1), kCompressionNone, false}, Block {Pattern(70000, 2), kCompressionLz4, false},
            Block {Pattern(50000, 3), kCompressionLzma, false}, Block {Pattern(9000, 4), kCompressionLz4HC, false},
            Block {Pattern(150000, 5), kCompressionLzma, true}};
        layout.nodes = {Node {"CAB-1", 0, 100000, kArchiveNodeSerializedFile}, Node {"CAB-1.resS", 100000, 182000, 0}};
        return layout;
    }

    FilesTesting::TempFolder folder;
    std::vector<ArchiveStorageReader*> readers;
};
}

TEST_F(ArchiveStorageReaderTests, ReadsEveryBlockKindUnderEveryBlocksInfoLayout)
{
    struct Case
    {
        int infoKind;
        bool infoAtEnd;
    };
    for (Case c : {Case {kCompressionNone, false}, Case {kCompressionLzma, false}, Case {kCompressionLz4, true},
             Case {kCompressionLz4HC, true}, Case {kCompressionLzma, true}})
    {
        ArchiveLayout layout = MixedLayout();
        layout.infoKind = c.infoKind;
        layout.infoAtEnd = c.infoAtEnd;
        int status = 99;
        ArchiveStorageReader* reader = OpenReader(WriteArchive(BuildArchive(layout)), &status);
        ASSERT_EQ(status, 0) << c.infoKind << " " << c.infoAtEnd;
        ASSERT_EQ(reader->GetNodes().size(), 2u);
        EXPECT_STREQ(reader->GetNodes()[1].path.c_str(), "CAB-1.resS");
        EXPECT_EQ(reader->GetNodes()[1].offset, 100000u);
        Bytes all = Concatenated(layout);
        EXPECT_EQ(reader->GetUncompressedSize(), all.size());
        // One read over all 282000 bytes crosses each block border. The smaller read after it
        // takes 1000 bytes from the stored block, all 70000 from the LZ4 block and 9000 from the
        // LZMA block.
        EXPECT_EQ(ReadAll(reader, 0, all.size()), all);
        // A range across the stored, LZ4 and LZMA blocks.
        EXPECT_EQ(ReadAll(reader, 2000, 80000), Bytes(all.begin() + 2000, all.begin() + 82000));
        reader->ReleaseFile();
    }
}

// A streamed block is decoded forward through a 64 KiB window, so bytes that lie before the window
// can only be reached by decoding from the block's start again.
TEST_F(ArchiveStorageReaderTests, ReadingBackwardsInAStreamedBlockRestartsItsWindow)
{
    ArchiveLayout layout;
    layout.blocks = {Block {Pattern(300000, 9), kCompressionLzma, true}};
    int status;
    ArchiveStorageReader* reader = OpenReader(WriteArchive(BuildArchive(layout)), &status);
    ASSERT_EQ(status, 0);
    const Bytes& all = layout.blocks[0].data;
    EXPECT_EQ(ReadAll(reader, 250000, 30000), Bytes(all.begin() + 250000, all.begin() + 280000));
    // Starts at 10 after a read that ended at 280000, and is longer than one window, so the window
    // must restart and then refill within a single read.
    EXPECT_EQ(ReadAll(reader, 10, 100000), Bytes(all.begin() + 10, all.begin() + 100010));
    // Only 10 bytes remain after 299990, so the read succeeds with a count of 10 instead of
    // failing.
    EXPECT_EQ(ReadAll(reader, 299990, 100), Bytes(all.begin() + 299990, all.end()));
    reader->ReleaseFile();
}

// The legacy web stream tested further down starts with the same signature but has another header.
// Here the header is of the current form with an extra flag set, and the reader then reports the
// current signature instead of the one in the file.
TEST_F(ArchiveStorageReaderTests, ReadsTheOldWebSignatureOfTheCurrentForm)
{
    ArchiveLayout layout = MixedLayout();
    layout.signature = "ZizavWeb";
    layout.extraFlags = kArchiveOldWebSignature;
    int status;
    ArchiveStorageReader* reader = OpenReader(WriteArchive(BuildArchive(layout)), &status);
    ASSERT_EQ(status, 0);
    EXPECT_STREQ(reader->GetHeader().signature.c_str(), "ZizavFS");
    EXPECT_EQ(ReadAll(reader, 0, reader->GetUncompressedSize()), Concatenated(layout));
    reader->ReleaseFile();
}

TEST_F(ArchiveStorageReaderTests, RefusesDamagedHeadersWithTheHeaderMessage)
{
    const Bytes good = BuildArchive(MixedLayout());
    ArchiveLayout atEnd = MixedLayout();
    atEnd.infoAtEnd = true;
    const Bytes goodAtEnd = BuildArchive(atEnd);
    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    std::vector<Case> cases;
    Bytes version7 = good;
    version7[kTestVersionOffset + 3] = 7;
    cases.push_back({"version 7", version7});
    // The compressed size takes bytes 0 to 3 and the uncompressed size bytes 4 to 7. Clearing the
    // two lowest bytes makes the latter 0 for an info under 65536 bytes.
    Bytes infoSizes = good;
    // Uncompressed blocks-info size below the compressed size.
    infoSizes[kTestInfoSizesOffset + 7] = 0;
    infoSizes[kTestInfoSizesOffset + 6] = 0;
    cases.push_back({"blocks info sizes", infoSizes});
    Bytes sizeZero = goodAtEnd;
    std::fill(sizeZero.begin() + kTestArchiveSizeOffset, sizeZero.begin() + kTestArchiveSizeOffset + 8, 0);
    cases.push_back({"archive size 0 with the blocks info at the end", sizeZero});
    Bytes signature = good;
    signature[0] = 'X';
    cases.push_back({"unknown signature", signature});
    Bytes truncated(good.begin(), good.end() - 1000);
    cases.push_back({"truncated blocks", truncated});
    // The count follows 16 leading bytes of the info. Setting its top byte turns 5 into
    // 0x7F000005, or 2130706437 blocks.
    Bytes blockCount = good;
    // Block count far beyond the blocks info.
    blockCount[kTestHeaderSize + 16] = 0x7f;
    cases.push_back({"block count", blockCount});
    // Block records start after those 16 bytes and the 4-byte count: 4 bytes of uncompressed size,
    // 4 of stored size, 2 of flags. The new top byte turns 3000 into 0x40000BB8, or 1073744824.
    Bytes storedLie = good;
    // The first block's stored size far beyond the file.
    storedLie[kTestHeaderSize + 20 + 4] = 0x40;
    cases.push_back({"stored size beyond the file", storedLie});
    Bytes shortFile(good.begin(), good.begin() + 20);
    cases.push_back({"header cut short", shortFile});
    for (int kind : {kCompressionLz4, kCompressionLzma})
    {
        ArchiveLayout packed = MixedLayout();
        packed.infoKind = kind;
        Bytes infoClaim = BuildArchive(packed);
        // An uncompressed blocks-info size of 4278190080 bytes, more than its stored bytes could
        // ever expand to.
        infoClaim[kTestInfoSizesOffset + 4] = 0xFF;
        cases.push_back({kind == kCompressionLz4 ? "LZ4 blocks info claiming 4 GB" : "LZMA blocks info claiming 4 GB", infoClaim});
    }

    ArchiveLayout outside = MixedLayout();
    // This node would end at 200000 + 90000 = 290000, beyond the 282000 bytes of data.
    outside.nodes.push_back(Node {"outside", 200000, 90000, 0});
    cases.push_back({"node outside the data", BuildArchive(outside)});

    for (const Case& c : cases)
    {
        ScopedLogCapture log;
        std::string path = WriteArchive(c.bytes, "bad.zizav3d");
        int status;
        OpenReader(path, &status);
        EXPECT_EQ(status, ArchiveStorageReader::kStatusInvalid) << c.name;
        EXPECT_EQ(log.Errors(), std::vector<std::string> {"Unable to read header from archive file: " + path}) << c.name;
    }
}

TEST_F(ArchiveStorageReaderTests, BlocksWhoseSizesLieFailToRead)
{
    ArchiveLayout layout;
    // The third block has a compression kind the reader does not support and keeps its true size;
    // only the first two are altered below.
    layout.blocks = {Block {Pattern(5000, 1), kCompressionLz4, false}, Block {Pattern(5000, 2), kCompressionLzma, false},
        Block {Pattern(5000, 3), 4, false}};
    // Byte 3 of a 10-byte record is the lowest byte of the big-endian uncompressed size, so adding
    // 1 turns 0x1388 (5000) into 0x1389 (5001) without a carry.
    Bytes bytes = BuildArchive(layout);
    // Each block claims one more uncompressed byte than it holds.
    for (int block = 0; block < 2; ++block)
        bytes[kTestHeaderSize + 20 + 10 * block + 3] += 1;
    ScopedLogCapture log;
    int status;
    ArchiveStorageReader* reader = OpenReader(WriteArchive(bytes), &status);
    ASSERT_EQ(status, 0);
    Bytes out(6000);
    uint64_t read;
    // The altered sizes shift the later blocks: block 1 now starts at 5001 and block 2 at 10002,
    // so each read lands in a different block.
    EXPECT_FALSE(reader->Read(0, 100, out.data(), &read));
    EXPECT_FALSE(reader->Read(5001, 100, out.data(), &read));
    EXPECT_FALSE(reader->Read(10002, 100, out.data(), &read));
    EXPECT_EQ(log.Errors(), std::vector<std::string> {"Decompressing this format (4) is not supported on this platform."});
    reader->ReleaseFile();
}

// A whole block claiming more than its stored bytes could ever expand to is refused before a
// buffer of the claimed size is made.
TEST_F(ArchiveStorageReaderTests, BlocksClaimingMoreThanTheirBytesCouldHoldAreRefusedByName)
{
    ArchiveLayout layout;
    layout.blocks = {Block {Pattern(5000, 1), kCompressionLz4, false}, Block {Pattern(5000, 2), kCompressionLzma, false}};
    Bytes bytes = BuildArchive(layout);
    // The stored sizes depend on the compressors, so they are taken from the unaltered archive and
    // used in the expected messages. The change below touches only the uncompressed sizes.
    std::vector<uint32_t> stored;
    {
        int status;
        ArchiveStorageReader* reader = OpenReader(WriteArchive(bytes, "plain.zizav3d"), &status);
        ASSERT_EQ(status, 0);
        for (const ArchiveStorageBlock& block : reader->GetBlocks())
            stored.push_back(block.compressedSize);
        reader->ReleaseFile();
    }
    // Both claim 4294967040 bytes.
    for (int block = 0; block < 2; ++block)
        for (int i = 0; i < 4; ++i)
            bytes[kTestHeaderSize + 20 + 10 * block + i] = i < 3 ? 0xFF : 0x00;
    ScopedLogCapture log;
    int status;
    const std::string path = WriteArchive(bytes);
    ArchiveStorageReader* reader = OpenReader(path, &status);
    ASSERT_EQ(status, 0);
    Bytes out(100);
    uint64_t read;
    EXPECT_FALSE(reader->Read(0, 100, out.data(), &read));
    EXPECT_FALSE(reader->Read(uint64_t(0xFFFFFF00u) + 10, 100, out.data(), &read));
    const std::vector<std::string> expected {
        "Archive block 0 of " + path + " claims 4294967040 bytes from " + std::to_string(stored[0]) + " stored bytes; the block is damaged",
        "Archive block 1 of " + path + " claims 4294967040 bytes from " + std::to_string(stored[1]) + " stored bytes; the block is damaged"};
    EXPECT_EQ(log.Errors(), expected);
    reader->ReleaseFile();
}

TEST_F(ArchiveStorageReaderTests, MissingFileIsLoggedAndIncomplete)
{
    ScopedLogCapture log;
    int status;
    std::string path = folder.path + "/missing.zizav3d";
    OpenReader(path, &status);
    EXPECT_EQ(status, ArchiveStorageReader::kStatusIncomplete);
    EXPECT_EQ(log.Errors(), std::vector<std::string> {"Unable to open archive file: " + path});
}

TEST_F(ArchiveStorageReaderTests, ReadsTheLegacyArchiveForm)
{
    Bytes first = Pattern(4000, 1);
    Bytes second = Pattern(6000, 2);
    Bytes secondStored = Store(second, kCompressionLz4);
    Bytes bytes;
    PutString(bytes, "ZizavArchive");
    // The 8-byte field holds the position right after itself, where the rest of the header starts:
    // 13 + 8 = 21.
    const uint64_t headerPosition = bytes.size() + 8;
    PutUInt(bytes, headerPosition, 8);
    PutUInt(bytes, 5, 4);
    PutString(bytes, "3.x.x");
    PutString(bytes, "4.7.2");
    bytes.insert(bytes.end(), 16 + 8, 0);
    const size_t directoryField = bytes.size();
    PutUInt(bytes, 0, 4);
    // Measured from the header position, not from the file's start. It comes to 4 + 6 + 6 + 24 + 4
    // = 44, so patching the field's lowest byte is enough.
    const uint64_t directoryPosition = bytes.size() - headerPosition;
    bytes[directoryField + 3] = uint8_t(directoryPosition);
    const size_t dataField = bytes.size();
    PutUInt(bytes, 0, 4);
    PutUInt(bytes, 1, 4);
    PutUInt(bytes, 0, 8);
    PutUInt(bytes, 10000, 8);
    PutUInt(bytes, 4, 4);
    PutString(bytes, "CAB-old");
    PutUInt(bytes, 2, 4);
    for (uint64_t end : {uint64_t(0), uint64_t(4000), uint64_t(10000)})
        PutUInt(bytes, end, 8);
    uint64_t storedEnds[] = {0, 4000, 4000 + secondStored.size()};
    // Entry i gives the kind of the block that starts at boundary i, so the 2 marks the LZ4 block
    // from 4000 on; the last entry only closes the list.
    uint32_t kinds[] = {0, 2, 0};
    for (int i = 0; i < 3; ++i)
    {
        PutUInt(bytes, storedEnds[i], 8);
        PutUInt(bytes, kinds[i], 4);
        PutUInt(bytes, 0, 4);
    }
    const uint32_t dataStart = uint32_t(bytes.size());
    for (int i = 0; i < 4; ++i)
        bytes[dataField + i] = uint8_t(dataStart >> (24 - 8 * i));
    bytes.insert(bytes.end(), first.begin(), first.end());
    bytes.insert(bytes.end(), secondStored.begin(), secondStored.end());

    int status;
    ArchiveStorageReader* reader = OpenReader(WriteArchive(bytes), &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(reader->GetNodes().size(), 1u);
    EXPECT_STREQ(reader->GetNodes()[0].path.c_str(), "CAB-old");
    Bytes all = first;
    all.insert(all.end(), second.begin(), second.end());
    EXPECT_EQ(ReadAll(reader, 0, 10000), all);
    reader->ReleaseFile();
}

TEST_F(ArchiveStorageReaderTests, ReadsLegacyWebAndRawStreams)
{
    // The legacy directory, then the nodes' bytes.
    Bytes payload;
    PutUInt(payload, 2, 4);
    PutString(payload, "level0");
    const size_t firstOffset = payload.size();
    PutUInt(payload, 0, 4);
    PutUInt(payload, 3000, 4);
    PutString(payload, "textures/a.png");
    PutUInt(payload, 0, 4);
    PutUInt(payload, 500, 4);
    // Offsets count from the start of the payload, directory included: 4 + 7 + 8 + 15 + 8 = 42 for
    // the first node, and 3042 for the second.
    const uint32_t dataOffset = uint32_t(payload.size());
    for (int i = 0; i < 4; ++i)
        payload[firstOffset + i] = uint8_t(dataOffset >> (24 - 8 * i));
    const uint32_t secondOffset = dataOffset + 3000;
    for (int i = 0; i < 4; ++i)
        payload[firstOffset + 8 + 15 + i] = uint8_t(secondOffset >> (24 - 8 * i));
    Bytes contents = Pattern(3500, 7);
    payload.insert(payload.end(), contents.begin(), contents.end());

    for (bool raw : {true, false})
    {
        Bytes stored = payload;
        if (!raw)
        {
            Bytes lzma = Store(payload, kCompressionLzma);
            // Property bytes, an 8-byte length, then the stream.
            stored.assign(lzma.begin(), lzma.begin() + 5);
            PutUInt(stored, payload.size(), 8);
            stored.insert(stored.end(), lzma.begin() + 5, lzma.end());
        }
        Bytes bytes;
        PutString(bytes, raw ? "ZizavRaw" : "ZizavWeb");
        PutUInt(bytes, 3, 4);
        PutString(bytes, "fake");
        PutString(bytes, "3.5.0");
        PutUInt(bytes, 0, 4);
        const size_t headerSizeField = bytes.size();
        PutUInt(bytes, 0, 4);
        PutUInt(bytes, 1, 4);
        PutUInt(bytes, 1, 4);
        PutUInt(bytes, stored.size(), 4);
        PutUInt(bytes, payload.size(), 4);
        PutUInt(bytes, 0, 4);
        PutUInt(bytes, 0, 4);
        // Comes to 56 bytes for both signatures, so it fits in the one byte patched here.
        const uint32_t headerSize = uint32_t(bytes.size());
        bytes[headerSizeField + 3] = uint8_t(headerSize);
        bytes.insert(bytes.end(), stored.begin(), stored.end());

        int status;
        ArchiveStorageReader* reader = OpenReader(WriteArchive(bytes, raw ? "raw" : "web"), &status);
        ASSERT_EQ(status, 0) << raw;
        ASSERT_EQ(reader->GetNodes().size(), 2u);
        EXPECT_STREQ(reader->GetNodes()[1].path.c_str(), "textures/a.png");
        // The directory holds only a name, an offset and a size for each node, so the reader works
        // out the flags itself.
        EXPECT_EQ(reader->GetNodes()[0].flags, kArchiveNodeSerializedFile);
        EXPECT_EQ(reader->GetNodes()[1].flags, 0u);
        EXPECT_EQ(ReadAll(reader, secondOffset, 500), Bytes(contents.begin() + 3000, contents.end()));
        reader->ReleaseFile();
    }
}
