/*
 * Parses a glyph file into frames and lays out text as textured quads. Load walks the bytes
 * through ReadInt32 and ReadInt16, which advance one shared position and throw when too few bytes
 * remain; Load turns the throw into false. The glyph map, spacing, ascent and descent it fills are
 * what MeasureText and BuildTextMesh read, so Load comes first. BuildTextMesh centres with
 * MeasureText, so both must advance by the same widths and spacing.
 */
#include "Scripts/Game/promo/PromoFont.h"

#include <algorithm>
#include <stdexcept>

namespace Cobblecart
{
// With a texture size that is not positive, the texture corners stay 0 instead of being divided by
// it.
PromoFrameInfo MakePromoFrame(float x, float y, float width, float height, float offsetX, float offsetY, float textureWidth, float textureHeight)
{
    PromoFrameInfo frame;
    frame.rect[0] = x;
    frame.rect[1] = y;
    frame.rect[2] = width;
    frame.rect[3] = height;
    frame.offset[0] = offsetX;
    frame.offset[1] = offsetY;
    if (textureWidth > 0.0f && textureHeight > 0.0f)
    {
        frame.uv[0] = x / textureWidth;
        frame.uv[1] = y / textureHeight;
        frame.uv[2] = (x + width) / textureWidth;
        frame.uv[3] = (y + height) / textureHeight;
    }
    return frame;
}

std::int32_t PromoFont::CombineInt32(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d)
{
    return static_cast<std::int32_t>((std::uint32_t(a) << 24) | (std::uint32_t(b) << 16) | (std::uint32_t(c) << 8) | std::uint32_t(d));
}

std::int32_t PromoFont::ReadInt32()
{
    if (RemainingBytes() < 4)
        throw std::out_of_range("font file ends inside a value");
    const std::size_t at = static_cast<std::size_t>(m_Position);
    m_Position += 4;
    return CombineInt32(m_Data[at], m_Data[at + 1], m_Data[at + 2], m_Data[at + 3]);
}

std::int32_t PromoFont::ReadInt16()
{
    if (RemainingBytes() < 2)
        throw std::out_of_range("font file ends inside a value");
    const std::size_t at = static_cast<std::size_t>(m_Position);
    m_Position += 2;
    // The cast to 16 bits brings back the sign: FF FF reads as -1, not 65535.
    return static_cast<std::int16_t>((std::uint16_t(m_Data[at]) << 8) | m_Data[at + 1]);
}

bool PromoFont::Load(const std::vector<std::uint8_t>& bytes, float textureWidth, float textureHeight)
{
    m_Data = bytes;
    m_Position = 0;
    try
    {
        if (ReadInt32() != kMagic)
            return true;
        ReadInt32();
        while (RemainingBytes() > 0)
        {
            const std::int32_t tag = ReadInt32();
            const std::int32_t size = ReadInt32();
            if (tag != kFontChunk)
            {
                // A chunk running past the end ends the file; a negative size would read
                // the same bytes again.
                if (size < 0)
                    throw std::out_of_range("chunk of a negative size");
                m_Position += std::min<std::int64_t>(size, RemainingBytes());
                continue;
            }
            const std::int32_t version = ReadInt16();
            if (version != 1 && version != 2)
                continue;
            const std::int32_t nameLength = ReadInt16();
            if (nameLength > 0)
            {
                if (RemainingBytes() < nameLength)
                    throw std::out_of_range("font name past the end");
                m_Name.assign(reinterpret_cast<const char*>(m_Data.data() + m_Position), static_cast<std::size_t>(nameLength));
                m_Position += nameLength;
            }
            ReadInt16();
            m_Spacing = ReadInt16();
            const std::int32_t count = ReadInt16();
            for (std::int32_t i = 0; i < count; ++i)
            {
                const std::int32_t code = version == 1 ? ReadInt16() : ReadInt32();
                const std::int32_t x = ReadInt16();
                const std::int32_t y = ReadInt16();
                const std::int32_t width = ReadInt16();
                const std::int32_t height = ReadInt16();
                const std::int32_t yOffset = ReadInt16();
                // yOffset runs from the glyph's top to the base line, so a glyph of height 16 and
                // yOffset 12 gives ascent 12 and descent 4; the font takes the largest of each.
                m_Ascent = std::max(m_Ascent, yOffset);
                m_Descent = std::max(m_Descent, height - yOffset);
                // Only the low 16 bits of the code are the key, so 0x10031 lands on "1" and
                // replaces an earlier glyph there.
                m_Glyphs[static_cast<char16_t>(code & 0xFFFF)] = MakePromoFrame(float(x), float(y), float(width), float(height), 0.0f, float(yOffset), textureWidth, textureHeight);
            }
        }
        return true;
    }
    catch (const std::exception&)
    {
        m_Glyphs.clear();
        return false;
    }
}

// A character without a glyph adds no width but still counts for spacing. "01" with widths 10 and
// 6 and spacing 2 gives 16 + 2 = 18.
std::int32_t PromoFont::MeasureText(const std::u16string& text) const
{
    std::int32_t width = 0;
    for (char16_t c : text)
        if (const auto it = m_Glyphs.find(c); it != m_Glyphs.end())
            width += static_cast<std::int32_t>(it->second.rect[2]);
    // An empty text measures minus one spacing.
    width += (static_cast<std::int32_t>(text.size()) - 1) * m_Spacing;
    return width;
}

bool PromoFont::BuildTextMesh(const std::u16string& text, float x, float y, float z, PromoTextMesh& out) const
{
    out = PromoTextMesh {};
    // The halving is done on the integer: width 7 gives 3, so text centred on 100 starts at 97.
    float penX = x - static_cast<float>(MeasureText(text) >> 1);
    // With ascent 12 and descent 4 the base line is 12 - 8 = 4 past y, which puts the line's
    // middle on y.
    const float baseY = y + static_cast<float>(m_Ascent - ((m_Ascent + m_Descent) >> 1));
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const auto it = m_Glyphs.find(text[i]);
        if (it == m_Glyphs.end())
        {
            // Quads of earlier characters are dropped, so the caller never gets part of a text.
            out = PromoTextMesh {};
            return false;
        }
        const PromoFrameInfo& glyph = it->second;
        const float left = penX - glyph.offset[0];
        const float top = baseY - glyph.offset[1];
        const float w = glyph.rect[2];
        const float h = glyph.rect[3];
        const float corners[4][2] = {{left, top}, {left + w, top}, {left + w, top + h}, {left, top + h}};
        // Frame v counts from the top of the image; 1 - v makes it count from the bottom.
        const float uvs[4][2] = {{glyph.uv[0], 1 - glyph.uv[1]}, {glyph.uv[2], 1 - glyph.uv[1]}, {glyph.uv[2], 1 - glyph.uv[3]}, {glyph.uv[0], 1 - glyph.uv[3]}};
        for (int k = 0; k < 4; ++k)
        {
            out.vertices.insert(out.vertices.end(), {corners[k][0], corners[k][1], z});
            out.uvs.insert(out.uvs.end(), {uvs[k][0], uvs[k][1]});
        }
        // Every earlier character added exactly four corners, as a missing glyph returns at once,
        // so this is the index of the quad's first corner.
        const std::int32_t b = static_cast<std::int32_t>(4 * i);
        out.triangles.insert(out.triangles.end(), {b, b + 1, b + 2, b + 2, b + 3, b});
        penX += w + static_cast<float>(m_Spacing);
    }
    return true;
}
}
