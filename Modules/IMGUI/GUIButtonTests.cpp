/*
 * Checks how buttons, control ids and a scroll view answer mouse events, with one GUI pass per
 * event. The fixtures write a type and position into the state's current event, then run the
 * controls between BeginGUIPass and EndGUIPass with the same id list, so a release can be matched
 * to the press before it. The hot control carries the press from one event to the next; it lives
 * in the shared GUI state, outside the fixtures, which clear it after a test. Results are read
 * from the returned click, the event's type and the hot control.
 */
#include "Modules/IMGUI/GUIButton.h"

#include "Modules/IMGUI/GUIState.h"
#include "Runtime/Nubo/NuboBehaviour.h"

#include <gtest/gtest.h>

namespace
{
using IMGUI::DisplayGUIState;

struct PressCase
{
    const char* name;
    Vector2f press;
    Vector2f release;
    bool clicked;
};

// The button's rectangle: its left and top edges are inside, its right and bottom ones not.
const Rectf kButton(0, 80, 120, 100);

class GUIButtonPress : public ::testing::TestWithParam<PressCase>
{
protected:
    // The hot control outlives the fixture, so one left over from a failed case would leak into
    // the next test.
    void TearDown() override { IMGUI::GetSharedGUIState().hotControl = 0; }

    // One event through the button, as one OnGUI pass of its script.
    bool Send(int type, Vector2f at)
    {
        m_State.currentEvent->type = type;
        m_State.currentEvent->mousePosition = at;
        IMGUI::BeginGUIPass(m_State, m_IDs);
        const bool clicked = IMGUI::DoButton(m_State, kButton, {'G', 'o'});
        IMGUI::EndGUIPass(m_State);
        return clicked;
    }

    DisplayGUIState m_State;
    // Kept across Send calls, since the release has to find the id that the press took.
    ControlIDList m_IDs;
};

TEST_P(GUIButtonPress, ClicksOnlyWhenPressAndReleaseFallInside)
{
    const PressCase& c = GetParam();
    const bool pressedInside = kButton.Contains(c.press);
    EXPECT_FALSE(Send(InputEventRecord::kMouseDown, c.press));
    EXPECT_EQ(pressedInside ? InputEventRecord::kUsed : InputEventRecord::kMouseDown, m_State.currentEvent->type) << "a press inside is the button's";
    // A hot control of 0 means that no control holds the pointer, so a press outside must leave it
    // at 0.
    EXPECT_EQ(pressedInside, IMGUI::GetSharedGUIState().hotControl != 0);
    EXPECT_EQ(c.clicked, Send(InputEventRecord::kMouseUp, c.release));
    EXPECT_EQ(pressedInside ? InputEventRecord::kUsed : InputEventRecord::kMouseUp, m_State.currentEvent->type) << "the release of its press is too";
    EXPECT_EQ(0, IMGUI::GetSharedGUIState().hotControl) << "a release lets go wherever it falls";
}

// The rectangle starts at (0, 80) and is 120 by 100, so x = 120 and y = 180 are the first values
// outside, while (0, 80) itself still counts.
INSTANTIATE_TEST_SUITE_P(Taps, GUIButtonPress,
    ::testing::Values(PressCase {"PressAndReleaseInside", {60, 130}, {61, 131}, true}, PressCase {"TopLeftCorner", {0, 80}, {0, 80}, true},
        PressCase {"PressInsideReleaseOutside", {60, 130}, {60, 300}, false}, PressCase {"ReleaseOnTheRightEdge", {60, 130}, {120, 130}, false},
        PressCase {"PressOutsideReleaseInside", {200, 130}, {60, 130}, false}, PressCase {"Outside", {60, 40}, {60, 40}, false},
        PressCase {"OnTheBottomEdge", {60, 180}, {60, 180}, false}),
    [](const ::testing::TestParamInfo<PressCase>& info) { return info.param.name; });

TEST(GUIControlID, AControlKeepsItsIdFromPassToPassAndAUsedEventGetsNone)
{
    DisplayGUIState state;
    ControlIDList ids;
    state.currentEvent->type = InputEventRecord::kMouseDown;
    IMGUI::BeginGUIPass(state, ids);
    const int32_t first = IMGUI::GetControlID(state, 7);
    const int32_t second = IMGUI::GetControlID(state, 9);
    IMGUI::EndGUIPass(state);
    EXPECT_NE(first, second);
    IMGUI::BeginGUIPass(state, ids);
    EXPECT_EQ(first, IMGUI::GetControlID(state, 7));
    EXPECT_EQ(second, IMGUI::GetControlID(state, 9));
    // Once the event is used, the hint that gave an id in both passes yields -1.
    state.currentEvent->type = InputEventRecord::kUsed;
    EXPECT_EQ(-1, IMGUI::GetControlID(state, 7));
    IMGUI::EndGUIPass(state);
    EXPECT_EQ(0, state.onGUIDepth);
}
}

namespace
{
// A scroll view's rectangle and a button in it that reaches below its bottom.
const Rectf kView(0, 0, 200, 100);

class GUIScrollView : public ::testing::Test
{
protected:
    void TearDown() override { IMGUI::GetSharedGUIState().hotControl = 0; }

    bool Send(int type, Vector2f at, Rectf button, Vector2f delta = {})
    {
        m_State.currentEvent->type = type;
        m_State.currentEvent->mousePosition = at;
        m_State.currentEvent->delta = delta;
        IMGUI::BeginGUIPass(m_State, m_IDs);
        // The drag runs before the button, so a drag that scrolls has already used the event when
        // the button sees it.
        m_Dragged = IMGUI::DoScrollDrag(m_State, kView, m_Scroll, 150.0f);
        const bool clicked = IMGUI::DoClippedButton(m_State, button, {'G', 'o'}, kView);
        IMGUI::EndGUIPass(m_State);
        return clicked;
    }

    DisplayGUIState m_State;
    ControlIDList m_IDs;
    float m_Scroll = 0.0f;
    bool m_Dragged = false;
};

TEST_F(GUIScrollView, OnlyTheVisiblePartOfAClippedButtonTakesATap)
{
    // Spans y 60 to 140 while the view ends at 100: y 90 hits the visible part, y 120 only the
    // hidden one.
    const Rectf lower(0, 60, 120, 80);
    struct Case
    {
        Vector2f at;
        bool clicked;
    };
    for (const Case& c : {Case {{60, 90}, true}, Case {{60, 120}, false}})
    {
        EXPECT_FALSE(Send(InputEventRecord::kMouseDown, c.at, lower));
        EXPECT_EQ(c.clicked, Send(InputEventRecord::kMouseUp, c.at, lower)) << "at y " << c.at.y;
    }
}

TEST_F(GUIScrollView, ADragInsideScrollsWithinItsRangeAndTheButtonItStartedOnDoesNotClick)
{
    const Rectf button(0, 10, 120, 40);
    EXPECT_FALSE(Send(InputEventRecord::kMouseDown, {60, 30}, button));
    EXPECT_NE(0, IMGUI::GetSharedGUIState().hotControl);
    struct Step
    {
        float dy;
        float scroll;
    };
    // Up by 40 (the input's y grows upwards) shows 40 further down; down by 100 stops at the top;
    // up by 400 at the range's end.
    for (const Step& s : {Step {40.0f, 40.0f}, Step {-100.0f, 0.0f}, Step {400.0f, 150.0f}})
    {
        // The pointer stays at (60, 30), so the scroll follows from the delta alone, and a step
        // starts where the last one ended: 0 + 40 = 40, 40 - 100 is held at 0, 0 + 400 is held at
        // 150.
        Send(InputEventRecord::kMouseDrag, {60, 30}, button, {0, s.dy});
        EXPECT_TRUE(m_Dragged);
        EXPECT_EQ(InputEventRecord::kUsed, m_State.currentEvent->type);
        EXPECT_FLOAT_EQ(s.scroll, m_Scroll);
    }
    // The drag took the pointer from the button, which is why the release below reports no click
    // although it falls inside.
    EXPECT_EQ(0, IMGUI::GetSharedGUIState().hotControl);
    EXPECT_FALSE(Send(InputEventRecord::kMouseUp, {60, 30}, button));
    // A drag outside the view leaves it alone.
    Send(InputEventRecord::kMouseDrag, {60, 130}, button, {0, -30});
    EXPECT_FALSE(m_Dragged);
    // A delta of -30 would have brought 150 down to 120 had the view accepted it.
    EXPECT_FLOAT_EQ(150.0f, m_Scroll);
}
}
