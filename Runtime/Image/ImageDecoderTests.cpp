/*
 * Builds small PNG and JPEG files in memory with libpng and libjpeg, decodes them and compares the
 * pixel bytes. A test fills in a picture, encodes it and hands the bytes to DecodeTestBytes, which
 * feeds them to the decoder through a MemorySource and collects error state, size and pixels. Some
 * tests first cut or alter the encoded bytes, to see whether the decoder tolerates the damage or
 * reports an error with its size back at zero. PNG results are compared exactly, JPEG colours
 * against bounds because the coding is lossy.
 */
#include "Runtime/Image/ImageDecoder.h"

#include <gtest/gtest.h>

#include <jpeglib.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The defaults describe a 1 x 1 RGB picture of 8 bits. The test must supply `height` rows, since
// png_write_image reads that many row pointers.
struct PngPicture
{
    uint32_t width = 1;
    uint32_t height = 1;
    int bitDepth = 8;
    int colorType = PNG_COLOR_TYPE_RGB;
    // Packed rows as libpng takes them, top row first.
    std::vector<std::vector<uint8_t>> rows;
    std::vector<png_color> palette;
    // Alpha per palette entry, from the first entry on; when empty, no tRNS chunk is written.
    std::vector<uint8_t> transparency;
    bool interlaced = false;
};

// The io pointer is the output vector that EncodeTestPng registers. libpng delivers the file in
// pieces, so each call appends.
void AppendPngBytes(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The vector already holds the bytes, so there is nothing to flush. With a null callback libpng
// would use its own flush, which takes the io pointer for a FILE.
void FlushPngBytes(png_structp)
{
}

std::vector<uint8_t> EncodeTestPng(const PngPicture& picture)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error callback set, libpng reports a failure by jumping back here, so the jump
    // target has to exist before the calls below.
    if (setjmp(png_jmpbuf(png)) != 0)
    {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "the test's PNG writer failed";
        return {};
    }
    png_set_write_fn(png, &out, AppendPngBytes, FlushPngBytes);
    png_set_IHDR(png, info, picture.width, picture.height, picture.bitDepth, picture.colorType, picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Palette and transparency have to be set before png_write_info, which writes the chunks that
    // precede the pixel data.
    if (!picture.palette.empty())
        png_set_PLTE(png, info, picture.palette.data(), int(picture.palette.size()));
    if (!picture.transparency.empty())
        png_set_tRNS(png, info, picture.transparency.data(), int(picture.transparency.size()), nullptr);
    png_write_info(png, info);
    // libpng wants an array of row pointers. It takes the whole picture at once so that it can
    // walk the rows once per Adam7 pass when interlacing is on.
    std::vector<png_bytep> rows;
    for (const std::vector<uint8_t>& row : picture.rows)
        rows.push_back(const_cast<png_bytep>(row.data()));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A width x height RGB JPEG of one colour per row band, top first.
std::vector<uint8_t> EncodeTestJpeg(int width, int height, const std::vector<std::vector<uint8_t>>& rgbRows)
{
    jpeg_compress_struct info {};
    jpeg_error_mgr error {};
    // The error manager goes in first because jpeg_create_compress can already report errors. The
    // standard one ends the process on a fatal error.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer, libjpeg allocates the output itself. Pointer and size are final
    // after jpeg_finish_compress, so the copy is made after that, and the caller frees the buffer.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space and also set a quality, so this call sits between the
    // colour space and jpeg_set_quality.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    for (const std::vector<uint8_t>& row : rgbRows)
    {
        JSAMPROW line = const_cast<JSAMPROW>(row.data());
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    free(buffer);
    return out;
}

// Starts out as a failure, so returning early from DecodeTestBytes reports an error with no size
// and no pixels.
struct Decoded
{
    bool error = true;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
};

// Runs the decoder in its two steps, SetSource and then Decode, with tightly packed output rows.
// The source lives on this stack frame, so afterwards callers ask the decoder just for state such
// as its size.
Decoded DecodeTestBytes(image::ImageDecoder& decoder, const std::vector<uint8_t>& bytes, int32_t format, bool flip = true)
{
    image::MemorySource source {bytes.data(), bytes.size()};
    decoder.SetSource(&image::MemorySource::Read, &source);
    Decoded result;
    if (decoder.HasError())
        return result;
    const size_t stride = size_t(decoder.GetWidth()) * size_t(image::DecodedBytesPerPixel(format));
    // The fill value makes bytes that the decoder leaves unwritten stand out in the comparisons.
    result.pixels.assign(stride * decoder.GetHeight(), 0xCD);
    decoder.Decode(result.pixels.data(), stride, flip, format);
    // Error and size are read after Decode, because a failure there also resets the size.
    result.error = decoder.HasError();
    result.width = decoder.GetWidth();
    result.height = decoder.GetHeight();
    return result;
}

TEST(ImageDecoder, APaletteImageWithoutTransparencyDecodesToOpaqueArgb)
{
    PngPicture picture;
    picture.colorType = PNG_COLOR_TYPE_PALETTE;
    picture.palette = {png_color {10, 20, 30}, png_color {200, 100, 50}};
    // One pixel with index 1, so the second palette entry must come out: 200, 100, 50 behind an
    // alpha of 255. Index 0 would not tell a lookup from a fixed first entry.
    picture.rows = {{1}};
    image::PngDecoder decoder;
    const Decoded decoded = DecodeTestBytes(decoder, EncodeTestPng(picture), 5);
    ASSERT_FALSE(decoded.error);
    EXPECT_EQ((std::vector<uint8_t> {255, 200, 100, 50}), decoded.pixels);
}

TEST(ImageDecoder, ChannelOrderFollowsTheTextureFormat)
{
    PngPicture picture;
    picture.colorType = PNG_COLOR_TYPE_RGBA;
    // Four different values, so the place of each output byte tells which channel it came from.
    // Format 5 puts alpha first and gives 4, 1, 2, 3; format 14 swaps red and blue and gives 3, 2,
    // 1, 4.
    picture.rows = {{1, 2, 3, 4}};
    const std::vector<uint8_t> rgba = EncodeTestPng(picture);
    picture.colorType = PNG_COLOR_TYPE_RGB;
    picture.rows = {{1, 2, 3}};
    const std::vector<uint8_t> rgb = EncodeTestPng(picture);
    struct Case
    {
        const std::vector<uint8_t>* file;
        int32_t format;
        std::vector<uint8_t> expected;
    } cases[] = {
        {&rgba, 4, {1, 2, 3, 4}},
        {&rgba, 5, {4, 1, 2, 3}},
        {&rgba, 14, {3, 2, 1, 4}},
        {&rgb, 4, {1, 2, 3, 255}},
        {&rgb, 5, {255, 1, 2, 3}},
        {&rgb, 14, {3, 2, 1, 255}},
    };
    for (const Case& c : cases)
    {
        image::PngDecoder decoder;
        const Decoded decoded = DecodeTestBytes(decoder, *c.file, c.format);
        ASSERT_FALSE(decoded.error) << c.format;
        EXPECT_EQ(c.expected, decoded.pixels) << c.format;
    }
    // A format the decoder cannot write is an error, not a guess.
    image::PngDecoder decoder;
    EXPECT_TRUE(DecodeTestBytes(decoder, rgba, 3).error);
    // The same file decodes in other formats, so its header is good; refusing the format must
    // still clear the size.
    EXPECT_EQ(0u, decoder.GetWidth());
}

TEST(ImageDecoder, SixteenBitGreyBecomesEightBitGreyRgb)
{
    PngPicture picture;
    picture.width = 2;
    picture.colorType = PNG_COLOR_TYPE_GRAY;
    picture.bitDepth = 16;
    // PNG stores 16-bit samples high byte first, so these are the two grey pixels 0x1234 and
    // 0xABCD.
    picture.rows = {{0x12, 0x34, 0xAB, 0xCD}};
    image::PngDecoder decoder;
    const Decoded decoded = DecodeTestBytes(decoder, EncodeTestPng(picture), 5);
    ASSERT_FALSE(decoded.error);
    // The high byte stays.
    EXPECT_EQ((std::vector<uint8_t> {255, 0x12, 0x12, 0x12, 255, 0xAB, 0xAB, 0xAB}), decoded.pixels);
}

// Each pixel holds 10 * row + column, which is unique in a 3 x 5 picture, so a swapped row or a
// misplaced pass shows up. At this width the second Adam7 pass, which starts at column 4, is
// empty.
TEST(ImageDecoder, TheFirstRowOfTheFileLandsInTheLastRowAndInterlacingReadsAllPasses)
{
    for (bool interlaced : {false, true})
    {
        PngPicture picture;
        picture.width = 3;
        picture.height = 5;
        picture.colorType = PNG_COLOR_TYPE_GRAY;
        picture.interlaced = interlaced;
        for (uint8_t y = 0; y < 5; ++y)
            picture.rows.push_back({uint8_t(10 * y), uint8_t(10 * y + 1), uint8_t(10 * y + 2)});
        for (bool flip : {true, false})
        {
            image::PngDecoder decoder;
            const Decoded decoded = DecodeTestBytes(decoder, EncodeTestPng(picture), 4, flip);
            ASSERT_FALSE(decoded.error);
            for (uint32_t y = 0; y < 5; ++y)
                for (uint32_t x = 0; x < 3; ++x)
                {
                    // With the flip, output row 0 is file row 4: its pixel at x = 2 must be 42 and
                    // sits at byte (0 * 3 + 2) * 4 = 8.
                    const uint32_t fileRow = flip ? 4 - y : y;
                    EXPECT_EQ(10 * fileRow + x, decoded.pixels[(y * 3 + x) * 4]) << interlaced << flip << " " << x << "," << y;
                }
        }
    }
}

TEST(ImageDecoder, AChunkWithABadChecksumIsUsed)
{
    PngPicture picture;
    picture.rows = {{7, 8, 9}};
    // Before that checksum come the 8-byte signature, 4 length bytes, 4 type bytes and 13 data
    // bytes: 8 + 4 + 4 + 13 = 29.
    std::vector<uint8_t> file = EncodeTestPng(picture);
    // The IHDR chunk's CRC sits at bytes 29 to 32.
    file[29] ^= 0xFF;
    image::PngDecoder decoder;
    // By default libpng fails on a bad checksum in a critical chunk such as IHDR, so success shows
    // that the decoder carries on regardless.
    const Decoded decoded = DecodeTestBytes(decoder, file, 4);
    ASSERT_FALSE(decoded.error);
    EXPECT_EQ((std::vector<uint8_t> {7, 8, 9, 255}), decoded.pixels);
}

// The 20-byte cut ends inside the IHDR data, which runs from byte 16 to 28. Dropping 30 bytes
// removes the 12-byte IEND chunk and 18 bytes before it but leaves IHDR whole, so a size that was
// already known has to be cleared again.
TEST(ImageDecoder, CutOffAndForeignDataAreErrorsWithoutSizes)
{
    PngPicture picture;
    picture.width = 16;
    picture.height = 16;
    picture.rows.assign(16, std::vector<uint8_t>(48, 90));
    const std::vector<uint8_t> whole = EncodeTestPng(picture);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"signature only", std::vector<uint8_t>(whole.begin(), whole.begin() + 8)},
        {"header cut", std::vector<uint8_t>(whole.begin(), whole.begin() + 20)},
        {"pixels cut", std::vector<uint8_t>(whole.begin(), whole.end() - 30)},
    };
    for (const Case& c : cases)
    {
        image::PngDecoder decoder;
        EXPECT_TRUE(DecodeTestBytes(decoder, c.bytes, 5).error) << c.what;
        EXPECT_EQ(0u, decoder.GetWidth()) << c.what;
        EXPECT_EQ(0u, decoder.GetHeight()) << c.what;
    }
}

// Red in the top half, blue in the bottom half; with noise, which does not compress away.
std::vector<std::vector<uint8_t>> JpegTestRows(int width, int height, bool noise = false)
{
    std::vector<std::vector<uint8_t>> rows;
    // A fixed seed gives the same picture on each run; the unsigned arithmetic below wraps by
    // definition.
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y)
    {
        std::vector<uint8_t> row;
        for (int x = 0; x < width; ++x)
        {
            const bool top = y < height / 2;
            seed = seed * 1664525u + 1013904223u;
            // Taken from the top byte, as the low bits of such a generator repeat quickly. It adds
            // 0 to 15, so the brightest channel reaches 245 and stays within a byte.
            const uint8_t jitter = noise ? uint8_t((seed >> 24) % 16) : 0;
            row.insert(row.end(), {uint8_t((top ? 230 : 10) + jitter), uint8_t(10 + jitter), uint8_t((top ? 10 : 230) + jitter)});
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(ImageDecoder, AJpegDecodesBottomUpInTheAskedLayout)
{
    const std::vector<uint8_t> file = EncodeTestJpeg(16, 16, JpegTestRows(16, 16));
    image::JpegDecoder decoder;
    const Decoded rgb = DecodeTestBytes(decoder, file, 3);
    ASSERT_FALSE(rgb.error);
    ASSERT_EQ(16u, rgb.width);
    // The texture's first row is the file's last: blue.
    EXPECT_GT(rgb.pixels[2], 200);
    EXPECT_LT(rgb.pixels[0], 50);
    // 15 * 16 * 3 = 720 is the start of the last output row, which holds the file's first row:
    // red. The bounds 200 and 50 leave room for coding loss around 230 and 10.
    const size_t top = size_t(15) * 16 * 3;
    EXPECT_GT(rgb.pixels[top], 200);
    EXPECT_LT(rgb.pixels[top + 2], 50);

    image::JpegDecoder argbDecoder;
    const Decoded argb = DecodeTestBytes(argbDecoder, file, 5);
    ASSERT_FALSE(argb.error);
    EXPECT_EQ(255, argb.pixels[0]);
    // Blue is the fourth byte in format 5 and the first in format 14.
    EXPECT_GT(argb.pixels[3], 200);
    image::JpegDecoder bgraDecoder;
    const Decoded bgra = DecodeTestBytes(bgraDecoder, file, 14);
    ASSERT_FALSE(bgra.error);
    EXPECT_GT(bgra.pixels[0], 200);
    EXPECT_EQ(255, bgra.pixels[3]);
}

TEST(ImageDecoder, AJpegCutOffInTheMiddleStillDecodes)
{
    // Larger than one refill of the input buffer, so the end marker follows a second read.
    const std::vector<uint8_t> whole = EncodeTestJpeg(512, 512, JpegTestRows(512, 512, true));
    // Makes sure that the half kept below still fills more than one input buffer.
    ASSERT_GT(whole.size(), 2 * image::JpegDecoder::kInputBufferSize);
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + whole.size() / 2);
    image::JpegDecoder decoder;
    const Decoded decoded = DecodeTestBytes(decoder, cut, 3);
    // A missing tail is no error for a JPEG: the full size stays, unlike with a cut PNG. What
    // fills the lost rows is not checked.
    EXPECT_FALSE(decoded.error);
    EXPECT_EQ(512u, decoded.width);
    EXPECT_EQ(512u, decoded.height);
    // The top rows were in the first half: red.
    const size_t top = size_t(511) * 512 * 3;
    EXPECT_GT(decoded.pixels[top], 200);
}

// Without a readable header there is no size to decode to, so these cuts fail although a cut in
// the pixel data does not. The 40-byte cut ends in the tables ahead of the frame header that
// carries the size.
TEST(ImageDecoder, AJpegWithoutImageDataOrWithAForeignFormatIsAnError)
{
    const std::vector<uint8_t> file = EncodeTestJpeg(8, 8, JpegTestRows(8, 8));
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t format;
    } cases[] = {
        {"start marker only", {0xFF, 0xD8}, 3},
        {"not a jpeg", {0xFF, 0x00, 0x12}, 3},
        {"header cut", std::vector<uint8_t>(file.begin(), file.begin() + 40), 3},
        {"format the decoder cannot write", file, 7},
    };
    for (const Case& c : cases)
    {
        image::JpegDecoder decoder;
        EXPECT_TRUE(DecodeTestBytes(decoder, c.bytes, c.format).error) << c.what;
        EXPECT_EQ(0u, decoder.GetWidth()) << c.what;
    }
}

TEST(ImageDecoder, AMemorySourceReadsNoFurtherThanItsBytes)
{
    const uint8_t bytes[5] = {1, 2, 3, 4, 5};
    image::MemorySource source {bytes, sizeof(bytes)};
    uint8_t buffer[8] = {};
    EXPECT_EQ(3u, image::MemorySource::Read(&source, buffer, 3));
    // Asks for 8 with 2 left and gets 2. The 4 in buffer[0] shows that reading went on where the
    // first call stopped; the next call returns 0 for the end.
    EXPECT_EQ(2u, image::MemorySource::Read(&source, buffer, 8));
    EXPECT_EQ(4, buffer[0]);
    EXPECT_EQ(0u, image::MemorySource::Read(&source, buffer, 8));
}
}

TEST(ImageDecoder, EncodedRgbaReadsBackWithItsAlphaAndAnEmptyImageIsRefused)
{
    // Two rows, top first: a half-transparent red, opaque blue; then opaque white, clear black.
    const std::vector<uint8_t> rgba = {255, 0, 0, 128, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0, 0};
    std::vector<uint8_t> file;
    ASSERT_TRUE(image::EncodePNG(rgba.data(), 2, 2, file));
    image::PngDecoder decoder;
    // Format 4 is RGBA32; without the flip the file's first row stays first.
    const Decoded decoded = DecodeTestBytes(decoder, file, 4, false);
    ASSERT_FALSE(decoded.error);
    EXPECT_EQ(2u, decoded.width);
    EXPECT_EQ(2u, decoded.height);
    // PNG is lossless, so the bytes must match exactly. Premultiplied colour would turn the
    // half-transparent red from 255 into 128.
    EXPECT_EQ(rgba, decoded.pixels);

    // Stale bytes go in first, so the refused call has to empty the output and not merely leave it
    // alone.
    file.assign(3, 0);
    EXPECT_FALSE(image::EncodePNG(rgba.data(), 0, 2, file));
    EXPECT_TRUE(file.empty());
    EXPECT_FALSE(image::EncodePNG(nullptr, 2, 2, file));
}
