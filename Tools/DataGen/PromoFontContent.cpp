/*
 * Renders the badge font's characters with FreeType into one row of equal cells and writes two
 * files: a binary font description and the PNG picture it refers to. One loop fills both halves,
 * painting a glyph's pixels and appending its record, so the two share the same cell positions.
 * The records gather in their own string because their count and length are written ahead of them.
 * Both files are added at the very end, so a failure leaves the caller's list as it was and sets
 * the error text.
 */
#include "Tools/DataGen/art/PromoFontContent.h"

#include "Content/Manifest/services/Promo.h"
#include "Content/Manifest/engine/Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cstdint>

namespace
{
// Highest byte first, so 1 becomes 00 00 00 01. The cast to unsigned keeps the shift well defined
// for a negative value.
void PromoFontPut32(std::string& out, std::int32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((static_cast<std::uint32_t>(value) >> shift) & 0xFF);
}

// Highest byte first as well, keeping the low 16 bits: 300 becomes 01 2C, and a negative number
// goes out in two's complement.
void PromoFontPut16(std::string& out, std::int32_t value)
{
    out += static_cast<char>((value >> 8) & 0xFF);
    out += static_cast<char>(value & 0xFF);
}
}

bool MakePromoFontFiles(std::vector<std::pair<std::string, std::string>>& files, std::string& error)
{
    namespace Promo = Manifest::Promo;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
    {
        error = "FreeType does not start";
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, Manifest::Text::kBoldFontFile, 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, Promo::kBadgeFontPixels) != 0)
    {
        // Closing the library also frees a face that opened but refused the size.
        FT_Done_FreeType(library);
        error = std::string("cannot read ") + Manifest::Text::kBoldFontFile;
        return false;
    }
    const std::string characters = Promo::kBadgeFontCharacters;
    // Two spare pixels on each side of a glyph: the outline takes one and the other stays clear,
    // so neighbouring cells never touch.
    const int cell = Promo::kBadgeFontPixels + 4;
    const int width = cell * static_cast<int>(characters.size());
    const int height = cell;
    // White glyphs with a dark outline, straight alpha.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 4), 0);
    std::string glyphs;
    int count = 0;
    for (std::size_t i = 0; i < characters.size(); ++i)
    {
        // A character that does not load leaves its cell empty and adds no record. The others keep
        // their places, since a cell's position comes from i and not from count.
        if (FT_Load_Char(face, static_cast<unsigned char>(characters[i]), FT_LOAD_RENDER) != 0)
            continue;
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        const int left = static_cast<int>(i) * cell + 2;
        const int top = 2;
        const int glyphWidth = std::min(static_cast<int>(bitmap.width), cell - 4);
        const int glyphHeight = std::min(static_cast<int>(bitmap.rows), cell - 4);
        for (int y = -1; y <= glyphHeight; ++y)
            for (int x = -1; x <= glyphWidth; ++x)
            {
                // The outline is the glyph's coverage spread by one pixel.
                int cover = 0, spread = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                    {
                        const int sx = x + dx, sy = y + dy;
                        // Neighbours outside the bitmap count as no coverage. Rows are stepped by
                        // pitch, which can be wider than the glyph.
                        if (sx >= 0 && sy >= 0 && sx < glyphWidth && sy < glyphHeight)
                            spread = std::max(spread, int(bitmap.buffer[sy * bitmap.pitch + sx]));
                    }
                if (x >= 0 && y >= 0 && x < glyphWidth && y < glyphHeight)
                    cover = bitmap.buffer[y * bitmap.pitch + x];
                std::uint8_t* p = &pixels[static_cast<std::size_t>(((top + y) * width + left + x) * 4)];
                // Coverage 0 gives the dark 40 of the outline, 128 gives 147 and 255 gives full
                // white.
                const int light = 40 + (215 * cover) / 255;
                p[0] = p[1] = p[2] = static_cast<std::uint8_t>(light);
                p[3] = static_cast<std::uint8_t>(std::max(cover, spread));
            }
        PromoFontPut16(glyphs, static_cast<unsigned char>(characters[i]));
        // The rectangle is that of the glyph alone, without the outline pixel around it.
        PromoFontPut16(glyphs, left);
        PromoFontPut16(glyphs, top);
        PromoFontPut16(glyphs, glyphWidth);
        PromoFontPut16(glyphs, glyphHeight);
        PromoFontPut16(glyphs, face->glyph->bitmap_top);
        ++count;
    }
    // The bitmap belongs to the face, so this waits until the pixels and measures are copied out.
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    std::string font;
    PromoFontPut32(font, 0x50464E58);
    PromoFontPut32(font, 0);
    std::string chunk;
    PromoFontPut16(chunk, 1);
    const std::string name = Promo::kBadgeFontName;
    PromoFontPut16(chunk, static_cast<std::int32_t>(name.size()));
    chunk += name;
    PromoFontPut16(chunk, 0);
    PromoFontPut16(chunk, Promo::kBadgeFontSpacing);
    PromoFontPut16(chunk, count);
    chunk += glyphs;
    PromoFontPut32(font, 0x464F4E54);
    PromoFontPut32(font, static_cast<std::int32_t>(chunk.size()));
    font += chunk;

    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer the call just reports the size needed; the second call writes.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr) == 0)
    {
        error = "the badge font's picture cannot be written";
        return false;
    }
    std::string png(size, '\0');
    png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), 0, nullptr);
    png.resize(size);
    files.emplace_back(Promo::kBadgeFontFile, font);
    files.emplace_back(Promo::kBadgeFontImage, png);
    return true;
}
