/*
 * Holds a colour as four floats or as four bytes and converts between the two. Conversion to bytes
 * goes through NormalizedToByte, which clamps and rounds, while ToColorf divides by 255; a byte
 * colour therefore survives the trip to float and back, but a float colour is clamped and
 * quantised. Indexing, GetPtr and the 32-bit word conversions rely on the channels lying next to
 * each other in the order r, g, b, a, so that order and the asserted sizes must not change.
 */
#pragma once

#include "Runtime/Math/FloatMath.h"

#include <cstdint>

// Declared early because ToColor32 returns it; that body follows further down, once FromColorf is
// known.
struct ColorRGBA32;

// Four float channels.
struct ColorRGBAf
{
    float r, g, b, a;

    // The default has alpha 0 as well, whereas the constructor below gives alpha 1 when only three
    // channels are passed.
    constexpr ColorRGBAf()
        : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
    constexpr ColorRGBAf(float r_, float g_, float b_, float a_ = 1.0f)
        : r(r_), g(g_), b(b_), a(a_) {}

    float* GetPtr() { return &r; }
    const float* GetPtr() const { return &r; }
    // Counts on from r, so 0 is r and 3 is a; the index is not checked.
    float& operator[](int i) { return (&r)[i]; }
    const float& operator[](int i) const { return (&r)[i]; }
    void Set(float r_, float g_, float b_, float a_)
    {
        r = r_;
        g = g_;
        b = b_;
        a = a_;
    }

    ColorRGBAf& operator+=(const ColorRGBAf& o)
    {
        r += o.r;
        g += o.g;
        b += o.b;
        a += o.a;
        return *this;
    }
    ColorRGBAf& operator*=(float s)
    {
        r *= s;
        g *= s;
        b *= s;
        a *= s;
        return *this;
    }
    // Exact comparison without tolerance; a colour with a NaN channel is unequal even to itself.
    bool operator==(const ColorRGBAf& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const ColorRGBAf& o) const { return !(*this == o); }

    ColorRGBA32 ToColor32() const;
};
static_assert(sizeof(ColorRGBAf) == 16);

inline ColorRGBAf operator+(const ColorRGBAf& x, const ColorRGBAf& y) { return ColorRGBAf(x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a); }
inline ColorRGBAf operator-(const ColorRGBAf& x, const ColorRGBAf& y) { return ColorRGBAf(x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a); }
// Multiplies channel by channel, alpha included, and does not clamp: two alphas of 0.5 give 0.25.
inline ColorRGBAf operator*(const ColorRGBAf& x, const ColorRGBAf& y) { return ColorRGBAf(x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a); }
inline ColorRGBAf operator*(const ColorRGBAf& x, float s) { return ColorRGBAf(x.r * s, x.g * s, x.b * s, x.a * s); }
inline ColorRGBAf operator*(float s, const ColorRGBAf& x) { return x * s; }
inline ColorRGBAf Lerp(const ColorRGBAf& x, const ColorRGBAf& y, float t)
{
    return ColorRGBAf(Lerp(x.r, y.r, t), Lerp(x.g, y.g, t), Lerp(x.b, y.b, t), Lerp(x.a, y.a, t));
}

// Four 8-bit channels in the byte order r, g, b, a.
struct ColorRGBA32
{
    uint8_t r, g, b, a;

    constexpr ColorRGBA32()
        : r(0), g(0), b(0), a(0) {}
    constexpr ColorRGBA32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_)
        : r(r_), g(g_), b(b_), a(a_) {}

    uint8_t& operator[](int i) { return (&r)[i]; }
    const uint8_t& operator[](int i) const { return (&r)[i]; }
    bool operator==(const ColorRGBA32& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const ColorRGBA32& o) const { return !(*this == o); }

    // The four bytes as one native-endian word (r in the lowest byte on little-endian).
    uint32_t AsUInt32() const;
    static ColorRGBA32 FromUInt32(uint32_t v);

    // Each channel trunc(clamp(c, 0, 1) * 255 + 0.5).
    static ColorRGBA32 FromColorf(const ColorRGBAf& c);
    // 128 becomes about 0.502, which FromColorf turns back into 128.
    ColorRGBAf ToColorf() const { return ColorRGBAf(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }
};
static_assert(sizeof(ColorRGBA32) == 4);

// trunc(clamp01(v) * 255 + 0.5); NaN gives 0.
inline uint8_t NormalizedToByte(float v)
{
    // Written as a negated test so that NaN also lands here; converting NaN to an integer is
    // undefined.
    if (!(v > 0.0f))
        return 0;
    // The upper clamp comes before the cast because an out-of-range float has no defined byte
    // value. 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.5, cut to 255.
    return static_cast<uint8_t>((v < 1.0f ? v : 1.0f) * 255.0f + 0.5f);
}

inline ColorRGBA32 ColorRGBA32::FromColorf(const ColorRGBAf& c)
{
    return ColorRGBA32(NormalizedToByte(c.r), NormalizedToByte(c.g), NormalizedToByte(c.b), NormalizedToByte(c.a));
}

inline ColorRGBA32 ColorRGBAf::ToColor32() const { return ColorRGBA32::FromColorf(*this); }

inline uint32_t ColorRGBA32::AsUInt32() const
{
    uint32_t v;
    // Copies all four channels starting at r. (1, 2, 3, 4) reads as 0x04030201 on little-endian,
    // so a stored word is not portable across byte orders.
    std::memcpy(&v, &r, 4);
    return v;
}

// Exact inverse of AsUInt32 on the same machine.
inline ColorRGBA32 ColorRGBA32::FromUInt32(uint32_t v)
{
    ColorRGBA32 c;
    std::memcpy(&c.r, &v, 4);
    return c;
}
