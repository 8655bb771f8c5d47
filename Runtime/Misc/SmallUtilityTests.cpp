/*
 * Checks small helpers for checksums, text conversion, bit arrays, time and identifiers against
 * known values worked out by hand or fixed by a standard.
 */
#include "Runtime/Misc/BitArray.h"
#include "Runtime/Misc/CRC32.h"
#include "Runtime/Misc/TimeUtility.h"
#include "Runtime/Misc/UTF8.h"
#include "Runtime/Misc/UUID.h"

#include <gtest/gtest.h>
#include <cstring>

TEST(SmallUtility, CRC32IsTheStandardOne)
{
    const char* text = "123456789";
    uint32_t state = CRC32Begin();
    // Fed in two pieces, 4 + 5 bytes, to show that the state carries over between updates.
    state = CRC32Update(state, text, 4);
    state = CRC32Update(state, text + 4, 5);
    EXPECT_EQ(0xCBF43926u, CRC32End(state));
    EXPECT_EQ(0u, CRC32End(CRC32Update(CRC32Begin(), "", 0)));
}

TEST(SmallUtility, PropertyNameHashesAsciiAndUtf8Alike)
{
    const uint16_t ascii[] = {'_', 'C', 'o', 'l', 'o', 'r'};
    EXPECT_EQ(static_cast<int32_t>(CRC32End(CRC32Update(CRC32Begin(), "_Color", 6))), PropertyNameFromString(ascii, 6));
    // U+00E9 is one UTF-16 unit but two UTF-8 bytes, so the hash covers three bytes for two units.
    const uint16_t accented[] = {'c', 0x00E9};
    EXPECT_EQ(static_cast<int32_t>(CRC32End(CRC32Update(CRC32Begin(), "c\xC3\xA9", 3))), PropertyNameFromString(accented, 2));
}

TEST(SmallUtility, Utf8RoundTripAndBadInput)
{
    const char* text = "a\xC3\xA9\xF0\x9F\x98\x80";
    uint16_t units[16];
    size_t unitCount = 0;
    ConvertUTF8ToUTF16(text, strlen(text), units, unitCount);
    // One unit each for "a" and U+00E9, and a surrogate pair for U+1F600. The high half is 0xD800
    // + (0xF600 >> 10) = 0xD83D.
    ASSERT_EQ(4u, unitCount);
    EXPECT_EQ(0xD83D, units[2]);
    char back[64];
    size_t byteCount = 0;
    ConvertUTF16ToUTF8(units, unitCount, back, byteCount);
    EXPECT_EQ(std::string(text), std::string(back, byteCount));

    // A lead byte without its continuation, then a byte that never occurs in UTF-8. Each becomes
    // U+FFFD, and the "x" between them must survive.
    const char broken[] = {'\xC3', 'x', '\xFF'};
    ConvertUTF8ToUTF16(broken, sizeof(broken), units, unitCount);
    ASSERT_EQ(3u, unitCount);
    EXPECT_EQ(0xFFFD, units[0]);
    EXPECT_EQ('x', units[1]);
    EXPECT_EQ(0xFFFD, units[2]);
}

TEST(SmallUtility, TicksAndBitArrays)
{
    EXPECT_EQ(621355968000000000LL, UnixTimeToTicks(0));
    EXPECT_EQ(0u, BitArrayWordCount(0));
    EXPECT_EQ(1u, BitArrayWordCount(1));
    EXPECT_EQ(1u, BitArrayWordCount(32));
    // Word counts round up: the 33rd bit needs a second word.
    EXPECT_EQ(2u, BitArrayWordCount(33));

    uint32_t bits[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    const uint32_t mask[2] = {0x0000000Fu, 0x1u};
    // Bits set in the mask are cleared: the low four of the first word and bit 32, the lowest of
    // the second.
    ClearBitsOf(mask, 33, bits);
    EXPECT_EQ(0xFFFFFFF0u, bits[0]);
    EXPECT_EQ(0xFFFFFFFEu, bits[1]);
}

TEST(SmallUtility, UUIDTextForms)
{
    UUID uuid;
    uuid.words[0] = 0x12345678u;
    uuid.words[1] = 0;
    uuid.words[2] = 0xF;
    uuid.words[3] = 0xA0000000u;
    // Each word is written lowest hex digit first, so 0x12345678 gives "87654321" and 0xF gives
    // "f0000000".
    EXPECT_STREQ("8765432100000000f00000000000000a", UUIDToString(uuid).c_str());
    EXPECT_EQ(0x12345678u ^ 0xFu ^ 0xA0000000u, UUIDHash(uuid));
    ClearUUID(uuid);
    EXPECT_EQ(0u, UUIDHash(uuid));

    UUID a = GenerateUUID();
    UUID b = GenerateUUID();
    EXPECT_NE(0, memcmp(&a, &b, sizeof(a)));

    const uint8_t hash[16] = {0x00, 0x01, 0xAB, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10};
    // Here bytes keep their order and the high digit comes first: 0xAB gives "ab".
    EXPECT_STREQ("0001abff000000000000000000000010", Hash128ToString(hash).c_str());
}
