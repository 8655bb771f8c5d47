#include "Modules/TextRendering/Font.h"

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectTesting.h"

#include <gtest/gtest.h>

namespace
{
using namespace TextRendering;

class FontLookupTests : public ObjectSystemTest
{
protected:
    // The class without its module start-up: the lookups need no faces or scripts.
    void RegisterManagers() override
    {
        NamedObject::RegisterClass();
        RegisterObjectClass<Font>(128, "Font");
    }

    Font& MakeFont(int fontSize, int convertCase)
    {
        Font* font = CreateObjectOfType<Font>();
        font->m_FontSize = fontSize;
        font->GetPrivate().m_ConvertCase = convertCase;
        return *font;
    }

    // A record whose advance tells which one a lookup found.
    static void Add(Font& font, int c, int size, int style, float advance)
    {
        AddCharacterInfo(font.GetPrivate(), Rectf(0, 0, 1, 1), Rectf(0, 0, 8, -8), advance, c, false, size, style, 1.0f);
    }
};

TEST_F(FontLookupTests, SizesStylesAndCaseChooseTheRecord)
{
    Font& dynamicFont = MakeFont(500, Font::kDynamicFont);
    Add(dynamicFont, 'A', 500, 0, 5);
    Add(dynamicFont, 'A', 20, 1, 6);
    Font& bitmap = MakeFont(16, 0);
    Add(bitmap, 'A', 0, 0, 7);
    Font& upper = MakeFont(16, 1);
    Add(upper, 'A', 0, 0, 8);
    Font& lower = MakeFont(16, 2);
    Add(lower, 'a', 0, 0, 9);
    struct Case
    {
        Font* font;
        int c, size, style;
        float advance;
        unsigned flags;
    };
    const Case cases[] = {
        // Sizes above 500 are looked up as 500; size 0 is the font's own.
        {&dynamicFont, 'A', 501, 0, 5, 0},
        {&dynamicFont, 'A', 0, 0, 5, 0},
        {&dynamicFont, 'A', 20, 1, 6, 0},
        {&dynamicFont, 'A', 20, 0, 0, 0},
        // A bitmap font has one size and one style: another size finds nothing, bold finds
        // the plain record; both are reported.
        {&bitmap, 'A', 0, 0, 7, 0},
        {&bitmap, 'A', 16, 0, 7, 0},
        {&bitmap, 'A', 12, 0, 0, 1},
        {&bitmap, 'A', 16, 1, 7, 2},
        {&bitmap, 'a', 16, 0, 0, 0},
        // Case conversion works on the low byte of the character.
        {&upper, 'a', 0, 0, 8, 0},
        {&upper, 'A' + 0x100, 0, 0, 8, 0},
        {&upper, 'a' + 0x300, 0, 0, 8, 0},
        {&lower, 'A', 0, 0, 9, 0},
    };
    for (const Case& c : cases)
    {
        unsigned flags = 0;
        EXPECT_FLOAT_EQ(c.advance, GetCharacterAdvance(c.font->GetPrivate(), c.c, c.size, c.style, 1.0f, &flags))
            << "character " << c.c << " size " << c.size << " style " << c.style;
        EXPECT_EQ(c.flags, flags) << "character " << c.c << " size " << c.size << " style " << c.style;
    }
}

TEST_F(FontLookupTests, ABitmapFontOfSizeZeroFindsItsRecordsForOtherSizes)
{
    Font& font = MakeFont(0, 0);
    Add(font, 'B', 0, 0, 3);
    unsigned flags = 0;
    EXPECT_FLOAT_EQ(3, GetCharacterAdvance(font.GetPrivate(), 'B', 14, 0, 1.0f, &flags));
    EXPECT_EQ(1u, flags);
}

TEST_F(FontLookupTests, ADynamicFontClaimsEveryCharacterFromTheSpaceUp)
{
    Font& font = MakeFont(16, Font::kDynamicFont);
    const struct
    {
        int c;
        bool has;
    } cases[] = {{0, false}, {10, false}, {31, false}, {32, true}, {'A', true}, {0x4E2D, true}};
    for (const auto& c : cases)
        EXPECT_EQ(c.has, HasCharacter(font.GetPrivate(), c.c, 16, 0)) << c.c;
}

TEST_F(FontLookupTests, TheFirstOfTwoRecordsWithOneKeyIsUsed)
{
    Font& font = MakeFont(16, 0);
    FontPrivate& p = font.GetPrivate();
    CharacterInfo first;
    first.index = 'C';
    first.advance = 1;
    CharacterInfo second = first;
    second.advance = 2;
    // A record without an index takes its position.
    CharacterInfo positional;
    positional.index = uint32_t(-1);
    positional.advance = 4;
    p.m_CharacterRects.push_back(first);
    p.m_CharacterRects.push_back(second);
    p.m_CharacterRects.push_back(positional);
    RebuildCharacterLookup(p);
    EXPECT_FLOAT_EQ(1, GetCharacterAdvance(p, 'C', 0, 0, 1.0f, nullptr));
    EXPECT_FLOAT_EQ(4, GetCharacterAdvance(p, 2, 0, 0, 1.0f, nullptr));
    // Size 0 records are stored under the font's size.
    EXPECT_FLOAT_EQ(1, GetCharacterAdvance(p, 'C', 16, 0, 1.0f, nullptr));
}
}
