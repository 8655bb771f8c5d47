#include "Scripts/Game/promo/PromoFont.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using Cobblecart::PromoFont;

// A font file written field by field, big-endian.
struct PromoFontFile
{
    std::vector<std::uint8_t> bytes;
    PromoFontFile& I32(std::int32_t v)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<std::uint8_t>((static_cast<std::uint32_t>(v) >> shift) & 0xFF));
        return *this;
    }
    PromoFontFile& I16(std::int32_t v)
    {
        bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
        return *this;
    }
    PromoFontFile& Text(const char* text)
    {
        for (const char* c = text; *c != '\0'; ++c)
            bytes.push_back(static_cast<std::uint8_t>(*c));
        return *this;
    }
};

// Two digits in a version-2 chunk after a chunk the font skips; the "1" comes twice and the
// second one counts.
PromoFontFile DigitsFont()
{
    PromoFontFile f;
    f.I32(PromoFont::kMagic).I32(0);
    f.I32(0x494E464F).I32(3).Text("abc");
    f.I32(PromoFont::kFontChunk).I32(0).I16(2).I16(4).Text("Tiny").I16(0).I16(2).I16(3);
    f.I32('0').I16(0).I16(0).I16(10).I16(16).I16(12);
    f.I32('1').I16(99).I16(99).I16(1).I16(1).I16(1);
    f.I32(0x10031).I16(10).I16(0).I16(6).I16(14).I16(10);
    return f;
}

TEST(PromoFont, ReadsItsChunksAndKeepsTheLastGlyphOfACode)
{
    PromoFont font;
    ASSERT_TRUE(font.Load(DigitsFont().bytes, 64.0f, 32.0f));
    EXPECT_EQ("Tiny", font.get_Name());
    EXPECT_EQ(2, font.get_Spacing());
    EXPECT_EQ(12, font.get_Ascent());
    EXPECT_EQ(4, font.get_Descent());
    ASSERT_EQ(2u, font.get_Glyphs().size());
    const auto& one = font.get_Glyphs().at(u'1');
    EXPECT_EQ(10.0f, one.rect[0]);
    EXPECT_EQ(6.0f, one.rect[2]);
    EXPECT_FLOAT_EQ(16.0f / 64.0f, one.uv[2]);
    EXPECT_FLOAT_EQ(14.0f / 32.0f, one.uv[3]);
    EXPECT_EQ(10.0f, one.offset[1]);
}

TEST(PromoFont, RefusesATruncatedFileAndLoadsOthersWithoutGlyphs)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool loads;
        std::size_t glyphs;
    };
    const std::vector<std::uint8_t> whole = DigitsFont().bytes;
    const std::vector<std::uint8_t> truncated(whole.begin(), whole.end() - 3);
    PromoFontFile otherMagic;
    otherMagic.I32(0x12345678).I32(0);
    PromoFontFile version3;
    version3.I32(PromoFont::kMagic).I32(0).I32(PromoFont::kFontChunk).I32(0).I16(3);
    PromoFontFile version1;
    version1.I32(PromoFont::kMagic).I32(0).I32(PromoFont::kFontChunk).I32(0).I16(1).I16(0).I16(0).I16(0).I16(1).I16('7').I16(0).I16(0).I16(4).I16(4).I16(4);
    // An unread version leaves its size unskipped: the bytes after the version are the next
    // chunk header, here a version-1 chunk with one glyph.
    PromoFontFile version3ThenChunk;
    version3ThenChunk.I32(PromoFont::kMagic).I32(0).I32(PromoFont::kFontChunk).I32(1000).I16(3);
    version3ThenChunk.bytes.insert(version3ThenChunk.bytes.end(), version1.bytes.begin() + 8, version1.bytes.end());
    // A chunk skipped past the end ends the file; one of a negative size would be read again.
    PromoFontFile skipPastEnd = version1;
    skipPastEnd.I32(0x494E464F).I32(100).Text("abc");
    PromoFontFile negativeSize = version1;
    negativeSize.I32(0x494E464F).I32(-8);
    const Case cases[] = {{"truncated", truncated, false, 0}, {"other magic", otherMagic.bytes, true, 0}, {"unknown version", version3.bytes, true, 0},
        {"unknown version, then a chunk", version3ThenChunk.bytes, true, 1},
        {"version 1", version1.bytes, true, 1}, {"skip past the end", skipPastEnd.bytes, true, 1}, {"negative chunk size", negativeSize.bytes, false, 0}};
    for (const Case& c : cases)
    {
        PromoFont font;
        EXPECT_EQ(c.loads, font.Load(c.bytes, 32.0f, 32.0f)) << c.name;
        EXPECT_EQ(c.glyphs, font.get_Glyphs().size()) << c.name;
    }
}

TEST(PromoFont, CentresItsTextOnThePointAndSetsGlyphsSideBySide)
{
    PromoFont font;
    ASSERT_TRUE(font.Load(DigitsFont().bytes, 64.0f, 32.0f));
    EXPECT_EQ(10 + 2 + 6, font.MeasureText(u"01"));
    Cobblecart::PromoTextMesh mesh;
    ASSERT_TRUE(font.BuildTextMesh(u"01", 100.0f, 50.0f, 1.0f, mesh));
    ASSERT_EQ(8u * 3u, mesh.vertices.size());
    // Half of 18 to the left; the base line at ascent minus half the line.
    EXPECT_EQ(91.0f, mesh.vertices[0]);
    EXPECT_EQ(50.0f + (12 - 8) - 12, mesh.vertices[1]);
    EXPECT_EQ(1.0f, mesh.vertices[2]);
    // The second glyph starts after the first and the spacing.
    EXPECT_EQ(91.0f + 10 + 2, mesh.vertices[12]);
    EXPECT_EQ((std::vector<std::int32_t> {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}), mesh.triangles);
    EXPECT_FLOAT_EQ(1.0f, mesh.uvs[1]);
    // No characters: minus one spacing, and no quads.
    EXPECT_EQ(-2, font.MeasureText(u""));
    EXPECT_TRUE(font.BuildTextMesh(u"", 100.0f, 50.0f, 1.0f, mesh));
    EXPECT_TRUE(mesh.vertices.empty());
    EXPECT_FALSE(font.BuildTextMesh(u"02", 0, 0, 0, mesh));
    EXPECT_TRUE(mesh.vertices.empty());
}

TEST(PromoFont, RoundsAnOddHalfWidthTowardsTheLeft)
{
    // One glyph 7 pixels wide and 5 high, 3 of them above the base line.
    PromoFontFile f;
    f.I32(PromoFont::kMagic).I32(0).I32(PromoFont::kFontChunk).I32(0).I16(1).I16(0).I16(0).I16(0).I16(1).I16('7').I16(0).I16(0).I16(7).I16(5).I16(3);
    PromoFont font;
    ASSERT_TRUE(font.Load(f.bytes, 32.0f, 32.0f));
    Cobblecart::PromoTextMesh mesh;
    ASSERT_TRUE(font.BuildTextMesh(u"7", 100.0f, 50.0f, 0.0f, mesh));
    EXPECT_EQ(97.0f, mesh.vertices[0]);
    // Ascent 3, descent 2: the base line is 3 - (5 >> 1) below the point, the top 3 above it.
    EXPECT_EQ(50.0f + (3 - 2) - 3, mesh.vertices[1]);
}
}
