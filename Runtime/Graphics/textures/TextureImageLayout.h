#pragma once

#include <cstdint>

// The shape of a texture's images without their pixels: what a copy made for the device takes
// before it is written.
struct TextureImageLayout
{
    int width = 0;
    int height = 0;
    int32_t format = 0;
    // Bytes of one image with its mip chain.
    int imageSize = 0;
    int imageCount = 0;
    int mipCount = 1;

    // Bytes of all images plus the format's tail.
    uint32_t GetBufferSize() const;
};
