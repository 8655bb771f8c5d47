/*
 * Works out how many mip levels a texture has and how many bytes they take, and fills the smaller
 * levels from the largest. The size functions build on one another: a chain is the sum of its
 * levels, and a level is a texture size at halved dimensions. Formats are told apart by number and
 * measured either in whole blocks or in bytes per pixel. CreateMipMaps walks the chain in memory
 * order and makes each level from the one before it, so the caller's buffer must already have room
 * for all of them.
 */
#include "Runtime/Image/MipMapUtility.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Image/ImageBlitter.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Image/TextureFormatTraits.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/HalfConversion.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Shifts the value down until it fits the 16-entry table, adding up the bits dropped. For 300, the
// 8-bit step leaves 1 and adds 8, and the table adds 0, giving 8. Zero gives -1, which the caller
// handles before calling.
int FloorLog2(uint32_t v)
{
    static constexpr int8_t kLog2Table[16] = {-1, 0, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3};
    int result = 0;
    if (v >> 16)
    {
        v >>= 16;
        result += 16;
    }
    if (v >> 8)
    {
        v >>= 8;
        result += 8;
    }
    if (v >> 4)
    {
        v >>= 4;
        result += 4;
    }
    return result + kLog2Table[v];
}

int ShiftedSize(int size, int level)
{
    // Shifting a 32-bit int by 32 or more is undefined, hence the cap at 31. The lower bound of 1
    // keeps the short side of a long texture alive: 4x1 goes to 2x1, then 1x1.
    return std::max(size >> std::min(level, 31), 1);
}

int64_t DivUp(int64_t v, int64_t n)
{
    return (v + n - 1) / n;
}

// Averages two slices element by element in place into a.
void AverageSlices(uint8_t* a, const uint8_t* b, size_t bytes, int32_t format)
{
    // Half and float elements have to be averaged as numbers, since averaging their bytes
    // separately would mix up exponent and mantissa bits. memcpy avoids any alignment demand on
    // the slices.
    if (IsHalfFormat(format))
    {
        for (size_t i = 0; i + 2 <= bytes; i += 2)
        {
            uint16_t ha, hb;
            std::memcpy(&ha, a + i, 2);
            std::memcpy(&hb, b + i, 2);
            const uint16_t h = FloatToHalf((HalfToFloat(ha) + HalfToFloat(hb)) * 0.5f);
            std::memcpy(a + i, &h, 2);
        }
    }
    else if (IsFloatFormat(format))
    {
        for (size_t i = 0; i + 4 <= bytes; i += 4)
        {
            float fa, fb;
            std::memcpy(&fa, a + i, 4);
            std::memcpy(&fb, b + i, 4);
            const float f = (fa + fb) * 0.5f;
            std::memcpy(a + i, &f, 4);
        }
    }
    else
    {
        // The sum is formed as int, so 255 + 255 does not wrap, and the shift rounds down: 0 and
        // 101 give 50.
        for (size_t i = 0; i < bytes; ++i)
            a[i] = uint8_t((a[i] + b[i]) >> 1);
    }
}
}

int CalculateMipMapCount3D(int width, int height, int depth)
{
    // Only the largest dimension decides the count, so a zero beside a non-zero one does not
    // matter: 0x0x5 has 3 levels.
    const uint32_t m = std::max(uint32_t(width), std::max(uint32_t(height), uint32_t(depth)));
    if (m == 0)
        return 0;
    return 1 + FloorLog2(m);
}

// Sizes are counted in 64 bits: one level of a large float texture passes 2 GiB, and the
// callers' size checks need the true figure.
int64_t ComputeTextureSize(int widthInPixels, int heightInPixels, int32_t format)
{
    if (widthInPixels < 1 || heightInPixels < 1)
        return 0;
    const int64_t width = widthInPixels, height = heightInPixels;
    switch (format)
    {
    case 10:
    case 26:
    // Partly covered blocks count in full: 5x5 is 2x2 blocks, which makes 32 bytes at 8 bytes a
    // block and 64 at 16.
    case 35: return DivUp(width, 4) * DivUp(height, 4) * 8;
    case 11:
    case 12:
    case 27:
    case 24:
    case 25:
    case 36: return DivUp(width, 4) * DivUp(height, 4) * 16;
    case 30:
    // These formats have a smallest stored size, so small levels stop shrinking: 1x1 is counted as
    // 16x8 at 2 bits a pixel, which is 32 bytes.
    case 31: return (std::max<int64_t>(width, 16) * std::max<int64_t>(height, 8) * 2 + 7) / 8;
    case 32:
    case 33: return (std::max<int64_t>(width, 8) * std::max<int64_t>(height, 8) * 4 + 7) / 8;
    case 34:
    case 60:
    case 41:
    case 42:
    case 45:
    // Whole 4x4 blocks: a count of bits per pixel falls short of the blocks stored for a
    // size that is not a multiple of 4.
    case 46: return DivUp(width, 4) * DivUp(height, 4) * 8;
    case 43:
    case 44:
    case 47:
    case 61: return DivUp(width, 4) * DivUp(height, 4) * 16;
    case 21: return width * height * 2;
    default: break;
    }
    if (IsASTCTextureFormat(format))
    {
        // The block edge varies by format, but an ASTC block is 16 bytes whatever its edge.
        const int b = GetCompressedBlockEdge(format);
        return DivUp(width, b) * DivUp(height, b) * 16;
    }
    return height * width * GetBytesPerPixel(format);
}

int64_t ComputeMipLevelSize(int width, int height, int32_t format, int level)
{
    return ComputeTextureSize(ShiftedSize(width, level), ShiftedSize(height, level), format);
}

int64_t ComputeMipChainSize(int width, int height, int32_t format, int levelCount)
{
    if (width == 0 || height == 0 || levelCount <= 0)
        return 0;
    int64_t total = 0;
    // Levels past 1x1 still add a 1x1 level each, so levelCount should not exceed the full chain.
    // 4x4 at 4 bytes a pixel with 3 levels is 64 + 16 + 4 = 84.
    for (int i = 0; i < levelCount; ++i)
        total += ComputeMipLevelSize(width, height, format, i);
    return total;
}

int64_t ComputeFullMipChainSize(int width, int height, int32_t format)
{
    return ComputeMipChainSize(width, height, format, CalculateMipMapCount3D(width, height, 1));
}

void CreateMipMaps(uint8_t* data, int width, int height, int depth, int32_t format)
{
    if (width == 0 || height == 0)
    {
        char message[96];
        std::snprintf(message, sizeof(message), "Invalid width (%d) or height (%d) used for creating mipmaps.", width, height);
        LogString(message, 0, "", 0, kLogModeWarning);
        return;
    }
    const int bpp = GetBytesPerPixel(format);
    const int levels = CalculateMipMapCount3D(width, height, depth);
    if (levels < 2)
        return;
    const bool usable = IsImageViewFormat(format);
    uint8_t* scratch = nullptr;
    int w = width, h = height, d = std::max(depth, 1);
    uint8_t* src = data;
    // Each pass reads level i and writes level i + 1, so the passes cannot be reordered. When the
    // format is not usable, they only advance the sizes and pointers.
    for (int i = 0; i < levels - 1; ++i)
    {
        const int w2 = std::max(w / 2, 1), h2 = std::max(h / 2, 1), d2 = std::max(d / 2, 1);
        uint8_t* dst = src + size_t(w) * h * d * bpp;
        if (usable)
        {
            const size_t srcSlice = size_t(w) * h * bpp;
            const size_t dstSlice = size_t(w2) * h2 * bpp;
            if (d < 2)
            {
                ConvertImage(ImageReference(w, h, w * bpp, format, src), ImageReference(w2, h2, w2 * bpp, format, dst),
                    kImageBlitBilinear);
            }
            else
            {
                // Allocated on the first volume level and kept for the later ones, whose slices
                // are never larger.
                if (scratch == nullptr)
                    scratch = static_cast<uint8_t*>(LabelledAlloc(dstSlice + bpp, 16, kMemTempAlloc, __FILE__, __LINE__));
                // Output slice k comes from source slices 2k and 2k + 1. With an odd depth the
                // last slice is not read: depth 3 gives one slice, made from slices 0 and 1.
                for (int k = 0; k < d2; ++k)
                {
                    uint8_t* out = dst + k * dstSlice;
                    ConvertImage(ImageReference(w, h, w * bpp, format, src + 2 * k * srcSlice),
                        ImageReference(w2, h2, w2 * bpp, format, out), kImageBlitBilinear);
                    ConvertImage(ImageReference(w, h, w * bpp, format, src + (2 * k + 1) * srcSlice),
                        ImageReference(w2, h2, w2 * bpp, format, scratch), kImageBlitBilinear);
                    AverageSlices(out, scratch, dstSlice, format);
                }
            }
        }
        src = dst;
        w = w2;
        h = h2;
        d = d2;
    }
    if (scratch != nullptr)
        LabelledFree(scratch, kMemTempAlloc);
}
