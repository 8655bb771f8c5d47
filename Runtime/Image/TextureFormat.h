#pragma once

#include <cstdint>

// Texture format numbers of the uncompressed formats the image code handles.
enum TextureFormat : int32_t
{
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatARGBFloat = 6,
    kTexFormatRGB565 = 7,
    kTexFormatBGR24 = 8,
    kTexFormatRGBA4444 = 13,
    kTexFormatBGRA32 = 14,
    kTexFormatRHalf = 15,
    kTexFormatRGHalf = 16,
    kTexFormatRGBAHalf = 17,
    kTexFormatRFloat = 18,
    kTexFormatRGFloat = 19,
    kTexFormatRGBAFloat = 20,
    kTexFormatYUV = 21,
    kTexFormatRGBFloat = 23,
    kTexFormatRG16 = 62,
    kTexFormatR8 = 63,
    kTexFormatABGR32 = 1000,
    kTexFormatLuminance8 = 1001,
    kTexFormatARGB1555 = 1002,
};

enum TextureFormatClass : uint8_t
{
    kTexFormatClassInteger = 1,
    kTexFormatClassFloat = 2,
    kTexFormatClassHalf = 4,
};

// One channel inside a pixel value read as a little-endian word. For float and half
// formats `shift` is the component index, `bits` is 1 and `mask` is 1 << index.
struct TextureFormatChannel
{
    uint8_t bits;
    uint8_t shift;
    uint32_t mask;
};

struct TextureFormatInfo
{
    uint8_t formatClass;
    uint8_t bytesPerPixel;
    TextureFormatChannel alpha;
    TextureFormatChannel red;
    TextureFormatChannel green;
    TextureFormatChannel blue;
};

// Formats without a descriptor of their own share the 4-byte R, G, B, A descriptor.
const TextureFormatInfo& GetTextureFormatInfo(int32_t format);

bool IsHalfFormat(int32_t format);
bool IsFloatFormat(int32_t format);
