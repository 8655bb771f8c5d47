#include "Modules/TextRendering/TextMeshGenerator.h"

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/TextMeshCache.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectTesting.h"
#include "Runtime/Misc/LogCaptureTesting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace TextRendering;

// A bitmap font of size 10: 'A' is 10 wide, the space 5 (tab stops every 20 at tab size 4);
// ascent 8, descent -2, line spacing 12.
class TextMeshGeneratorTests : public ObjectSystemTest
{
protected:
    void RegisterManagers() override
    {
        NamedObject::RegisterClass();
        RegisterObjectClass<Font>(128, "Font");
    }

    void SetUp() override
    {
        ObjectSystemTest::SetUp();
        font = CreateObjectOfType<Font>();
        font->m_FontSize = 10;
        font->m_LineSpacing = 12;
        FontPrivate& p = font->GetPrivate();
        p.m_Ascent = 8;
        p.m_Descent = -2;
        AddCharacterInfo(p, Rectf(0, 0, 1, 1), Rectf(0, -8, 10, -10), 10, 'A', false, 0, 0, 1.0f);
        AddCharacterInfo(p, Rectf(0, 0, 0, 0), Rectf(0, 0, 0, 0), 5, ' ', false, 0, 0, 1.0f);
        settings.extents = Vector2f(0, 1000);
    }

    // Prepares and generates; answers what Generate answered.
    bool Generate(const std::string& text)
    {
        units.assign(text.begin(), text.end());
        sink.resize_initialized(units.size() * 4 + 4);
        generator = std::make_unique<TextMeshGenerator>(units.data(), int(units.size()), font->GetPrivate(),
            ColorRGBA32(255, 255, 255, 255), settings, sink);
        EXPECT_TRUE(generator->Prepare());
        return generator->Generate();
    }

    Font* font = nullptr;
    TextGeneratorSettings settings;
    std::vector<uint16_t> units;
    dynamic_array<UIVertex> sink {kMemTempAlloc};
    std::unique_ptr<TextMeshGenerator> generator;
};

TEST_F(TextMeshGeneratorTests, AnEmptyTextIsOneCollapsedLine)
{
    EXPECT_TRUE(Generate(""));
    EXPECT_EQ(4, generator->GetVertexCount());
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_FLOAT_EQ(0, sink[size_t(k)].position.x);
        EXPECT_FLOAT_EQ(8, sink[size_t(k)].position.y);
    }
    EXPECT_TRUE(generator->GetIndices(0).empty());
    ASSERT_EQ(1u, generator->GetLines().size());
    const Rectf rect = generator->GetTextRect();
    EXPECT_FLOAT_EQ(0, rect.y);
    EXPECT_FLOAT_EQ(0, rect.width);
    EXPECT_FLOAT_EQ(10, rect.height);
}

TEST_F(TextMeshGeneratorTests, TabsGoToTheNextStopEvenFromAStop)
{
    const struct
    {
        const char* text;
        int tab;
        float advance;
        float after;
    } cases[] = {
        {"\t", 0, 20, 20},
        {"A\t", 1, 10, 20},
        {"AA\t", 2, 20, 40},
        {"\t\t", 1, 20, 40},
    };
    for (const auto& c : cases)
    {
        EXPECT_TRUE(Generate(c.text)) << c.text;
        EXPECT_FLOAT_EQ(c.advance, generator->GetAdvances()[size_t(c.tab)]) << c.text;
        EXPECT_FLOAT_EQ(c.after, generator->GetCursorPositions()[size_t(c.tab) + 1].x) << c.text;
    }
}

TEST_F(TextMeshGeneratorTests, WrappingBreaksBeforeAWordOrInsideOneThatCannotFit)
{
    // The second word moves down whole; a word wider than the box breaks before its fourth
    // letter and does not fit.
    const struct
    {
        const char* text;
        float width;
        bool fits;
        int firstOfSecondLine;
    } cases[] = {
        {"A A", 20, true, 2},
        {"AAAAAA", 35, false, 3},
    };
    for (const auto& c : cases)
    {
        settings.extents.x = c.width;
        EXPECT_EQ(c.fits, Generate(c.text)) << c.text;
        const std::vector<Vector2f>& cursor = generator->GetCursorPositions();
        EXPECT_FLOAT_EQ(0, cursor[size_t(c.firstOfSecondLine)].x) << c.text;
        EXPECT_GT(cursor[size_t(c.firstOfSecondLine)].y, cursor[0].y) << c.text;
        ASSERT_EQ(2u, generator->GetLines().size()) << c.text;
        EXPECT_EQ(c.firstOfSecondLine, generator->GetLines()[1].startCharIdx) << c.text;
    }
}

TEST_F(TextMeshGeneratorTests, KerningAppliesAcrossASpace)
{
    const struct
    {
        const char* text;
        bool kerned;
        int size;
        float secondGlyphX, end;
    } cases[] = {
        {"AA", true, 0, 7, 17},
        // Spaces do not reset the previous glyph.
        {"A A", true, 0, 12, 22},
        {"A A", false, 0, 15, 25},
    };
    for (const auto& c : cases)
    {
        font->GetPrivate().m_KerningValues.clear();
        if (c.kerned)
            font->GetPrivate().m_KerningValues.push_back(KerningPair {'A', 'A', -3});
        settings.fontSize = c.size;
        EXPECT_TRUE(Generate(c.text)) << c.text;
        const int second = int(std::string(c.text).size()) - 1;
        EXPECT_FLOAT_EQ(c.secondGlyphX, sink[size_t(4 * second)].position.x) << c.text << " size " << c.size;
        EXPECT_FLOAT_EQ(c.end, generator->GetCursorPositions()[size_t(second) + 1].x) << c.text << " size " << c.size;
    }
}

TEST_F(TextMeshGeneratorTests, TheCharactersOfATagCollapseAndKeepTheirPlaceInTheNumbering)
{
    settings.richText = true;
    const std::string text = "<color=red>A</color>";
    EXPECT_TRUE(Generate(text));
    const int glyph = 11;
    EXPECT_EQ(4 * int(text.size()) + 4, generator->GetVertexCount());
    for (int i = 0; i < int(text.size()); ++i)
    {
        if (i == glyph)
            continue;
        EXPECT_FLOAT_EQ(0, generator->GetAdvances()[size_t(i)]) << i;
        for (int v = 1; v < 4; ++v)
            EXPECT_EQ(sink[size_t(4 * i)].position, sink[size_t(4 * i + v)].position) << i;
    }
    EXPECT_FLOAT_EQ(10, generator->GetAdvances()[size_t(glyph)]);
    const std::vector<uint16_t> indices = {45, 46, 44, 46, 47, 44};
    EXPECT_EQ(indices, generator->GetIndices(0));
    const ColorRGBA32 red = sink[size_t(4 * glyph)].color;
    EXPECT_EQ(255, red.r);
    EXPECT_EQ(0, red.g);
    EXPECT_EQ(0, red.b);
    // The closing tag's characters sit where the glyph ended.
    EXPECT_FLOAT_EQ(10, sink[size_t(4 * (glyph + 1))].position.x);
}

TEST(TextMeshGeneratorAnchors, TheAnchorOffsetPlacesTheTextInItsBoxAroundThePivot)
{
    // A 100 x 40 box; the text's rectangle starts 2 below the origin and is 10 high.
    const Vector2f box(100, 40);
    const Rectf rect(0, 2, 30, 10);
    const struct
    {
        int anchor;
        Vector2f pivot;
        bool snap;
        float x, y;
    } cases[] = {
        {0, Vector2f(0, 1), false, 0, -2},
        {1, Vector2f(0, 1), false, 50, -2},
        {2, Vector2f(0, 1), false, 100, -2},
        {4, Vector2f(0, 1), false, 50, 13},
        {8, Vector2f(0, 1), false, 100, 28},
        {9, Vector2f(0, 1), false, 0, 0},
        // The pivot moves the box: half of it left and half of it up.
        {0, Vector2f(0.5f, 0.5f), false, -50, -22},
        {4, Vector2f(0.25f, 1), true, 25, 13},
        {4, Vector2f(0.005f, 1), true, 50, 13},
        {4, Vector2f(0.005f, 1), false, 49.5f, 13},
    };
    for (const auto& c : cases)
    {
        const Vector3f offset = TextMeshGenerator::CalculateAnchorOffset(box, rect, c.anchor, c.pivot, c.snap);
        EXPECT_FLOAT_EQ(c.x, offset.x) << "anchor " << c.anchor << " pivot " << c.pivot.x << ", " << c.pivot.y;
        EXPECT_FLOAT_EQ(c.y, offset.y) << "anchor " << c.anchor << " pivot " << c.pivot.x << ", " << c.pivot.y;
        EXPECT_FLOAT_EQ(0, offset.z);
    }
}

TEST_F(TextMeshGeneratorTests, AMaterialPastTheEighthWarnsAndDrawsWithTheFirst)
{
    ScopedLogCapture logs;
    EXPECT_TRUE(Generate("<material=9>A</material><material=2>A</material>"));
    EXPECT_EQ(std::vector<std::string> {"Only 8 materials are allowed per TextMesh."}, logs.Messages());
    EXPECT_EQ(3, generator->GetMaterialCount());
    // The first 'A' (index 12) goes to material 0, the second (index 36) to material 2.
    const std::vector<uint16_t> first = {49, 50, 48, 50, 51, 48};
    EXPECT_EQ(first, generator->GetIndices(0));
    const std::vector<uint16_t> second = {145, 146, 144, 146, 147, 144};
    EXPECT_EQ(second, generator->GetIndices(2));
}

TEST_F(TextMeshGeneratorTests, ATooLongTextIsCutToTheLargestThatSixteenBitIndicesHold)
{
    ScopedLogCapture logs;
    const struct
    {
        int length;
        int kept;
        size_t errors;
    } cases[] = {{16382, 16382, 0}, {16383, 16382, 1}};
    for (const auto& c : cases)
    {
        logs.Clear();
        Generate(std::string(size_t(c.length), 'A'));
        EXPECT_EQ(c.kept, generator->GetCharacterCount()) << c.length;
        ASSERT_EQ(c.errors, logs.Errors().size()) << c.length;
        if (c.errors != 0)
        {
            EXPECT_EQ("String too long for TextMeshGenerator. Cutting off characters.", logs.Errors()[0]);
        }
    }
}

// A rich-text size past the largest font size, even past what an int holds once scaled, lays the
// line out as the largest size does; it never turns over into a negative size. (The sizes have one
// length, so the tags take the same characters.)
TEST_F(TextMeshGeneratorTests, ASizePastTheLargestIsTheLargest)
{
    const auto layout = [&](const std::string& text) {
        Generate(text);
        std::vector<float> ys;
        for (int k = 0; k < generator->GetVertexCount(); ++k)
            ys.push_back(sink[size_t(k)].position.y);
        ys.push_back(generator->GetTextRect().height);
        return ys;
    };
    for (const float scale : {1.0f, 4.0f})
    {
        settings.scaleFactor = scale;
        const std::vector<float> largest = layout("<size=0000000500>A</size>");
        EXPECT_GT(largest.back(), 100) << scale;
        EXPECT_EQ(largest, layout("<size=0000000501>A</size>")) << scale;
        EXPECT_EQ(largest, layout("<size=2147483647>A</size>")) << scale;
        EXPECT_EQ(largest, layout("<size=0600000000>A</size>")) << scale;
    }
}
}

namespace
{
// Two lines "AB" and "CD" of the fixture's font (line spacing 12): each line's cursor positions
// start at x 0 and step by 10; the newline's position ends the first line.
TEST_F(TextMeshGeneratorTests, TheCursorIndexAtAPointIsTheNearestPositionOnItsLine)
{
    CachedTextMesh entry;
    entry.font = font->GetInstanceID();
    entry.text = {'A', 'B', '\n', 'C', 'D'};
    entry.cursorPositions = {{0, 0}, {10, 0}, {20, 0}, {0, 12}, {10, 12}, {20, 12}};
    const struct
    {
        float x, y;
        int index;
    } cases[] = {
        // Left of a line's first character: that character.
        {-5, 5, 0},
        {-5, 17, 3},
        // Right of a line's last character: the line's last position.
        {100, 5, 2},
        {100, 17, 5},
        // Inside a line: the position whose half-way marks hold the point.
        {4, 5, 0},
        {6, 5, 1},
        {14, 17, 4},
        {16, 17, 5},
        // Above every line and below every line.
        {5, -50, 0},
        {5, 100, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.index, GetTextRenderingModule().GetCursorIndexAtPosition(entry, Rectf(0, 0, 0, 0), Vector2f(c.x, c.y))) << c.x << ", " << c.y;
}
}
