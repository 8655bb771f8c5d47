/*
 * Pins the default tints, the tolerant colour comparison beside the exact float one, the boxed
 * comparison's refusals, and the four trigger names.
 */
#include "Scripts/Engine/UI/controls/TransitionSettings.h"

#include "Platform/ScriptRuntime/Api.h"

#include <gtest/gtest.h>

namespace
{
using ZizavEngine::Color;
using ZizavEngine::UI::TransitionColors;

// Starts from the defaults and changes two fields, so a case differs from them only in the normal
// colour's red or in the fade.
TransitionColors Built(float normalRed, float fade)
{
    TransitionColors c = TransitionColors::get_defaultColors();
    c.m_NormalColor.r = normalRed;
    c.m_FadeDuration = fade;
    return c;
}

TEST(TransitionColors, TheDefaultsAreTheFourByteColoursAndEqualityIsTheEnginesColourEquality)
{
    const TransitionColors d = TransitionColors::get_defaultColors();
    EXPECT_EQ(1.0f, d.get_normalColor().a);
    EXPECT_FLOAT_EQ(245.0f / 255.0f, d.get_highlightedColor().g);
    EXPECT_FLOAT_EQ(200.0f / 255.0f, d.get_pressedColor().b);
    EXPECT_FLOAT_EQ(128.0f / 255.0f, d.get_disabledColor().a);
    EXPECT_EQ(1.0f, d.get_colorMultiplier());
    EXPECT_EQ(0.1f, d.get_fadeDuration());
    // A red that is off by 0.000001 still counts as equal and one off by 0.001 does not. The fade
    // gets no such tolerance: 0.1000001 is a different float from 0.1, so the last case is
    // unequal.
    const struct
    {
        TransitionColors other;
        bool equal;
    } cases[] = {
        {Built(1.0f, 0.1f), true},
        {Built(1.0f - 1e-6f, 0.1f), true},
        {Built(1.0f - 1e-3f, 0.1f), false},
        {Built(1.0f, 0.1000001f), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.equal, d.Equals(c.other)) << c.other.m_NormalColor.r << " " << c.other.m_FadeDuration;
    TransitionColors zero {};
    EXPECT_FALSE(d.Equals(zero));
    // A string is a real object of another class, so it is turned down by the class test before
    // any unboxing.
    EXPECT_FALSE(d.Equals(static_cast<System::Object*>(System::String::New("colours"))));
    EXPECT_FALSE(d.Equals(static_cast<System::Object*>(nullptr)));
}

TEST(TransitionTriggers, EachStateHasItsOwnTriggerName)
{
    auto* t = plat::do2rur::New<ZizavEngine::UI::TransitionTriggers>();
    EXPECT_EQ("Normal", t->get_normalTrigger()->ToUtf8());
    EXPECT_EQ("Highlighted", t->get_highlightedTrigger()->ToUtf8());
    EXPECT_EQ("Pressed", t->get_pressedTrigger()->ToUtf8());
    EXPECT_EQ("Disabled", t->get_disabledTrigger()->ToUtf8());
}
}
