/*
 * Pins the hash to fixed values, compares the narrow forms with the wide one, and checks that the
 * seed matters while the alignment of the data does not. The lengths reach both the path below 192
 * bytes and the one from 192 up.
 */
#include "Runtime/Utilities/SpookyHash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// The published test: bytes i + 128, the 32-bit hash of each prefix with seed 0.
TEST(SpookyHash, PrefixHashesMatchThePublishedTable)
{
    // Many lengths sit on either side of a change of path: 15 and 16, 31 and 32 for the short
    // blocks, 191 and 192 where the long form starts, 287 and 288 where a third 96-byte block
    // fills.
    struct Case
    {
        size_t length;
        uint32_t expected;
    } cases[] = {
        {0, 0x6bf50919u},
        {1, 0x70de1d26u},
        {2, 0xa2b37298u},
        {3, 0x35bc5fbfu},
        {4, 0x8223b279u},
        {7, 0xf9f1a233u},
        {8, 0xee193982u},
        {11, 0x9ed60886u},
        {12, 0x5f23d1dau},
        {15, 0x83ec01f9u},
        {16, 0xf274736cu},
        {17, 0x7e9ac0dfu},
        {31, 0x027bca7cu},
        {32, 0xe5cfc8b6u},
        {33, 0xce01d9d7u},
        {47, 0x75728d0au},
        {48, 0x390e5fdcu},
        {63, 0x09c1afb4u},
        {64, 0x069c8bb7u},
        {95, 0x3abae1cbu},
        {96, 0x1499b81au},
        {127, 0x82356bf2u},
        {128, 0x94e948ecu},
        {191, 0xe13d9e19u},
        {192, 0x77e012bdu},
        {193, 0x2d05114cu},
        {200, 0x1f6f7162u},
        {255, 0x2f40ee0bu},
        {256, 0x38cebf03u},
        {287, 0xc22c642du},
        {288, 0x47880140u},
        {383, 0x4827f45cu},
        {384, 0x44eb5634u},
        {479, 0xae18d43au},
        {480, 0xbef04402u},
        {511, 0xcc1c8250u},
    };
    std::vector<unsigned char> bytes(512);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i + 128);
    for (const Case& c : cases)
        EXPECT_EQ(SpookyHash32(bytes.data(), c.length, 0), c.expected) << c.length;
}

TEST(SpookyHash, TheNarrowFormsAreTheFirstHalfOfTheWideOne)
{
    std::vector<unsigned char> bytes(300, 0x5a);
    // 10 and 150 take the short path; 300 takes the long one, as three blocks and a tail of 12.
    for (size_t length : {size_t {10}, size_t {150}, size_t {300}})
    {
        // Set afresh for each length, because the call replaces the seeds with the result.
        uint64_t h1 = 7;
        uint64_t h2 = 7;
        SpookyHash128(bytes.data(), length, &h1, &h2);
        EXPECT_EQ(SpookyHash64(bytes.data(), length, 7), h1);
        EXPECT_EQ(SpookyHash32(bytes.data(), length, 7), static_cast<uint32_t>(h1));
    }
}

TEST(SpookyHash, SeedsAndUnalignedStartsChangeOnlyWhatTheyShould)
{
    std::vector<unsigned char> bytes(401);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 31);
    for (size_t length : {size_t {20}, size_t {400}})
    {
        // The same bytes are placed three bytes into a buffer, off any 8-byte boundary, so a hash
        // that depended on the address would differ.
        std::vector<unsigned char> shifted(length + 3);
        std::memcpy(shifted.data() + 3, bytes.data(), length);
        EXPECT_EQ(SpookyHash64(shifted.data() + 3, length, 1), SpookyHash64(bytes.data(), length, 1));
        EXPECT_NE(SpookyHash64(bytes.data(), length, 1), SpookyHash64(bytes.data(), length, 2));
    }
}
}
