/*
 * Loads JPEG and PNG bytes into a texture and writes a texture back out as PNG. Loading picks a
 * decoder by the first byte, sizes the texture from the decoded header and decodes straight into
 * its pixels. If that fails at any step, a small built-in picture takes the place of the image, so
 * bad data still leaves a usable texture. Rows run bottom-up in textures and top-down in files,
 * which is why the built-in picture and the encoder both turn rows around.
 */
#include "Runtime/Graphics/textures/ImageConversion.h"

#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Threads/Thread.h"

#include <array>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
constexpr int32_t kRGB24 = 3;
constexpr int32_t kARGB32 = 5;
constexpr int kFallbackSize = 8;

bool IsBlockCompressedFormat(int32_t format)
{
    return format == 10 || format == 11 || format == 12;
}

// The format of the pixels actually held comes first; the texture's own format serves only when
// there is no image data.
int32_t CurrentFormat(const Texture2D& texture)
{
    const TextureImageData* data = texture.GetImageData();
    return data != nullptr ? data->format : texture.GetTextureFormat();
}

// A grey question mark on dark red: undecodable data shows as such.
std::array<uint8_t, kFallbackSize * kFallbackSize * 3> MakeUndecodableImage()
{
    static const char* const kRows[kFallbackSize] = {
        "........",
        "..####..",
        ".#....#.",
        "......#.",
        "....##..",
        "...#....",
        "........",
        "...#....",
    };
    std::array<uint8_t, kFallbackSize * kFallbackSize * 3> pixels {};
    for (int y = 0; y < kFallbackSize; ++y)
        for (int x = 0; x < kFallbackSize; ++x)
        {
            // Stored bottom-up: the picture's top row is the texture's last.
            uint8_t* pixel = &pixels[size_t((kFallbackSize - 1 - y) * kFallbackSize + x) * 3];
            // For example, the mark at row 1, column 2 goes to texture row 6, byte (6 x 8 + 2) x 3
            // = 150.
            const bool mark = kRows[y][x] == '#';
            pixel[0] = mark ? 220 : 120;
            pixel[1] = mark ? 220 : 16;
            pixel[2] = mark ? 220 : 24;
        }
    return pixels;
}

// Makes the texture hold width x height pixels of the format, keeping its mip-map setting; an
// image of that size and format is kept as it is.
bool PrepareTexture(Texture2D& texture, uint32_t width, uint32_t height, int32_t format)
{
    // Decoded sizes are unsigned, while textures take int; a larger value would turn negative in
    // the cast below.
    if (width > uint32_t(std::numeric_limits<int>::max()) || height > uint32_t(std::numeric_limits<int>::max()))
        return false;
    const TextureImageData* data = texture.GetImageData();
    // Keeping a matching image avoids a new allocation when pictures of one size are loaded
    // repeatedly; its old pixels are then decoded over.
    if (data != nullptr && data->pixels != nullptr && uint32_t(data->width) == width && uint32_t(data->height) == height &&
        data->format == format)
        return true;
    const int flags = texture.HasMipMap() ? Texture2D::kMipmapMask : 0;
    return texture.InitTexture(int(width), int(height), format, flags, 1, -1, nullptr, 2);
}

bool DecodeInto(Texture2D& texture, image::ImageDecoder& decoder, const uint8_t* bytes, size_t size, int32_t format)
{
    // The source lives in this call's frame and the decoder is given its address, so the decoder
    // must not read again after this returns.
    image::MemorySource source {bytes, size};
    decoder.SetSource(&image::MemorySource::Read, &source);
    if (decoder.HasError() || !PrepareTexture(texture, decoder.GetWidth(), decoder.GetHeight(), format))
        return false;
    uint8_t* pixels = texture.GetWritablePixels();
    if (pixels == nullptr)
        return false;
    decoder.Decode(pixels, size_t(decoder.GetWidth()) * size_t(image::DecodedBytesPerPixel(format)), true, format);
    // Decoding can fail after the texture has been resized and partly written; the caller then
    // replaces the contents with the built-in picture.
    return !decoder.HasError();
}
}

const uint8_t* GetUndecodableImagePixels()
{
    // Built on the first call and kept until the program ends, so the pointer stays valid. The
    // language makes this initialisation happen once even with several threads.
    static const std::array<uint8_t, kFallbackSize* kFallbackSize* 3> pixels = MakeUndecodableImage();
    return pixels.data();
}

// True means that the texture holds a picture, not that the data was decoded: null, empty or
// unknown data also gives true with the built-in one.
bool LoadMemoryBufferIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, int compress, bool markNonReadable)
{
    // No device here compresses at load time: compressed targets load uncompressed.
    (void)compress;
    bool decoded = false;
    if (data != nullptr && size != 0)
    {
        // JPEG files start with 0xFF and PNG files with 0x89. JPEG has no alpha, so three bytes a
        // pixel are enough; PNG gets a format with alpha.
        if (data[0] == 0xFF)
        {
            image::JpegDecoder decoder;
            decoded = DecodeInto(texture, decoder, data, size, kRGB24);
        }
        else if (data[0] == 0x89)
        {
            image::PngDecoder decoder;
            decoded = DecodeInto(texture, decoder, data, size, kARGB32);
        }
    }
    if (!decoded)
    {
        // The texture is set up afresh as 8x8 with a single level, whatever size, format or mip
        // setting it had, so that the copy below fits exactly.
        if (!texture.InitTexture(kFallbackSize, kFallbackSize, kRGB24, 0, 1, 1, nullptr, 2))
            return false;
        uint8_t* pixels = texture.GetWritablePixels();
        if (pixels == nullptr)
            return false;
        std::memcpy(pixels, GetUndecodableImagePixels(), size_t(kFallbackSize) * kFallbackSize * 3);
    }
    if (IsBlockCompressedFormat(CurrentFormat(texture)))
        return false;
    // Done only after the pixels have been written, since both paths above need them writable.
    if (markNonReadable)
        texture.MarkNonReadable();
    return true;
}

bool LoadImageIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, int compress, bool markNonReadable)
{
    if (!LoadMemoryBufferIntoTexture(texture, data, size, compress, markNonReadable))
        return false;
    // The device belongs to the main thread; pictures loaded elsewhere upload when first used.
    if (Thread::CurrentThreadIsMainThread())
        texture.UpdateImageData();
    return true;
}

bool EncodeTextureToPNG(Texture2D& texture, std::vector<uint8_t>& out)
{
    // Cleared before any check, so a failed call does not leave an earlier picture in the buffer.
    out.clear();
    const int width = texture.GetDataWidth();
    const int height = texture.GetDataHeight();
    if (width <= 0 || height <= 0)
        return false;
    // The sizes are widened before multiplying, so the pixel count is not computed in int.
    std::vector<ColorRGBA32> pixels(size_t(width) * size_t(height));
    if (!texture.GetPixelBlock32(0, 0, width, height, 0, pixels.data(), 0))
        return false;
    // Textures keep their bottom row first; a file starts with its top row.
    const size_t row = size_t(width) * 4;
    std::vector<uint8_t> rows(row * size_t(height));
    for (int y = 0; y < height; ++y)
    {
        // With a height of 4, file row 0 comes from texture row 3 and file row 3 from texture row
        // 0.
        const ColorRGBA32* source = pixels.data() + size_t(height - 1 - y) * size_t(width);
        uint8_t* destination = rows.data() + size_t(y) * row;
        for (int x = 0; x < width; ++x)
        {
            // Copying by component fixes the byte order as red, green, blue, alpha, however the
            // colour type lays out its members.
            destination[4 * x + 0] = source[x].r;
            destination[4 * x + 1] = source[x].g;
            destination[4 * x + 2] = source[x].b;
            destination[4 * x + 3] = source[x].a;
        }
    }
    return image::EncodePNG(rows.data(), uint32_t(width), uint32_t(height), out);
}
