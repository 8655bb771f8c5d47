/*
 * Checks what loading a picture from memory does to an existing Texture2D: the size, format, row
 * order and mip levels it ends with, and whether its pixels stay readable. The tests encode small
 * PNGs with libpng, load them through LoadImageIntoTexture into a texture from the fixture, and
 * compare raw bytes of the first image. Formats appear as numbers: 5 is what a PNG gives, 3 is
 * what the built-in picture has, and 4 is a starting format that differs from both.
 */
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Graphics/textures/ImageConversion.h"
#include "Runtime/Graphics/textures/Texture2D.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// An RGBA PNG of the rows, top row first.
std::vector<uint8_t> ConversionTestPng(int width, int height, const std::vector<uint8_t>& rgba)
{
    // The struct starts zeroed because libpng expects the unused fields to be zero, and the
    // version must be set before a write call.
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the bytes it needs in size; the second call then
    // writes into a buffer of that length and sets size to what was really used, hence the final
    // resize.
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr));
    std::vector<uint8_t> out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr));
    out.resize(size);
    return out;
}

// Registers the two texture classes the tests create and gives them ready-made textures.
class ImageConversionTests : public GameObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        Texture::RegisterClass();
        Texture2D::RegisterClass();
    }
    Texture2D& MakeTexture(int width, int height, int32_t format, bool mips)
    {
        Texture2D* texture = CreateObjectOfType<Texture2D>();
        texture->Reset();
        EXPECT_TRUE(texture->InitTexture(width, height, format, mips ? Texture2D::kMipmapMask : 0, 1, -1, nullptr, 2));
        return *texture;
    }
    // Copies the leading bytes of the image data, where the full-size level lies; the caller must
    // not ask for more bytes than the texture holds.
    static std::vector<uint8_t> TopLevel(const Texture2D& texture, size_t bytes)
    {
        const uint8_t* pixels = texture.GetImageData()->pixels;
        return std::vector<uint8_t>(pixels, pixels + bytes);
    }
};

TEST_F(ImageConversionTests, APngGivesTheTextureItsSizeAsArgbWithTheFirstRowLast)
{
    // Starts at 4 x 4 in format 4, so the size, the format and the pixel buffer all have to
    // change.
    Texture2D& texture = MakeTexture(4, 4, 4, false);
    // Top row red, bottom row half-transparent blue.
    const std::vector<uint8_t> png = ConversionTestPng(1, 2, {255, 0, 0, 255, 0, 0, 255, 128});
    ASSERT_TRUE(LoadImageIntoTexture(texture, png.data(), png.size(), 0, false));
    EXPECT_EQ(1, texture.GetDataWidth());
    EXPECT_EQ(2, texture.GetDataHeight());
    EXPECT_EQ(5, texture.GetImageData()->format);
    // Alpha comes first and the bottom row leads: blue at alpha 128 gives 128, 0, 0, 255, then
    // opaque red gives 255, 255, 0, 0.
    EXPECT_EQ((std::vector<uint8_t> {128, 0, 0, 255, 255, 255, 0, 0}), TopLevel(texture, 8));
    EXPECT_TRUE(texture.GetIsReadable());
}

TEST_F(ImageConversionTests, UndecodableDataLeavesTheBuiltInPictureAndSucceeds)
{
    const std::string text = "not a picture";
    // Six of the eight signature bytes of a PNG, so even the signature is incomplete.
    const uint8_t cutPng[] = {0x89, 'P', 'N', 'G', '\r', '\n'};
    // The start-of-image marker and the first byte of a marker that never follows.
    const uint8_t cutJpeg[] = {0xFF, 0xD8, 0xFF};
    struct Case
    {
        const char* what;
        const uint8_t* bytes;
        size_t size;
    } cases[] = {
        {"no bytes", nullptr, 0},
        {"text", reinterpret_cast<const uint8_t*>(text.data()), text.size()},
        {"cut png", cutPng, sizeof(cutPng)},
        {"cut jpeg", cutJpeg, sizeof(cutJpeg)},
    };
    for (const Case& c : cases)
    {
        // A new mip-mapped 16 x 16 texture for each case, so a picture left by the case before
        // cannot make the next one pass.
        Texture2D& texture = MakeTexture(16, 16, 5, true);
        EXPECT_TRUE(LoadImageIntoTexture(texture, c.bytes, c.size, 0, false)) << c.what;
        EXPECT_EQ(8, texture.GetDataWidth()) << c.what;
        EXPECT_EQ(8, texture.GetDataHeight()) << c.what;
        EXPECT_EQ(3, texture.GetImageData()->format) << c.what;
        EXPECT_FALSE(texture.HasMipMap()) << c.what;
        // 192 is 8 x 8 pixels of 3 bytes.
        EXPECT_EQ(0, std::memcmp(GetUndecodableImagePixels(), texture.GetImageData()->pixels, 192)) << c.what;
    }
}

TEST_F(ImageConversionTests, ATextureOfTheSameSizeAndFormatKeepsItsImageAndTakesThePixels)
{
    Texture2D& texture = MakeTexture(1, 2, 5, false);
    // Kept to compare addresses: a texture that already fits the picture must be filled in place,
    // not given new image data.
    const TextureImageData* before = texture.GetImageData();
    // The writer stores an sRGB gamma, which the decoder corrects for: black and white stay.
    const std::vector<uint8_t> png = ConversionTestPng(1, 2, {255, 0, 255, 10, 0, 255, 0, 20});
    ASSERT_TRUE(LoadImageIntoTexture(texture, png.data(), png.size(), 0, false));
    EXPECT_EQ(before, texture.GetImageData());
    EXPECT_EQ((std::vector<uint8_t> {20, 0, 255, 0, 10, 255, 0, 255}), TopLevel(texture, 8));
}

TEST_F(ImageConversionTests, AMipMappedTextureStaysMipMappedAndMarkNonReadableTakesThePixelsAway)
{
    Texture2D& texture = MakeTexture(2, 2, 4, true);
    // A 4 x 4 picture with every byte 200, twice the texture's edge, so the load has to resize and
    // rebuild the mip chain.
    std::vector<uint8_t> rgba(4 * 4 * 4, 200);
    const std::vector<uint8_t> png = ConversionTestPng(4, 4, rgba);
    ASSERT_TRUE(LoadImageIntoTexture(texture, png.data(), png.size(), 0, true));
    EXPECT_EQ(4, texture.GetDataWidth());
    EXPECT_TRUE(texture.HasMipMap());
    // 4 x 4, 2 x 2 and 1 x 1 make three levels.
    EXPECT_EQ(3, texture.CountMipmaps());
    EXPECT_FALSE(texture.GetIsReadable());
    EXPECT_FALSE(texture.HasReloadableData());
}
}
