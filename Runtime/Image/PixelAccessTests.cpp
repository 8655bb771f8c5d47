/*
 * Checks how pixels are read from and written to raw byte buffers: how coordinates repeat or
 * clamp, how rectangles are validated, and which formats can be read or written. After the plain
 * coordinate test, the tests build a small image in memory, pass it with a texture format number
 * and compare the resulting pixels or the logged errors. The log capture in the fixture supplies
 * those errors, and their exact wording is compared, so changing a message also breaks tests here.
 */
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/PixelAccess.h"
#include "Runtime/Misc/LogCaptureTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class PixelAccessTests : public ::testing::Test
{
protected:
    // googletest builds a new fixture object for every test, so each test has a capture of its
    // own.
    ScopedLogCapture capture;
};

TEST_F(PixelAccessTests, WrapCoordinate)
{
    // -9 repeated over 4 must give 3, where the plain C++ remainder would be -1, and a size of 0
    // must give 0 instead of dividing by zero.
    struct Case
    {
        int c, size;
        bool clamp;
        int expected;
    } cases[] = {{-1, 4, false, 3}, {-1, 4, true, 0}, {6, 4, false, 2}, {6, 4, true, 3}, {-9, 4, false, 3}, {5, 0, false, 0},
        {5, 0, true, 0}, {2, 4, false, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(WrapCoordinate(c.c, c.size, c.clamp), c.expected) << c.c << " " << c.size << " " << c.clamp;
}

TEST_F(PixelAccessTests, BilinearSamplingOfTwoTexels)
{
    const uint8_t data[8] = {0, 0, 0, 255, 255, 255, 255, 255};
    ColorRGBAf out;
    // u is scaled by the width with no half-texel shift: 0.25 * 2 = 0.5 lies midway between black
    // texel 0 and white texel 1.
    GetPixelBilinear(out, data, 2, 1, 4, false, false, 0.25f, 0.0f);
    EXPECT_FLOAT_EQ(out.r, 0.5f);
    GetPixelBilinear(out, data, 2, 1, 4, false, false, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(out.r, 0.0f);
    // u = 1 lands on coordinate 2, one past the last texel. Repeating brings it back to black
    // texel 0, while the clamped call below stays on white texel 1.
    GetPixelBilinear(out, data, 2, 1, 4, false, false, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(out.r, 0.0f);
    GetPixelBilinear(out, data, 2, 1, 4, true, true, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(out.r, 1.0f);
}

TEST_F(PixelAccessTests, RectangleChecksLogTheLastFailure)
{
    std::vector<uint8_t> data(4 * 4 * 4, 0);
    std::vector<ColorRGBAf> out(16);
    // The right edge, -1 + 3 = 2, still fits the width, so the negative start alone must cause the
    // refusal.
    EXPECT_FALSE(GetPixels(data.data(), 2, 1, 4, -1, 0, 3, 1, out.data()));
    // This rectangle overruns on both axes, yet a call logs one message, which is why three calls
    // give three errors.
    EXPECT_FALSE(GetPixels(data.data(), 4, 4, 4, 1, 1, 4, 4, out.data()));
    EXPECT_FALSE(GetPixels(data.data(), 4, 4, 4, 0, 0, 0, 4, out.data()));
    const std::vector<std::string> errors = capture.Errors();
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "Texture rectangle is out of bounds (-1 < 0)");
    EXPECT_EQ(errors[1], "Texture rectangle is out of bounds (1 + 4 > 4)");
    EXPECT_EQ(errors[2], "Width and height must be positive");
}

TEST_F(PixelAccessTests, SetAndGetPixelsRoundTrip)
{
    std::vector<uint8_t> data(4 * 4 * 4, 0);
    std::vector<ColorRGBAf> colours(4, ColorRGBAf(1.0f, 0.0f, 0.5f, 1.0f));
    // The 2x2 rectangle at (1, 1) covers pixels 5, 6, 9 and 10 of the 4x4 image, so corners 0 and
    // 15 must keep their zeros.
    ASSERT_TRUE(SetPixels(data.data(), 4, 4, 4, 1, 1, 2, 2, 4, colours.data()));
    std::vector<ColorRGBA32> out(16);
    ASSERT_TRUE(GetPixels32(data.data(), 4, 4, 4, 0, 0, 4, 4, out.data()));
    // 0.5 * 255 = 127.5 is stored as 128: the value is rounded, not cut off.
    EXPECT_EQ(out[5], ColorRGBA32(255, 0, 128, 255));
    EXPECT_EQ(out[10], ColorRGBA32(255, 0, 128, 255));
    EXPECT_EQ(out[0], ColorRGBA32(0, 0, 0, 0));
    EXPECT_EQ(out[15], ColorRGBA32(0, 0, 0, 0));
}

TEST_F(PixelAccessTests, SetPixelsRefusals)
{
    // The fill value 7 reveals at the end whether a refused call wrote to the first byte.
    std::vector<uint8_t> data(4 * 4 * 4, 7);
    std::vector<ColorRGBAf> colours(16);
    EXPECT_FALSE(SetPixels(data.data(), 4, 4, 14, 0, 0, 4, 4, 16, colours.data()));
    EXPECT_FALSE(SetPixels(data.data(), 4, 4, 4, 0, 0, 4, 4, 15, colours.data()));
    EXPECT_FALSE(SetPixels(data.data(), 4, 4, 12, 0, 0, 4, 4, 16, colours.data()));
    EXPECT_FALSE(SetPixels(data.data(), 4, 4, 4, 2, 0, 4, 4, 16, colours.data()));
    const std::vector<std::string> errors = capture.Errors();
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors[0], "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats");
    EXPECT_EQ(errors[1], "Array size must be at least width*height");
    EXPECT_EQ(errors[2], errors[0]);
    EXPECT_EQ(errors[3], "Texture rectangle is out of bounds");
    EXPECT_EQ(data[0], 7);
}

TEST_F(PixelAccessTests, SetPixelWrapsCoordinates)
{
    std::vector<uint8_t> data(4 * 2 * 4, 0);
    const ImageReference level(4, 2, 16, 4, data.data());
    SetPixel(level, -1, 0, false, false, ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(data[3 * 4], 255);
    // (9, 5) clamps to the last pixel (3, 1), whose first byte is (1 * 4 + 3) * 4 = 28.
    SetPixel(level, 9, 5, true, true, ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(data[(1 * 4 + 3) * 4], 255);
}

// An 8x8 ETC2 RGBA level: four blocks whose alpha is 10, 20, 30 and 40 (block order).
std::vector<uint8_t> FourAlphaBlocks()
{
    std::vector<uint8_t> data;
    for (int i = 0; i < 4; ++i)
    {
        // The first byte is the base alpha. The multiplier in the second byte is zero, so the
        // index bits change nothing and all 16 texels get the base value.
        const uint8_t alpha[8] = {uint8_t(10 * (i + 1)), 0, 0, 0, 0, 0, 0, 0};
        const uint8_t colour[8] = {0xFF, 0, 0, 0, 0, 0, 0, 0};
        data.insert(data.end(), alpha, alpha + 8);
        data.insert(data.end(), colour, colour + 8);
    }
    return data;
}

TEST_F(PixelAccessTests, CompressedReadsDecodeTheCoveringBlocks)
{
    const std::vector<uint8_t> data = FourAlphaBlocks();
    std::vector<ColorRGBA32> out(4);
    // The 2x2 rectangle at (3, 3) straddles the centre of the level, so it takes one pixel from
    // each of the four blocks.
    ASSERT_TRUE(GetPixels32(data.data(), 8, 8, 47, 3, 3, 2, 2, out.data()));
    EXPECT_EQ(out[0].a, 10);
    EXPECT_EQ(out[1].a, 20);
    EXPECT_EQ(out[2].a, 30);
    EXPECT_EQ(out[3].a, 40);
    ColorRGBAf pixel;
    GetPixel(pixel, data.data(), 8, 8, 47, false, false, 7, 7);
    EXPECT_FLOAT_EQ(pixel.a, 40.0f / 255.0f);
    std::vector<ColorRGBA32> whole(64);
    ASSERT_TRUE(GetPixels32(data.data(), 8, 8, 47, 0, 0, 8, 8, whole.data()));
    EXPECT_EQ(whole[63].a, 40);
    EXPECT_TRUE(capture.Errors().empty());
}

TEST_F(PixelAccessTests, CompressedFormatsWithoutPartialDecoding)
{
    std::vector<uint8_t> data(64, 0);
    std::vector<ColorRGBA32> out(16);
    EXPECT_FALSE(GetPixels32(data.data(), 4, 4, 12, 0, 0, 4, 4, out.data()));
    ColorRGBAf pixel;
    // The refused read logs the second error, and the pixel must be opaque white afterwards.
    GetPixel(pixel, data.data(), 4, 4, 10, false, false, 0, 0);
    EXPECT_EQ(pixel, ColorRGBAf(1, 1, 1, 1));
    const std::vector<std::string> errors = capture.Errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Cannot access pixel data of compressed texture formats which cannot be partially decompressed (such as Crunch).");
}

// PVRTC decodes only as a whole level: all of it reads, a part of it is refused.
TEST_F(PixelAccessTests, APVRTCLevelReadsOnlyWhole)
{
    const int kPVRTCRGBA4 = 33;
    // 8 * 8 pixels at 4 bits each take 32 bytes.
    const std::vector<uint8_t> data(32, 0);
    std::vector<ColorRGBA32> out(64);
    EXPECT_TRUE(GetPixels32(data.data(), 8, 8, kPVRTCRGBA4, 0, 0, 8, 8, out.data()));
    EXPECT_TRUE(capture.Errors().empty());
    EXPECT_FALSE(GetPixels32(data.data(), 8, 8, kPVRTCRGBA4, 0, 0, 4, 4, out.data()));
    const std::vector<std::string> errors = capture.Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Cannot access pixel data of compressed texture formats which cannot be partially decompressed (such as Crunch).");
}
}
