#pragma once

#include <cstdint>

// Row functions of the blitter. A converter writes `count` pixels of its destination format
// from `count` pixels of its source format. Format 5 (ARGB32) is the hub every converter
// goes through when no direct pair exists.
using PixelRowConverter = void (*)(uint8_t* dst, const uint8_t* src, int count);

// Point scaler: destination pixel i is source pixel (start + i * step) >> 16.
using PixelRowPointScaler = void (*)(uint8_t* dst, const uint8_t* src, int srcWidth, int dstWidth, int64_t start, int64_t step);

// Bilinear scaler: interpolates across each row at 16.16 positions, then between the two
// rows with the 16-bit vertical fraction. The neighbour past the last source pixel has weight 0.
using PixelRowBilinearScaler = void (*)(uint8_t* dst, const uint8_t* row0, const uint8_t* row1, int srcWidth, int dstWidth,
    int64_t start, int64_t step, uint32_t fractionY);

// Integer formats: 1001, 1, 7, 3, 1002, 2, 5, 8, 1000, 13, 14, 4.
bool HasIntegerRowConverters(int32_t format);
PixelRowConverter GetDirectIntegerRowConverter(int32_t srcFormat, int32_t dstFormat);
PixelRowPointScaler GetPointRowScaler(int bytesPerPixel);
PixelRowBilinearScaler GetIntegerBilinearRowScaler(int32_t format);

// Float and half formats: 18, 19, 23, 20, 6, 15, 16, 17, and the hub format 5 on either side.
bool HasFloatRowConverters(int32_t format);
PixelRowConverter GetFloatRowConverter(int32_t srcFormat, int32_t dstFormat);
PixelRowBilinearScaler GetFloatBilinearRowScaler(int32_t format);

// The luminance terms {floor(i * 0.299), floor(i * 0.587), floor(i * 0.114)}, built on first use.
void BuildLuminanceTable();
