#include "Runtime/Image/TextureDecoderPVRTC.h"

#include "Runtime/Image/TextureDecompressor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Colour words: A in bits 1-15 (bit 15 opaque), B in bits 16-31 (bit 31 opaque), bit 0 the mode.
constexpr uint32_t kOpaqueRedA = 0x8000u | (31u << 10);
constexpr uint32_t kOpaqueBlueB = (0x8000u | 31u) << 16;
constexpr uint32_t kBlackA = 0x8000u;
constexpr uint32_t kBlackB = 0x8000u << 16;

std::vector<uint8_t> Blocks(const std::vector<std::pair<uint32_t, uint32_t>>& words)
{
    std::vector<uint8_t> bytes(words.size() * 8);
    for (size_t i = 0; i < words.size(); ++i)
    {
        std::memcpy(bytes.data() + i * 8, &words[i].first, 4);
        std::memcpy(bytes.data() + i * 8 + 4, &words[i].second, 4);
    }
    return bytes;
}

struct ExpectedPixel
{
    int x, y;
    uint8_t r, g, b, a;
};

void ExpectPixels(const std::vector<uint8_t>& blocks, int width, int height, bool twoBits, const std::vector<ExpectedPixel>& expected)
{
    std::vector<uint8_t> out(size_t(width) * height * 4, 0xEE);
    DecodePVRTCToRGBA32(blocks.data(), width, height, twoBits, out.data(), width, height);
    for (const ExpectedPixel& p : expected)
    {
        const uint8_t* got = out.data() + (size_t(p.y) * width + p.x) * 4;
        EXPECT_EQ(p.r, got[0]) << p.x << "," << p.y;
        EXPECT_EQ(p.g, got[1]) << p.x << "," << p.y;
        EXPECT_EQ(p.b, got[2]) << p.x << "," << p.y;
        EXPECT_EQ(p.a, got[3]) << p.x << "," << p.y;
    }
}

TEST(TextureDecoderPVRTC, FourBitWeightsMixTheTwoColours)
{
    // A 4x4 texture still takes the minimum grid of 2x2 blocks; all four alike. Row 0 holds the
    // modulation values 0, 3, 1, 2.
    const uint32_t modulation = (3u << 2) | (1u << 4) | (2u << 6);
    const auto word = std::make_pair(modulation, kOpaqueBlueB | kOpaqueRedA);
    ExpectPixels(Blocks({word, word, word, word}), 4, 4, false,
        {{0, 0, 255, 0, 0, 255}, {1, 0, 0, 0, 255, 255}, {2, 0, 159, 0, 95, 255}, {3, 0, 95, 0, 159, 255}, {0, 1, 255, 0, 0, 255}});
    EXPECT_EQ(2, GetPVRTCBlockCountX(4, false));
    EXPECT_EQ(2, GetPVRTCBlockCountY(4));
}

TEST(TextureDecoderPVRTC, PunchThroughHalvesAndClearsAlpha)
{
    const uint32_t modulation = 1u | (2u << 2) | (3u << 4);
    const auto word = std::make_pair(modulation, kOpaqueBlueB | kOpaqueRedA | 1u);
    ExpectPixels(Blocks({word, word, word, word}), 4, 4, false, {{0, 0, 127, 0, 127, 255}, {1, 0, 127, 0, 127, 0}, {2, 0, 0, 0, 255, 255}});
}

TEST(TextureDecoderPVRTC, TranslucentColoursWidenTheirBits)
{
    // A: alpha 3 of 7, red 15 of 15; B: alpha 7, blue 15 of 15.
    const uint32_t a = (3u << 12) | (15u << 8);
    const uint32_t b = ((7u << 12) | 15u) << 16;
    const auto word = std::make_pair(0x000000C0u, b | a);
    ExpectPixels(Blocks({word, word, word, word}), 4, 4, false, {{0, 0, 255, 0, 0, 102}, {3, 0, 0, 0, 255, 255}});
}

TEST(TextureDecoderPVRTC, ColoursInterpolateBetweenTwiddledBlocksAndWrap)
{
    // 8x8 from 2x2 blocks stored y-bit first: index 2 is block (1, 0), the only red one.
    const auto black = std::make_pair(0u, kBlackB | kBlackA);
    const auto red = std::make_pair(0u, kBlackB | kOpaqueRedA);
    ExpectPixels(Blocks({black, black, red, black}), 8, 8, false,
        {{6, 2, 255, 0, 0, 255}, {2, 2, 0, 0, 0, 255}, {2, 6, 0, 0, 0, 255}, {4, 2, 127, 0, 0, 255}, {0, 2, 127, 0, 0, 255},
            {6, 4, 127, 0, 0, 255}});
}

TEST(TextureDecoderPVRTC, TwoBitBlocksUseOneBitOrFillFromTheirNeighbours)
{
    // One bit per pixel: pixel (1, 0) takes colour B.
    const auto plain = std::make_pair(1u << 1, kOpaqueBlueB | kOpaqueRedA);
    ExpectPixels(Blocks({plain, plain, plain, plain}), 16, 8, true, {{0, 0, 255, 0, 0, 255}, {1, 0, 0, 0, 255, 255}});

    // Two bits for the checkerboard pixels: pixel (0, 0) stores 3 (its low bit also selects the
    // filled kinds), pixel (2, 0) stores 0; bit 20 clear fills horizontally.
    const auto horizontal = std::make_pair(0x3u, kOpaqueBlueB | kOpaqueRedA | 1u);
    ExpectPixels(Blocks({horizontal, horizontal, horizontal, horizontal}), 16, 8, true,
        {{0, 0, 0, 0, 255, 255}, {2, 0, 255, 0, 0, 255}, {1, 0, 127, 0, 127, 255}});
    // Bit 20 set fills vertically, from (1, 1) and (1, 3) of the block above, both 0.
    const auto vertical = std::make_pair(0x3u | (1u << 20), kOpaqueBlueB | kOpaqueRedA | 1u);
    ExpectPixels(Blocks({vertical, vertical, vertical, vertical}), 16, 8, true, {{1, 0, 255, 0, 0, 255}, {0, 0, 0, 0, 255, 255}});
}

TEST(TextureDecoderPVRTC, TheDecompressorDecodesPVRTCToRGBA32Only)
{
    const auto word = std::make_pair(0u, kOpaqueBlueB | kOpaqueRedA);
    const std::vector<uint8_t> blocks = Blocks({word, word, word, word});
    std::vector<uint8_t> out(8 * 8 * 4, 0);
    for (int32_t format : {32, 33})
    {
        ASSERT_TRUE(DecompressNativeTextureFormat(format, 4, 8, 8, blocks.data(), 8, 8, out.data())) << format;
        EXPECT_EQ(255, out[0]);
        EXPECT_EQ(0, out[2]);
    }
    EXPECT_FALSE(DecompressNativeTextureFormat(32, 13, 8, 8, blocks.data(), 8, 8, out.data()));
}
}
