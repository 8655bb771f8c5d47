/*
 * Checks the pixel converters against hand-worked bytes and colours, then a table of texture
 * format properties. The converter tests share a fixture that captures log output, which lets them
 * assert both that supported formats stay silent and that unsupported ones report an error.
 * Expected values sit at rounding, clamping and bit-field boundaries, where the 8-bit and float
 * paths can differ. The format property tests use no fixture and compare plain query results with
 * literal rows.
 */
#include "Runtime/Image/PixelPacking.h"
#include "Runtime/Image/TextureFormatTraits.h"
#include "Runtime/Misc/LogCaptureTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace
{
class PixelPackingTests : public ::testing::Test
{
protected:
    ScopedLogCapture capture;
};

// Assembles the word low byte first, so the expected literals hold whatever the host's byte order.
uint16_t Word(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

TEST_F(PixelPackingTests, PackPixelFloatRoundsAndClampsToBytes)
{
    uint8_t out[4] = {};
    // 0.5 * 255 + 0.5 is exactly 128, so plain truncation without the added half would give 127
    // and fail.
    PackPixelFloat(out, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f), 4);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), std::vector<uint8_t>({128, 128, 128, 128}));
    // One channel above the range, one below, one NaN and one at the limit: the first saturates
    // and the next two become 0.
    PackPixelFloat(out, ColorRGBAf(1.2f, -0.1f, std::numeric_limits<float>::quiet_NaN(), 1.0f), 4);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), std::vector<uint8_t>({255, 0, 0, 255}));
}

struct Pack32Case
{
    int32_t format;
    ColorRGBA32 colour;
    uint16_t word;
};

TEST_F(PixelPackingTests, PackPixel32WritesPackedWords)
{
    // The two rows for format 1002 straddle the alpha bit's threshold, 128 against 127. The last
    // two rows pack the same colour, whose top nibbles are 1, 2, 3 and F, and differ only in
    // whether alpha lands in the highest or the lowest nibble.
    const Pack32Case cases[] = {
        {15, ColorRGBA32(255, 255, 255, 255), 0x3C00},
        {7, ColorRGBA32(255, 255, 255, 255), 0xFFFF},
        {1002, ColorRGBA32(0, 0, 0, 128), 0x8000},
        {1002, ColorRGBA32(0, 0, 0, 127), 0x0000},
        {2, ColorRGBA32(0x10, 0x20, 0x30, 0xF0), 0xF123},
        {13, ColorRGBA32(0x10, 0x20, 0x30, 0xF0), 0x123F},
    };
    for (const Pack32Case& c : cases)
    {
        uint8_t out[2] = {};
        PackPixel32(out, c.colour, c.format);
        EXPECT_EQ(Word(out), c.word) << c.format;
    }
}

struct Unpack32Case
{
    int32_t format;
    uint16_t word;
    ColorRGBA32 expected;
};

TEST_F(PixelPackingTests, UnpackPixel32WidensPackedFields)
{
    // 0x07E0 sets just the six green bits, which must widen to 255 and leave red and blue at 0.
    // 0x1234 has four different nibbles, so a swapped channel shows up: they widen to 17, 34, 51
    // and 68.
    const Unpack32Case cases[] = {
        {7, 0x07E0, ColorRGBA32(0, 255, 0, 255)},
        {13, 0x1234, ColorRGBA32(17, 34, 51, 68)},
        {2, 0x1234, ColorRGBA32(34, 51, 68, 17)},
        {1002, 0x8000, ColorRGBA32(0, 0, 0, 255)},
        {1002, 0x7FFF, ColorRGBA32(255, 255, 255, 0)},
    };
    for (const Unpack32Case& c : cases)
    {
        const uint8_t in[2] = {uint8_t(c.word), uint8_t(c.word >> 8)};
        ColorRGBA32 out;
        UnpackPixel32(in, c.format, out);
        EXPECT_EQ(out, c.expected) << c.format;
    }
}

TEST_F(PixelPackingTests, UnpackPixelFloatOfHalfAndSharedExponent)
{
    // 0x3C00 is 1.0 as a half, stored low byte first. One channel is supplied, so the other three
    // must come from the default of 1.
    const uint8_t half[2] = {0x00, 0x3C};
    ColorRGBAf out;
    UnpackPixelFloat(half, 15, out);
    EXPECT_EQ(out, ColorRGBAf(1, 1, 1, 1));

    // Exponent 15 with a red mantissa of 256 decodes to 256 * 2^(15 - 24) = 0.5; alpha is not
    // stored and reads as 1.
    const uint32_t word = (15u << 27) | 256u;
    uint8_t bytes[4];
    std::memcpy(bytes, &word, 4);
    UnpackPixelFloat(bytes, 22, out);
    EXPECT_FLOAT_EQ(out.r, 0.5f);
    EXPECT_FLOAT_EQ(out.a, 1.0f);
}

TEST_F(PixelPackingTests, SharedExponentRoundTripsWithinItsPrecision)
{
    for (float v : {0.0f, 0.25f, 1.0f, 3.5f, 1000.0f})
    {
        const ColorRGBAf decoded = DecodeRGB9e5ToFloat(EncodeRGB9e5(v, v * 0.5f, 0.0f));
        // The largest channel's mantissa is at least 256 for these nonzero inputs, so rounding
        // errs by at most v / 512, inside the tolerance. Green shares red's step, so its tolerance
        // also depends on v rather than on its own value. The small constant covers v = 0.
        EXPECT_NEAR(decoded.r, v, v / 256.0f + 1e-6f) << v;
        EXPECT_NEAR(decoded.g, v * 0.5f, v / 256.0f + 1e-6f) << v;
    }
}

TEST_F(PixelPackingTests, LuminanceTruncatesBytesAndRoundsFloats)
{
    uint8_t out = 0;
    PackPixel32(&out, ColorRGBA32(255, 255, 255, 255), 1001);
    EXPECT_EQ(out, 255);
    PackPixelFloat(&out, ColorRGBAf(1, 1, 1, 1), 1001);
    EXPECT_EQ(out, 255);
    // Blue 14 weighs 14 * 0.114 = 1.596, which the byte path truncates to 1 and the float path
    // below rounds to 2.
    PackPixel32(&out, ColorRGBA32(0, 0, 14, 0), 1001);
    EXPECT_EQ(out, 1);
    PackPixelFloat(&out, ColorRGBAf(0, 0, 14.0f / 255.0f, 0), 1001);
    EXPECT_EQ(out, 2);
}

TEST_F(PixelPackingTests, EveryViewFormatRoundTripsOpaqueWhite)
{
    for (int32_t format : {1, 2, 3, 4, 5, 6, 7, 8, 13, 14, 17, 20, 1000, 1002})
    {
        // Sixteen bytes hold the widest formats in the list, 6 and 20, with four floats each.
        uint8_t pixel[16] = {};
        PackPixelFloat(pixel, ColorRGBAf(1, 1, 1, 1), format);
        ColorRGBA32 out;
        UnpackPixel32(pixel, format, out);
        EXPECT_EQ(out, ColorRGBA32(255, 255, 255, 255)) << format;
    }
    // A format that fell through to a default case would log, so this catches a missing case as
    // well as a wrong colour.
    EXPECT_TRUE(capture.Errors().empty());
}

TEST_F(PixelPackingTests, UnsupportedFormatsLogAndWriteNothing)
{
    // The nonzero fill makes a stray write visible; zeros could hide one.
    uint8_t pixel[4] = {9, 9, 9, 9};
    // Format 6 is rejected only by the 8-bit packer; PackPixelFloat accepts it.
    PackPixel32(pixel, ColorRGBA32(1, 2, 3, 4), 6);
    PackPixelFloat(pixel, ColorRGBAf(1, 1, 1, 1), 10);
    ColorRGBA32 untouched(7, 7, 7, 7);
    UnpackPixel32(pixel, 63, untouched);
    EXPECT_EQ(untouched, ColorRGBA32(7, 7, 7, 7));
    EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 4), std::vector<uint8_t>({9, 9, 9, 9}));
    const std::vector<std::string> errors = capture.Errors();
    // One error per call. The assertion stops the test here if the count is wrong, before the list
    // is indexed.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats");
    EXPECT_EQ(errors[2], "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, RGBAFloat, RGBAHalf or one "
                         "of supported compressed formats.");
}

struct FormatTraitCase
{
    int32_t format;
    int bytesPerPixel;
    int blockSize;
    int minimumSize;
    bool valid, compressed, alpha;
};

TEST(TextureFormatTraits, TableOfFormats)
{
    // Zero bytes per pixel does not by itself mean compressed: format 60 is valid and uncompressed
    // with 0. Formats 1000 and 1002 have a pixel size yet are expected to be invalid.
    const FormatTraitCase cases[] = {
        {1, 1, 1, 1, true, false, true},
        {7, 2, 1, 1, true, false, false},
        {10, 0, 4, 4, true, true, false},
        {23, 12, 1, 1, true, false, false},
        {28, 0, 4, 1, true, true, false},
        {30, 0, 1, 16, true, true, false},
        {33, 0, 1, 8, true, true, true},
        {37, 0, 1, 1, false, false, false},
        {47, 0, 4, 4, true, true, true},
        {54, 0, 1, 1, true, true, true},
        {60, 0, 1, 8, true, false, false},
        {62, 2, 1, 1, true, false, false},
        {63, 1, 1, 1, true, false, false},
        {65, 0, 4, 4, true, true, true},
        {1000, 4, 1, 1, false, false, false},
        {1002, 2, 1, 1, false, false, false},
    };
    for (const FormatTraitCase& c : cases)
    {
        EXPECT_EQ(GetBytesPerPixel(c.format), c.bytesPerPixel) << c.format;
        EXPECT_EQ(GetTextureFormatBlockSize(c.format), c.blockSize) << c.format;
        EXPECT_EQ(GetTextureFormatMinimumSize(c.format), c.minimumSize) << c.format;
        EXPECT_EQ(IsValidTextureFormat(c.format), c.valid) << c.format;
        EXPECT_EQ(IsCompressedTextureFormat(c.format), c.compressed) << c.format;
        EXPECT_EQ(HasAlphaTextureFormat(c.format), c.alpha) << c.format;
    }
}

TEST(TextureFormatTraits, ReadPixelsTakesAlphaOnlyOnlyOnTheOpenGLESKinds)
{
    // Kind 2 rejects format 1 below, and kind 8 accepts it. Accepting these formats under 2 and
    // rejecting the next group under 8 therefore shows that the kind matters for format 1 and not
    // for the rest.
    for (const int32_t format : {3, 4, 5, 6, 17, 20})
        EXPECT_TRUE(IsReadPixelsFormat(format, 2)) << format;
    for (const int32_t format : {0, 2, 7, 10, 14, 15, 18, 19, 23, 63})
        EXPECT_FALSE(IsReadPixelsFormat(format, 8)) << format;
    for (const auto& [kind, accepted] : {std::pair {8, true}, std::pair {11, true}, std::pair {16, true}, std::pair {17, false}, std::pair {2, false}})
        EXPECT_EQ(IsReadPixelsFormat(1, kind), accepted) << kind;
    EXPECT_EQ(16, GetImageBufferPadding());
}
}
