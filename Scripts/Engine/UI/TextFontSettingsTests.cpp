/*
 * Checks the default typography and the ordering of loaded sizes, working directly on the record
 * without a Text.
 */
#include "Scripts/Engine/UI/TextFontSettings.h"

#include <gtest/gtest.h>

namespace
{
using ZizavEngine::UI::TextFontSettings;

TEST(TextFontSettings, TheDefaultsAreASmallPlainRichTextThatWrapsAndTruncates)
{
    TextFontSettings* d = TextFontSettings::get_defaultSettings();
    EXPECT_EQ(14, d->m_FontSize);
    EXPECT_EQ(0, d->m_FontStyle);
    EXPECT_FALSE(d->m_BestFit);
    EXPECT_EQ(10, d->m_MinSize);
    EXPECT_EQ(40, d->m_MaxSize);
    EXPECT_EQ(0, d->m_Alignment);
    EXPECT_TRUE(d->m_RichText);
    EXPECT_EQ(0, d->m_HorizontalOverflow);
    EXPECT_EQ(0, d->m_VerticalOverflow);
    EXPECT_EQ(1.0f, d->m_LineSpacing);
    // The defaults carry no font of their own.
    EXPECT_EQ(nullptr, d->m_Font);
}

// In the first case size 500 is cut to 300, min 600 then falls to that 300, and max 5 rises to it.
// In the second, size -4 becomes 0 and pulls min to 0, while max 2 is already in range.
TEST(TextFontSettings, LoadedSizesAreKeptInOrderWithin0To300)
{
    const struct
    {
        int size, min, max;
        int wantSize, wantMin, wantMax;
    } cases[] = {
        {500, 600, 5, 300, 300, 300},
        {-4, 3, 2, 0, 0, 2},
        {20, 10, 40, 20, 10, 40},
        {20, 30, 10, 20, 20, 20},
    };
    for (const auto& c : cases)
    {
        TextFontSettings* s = TextFontSettings::get_defaultSettings();
        s->m_FontSize = c.size;
        s->m_MinSize = c.min;
        s->m_MaxSize = c.max;
        s->OnAfterDeserialize();
        EXPECT_EQ(c.wantSize, s->m_FontSize) << c.size;
        EXPECT_EQ(c.wantMin, s->m_MinSize) << c.size;
        EXPECT_EQ(c.wantMax, s->m_MaxSize) << c.size;
    }
}
}
