/*
 * Exercises image views, clipping, blits, resampling, resizing, border padding and compressed
 * block copies on tiny images. Most tests paint with Fill, run one operation and read back with
 * PixelOf, so they compare colours without knowing a format's byte layout. Tests on one-byte
 * formats and compressed blocks look at the raw bytes instead.
 */
#include "Runtime/Image/Image.h"
#include "Runtime/Image/PixelPacking.h"
#include "Runtime/Image/TextureFormatTraits.h"
#include "Runtime/Misc/LogCaptureTesting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// GoogleTest builds a fresh fixture per test, so each body runs with its own capture.
class ImageTests : public ::testing::Test
{
protected:
    ScopedLogCapture capture;
};

ColorRGBA32 PixelOf(const ImageReference& image, int x, int y)
{
    ColorRGBA32 c;
    UnpackPixel32(image.GetRow(y) + x * GetBytesPerPixel(image.m_Format), image.m_Format, c);
    return c;
}

void Fill(const ImageReference& image, ColorRGBA32 colour)
{
    for (int y = 0; y < image.m_Height; ++y)
        for (int x = 0; x < image.m_Width; ++x)
            PackPixel32(image.GetRow(y) + x * GetBytesPerPixel(image.m_Format), colour, image.m_Format);
}

TEST_F(ImageTests, ViewsWithoutAddressablePixels)
{
    uint8_t pixels[64] = {};
    // Formats 9, 10 and 1001 and a zero width give no pixels, yet format and width are kept as
    // passed.
    struct Case
    {
        int width, height, format;
        bool hasPixels;
    } cases[] = {{4, 4, 10, false}, {0, 4, 4, false}, {4, 4, 1001, false}, {4, 4, 9, false}, {4, 4, 4, true}, {4, 4, 1002, true}};
    for (const Case& c : cases)
    {
        const ImageReference view = ImageReference::MakeView(c.width, c.height, 16, c.format, pixels);
        EXPECT_EQ(view.m_Pixels != nullptr, c.hasPixels) << c.format;
        EXPECT_EQ(view.m_Format, c.format);
        EXPECT_EQ(view.m_Width, c.width);
    }
}

TEST_F(ImageTests, ClipMovesNegativeOriginWithoutShortening)
{
    Image source(8, 8, 4);
    // The origin -2 moves to 0 while the width stays 4 instead of dropping to 2. The height of 10
    // is cut to the 7 rows left below y = 1.
    const ImageReference clip = ClipImage(source, -2, 1, 4, 10);
    EXPECT_EQ(clip.m_Width, 4);
    EXPECT_EQ(clip.m_Height, 7);
    EXPECT_EQ(clip.m_Pixels, source.m_Pixels + source.m_RowBytes);
    EXPECT_EQ(clip.m_RowBytes, source.m_RowBytes);

    const ImageReference empty = ClipImage(ImageReference(), 0, 0, 4, 4);
    EXPECT_EQ(empty.m_Width, 0);
    EXPECT_EQ(empty.m_Pixels, nullptr);
}

TEST_F(ImageTests, PositionedBlitWritesOnlyTheCoveredCorner)
{
    Image destination(8, 8, 4);
    Fill(destination, ColorRGBA32(0, 0, 0, 0));
    Image source(4, 4, 4);
    Fill(source, ColorRGBA32(10, 20, 30, 40));
    // At (6, 6) only 2 x 2 of the 4 x 4 source pixels fall inside the 8 x 8 image, hence the count
    // of 4.
    destination.BlitImage(6, 6, source);
    int written = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (PixelOf(destination, x, y) == ColorRGBA32(10, 20, 30, 40))
            {
                ++written;
                EXPECT_TRUE(x >= 6 && y >= 6);
            }
    EXPECT_EQ(written, 4);
}

TEST_F(ImageTests, ResampleBetweenFormatsKeepsAFlatColour)
{
    struct Case
    {
        int from, to;
    } cases[] = {{13, 7}, {4, 3}, {4, 4}, {20, 20}, {5, 14}};
    for (const Case& c : cases)
    {
        Image source(8, 8, c.from);
        // Channels of 0 and 0xFF survive formats with few bits unchanged, and full alpha suits
        // formats without alpha. The destination starts in the opposite colour, so a pixel left
        // unwritten fails.
        Fill(source, ColorRGBA32(0xFF, 0x00, 0xFF, 0xFF));
        Image destination(3, 5, c.to);
        Fill(destination, ColorRGBA32(0, 0xFF, 0, 0xFF));
        destination.BlitImage(source, 3);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(PixelOf(destination, x, y), ColorRGBA32(0xFF, 0x00, 0xFF, 0xFF)) << c.from << " -> " << c.to;
    }
}

TEST_F(ImageTests, ResampleUpsamplesSmoothlyAndDownsamplesAnEdge)
{
    // A black-to-white step: the B-spline upsampling gives monotone values between the two.
    Image source(2, 1, 1);
    source.m_Pixels[0] = 0;
    source.m_Pixels[1] = 255;
    Image up(8, 1, 1);
    up.BlitImage(source, 3);
    for (int x = 1; x < 8; ++x)
        EXPECT_GE(up.m_Pixels[x], up.m_Pixels[x - 1]);
    EXPECT_LT(up.m_Pixels[0], 128);
    EXPECT_GT(up.m_Pixels[7], 128);

    Image wide(8, 1, 1);
    for (int x = 0; x < 8; ++x)
        wide.m_Pixels[x] = x < 4 ? 0 : 255;
    Image down(2, 1, 1);
    down.BlitImage(wide, 3);
    // Each output pixel stands for four source pixels of one value; the margins allow for the
    // filter reaching across the edge.
    EXPECT_LT(down.m_Pixels[0], 40);
    EXPECT_GT(down.m_Pixels[1], 215);
}

TEST_F(ImageTests, SetImageSizeKeepsOrReallocatesTheBuffer)
{
    Image image(8, 8, 4);
    uint8_t* before = image.m_Pixels;
    // With false as the last argument a smaller size reuses the buffer, and only the row bytes
    // shrink, to 4 * 4 = 16.
    image.SetImageSize(4, 4, 4, false);
    EXPECT_EQ(image.m_Pixels, before);
    EXPECT_EQ(image.m_RowBytes, 16);
    image.SetImageSize(8, 8, 4, false);
    image.SetImageSize(4, 4, 4, true);
    // Just non-null is asked for, since a new allocation may land at the old address.
    EXPECT_NE(image.m_Pixels, nullptr);
    EXPECT_EQ(image.m_Width, 4);
    // Format 10 has no addressable pixels, so the image ends up without a buffer.
    image.SetImageSize(4, 4, 10, true);
    EXPECT_EQ(image.m_Pixels, nullptr);
}

TEST_F(ImageTests, AssignCopiesWithConversion)
{
    Image source(2, 2, 5);
    Fill(source, ColorRGBA32(1, 2, 3, 4));
    Image copy;
    // The target starts empty and takes over the source's format along with its pixels.
    copy.Assign(source, true);
    EXPECT_EQ(copy.m_Format, 5);
    EXPECT_EQ(PixelOf(copy, 1, 1), ColorRGBA32(1, 2, 3, 4));
}

TEST_F(ImageTests, PadImageBorderRepeatsLastColumnAndRow)
{
    Image image(4, 3, 1);
    std::memset(image.m_Pixels, 0, 12);
    image.m_Pixels[0] = 1;
    image.m_Pixels[1] = 2;
    image.m_Pixels[4] = 3;
    image.m_Pixels[5] = 4;
    // The used area is 2 x 2 within 4 x 3. Row 0 goes from 1, 2 to 1, 2, 2, 2, and the last row
    // becomes a copy of the padded second one.
    PadImageBorder(image, 2, 2);
    const std::vector<uint8_t> expected = {1, 2, 2, 2, 3, 4, 4, 4, 3, 4, 4, 4};
    EXPECT_EQ(std::vector<uint8_t>(image.m_Pixels, image.m_Pixels + 12), expected);
}

TEST_F(ImageTests, CopyCompressedBlocksPaddedZeroFillsTheRest)
{
    // A 4x4 ETC image (one 8-byte block) into an 8x8 one (2x2 blocks).
    std::vector<uint8_t> source(8, 0xAB);
    std::vector<uint8_t> destination(32, 0xEE);
    // Four destination blocks of 8 bytes make 32; the source block lands in the first 8 and the
    // other 24 must turn zero.
    CopyCompressedBlocksPadded(34, source.data(), 4, 4, destination.data(), 8, 8, true);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(destination[i], i < 8 ? 0xAB : 0) << i;

    // Without zero fill, a 6x6 ASTC 6x6 block lands and the rest stays.
    std::vector<uint8_t> astc(16, 0x11);
    std::vector<uint8_t> big(64, 0xEE);
    CopyCompressedBlocksPadded(50, astc.data(), 6, 6, big.data(), 12, 12, false);
    // One block is 16 bytes, so byte 15 is the last one copied and byte 16 the first left alone.
    EXPECT_EQ(big[15], 0x11);
    EXPECT_EQ(big[16], 0xEE);
}

TEST_F(ImageTests, ClearAndFlip)
{
    Image image(1, 2, 4);
    image.ClearImage(ColorRGBA32(1, 2, 3, 4), 3);
    EXPECT_EQ(PixelOf(image, 0, 1), ColorRGBA32(1, 2, 3, 4));
    // Row 0 is repainted so that the rows differ; after the flip its colour must be found in row
    // 1.
    PackPixel32(image.GetRow(0), ColorRGBA32(9, 9, 9, 9), 4);
    image.FlipImageY();
    EXPECT_EQ(PixelOf(image, 0, 1), ColorRGBA32(9, 9, 9, 9));
    EXPECT_EQ(PixelOf(image, 0, 0), ColorRGBA32(1, 2, 3, 4));
}
}
