/*
 * Round-trips ASTC blocks made by the astcenc encoder through DecompressNativeTextureFormat and
 * checks the text PrintDecompressionWarning sends to the console. The decoding tests build an
 * RGBA32 image, compress it with EncodeASTC and compare the decoded pixels within a tolerance,
 * because the compression is lossy. The warning test installs a console hook that stores the
 * formatted line in a global string, and removes the hook at the end.
 */
#include "Runtime/Image/MipMapUtility.h"
#include "Runtime/Image/TextureDecompressor.h"
#include "Runtime/Logging/Console.h"

#include <astcenc.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Encodes RGBA32 pixels with the library's own encoder, as a texture tool would.
std::vector<uint8_t> EncodeASTC(const std::vector<uint8_t>& rgba, int width, int height, int edge)
{
    // The checks in this function are EXPECT rather than ASSERT because gtest's ASSERT macros can
    // only return from void functions.
    astcenc_config config;
    EXPECT_EQ(astcenc_config_init(ASTCENC_PRF_LDR, edge, edge, 1, ASTCENC_PRE_FASTEST, 0, &config), ASTCENC_SUCCESS);
    astcenc_context* context = nullptr;
    EXPECT_EQ(astcenc_context_alloc(&config, 1, &context), ASTCENC_SUCCESS);
    void* slices[1] = {const_cast<uint8_t*>(rgba.data())};
    astcenc_image image {unsigned(width), unsigned(height), 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle identity {ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    // Rounds up to whole blocks of 16 bytes: 12x12 pixels with edge 5 need (12 + 4) / 5 = 3 blocks
    // a side, so 3 * 3 * 16 = 144 bytes.
    std::vector<uint8_t> blocks(size_t(((width + edge - 1) / edge) * ((height + edge - 1) / edge) * 16));
    EXPECT_EQ(astcenc_compress_image(context, &image, &identity, blocks.data(), blocks.size(), 0), ASTCENC_SUCCESS);
    astcenc_context_free(context);
    return blocks;
}

TEST(TextureDecompressor, ASTCDecodesEveryBlockSize)
{
    // Paired by index with edges: 48-53 and 54-59 run through the same six block sizes.
    const int formats[] = {48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59};
    const int edges[] = {4, 5, 6, 8, 10, 12, 4, 5, 6, 8, 10, 12};
    const int width = 12, height = 12;
    std::vector<uint8_t> rgba(width * height * 4);
    for (int i = 0; i < width * height; ++i)
    {
        rgba[i * 4 + 0] = 200;
        // Green steps from 40 to 160 at x = 6, so a decoder that mixes up columns is noticed. With
        // edges 5, 8 and 10 the 12-pixel side also ends in a partial block.
        rgba[i * 4 + 1] = uint8_t(i % width < 6 ? 40 : 160);
        rgba[i * 4 + 2] = 90;
        rgba[i * 4 + 3] = 255;
    }
    for (int k = 0; k < 12; ++k)
    {
        const std::vector<uint8_t> blocks = EncodeASTC(rgba, width, height, edges[k]);
        // Ties the engine's size calculation to the encoder's block count before anything is
        // decoded.
        ASSERT_EQ(int(blocks.size()), ComputeTextureSize(width, height, formats[k]));
        // The 16 extra bytes hold 0xCD; the first of them, at 12 * 12 * 4 = 576, must survive the
        // decode.
        std::vector<uint8_t> out(width * height * 4 + 16, 0xCD);
        ASSERT_TRUE(DecompressNativeTextureFormat(formats[k], 4, width, height, blocks.data(), width, height, out.data()));
        for (int i = 0; i < width * height; ++i)
        {
            EXPECT_NEAR(out[i * 4 + 0], 200, 12) << formats[k] << " pixel " << i;
            EXPECT_NEAR(out[i * 4 + 3], 255, 2) << formats[k];
        }
        // The far corners keep their sides' green.
        EXPECT_NEAR(out[1], 40, 24) << formats[k];
        EXPECT_NEAR(out[(width - 1) * 4 + 1], 160, 24) << formats[k];
        EXPECT_EQ(out[width * height * 4], 0xCD);
    }
}

TEST(TextureDecompressor, ASTCRowsFollowTheDestinationPitch)
{
    std::vector<uint8_t> rgba(4 * 4 * 4, 77);
    const std::vector<uint8_t> blocks = EncodeASTC(rgba, 4, 4, 4);
    // Rows are 8 pixels (32 bytes) apart for an image 4 pixels wide. Byte 32 therefore starts the
    // second row, while byte 16 lies in the gap after the first row and must stay 0; tightly
    // packed output would put 77 there.
    std::vector<uint8_t> out(8 * 4 * 4, 0);
    ASSERT_TRUE(DecompressNativeTextureFormat(48, 4, 4, 4, blocks.data(), 8, 4, out.data()));
    EXPECT_NEAR(out[8 * 4 + 0], 77, 2);
    EXPECT_EQ(out[4 * 4], 0);
}

// Holds only the latest line, as RecordConsole overwrites it on each call.
std::string g_ConsoleLine;
int RecordConsole(int, const char* format, va_list args)
{
    char line[256];
    vsnprintf(line, sizeof(line), format, args);
    g_ConsoleLine = line;
    return 0;
}

TEST(TextureDecompressor, WarningNamesTheFamily)
{
    SetConsoleHook(&RecordConsole);
    // Format 29 expects the Crunch wording, whereas 64 and 65 expect their ETC family names.
    // Format 5 belongs to none of the families, so its line carries the number.
    struct Case
    {
        int format;
        const char* line;
    } cases[] = {
        {11, "WARNING: DXT texture format is not supported, decompressing texture\n"},
        {64, "WARNING: ETC texture format is not supported, decompressing texture\n"},
        {65, "WARNING: ETC2 texture format is not supported, decompressing texture\n"},
        {57, "WARNING: ASTC texture format is not supported, decompressing texture\n"},
        {27, "WARNING: BC4/BC5 texture format is not supported, decompressing texture\n"},
        {29, "WARNING: Crunch texture format is not supported, decompressing texture\n"},
        {5, "WARNING: Compressed texture format (5) is not supported, decompressing texture\n"},
    };
    for (const Case& c : cases)
    {
        PrintDecompressionWarning(c.format);
        EXPECT_EQ(g_ConsoleLine, c.line);
    }
    // Reached even after a mismatch, since EXPECT_EQ does not leave the test, so the hook does not
    // stay installed for later tests.
    SetConsoleHook(nullptr);
}
}
