/*
 * Reads and writes pixels of a single texture level held as raw bytes, converting to and from
 * float or 8-bit colours. Uncompressed pixels are addressed directly, while compressed ones are
 * first decoded to 4-byte pixels in a temporary buffer, copied out and freed. Single-pixel access
 * wraps or clamps coordinates that fall outside the level, whereas rectangle access logs an error
 * and returns false. Whoever calls DecompressRect owns the buffer and must release it with
 * FreeDecompressedRect, even when decoding fails.
 */
#include "Runtime/Image/PixelAccess.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/MipMapUtility.h"
#include "Runtime/Image/PixelPacking.h"
#include "Runtime/Image/TextureDecompressor.h"
#include "Runtime/Image/TextureFormatTraits.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstdio>
#include <limits>

namespace
{
const char* const kUnsupportedRead = "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, RGBAFloat, "
                                     "RGBAHalf or one of supported compressed formats.";
const char* const kUnsupportedWrite = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
const char* const kNotPartial =
    "Cannot access pixel data of compressed texture formats which cannot be partially decompressed (such as Crunch).";

void LogPixelAccessError(const char* message)
{
    LogString(message, 0, "", 0, kLogModeError);
}

const ColorRGBAf kWhite(1.0f, 1.0f, 1.0f, 1.0f);

// Not the same set as IsReadableUncompressed: 15, 16, 18 and 19 appear only here, and 14 only
// there. SetPixels can therefore accept a format that GetPixels refuses.
bool IsWritableUncompressed(int32_t format)
{
    switch (format)
    {
    case 1:
    case 3:
    case 4:
    case 5:
    case 7:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 22: return true;
    default: return false;
    }
}

// Whether the rectangle lies in the level; otherwise logs the last failing condition.
bool CheckRectangle(int x, int y, int rectWidth, int rectHeight, int width, int height)
{
    // Filled only when a check fails, and each failure overwrites the one before: with x and y
    // both negative, the message is about y.
    char message[256];
    bool failed = false;
    if (x < 0)
    {
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", x);
        failed = true;
    }
    if (y < 0)
    {
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", y);
        failed = true;
    }
    // The sum is taken in 64 bits because x + rectWidth can pass what an int holds and would then
    // look in range.
    if (int64_t(x) + rectWidth > width)
    {
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d + %d > %d)", x, rectWidth, width);
        failed = true;
    }
    if (int64_t(y) + rectHeight > height)
    {
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d + %d > %d)", y, rectHeight, height);
        failed = true;
    }
    if (failed)
        LogPixelAccessError(message);
    return !failed;
}

// Rows are taken as tightly packed, with no padding, and x and y must already lie inside the
// level. The size_t cast makes the whole offset calculation wide enough for large levels.
const uint8_t* PixelAt(const uint8_t* data, int width, int32_t format, int x, int y)
{
    const int bpp = GetBytesPerPixel(format);
    return data + (size_t(y) * width + x) * bpp;
}

// Reads a rectangle of a decoded block buffer.
template<class Colour, class Convert>
void CopyRectRows(const DecompressedRect& rect, int x, int y, int rectWidth, int rectHeight, Colour* out, Convert convert)
{
    // The buffer begins at a block corner, not at x, y, so the first pixel sits at the remainders
    // within that block. For x = 6, y = 5, edge 4 and 8 pixels a row, it is pixel 2 + 8 * 1 = 10,
    // or byte 40. A whole-level buffer has x and y of 0 and starts at its first byte.
    const int e = rect.blockEdge;
    const uint8_t* start = rect.pixels + (size_t(x % e) + size_t(rect.rowPixels) * (y % e)) * 4;
    for (int row = 0; row < rectHeight; ++row)
    {
        const uint8_t* p = start + size_t(row) * rect.rowPixels * 4;
        for (int col = 0; col < rectWidth; ++col, p += 4)
            *out++ = convert(p);
    }
}

ColorRGBAf BytesToFloat(const uint8_t* p)
{
    return ColorRGBAf(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}

ColorRGBA32 BytesToColor32(const uint8_t* p)
{
    return ColorRGBA32(p[0], p[1], p[2], p[3]);
}

// Reads a compressed rectangle; false (with the message) where it cannot be decoded piecewise.
template<class Colour, class Convert>
bool ReadCompressedRect(const uint8_t* data, int width, int height, int32_t format, int x, int y, int rectWidth, int rectHeight,
    Colour* out, Convert convert)
{
    // PVRTC is decoded only as a complete level, so any smaller rectangle of it is refused here.
    const bool whole = x == 0 && y == 0 && rectWidth == width && rectHeight == height;
    if (!IsPiecewiseDecompressable(format) || (IsPVRTCTextureFormat(format) && !whole))
    {
        LogPixelAccessError(kNotPartial);
        return false;
    }
    DecompressedRect rect;
    if (!DecompressRect(rect, data, width, height, format, x, y, rectWidth, rectHeight))
    {
        // DecompressRect allocates before it decodes, so there is a buffer to free on failure too.
        FreeDecompressedRect(rect);
        LogPixelAccessError(kNotPartial);
        return false;
    }
    CopyRectRows(rect, x, y, rectWidth, rectHeight, out, convert);
    FreeDecompressedRect(rect);
    return true;
}
}

bool IsReadableUncompressed(int32_t format)
{
    switch (format)
    {
    case 1:
    case 3:
    case 4:
    case 5:
    case 7:
    case 14:
    case 17:
    case 20:
    case 22: return true;
    default: return false;
    }
}

bool IsPiecewiseDecompressable(int32_t format)
{
    // Crunched ETC has no decoder here, so only the block formats count.
    return format == 34 || format == 45 || format == 46 || format == 47 || IsASTCTextureFormat(format) || IsPVRTCTextureFormat(format);
}

// Maps a coordinate into 0 to size - 1, either by holding it at the nearest edge or by repeating
// the texture. An empty size gives 0 in both modes, which avoids a division by zero.
int WrapCoordinate(int c, int size, bool clamp)
{
    if (c >= 0 && c < size)
        return c;
    if (clamp)
    {
        if (size < 1 || c < 0)
            return 0;
        return std::min(c, size - 1);
    }
    if (size == 0)
        return 0;
    // Adds enough whole sizes to make c non-negative. With size 4, -5 gains 8 and becomes 3, while
    // -4 also gains 8 and becomes 4, which is why the remainder is still taken below.
    if (c < 0)
        c += (1 - c / size) * size;
    return c % size;
}

// Coordinates outside the level are brought inside rather than rejected. Rows are stepped by
// m_RowBytes, so unlike the buffers read elsewhere here, the rows may have padding.
void SetPixel(const ImageReference& level, int x, int y, bool clampU, bool clampV, const ColorRGBAf& colour)
{
    if (level.m_Pixels == nullptr)
        return;
    x = WrapCoordinate(x, level.m_Width, clampU);
    y = WrapCoordinate(y, level.m_Height, clampV);
    PackPixelFloat(level.m_Pixels + ptrdiff_t(y) * level.m_RowBytes + ptrdiff_t(x) * GetBytesPerPixel(level.m_Format), colour,
        level.m_Format);
}

void FreeDecompressedRect(DecompressedRect& rect)
{
    if (rect.pixels != nullptr)
        LabelledFree(rect.pixels, kMemTempAlloc);
    // Clearing the pointer makes a second call on the same rectangle harmless.
    rect.pixels = nullptr;
}

// Decodes the blocks that a rectangle touches into a new buffer of 4-byte pixels. The blockEdge
// and rowPixels it sets are what CopyRectRows needs to find the rectangle again. The rectangle
// must already lie inside the level.
bool DecompressRect(DecompressedRect& out, const uint8_t* data, int width, int height, int32_t format, int x, int y, int rectWidth,
    int rectHeight)
{
    // Any buffer that out still refers to is forgotten, not freed, so release it before reusing
    // the rectangle.
    out = DecompressedRect();
    if (IsPVRTCTextureFormat(format) || (x == 0 && y == 0 && rectWidth == width && rectHeight == height))
    {
        out.pixels = static_cast<uint8_t*>(LabelledAlloc(size_t(width) * height * 4, 16, kMemTempAlloc, __FILE__, __LINE__));
        // With the edge set to the level width, the copy treats the whole level as one block
        // starting at 0, 0.
        out.blockEdge = width;
        out.rowPixels = width;
        return DecompressNativeTextureFormat(format, 4, width, height, data, width, height, out.pixels);
    }
    const int e = GetCompressedBlockEdge(format);
    // Rounds down to the corner of the block holding x, y: with edge 4, x = 6 gives 4.
    const int x0 = x - x % e, y0 = y - y % e;
    // Extends the rectangle left to x0 and right to the next block border. For x = 6, width 3 and
    // edge 4 this is 3 + 2 + 3 - 12 % 4 = 8, covering pixels 4 to 11. The result can pass the
    // level's edge, because the last block is stored whole.
    const int alignedWidth = rectWidth + x % e + e - 1 - (x + rectWidth + e - 1) % e;
    const int alignedHeight = rectHeight + y % e + e - 1 - (y + rectHeight + e - 1) % e;
    out.pixels = static_cast<uint8_t*>(LabelledAlloc(size_t(alignedWidth) * alignedHeight * 4, 16, kMemTempAlloc, __FILE__, __LINE__));
    out.blockEdge = e;
    out.rowPixels = alignedWidth;
    // Counts the blocks in a row of the whole level, not of the rectangle, since that is the
    // distance between block rows in data.
    const int blocksPerRow = (width + e - 1) / e;
    // The size of a single block: 8 bytes for a 4x4 block in format 34, 16 for any ASTC block.
    const int blockBytes = ComputeTextureSize(e, e, format);
    // Decodes one row of blocks per pass, limited to the columns needed. In a level 10 pixels wide
    // with edge 4 there are 3 blocks a row, so the block at 4, 4 has index 1 * 3 + 1 = 4.
    for (int r = y0; r < y0 + alignedHeight; r += e)
    {
        // Whole blocks per row: the level-size rule under-counts ETC rows whose width is not a
        // multiple of the block.
        const size_t offset = (size_t(r / e) * size_t(blocksPerRow) + size_t(x0 / e)) * size_t(blockBytes);
        uint8_t* rows = out.pixels + size_t(r - y0) * alignedWidth * 4;
        if (!DecompressNativeTextureFormat(format, 4, alignedWidth, e, data + offset, alignedWidth, e, rows))
            return false;
    }
    return true;
}

// Reads one pixel after wrapping or clamping its coordinates. A compressed level that cannot be
// decoded gives white, but an uncompressed one with no data, no size or an unusable format leaves
// out as it was, so callers should set it beforehand.
void GetPixel(ColorRGBAf& out, const uint8_t* data, int width, int height, int32_t format, bool clampU, bool clampV, int x, int y)
{
    x = WrapCoordinate(x, width, clampU);
    y = WrapCoordinate(y, height, clampV);
    if (IsCompressedTextureFormat(format))
    {
        if (!IsPiecewiseDecompressable(format) || IsPVRTCTextureFormat(format))
        {
            LogPixelAccessError(kUnsupportedRead);
            out = kWhite;
            return;
        }
        DecompressedRect rect;
        if (DecompressRect(rect, data, width, height, format, x, y, 1, 1))
            CopyRectRows(rect, x, y, 1, 1, &out, BytesToFloat);
        else
            out = kWhite;
        FreeDecompressedRect(rect);
        return;
    }
    if (data == nullptr || width <= 0 || height <= 0 || !IsImageViewFormat(format))
        return;
    UnpackPixelFloat(PixelAt(data, width, format, x, y), format, out);
}

void GetPixelBilinear(ColorRGBAf& out, const uint8_t* data, int width, int height, int32_t format, bool clampU, bool clampV, float u,
    float v)
{
    const float fx = float(width) * u, fy = float(height) * v;
    // Conversion to int cuts towards zero, so negative values are first moved down to act like a
    // floor. For fx = -0.25 this gives x0 = -1 and tx = 0.75; without it, x0 would be 0 and the
    // weight negative.
    const int x0 = int(fx >= 0.0f ? fx : fx - 0.99999994f);
    const int y0 = int(fy >= 0.0f ? fy : fy - 0.99999994f);
    const float tx = fx - float(x0), ty = fy - float(y0);
    // GetPixel can return without writing, so these start as white instead of being left to
    // chance.
    ColorRGBAf c[4] = {kWhite, kWhite, kWhite, kWhite};
    // Checked up front so that an unsupported format is logged once, not once for each of the four
    // samples.
    if (IsCompressedTextureFormat(format) && (!IsPiecewiseDecompressable(format) || IsPVRTCTextureFormat(format)))
    {
        LogPixelAccessError(kUnsupportedRead);
        out = kWhite;
        return;
    }
    // When all four samples lie inside a compressed level, they are decoded together instead of in
    // four separate calls. At the borders each sample goes through GetPixel, which applies the
    // wrap or clamp setting.
    if (IsCompressedTextureFormat(format) && x0 >= 0 && y0 >= 0 && x0 + 1 < width && y0 + 1 < height)
    {
        ColorRGBAf block[4];
        if (!GetPixels(data, width, height, format, x0, y0, 2, 2, block))
        {
            out = kWhite;
            return;
        }
        // GetPixels fills row by row, so the first two entries belong to row y0 and the last two
        // to y0 + 1, the same order as the samples in the other branch.
        c[0] = block[0], c[1] = block[1], c[2] = block[2], c[3] = block[3];
    }
    else
    {
        GetPixel(c[0], data, width, height, format, clampU, clampV, x0, y0);
        GetPixel(c[1], data, width, height, format, clampU, clampV, x0 + 1, y0);
        GetPixel(c[2], data, width, height, format, clampU, clampV, x0, y0 + 1);
        GetPixel(c[3], data, width, height, format, clampU, clampV, x0 + 1, y0 + 1);
    }
    // Blends along x in both rows, then between the rows. With tx = 0.25 and ty = 0.5 the weights
    // are 0.375, 0.125, 0.375 and 0.125. Pixel i sits at u = i / width, with no half-pixel offset.
    out = (c[0] * (1.0f - tx) + c[1] * tx) * (1.0f - ty) + (c[2] * (1.0f - tx) + c[3] * tx) * ty;
}

namespace
{
// Shared by the float and 8-bit readers. unpack turns a stored uncompressed pixel into a colour,
// while convert takes the 4 bytes of a decoded one. out needs room for rectWidth * rectHeight
// colours, is filled row by row, and stays untouched when the result is false.
template<class Colour, class Unpack, class Convert>
bool GetPixelsOf(const uint8_t* data, int width, int height, int32_t format, int x, int y, int rectWidth, int rectHeight, Colour* out,
    Unpack unpack, Convert convert)
{
    // Has to be tested separately, as CheckRectangle lets a zero or negative size through.
    if (rectWidth < 1 || rectHeight < 1)
    {
        LogPixelAccessError("Width and height must be positive");
        return false;
    }
    if (!CheckRectangle(x, y, rectWidth, rectHeight, width, height))
        return false;
    if (IsCompressedTextureFormat(format))
        return ReadCompressedRect(data, width, height, format, x, y, rectWidth, rectHeight, out, convert);
    if (!IsReadableUncompressed(format))
    {
        LogPixelAccessError(kUnsupportedRead);
        return false;
    }
    for (int row = 0; row < rectHeight; ++row)
        for (int col = 0; col < rectWidth; ++col)
            unpack(PixelAt(data, width, format, x + col, y + row), format, *out++);
    return true;
}
}

bool GetPixels(const uint8_t* data, int width, int height, int32_t format, int x, int y, int rectWidth, int rectHeight, ColorRGBAf* out)
{
    return GetPixelsOf(
        data, width, height, format, x, y, rectWidth, rectHeight, out,
        [](const uint8_t* p, int32_t f, ColorRGBAf& c) { UnpackPixelFloat(p, f, c); }, BytesToFloat);
}

bool GetPixels32(const uint8_t* data, int width, int height, int32_t format, int x, int y, int rectWidth, int rectHeight,
    ColorRGBA32* out)
{
    return GetPixelsOf(
        data, width, height, format, x, y, rectWidth, rectHeight, out,
        [](const uint8_t* p, int32_t f, ColorRGBA32& c) { UnpackPixel32(p, f, c); }, BytesToColor32);
}

// Every check comes before the first write, so a refused call leaves the level unchanged. Colours
// are consumed row by row, and any beyond rectWidth * rectHeight are ignored.
bool SetPixels(uint8_t* data, int width, int height, int32_t format, int x, int y, int rectWidth, int rectHeight, int colourCount,
    const ColorRGBAf* colours)
{
    if (IsCompressedTextureFormat(format))
    {
        LogPixelAccessError(kUnsupportedWrite);
        return false;
    }
    if (rectWidth < 1 || rectHeight < 1)
    {
        LogPixelAccessError("Width and height must be positive");
        return false;
    }
    // Multiplied in 64 bits, since 65536 x 65536 does not fit an int and could pass for a small
    // count.
    if (int64_t(rectWidth) * rectHeight > colourCount)
    {
        LogPixelAccessError("Array size must be at least width*height");
        return false;
    }
    if (x < 0 || y < 0 || int64_t(x) + rectWidth > width || int64_t(y) + rectHeight > height)
    {
        LogPixelAccessError("Texture rectangle is out of bounds");
        return false;
    }
    if (!IsWritableUncompressed(format))
    {
        LogPixelAccessError(kUnsupportedWrite);
        return false;
    }
    const int bpp = GetBytesPerPixel(format);
    for (int row = 0; row < rectHeight; ++row)
    {
        uint8_t* p = data + (size_t(y + row) * width + x) * bpp;
        for (int col = 0; col < rectWidth; ++col, p += bpp)
            PackPixelFloat(p, *colours++, format);
    }
    return true;
}
