#pragma once

#include "Runtime/Math/ColorRGBA.h"

#include <cstdint>

// Reads and writes one pixel of a texture format as an 8-bit or a float colour. Formats a
// converter does not handle log one error and write nothing; pointers are not checked.
void PackPixel32(uint8_t* destination, ColorRGBA32 colour, int32_t format);
void PackPixelFloat(uint8_t* destination, const ColorRGBAf& colour, int32_t format);
void UnpackPixel32(const uint8_t* source, int32_t format, ColorRGBA32& out);
void UnpackPixelFloat(const uint8_t* source, int32_t format, ColorRGBAf& out);

// Each channel clamped to [0, 1], times 255, plus 0.5, truncated.
ColorRGBA32 ColorRGBAfToRGBA32(const ColorRGBAf& colour);

// Shared-exponent RGB: mantissas in bits 0-8, 9-17, 18-26, exponent (bias 15) in 27-31.
uint32_t EncodeRGB9e5(float r, float g, float b);
ColorRGBAf DecodeRGB9e5ToFloat(uint32_t word);
void DecodeRGB9e5(const uint8_t* source, ColorRGBA32& out);
