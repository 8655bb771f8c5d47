/*
 * Checks the cache file format against a file assembled by hand, so the reader and the writer are
 * not merely tested against each other. Further cases damage that file in one place each and
 * expect a refusal, and the last test pins the folder and file names. Tests that need a root call
 * FilesTestingRoot, and TearDown then removes the folder.
 */
#include "Modules/Substance/SubstanceTesting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <stdlib.h>
#include <string>
#include <vector>

using namespace SubstanceTesting;

namespace
{
class SubstanceCacheTests : public SubstanceTest
{
protected:
    void FilesTestingRoot()
    {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/cobble-substance-cache-XXXXXX";
        m_Root = mkdtemp(pattern);
        SubstanceCache::SetRoot(m_Root);
    }
    void TearDown() override
    {
        // Stays empty in tests that never asked for a root, and nothing is deleted for them.
        if (!m_Root.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all(m_Root, ignored);
        }
        SubstanceTest::TearDown();
    }
    std::string m_Root;
};

void PutU32(std::string& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(char((value >> (8 * i)) & 0xFF));
}

// A file built from the format's table: a 4 x 4 RGBA output of one mip, its 64 bytes in one
// LZ4 block of literals only.
std::string HandBuiltFile(const std::vector<uint8_t>& pixels)
{
    std::string block;
    // The token's high half is 15, meaning the literal count goes on in the next byte: 64 pixels
    // give 15 + 49. One such byte is enough for 15 to 269 literals.
    block.push_back(char(0xF0));
    block.push_back(char(pixels.size() - 15));
    block.append(pixels.begin(), pixels.end());
    std::string file;
    PutU32(file, 0xF0000D01);
    // The length is passed because the text contains zero bytes. It holds width 4, height 4,
    // format 0, extra 0, mip byte 1 and the closing zero.
    file += std::string("\x04\x00\x04\x00\x00\x00\x01\x00", 8);
    PutU32(file, uint32_t(block.size()));
    PutU32(file, uint32_t(pixels.size()));
    return file + block;
}

std::vector<uint8_t> Ramp()
{
    std::vector<uint8_t> pixels(64);
    // Reaches 63 * 3 = 189 without wrapping, so all bytes differ and a shifted or swapped one
    // shows.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 3);
    return pixels;
}

bool Decodes(const std::string& file, SubstanceOutputImage* image = nullptr)
{
    return SubstanceCache::DecodeCacheFile(reinterpret_cast<const uint8_t*>(file.data()), file.size(), 4, image == nullptr, image);
}

TEST_F(SubstanceCacheTests, AFileBuiltFromTheTableDecodesAndTheWriterWritesTheSameLayout)
{
    const std::vector<uint8_t> pixels = Ramp();
    SubstanceOutputImage image;
    ASSERT_TRUE(Decodes(HandBuiltFile(pixels), &image));
    EXPECT_EQ(4, image.width);
    EXPECT_EQ(4, image.height);
    EXPECT_EQ(1, image.mipCount);
    EXPECT_EQ(pixels, std::vector<uint8_t>(static_cast<uint8_t*>(image.pixels), static_cast<uint8_t*>(image.pixels) + 64));

    const std::string written = SubstanceCache::EncodeCacheFile(image, 4);
    SubstanceSystem::OnFree(image.pixels);
    ASSERT_GT(written.size(), 20u);
    // Stops before the compressed size, since the compressor may pick another valid block than the
    // literal run built by hand.
    EXPECT_EQ(HandBuiltFile(pixels).substr(0, 12), written.substr(0, 12));
    uint32_t compressed = 0, uncompressed = 0;
    std::memcpy(&compressed, written.data() + 12, 4);
    std::memcpy(&uncompressed, written.data() + 16, 4);
    EXPECT_EQ(written.size(), compressed + 20u);
    EXPECT_EQ(64u, uncompressed);
    SubstanceOutputImage back;
    ASSERT_TRUE(Decodes(written, &back));
    EXPECT_EQ(pixels, std::vector<uint8_t>(static_cast<uint8_t*>(back.pixels), static_cast<uint8_t*>(back.pixels) + 64));
    SubstanceSystem::OnFree(back.pixels);
}

TEST_F(SubstanceCacheTests, DamagedFilesAreRefused)
{
    const std::string good = HandBuiltFile(Ramp());
    std::string badMagic = good;
    // The magic is stored lowest byte first, so this clears its 0xF0.
    badMagic[3] = 0;
    std::string wrongSize = good;
    wrongSize[16] = 65; // U no longer the 4 x 4 chain
    std::string hugeSize = good;
    hugeSize.replace(16, 4, std::string("\xff\xff\xff\x7f", 4));
    // A bare header with compressed size 0 has a matching length, 20 + 0, so only the test for
    // zero sizes can refuse it.
    std::string noCompressed = good.substr(0, 20);
    noCompressed.replace(12, 4, std::string(4, '\0'));
    std::string brokenBlock = good;
    // Byte 21 extends the literal count to 15 + 100 = 115 where 64 bytes follow. The header stays
    // valid, so the refusal has to come from the decompressor.
    brokenBlock[21] = char(100); // the literal run runs past the block
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"one byte longer", good + "x"},
        {"one byte shorter", good.substr(0, good.size() - 1)},
        {"other magic", badMagic},
        {"uncompressed size of another chain", wrongSize},
        {"uncompressed size past any chain", hugeSize},
        {"no compressed bytes", noCompressed},
        {"header cut short", good.substr(0, 19)},
        {"a block that does not decode", brokenBlock},
    };
    EXPECT_TRUE(Decodes(good));
    for (const auto& damaged : cases)
    {
        SubstanceOutputImage image;
        EXPECT_FALSE(Decodes(damaged.bytes, &image)) << damaged.name;
        // The buffer allocated for a block that then fails must not reach the image.
        EXPECT_EQ(nullptr, image.pixels) << damaged.name;
    }
}

TEST_F(SubstanceCacheTests, TheFolderIsNamedAfterTheHashBytesInDecimal)
{
    FilesTestingRoot();
    ProceduralMaterialData data;
    for (int i = 0; i < 16; ++i)
        data.hash.bytes[i] = uint8_t(i + 1);
    data.hash.bytes[15] = 255;
    const std::string folder = SubstanceCache::GetCacheFolder(data);
    EXPECT_EQ(m_Root + "/123456789101112131415255", folder);
    ProceduralTextureRecord record;
    // The file name takes the upper half only, so the 7 must not appear; the value is above the
    // signed 32-bit range, so a signed print would show.
    record.substanceTextureUID = uint64_t(4000000000u) << 32 | 7u;
    EXPECT_EQ(folder + "/4000000000.cache", SubstanceCache::CacheFilePath(folder, record));
}
}
