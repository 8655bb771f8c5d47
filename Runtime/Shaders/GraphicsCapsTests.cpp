/*
 * Gtest cases pin down the capability record without a device: a test sets fields of a
 * GraphicsCaps by hand, calls the function under test and compares the answer. The device-check
 * and PostInitialize tables build a fresh record for every row, so nothing set for one row reaches
 * the next. The format-query rows share one record, since those queries are const.
 */
#include "Runtime/Shaders/GraphicsCaps.h"

#include "Runtime/Image/PixelFormat.h"

#include <gtest/gtest.h>

namespace
{
// A row's level picks the version asked for: 1 wants 2.0, 2 wants 3.0, 3 wants 3.1 and 5 wants
// 3.2. Major version 0 gives the message without a version number. Lacking linear rendering
// matters when colorSpace is 1, and even then the renderer 4 row is accepted.
TEST(GraphicsCaps, CheckGPUSupportedNamesWhatIsMissing)
{
    struct Case
    {
        int renderer, level, major, minor, colorSpace;
        bool linear;
        const char* message;
    };
    const Case cases[] = {
        {11, 2, 3, 0, 0, true, ""},
        {11, 2, 2, 0, 0, true, "OpenGL ES 3.0 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 2.0"},
        {11, 2, 0, 0, 0, true, "Your GPU (Test GPU) or driver doesn't support OpenGL ES 3"},
        {8, 1, 2, 0, 0, true, ""},
        {8, 1, 1, 9, 0, true, "OpenGL ES 2.0 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 1.9"},
        {11, 3, 3, 0, 0, true, "OpenGL ES 3.1 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 3.0"},
        {17, 5, 3, 1, 0, true, "OpenGL 3.2 is required. Your GPU (Test GPU) or OpenGL drivers only supports OpenGL 3.1"},
        {11, 2, 3, 0, 0, false, ""},
        {11, 2, 3, 0, 1, false, "Your GPU (Test GPU) or driver doesn't support linear rendering"},
        {4, 0, 0, 0, 1, false, ""},
    };
    for (const Case& c : cases)
    {
        GraphicsCaps caps;
        caps.rendererString = "Test GPU";
        caps.gles.level = c.level;
        caps.gles.majorVersion = c.major;
        caps.gles.minorVersion = c.minor;
        caps.hasLinearRendering = c.linear;
        EXPECT_EQ(c.message, CheckGPUSupported(caps, c.renderer, c.colorSpace));
    }
}

TEST(GraphicsCaps, StartsWithTheRecordDefaults)
{
    const GraphicsCaps caps;
    EXPECT_EQ(1u, caps.shaderCaps);
    EXPECT_FLOAT_EQ(16.0f, caps.videoMemoryMB);
    EXPECT_EQ(0, caps.imageEffects);
    EXPECT_FALSE(caps.hasLinearRendering);
    EXPECT_FALSE(caps.hasFullFeatureMemory);
    EXPECT_FALSE(caps.hasFullFeatureRendering);
    // The two flag arrays have no in-class initialiser, so their ones have to come from the
    // constructor.
    for (int f = 0; f < kRenderTextureFormatCount; ++f)
    {
        EXPECT_EQ(1, caps.renderTextureFormatFlagsA[f]) << f;
        EXPECT_EQ(1, caps.renderTextureFormatFlagsB[f]) << f;
    }
}

TEST(GraphicsCaps, FormatQueriesFollowTheFallbackChainOnlyWhenAsked)
{
    // Graphics format 47 (ETC2 RGB8) falls back to an uncompressed format.
    const uint32_t compressed = 47;
    const uint32_t fallback = GetPixelFormatDesc(compressed).fallbackFormat;
    // A fallback of 0 would make the next lines mark format 0 as sampleable, against the row that
    // expects false for it.
    ASSERT_NE(0u, fallback);
    GraphicsCaps caps;
    caps.formatUsage[fallback] = kUsageSample;
    struct Case
    {
        uint32_t format;
        // A bit number, not a mask: 1 tests 1 << 1, which is kUsageSample, and 4 tests 1 << 4,
        // which is kUsageRender.
        int bit, mode;
        bool expected;
    } cases[] = {
        {compressed, 1, 0, false},
        {compressed, 1, 1, true},
        {compressed, 1, 2, false},
        {compressed, 4, 1, false},
        {fallback, 1, 0, true},
        {fallback, 1, 2, true},
        {0, 1, 1, false},
        {uint32_t(kGraphicsFormatCount), 1, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, caps.IsFormatSupported(c.format, c.bit, c.mode)) << c.format << " " << c.bit << " " << c.mode;
    EXPECT_TRUE(caps.IsFormatSampleable(compressed));
    EXPECT_EQ(caps.IsFormatSampleable(TextureFormatToPixelFormat(34, false)),
        caps.IsTextureFormatSupported(34, 1, 1));
    EXPECT_FALSE(caps.IsTextureFormatSupported(0, 1, 1));
}

// The first flag needs bit 7 of the feature word (0x80), render-texture format 1 and enough
// memory: 512 passes, 256 fails, and 0 passes because it means unknown. The second flag also fails
// at level 3 where 4 passes, and on renderer 16 it needs the Metal verdict too.
TEST(GraphicsCaps, PostInitializeDerivesItsFlagsFromMemoryAndFeatures)
{
    struct Case
    {
        uint32_t features;
        bool format1;
        int memoryMB, level, renderer;
        bool metal, first, second;
    } cases[] = {
        {0x80, true, 512, 4, 11, false, true, true},
        {0x80, true, 256, 4, 11, false, false, false},
        {0x80, true, 0, 4, 11, false, true, true},
        {0x80, true, 512, 3, 11, false, true, false},
        {0x80, false, 512, 4, 11, false, false, false},
        {0x00, true, 512, 4, 11, false, false, false},
        {0x80, true, 512, 4, 16, false, true, false},
        {0x80, true, 512, 4, 16, true, true, true},
    };
    for (const Case& c : cases)
    {
        GraphicsCaps caps;
        caps.shaderCaps = c.features;
        caps.renderTextures.supportsFormat[1] = c.format1;
        caps.renderPathLevel = c.level;
        caps.metalFullFeature = c.metal;
        caps.PostInitialize(c.renderer, c.memoryMB);
        EXPECT_EQ(c.first, caps.hasFullFeatureMemory) << c.memoryMB << " " << c.renderer;
        EXPECT_EQ(c.second, caps.hasFullFeatureRendering) << c.memoryMB << " " << c.renderer;
    }
}

TEST(GraphicsCaps, ReleaseStringsEmptiesAllFive)
{
    GraphicsCaps caps;
    // Longer than the small buffer inside common std::string implementations, so the text sits on
    // the heap.
    const std::string text(64, 'x');
    for (std::string* s : {&caps.rendererString, &caps.vendorString, &caps.versionString, &caps.fullVersionString,
             &caps.driverVersionString})
        *s = text;
    caps.ReleaseStrings();
    for (const std::string* s : {&caps.rendererString, &caps.vendorString, &caps.versionString, &caps.fullVersionString,
             &caps.driverVersionString})
    {
        EXPECT_TRUE(s->empty());
        // An emptied string may keep its old block; a capacity below 64 shows that the block was
        // given back.
        EXPECT_LT(s->capacity(), text.size());
    }
}
}
