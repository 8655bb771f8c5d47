#pragma once

#include "Runtime/Math/ColorRGBA.h"

#include <cstdint>

struct ImageReference;

// Pixels of one tightly packed mip level or face. Clamp flags clamp a coordinate; cleared,
// it repeats. Failures log an error and leave data and outputs unchanged.
int WrapCoordinate(int c, int size, bool clamp);

void SetPixel(const ImageReference& level, int x, int y, bool clampU, bool clampV, const ColorRGBAf& colour);
void GetPixel(ColorRGBAf& out, const uint8_t* data, int width, int height, int32_t format, bool clampU, bool clampV, int x, int y);
void GetPixelBilinear(ColorRGBAf& out, const uint8_t* data, int width, int height, int32_t format, bool clampU, bool clampV, float u,
    float v);
bool GetPixels(const uint8_t* data, int width, int height, int32_t format, int x, int y, int rectWidth, int rectHeight, ColorRGBAf* out);
bool GetPixels32(const uint8_t* data, int width, int height, int32_t format, int x, int y, int rectWidth, int rectHeight,
    ColorRGBA32* out);
bool SetPixels(uint8_t* data, int width, int height, int32_t format, int x, int y, int rectWidth, int rectHeight, int colourCount,
    const ColorRGBAf* colours);

// RGBA32 pixels of the blocks covering a rectangle; free with FreeDecompressedRect.
struct DecompressedRect
{
    uint8_t* pixels = nullptr;
    int blockEdge = 0;
    int rowPixels = 0;
};
bool DecompressRect(DecompressedRect& out, const uint8_t* data, int width, int height, int32_t format, int x, int y, int rectWidth,
    int rectHeight);
void FreeDecompressedRect(DecompressedRect& rect);

// Formats whose pixels can be read rectangle by rectangle (PVRTC only as a whole level).
bool IsPiecewiseDecompressable(int32_t format);
// Uncompressed formats whose pixels can be read as they are stored.
bool IsReadableUncompressed(int32_t format);
