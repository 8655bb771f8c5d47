/*
 * Checks the tag parser and the format stack with short marked-up strings, which all go through
 * ParseText. The first two tests compare the resulting change lists, first by position, length and
 * flags, then by parsed values. The others feed such lists to a FormatStack and look at its top
 * entry after pushes and pops.
 */
#include "Modules/TextRendering/RichText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace TextRendering;

// Widens each char to one 16-bit unit, which suits the ASCII inputs here and makes string offsets
// equal to startIndex.
FormatChangeList ParseText(const std::string& text)
{
    std::vector<uint16_t> units(text.begin(), text.end());
    FormatChangeList changes(kMemTempAlloc);
    RichText::Parse(units.data(), int(units.size()), changes);
    return changes;
}

struct Expected
{
    int start, length, flags;
};

TEST(RichText, TagsBecomeFormatChangesInTextOrder)
{
    const struct
    {
        const char* text;
        // Empty where no tag is recognised, and also where nesting fails: in the b case with a
        // space only the closing tag is recognised, so the list is dropped.
        std::vector<Expected> changes;
    } cases[] = {
        {"<size=20>a</size>", {{0, 9, kFormatSize}, {10, 7, kFormatSize | kFormatClosing}}},
        {"<B>bold</B>", {{0, 3, kFormatBold}, {7, 4, kFormatBold | kFormatClosing}}},
        {"<b >x</b>", {}},
        {"<b>a</i>", {}},
        {"<x>", {}},
        {"<quad>", {{0, 6, kFormatQuad}, {0, 0, kFormatQuad | kFormatClosing}}},
        {"<quad x=0.5 width=2>", {{0, 20, kFormatQuad}, {0, 0, kFormatQuad | kFormatClosing}}},
        {"a <i>b <b>c</b></i>", {{2, 3, kFormatItalic}, {7, 3, kFormatBold}, {11, 4, kFormatBold | kFormatClosing}, {15, 4, kFormatItalic | kFormatClosing}}},
        {"<unknown>text", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const FormatChangeList changes = ParseText(c.text);
        // Has to end the test on a mismatch, since the loop below indexes both lists up to
        // changes.size().
        ASSERT_EQ(c.changes.size(), changes.size());
        for (size_t i = 0; i < changes.size(); ++i)
        {
            EXPECT_EQ(c.changes[i].start, changes[i].startIndex) << i;
            EXPECT_EQ(c.changes[i].length, changes[i].length) << i;
            EXPECT_EQ(c.changes[i].flags, changes[i].flags) << i;
        }
    }
}

TEST(RichText, ValuesOfColourSizeAndQuads)
{
    FormatChangeList changes = ParseText("<size=20>a</size>");
    ASSERT_EQ(2u, changes.size());
    EXPECT_EQ(20, changes[0].size);

    // Alpha is 255 unless the text gives it. Two digits, as in #12, are no valid form, so Parse
    // falls back to opaque white.
    const struct
    {
        const char* text;
        uint8_t r, g, b, a;
    } colours[] = {
        {"<color=red>x</color>", 255, 0, 0, 255},
        {"<color=#12>x</color>", 255, 255, 255, 255},
        {"<color='#00ff00'>x</color>", 0, 255, 0, 255},
        {"<color=#f80>x</color>", 255, 136, 0, 255},
        {"<color=#11223344>x</color>", 0x11, 0x22, 0x33, 0x44},
    };
    for (const auto& c : colours)
    {
        SCOPED_TRACE(c.text);
        changes = ParseText(c.text);
        ASSERT_EQ(2u, changes.size());
        EXPECT_EQ(kFormatColor, changes[0].flags);
        EXPECT_EQ(c.r, changes[0].color.r);
        EXPECT_EQ(c.g, changes[0].color.g);
        EXPECT_EQ(c.b, changes[0].color.b);
        EXPECT_EQ(c.a, changes[0].color.a);
    }

    // The material attribute adds its flag to the quad's, while x and width only fill their
    // fields. The second change is the quad's own closing one.
    changes = ParseText("<quad x=0.5 width=2 material=3>");
    ASSERT_EQ(2u, changes.size());
    EXPECT_FLOAT_EQ(0.5f, changes[0].quadX);
    EXPECT_FLOAT_EQ(2.0f, changes[0].quadWidth);
    EXPECT_EQ(kFormatQuad | kFormatMaterial, changes[0].flags);
    EXPECT_EQ(3, changes[0].material);
}

TEST(RichText, TheFormatStackPushesAndPopsTheTagsValues)
{
    FormatStack stack(ColorRGBA32(1, 2, 3, 4), 16, 0);
    const FormatChangeList changes = ParseText("<b><size=30><color=blue>x</color></size></b>");
    ASSERT_EQ(6u, changes.size());
    stack.Apply(changes[0]);
    stack.Apply(changes[1]);
    stack.Apply(changes[2]);
    EXPECT_EQ(1, stack.Top().style);
    EXPECT_EQ(30, stack.Top().size);
    EXPECT_EQ(255, stack.Top().color.b);
    // Closes colour and size, which leaves the bold entry on top with the size it inherited from
    // the base, 16.
    stack.Apply(changes[3]);
    stack.Apply(changes[4]);
    EXPECT_EQ(16, stack.Top().size);
    EXPECT_EQ(1, stack.Top().style);
    stack.Apply(changes[5]);
    EXPECT_EQ(0, stack.Top().style);
    EXPECT_EQ(3, stack.Top().color.b);
    // A stray closing change leaves the base entry.
    stack.Apply(changes[5]);
    EXPECT_EQ(16, stack.Top().size);
}

// Each style tag adds its own bit to the style it is nested in, and its closing tag takes only
// that bit away again.
TEST(RichText, TheBoldAndItalicTagsEachAddTheirOwnStyleBit)
{
    // The last two rows start from a base style that already holds the other bit, so both end at
    // 3.
    const struct
    {
        const char* text;
        int baseStyle;
        int inner; // the style after every opening tag
    } cases[] = {
        {"<b>x</b>", 0, 1},
        {"<i>x</i>", 0, 2},
        {"<b><i>x</i></b>", 0, 3},
        {"<i><b>x</b></i>", 0, 3},
        {"<i>x</i>", 1, 3},
        {"<b>x</b>", 2, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        FormatStack stack(ColorRGBA32(1, 2, 3, 4), 16, c.baseStyle);
        const FormatChangeList changes = ParseText(c.text);
        ASSERT_EQ(0u, changes.size() % 2);
        // Each text is a single nested group, so the first half of its list opens and the second
        // half closes.
        const size_t opening = changes.size() / 2;
        for (size_t i = 0; i < opening; ++i)
            stack.Apply(changes[i]);
        EXPECT_EQ(c.inner, stack.Top().style);
        for (size_t i = opening; i < changes.size(); ++i)
            stack.Apply(changes[i]);
        EXPECT_EQ(c.baseStyle, stack.Top().style);
    }
    // Inside a pair only the outer tag's bit remains once the inner closes.
    FormatStack stack(ColorRGBA32(1, 2, 3, 4), 16, 0);
    const FormatChangeList changes = ParseText("<i><b>x</b>y</i>");
    ASSERT_EQ(4u, changes.size());
    // Applies both openings and the inner closing, which leaves the italic entry on top.
    for (size_t i = 0; i < 3; ++i)
        stack.Apply(changes[i]);
    EXPECT_EQ(2, stack.Top().style);
}
}
