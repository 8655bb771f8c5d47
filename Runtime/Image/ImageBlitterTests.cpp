/*
 * Checks the conversion, resize, flip and fill functions on small images, mostly against expected
 * bytes spelled out in full. TestImage holds pixels followed by guard bytes, and the builders B, W
 * and F turn bytes, 16-bit words and floats into such pixels. Tables drive the parameterised
 * suites for conversions, unsupported pairs, resizes and fills, while the plain tests cover
 * clipping, strides, empty images and float corner cases. The fixture captures the log, so a case
 * can demand the right errors, or none, along with the right pixels. Formats appear as raw
 * numbers; 5 is ARGB32, the hub of the integer conversions.
 */
#include "Runtime/Image/ImageBlitter.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Misc/LogCaptureTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// Google Test builds a new fixture for each test, so each case starts with a capture of its own.
class ImageBlitterTests : public ::testing::Test
{
protected:
    ScopedLogCapture capture;
};

Bytes B(std::initializer_list<int> values)
{
    Bytes out;
    for (int v : values)
        out.push_back(uint8_t(v));
    return out;
}

// Low byte first: W({0xFA01}) yields 0x01, 0xFA, the order in which the 16-bit formats lie in
// memory.
Bytes W(std::initializer_list<int> words)
{
    Bytes out;
    for (int w : words)
    {
        out.push_back(uint8_t(w));
        out.push_back(uint8_t(w >> 8));
    }
    return out;
}

Bytes F(std::initializer_list<float> values)
{
    Bytes out(values.size() * 4);
    std::memcpy(out.data(), std::data(values), out.size());
    return out;
}

// Also fills pixels that a test leaves out, so a destination that is never written to shows up as
// 0xCD.
constexpr uint8_t kGuard = 0xCD;

// Pixels with guard bytes behind them, so writes past the image show up.
struct TestImage
{
    Bytes storage;
    ImageReference ref;

    TestImage(int width, int height, int32_t format, const Bytes& pixels = {})
    {
        const int rowBytes = width * GetTextureFormatInfo(format).bytesPerPixel;
        storage.assign(size_t(rowBytes) * height + 16, kGuard);
        // Extra input bytes are dropped and missing ones stay at the guard value, which lets one
        // long byte list serve formats of different pixel sizes.
        std::copy_n(pixels.begin(), std::min(pixels.size(), storage.size() - 16), storage.begin());
        ref = ImageReference(width, height, rowBytes, format, storage.data());
    }
    Bytes Pixels() const { return Bytes(storage.begin(), storage.end() - 16); }
    bool GuardIntact() const
    {
        for (size_t i = storage.size() - 16; i < storage.size(); ++i)
            if (storage[i] != kGuard)
                return false;
        return true;
    }
};

// One pixel before and after a conversion, as bytes in memory order. The cases run in copy mode
// between 1x1 images, so the row converters matter and scaling does not.
struct ConversionCase
{
    int32_t from;
    Bytes pixel;
    int32_t to;
    Bytes expected;
};

// Source pixel used by most rows: A 0x80, R 0xFF, G 0x40, B 0x08.
const Bytes kARGB = B({0x80, 0xFF, 0x40, 0x08});

// For the packed formats, narrowing keeps the top bits and widening repeats them. From kARGB to
// format 7, red 0xFF gives 31, green 0x40 gives 16 and blue 0x08 gives 1, packed as 0xFA01. Back
// in 8 bits, green 16 becomes 16 << 2 | 16 >> 4 = 0x41, so the way through 7 isn't exact. Float
// input to 8 bits is clamped: -0.5 and NaN give 0, 2.0 gives 255. Channels that the source lacks
// become 0xFF or 1.0, except that format 1 yields black colour channels.
const ConversionCase kConversions[] = {
    // From the hub format to every integer format.
    {5, kARGB, 4, B({0xFF, 0x40, 0x08, 0x80})},
    {5, kARGB, 14, B({0x08, 0x40, 0xFF, 0x80})},
    {5, kARGB, 1000, B({0x80, 0x08, 0x40, 0xFF})},
    {5, kARGB, 3, B({0xFF, 0x40, 0x08})},
    {5, kARGB, 8, B({0x08, 0x40, 0xFF})},
    {5, kARGB, 1, B({0x80})},
    {5, kARGB, 7, W({0xFA01})},
    {5, kARGB, 2, W({0x8F40})},
    {5, kARGB, 13, W({0xF408})},
    {5, kARGB, 1002, W({0xFD01})},
    {5, kARGB, 1001, B({113})},
    {5, B({0xFF, 0xFF, 0xFF, 0xFF}), 1001, B({254})},
    // Luminance is one byte per pixel, also when copied as it is.
    {1001, B({7}), 1001, B({7})},
    // Into the hub format.
    {4, B({0xFF, 0x40, 0x08, 0x80}), 5, kARGB},
    {14, B({0x08, 0x40, 0xFF, 0x80}), 5, kARGB},
    {1000, B({0x80, 0x08, 0x40, 0xFF}), 5, kARGB},
    {3, B({0xFF, 0x40, 0x08}), 5, B({0xFF, 0xFF, 0x40, 0x08})},
    {8, B({0x08, 0x40, 0xFF}), 5, B({0xFF, 0xFF, 0x40, 0x08})},
    {1, B({0x80}), 5, B({0x80, 0, 0, 0})},
    {7, W({0xFA01}), 5, B({0xFF, 0xFF, 0x41, 0x08})},
    {2, W({0x8F40}), 5, B({0x88, 0xFF, 0x44, 0x00})},
    {13, W({0xF408}), 5, B({0x88, 0xFF, 0x44, 0x00})},
    {1002, W({0xFD01}), 5, B({0xFF, 0xFF, 0x42, 0x08})},
    {1002, W({0x7D01}), 5, B({0x00, 0xFF, 0x42, 0x08})},
    {1001, B({113}), 5, B({0xFF, 113, 113, 113})},
    // Direct pairs.
    {7, W({0xFA01}), 3, B({0xFF, 0x41, 0x08})},
    {7, W({0xFA01}), 8, B({0x08, 0x41, 0xFF})},
    {2, W({0x8F40}), 1000, B({0x88, 0x00, 0x44, 0xFF})},
    {2, W({0x8F40}), 7, W({0xFA20})},
    {3, B({0xFF, 0x40, 0x08}), 1001, B({113})},
    {3, B({0xFF, 0x40, 0x08}), 2, W({0xFF40})},
    {1001, B({113}), 7, W({0x738E})},
    {1001, B({113}), 2, W({0xF777})},
    {4, B({0xFF, 0x40, 0x08, 0x80}), 1002, W({0xFD01})},
    {14, B({0x08, 0x40, 0xFF, 0x80}), 1000, B({0x80, 0x08, 0x40, 0xFF})},
    {13, W({0xF408}), 1000, B({0x88, 0x00, 0x44, 0xFF})},
    // Through the hub format.
    {8, B({0x08, 0x40, 0xFF}), 7, W({0xFA01})},
    {1, B({0x80}), 4, B({0, 0, 0, 0x80})},
    {1000, B({0x80, 0x08, 0x40, 0xFF}), 1, B({0x80})},
    {1002, W({0xFD01}), 2, W({0xFF40})},
    {1, B({0x80}), 1001, B({0})},
    {13, W({0xF408}), 14, B({0x00, 0x44, 0xFF, 0x88})},
    // Float and half formats.
    {18, F({0.25f}), 20, F({0.25f, 1.0f, 1.0f, 1.0f})},
    {18, F({-0.5f}), 5, B({0xFF, 0, 0xFF, 0xFF})},
    {18, F({2.0f}), 5, B({0xFF, 0xFF, 0xFF, 0xFF})},
    {18, F({0.5f}), 5, B({0xFF, 0x80, 0xFF, 0xFF})},
    {18, F({NAN}), 5, B({0xFF, 0, 0xFF, 0xFF})},
    {20, F({0.25f, 0.5f, 0.75f, 1.0f}), 6, F({1.0f, 0.25f, 0.5f, 0.75f})},
    {6, F({1.0f, 0.5f, -2.0f, 0.0f}), 16, W({0x3800, 0xC000})},
    {15, W({0x3555}), 18, F({0.333251953125f})},
    {15, W({0x3555}), 16, W({0x3555, 0x3C00})},
    {17, W({0x3C00, 0x0000, 0x3800, 0x4000}), 5, B({0xFF, 0xFF, 0x00, 0x80})},
    {23, F({0.1f, 0.2f, 0.3f}), 19, F({0.1f, 0.2f})},
    {19, F({0.1f, 0.2f}), 23, F({0.1f, 0.2f, 1.0f})},
    {20, F({65504.0f, 65520.0f, 0x1p-26f, -0.0f}), 17, W({0x7BFF, 0x7C00, 0x0000, 0x8000})},
    {20, F({0x1p-24f, 0x1p-25f, 1.5f * 0x1p-25f, -1.0f}), 17, W({0x0001, 0x0001, 0x0001, 0xBC00})},
    {5, B({0xFF, 0x00, 51, 0xFF}), 20, F({0.0f, 0x1.99999cp-3f, 1.0f, 1.0f})},
    {5, B({0xFF, 0x00, 51, 0xFF}), 6, F({1.0f, 0.0f, 0x1.99999cp-3f, 1.0f})},
    {5, kARGB, 15, W({0x3C00})},
    {5, kARGB, 19, F({1.0f, 0x1.010102p-2f})},
    {4, B({0xFF, 0x40, 0x08, 0x80}), 18, F({1.0f})},
    {7, W({0xFA01}), 17, W({0x3C00, 0x3414, 0x2804, 0x3C00})},
    {20, F({1.0f, 0.5f, 0.0f, 1.0f}), 7, W({0xFC00})},
    // The kernels' own corner values.
    {7, W({0xFFFF}), 5, B({0xFF, 0xFF, 0xFF, 0xFF})},
    {1001, B({8}), 7, W({0x0841})},
    {1001, B({255}), 2, W({0xFFFF})},
    {5, B({0xFF, 0xFF, 0xFF, 0xFF}), 1001, B({254})},
    {5, B({0xFF, 0x00, 0x00, 0x00}), 1001, B({0})},
    {1002, W({0x7FFF}), 4, B({0xFF, 0xFF, 0xFF, 0x00})},
    {1002, W({0x8000}), 4, B({0x00, 0x00, 0x00, 0xFF})},
    {5, B({1, 2, 3, 4}), 4, B({2, 3, 4, 1})},
    {16, W({0x3C00, 0x0000}), 6, F({1.0f, 1.0f, 0.0f, 1.0f})},
};

class ConversionTableTests : public ImageBlitterTests, public ::testing::WithParamInterface<ConversionCase>
{
};

// The destination starts out as guard bytes, so a skipped write fails the comparison, and a write
// just past the pixel fails the guard check.
TEST_P(ConversionTableTests, ConvertsOnePixel)
{
    const ConversionCase& c = GetParam();
    TestImage src(1, 1, c.from, c.pixel);
    TestImage dst(1, 1, c.to);
    ConvertImage(src.ref, dst.ref, kImageBlitCopy);
    EXPECT_EQ(dst.Pixels(), c.expected) << c.from << " -> " << c.to;
    EXPECT_TRUE(dst.GuardIntact());
    EXPECT_TRUE(capture.Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Formats, ConversionTableTests, ::testing::ValuesIn(kConversions));

// Six different pixels in two rows show that both the pixel and the row advance are right. In
// 0x8410 the 5-bit 16 widens to 132 and the 6-bit 32 to 130.
TEST_F(ImageBlitterTests, ConvertsEveryPixelOfARow)
{
    TestImage src(3, 2, 7, W({0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x8410}));
    TestImage dst(3, 2, 4);
    ConvertImage(src.ref, dst.ref, kImageBlitCopy);
    EXPECT_EQ(dst.Pixels(), B({255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255, 132, 130, 132, 255}));
}

TEST_F(ImageBlitterTests, HalfNaNStaysNaN)
{
    TestImage src(1, 1, 18, F({NAN}));
    TestImage dst(1, 1, 15);
    ConvertImage(src.ref, dst.ref, kImageBlitCopy);
    const uint16_t half = uint16_t(dst.storage[0] | (dst.storage[1] << 8));
    // The payload of the NaN is left open: an exponent of all ones with a nonzero mantissa is
    // enough.
    EXPECT_EQ(half & 0x7C00, 0x7C00);
    EXPECT_NE(half & 0x03FF, 0);
}

TEST_F(ImageBlitterTests, HalfToFloatIsExact)
{
    // The smallest subnormal half, infinity, negative zero and a NaN, in that order.
    TestImage src(1, 1, 17, W({0x0001, 0x7C00, 0x8000, 0x7E00}));
    TestImage dst(1, 1, 20);
    ConvertImage(src.ref, dst.ref, kImageBlitCopy);
    float out[4];
    std::memcpy(out, dst.storage.data(), sizeof(out));
    EXPECT_EQ(out[0], 0x1p-24f);
    EXPECT_TRUE(std::isinf(out[1]) && out[1] > 0);
    // Negative zero equals zero, so the sign needs its own check.
    EXPECT_TRUE(out[2] == 0.0f && std::signbit(out[2]));
    EXPECT_TRUE(std::isnan(out[3]));
}

// A dstWidth of 2 against the source width of 1 makes the point and bilinear modes resize; with 1
// the sizes match.
struct UnsupportedCase
{
    int32_t from;
    int32_t to;
    int mode;
    int dstWidth;
    const char* message;
};

// The message names the formats of the two images even when the failure lies in the step to the
// working format: 62 -> 62 finds no bilinear scaler, tries ARGB32 and can't convert to it. Float
// pairs that differ are refused on resizing, in point mode too, because that path is bilinear in
// either mode.
const UnsupportedCase kUnsupported[] = {
    {62, 5, kImageBlitCopy, 1, "Remapping between formats 62 -> 5 is not supported"},
    {5, 62, kImageBlitCopy, 1, "Remapping between formats 5 -> 62 is not supported"},
    {21, 4, kImageBlitCopy, 1, "Remapping between formats 21 -> 4 is not supported"},
    {63, 7, kImageBlitBilinear, 2, "Remapping between formats 63 -> 7 is not supported"},
    {62, 62, kImageBlitBilinear, 2, "Remapping between formats 62 -> 62 is not supported"},
    {20, 62, kImageBlitCopy, 1, "Remapping between formats 20 -> 62 is not supported"},
    {63, 18, kImageBlitBilinear, 2, "Remapping between formats 63 -> 18 is not supported"},
    {99, 5, kImageBlitCopy, 1, "Remapping between formats 99 -> 5 is not supported"},
    {20, 17, kImageBlitBilinear, 2, "Bilinear floating-point blitter is not supported for different pixel formats"},
    {18, 15, kImageBlitPoint, 2, "Bilinear floating-point blitter is not supported for different pixel formats"},
};

class UnsupportedTests : public ImageBlitterTests, public ::testing::WithParamInterface<UnsupportedCase>
{
};

TEST_P(UnsupportedTests, LogsOneErrorAndWritesNothing)
{
    const UnsupportedCase& c = GetParam();
    TestImage src(1, 1, c.from, B({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    TestImage dst(c.dstWidth, 1, c.to, Bytes(32, 0x77));
    const Bytes before = dst.Pixels();
    ConvertImage(src.ref, dst.ref, c.mode);
    EXPECT_EQ(dst.Pixels(), before);
    EXPECT_EQ(capture.Errors(), std::vector<std::string> {c.message});
}

INSTANTIATE_TEST_SUITE_P(Formats, UnsupportedTests, ::testing::ValuesIn(kUnsupported));

// Format 62 has no row converters, as the unsupported cases show, so this passes only because
// equal formats are copied before any lookup.
TEST_F(ImageBlitterTests, SameFormatCopiesWithoutConverters)
{
    TestImage src(2, 1, 62, B({1, 2, 3, 4}));
    TestImage dst(2, 1, 62);
    ConvertImage(src.ref, dst.ref, kImageBlitCopy);
    EXPECT_EQ(dst.Pixels(), B({1, 2, 3, 4}));
    EXPECT_TRUE(capture.Errors().empty());
}

TEST_F(ImageBlitterTests, EmptyImagesAreIgnoredSilently)
{
    TestImage src(1, 1, 62, B({1, 2}));
    TestImage dst(1, 1, 5, B({9, 9, 9, 9}));
    // The calls cover zero width, zero height and null pixels. Since 62 -> 5 would log an error,
    // silence shows that the check for emptiness comes before the converter lookup.
    ConvertImage(ImageReference(0, 1, 2, 62, src.storage.data()), dst.ref, kImageBlitCopy);
    ConvertImage(src.ref, ImageReference(1, 1, 4, 5, nullptr), kImageBlitCopy);
    ConvertImageAt(src.ref, ImageReference(1, 0, 4, 5, dst.storage.data()), 0, 0);
    ConvertImageFlipped(ImageReference(1, 1, 2, 62, nullptr), dst.ref, kImageBlitCopy);
    FlipImageRows(ImageReference(1, 2, 4, 5, nullptr));
    FillImageChannels(ImageReference(0, 0, 16, 20, dst.storage.data()), 0, 3);
    EXPECT_EQ(dst.Pixels(), B({9, 9, 9, 9}));
    EXPECT_TRUE(capture.Errors().empty());
}

TEST_F(ImageBlitterTests, CopyModeCoversTheCommonPart)
{
    // The images share two columns and one row; the third source pixel is dropped and the second
    // destination row keeps 0xEE.
    TestImage src(3, 1, 3, B({1, 2, 3, 4, 5, 6, 7, 8, 9}));
    TestImage dst(2, 2, 4, Bytes(16, 0xEE));
    ConvertImage(src.ref, dst.ref, kImageBlitCopy);
    EXPECT_EQ(dst.Pixels(), B({1, 2, 3, 255, 4, 5, 6, 255, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
}

TEST_F(ImageBlitterTests, HonoursRowBytes)
{
    // Source rows padded to 4 bytes, destination walking upwards.
    Bytes srcPixels = B({10, 20, 0, 0, 30, 40, 0, 0});
    // The destination view starts at byte 2 with a stride of -2, so row 0 lands in bytes 2 and 3
    // and row 1 in bytes 0 and 1.
    Bytes dstPixels(4, 0);
    ConvertImage(ImageReference(2, 2, 4, 1, srcPixels.data()), ImageReference(2, 2, -2, 63, dstPixels.data() + 2), kImageBlitCopy);
    EXPECT_EQ(capture.Errors(), std::vector<std::string> {"Remapping between formats 1 -> 63 is not supported"});
    ConvertImage(ImageReference(2, 2, 4, 1, srcPixels.data()), ImageReference(2, 2, -2, 1, dstPixels.data() + 2), kImageBlitCopy);
    EXPECT_EQ(dstPixels, B({30, 40, 10, 20}));
}

struct ResizeCase
{
    const char* name;
    int32_t from;
    int srcWidth, srcHeight;
    Bytes pixels;
    int32_t to;
    int dstWidth, dstHeight;
    int mode;
    Bytes expected;
};

// A 2x2 image shrunk to 1x1 bilinearly averages all four pixels: 0 and 100 give 50, 200 and 40
// give 120, together 85. Enlarging from 2 to 3 keeps both ends and puts the mean between them,
// rounded down for integers, as in alpha 127 from 0 and 255. Where the formats differ, the
// expected values also show in which one the scaling happened, for instance 0x777F: scaled in
// RGB565, which has no alpha, so alpha stays full.
const ResizeCase kResizes[] = {
    {"ARGB32 2x2 to 1x1 averages", 5, 2, 2, B({0, 0, 10, 255, 100, 100, 20, 255, 200, 40, 30, 255, 40, 60, 60, 255}), 5, 1, 1,
        kImageBlitBilinear, B({85, 50, 30, 255})},
    {"Alpha8 2x2 to 1x1 averages", 1, 2, 2, B({0, 100, 200, 40}), 1, 1, 1, kImageBlitBilinear, B({85})},
    {"RGB565 2x2 to 1x1 averages", 7, 2, 2, W({0 << 11, 10 << 11, 20 << 11, 2 << 11}), 7, 1, 1, kImageBlitBilinear, W({8 << 11})},
    {"ARGB4444 2x2 to 1x1 averages", 2, 2, 2, W({0x0000, 0x4444, 0x8888, 0x4444}), 2, 1, 1, kImageBlitBilinear, W({0x4444})},
    {"RGBAFloat 2x2 to 1x1 averages", 20, 2, 2,
        F({0.0f, 1.0f, 0.5f, 1.0f, 1.0f, 1.0f, 0.5f, 1.0f, 2.0f, 0.0f, 0.5f, 1.0f, 1.0f, 0.0f, 0.5f, 1.0f}), 20, 1, 1, kImageBlitBilinear,
        F({1.0f, 0.5f, 0.5f, 1.0f})},
    {"RHalf 2x2 to 1x1 averages", 15, 2, 2, W({0x0000, 0x3C00, 0x4000, 0x3C00}), 15, 1, 1, kImageBlitBilinear, W({0x3C00})},
    {"ARGB32 2x1 to 3x1 keeps the ends", 5, 2, 1, B({0, 0, 0, 0, 200, 100, 50, 255}), 5, 3, 1, kImageBlitBilinear,
        B({0, 0, 0, 0, 100, 50, 25, 127, 200, 100, 50, 255})},
    {"RFloat 2x1 to 3x1 keeps the ends", 18, 2, 1, F({1.0f, 3.0f}), 18, 3, 1, kImageBlitBilinear, F({1.0f, 2.0f, 3.0f})},
    {"RGBA4444 1x2 to 1x3 keeps the ends", 13, 1, 2, W({0x0000, 0xEEEE}), 13, 1, 3, kImageBlitBilinear, W({0x0000, 0x7777, 0xEEEE})},
    {"point shrink takes the centres", 1, 4, 1, B({1, 2, 3, 4}), 1, 2, 1, kImageBlitPoint, B({2, 4})},
    {"point enlarge repeats", 3, 2, 1, B({1, 2, 3, 4, 5, 6}), 3, 4, 1, kImageBlitPoint, B({1, 2, 3, 1, 2, 3, 4, 5, 6, 4, 5, 6})},
    {"point enlarge rows", 62, 1, 2, B({1, 2, 3, 4}), 62, 1, 4, kImageBlitPoint, B({1, 2, 1, 2, 3, 4, 3, 4})},
    {"point with conversion into the wider format", 7, 2, 1, W({0xF800, 0x001F}), 5, 4, 1, kImageBlitPoint,
        B({255, 255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255})},
    {"point with conversion from the wider format", 4, 4, 1, B({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}), 8, 2, 1,
        kImageBlitPoint, B({7, 6, 5, 15, 14, 13})},
    {"bilinear in the source format, then converted", 3, 2, 2, B({0, 10, 20, 100, 110, 120, 200, 210, 220, 40, 50, 60}), 8, 1, 1,
        kImageBlitBilinear, B({105, 95, 85})},
    {"bilinear in the first listed format of the two", 7, 2, 1, W({0x0000, 0xFFFF}), 13, 3, 1, kImageBlitBilinear, W({0x000F, 0x777F, 0xFFFF})},
    {"float source scaled, then converted", 18, 2, 1, F({0.0f, 1.0f}), 5, 3, 1, kImageBlitBilinear,
        B({255, 0, 255, 255, 255, 128, 255, 255, 255, 255, 255, 255})},
    {"integer source converted, then scaled bilinearly even in point mode", 1, 2, 1, B({0, 255}), 20, 3, 1, kImageBlitPoint,
        F({0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 1.0f})},
    {"mode 0 never resizes", 5, 2, 1, B({1, 2, 3, 4, 5, 6, 7, 8}), 4, 1, 1, kImageBlitCopy, B({2, 3, 4, 1})},
};

class ResizeTests : public ImageBlitterTests, public ::testing::WithParamInterface<ResizeCase>
{
};

TEST_P(ResizeTests, Resizes)
{
    const ResizeCase& c = GetParam();
    TestImage src(c.srcWidth, c.srcHeight, c.from, c.pixels);
    TestImage dst(c.dstWidth, c.dstHeight, c.to);
    ConvertImage(src.ref, dst.ref, c.mode);
    EXPECT_EQ(dst.Pixels(), c.expected) << c.name;
    // A scaler that writes too many pixels in the last row would change the guard bytes.
    EXPECT_TRUE(dst.GuardIntact());
    EXPECT_TRUE(capture.Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, ResizeTests, ::testing::ValuesIn(kResizes));

TEST_F(ImageBlitterTests, LargeShrinkStaysInsideTheSource)
{
    // Sizes with no common factor give steps that aren't whole pixels: 37 columns to 5 step by
    // about 7.4, and the last bilinear sample falls between columns 32 and 33, still inside the
    // row.
    TestImage src(37, 23, 5);
    for (size_t i = 0; i < src.storage.size() - 16; ++i)
        src.storage[i] = uint8_t(i * 7);
    for (int mode : {kImageBlitPoint, kImageBlitBilinear})
    {
        // Covers the unchanged format, a packed 16-bit one, a float one and a 1-byte one, so that
        // scaling runs with and without conversion and through the float path.
        for (int32_t to : {5, 7, 20, 1001})
        {
            TestImage small(5, 3, to);
            ConvertImage(src.ref, small.ref, mode);
            EXPECT_TRUE(small.GuardIntact());
            // On enlarging 23 rows to 41 bilinearly, the rounded-down step of 36044 ends at about
            // 21.9995, so the last output row blends rows 21 and 22 and doesn't reach for a row
            // 23.
            TestImage large(53, 41, to);
            ConvertImage(src.ref, large.ref, mode);
            EXPECT_TRUE(large.GuardIntact());
        }
    }
    EXPECT_TRUE(capture.Errors().empty());
}

TEST_F(ImageBlitterTests, ConvertAtClipsToTheDestination)
{
    TestImage src(3, 2, 1, B({1, 2, 3, 4, 5, 6}));
    struct Case
    {
        int x, y;
        Bytes expected;
    };
    // At (-1, 0) the first source column is cut off, and at (0, -1) the first row. The last three
    // offsets leave nothing to copy: x = 3 gives x0 = 3 and x1 = 3.
    const Case cases[] = {
        {-1, 0, B({2, 3, 0, 5, 6, 0})},
        {1, 1, B({0, 0, 0, 0, 1, 2})},
        {0, -1, B({4, 5, 6, 0, 0, 0})},
        {3, 0, B({0, 0, 0, 0, 0, 0})},
        {-3, 0, B({0, 0, 0, 0, 0, 0})},
        {0, 2, B({0, 0, 0, 0, 0, 0})},
    };
    for (const Case& c : cases)
    {
        TestImage dst(3, 2, 1, Bytes(6, 0));
        ConvertImageAt(src.ref, dst.ref, c.x, c.y);
        EXPECT_EQ(dst.Pixels(), c.expected) << c.x << ", " << c.y;
    }
}

TEST_F(ImageBlitterTests, ConvertAtConvertsFormats)
{
    TestImage src(2, 1, 1, B({0x11, 0x22}));
    TestImage dst(2, 1, 5, Bytes(8, 0xEE));
    // Only the first source pixel fits at x = 1; destination pixel 0 keeps its 0xEE bytes, and the
    // copied one gets alpha 0x11 over black.
    ConvertImageAt(src.ref, dst.ref, 1, 0);
    EXPECT_EQ(dst.Pixels(), B({0xEE, 0xEE, 0xEE, 0xEE, 0x11, 0, 0, 0}));
}

TEST_F(ImageBlitterTests, FlippedReadsTheBottomRowFirst)
{
    TestImage src(1, 3, 1, B({1, 2, 3}));
    TestImage dst(1, 3, 5);
    ConvertImageFlipped(src.ref, dst.ref, kImageBlitCopy);
    EXPECT_EQ(dst.Pixels(), B({3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0}));

    TestImage at(2, 2, 1, Bytes(4, 0));
    // The flipped source reads 3, 2, 1 from the top; y = -1 cuts off the 3, and x = 1 puts the
    // rest in the right column.
    ConvertImageAtFlipped(src.ref, at.ref, 1, -1);
    EXPECT_EQ(at.Pixels(), B({0, 2, 0, 1}));

    TestImage scaled(1, 2, 1);
    // From 3 rows to 2 the step is 1.5 with start 0.75, so rows 0 and 2 of the flipped source are
    // taken, which hold 3 and 1.
    ConvertImageFlipped(src.ref, scaled.ref, kImageBlitPoint);
    EXPECT_EQ(scaled.Pixels(), B({3, 1}));
}

TEST_F(ImageBlitterTests, FlipImageRowsReversesRows)
{
    struct Case
    {
        int32_t format;
        int width, height;
        Bytes pixels, expected;
    };
    // An odd height keeps its middle row, and a single row comes back unchanged.
    const Case cases[] = {
        {1, 2, 3, B({1, 2, 3, 4, 5, 6}), B({5, 6, 3, 4, 1, 2})},
        {3, 1, 2, B({1, 2, 3, 4, 5, 6}), B({4, 5, 6, 1, 2, 3})},
        {15, 1, 4, W({1, 2, 3, 4}), W({4, 3, 2, 1})},
        {18, 1, 2, F({1.0f, 2.0f}), F({2.0f, 1.0f})},
        {5, 1, 1, B({1, 2, 3, 4}), B({1, 2, 3, 4})},
    };
    for (const Case& c : cases)
    {
        TestImage image(c.width, c.height, c.format, c.pixels);
        FlipImageRows(image.ref);
        EXPECT_EQ(image.Pixels(), c.expected) << c.format;
    }
}

// The pixel's old value matters, since unselected channels must keep it: 0x1234 in format 7 stays
// the same under an alpha-only fill. In format 2, colour 0xC0A08040 keeps the top 4 bits of each
// byte, which gives alpha 0xC, red 4, green 8 and blue 0xA, so the word is 0xC48A.
struct FillCase
{
    int32_t format;
    Bytes pixel;
    uint32_t colour;
    int channels;
    Bytes expected;
};

// Colours are R | G << 8 | B << 16 | A << 24.
const FillCase kFills[] = {
    {7, W({0x0000}), 0x000080FF, kImageChannelsRGB, W({0xFC00})},
    {7, W({0x1234}), 0xFF000000, kImageChannelAlpha, W({0x1234})},
    {4, B({1, 2, 3, 4}), 0x44332211, kImageChannelsRGB, B({0x11, 0x22, 0x33, 4})},
    {4, B({1, 2, 3, 4}), 0x44332211, kImageChannelAlpha, B({1, 2, 3, 0x44})},
    {5, B({1, 2, 3, 4}), 0x44332211, kImageChannelsRGB | kImageChannelAlpha, B({0x44, 0x11, 0x22, 0x33})},
    {14, B({1, 2, 3, 4}), 0x44332211, kImageChannelsRGB, B({0x33, 0x22, 0x11, 4})},
    {1000, B({1, 2, 3, 4}), 0x44332211, kImageChannelAlpha, B({0x44, 2, 3, 4})},
    {3, B({1, 2, 3}), 0x44332211, kImageChannelsRGB | kImageChannelAlpha, B({0x11, 0x22, 0x33})},
    {8, B({1, 2, 3}), 0x44332211, kImageChannelsRGB, B({0x33, 0x22, 0x11})},
    {1, B({7}), 0x44332211, kImageChannelsRGB, B({7})},
    {1, B({7}), 0x44332211, kImageChannelAlpha, B({0x44})},
    {2, W({0x0000}), 0xC0A08040, kImageChannelsRGB | kImageChannelAlpha, W({0xC48A})},
    {13, W({0x000F}), 0xC0A08040, kImageChannelsRGB, W({0x48AF})},
    {1002, W({0x0000}), 0x80FF0000, kImageChannelAlpha, W({0x8000})},
    {1002, W({0x8000}), 0x7F0000FF, kImageChannelsRGB | kImageChannelAlpha, W({0x7C00})},
    {62, W({0x0000}), 0x00002211, kImageChannelsRGB, W({0x1122})},
    {63, B({0}), 0x00000099, kImageChannelsRGB, B({0x99})},
    {4, B({1, 2, 3, 4}), 0x44332211, 0, B({1, 2, 3, 4})},
};

class FillTests : public ImageBlitterTests, public ::testing::WithParamInterface<FillCase>
{
};

TEST_P(FillTests, FillsSelectedChannels)
{
    const FillCase& c = GetParam();
    Bytes pixels;
    // Three copies side by side also check the step from pixel to pixel.
    for (int i = 0; i < 3; ++i)
        pixels.insert(pixels.end(), c.pixel.begin(), c.pixel.end());
    Bytes expected;
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    TestImage image(3, 1, c.format, pixels);
    FillImageChannels(image.ref, c.colour, c.channels);
    EXPECT_EQ(image.Pixels(), expected) << c.format;
    EXPECT_TRUE(image.GuardIntact());
}

INSTANTIATE_TEST_SUITE_P(Formats, FillTests, ::testing::ValuesIn(kFills));

TEST_F(ImageBlitterTests, FillRefusesFloatImages)
{
    for (int32_t format : {6, 15, 16, 17, 18, 19, 20, 23})
    {
        // Drops the error of the previous format; otherwise the comparison with a single message
        // would fail from the second format on.
        capture.Clear();
        TestImage image(1, 1, format, Bytes(16, 0x5A));
        FillImageChannels(image.ref, 0xFFFFFFFF, 3);
        EXPECT_EQ(image.Pixels(), Bytes(GetTextureFormatInfo(format).bytesPerPixel, 0x5A));
        EXPECT_EQ(capture.Errors(), std::vector<std::string> {"Clearing float images not supported in player"});
    }
}
}
