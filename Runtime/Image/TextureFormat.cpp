/*
 * Describes how pixels of the uncompressed formats are laid out, as constants built at compile
 * time. GetTextureFormatInfo indexes a table with the small format numbers, picks separate
 * descriptors for the scattered higher ones and falls back to RGBA32 for the rest. The descriptors
 * have static lifetime, so a returned reference stays valid.
 */
#include "Runtime/Image/TextureFormat.h"

namespace
{
// Builds a channel of packed bits. Int(5, 11) gives ((1 << 5) - 1) << 11 = 0xF800, the red of
// RGB565. The test for 32 bits avoids shifting a 32-bit value by its full width, which is
// undefined; 0 bits give an empty mask.
constexpr TextureFormatChannel Int(uint8_t bits, uint8_t shift)
{
    return {bits, shift, bits == 0 ? 0u : ((bits >= 32 ? ~0u : ((1u << bits) - 1u)) << shift)};
}

// Float and half channels are found by component index, not by bit position: Comp(2) is {1, 2, 4}.
constexpr TextureFormatChannel Comp(uint8_t index)
{
    return {1, index, 1u << index};
}

constexpr TextureFormatChannel kNone = {0, 0, 0};

// The channels go in as alpha, red, green, blue, whatever their order in memory; the shifts carry
// the memory order.
constexpr TextureFormatInfo IntFormat(uint8_t bytes, TextureFormatChannel a, TextureFormatChannel r, TextureFormatChannel g, TextureFormatChannel b)
{
    return {kTexFormatClassInteger, bytes, a, r, g, b};
}

constexpr TextureFormatInfo kRGBA32 = IntFormat(4, Int(8, 24), Int(8, 0), Int(8, 8), Int(8, 16));
// Luminance is an intermediate of the row converters; it is one byte per pixel with no
// addressable colour channel, so copies, flips and fills never step over its rows.
constexpr TextureFormatInfo kLuminance8 = IntFormat(1, kNone, kNone, kNone, kNone);

// The position in the array is the format number, so an entry can't be removed or inserted without
// shifting the ones after it. The unnamed kRGBA32 entries keep the places of numbers without a
// layout of their own.
constexpr TextureFormatInfo kFormats[] = {
    /* 0 */ kRGBA32,
    /* 1 Alpha8 */ IntFormat(1, Int(8, 0), kNone, kNone, kNone),
    /* 2 ARGB4444 */ IntFormat(2, Int(4, 12), Int(4, 8), Int(4, 4), Int(4, 0)),
    /* 3 RGB24 */ IntFormat(3, kNone, Int(8, 0), Int(8, 8), Int(8, 16)),
    /* 4 RGBA32 */ kRGBA32,
    /* 5 ARGB32 */ IntFormat(4, Int(8, 0), Int(8, 8), Int(8, 16), Int(8, 24)),
    /* 6 ARGBFloat */ {kTexFormatClassFloat, 16, Comp(0), Comp(1), Comp(2), Comp(3)},
    /* 7 RGB565 */ IntFormat(2, kNone, Int(5, 11), Int(6, 5), Int(5, 0)),
    /* 8 BGR24 */ IntFormat(3, kNone, Int(8, 16), Int(8, 8), Int(8, 0)),
    /* 9 */ kRGBA32,
    /* 10 */ kRGBA32,
    /* 11 */ kRGBA32,
    /* 12 */ kRGBA32,
    /* 13 RGBA4444 */ IntFormat(2, Int(4, 0), Int(4, 12), Int(4, 8), Int(4, 4)),
    /* 14 BGRA32 */ IntFormat(4, Int(8, 24), Int(8, 16), Int(8, 8), Int(8, 0)),
    /* 15 RHalf */ {kTexFormatClassHalf, 2, kNone, Comp(0), kNone, kNone},
    /* 16 RGHalf */ {kTexFormatClassHalf, 4, kNone, Comp(0), Comp(1), kNone},
    /* 17 RGBAHalf */ {kTexFormatClassHalf, 8, Comp(3), Comp(0), Comp(1), Comp(2)},
    /* 18 RFloat */ {kTexFormatClassFloat, 4, kNone, Comp(0), kNone, kNone},
    /* 19 RGFloat */ {kTexFormatClassFloat, 8, kNone, Comp(0), Comp(1), kNone},
    /* 20 RGBAFloat */ {kTexFormatClassFloat, 16, Comp(3), Comp(0), Comp(1), Comp(2)},
    /* 21 YUV */ IntFormat(2, kNone, Int(8, 8), Int(8, 0), kNone),
    /* 22 */ kRGBA32,
    /* 23 RGBFloat */ {kTexFormatClassFloat, 12, kNone, Comp(0), Comp(1), Comp(2)},
};

constexpr TextureFormatInfo kRG16 = IntFormat(2, kNone, Int(8, 8), Int(8, 0), kNone);
constexpr TextureFormatInfo kR8 = IntFormat(1, kNone, Int(8, 0), kNone, kNone);
constexpr TextureFormatInfo kABGR32 = IntFormat(4, Int(8, 0), Int(8, 24), Int(8, 16), Int(8, 8));
constexpr TextureFormatInfo kARGB1555 = IntFormat(2, Int(1, 15), Int(5, 10), Int(5, 5), Int(5, 0));
}

const TextureFormatInfo& GetTextureFormatInfo(int32_t format)
{
    // The lower bound keeps negative numbers out of the array; they end up in the default case of
    // the switch.
    if (format >= 0 && format < int32_t(sizeof(kFormats) / sizeof(kFormats[0])))
        return kFormats[format];
    switch (format)
    {
    case kTexFormatRG16: return kRG16;
    case kTexFormatR8: return kR8;
    case kTexFormatABGR32: return kABGR32;
    case kTexFormatLuminance8: return kLuminance8;
    case kTexFormatARGB1555: return kARGB1555;
    default: return kRGBA32;
    }
}

// This list and the one in IsFloatFormat repeat what formatClass says in the table, so a new half
// or float format has to be added in both places.
bool IsHalfFormat(int32_t format)
{
    return format == kTexFormatRHalf || format == kTexFormatRGHalf || format == kTexFormatRGBAHalf;
}

bool IsFloatFormat(int32_t format)
{
    return format == kTexFormatRFloat || format == kTexFormatRGFloat || format == kTexFormatRGBAFloat ||
           format == kTexFormatARGBFloat || format == kTexFormatRGBFloat;
}
