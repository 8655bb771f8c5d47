/*
 * Decodes ETC and EAC compressed blocks into 16-bit or 32-bit pixels, and rebuilds normal maps in
 * place. The public decoders are thin calls to DecodeBlocks, which walks the source blocks,
 * decodes each into a 4x4 RGBA scratch block and stores the part that fits the destination. A
 * colour block is read as one 64-bit number, and its own bits choose between the halves, T, H and
 * planar modes. EAC blocks fill a single channel, so they are layered over a colour block or a
 * preset background. The scratch block is the only working memory and is reused for each block of
 * a call.
 */
#include "Runtime/Image/TextureDecoderETC.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Image/ImageReference.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The row is a half's 3-bit table number and the column the low bit of the pixel's index; the high
// bit negates the value.
constexpr int kETC1Modifiers[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};
constexpr int kETC2Distances[8] = {3, 6, 11, 16, 23, 32, 41, 64};
// The row is the block's 4-bit table number and the column the pixel's 3-bit index. Indices 0 to 3
// lower the base value, and 4 to 7 raise it or leave it.
constexpr int kEACModifiers[16][8] = {{-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11}, {-3, -7, -9, -11, 2, 6, 8, 10}, {-4, -7, -8, -11, 3, 6, 7, 10},
    {-3, -5, -8, -11, 2, 4, 7, 10}, {-2, -6, -8, -10, 1, 5, 7, 9}, {-2, -5, -8, -10, 1, 4, 7, 9}, {-2, -4, -8, -10, 1, 3, 7, 9},
    {-2, -5, -7, -10, 1, 4, 6, 9}, {-3, -4, -7, -10, 2, 3, 6, 9}, {-1, -2, -3, -10, 0, 1, 2, 9}, {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8}};

// Decoded pixels of one block, index 4 * y + x, bytes R, G, B, A.
struct BlockPixels
{
    uint8_t p[16][4];
};

// Puts the first byte in bits 63 to 56 on any host, which the bit positions used by the decoders
// rely on.
uint64_t ReadBigEndian64(const uint8_t* s)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | s[i];
    return v;
}

uint8_t Clamp255(int v)
{
    return uint8_t(std::clamp(v, 0, 255));
}

int Extend4(int c)
{
    return c * 17;
}

// Repeats the top bits below the value so that 31 becomes 248 | 7 = 255 and 0 stays 0; the 6-bit
// and 7-bit versions work the same way.
int Extend5(int c)
{
    return (c << 3) | (c >> 2);
}

int Extend6(int c)
{
    return (c << 2) | (c >> 4);
}

int Extend7(int c)
{
    return (c << 1) | (c >> 6);
}

// Both ends are inclusive, so Bits(v, 39, 37) is a 3-bit value. The range must be narrower than 64
// bits, because a shift by 64 is undefined.
uint32_t Bits(uint64_t v, int high, int low)
{
    return uint32_t((v >> low) & ((uint64_t(1) << (high - low + 1)) - 1));
}

// Reads three bits as two's complement, from -4 to 3: 5 becomes -3.
int SignExtend3(uint32_t v)
{
    return v >= 4 ? int(v) - 8 : int(v);
}

// The 2-bit index of pixel (x, y): low bit at 4x + y, high bit 16 above it.
int PixelIndex2(uint64_t block, int x, int y)
{
    // Indices run down the columns, while BlockPixels runs along the rows. Pixel (1, 2) uses bits
    // 6 and 22 but is stored at entry 9.
    const int i = 4 * x + y;
    return int(((block >> (i + 16)) & 1) << 1 | ((block >> i) & 1));
}

// Clamps every channel, so callers may pass sums that have left the range 0 to 255.
void SetPixel(BlockPixels& out, int x, int y, int r, int g, int b, int a)
{
    uint8_t* p = out.p[4 * y + x];
    p[0] = Clamp255(r);
    p[1] = Clamp255(g);
    p[2] = Clamp255(b);
    p[3] = Clamp255(a);
}

// The T and H modes paint each pixel one of four colours by its index; without opaque (the
// punch-through variant) index 2 is transparent.
void PaintBlock(uint64_t block, const int (&paint)[4][3], bool opaque, BlockPixels& out)
{
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
        {
            const int idx = PixelIndex2(block, x, y);
            if (!opaque && idx == 2)
                SetPixel(out, x, y, 0, 0, 0, 0);
            else
                SetPixel(out, x, y, paint[idx][0], paint[idx][1], paint[idx][2], 255);
        }
}

// T mode: the first colour alone, the second with its distance added, as is, and subtracted.
void DecodeTMode(uint64_t block, bool opaque, BlockPixels& out)
{
    // Red is split around bit 58, which belongs to the sign of the red delta that made the block
    // overflow into this mode and so carries no colour.
    const int c1[3] = {Extend4(int(Bits(block, 60, 59) << 2 | Bits(block, 57, 56))), Extend4(int(Bits(block, 55, 52))), Extend4(int(Bits(block, 51, 48)))};
    const int c2[3] = {Extend4(int(Bits(block, 47, 44))), Extend4(int(Bits(block, 43, 40))), Extend4(int(Bits(block, 39, 36)))};
    // Bit 33 is skipped because it is the differential or opaque flag. Bits 35, 34 and 32 set to
    // 1, 0 and 1 give index 5, a distance of 32.
    const int d = kETC2Distances[Bits(block, 35, 34) << 1 | Bits(block, 32, 32)];
    int paint[4][3];
    for (int c = 0; c < 3; ++c)
    {
        paint[0][c] = c1[c];
        paint[1][c] = std::clamp(c2[c] + d, 0, 255);
        paint[2][c] = c2[c];
        paint[3][c] = std::clamp(c2[c] - d, 0, 255);
    }
    PaintBlock(block, paint, opaque, out);
}

// H mode: both colours with the distance added and subtracted; the distance's lowest bit is the
// order of the two colours.
void DecodeHMode(uint64_t block, bool opaque, BlockPixels& out)
{
    const int r1 = int(Bits(block, 62, 59));
    // Green and blue are gathered from separate pieces; the skipped bits hold the overflow pattern
    // that selects this mode.
    const int g1 = int(Bits(block, 58, 56) << 1 | Bits(block, 52, 52));
    const int b1 = int(Bits(block, 51, 51) << 3 | Bits(block, 49, 47));
    const int rr2 = int(Bits(block, 46, 43)), gg2 = int(Bits(block, 42, 39)), bb2 = int(Bits(block, 38, 35));
    // The colours are compared as 12-bit numbers, so the encoder stores one distance bit by
    // choosing which colour comes first: 0x123 before 0x122 gives 1, the reverse gives 0.
    const int order = ((r1 << 8) | (g1 << 4) | b1) >= ((rr2 << 8) | (gg2 << 4) | bb2) ? 1 : 0;
    const int d = kETC2Distances[Bits(block, 34, 34) << 2 | Bits(block, 32, 32) << 1 | uint32_t(order)];
    const int c1[3] = {Extend4(r1), Extend4(g1), Extend4(b1)};
    const int c2[3] = {Extend4(rr2), Extend4(gg2), Extend4(bb2)};
    int paint[4][3];
    for (int c = 0; c < 3; ++c)
    {
        // These sums may leave the byte range; SetPixel clamps them when they are painted.
        paint[0][c] = c1[c] + d;
        paint[1][c] = c1[c] - d;
        paint[2][c] = c2[c] + d;
        paint[3][c] = c2[c] - d;
    }
    PaintBlock(block, paint, opaque, out);
}

// Planar mode, always opaque: the colour at the origin, and at the block's far horizontal and
// vertical ends, interpolated over the block.
void DecodePlanarMode(uint64_t block, BlockPixels& out)
{
    // Green has 7 bits and the other two 6, and the gaps between the pieces are bits used for mode
    // selection.
    const int ro = Extend6(int(Bits(block, 62, 57)));
    const int go = Extend7(int(Bits(block, 56, 56) << 6 | Bits(block, 54, 49)));
    const int bo = Extend6(int(Bits(block, 48, 48) << 5 | Bits(block, 44, 43) << 3 | Bits(block, 41, 39)));
    const int rh = Extend6(int(Bits(block, 38, 34) << 1 | Bits(block, 32, 32)));
    const int gh = Extend7(int(Bits(block, 31, 25)));
    const int bh = Extend6(int(Bits(block, 24, 19)));
    const int rv = Extend6(int(Bits(block, 18, 13)));
    const int gv = Extend7(int(Bits(block, 12, 6)));
    const int bv = Extend6(int(Bits(block, 5, 0)));
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            SetPixel(out, x, y, (x * (rh - ro) + y * (rv - ro) + 4 * ro + 2) >> 2, (x * (gh - go) + y * (gv - go) + 4 * go + 2) >> 2,
                (x * (bh - bo) + y * (bv - bo) + 4 * bo + 2) >> 2, 255);
}

// The ETC1 halves (side by side, or above each other when flipped): each half's base colour
// with the modifier its table and the pixel's index pick.
void DecodeHalves(uint64_t block, const int (&base)[2][3], bool opaque, BlockPixels& out)
{
    const bool flip = (block >> 32) & 1;
    const int tables[2] = {int(Bits(block, 39, 37)), int(Bits(block, 36, 34))};
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
        {
            // Chooses the half: rows 2 and 3 form the second one when flipped, otherwise columns 2
            // and 3.
            const int sub = flip ? (y >= 2) : (x >= 2);
            const int idx = PixelIndex2(block, x, y);
            if (!opaque && idx == 2)
            {
                SetPixel(out, x, y, 0, 0, 0, 0);
                continue;
            }
            int modifier = kETC1Modifiers[tables[sub]][idx & 1];
            if (idx & 2)
                modifier = -modifier;
            // In the punch-through variant index 0 means the unmodified base colour. With table 0
            // the indices then give +0, +8, transparent and -8, instead of +2, +8, -2 and -8.
            if (!opaque && idx == 0)
                modifier = 0;
            SetPixel(out, x, y, base[sub][0] + modifier, base[sub][1] + modifier, base[sub][2] + modifier, 255);
        }
}

// ETC2 RGB colour of a block; punchThrough decodes the one-bit-alpha variant, in which bit 33
// marks the block opaque instead of selecting the differential mode. In the differential form a
// second base colour out of range selects the T (red), H (green) or planar (blue) mode.
void DecodeColourBlock(uint64_t block, bool punchThrough, BlockPixels& out)
{
    const bool diffBit = (block >> 33) & 1;
    // The punch-through variant has no individual mode, so its bit 33 is free to carry opacity.
    const bool differential = punchThrough || diffBit;
    const bool opaque = !punchThrough || diffBit;
    int base[2][3];
    if (!differential)
    {
        for (int c = 0; c < 3; ++c)
        {
            // Each byte from the top holds one channel as two nibbles, the first half's colour
            // above the second's: red in bits 63 to 56, green in 55 to 48, blue in 47 to 40.
            base[0][c] = Extend4(int(Bits(block, 63 - 8 * c, 60 - 8 * c)));
            base[1][c] = Extend4(int(Bits(block, 59 - 8 * c, 56 - 8 * c)));
        }
        DecodeHalves(block, base, opaque, out);
        return;
    }
    int raw[3], second[3];
    for (int c = 0; c < 3; ++c)
    {
        raw[c] = int(Bits(block, 63 - 8 * c, 59 - 8 * c));
        // The second colour is the first plus a signed delta. A red of 30 with delta 3 gives 33,
        // which no 5-bit channel can hold, so the sum works as a mode signal.
        second[c] = raw[c] + SignExtend3(Bits(block, 58 - 8 * c, 56 - 8 * c));
    }
    const auto outOfRange = [](int v) { return v < 0 || v > 31; };
    // The order of these tests matters. A T block uses the green and blue fields for its own data,
    // so they may overflow too, and red must be checked first; the same holds for green before
    // blue.
    if (outOfRange(second[0]))
        return DecodeTMode(block, opaque, out);
    if (outOfRange(second[1]))
        return DecodeHMode(block, opaque, out);
    if (outOfRange(second[2]))
        return DecodePlanarMode(block, out);
    for (int c = 0; c < 3; ++c)
    {
        base[0][c] = Extend5(raw[c]);
        base[1][c] = Extend5(second[c]);
    }
    DecodeHalves(block, base, opaque, out);
}

// One EAC channel of a block into byte `channel` of every pixel.
void DecodeEACBlock(uint64_t block, int channel, BlockPixels& out)
{
    const int base = int(block >> 56);
    const int multiplier = int((block >> 52) & 15);
    const int* table = kEACModifiers[(block >> 48) & 15];
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
        {
            // Pixel 0 has bits 47 to 45 and pixel 15 bits 2 to 0, again down the columns.
            const int index = int((block >> (45 - 3 * (4 * x + y))) & 7);
            // With base 128, multiplier 2, table 0 and index 7 the value is 128 + 14 * 2 = 156. A
            // multiplier of 0 makes the whole channel flat.
            out.p[4 * y + x][channel] = Clamp255(base + table[index] * multiplier);
        }
}

enum BlockKind
{
    kBlockETC,
    kBlockPunchThrough,
    kBlockETC2RGBA,
    kBlockEACR,
    kBlockEACRG,
};

enum OutputKind
{
    kOutputRGB565,
    kOutputRGBA4444,
    kOutputRGBA32,
};

void DecodeBlockPixels(BlockKind kind, const uint8_t* block, BlockPixels& pixels)
{
    switch (kind)
    {
    case kBlockETC: DecodeColourBlock(ReadBigEndian64(block), false, pixels); break;
    case kBlockPunchThrough: DecodeColourBlock(ReadBigEndian64(block), true, pixels); break;
    case kBlockETC2RGBA:
    {
        // Colour is in the second eight bytes and alpha in the first. Colour must be decoded
        // first, since it writes an alpha for each pixel that the EAC pass then replaces.
        DecodeColourBlock(ReadBigEndian64(block + 8), false, pixels);
        DecodeEACBlock(ReadBigEndian64(block), 3, pixels);
        break;
    }
    case kBlockEACR:
    case kBlockEACRG:
    {
        // DecodeEACBlock touches a single channel, and the scratch block still holds the previous
        // block, so the other channels need a background of 0 with alpha 255.
        for (auto& p : pixels.p)
            p[0] = p[1] = p[2] = 0, p[3] = 255;
        DecodeEACBlock(ReadBigEndian64(block), 0, pixels);
        if (kind == kBlockEACRG)
            DecodeEACBlock(ReadBigEndian64(block + 8), 1, pixels);
        break;
    }
    }
}

// Narrower outputs drop the low bits without rounding, and RGB565 drops alpha. The 16-bit values
// are written in the host's byte order.
void StorePixel(uint8_t* dst, const uint8_t* p, OutputKind output)
{
    switch (output)
    {
    case kOutputRGB565:
    {
        const uint16_t v = uint16_t((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | (p[2] >> 3));
        std::memcpy(dst, &v, 2);
        break;
    }
    case kOutputRGBA4444:
    {
        const uint16_t v = uint16_t((p[0] >> 4) << 12 | (p[1] >> 4) << 8 | (p[2] >> 4) << 4 | (p[3] >> 4));
        std::memcpy(dst, &v, 2);
        break;
    }
    case kOutputRGBA32: std::memcpy(dst, p, 4); break;
    }
}

// Walks the blocks in row order and writes each one's area, cut to the destination.
void DecodeBlocks(BlockKind kind, OutputKind output, uint8_t* destination, const uint8_t* source, int width, int height,
    int destRowPixels, int destRows)
{
    // Returns before the allocation, so an empty image or destination costs nothing and leaves the
    // memory untouched.
    if (width <= 0 || height <= 0 || destRowPixels <= 0 || destRows <= 0)
        return;
    const int blockBytes = (kind == kBlockETC2RGBA || kind == kBlockEACRG) ? 16 : 8;
    const int pixelBytes = output == kOutputRGBA32 ? 4 : 2;
    const size_t pitch = size_t(destRowPixels) * pixelBytes;
    // Rounds up, so a width of 5 reads two blocks per row.
    const int blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
    const bool fullSize = destRowPixels >= width && destRows >= height;
    // A destination smaller than the image in either direction takes the top-left 2x2 pixels of
    // each block instead of all 16, so an 8x8 image fills a 4x4 destination.
    const int area = fullSize ? 4 : 2;
    // Blocks are cut only at the destination's edges: a block-rounded destination gets whole blocks.
    const int limitX = destRowPixels;
    const int limitY = destRows;
    BlockPixels* scratch = static_cast<BlockPixels*>(ZIZAV_MALLOC_ALIGNED(kMemTempAlloc, sizeof(BlockPixels), 16));
    for (int by = 0; by < blocksY; ++by)
    {
        // The source advances in the loop header so that blocks skipped by the continue below are
        // still stepped over; otherwise later blocks would be read from the wrong place.
        for (int bx = 0; bx < blocksX; ++bx, source += blockBytes)
        {
            const int x0 = bx * area, y0 = by * area;
            // For a destination 5 pixels wide, the second block starts at 4 and keeps one column.
            // A block wholly outside gives zero or less and is skipped before any decoding.
            const int w = std::min(area, limitX - x0), h = std::min(area, limitY - y0);
            if (w <= 0 || h <= 0)
                continue;
            DecodeBlockPixels(kind, source, *scratch);
            for (int y = 0; y < h; ++y)
            {
                uint8_t* row = destination + size_t(y0 + y) * pitch + size_t(x0) * pixelBytes;
                for (int x = 0; x < w; ++x)
                    StorePixel(row + x * pixelBytes, scratch->p[4 * y + x], output);
            }
        }
    }
    // Freed with the same label it was allocated with; the loops have no early return that could
    // bypass this.
    MemFree(scratch, kMemTempAlloc);
}
}

// In these wrappers w and h are the image size that sets how many blocks are read, while rowPixels
// and rows are the destination's size in pixels, not bytes.
void DecodeETCToRGB565(uint16_t* d, const uint8_t* s, int w, int h, int rowPixels, int rows)
{
    DecodeBlocks(kBlockETC, kOutputRGB565, reinterpret_cast<uint8_t*>(d), s, w, h, rowPixels, rows);
}

void DecodeETCToRGBA32(uint32_t* d, const uint8_t* s, int w, int h, int rowPixels, int rows)
{
    DecodeBlocks(kBlockETC, kOutputRGBA32, reinterpret_cast<uint8_t*>(d), s, w, h, rowPixels, rows);
}

// The 4-bit alpha loses nothing here, because this block kind produces only 0 or 255, stored as 0
// or 15.
void DecodeETC2PunchThroughToRGBA4444(uint16_t* d, const uint8_t* s, int w, int h, int rowPixels, int rows)
{
    DecodeBlocks(kBlockPunchThrough, kOutputRGBA4444, reinterpret_cast<uint8_t*>(d), s, w, h, rowPixels, rows);
}

void DecodeETC2PunchThroughToRGBA32(uint32_t* d, const uint8_t* s, int w, int h, int rowPixels, int rows)
{
    DecodeBlocks(kBlockPunchThrough, kOutputRGBA32, reinterpret_cast<uint8_t*>(d), s, w, h, rowPixels, rows);
}

void DecodeETC2RGBA8ToRGBA4444(uint16_t* d, const uint8_t* s, int w, int h, int rowPixels, int rows)
{
    DecodeBlocks(kBlockETC2RGBA, kOutputRGBA4444, reinterpret_cast<uint8_t*>(d), s, w, h, rowPixels, rows);
}

void DecodeETC2RGBA8ToRGBA32(uint32_t* d, const uint8_t* s, int w, int h, int rowPixels, int rows)
{
    DecodeBlocks(kBlockETC2RGBA, kOutputRGBA32, reinterpret_cast<uint8_t*>(d), s, w, h, rowPixels, rows);
}

void DecodeEACRToRGBA32(uint32_t* d, const uint8_t* s, int w, int h, int rowPixels, int rows)
{
    DecodeBlocks(kBlockEACR, kOutputRGBA32, reinterpret_cast<uint8_t*>(d), s, w, h, rowPixels, rows);
}

void DecodeEACRGToRGBA32(uint32_t* d, const uint8_t* s, int w, int h, int rowPixels, int rows)
{
    DecodeBlocks(kBlockEACRG, kOutputRGBA32, reinterpret_cast<uint8_t*>(d), s, w, h, rowPixels, rows);
}

// Takes x from alpha and y from green, and derives z from the unit length of a normal. The pixels
// are walked as one unbroken run of four bytes each, with no gap between rows, and are overwritten
// in place.
void UnpackNormalMapRGBA32(const ImageReference& image)
{
    if (image.m_Pixels == nullptr || image.m_Width <= 0 || image.m_Height <= 0)
        return;
    uint8_t* p = image.m_Pixels;
    const size_t count = size_t(image.m_Width) * size_t(image.m_Height);
    for (size_t i = 0; i < count; ++i, p += 4)
    {
        const float x = p[3] / 255.0f * 2.0f - 1.0f;
        const float y = p[1] / 255.0f * 2.0f - 1.0f;
        // Stored x and y need not fit a unit vector: bytes of 255 in both give 1 - 1 - 1 = -1. The
        // max turns that into z = 0 rather than the root of a negative number.
        const float z = std::sqrt(std::max(0.0f, 1.0f - x * x - y * y));
        // Alpha must be copied to red before it is overwritten with 255 below, or x would be lost.
        p[0] = p[3];
        p[2] = uint8_t(std::min(255.0f, std::trunc(255.0f * z)));
        p[3] = 255;
    }
}
