#include "Modules/GameCenter/GameCenterInternal.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Threads/Thread.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace GameCenter::detail
{
namespace
{
constexpr int kFallbackSize = 8;
constexpr int32_t kRGBA32 = 4;

void Fill(Texture2D& texture, int width, int height, const std::vector<uint8_t>& rgba)
{
    texture.InitTexture(width, height, kRGBA32, 0, 1, 1, nullptr, 2);
    if (uint8_t* pixels = texture.GetWritablePixels())
        std::memcpy(pixels, rgba.data(), rgba.size());
    // The device belongs to the main thread; pictures made elsewhere upload when first used.
    if (Thread::CurrentThreadIsMainThread())
        texture.UpdateImageDataDontTouchMipmap();
}
}

bool LoadImageIntoTexture(Texture2D& texture, const uint8_t* bytes, size_t size)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (size > 0 && png_image_begin_read_from_memory(&image, bytes, size))
    {
        image.format = PNG_FORMAT_RGBA;
        std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
        // The texture's first row is the picture's bottom one.
        if (png_image_finish_read(&image, nullptr, rgba.data(), -png_int_32(PNG_IMAGE_ROW_STRIDE(image)), nullptr))
        {
            Fill(texture, int(image.width), int(image.height), rgba);
            return true;
        }
    }
    png_image_free(&image);
    // Red, so that a picture that failed to decode shows.
    std::vector<uint8_t> fallback(size_t(kFallbackSize) * kFallbackSize * 4);
    for (size_t i = 0; i < fallback.size(); i += 4)
    {
        fallback[i] = 255;
        fallback[i + 3] = 255;
    }
    Fill(texture, kFallbackSize, kFallbackSize, fallback);
    return false;
}
}
