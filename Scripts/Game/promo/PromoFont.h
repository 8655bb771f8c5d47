#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The promotion panel's small bitmap font: a glyph atlas image and a chunked big-endian font
// file ("PFNX" header, a "FONT" chunk of glyph records) read here, and the quads of a text
// centred on a point.
namespace Cobblecart
{
// A frame of an atlas: its texture corners (uMin, vMin, uMax, vMax, measured from the top-left
// corner), its pixel rectangle and its offset.
struct PromoFrameInfo
{
    float uv[4] = {0, 0, 0, 0};
    float rect[4] = {0, 0, 0, 0};
    float offset[2] = {0, 0};
    // The sheet the frame is on, in content order.
    std::int32_t sheet = 0;
};

PromoFrameInfo MakePromoFrame(float x, float y, float width, float height, float offsetX, float offsetY, float textureWidth, float textureHeight);

// The quads of a text: four corners each, counter-clockwise from the top-left in panel space.
struct PromoTextMesh
{
    std::vector<float> vertices; // x, y, z per corner
    std::vector<float> uvs;      // u, v per corner
    std::vector<std::int32_t> triangles;
};

class PromoFont
{
public:
    static constexpr std::int32_t kMagic = 0x50464E58;     // "PFNX"
    static constexpr std::int32_t kFontChunk = 0x464F4E54; // "FONT"

    // Reads the font file against an atlas of the size. False for a file that ends inside a
    // record or has a chunk of negative size; a file without the header magic loads with no
    // glyphs, and a skipped chunk running past the end ends the file.
    bool Load(const std::vector<std::uint8_t>& bytes, float textureWidth, float textureHeight);
    // The text's quads centred on (x, y); false (and no mesh) when a character has no glyph.
    bool BuildTextMesh(const std::u16string& text, float x, float y, float z, PromoTextMesh& out) const;
    std::int32_t MeasureText(const std::u16string& text) const;

    const std::string& get_Name() const { return m_Name; }
    std::int32_t get_Spacing() const { return m_Spacing; }
    std::int32_t get_Ascent() const { return m_Ascent; }
    std::int32_t get_Descent() const { return m_Descent; }
    const std::map<char16_t, PromoFrameInfo>& get_Glyphs() const { return m_Glyphs; }

    static std::int32_t CombineInt32(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d);

private:
    std::int32_t ReadInt32();
    std::int32_t ReadInt16();
    std::int64_t RemainingBytes() const { return static_cast<std::int64_t>(m_Data.size()) - m_Position; }

    std::int64_t m_Position = 0;
    std::vector<std::uint8_t> m_Data;
    std::string m_Name;
    std::int32_t m_Spacing = 0;
    std::int32_t m_Ascent = 0;
    std::int32_t m_Descent = 0;
    std::map<char16_t, PromoFrameInfo> m_Glyphs;
};
}
