/*
 * Checks GUI style code on literal inputs: the state a style picks, a new style's defaults, where
 * image and text land, the bands and underlines of selected text, and a button's reaction to keys.
 * Three groups are table-driven: a case struct holds inputs and expected result, and a TEST_P body
 * runs the call and compares. Only the last test carries state from step to step, so its order
 * matters.
 */
#include "Modules/IMGUI/GUIStyle.h"

#include "Modules/IMGUI/GUIButton.h"
#include "Modules/IMGUI/GUIState.h"
#include "Runtime/Nubo/NuboBehaviour.h"

#include <gtest/gtest.h>

namespace
{
struct StateCase
{
    // Ends up in the test's name, so it must be unique in its table and hold only letters, digits
    // and underscores.
    const char* name;
    // Which of normal, hover, active, focused, onNormal, onHover, onActive, onFocused have a
    // background.
    const char* backgrounds;
    bool hover, active, on, focus;
    int expected;
};

class GUIStyleStateChoice : public ::testing::TestWithParam<StateCase>
{
};

TEST_P(GUIStyleStateChoice, TakesAStateOnlyWhenItHasABackground)
{
    const StateCase& c = GetParam();
    GUIStyle style;
    // Reads eight characters, so each case must supply them all. In 11101111 index 3, focused,
    // gets id 0, which counts as no background.
    for (int i = 0; i < 8; ++i)
        style.GetStyleStatePtr(i)->m_Background.instanceID = c.backgrounds[i] == '1' ? 100 + i : 0;
    const GUIStyleState& chosen = IMGUI::GetStyleState(style, c.hover, c.active, c.on, c.focus);
    // Compares addresses: the choice must refer into the style itself, and a copy with equal
    // values would fail.
    EXPECT_EQ(style.GetStyleStatePtr(c.expected), &chosen);
}

// The rows fix the priorities: a press counts only with hover and beats focus; focus without its
// background takes hover even with no pointer over the control; on without any on background ends
// at normal (0), not at the off half's hover or active.
INSTANTIATE_TEST_SUITE_P(Cases, GUIStyleStateChoice,
    ::testing::Values(StateCase {"Plain", "11111111", false, false, false, false, 0}, StateCase {"Hover", "11111111", true, false, false, false, 1},
        StateCase {"HoverWithoutBackground", "10111111", true, false, false, false, 0},
        StateCase {"PressedNeedsHover", "11111111", false, true, false, false, 0}, StateCase {"Pressed", "11111111", true, true, false, false, 2},
        StateCase {"Focused", "11111111", false, false, false, true, 3}, StateCase {"FocusFallsBackToHover", "11101111", false, false, false, true, 1},
        StateCase {"PressOverFocus", "11111111", true, true, false, true, 2}, StateCase {"On", "11111111", false, false, true, false, 4},
        StateCase {"OnHover", "11111111", true, false, true, false, 5}, StateCase {"OnActive", "11111111", true, true, true, false, 6},
        StateCase {"OnFocused", "11111111", false, false, true, true, 7}, StateCase {"OnWithoutAnyOnBackground", "11110000", true, true, true, true, 0}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return info.param.name; });

TEST(GUIStyleDefaults, ANewStyleHasThePlainDefaults)
{
    GUIStyle style;
    EXPECT_EQ(0, style.m_Normal.m_Background.instanceID);
    EXPECT_EQ(1.0f, style.m_Normal.m_TextColor.a);
    EXPECT_EQ(0.0f, style.m_Normal.m_TextColor.r);
    EXPECT_TRUE(style.m_RichText);
    EXPECT_TRUE(style.m_StretchWidth);
    EXPECT_FALSE(style.m_StretchHeight);
    EXPECT_EQ(nullptr, style.GetStyleStatePtr(8));
    EXPECT_EQ(&style.m_Overflow, style.GetRectOffsetPtr(3));
    EXPECT_EQ(nullptr, style.GetRectOffsetPtr(-1));
}

// A size of (0, 0) stands for a missing image or text, and a part that is not placed is expected
// as an all-zero rectangle.
struct LayoutCase
{
    const char* name;
    Vector2f image, text;
    int imagePosition, alignment;
    Rectf imageRect, textRect;
};

class GUIContentLayout : public ::testing::TestWithParam<LayoutCase>
{
};

// Allows for float rounding and carries on after a mismatch, so one run reports each wrong side.
void ExpectRect(const Rectf& expected, const Rectf& actual, const char* what)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x) << what;
    EXPECT_FLOAT_EQ(expected.y, actual.y) << what;
    EXPECT_FLOAT_EQ(expected.width, actual.width) << what;
    EXPECT_FLOAT_EQ(expected.height, actual.height) << what;
}

// Content rectangle (10, 20, 100, 40), offset (0, 0).
TEST_P(GUIContentLayout, PlacesImageAndTextByPositionAndAlignment)
{
    const LayoutCase& c = GetParam();
    const IMGUI::ContentRects r = IMGUI::CalcContentRects(Rectf(10, 20, 100, 40), c.image, c.text, c.imagePosition, c.alignment, Vector2f(0, 0));
    ExpectRect(c.imageRect, r.image, "image");
    ExpectRect(c.textRect, r.text, "text");
}

// TextMiddleCentre: x = 10 + (100 - 30) / 2 = 45, y = 20 + (40 - 10) / 2 = 35. ImageLeftOfText:
// the text starts one point after the image, 10 + 20 + 1 = 31, centred on its height at 20 + (20 -
// 10) / 2 = 25. Below an image there is no such gap: 20 + 20 = 40.
INSTANTIATE_TEST_SUITE_P(Cases, GUIContentLayout,
    ::testing::Values(LayoutCase {"TextUpperLeft", {0, 0}, {30, 10}, 0, 0, {0, 0, 0, 0}, {10, 20, 30, 10}},
        LayoutCase {"TextMiddleCentre", {0, 0}, {30, 10}, 0, 4, {0, 0, 0, 0}, {45, 35, 30, 10}},
        LayoutCase {"TextLowerRight", {0, 0}, {30, 10}, 3, 8, {0, 0, 0, 0}, {80, 50, 30, 10}},
        LayoutCase {"UnknownAlignmentIsUpperLeft", {0, 0}, {30, 10}, 3, 12, {0, 0, 0, 0}, {10, 20, 30, 10}},
        LayoutCase {"ImageLeftOfText", {20, 20}, {30, 10}, 0, 0, {10, 20, 20, 20}, {31, 25, 30, 10}},
        // 80 wide text leaves 20 of the image's 40: it shrinks to half.
        LayoutCase {"ImageLeftShrinks", {40, 40}, {80, 10}, 0, 0, {10, 20, 20, 20}, {31, 25, 80, 10}},
        // No room at all: the factor stops at 0.
        LayoutCase {"ImageLeftWithoutRoom", {40, 40}, {120, 10}, 0, 0, {0, 0, 0, 0}, {10, 20, 120, 10}},
        LayoutCase {"ImageNeverGrows", {10, 10}, {0, 0}, 2, 4, {55, 35, 10, 10}, {0, 0, 0, 0}},
        LayoutCase {"ImageAboveText", {20, 20}, {30, 10}, 1, 1, {50, 20, 20, 20}, {45, 40, 30, 10}},
        LayoutCase {"TextOnlyIgnoresTheImage", {20, 20}, {30, 10}, 3, 0, {0, 0, 0, 0}, {10, 20, 30, 10}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST(GUIContentLayout, TheContentOffsetShiftsBoth)
{
    // Upper left alignment gives (0, 0), so the result is the offset itself; y = -3 shows it is
    // not held inside the content.
    const IMGUI::ContentRects r = IMGUI::CalcContentRects(Rectf(0, 0, 100, 40), Vector2f(0, 0), Vector2f(30, 10), 3, 0, Vector2f(5, -3));
    ExpectRect(Rectf(5, -3, 30, 10), r.text, "text");
}

struct SelectionCase
{
    const char* name;
    Vector2f a, b;
    std::vector<Rectf> expected;
};

class GUITextSelection : public ::testing::TestWithParam<SelectionCase>
{
};

// Content from x 10 to 110, lines 16 high starting at y 20.
TEST_P(GUITextSelection, CoversTheSelectedPartOfEachLine)
{
    const SelectionCase& c = GetParam();
    const std::vector<Rectf> rects = IMGUI::SelectionRects(c.a, c.b, 16.0f, Rectf(10, 20, 100, 64));
    // Stops here on a wrong count, as the loop would otherwise index past the end of the expected
    // bands.
    ASSERT_EQ(c.expected.size(), rects.size());
    for (size_t i = 0; i < rects.size(); ++i)
        ExpectRect(c.expected[i], rects[i], "band");
}

// A band that ends at b is one point wider than the distance: 58 - 34 + 1 = 25. AcrossFourLines:
// the first band runs to the right edge, 110 - 18 = 92, the two full lines share one 32 high band,
// and the last is 42 - 10 + 1 = 33 wide.
INSTANTIATE_TEST_SUITE_P(Cases, GUITextSelection,
    ::testing::Values(SelectionCase {"OneLine", {34, 20}, {58, 20}, {Rectf(34, 20, 25, 16)}},
        SelectionCase {"TwoLines", {34, 20}, {26, 36}, {Rectf(34, 20, 76, 16), Rectf(10, 36, 17, 16)}},
        SelectionCase {"ToTheStartOfTheThirdLine", {50, 20}, {10, 52}, {Rectf(50, 20, 60, 16), Rectf(10, 36, 100, 16)}},
        SelectionCase {"AcrossFourLines", {18, 20}, {42, 68}, {Rectf(18, 20, 92, 16), Rectf(10, 36, 100, 32), Rectf(10, 68, 33, 16)}}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return info.param.name; });

TEST(GUITextComposition, UnderlinesEachLineFromTheStartToTheEnd)
{
    // Lines 20 high: 1 thick (0.6 is less), 0.95 * 20 - 1 = 18 below each line's top.
    std::vector<Rectf> rects = IMGUI::CompositionRects(Vector2f(30, 0), Vector2f(70, 0), 20.0f, Rectf(10, 0, 100, 60));
    ASSERT_EQ(1u, rects.size());
    ExpectRect(Rectf(30, 18, 40, 1), rects[0], "one line");
    rects = IMGUI::CompositionRects(Vector2f(30, 0), Vector2f(40, 40), 20.0f, Rectf(10, 0, 100, 60));
    // Unlike a selection, each full line gets its own rectangle, and the last adds no extra point:
    // 40 - 10 = 30.
    ASSERT_EQ(3u, rects.size());
    ExpectRect(Rectf(30, 18, 80, 1), rects[0], "first line");
    ExpectRect(Rectf(10, 38, 100, 1), rects[1], "middle line");
    ExpectRect(Rectf(10, 58, 30, 1), rects[2], "last line");
    // Tall lines get a thicker underline: 0.03 * 50 = 1.5, drawn at 47.5 - 1.5 = 46.
    rects = IMGUI::CompositionRects(Vector2f(0, 0), Vector2f(10, 0), 50.0f, Rectf(0, 0, 100, 60));
    ASSERT_EQ(1u, rects.size());
    ExpectRect(Rectf(0, 46, 10, 1.5f), rects[0], "tall line");
}

TEST(GUIStyledButton, SpaceClicksItOnlyWhileItHasKeyboardFocus)
{
    IMGUI::DisplayGUIState state;
    ControlIDList ids;
    GUIStyle style;
    const Rectf rect(0, 0, 50, 20);
    // Runs one whole pass per event. The type is set anew each time because a click leaves the
    // event used, and the shared ids list carries the button's id between passes.
    auto send = [&](int type, uint16_t character) {
        state.currentEvent->type = type;
        state.currentEvent->character = character;
        IMGUI::BeginGUIPass(state, ids);
        const bool clicked = IMGUI::DoButton(state, rect, IMGUI::GUIContent {}, style);
        IMGUI::EndGUIPass(state);
        return clicked;
    };
    EXPECT_FALSE(send(InputEventRecord::kKeyDown, ' '));
    EXPECT_EQ(InputEventRecord::kKeyDown, state.currentEvent->type);
    // The id exists only after a first pass has entered the button in the list.
    state.keyboardControl = ids.entries.at(0).id;
    EXPECT_FALSE(send(InputEventRecord::kKeyDown, 'a'));
    EXPECT_TRUE(send(InputEventRecord::kKeyDown, ' '));
    EXPECT_EQ(InputEventRecord::kUsed, state.currentEvent->type);
}
}
