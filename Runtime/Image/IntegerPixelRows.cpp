/*
 * Supplies the row functions for pixel formats with integer channels: conversion between formats,
 * point scaling and bilinear scaling. Each Pixel specialization reads its format into an ARGB
 * value and writes it back from one, and ConvertRow joins two of them into a row loop. A table
 * built at compile time lists the pairs that have such a loop, and the lookup functions at the end
 * hand out pointers or null. The scalers work on stored pixels directly, with source positions in
 * 16.16 fixed point.
 */
#include "Runtime/Image/PixelRows.h"
#include "Runtime/Image/TextureFormat.h"

#include <algorithm>
#include <cstring>

namespace
{
// Each table holds a channel value already multiplied by its weight, so a grey value costs three
// lookups and two additions.
struct LuminanceWeights
{
    uint8_t r[256];
    uint8_t g[256];
    uint8_t b[256];
};

LuminanceWeights MakeLuminanceWeights()
{
    LuminanceWeights t;
    for (int i = 0; i < 256; ++i)
    {
        // Every product is truncated on its own. White gives 76 + 149 + 29 = 254, the largest
        // possible sum, so adding the three cannot overflow a byte.
        t.r[i] = uint8_t(float(i) * 0.299f);
        t.g[i] = uint8_t(float(i) * 0.587f);
        t.b[i] = uint8_t(float(i) * 0.114f);
    }
    return t;
}

const LuminanceWeights& Luminance()
{
    // Built on the first call; C++ makes this initialization happen once even when threads arrive
    // together.
    static const LuminanceWeights table = MakeLuminanceWeights();
    return table;
}

// A pixel of the hub format, in its memory order.
struct ARGB
{
    uint8_t a, r, g, b;
};

// Puts the word together from bytes, low byte first, so neither the CPU's byte order nor the
// alignment of the row matters.
inline uint16_t Word(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline void PutWord(uint8_t* p, uint32_t w)
{
    p[0] = uint8_t(w);
    p[1] = uint8_t(w >> 8);
}
// Maps 0 to 0 and 15 to 15 * 17 = 255, so the full range is reached.
inline uint8_t Widen4(uint32_t v) { return uint8_t(v * 17); }
// Repeats the top bits in the free low ones: 31 becomes 248 | 7 = 255 and 16 becomes 128 | 4 =
// 132. A plain shift would stop at 248.
inline uint8_t Widen5(uint32_t v) { return uint8_t((v << 3) | (v >> 2)); }
inline uint8_t Widen6(uint32_t v) { return uint8_t((v << 2) | (v >> 4)); }

// Left undefined on purpose of the lookup: a format without a specialization below fails to
// compile instead of converting wrongly.
template<int F>
struct Pixel;

template<>
struct Pixel<kTexFormatLuminance8>
{
    static constexpr int kBytes = 1;
    static ARGB Read(const uint8_t* p, const LuminanceWeights&) { return {255, p[0], p[0], p[0]}; }
    static void Write(uint8_t* p, ARGB c, const LuminanceWeights& lum) { p[0] = uint8_t(lum.r[c.r] + lum.g[c.g] + lum.b[c.b]); }
};

template<>
struct Pixel<kTexFormatAlpha8>
{
    static constexpr int kBytes = 1;
    // Alpha alone has no colour, so it reads as black; writing drops the colour in turn.
    static ARGB Read(const uint8_t* p, const LuminanceWeights&) { return {p[0], 0, 0, 0}; }
    static void Write(uint8_t* p, ARGB c, const LuminanceWeights&) { p[0] = c.a; }
};

template<>
struct Pixel<kTexFormatRGB565>
{
    static constexpr int kBytes = 2;
    static ARGB Read(const uint8_t* p, const LuminanceWeights&)
    {
        // Red sits in the top five bits: the word 0xF800 reads as 255, 0, 0 with an alpha of 255.
        uint32_t w = Word(p);
        return {255, Widen5(w >> 11), Widen6((w >> 5) & 63), Widen5(w & 31)};
    }
    // Drops the low bits without rounding. Since widening keeps the original bits on top, a value
    // read from this format writes back unchanged: 16 to 132 to 16.
    static void Write(uint8_t* p, ARGB c, const LuminanceWeights&) { PutWord(p, ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3)); }
};

template<>
struct Pixel<kTexFormatRGB24>
{
    static constexpr int kBytes = 3;
    static ARGB Read(const uint8_t* p, const LuminanceWeights&) { return {255, p[0], p[1], p[2]}; }
    static void Write(uint8_t* p, ARGB c, const LuminanceWeights&)
    {
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
};

template<>
struct Pixel<kTexFormatARGB1555>
{
    static constexpr int kBytes = 2;
    static ARGB Read(const uint8_t* p, const LuminanceWeights&)
    {
        uint32_t w = Word(p);
        // The single alpha bit becomes 0 or 255. On writing, alpha 128 and above sets the bit and
        // 127 clears it.
        return {uint8_t((w & 0x8000) ? 255 : 0), Widen5((w >> 10) & 31), Widen5((w >> 5) & 31), Widen5(w & 31)};
    }
    static void Write(uint8_t* p, ARGB c, const LuminanceWeights&)
    {
        PutWord(p, ((c.a >> 7) << 15) | ((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3));
    }
};

template<>
struct Pixel<kTexFormatARGB4444>
{
    static constexpr int kBytes = 2;
    static ARGB Read(const uint8_t* p, const LuminanceWeights&)
    {
        uint32_t w = Word(p);
        return {Widen4(w >> 12), Widen4((w >> 8) & 15), Widen4((w >> 4) & 15), Widen4(w & 15)};
    }
    static void Write(uint8_t* p, ARGB c, const LuminanceWeights&)
    {
        PutWord(p, ((c.a >> 4) << 12) | ((c.r >> 4) << 8) | ((c.g >> 4) << 4) | (c.b >> 4));
    }
};

template<>
struct Pixel<kTexFormatARGB32>
{
    static constexpr int kBytes = 4;
    static ARGB Read(const uint8_t* p, const LuminanceWeights&) { return {p[0], p[1], p[2], p[3]}; }
    static void Write(uint8_t* p, ARGB c, const LuminanceWeights&)
    {
        p[0] = c.a;
        p[1] = c.r;
        p[2] = c.g;
        p[3] = c.b;
    }
};

template<>
struct Pixel<kTexFormatBGR24>
{
    static constexpr int kBytes = 3;
    static ARGB Read(const uint8_t* p, const LuminanceWeights&) { return {255, p[2], p[1], p[0]}; }
    static void Write(uint8_t* p, ARGB c, const LuminanceWeights&)
    {
        p[0] = c.b;
        p[1] = c.g;
        p[2] = c.r;
    }
};

template<>
struct Pixel<kTexFormatABGR32>
{
    static constexpr int kBytes = 4;
    static ARGB Read(const uint8_t* p, const LuminanceWeights&) { return {p[0], p[3], p[2], p[1]}; }
    static void Write(uint8_t* p, ARGB c, const LuminanceWeights&)
    {
        p[0] = c.a;
        p[1] = c.b;
        p[2] = c.g;
        p[3] = c.r;
    }
};

template<>
struct Pixel<kTexFormatRGBA4444>
{
    static constexpr int kBytes = 2;
    static ARGB Read(const uint8_t* p, const LuminanceWeights&)
    {
        uint32_t w = Word(p);
        // Alpha is the lowest four bits here, not the highest as in ARGB4444: 0xF008 reads as red
        // 255 and alpha 8 * 17 = 136.
        return {Widen4(w & 15), Widen4(w >> 12), Widen4((w >> 8) & 15), Widen4((w >> 4) & 15)};
    }
    static void Write(uint8_t* p, ARGB c, const LuminanceWeights&)
    {
        PutWord(p, ((c.r >> 4) << 12) | ((c.g >> 4) << 8) | ((c.b >> 4) << 4) | (c.a >> 4));
    }
};

template<>
struct Pixel<kTexFormatBGRA32>
{
    static constexpr int kBytes = 4;
    static ARGB Read(const uint8_t* p, const LuminanceWeights&) { return {p[3], p[2], p[1], p[0]}; }
    static void Write(uint8_t* p, ARGB c, const LuminanceWeights&)
    {
        p[0] = c.b;
        p[1] = c.g;
        p[2] = c.r;
        p[3] = c.a;
    }
};

template<>
struct Pixel<kTexFormatRGBA32>
{
    static constexpr int kBytes = 4;
    static ARGB Read(const uint8_t* p, const LuminanceWeights&) { return {p[3], p[0], p[1], p[2]}; }
    static void Write(uint8_t* p, ARGB c, const LuminanceWeights&)
    {
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
    }
};

// Each pixel is read completely before it is written, so formats of equal size can convert in
// place. A wider destination over the same memory would overwrite source pixels not yet read. The
// table reference is fetched once, outside the loop, and a count of zero writes nothing.
template<int S, int D>
void ConvertRow(uint8_t* dst, const uint8_t* src, int count)
{
    const LuminanceWeights& lum = Luminance();
    for (int i = 0; i < count; ++i, src += Pixel<S>::kBytes, dst += Pixel<D>::kBytes)
        Pixel<D>::Write(dst, Pixel<S>::Read(src, lum), lum);
}

// The order has no meaning: the index found here is only tested for being non-negative.
constexpr int32_t kIntegerFormats[] = {
    kTexFormatLuminance8,
    kTexFormatAlpha8,
    kTexFormatRGB565,
    kTexFormatRGB24,
    kTexFormatARGB1555,
    kTexFormatARGB4444,
    kTexFormatARGB32,
    kTexFormatBGR24,
    kTexFormatABGR32,
    kTexFormatRGBA4444,
    kTexFormatBGRA32,
    kTexFormatRGBA32,
};
constexpr int kIntegerFormatCount = sizeof(kIntegerFormats) / sizeof(kIntegerFormats[0]);

int IntegerFormatIndex(int32_t format)
{
    for (int i = 0; i < kIntegerFormatCount; ++i)
        if (kIntegerFormats[i] == format)
            return i;
    return -1;
}

struct DirectPair
{
    int32_t src;
    int32_t dst;
    PixelRowConverter convert;
};

// Taking the address is what instantiates a ConvertRow, so only the listed pairs produce code.
template<int S, int D>
constexpr DirectPair Pair() { return {S, D, &ConvertRow<S, D>}; }

// The first argument is the source, the rest are its destinations; `out` moves on by one entry per
// destination.
template<int S, int... D>
constexpr void AddPairs(DirectPair*& out)
{
    ((*out++ = Pair<S, D>()), ...);
}

// The pairs with their own row function; every other pair of listed formats goes through 5.
struct DirectPairTable
{
    // The constructor fills 41 of the 64 slots. As it runs at compile time, a list that outgrew
    // the array would be rejected by the compiler.
    DirectPair pairs[64] = {};
    int count = 0;

    constexpr DirectPairTable()
    {
        DirectPair* out = pairs;
        AddPairs<kTexFormatLuminance8, kTexFormatRGB565, kTexFormatRGB24, kTexFormatARGB4444, kTexFormatARGB32>(out);
        AddPairs<kTexFormatAlpha8, kTexFormatARGB32>(out);
        AddPairs<kTexFormatRGB565, kTexFormatLuminance8, kTexFormatRGB24, kTexFormatARGB4444, kTexFormatARGB32, kTexFormatBGR24>(out);
        AddPairs<kTexFormatRGB24, kTexFormatLuminance8, kTexFormatRGB565, kTexFormatARGB4444, kTexFormatARGB32>(out);
        AddPairs<kTexFormatARGB1555, kTexFormatARGB32, kTexFormatRGBA32>(out);
        AddPairs<kTexFormatARGB4444, kTexFormatLuminance8, kTexFormatRGB565, kTexFormatRGB24, kTexFormatARGB32, kTexFormatABGR32>(out);
        // ARGB32 reaches every other listed format, and each of them has a pair back to it, so two
        // steps always suffice. Alpha8 to RGB24, for example, has no pair of its own and takes
        // Alpha8 to ARGB32 to RGB24. New formats need both directions.
        AddPairs<kTexFormatARGB32, kTexFormatLuminance8, kTexFormatAlpha8, kTexFormatRGB565, kTexFormatRGB24, kTexFormatARGB1555,
            kTexFormatARGB4444, kTexFormatBGR24, kTexFormatABGR32, kTexFormatRGBA4444, kTexFormatBGRA32, kTexFormatRGBA32>(out);
        AddPairs<kTexFormatBGR24, kTexFormatARGB32>(out);
        AddPairs<kTexFormatABGR32, kTexFormatARGB32>(out);
        AddPairs<kTexFormatRGBA4444, kTexFormatARGB32, kTexFormatABGR32>(out);
        AddPairs<kTexFormatBGRA32, kTexFormatARGB32, kTexFormatABGR32>(out);
        AddPairs<kTexFormatRGBA32, kTexFormatARGB1555, kTexFormatARGB32, kTexFormatABGR32>(out);
        count = int(out - pairs);
    }
};

constexpr DirectPairTable kDirectPairs;

// Positions are 16.16 fixed point in 64 bits, so wide rows do not overflow. With 4 source and 2
// destination pixels, a start of 0x10000 and a step of 0x20000 pick pixels 1 and 3.
template<int B>
void PointRow(uint8_t* dst, const uint8_t* src, int srcWidth, int dstWidth, int64_t start, int64_t step)
{
    int64_t x = start;
    for (int i = 0; i < dstWidth; ++i, x += step, dst += B)
    {
        // Holds the position at the last pixel when the steps run past the row. There is no lower
        // bound, so start must not be negative.
        int64_t s = std::min<int64_t>(x >> 16, srcWidth - 1);
        std::memcpy(dst, src + s * B, B);
    }
}

// Interpolation with weights cut to `Bits` bits of precision, truncating.
template<int Bits>
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t w)
{
    // Equal inputs come back exactly, whatever the weight, so flat areas keep their value. With 8
    // bits, 10 and 20 at weight 128 give (1280 + 2560) >> 8 = 15.
    return (a * ((1u << Bits) - w) + b * w) >> Bits;
}

// Formats whose channels are whole bytes: every byte is interpolated on its own.
template<int B>
void BilinearRowBytes(uint8_t* dst, const uint8_t* row0, const uint8_t* row1, int srcWidth, int dstWidth, int64_t start, int64_t step,
    uint32_t fractionY)
{
    // Keeps the top 8 of the 16 fraction bits, matching the 8-bit Lerp below.
    const uint32_t wy = fractionY >> 8;
    int64_t x = start;
    for (int i = 0; i < dstWidth; ++i, x += step, dst += B)
    {
        const int64_t s = x >> 16;
        // The last column has no right neighbour, so it is blended with itself and nothing past
        // the row is read. Unlike in PointRow, s is not clamped: start and step must keep it
        // between 0 and srcWidth - 1.
        const bool edge = s + 1 >= srcWidth;
        const uint32_t wx = edge ? 0 : uint32_t(x & 0xffff) >> 8;
        const uint8_t* a0 = row0 + s * B;
        const uint8_t* a1 = row1 + s * B;
        const uint8_t* b0 = edge ? a0 : a0 + B;
        const uint8_t* b1 = edge ? a1 : a1 + B;
        for (int c = 0; c < B; ++c)
            dst[c] = uint8_t(Lerp<8>(Lerp<8>(a0[c], b0[c], wx), Lerp<8>(a1[c], b1[c], wx), wy));
    }
}

// Packed 16-bit formats: each field of `Widths` (from bit 0 upwards) is interpolated with
// `Bits`-bit weights.
template<int Bits, int... Widths>
void BilinearRowPacked(uint8_t* dst, const uint8_t* row0, const uint8_t* row1, int srcWidth, int dstWidth, int64_t start, int64_t step,
    uint32_t fractionY)
{
    // Leaves `Bits` bits of the fraction: with 5 the shift is 11 and the weight runs from 0 to 31.
    const uint32_t wy = fractionY >> (16 - Bits);
    int64_t x = start;
    for (int i = 0; i < dstWidth; ++i, x += step, dst += 2)
    {
        const int64_t s = x >> 16;
        const bool edge = s + 1 >= srcWidth;
        const uint32_t wx = edge ? 0 : uint32_t(x & 0xffff) >> (16 - Bits);
        const uint32_t a0 = Word(row0 + s * 2), a1 = Word(row1 + s * 2);
        const uint32_t b0 = edge ? a0 : Word(row0 + s * 2 + 2), b1 = edge ? a1 : Word(row1 + s * 2 + 2);
        uint32_t out = 0;
        int shift = 0;
        // Works on one field in its stored width, then moves `shift` to the next. A blend never
        // exceeds the larger input, so it cannot spill into the neighbouring field. Blue 0 and 31
        // at weight 16 of 32 give 496 >> 5 = 15.
        auto field = [&](int width) {
            const uint32_t m = (1u << width) - 1u;
            const uint32_t top = Lerp<Bits>((a0 >> shift) & m, (b0 >> shift) & m, wx);
            const uint32_t bottom = Lerp<Bits>((a1 >> shift) & m, (b1 >> shift) & m, wx);
            out |= Lerp<Bits>(top, bottom, wy) << shift;
            shift += width;
        };
        (field(Widths), ...);
        PutWord(dst, out);
    }
}
}

// Forces the table to be built now; otherwise the first converted row builds it.
void BuildLuminanceTable()
{
    Luminance();
}

bool HasIntegerRowConverters(int32_t format)
{
    return IntegerFormatIndex(format) >= 0;
}

// Null means no direct pair. That includes equal source and destination formats, which the table
// does not list.
PixelRowConverter GetDirectIntegerRowConverter(int32_t srcFormat, int32_t dstFormat)
{
    for (int i = 0; i < kDirectPairs.count; ++i)
        if (kDirectPairs.pairs[i].src == srcFormat && kDirectPairs.pairs[i].dst == dstFormat)
            return kDirectPairs.pairs[i].convert;
    return nullptr;
}

// Point scaling copies whole pixels, so the size is enough to choose by and the channel layout is
// irrelevant.
PixelRowPointScaler GetPointRowScaler(int bytesPerPixel)
{
    switch (bytesPerPixel)
    {
    case 1: return &PointRow<1>;
    case 2: return &PointRow<2>;
    case 3: return &PointRow<3>;
    case 4: return &PointRow<4>;
    default: return nullptr;
    }
}

// Blending has to know where the channels lie, so the choice goes by format. ARGB1555 is the one
// format of the list above that gets null here.
PixelRowBilinearScaler GetIntegerBilinearRowScaler(int32_t format)
{
    switch (format)
    {
    case kTexFormatARGB32:
    case kTexFormatABGR32:
    case kTexFormatBGRA32:
    case kTexFormatRGBA32: return &BilinearRowBytes<4>;
    case kTexFormatRGB24:
    case kTexFormatBGR24: return &BilinearRowBytes<3>;
    case kTexFormatAlpha8:
    case kTexFormatLuminance8: return &BilinearRowBytes<1>;
    // The first argument is the weight precision, the others are the field widths from bit 0: blue
    // 5, green 6, red 5.
    case kTexFormatRGB565: return &BilinearRowPacked<5, 5, 6, 5>;
    case kTexFormatARGB4444:
    // Both layouts consist of four 4-bit fields, and as each is blended alone their order makes no
    // difference.
    case kTexFormatRGBA4444: return &BilinearRowPacked<4, 4, 4, 4, 4>;
    default: return nullptr;
    }
}
