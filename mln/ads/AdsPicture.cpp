/*
 * Paints small pictures straight into a layer's pixel array. The glyphs and digits are made of
 * fill() rectangles, and fill() and blit() blend pixel by pixel through over(), so the clipping in
 * those two loops covers the rest. No state is kept between calls; what is painted later lies on
 * top.
 */
#include "mln/ads/AdsPicture.h"

#include <algorithm>
#include <cstdlib>

namespace mln::ads::picture
{
uint32_t over(uint32_t d, uint32_t s)
{
    const uint32_t a = s >> 24;
    if (a == 255)
        return s;
    // Zero alpha alone does not mean nothing to draw: a premultiplied pixel with alpha 0 and some
    // colour adds that colour to the destination.
    if (a == 0 && (s & 0xFFFFFFu) == 0)
        return d;
    const uint32_t k = 255 - a;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        // The source is already scaled by its alpha, so it is added as it is and just the
        // destination is scaled; 127 rounds to the nearest. Source 128 at alpha 128 over 255 gives
        // 128 + (255 * 127 + 127) / 255 = 255.
        const uint32_t c = ((s >> shift) & 0xFF) + (((d >> shift) & 0xFF) * k + 127) / 255;
        // A channel larger than its alpha can pass 255 and would spill into the next channel.
        out |= std::min<uint32_t>(c, 255) << shift;
    }
    return out;
}

void fill(plat::LayerImage& image, int x, int y, int width, int height, uint32_t argb)
{
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min<int>(int(image.width), x + width), y1 = std::min<int>(int(image.height), y + height);
    for (int py = y0; py < y1; ++py)
    {
        uint32_t* row = image.pixels.data() + size_t(py) * image.width;
        for (int px = x0; px < x1; ++px)
            row[px] = over(row[px], argb);
    }
}

void blit(plat::LayerImage& image, int x, int y, int width, int height, const uint32_t* pixels, uint32_t sourceWidth, uint32_t sourceHeight)
{
    if (width <= 0 || height <= 0 || sourceWidth == 0 || sourceHeight == 0 || pixels == nullptr)
        return;
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min<int>(int(image.width), x + width), y1 = std::min<int>(int(image.height), y + height);
    for (int py = y0; py < y1; ++py)
    {
        // Staying below height keeps sy below sourceHeight, and 64 bits hold the product. With 2
        // source rows on 5, rows 0 to 2 take row 0 and rows 3 and 4 take row 1.
        const uint32_t sy = uint32_t((int64_t(py - y) * sourceHeight) / height);
        const uint32_t* source = pixels + size_t(sy) * sourceWidth;
        uint32_t* row = image.pixels.data() + size_t(py) * image.width;
        for (int px = x0; px < x1; ++px)
            row[px] = over(row[px], source[(int64_t(px - x) * sourceWidth) / width]);
    }
}

void closeGlyph(plat::LayerImage& image, int x, int y, int size)
{
    fill(image, x, y, size, size, 0xC0202020u);
    const int inset = size / 4, thickness = std::max(1, size / 12);
    for (int i = inset; i < size - inset; ++i)
    {
        fill(image, x + i - thickness / 2, y + i - thickness / 2, thickness, thickness, 0xFFFFFFFFu);
        fill(image, x + size - 1 - i - thickness / 2, y + i - thickness / 2, thickness, thickness, 0xFFFFFFFFu);
    }
}

void skipGlyph(plat::LayerImage& image, int x, int y, int size)
{
    fill(image, x, y, size, size, 0xC0202020u);
    // Size 24 gives half 6: 13 rows whose width grows from 1 to 7 and shrinks back to 1.
    const int inset = size / 4, half = std::max(1, (size - 2 * inset) / 2);
    // Two triangles pointing right.
    for (int arrow = 0; arrow < 2; ++arrow)
        for (int i = 0; i <= 2 * half; ++i)
            fill(image, x + inset + arrow * half, y + inset + i, half - std::abs(i - half) + 1, 1, 0xFFFFFFFFu);
}

void text(plat::LayerImage& image, int x, int y, int block, const std::string& digits)
{
    // Rows of 3 bits, top first.
    static const uint8_t kGlyphs[11][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
        {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {0, 2, 0, 2, 0}};
    int left = x;
    for (const char c : digits)
    {
        // Unknown characters draw nothing but still take a cell of 4 blocks, gap included.
        const int glyph = c == ':' ? 10 : (c >= '0' && c <= '9') ? c - '0'
                                                                 : -1;
        if (glyph >= 0)
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (kGlyphs[glyph][row] & (4 >> col))
                        fill(image, left + col * block, y + row * block, block, block, 0xFFFFFFFFu);
        left += 4 * block;
    }
}
}
