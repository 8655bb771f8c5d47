/*
 * Builds compressed blocks bit by bit, decodes them through the public entry point
 * DecompressNativeTextureFormat and compares chosen pixels with values worked out by hand. The
 * block helpers give all sixteen pixels of a block the same index, so each expected colour follows
 * from one base colour and one modifier. The RGBA32 helper leaves four marker pixels behind the
 * image, which the size tests read to detect writes past the end. The last test calls the normal
 * map unpacker directly instead of going through the decompressor.
 */
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureDecoderETC.h"
#include "Runtime/Image/TextureDecompressor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Blocks are built from their bit layout: the high word holds modes, colours and tables, the
// low word the pixel indices; both are stored big-endian.
std::vector<uint8_t> Block(uint32_t high, uint32_t low)
{
    // The most significant byte goes out first whatever the host's byte order: i = 0 shifts by 56
    // and i = 7 by 0, so bits 28-31 of the high word land in the top half of byte 0.
    std::vector<uint8_t> out(8);
    const uint64_t v = (uint64_t(high) << 32) | low;
    for (int i = 0; i < 8; ++i)
        out[i] = uint8_t(v >> (56 - 8 * i));
    return out;
}

// Every pixel index has its high bit set from the high mask and its low bit from the low mask.
uint32_t Indices(bool highBit, bool lowBit)
{
    // A pixel's index is split over two 16-bit planes, high bits in the upper half and low bits in
    // the lower. (true, false) therefore gives every pixel index 2, and (false, true) index 1.
    return (highBit ? 0xFFFF0000u : 0u) | (lowBit ? 0x0000FFFFu : 0u);
}

struct Pixel
{
    // The decoder writes straight into an array of these, so the fields must stay four single
    // bytes in R, G, B, A order.
    uint8_t r, g, b, a;
    bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

std::ostream& operator<<(std::ostream& os, const Pixel& p)
{
    // The casts make a failed comparison print numbers; a uint8_t would be streamed as a
    // character.
    return os << int(p.r) << "," << int(p.g) << "," << int(p.b) << "," << int(p.a);
}

std::vector<Pixel> DecodeRGBA32(int format, const std::vector<uint8_t>& blocks, int width, int height, int rowPixels, int rows)
{
    // The 0xCD fill marks pixels that were not written. The four extra pixels lie beyond rowPixels
    // * rows, so they must still hold 0xCD after a decode.
    std::vector<Pixel> out(size_t(rowPixels) * rows + 4, Pixel {0xCD, 0xCD, 0xCD, 0xCD});
    EXPECT_TRUE(DecompressNativeTextureFormat(format, 4, width, height, blocks.data(), rowPixels, rows,
        reinterpret_cast<uint8_t*>(out.data())));
    return out;
}

TEST(TextureDecoderETC, IndividualModeSplitsTheBlockIntoHalves)
{
    // R1 = 15, G2 = 15, tables 0, no flip; all indices 0 (modifier +2).
    const uint32_t high = (0xFu << 28) | (0xFu << 16);
    // R1 = 15 widens to 15 * 17 = 255, where +2 clamps, while the zero channels become 2. Without
    // the flip bit the halves are columns 0-1 and 2-3, so pixels 1 and 2 fall on either side of
    // the split.
    const std::vector<Pixel> out = DecodeRGBA32(34, Block(high, Indices(false, false)), 4, 4, 4, 4);
    EXPECT_EQ(out[0], (Pixel {255, 2, 2, 255}));
    EXPECT_EQ(out[1], (Pixel {255, 2, 2, 255}));
    EXPECT_EQ(out[2], (Pixel {2, 255, 2, 255}));
    EXPECT_EQ(out[15], (Pixel {2, 255, 2, 255}));
    // Index 3 takes the large negative modifier (-8).
    const std::vector<Pixel> neg = DecodeRGBA32(34, Block(high, Indices(true, true)), 4, 4, 4, 4);
    // 255 - 8 = 247, and 0 - 8 clamps to 0 instead of wrapping.
    EXPECT_EQ(neg[0], (Pixel {247, 0, 0, 255}));
}

TEST(TextureDecoderETC, FlipBitSplitsTopAndBottom)
{
    // Bit 0 of the high word is the flip bit. Pixel 3 (row 0, column 3) now belongs to the first
    // colour and pixel 8 (row 2, column 0) to the second, the reverse of their halves without it.
    const uint32_t high = (0xFu << 28) | (0xFu << 16) | 1u;
    const std::vector<Pixel> out = DecodeRGBA32(34, Block(high, 0), 4, 4, 4, 4);
    EXPECT_EQ(out[3], (Pixel {255, 2, 2, 255}));
    EXPECT_EQ(out[8], (Pixel {2, 255, 2, 255}));
}

TEST(TextureDecoderETC, DifferentialModeAddsTheDelta)
{
    // R = 16 with delta -1, G = B = 0; tables 0; index 0.
    const uint32_t high = (16u << 27) | (7u << 24) | 2u;
    // Bit 1 selects differential mode, and the 3-bit delta 7 is -1 in two's complement. The first
    // half widens 16 to 16 << 3 | 16 >> 2 = 132, plus 2 is 134; the second uses 16 - 1 = 15,
    // giving 123 + 2 = 125.
    const std::vector<Pixel> out = DecodeRGBA32(45, Block(high, 0), 4, 4, 4, 4);
    EXPECT_EQ(out[0], (Pixel {134, 2, 2, 255}));
    EXPECT_EQ(out[3 * 4 + 3], (Pixel {(15 << 3 | 15 >> 2) + 2, 2, 2, 255}));
}

// R = 31 with delta +1 overflows: T mode, colour 1 from the split red bits.
uint32_t TModeHigh()
{
    // 31 + 1 = 32 does not fit five bits, which is what signals the mode. Colour 1's red is then
    // read from bits 27-28 (3) and 24-25 (1): 3 << 2 | 1 = 13, or 221 in 8 bits. The three 8s are
    // colour 2, 136 a channel.
    return (31u << 27) | (1u << 24) | (8u << 12) | (8u << 8) | (8u << 4) | 2u;
}

TEST(TextureDecoderETC, RedOverflowSelectsTMode)
{
    const std::vector<Pixel> first = DecodeRGBA32(45, Block(TModeHigh(), Indices(false, false)), 4, 4, 4, 4);
    EXPECT_EQ(first[0], (Pixel {221, 0, 0, 255}));
    const std::vector<Pixel> second = DecodeRGBA32(45, Block(TModeHigh(), Indices(false, true)), 4, 4, 4, 4);
    // Index 1 is colour 2 plus the smallest distance, 136 + 3; index 3 below is colour 2 minus it,
    // 136 - 3.
    EXPECT_EQ(second[5], (Pixel {139, 139, 139, 255}));
    const std::vector<Pixel> third = DecodeRGBA32(45, Block(TModeHigh(), Indices(true, true)), 4, 4, 4, 4);
    EXPECT_EQ(third[5], (Pixel {133, 133, 133, 255}));
}

TEST(TextureDecoderETC, PunchThroughIndexTwoIsTransparentUnlessOpaque)
{
    // All deltas are 0 and 16 widens to 132. In this format bit 1 means opaque rather than
    // differential, so leaving it clear makes index 2 transparent black, and setting it restores
    // the modifier -2, hence 130.
    const uint32_t colour = (16u << 27) | (16u << 19) | (16u << 11);
    const std::vector<Pixel> clear = DecodeRGBA32(46, Block(colour, Indices(true, false)), 4, 4, 4, 4);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(clear[i], (Pixel {0, 0, 0, 0})) << i;
    const std::vector<Pixel> opaque = DecodeRGBA32(46, Block(colour | 2u, Indices(true, false)), 4, 4, 4, 4);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(opaque[i], (Pixel {130, 130, 130, 255})) << i;
    // Non-opaque index 0 has no modifier.
    const std::vector<Pixel> plain = DecodeRGBA32(46, Block(colour, 0), 4, 4, 4, 4);
    EXPECT_EQ(plain[0], (Pixel {132, 132, 132, 255}));
}

std::vector<uint8_t> EACBlock(int base, int multiplier, int table, int index)
{
    // Base takes the top 8 bits, multiplier and table 4 bits each, and the sixteen 3-bit indices
    // the remaining 48. The first index is shifted by 45 and the last by 0.
    uint64_t v = (uint64_t(base) << 56) | (uint64_t(multiplier) << 52) | (uint64_t(table) << 48);
    for (int i = 0; i < 16; ++i)
        v |= uint64_t(index) << (45 - 3 * i);
    return Block(uint32_t(v >> 32), uint32_t(v));
}

TEST(TextureDecoderETC, EACValues)
{
    // A multiplier of 0 cancels the modifier, so the base comes through unchanged. Index 7 of
    // table 0 is +14: 100 + 2 * 14 = 128, and 250 + 15 * 14 = 460 clamps to 255.
    const std::vector<Pixel> flat = DecodeRGBA32(41, EACBlock(100, 0, 0, 7), 4, 4, 4, 4);
    EXPECT_EQ(flat[9], (Pixel {100, 0, 0, 255}));
    const std::vector<Pixel> scaled = DecodeRGBA32(41, EACBlock(100, 2, 0, 7), 4, 4, 4, 4);
    EXPECT_EQ(scaled[9], (Pixel {128, 0, 0, 255}));
    const std::vector<Pixel> clamped = DecodeRGBA32(41, EACBlock(250, 15, 0, 7), 4, 4, 4, 4);
    EXPECT_EQ(clamped[0], (Pixel {255, 0, 0, 255}));

    // A two-channel block is 16 bytes, the red half first.
    std::vector<uint8_t> rg = EACBlock(10, 0, 0, 0);
    const std::vector<uint8_t> green = EACBlock(20, 0, 0, 0);
    rg.insert(rg.end(), green.begin(), green.end());
    const std::vector<Pixel> two = DecodeRGBA32(43, rg, 4, 4, 4, 4);
    EXPECT_EQ(two[4], (Pixel {10, 20, 0, 255}));
}

TEST(TextureDecoderETC, ETC2RGBAKeepsTheAlphaNibbleIn4444)
{
    // The alpha block must precede the colour block. Alpha 0xA0 keeps its top nibble A in the
    // lowest four bits of the 16-bit pixel, red 255 becomes F in the highest, and the 2s in green
    // and blue drop to 0.
    std::vector<uint8_t> block = EACBlock(0xA0, 0, 0, 0);
    const std::vector<uint8_t> colour = Block((0xFu << 28) | (0xFu << 16), 0);
    block.insert(block.end(), colour.begin(), colour.end());
    std::vector<uint16_t> out(16, 0);
    ASSERT_TRUE(DecompressNativeTextureFormat(47, 13, 4, 4, block.data(), 4, 4, reinterpret_cast<uint8_t*>(out.data())));
    EXPECT_EQ(out[0], 0xF00A);
    const std::vector<Pixel> rgba = DecodeRGBA32(47, block, 4, 4, 4, 4);
    EXPECT_EQ(rgba[0], (Pixel {255, 2, 2, 0xA0}));
}

TEST(TextureDecoderETC, RGB565Output)
{
    const uint32_t high = (0xFu << 28) | (0xFu << 16);
    std::vector<uint16_t> out(16, 0);
    ASSERT_TRUE(DecompressNativeTextureFormat(34, 7, 4, 4, Block(high, 0).data(), 4, 4, reinterpret_cast<uint8_t*>(out.data())));
    // Red 255 fills its five bits as 31; a value of 2 is too small to survive in six or five bits.
    EXPECT_EQ(out[0], (31 << 11) | (0 << 5) | 0);
}

TEST(TextureDecoderETC, PartialBlocksAreCutToTheImage)
{
    // 6x6 pixels are 2x2 blocks; exactly 36 pixels are written with a 6-pixel row.
    std::vector<uint8_t> blocks;
    // Both halves of block i get red 4 * i, so the blocks differ. Pixel (5, 5) lies in block 3,
    // whose red is 12 * 17 + 2 = 206.
    for (int i = 0; i < 4; ++i)
    {
        const std::vector<uint8_t> b = Block((uint32_t(4 * i) << 28) | (uint32_t(4 * i) << 24), 0);
        blocks.insert(blocks.end(), b.begin(), b.end());
    }
    const std::vector<Pixel> out = DecodeRGBA32(34, blocks, 6, 6, 6, 6);
    for (int i = 0; i < 36; ++i)
        EXPECT_EQ(out[i].a, 255) << i;
    for (int i = 36; i < 40; ++i)
        EXPECT_EQ(out[i].a, 0xCD) << i;
    EXPECT_EQ(out[5 * 6 + 5].r, (12 * 17) + 2);

    // Into a destination rounded up to whole blocks every pixel of the last blocks is written.
    const std::vector<Pixel> rounded = DecodeRGBA32(34, blocks, 6, 6, 8, 8);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(rounded[i].a, 255) << i;
    EXPECT_EQ(rounded[64].a, 0xCD);

    // A 1x1 level takes pixel (0, 0) of its block.
    const std::vector<Pixel> one = DecodeRGBA32(34, Block(0xFu << 28, 0), 1, 1, 1, 1);
    EXPECT_EQ(one[0], (Pixel {255, 2, 2, 255}));
    EXPECT_EQ(one[1].a, 0xCD);
}

TEST(TextureDecoderETC, HalfSizeDestinationTakesTopLeftQuarters)
{
    // 8x4 pixels, two blocks; into a 4x2 destination.
    std::vector<uint8_t> blocks = Block((0xFu << 28) | (0xFu << 24), 0);
    // These shifts set G1 and G2, so the second block is green in both halves. Each output row
    // holds two pixels of the red block and then two of the green one; index 8 is the first marker
    // pixel.
    const std::vector<uint8_t> second = Block((0xFu << 20) | (0xFu << 16), 0);
    blocks.insert(blocks.end(), second.begin(), second.end());
    const std::vector<Pixel> out = DecodeRGBA32(34, blocks, 8, 4, 4, 2);
    EXPECT_EQ(out[0].r, 255);
    EXPECT_EQ(out[1].r, 255);
    EXPECT_EQ(out[2].g, 255);
    EXPECT_EQ(out[7].g, 255);
    EXPECT_EQ(out[8].a, 0xCD);
}

TEST(TextureDecoderETC, UnsupportedFormatsAreNotDecoded)
{
    uint8_t block[16] = {};
    uint8_t out[64] = {};
    // None of these numbers has a case in the decompressor's switch, so the call must report
    // false.
    for (int format : {10, 12, 24, 26, 28, 42, 44, 35})
        EXPECT_FALSE(DecompressNativeTextureFormat(format, 4, 4, 4, block, 4, 4, out)) << format;
}

TEST(TextureDecoderETC, UnpackNormalMap)
{
    // X is taken from A and Y from G. 128 is almost the zero of the signed range, which leaves z
    // just under 1 and its byte at 254.
    uint8_t pixel[4] = {0, 128, 0, 128};
    UnpackNormalMapRGBA32(ImageReference(1, 1, 4, 4, pixel));
    EXPECT_EQ(pixel[0], 128);
    EXPECT_EQ(pixel[1], 128);
    EXPECT_EQ(pixel[2], 254);
    EXPECT_EQ(pixel[3], 255);
}
}
