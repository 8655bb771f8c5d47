/*
 * Pins the hash to fixed expected values, first for short texts and then for generated bytes at
 * the lengths where the code changes its path. A last test hashes the same bytes from a shifted
 * address, since the result may depend only on content and length.
 */
#include "Runtime/Utilities/CityHash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Bytes (7i + 3) mod 256, so every length path reads distinct words.
std::vector<unsigned char> Pattern(size_t length)
{
    // 7 is odd, so the sequence repeats only after 256 bytes: index 0 gives 3, index 1 gives 10,
    // and index 256 gives 3 again.
    std::vector<unsigned char> bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<unsigned char>((i * 7 + 3) & 255);
    return bytes;
}

TEST(CityHash64, TextsHashToThePublishedValues)
{
    struct Case
    {
        const char* text;
        uint64_t expected;
    } cases[] = {
        {"", 0x9ae16a3b2f90404fULL}, // the empty input is the constant k2
        {"hello world", 12386028635079221413ULL},
        {"The quick brown fox jumps over the lazy dog", 16697807905646383735ULL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CityHash64(c.text, std::strlen(c.text)), c.expected) << c.text;
    // Five bytes are read as two overlapping 4-byte words, bytes 0-3 and 1-4.
    const unsigned char five[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(CityHash64(five, sizeof(five)), 8996017160742164057ULL);
}

// One length on each side of every branch: 0-3, 4-8, 9-16, 17-32, 33-64 and the 64-byte loop.
TEST(CityHash64, EveryLengthBranchMatchesAnIndependentImplementation)
{
    // In the 64-byte loop, 65 and 128 take one round, 200 takes three and 1000 takes fifteen.
    struct Case
    {
        size_t length;
        uint64_t expected;
    } cases[] = {
        {1, 0x5068a5b3d87a0284ULL},
        {3, 0xf6aa543ca4b8bf14ULL},
        {4, 0x9dd33b80b9fa6393ULL},
        {8, 0x37fed2dba3a300e3ULL},
        {9, 0x29b1ff616f22d6f6ULL},
        {16, 0xbdf5bcbc9b4603a4ULL},
        {17, 0xa75fe55f0d775edaULL},
        {32, 0xd7989f47d40c660dULL},
        {33, 0xef04fa08e8e5b8fbULL},
        {64, 0xc1515868c51fc399ULL},
        {65, 0xf16772a32b6c31d8ULL},
        {128, 0xcfbb39443ec19617ULL},
        {200, 0x1320c268cd285bfeULL},
        {1000, 0xdd628b110bd69128ULL},
    };
    for (const Case& c : cases)
    {
        const std::vector<unsigned char> bytes = Pattern(c.length);
        EXPECT_EQ(CityHash64(bytes.data(), bytes.size()), c.expected) << c.length;
    }
}

TEST(CityHash64, UnalignedInputHashesAsAligned)
{
    const std::vector<unsigned char> bytes = Pattern(300);
    // One extra byte in front moves the copy off the alignment of the vector's own storage.
    std::vector<unsigned char> shifted(301);
    std::memcpy(shifted.data() + 1, bytes.data(), bytes.size());
    EXPECT_EQ(CityHash64(shifted.data() + 1, bytes.size()), CityHash64(bytes.data(), bytes.size()));
}
}
