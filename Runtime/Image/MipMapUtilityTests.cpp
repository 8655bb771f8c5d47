/*
 * Checks level counts, byte sizes and generated mip contents against values worked out by hand.
 * The content tests lay out a whole chain in one vector, fill level 0, run CreateMipMaps and read
 * the later levels at their byte offsets. Formats are mostly given as plain numbers, so a
 * renumbering of the texture formats would break these tables.
 */
#include "Runtime/Image/MipMapUtility.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Misc/LogCaptureTesting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
TEST(MipMapUtility, LevelCounts)
{
    // The cases cover a power of two, a size between two powers (300 lies between 256 and 512, so
    // 9 levels), all zeros, a lone depth, and 65536, which needs the 16-bit step of the logarithm.
    struct Case
    {
        int w, h, d, count;
    } cases[] = {{1, 1, 1, 1}, {256, 128, 1, 9}, {300, 1, 1, 9}, {0, 0, 0, 0}, {0, 0, 5, 3}, {65536, 1, 1, 17}};
    for (const Case& c : cases)
        EXPECT_EQ(CalculateMipMapCount3D(c.w, c.h, c.d), c.count) << c.w << "x" << c.h << "x" << c.d;
}

// The level size of every texture format at a few sizes.
TEST(MipMapUtility, TextureSizesOfEveryFormat)
{
    // Sizes are picked to show the rounding: 5x5 in format 12 takes four blocks, while 3x2 in
    // format 3 is 6 pixels of 3 bytes. An expected 0 for a non-empty size means that
    // GetBytesPerPixel returns 0 for that format.
    struct Case
    {
        int w, h, format, bytes;
    } cases[] = {
        {1, 1, 10, 8},
        {5, 5, 12, 64},
        {1, 1, 30, 32},
        {1, 1, 32, 32},
        {2, 2, 34, 8},
        {7, 7, 56, 64},
        {3, 2, 3, 18},
        {4, 4, 28, 0},
        {8, 8, 1, 64},
        {8, 8, 2, 128},
        {8, 8, 4, 256},
        {8, 8, 5, 256},
        {8, 8, 6, 1024},
        {8, 8, 7, 128},
        {8, 8, 8, 192},
        {8, 8, 9, 128},
        {8, 8, 11, 64},
        {8, 8, 13, 128},
        {8, 8, 14, 256},
        {8, 8, 15, 128},
        {8, 8, 16, 256},
        {8, 8, 17, 512},
        {8, 8, 18, 256},
        {8, 8, 19, 512},
        {8, 8, 20, 1024},
        {8, 8, 21, 128},
        {8, 8, 22, 256},
        {8, 8, 23, 768},
        {8, 8, 24, 64},
        {8, 8, 25, 64},
        {8, 8, 26, 32},
        {8, 8, 27, 64},
        {8, 8, 29, 0},
        {16, 8, 31, 32},
        {8, 8, 33, 32},
        {8, 8, 35, 32},
        {8, 8, 36, 64},
        {8, 8, 41, 32},
        {8, 8, 42, 32},
        {8, 8, 43, 64},
        {8, 8, 44, 64},
        {8, 8, 45, 32},
        {8, 8, 46, 32},
        {8, 8, 47, 64},
        {8, 8, 48, 64},
        {10, 10, 49, 64},
        {12, 12, 50, 64},
        {16, 16, 51, 64},
        {20, 20, 52, 64},
        {24, 24, 53, 64},
        {8, 8, 54, 64},
        {24, 24, 59, 64},
        {8, 8, 60, 32},
        {8, 8, 61, 64},
        {8, 8, 62, 128},
        {8, 8, 63, 64},
        {8, 8, 64, 0},
        {8, 8, 65, 0},
        {8, 8, 37, 0},
        {0, 8, 4, 0},
        {8, 8, 1000, 256},
        {8, 8, 1002, 128},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeTextureSize(c.w, c.h, c.format), c.bytes) << c.w << "x" << c.h << " format " << c.format;
}

// ETC and EAC levels whose size is not a multiple of 4 still store whole blocks.
TEST(MipMapUtility, PartialETCBlocksAreCounted)
{
    // 6x6 touches 2x2 blocks of 8 bytes, so 32, where 4 bits a pixel would give only 18.
    EXPECT_EQ(ComputeTextureSize(6, 6, 34), 32);
    EXPECT_EQ(ComputeTextureSize(6, 6, 47), 64);
    EXPECT_EQ(ComputeTextureSize(5, 3, 41), 16);
    EXPECT_EQ(ComputeTextureSize(1, 1, 45), 8);
}

TEST(MipMapUtility, ChainSizes)
{
    EXPECT_EQ(ComputeMipChainSize(4, 4, 4, 3), 84);
    // One byte a pixel at 4x1, 2x1 and 1x1 makes 4 + 2 + 1.
    EXPECT_EQ(ComputeFullMipChainSize(4, 1, 1), 7);
    EXPECT_EQ(ComputeMipChainSize(4, 4, 4, 0), 0);
    EXPECT_EQ(ComputeMipLevelSize(16, 16, 10, 3), 8);
    // A 16384-pixel float face is 4 GiB at level 0 alone: the sizes pass what an int holds, so
    // the callers' size checks see the true figure instead of a wrapped one.
    EXPECT_EQ(ComputeTextureSize(16384, 16384, kTexFormatRGBAFloat), int64_t(16384) * 16384 * 16);
    EXPECT_EQ(ComputeMipLevelSize(16384, 16384, kTexFormatRGBAFloat, 1), int64_t(8192) * 8192 * 16);
    // Fifteen levels from 16384 down to 1 hold 357913941 pixels of 16 bytes each.
    EXPECT_EQ(ComputeFullMipChainSize(16384, 16384, kTexFormatRGBAFloat), int64_t(5726623056));
    EXPECT_EQ(ComputeMipChainSize(12000, 12000, 4, 1), int64_t(12000) * 12000 * 4);
}

TEST(MipMapUtility, TwoDimensionalLevelsAverageBlocks)
{
    // The chain is 16 + 4 + 1 = 21 bytes, so indices 16 to 20 are all the generated pixels.
    std::vector<uint8_t> data(ComputeFullMipChainSize(4, 4, 1), 0);
    // The width is even, so every row reads 100, 200, 100, 200, and each 2x2 block averages 150.
    for (int i = 0; i < 16; ++i)
        data[i] = (i % 2 == 0) ? 100 : 200;
    CreateMipMaps(data.data(), 4, 4, 1, 1);
    for (int i = 16; i < 21; ++i)
        EXPECT_EQ(data[i], 150) << i;
}

TEST(MipMapUtility, VolumeLevelsAverageSlicePairsAndDropTheOddSlice)
{
    // 4x4x3 RGBA32: slices of 0, 100 and 255; level 1 is 2x2x1 from slices 0 and 1 only.
    const int level0 = 4 * 4 * 3 * 4, level1 = 2 * 2 * 1 * 4;
    // The 4 extra bytes hold the 1x1x1 level 2, and the 0xCD fill makes any byte left unwritten
    // fail the checks.
    std::vector<uint8_t> data(level0 + level1 + 4, 0xCD);
    std::memset(data.data(), 0, 64);
    std::memset(data.data() + 64, 100, 64);
    // The third slice is bright so that using it would move the result away from (0 + 100) / 2 =
    // 50.
    std::memset(data.data() + 128, 255, 64);
    CreateMipMaps(data.data(), 4, 4, 3, 4);
    for (int i = level0; i < level0 + level1; ++i)
        EXPECT_EQ(data[i], 50) << i;
    // Level 2 is made from a level 1 that is 50 throughout, so it is 50 as well.
    for (int i = level0 + level1; i < level0 + level1 + 4; ++i)
        EXPECT_EQ(data[i], 50) << i;
}

TEST(MipMapUtility, HalfVolumesAverageAsFloats)
{
    // 1x1x2 RHalf: 1.0 and 0.0 average to 0.5 (0x3800).
    std::vector<uint8_t> data = {0x00, 0x3C, 0x00, 0x00, 0xCD, 0xCD};
    // Averaging byte by byte would give 0x1E00 here, so the result shows that the half path was
    // taken.
    CreateMipMaps(data.data(), 1, 1, 2, 15);
    EXPECT_EQ(data[4] | (data[5] << 8), 0x3800);
}

TEST(MipMapUtility, ZeroHeightWarnsAndWritesNothing)
{
    ScopedLogCapture capture;
    uint8_t data[4] = {1, 2, 3, 4};
    CreateMipMaps(data, 4, 0, 1, 4);
    ASSERT_EQ(capture.Count(), 1u);
    // The whole text is compared, so rewording the warning in CreateMipMaps means changing this
    // line too.
    EXPECT_EQ(capture.Messages()[0], "Invalid width (4) or height (0) used for creating mipmaps.");
    EXPECT_EQ(data[0], 1);
}
}
