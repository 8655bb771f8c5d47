/*
 * Describes pixel formats by number and declares the queries and conversions built on those
 * descriptions. A format is a plain uint32_t that selects a PixelFormatDesc, whose flags and block
 * measures the other functions evaluate. Texture formats are a separate numbering, so values must
 * pass through the two mapping functions and never be mixed.
 */
#pragma once

#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

// Every pixel layout of textures, render targets and the device: values 0-145.
constexpr uint32_t kPixelFormatCount = 146;

// Bits are combined per format: 0x41d is compressed, sRGB, normalized, unsigned and bound to a
// whole-block minimum.
enum PixelFormatFlags : uint32_t
{
    kPixelFormatCompressed = 0x1,
    kPixelFormatPacked = 0x2,
    kPixelFormatSRGB = 0x4,
    kPixelFormatNormalized = 0x8,
    kPixelFormatUnsigned = 0x10,
    kPixelFormatSigned = 0x20,
    kPixelFormatInteger = 0x40,
    kPixelFormatFloat = 0x80,
    kPixelFormatDepth = 0x100,
    kPixelFormatStencil = 0x200,
    // Both sides of an image count as at least the largest block side when sizes are computed.
    kPixelFormatWholeBlockMinimum = 0x400,
};

// The table fills this struct by position, so reordering fields silently shifts its values.
struct PixelFormatDesc
{
    uint8_t blockSize;
    uint8_t blockWidth, blockHeight, blockDepth;
    // R, G, B, A: stored component 0-3, or 4 for the constant 0, 5 for the constant 1.
    uint8_t channelSources[4];
    // Next format to try; 0 ends the chain.
    uint32_t fallbackFormat;
    int32_t textureFormat;
    uint8_t colorComponents, alphaComponents;
    // Empty unless the format is packed or compressed.
    const char* tableName;
    uint32_t flags;
};

const PixelFormatDesc& GetPixelFormatDesc(uint32_t format);
// The linear or sRGB pixel format of a texture format (the linear one where sRGB has none).
uint32_t TextureFormatToPixelFormat(int32_t textureFormat, bool sRGB);

int GetColorComponentCount(uint32_t format);
int GetAlphaComponentCount(uint32_t format);
bool IsCompressedFormat(uint32_t format);
bool IsSRGBFormat(uint32_t format);
bool IsFloatPixelFormat(uint32_t format);
bool IsDepthFormat(uint32_t format);
bool IsStencilFormat(uint32_t format);
bool IsAlphaOnlyFormat(uint32_t format);
bool IsFloat32Format(uint32_t format);
bool IsHalfPixelFormat(uint32_t format);
bool IsUnnormalizedFormat(uint32_t format);
int GetBlockSize(uint32_t format);
int GetMinimumDimension(uint32_t format);
int32_t GetTextureFormatOfPixelFormat(uint32_t format);
int ComputeImageSize(int width, int height, uint32_t format);
int ComputeVolumeSize(int width, int height, int depth, uint32_t format);
void ConvertImageData(uint32_t srcFormat, const void* src, uint32_t dstFormat, void* dst, int dstRowBytes, int width, int height,
    int depth);
void ConvertImage(uint32_t srcFormat, const void* src, uint32_t dstFormat, void* dst, int width, int height, int depth);
EngineString GetPixelFormatName(uint32_t format);
void LogFormatDecompressWarning(uint32_t format);

struct MultisampleUsage
{
    int usageBit;
    int samples;
};
// Only the low two bits of index count.
MultisampleUsage GetMultisampleUsage(int index);
