/*
 * Converts single pixels between raw texture bytes and two colour types, one with 8-bit channels
 * and one with floats. Both directions switch on a numeric format id. The float functions pass
 * several byte-per-channel layouts to the 8-bit ones, and 8-bit unpacking passes the float layouts
 * to float unpacking. 16-bit words are read and written a byte at a time, low byte first, while
 * 32-bit floats and shared-exponent words are copied in the host's byte order. No state is kept
 * between calls, and the caller supplies a buffer as large as one pixel of the format.
 */
#include "Runtime/Image/PixelPacking.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/HalfConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
const char* const kPackUnsupported = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
const char* const kUnpackUnsupported = "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, RGBAFloat, "
                                       "RGBAHalf or one of supported compressed formats.";

// The float whose bit pattern is 0x3B808081, a hair above 1/255.
const float kInv255 = [] {
    // Fixing the bits makes the product for a byte of 255 round to exactly 1.0f, so a full channel
    // packs as a half of 0x3C00.
    const uint32_t bits = 0x3B808081u;
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}();
constexpr float kInv15 = 1.0f / 15.0f;
constexpr float kInv31 = 1.0f / 31.0f;
constexpr float kInv63 = 1.0f / 63.0f;

void LogPixelError(const char* message)
{
    LogString(message, 0, "", 0, kLogModeError);
}

uint16_t ReadWord(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

void WriteWord(uint8_t* p, uint32_t w)
{
    p[0] = uint8_t(w);
    p[1] = uint8_t(w >> 8);
}

void WriteFloats(uint8_t* p, const float* values, int count)
{
    std::memcpy(p, values, size_t(count) * 4);
}

void WriteHalves(uint8_t* p, const float* values, int count)
{
    for (int i = 0; i < count; ++i)
        WriteWord(p + 2 * i, FloatToHalf(values[i]));
}

// 0 for negatives and NaN, else trunc(min(f, 1) * scale + 0.5).
uint32_t RoundScaled(float f, float scale)
{
    // Written as a negated comparison because NaN fails every comparison; it must not reach the
    // integer cast below, which is undefined for NaN.
    if (!(f >= 0.0f))
        return 0;
    // The clamp keeps the result at or below scale, so it fits the target bit field without a
    // mask. For example 0.5 at scale 255 gives 127.5 + 0.5 = 128.
    return uint32_t(std::min(f, 1.0f) * scale + 0.5f);
}

// Keeps the highest bits and truncates the rest: 0x1F cut to 4 bits is 1, not 2.
int Top(uint8_t c, int bits)
{
    return c >> (8 - bits);
}

// Copies the top bits into the freed low bits so the range ends stay exact: 31 becomes 248 | 7 =
// 255 and 16 becomes 128 | 4 = 132.
uint8_t PackWiden5(uint32_t v)
{
    return uint8_t((v << 3) | (v >> 2));
}

uint8_t PackWiden6(uint32_t v)
{
    return uint8_t((v << 2) | (v >> 4));
}

float Float255(uint8_t c)
{
    return float(c) / 255.0f;
}
}

ColorRGBA32 ColorRGBAfToRGBA32(const ColorRGBAf& c)
{
    return ColorRGBA32(uint8_t(RoundScaled(c.r, 255.0f)), uint8_t(RoundScaled(c.g, 255.0f)), uint8_t(RoundScaled(c.b, 255.0f)),
        uint8_t(RoundScaled(c.a, 255.0f)));
}

// Picks one exponent from the largest channel and expresses all three as 9-bit multiples of the
// same step. For (1, 0.5, 0) the exponent is 16 and the step 2^-8, giving mantissas 256, 128 and
// 0.
uint32_t EncodeRGB9e5(float r, float g, float b)
{
    constexpr int kMantissaBits = 9;
    constexpr int kBias = 15;
    // The largest encodable value, 511 * 2^7 = 65408. Clamping to it means the exponent cannot
    // pass 31, even after the rounding correction below.
    constexpr float kMax = float((1 << kMantissaBits) - 1) / float(1 << kMantissaBits) * 65536.0f;
    // NaN fails the comparison and becomes 0, like a negative; infinity becomes kMax.
    auto clampChannel = [&](float v) { return (v > 0.0f) ? std::min(v, kMax) : 0.0f; };
    const float rc = clampChannel(r), gc = clampChannel(g), bc = clampChannel(b);
    const float maxc = std::max(rc, std::max(gc, bc));
    // The 1e-30 floor keeps log2 away from zero, and the outer max stops the exponent going below
    // 0, so black encodes as a zero word.
    int exponent = std::max(-kBias - 1, int(std::floor(std::log2(std::max(maxc, 1e-30f))))) + 1 + kBias;
    double denom = std::ldexp(1.0, exponent - kBias - kMantissaBits);
    const int maxm = int(std::floor(maxc / denom + 0.5));
    // Rounding can lift the largest mantissa to 512, which needs a tenth bit and would be masked
    // to 0. Doubling the step fixes that: 1.9999 first gives 512 at exponent 16, then 256 at
    // exponent 17.
    if (maxm == (1 << kMantissaBits))
    {
        denom *= 2.0;
        ++exponent;
    }
    const uint32_t rm = uint32_t(std::floor(rc / denom + 0.5));
    const uint32_t gm = uint32_t(std::floor(gc / denom + 0.5));
    const uint32_t bm = uint32_t(std::floor(bc / denom + 0.5));
    return (rm & 0x1FF) | ((gm & 0x1FF) << 9) | ((bm & 0x1FF) << 18) | (uint32_t(exponent & 31) << 27);
}

ColorRGBAf DecodeRGB9e5ToFloat(uint32_t word)
{
    // 24 is the bias of 15 plus the 9 mantissa bits, so a mantissa of 256 with exponent 15 is 256
    // * 2^-9 = 0.5.
    const float scale = std::ldexp(1.0f, int(word >> 27) - 24);
    return ColorRGBAf(float(word & 0x1FF) * scale, float((word >> 9) & 0x1FF) * scale, float((word >> 18) & 0x1FF) * scale, 1.0f);
}

void DecodeRGB9e5(const uint8_t* source, ColorRGBA32& out)
{
    uint32_t word;
    std::memcpy(&word, source, 4);
    out = ColorRGBAfToRGBA32(DecodeRGB9e5ToFloat(word));
}

// Integer formats return from the first switch, so the float array is built only for the formats
// that need it. Bit fields are filled by truncation, unlike PackPixelFloat, which rounds. Formats
// 6 and 22 have no case here and end in the logged default.
void PackPixel32(uint8_t* d, ColorRGBA32 c, int32_t format)
{
    switch (format)
    {
    case 1: d[0] = c.a; return;
    case 2: WriteWord(d, (Top(c.a, 4) << 12) | (Top(c.r, 4) << 8) | (Top(c.g, 4) << 4) | Top(c.b, 4)); return;
    case 3: d[0] = c.r, d[1] = c.g, d[2] = c.b; return;
    case 4: d[0] = c.r, d[1] = c.g, d[2] = c.b, d[3] = c.a; return;
    case 5: d[0] = c.a, d[1] = c.r, d[2] = c.g, d[3] = c.b; return;
    case 7: WriteWord(d, (Top(c.r, 5) << 11) | (Top(c.g, 6) << 5) | Top(c.b, 5)); return;
    case 8: d[0] = c.b, d[1] = c.g, d[2] = c.r; return;
    case 13: WriteWord(d, (Top(c.r, 4) << 12) | (Top(c.g, 4) << 8) | (Top(c.b, 4) << 4) | Top(c.a, 4)); return;
    case 14: d[0] = c.b, d[1] = c.g, d[2] = c.r, d[3] = c.a; return;
    case 1000: d[0] = c.a, d[1] = c.b, d[2] = c.g, d[3] = c.r; return;
    // The weighted sum is truncated: a blue of 14 alone gives 1.596 and stores 1, where
    // PackPixelFloat stores 2.
    case 1001: d[0] = uint8_t(float(c.r) * 0.299f + float(c.g) * 0.587f + float(c.b) * 0.114f); return;
    // The single alpha bit is the top bit of the byte, so 128 sets it and 127 clears it.
    case 1002: WriteWord(d, (Top(c.a, 1) << 15) | (Top(c.r, 5) << 10) | (Top(c.g, 5) << 5) | Top(c.b, 5)); return;
    default: break;
    }
    const float f[4] = {c.r * kInv255, c.g * kInv255, c.b * kInv255, c.a * kInv255};
    switch (format)
    {
    case 15: WriteHalves(d, f, 1); return;
    case 16: WriteHalves(d, f, 2); return;
    case 17: WriteHalves(d, f, 4); return;
    case 18: WriteFloats(d, f, 1); return;
    case 19: WriteFloats(d, f, 2); return;
    case 20: WriteFloats(d, f, 4); return;
    case 23: WriteFloats(d, f, 3); return;
    default: LogPixelError(kPackUnsupported); return;
    }
}

void PackPixelFloat(uint8_t* d, const ColorRGBAf& c, int32_t format)
{
    const float f[4] = {c.r, c.g, c.b, c.a};
    switch (format)
    {
    case 1: d[0] = uint8_t(RoundScaled(c.a, 255.0f)); return;
    case 2:
        // Rounds straight from float to the field's width instead of going through a byte. An
        // input of 0.04 gives 0.6 + 0.5, hence 1, whereas byte 10 shifted down to 4 bits would
        // give 0.
        WriteWord(d, (RoundScaled(c.a, 15.0f) << 12) | (RoundScaled(c.r, 15.0f) << 8) | (RoundScaled(c.g, 15.0f) << 4) |
                         RoundScaled(c.b, 15.0f));
        return;
    case 13:
        WriteWord(d, (RoundScaled(c.r, 15.0f) << 12) | (RoundScaled(c.g, 15.0f) << 8) | (RoundScaled(c.b, 15.0f) << 4) |
                         RoundScaled(c.a, 15.0f));
        return;
    case 3:
    case 4:
    case 5:
    case 8:
    case 14:
    // These layouts hold whole bytes, so rounding to 8 bits first loses nothing and PackPixel32
    // supplies the byte order.
    case 1000: PackPixel32(d, ColorRGBAfToRGBA32(c), format); return;
    case 6:
    {
        const float argb[4] = {c.a, c.r, c.g, c.b};
        WriteFloats(d, argb, 4);
        return;
    }
    case 7: WriteWord(d, (RoundScaled(c.r, 31.0f) << 11) | (RoundScaled(c.g, 63.0f) << 5) | RoundScaled(c.b, 31.0f)); return;
    case 15: WriteHalves(d, f, 1); return;
    case 16: WriteHalves(d, f, 2); return;
    case 17: WriteHalves(d, f, 4); return;
    case 18: WriteFloats(d, f, 1); return;
    case 19: WriteFloats(d, f, 2); return;
    case 20: WriteFloats(d, f, 4); return;
    case 23: WriteFloats(d, f, 3); return;
    case 22:
    {
        const uint32_t word = EncodeRGB9e5(c.r, c.g, c.b);
        std::memcpy(d, &word, 4);
        return;
    }
    // The sum uses the unclamped channels and is clamped once at the end, so a channel above 1 can
    // make up for a dark one.
    case 1001: d[0] = uint8_t(RoundScaled(c.r * 0.299f + c.g * 0.587f + c.b * 0.114f, 255.0f)); return;
    case 1002:
        // Alpha becomes 1 from 0.5 upwards, since 0.5 + 0.5 truncates to 1.
        WriteWord(d, (RoundScaled(c.a, 1.0f) << 15) | (RoundScaled(c.r, 31.0f) << 10) | (RoundScaled(c.g, 31.0f) << 5) |
                         RoundScaled(c.b, 31.0f));
        return;
    default: LogPixelError(kPackUnsupported); return;
    }
}

void UnpackPixel32(const uint8_t* s, int32_t format, ColorRGBA32& out)
{
    switch (format)
    {
    case 1: out = ColorRGBA32(255, 255, 255, s[0]); return;
    case 2:
    {
        const uint16_t w = ReadWord(s);
        // Multiplying a nibble by 17 repeats it in both halves of the byte: 0xA becomes 0xAA and
        // 15 becomes 255.
        out = ColorRGBA32(uint8_t(((w >> 8) & 15) * 17), uint8_t(((w >> 4) & 15) * 17), uint8_t((w & 15) * 17), uint8_t((w >> 12) * 17));
        return;
    }
    case 13:
    {
        const uint16_t w = ReadWord(s);
        out = ColorRGBA32(uint8_t((w >> 12) * 17), uint8_t(((w >> 8) & 15) * 17), uint8_t(((w >> 4) & 15) * 17), uint8_t((w & 15) * 17));
        return;
    }
    case 3: out = ColorRGBA32(s[0], s[1], s[2], 255); return;
    case 8: out = ColorRGBA32(s[2], s[1], s[0], 255); return;
    case 4: out = ColorRGBA32(s[0], s[1], s[2], s[3]); return;
    case 5: out = ColorRGBA32(s[1], s[2], s[3], s[0]); return;
    case 14: out = ColorRGBA32(s[2], s[1], s[0], s[3]); return;
    case 1000: out = ColorRGBA32(s[3], s[2], s[1], s[0]); return;
    case 7:
    {
        const uint16_t w = ReadWord(s);
        out = ColorRGBA32(PackWiden5(w >> 11), PackWiden6((w >> 5) & 63), PackWiden5(w & 31), 255);
        return;
    }
    case 1001: out = ColorRGBA32(s[0], s[0], s[0], 255); return;
    case 1002:
    {
        const uint16_t w = ReadWord(s);
        out = ColorRGBA32(PackWiden5((w >> 10) & 31), PackWiden5((w >> 5) & 31), PackWiden5(w & 31), (w & 0x8000) ? 255 : 0);
        return;
    }
    case 6:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 22:
    case 23:
    {
        ColorRGBAf f = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
        // UnpackPixelFloat calls back into this function for its byte formats. The two lists of
        // forwarded formats must stay disjoint, or the calls would recurse without end.
        UnpackPixelFloat(s, format, f);
        out = ColorRGBAfToRGBA32(f);
        return;
    }
    default: LogPixelError(kUnpackUnsupported); return;
    }
}

// Byte layouts are read through UnpackPixel32 and divided by 255. The packed 16-bit formats are
// decoded here instead, each field divided by its own maximum, which avoids the rounding of a byte
// step: a 5-bit 16 gives 16/31, about 0.516, not 132/255, about 0.518.
void UnpackPixelFloat(const uint8_t* s, int32_t format, ColorRGBAf& out)
{
    float v[4];
    switch (format)
    {
    case 1:
    case 3:
    case 4:
    case 5:
    case 8:
    case 14:
    case 1000:
    case 1001:
    {
        ColorRGBA32 c;
        UnpackPixel32(s, format, c);
        out = ColorRGBAf(Float255(c.r), Float255(c.g), Float255(c.b), Float255(c.a));
        return;
    }
    case 2:
    {
        const uint16_t w = ReadWord(s);
        out = ColorRGBAf(((w >> 8) & 15) * kInv15, ((w >> 4) & 15) * kInv15, (w & 15) * kInv15, (w >> 12) * kInv15);
        return;
    }
    case 13:
    {
        const uint16_t w = ReadWord(s);
        out = ColorRGBAf((w >> 12) * kInv15, ((w >> 8) & 15) * kInv15, ((w >> 4) & 15) * kInv15, (w & 15) * kInv15);
        return;
    }
    case 6:
        std::memcpy(v, s, 16);
        // Format 6 stores alpha first, so the four floats are rotated into red, green, blue,
        // alpha.
        out = ColorRGBAf(v[1], v[2], v[3], v[0]);
        return;
    case 7:
    {
        const uint16_t w = ReadWord(s);
        out = ColorRGBAf((w >> 11) * kInv31, ((w >> 5) & 63) * kInv63, (w & 31) * kInv31, 1.0f);
        return;
    }
    case 15:
    case 16:
    case 17:
    {
        const int count = format == 15 ? 1 : format == 16 ? 2
                                                          : 4;
        // Channels the format lacks keep the value 1, so a one-channel pixel h reads as (h, 1, 1,
        // 1).
        float h[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        for (int i = 0; i < count; ++i)
            h[i] = HalfToFloat(ReadWord(s + 2 * i));
        out = ColorRGBAf(h[0], h[1], h[2], h[3]);
        return;
    }
    case 18:
    case 19:
    case 20:
    case 23:
    {
        const int count = format == 18 ? 1 : format == 19 ? 2
                                         : format == 23   ? 3
                                                          : 4;
        float f[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        // Copies only the channels present, so no more than the pixel's own bytes are read, 12 of
        // them for format 23.
        std::memcpy(f, s, size_t(count) * 4);
        out = ColorRGBAf(f[0], f[1], f[2], f[3]);
        return;
    }
    case 22:
    {
        uint32_t word;
        std::memcpy(&word, s, 4);
        out = DecodeRGB9e5ToFloat(word);
        return;
    }
    case 1002:
    {
        const uint16_t w = ReadWord(s);
        out = ColorRGBAf(((w >> 10) & 31) * kInv31, ((w >> 5) & 31) * kInv31, (w & 31) * kInv31, (w & 0x8000) ? 1.0f : 0.0f);
        return;
    }
    default: LogPixelError(kUnpackUnsupported); return;
    }
}
