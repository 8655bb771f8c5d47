/*
 * Checks the packed format from both sides: what compress writes must be read back by uncompress
 * and by a second LZMA library, and damaged or oversized input must be refused with the right
 * message. The refusal cases start from valid packed strings and patch the length field or cut the
 * stream, so each one reaches a particular check.
 */
#include "mln/core/Compression.h"

#include <gtest/gtest.h>
#include <lzma.h>

#include <random>
#include <stdexcept>

namespace mln
{
namespace
{
// Decodes with xz's liblzma, independent of the encoder's own SDK.
std::string decodeWithLiblzma(const std::string& packed)
{
    lzma_stream stream = LZMA_STREAM_INIT;
    EXPECT_EQ(LZMA_OK, lzma_alone_decoder(&stream, UINT64_MAX));
    // 1 MiB holds the largest case of 100000 bytes; the unused rest, counted by avail_out, is cut
    // off below.
    std::string out(1 << 20, '\0');
    stream.next_in = reinterpret_cast<const uint8_t*>(packed.data());
    stream.avail_in = packed.size();
    stream.next_out = reinterpret_cast<uint8_t*>(out.data());
    stream.avail_out = out.size();
    // LZMA_FINISH announces that no more input follows, so a whole stream has to end within this
    // one call.
    const lzma_ret result = lzma_code(&stream, LZMA_FINISH);
    EXPECT_EQ(LZMA_STREAM_END, result);
    out.resize(out.size() - stream.avail_out);
    lzma_end(&stream);
    return out;
}

TEST(Compression, RoundTripsAndWritesTheLzmaAloneLayout)
{
    // The fixed seed gives the same bytes on each run. Noise hardly compresses, so it exercises
    // the spare room compress allots.
    std::mt19937 random(7);
    std::string noise(5000, '\0');
    for (char& c : noise)
        c = char(random());
    const std::string cases[] = {"", "a", "hello hello hello hello", std::string(100000, 'x'), noise,
        std::string("with\0zero", 9)};
    for (const std::string& text : cases)
    {
        const std::string packed = Compression::compress(text);
        ASSERT_GE(packed.size(), 13u);
        // Properties: lc=3 lp=0 pb=2, then the 16 KiB dictionary.
        EXPECT_EQ(char(0x5D), packed[0]);
        // The dictionary size 16384 is 0x4000, stored low byte first. The explicit length 4 is
        // needed because the literal starts with a zero byte.
        EXPECT_EQ(std::string("\x00\x40\x00\x00", 4), packed.substr(1, 4));
        const uint32_t length = uint8_t(packed[5]) | uint8_t(packed[6]) << 8 | uint8_t(packed[7]) << 16 |
                                uint32_t(uint8_t(packed[8])) << 24;
        EXPECT_EQ(text.size(), length);
        EXPECT_EQ(std::string(4, '\0'), packed.substr(9, 4));
        // The limit equals the text's size, so this also shows that a length of exactly maxLength
        // is accepted.
        EXPECT_EQ(text, Compression::uncompress(packed, text.size()));
        EXPECT_EQ(text, decodeWithLiblzma(packed));
    }
    EXPECT_LT(Compression::compress(std::string(100000, 'x')).size(), 1000u);
}

// Works on its own copy, so one packed string can serve several cases. The string must have at
// least 9 bytes.
std::string withLength(std::string packed, uint32_t length)
{
    for (int i = 0; i < 4; ++i)
        packed[5 + i] = char((length >> (8 * i)) & 0xFF);
    return packed;
}

TEST(Compression, RefusesBadHeadersCorruptStreamsAndLengthsAboveTheLimit)
{
    std::mt19937 random(3);
    std::string noise(4000, '\0');
    for (char& c : noise)
        c = char(random());
    const std::string packed = Compression::compress("abc");
    // Noise keeps this packed string long, so cutting it in half removes stream bytes but leaves
    // the header whole.
    const std::string long_ = Compression::compress(noise);
    const struct
    {
        std::string input;
        size_t limit;
        const char* error;
    } cases[] = {
        {withLength(packed, 0xFFFFFFFFu), 1 << 20, "invalid format"},
        {"short", 1 << 20, "invalid format"},
        // Refused before 256 MiB are allocated.
        {withLength(packed, 0x10000000u), 1 << 20, "too long"},
        {packed, 2, "too long"},
        // The stream ends before the announced length.
        {withLength(packed, 10), 1 << 20, "invalid format"},
        // The stream is cut short.
        {long_.substr(0, long_.size() / 2), 1 << 20, "invalid format"},
    };
    for (const auto& c : cases)
    {
        try
        {
            Compression::uncompress(c.input, c.limit);
            // Reached only when uncompress did not throw, which fails the case.
            ADD_FAILURE() << "accepted " << c.input.size() << " bytes";
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_STREQ(c.error, error.what());
        }
    }
}
}
}
