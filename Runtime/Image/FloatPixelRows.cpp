/*
 * Converts rows of pixels between float, half-float and ARGB32 formats, and blends two rows into a
 * scaled one for the float and half formats. A FloatPixel specialisation describes each format's
 * layout, and ConvertFloatRow reads every pixel into an RGBAf and writes it out in the other
 * layout. The converters for all format pairs sit in kConverters, a table built at compile time
 * and indexed by position in kFloatFormats. Callers get plain function pointers, or null where
 * there is no function for the request.
 */
#include "Runtime/Image/PixelRows.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/HalfConversion.h"

#include <cstring>
#include <emmintrin.h>

namespace
{
struct RGBAf
{
    float r, g, b, a;
};

constexpr float kByteToFloat = 0.003921569f;

// memcpy lets the float lie at any byte address; a cast pointer would need alignment.
inline float LoadFloat(const uint8_t* p)
{
    float v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}
inline void StoreFloat(uint8_t* p, float v) { std::memcpy(p, &v, sizeof(v)); }
inline float LoadHalf(const uint8_t* p) { return HalfToFloat(uint16_t(p[0] | (p[1] << 8))); }
inline void StoreHalf(uint8_t* p, float v)
{
    const uint16_t h = FloatToHalf(v);
    p[0] = uint8_t(h);
    p[1] = uint8_t(h >> 8);
}

// Negative values and NaN give 0; everything else saturates at 255.
inline uint8_t FloatToByte(float v)
{
    if (!(v >= 0.0f))
        return 0;
    // Adding 0.5 rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. The clamp comes first,
    // so 1.0 gives 255.5 and is cut to 255.
    return uint8_t(int((v < 1.0f ? v : 1.0f) * 255.0f + 0.5f));
}

// Declared without a body, so using a format that has no specialisation fails to compile.
template<int F>
struct FloatPixel;

// R, G, B and A are the positions of the channels among the stored components, and -1 marks an
// absent one. Absent channels read as 1 and are skipped on writing, so a single-channel pixel of
// 0.25 becomes (0.25, 1, 1, 1).
template<int Components, bool Half, int R, int G, int B, int A>
struct FloatPixelOf
{
    static constexpr int kBytes = Components * (Half ? 2 : 4);

    static float Load(const uint8_t* p, int index)
    {
        if (index < 0)
            return 1.0f;
        return Half ? LoadHalf(p + index * 2) : LoadFloat(p + index * 4);
    }
    static void Store(uint8_t* p, int index, float v)
    {
        if (index < 0)
            return;
        if (Half)
            StoreHalf(p + index * 2, v);
        else
            StoreFloat(p + index * 4, v);
    }
    static RGBAf Read(const uint8_t* p) { return {Load(p, R), Load(p, G), Load(p, B), Load(p, A)}; }
    static void Write(uint8_t* p, const RGBAf& c)
    {
        Store(p, R, c.r);
        Store(p, G, c.g);
        Store(p, B, c.b);
        Store(p, A, c.a);
    }
};

template<>
struct FloatPixel<kTexFormatRFloat> : FloatPixelOf<1, false, 0, -1, -1, -1>
{};
template<>
struct FloatPixel<kTexFormatRGFloat> : FloatPixelOf<2, false, 0, 1, -1, -1>
{};
template<>
struct FloatPixel<kTexFormatRGBFloat> : FloatPixelOf<3, false, 0, 1, 2, -1>
{};
template<>
struct FloatPixel<kTexFormatRGBAFloat> : FloatPixelOf<4, false, 0, 1, 2, 3>
{};
template<>
struct FloatPixel<kTexFormatARGBFloat> : FloatPixelOf<4, false, 1, 2, 3, 0>
{};
template<>
struct FloatPixel<kTexFormatRHalf> : FloatPixelOf<1, true, 0, -1, -1, -1>
{};
template<>
struct FloatPixel<kTexFormatRGHalf> : FloatPixelOf<2, true, 0, 1, -1, -1>
{};
template<>
struct FloatPixel<kTexFormatRGBAHalf> : FloatPixelOf<4, true, 0, 1, 2, 3>
{};

// The integer hub format, bytes A, R, G, B.
template<>
struct FloatPixel<kTexFormatARGB32>
{
    static constexpr int kBytes = 4;
    static RGBAf Read(const uint8_t* p) { return {p[1] * kByteToFloat, p[2] * kByteToFloat, p[3] * kByteToFloat, p[0] * kByteToFloat}; }
    static void Write(uint8_t* p, const RGBAf& c)
    {
        p[0] = FloatToByte(c.a);
        p[1] = FloatToByte(c.r);
        p[2] = FloatToByte(c.g);
        p[3] = FloatToByte(c.b);
    }
};

template<int S, int D>
void ConvertFloatRow(uint8_t* dst, const uint8_t* src, int count)
{
    for (int i = 0; i < count; ++i, src += FloatPixel<S>::kBytes, dst += FloatPixel<D>::kBytes)
        FloatPixel<D>::Write(dst, FloatPixel<S>::Read(src));
}

// From the hub to four floats: one pixel per vector operation.
inline __m128 HubPixelToFloats(const uint8_t* src)
{
    int32_t word;
    std::memcpy(&word, src, sizeof(word));
    const __m128i zero = _mm_setzero_si128();
    // Two rounds of interleaving with zero widen the four bytes to 32-bit integers. Lane 0 holds
    // the first byte, so the lanes stay in A, R, G, B order.
    const __m128i lanes = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero);
    return _mm_mul_ps(_mm_cvtepi32_ps(lanes), _mm_set1_ps(kByteToFloat));
}

// The explicit specialisations must stand before kConverters, whose construction would otherwise
// instantiate the general template for these pairs.
template<>
void ConvertFloatRow<kTexFormatARGB32, kTexFormatARGBFloat>(uint8_t* dst, const uint8_t* src, int count)
{
    for (int i = 0; i < count; ++i, src += 4, dst += 16)
        _mm_storeu_ps(reinterpret_cast<float*>(dst), HubPixelToFloats(src));
}

template<>
void ConvertFloatRow<kTexFormatARGB32, kTexFormatRGBAFloat>(uint8_t* dst, const uint8_t* src, int count)
{
    for (int i = 0; i < count; ++i, src += 4, dst += 16)
    {
        const __m128 argb = HubPixelToFloats(src);
        // Rotates the lanes by one: R, G and B move down from lanes 1 to 3, and A goes from lane 0
        // to the end.
        _mm_storeu_ps(reinterpret_cast<float*>(dst), _mm_shuffle_ps(argb, argb, _MM_SHUFFLE(0, 3, 2, 1)));
    }
}

// The order must match the argument list of kConverters, because FloatFormatIndex returns a
// position in this array and the table is indexed with it.
constexpr int32_t kFloatFormats[] = {
    kTexFormatRFloat,
    kTexFormatRGFloat,
    kTexFormatRGBFloat,
    kTexFormatRGBAFloat,
    kTexFormatARGBFloat,
    kTexFormatRHalf,
    kTexFormatRGHalf,
    kTexFormatRGBAHalf,
    kTexFormatARGB32,
};
constexpr int kFloatFormatCount = sizeof(kFloatFormats) / sizeof(kFloatFormats[0]);

int FloatFormatIndex(int32_t format)
{
    for (int i = 0; i < kFloatFormatCount; ++i)
        if (kFloatFormats[i] == format)
            return i;
    return -1;
}

// Fills one source format's row, a column per destination; a format paired with itself gets null.
template<int S, int... D>
constexpr void FillRow(PixelRowConverter* row)
{
    ((*row++ = (S == D ? nullptr : &ConvertFloatRow<S, D>)), ...);
}

template<int... F>
struct ConverterTable
{
    PixelRowConverter table[kFloatFormatCount][kFloatFormatCount] = {};

    constexpr ConverterTable()
    {
        int i = 0;
        ((FillRow<F, F...>(table[i++])), ...);
    }
};

// Every ordered pair of different formats; the hub pair 5 -> 5 is never asked for.
constexpr ConverterTable<kTexFormatRFloat, kTexFormatRGFloat, kTexFormatRGBFloat, kTexFormatRGBAFloat, kTexFormatARGBFloat, kTexFormatRHalf,
    kTexFormatRGHalf, kTexFormatRGBAHalf, kTexFormatARGB32>
    kConverters;

template<bool Half>
inline float LoadComponent(const uint8_t* p, int c)
{
    return Half ? LoadHalf(p + c * 2) : LoadFloat(p + c * 4);
}

// Positions are 16.16 fixed point: x = 0x18000 means source pixel 1 with fx = 0.5. Each x must
// fall on a pixel from 0 to srcWidth - 1. Only the low 16 bits of fractionY count, as the weight
// of row1, so 0 yields row0 alone.
template<int N, bool Half>
void BilinearRow(uint8_t* dst, const uint8_t* row0, const uint8_t* row1, int srcWidth, int dstWidth, int64_t start, int64_t step,
    uint32_t fractionY)
{
    constexpr int kBytes = N * (Half ? 2 : 4);
    const float fy = float(fractionY & 0xffff) * (1.0f / 65536.0f);
    int64_t x = start;
    for (int i = 0; i < dstWidth; ++i, x += step, dst += kBytes)
    {
        const int64_t s = x >> 16;
        // The last pixel has no right neighbour. It is used unblended, which keeps the reads
        // inside the row.
        const bool edge = s + 1 >= srcWidth;
        const float fx = float(x & 0xffff) * (1.0f / 65536.0f);
        const uint8_t* p0 = row0 + s * kBytes;
        const uint8_t* p1 = row1 + s * kBytes;
        for (int c = 0; c < N; ++c)
        {
            const float a0 = LoadComponent<Half>(p0, c);
            const float a1 = LoadComponent<Half>(p1, c);
            const float top = edge ? a0 : (1.0f - fx) * a0 + fx * LoadComponent<Half>(p0 + kBytes, c);
            const float bottom = edge ? a1 : (1.0f - fx) * a1 + fx * LoadComponent<Half>(p1 + kBytes, c);
            const float v = (1.0f - fy) * top + fy * bottom;
            if (Half)
                StoreHalf(dst + c * 2, v);
            else
                StoreFloat(dst + c * 4, v);
        }
    }
}
}

// Also true for ARGB32, for which GetFloatBilinearRowScaler returns null.
bool HasFloatRowConverters(int32_t format)
{
    return FloatFormatIndex(format) >= 0;
}

// Null for an unknown format and also when both formats are the same.
PixelRowConverter GetFloatRowConverter(int32_t srcFormat, int32_t dstFormat)
{
    const int s = FloatFormatIndex(srcFormat);
    const int d = FloatFormatIndex(dstFormat);
    if (s < 0 || d < 0)
        return nullptr;
    return kConverters.table[s][d];
}

PixelRowBilinearScaler GetFloatBilinearRowScaler(int32_t format)
{
    switch (format)
    {
    case kTexFormatRFloat: return &BilinearRow<1, false>;
    case kTexFormatRGFloat: return &BilinearRow<2, false>;
    case kTexFormatRGBFloat: return &BilinearRow<3, false>;
    case kTexFormatRGBAFloat:
    // Scaling treats components alike whatever channel they hold, so both four-float orders share
    // one function.
    case kTexFormatARGBFloat: return &BilinearRow<4, false>;
    case kTexFormatRHalf: return &BilinearRow<1, true>;
    case kTexFormatRGHalf: return &BilinearRow<2, true>;
    case kTexFormatRGBAHalf: return &BilinearRow<4, true>;
    default: return nullptr;
    }
}
