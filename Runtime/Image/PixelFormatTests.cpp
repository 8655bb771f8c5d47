/*
 * Pins down the format table through the public functions: names, sizes, flags, fallback chains,
 * the mapping to texture formats and real conversions. Most checks are lists of format numbers
 * with expected results, so a shifted table row shows up as several failures.
 */
#include "Runtime/Image/PixelFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
TEST(PixelFormat, DisplayNames)
{
    struct Case
    {
        uint32_t format;
        // The cases reach the separate branches of the naming code: alpha-only, packed,
        // compressed, depth, YUV and each kind of number type used here.
        const char* name;
    } cases[] = {{61, "Alpha8 UNorm"}, {62, "Alpha16 UNorm"}, {89, "D24 UInt S8 UInt"}, {93, "RGB Compressed DXT1 sRGB"},
        {59, "RGB9E5 UFloat"}, {84, "ARGB8 sRGB"}, {0, "None"}, {140, "YUV"}, {145, "YUV"}, {143, "RGBA4"}, {8, "RGBA8 UNorm"},
        {52, "RGBA32 SFloat"}, {65, "BGR8 UNorm"}, {16, "RGBA8 UInt"}, {124, "R Compressed EAC UNorm"}};
    for (const Case& c : cases)
        EXPECT_STREQ(GetPixelFormatName(c.format).c_str(), c.name) << c.format;
}

TEST(PixelFormat, ImageSizes)
{
    // The 1x1 cases show the minimum sizes: format 108 is raised to 16x16 pixels and takes 64
    // bytes, format 123 takes a single block of 16. At 6x6 both sides round up to two blocks, so
    // format 119 needs 4 * 8 = 32.
    struct Case
    {
        int w, h;
        uint32_t format;
        int bytes;
    } cases[] = {{1, 1, 108, 64}, {1, 1, 110, 32}, {1, 1, 117, 8}, {1, 1, 123, 16}, {1, 1, 94, 8}, {1, 1, 139, 16}, {1, 1, 8, 4},
        {5, 3, 94, 16}, {0, 8, 8, 0}, {8, 8, 126, 64}, {6, 6, 119, 32}, {6, 6, 123, 64}};
    for (const Case& c : cases)
        EXPECT_EQ(ComputeImageSize(c.w, c.h, c.format), c.bytes) << c.format;
    EXPECT_EQ(ComputeVolumeSize(2, 2, 3, 8), 48);
}

TEST(PixelFormat, Predicates)
{
    EXPECT_FALSE(IsUnnormalizedFormat(8));
    EXPECT_TRUE(IsUnnormalizedFormat(16));
    EXPECT_TRUE(IsUnnormalizedFormat(52));
    EXPECT_TRUE(IsUnnormalizedFormat(0));
    EXPECT_TRUE(IsAlphaOnlyFormat(61));
    EXPECT_TRUE(IsFloat32Format(52));
    EXPECT_TRUE(IsHalfPixelFormat(48));
    EXPECT_TRUE(IsCompressedFormat(129));
    EXPECT_TRUE(IsSRGBFormat(4));
    EXPECT_TRUE(IsDepthFormat(89));
    EXPECT_TRUE(IsStencilFormat(89));
    EXPECT_EQ(GetMinimumDimension(108), 16);
    EXPECT_EQ(GetMinimumDimension(129), 1);
    EXPECT_EQ(GetTextureFormatOfPixelFormat(123), 47);
}

TEST(PixelFormat, FallbackChainsEndWithinFourSteps)
{
    for (uint32_t format = 0; format < kPixelFormatCount; ++format)
    {
        uint32_t f = format;
        int steps = 0;
        // The step limit stops the loop even if a chain ran in a circle. The longest allowed
        // length does occur: 59, 47, 48, 52, 0.
        while (f != 0 && steps <= 4)
        {
            f = GetPixelFormatDesc(f).fallbackFormat;
            ++steps;
        }
        EXPECT_EQ(f, 0u) << format;
        EXPECT_LE(steps, 4) << format;
    }
}

TEST(PixelFormat, TextureFormatsMapBothWays)
{
    EXPECT_EQ(TextureFormatToPixelFormat(4, false), 8u);
    EXPECT_EQ(TextureFormatToPixelFormat(4, true), 4u);
    EXPECT_EQ(TextureFormatToPixelFormat(1, true), 61u);
    EXPECT_EQ(TextureFormatToPixelFormat(38, false), 0u);
    EXPECT_EQ(TextureFormatToPixelFormat(47, false), 123u);
    // Texture format 54 shares its pixel formats with 48, so mapping back would give 48; the list
    // below leaves it out.
    EXPECT_EQ(TextureFormatToPixelFormat(54, true), 128u);
    // Every mapped format names its texture format again (sRGB or not), except the ones that
    // share a pixel format with another texture format.
    for (int32_t tf : {1, 3, 4, 5, 7, 8, 13, 14, 15, 17, 20, 45, 47, 48})
        EXPECT_EQ(GetTextureFormatOfPixelFormat(TextureFormatToPixelFormat(tf, false)), tf) << tf;
}

TEST(PixelFormat, ConvertsSlicesAndDecompressesBlocks)
{
    // Two RGBA8 slices into BGRA8.
    const std::vector<uint8_t> src = {1, 2, 3, 4, 5, 6, 7, 8};
    // Each slice is one pixel of 4 bytes, and red and blue swap places in both.
    std::vector<uint8_t> dst(8, 0);
    ConvertImage(8, src.data(), 66, dst.data(), 1, 1, 2);
    EXPECT_EQ(dst, std::vector<uint8_t>({3, 2, 1, 4, 7, 6, 5, 8}));

    // One ETC block (all red): decoded into RGBA8.
    const std::vector<uint8_t> block = {0xFF, 0, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> pixels(64, 0);
    // A depth of 3 is passed, but the buffer holds one 4x4 slice of 64 bytes: a compressed source
    // is decoded only once.
    ConvertImage(117, block.data(), 8, pixels.data(), 4, 4, 3);
    EXPECT_EQ(pixels[0], 255);
    // The source stores no alpha, so the decoder has to fill in 255.
    EXPECT_EQ(pixels[3], 255);
}
}
