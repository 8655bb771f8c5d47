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
    void TearDown() override { IMGUI::GetSharedGUIState().hotControl = 0; }

    // One event through the button, as one OnGUI pass of its script.
    bool Send(int type, Vector2f at)
    {
        m_State.currentEvent.type = type;
        m_State.currentEvent.mousePosition = at;
        IMGUI::BeginGUIPass(m_State, m_IDs);
        const bool clicked = IMGUI::DoButton(m_State, kButton, {'G', 'o'});
        IMGUI::EndGUIPass(m_State);
        return clicked;
    }

    DisplayGUIState m_State;
    NuboGUIState m_IDs;
};

TEST_P(GUIButtonPress, ClicksOnlyWhenPressAndReleaseFallInside)
{
    const PressCase& c = GetParam();
    const bool pressedInside = kButton.Contains(c.press);
    EXPECT_FALSE(Send(InputEventRecord::kMouseDown, c.press));
    EXPECT_EQ(pressedInside ? InputEventRecord::kUsed : InputEventRecord::kMouseDown, m_State.currentEvent.type) << "a press inside is the button's";
    EXPECT_EQ(pressedInside, IMGUI::GetSharedGUIState().hotControl != 0);
    EXPECT_EQ(c.clicked, Send(InputEventRecord::kMouseUp, c.release));
    EXPECT_EQ(pressedInside ? InputEventRecord::kUsed : InputEventRecord::kMouseUp, m_State.currentEvent.type) << "the release of its press is too";
    EXPECT_EQ(0, IMGUI::GetSharedGUIState().hotControl) << "a release lets go wherever it falls";
}

INSTANTIATE_TEST_SUITE_P(Taps, GUIButtonPress,
    ::testing::Values(PressCase {"PressAndReleaseInside", {60, 130}, {61, 131}, true}, PressCase {"TopLeftCorner", {0, 80}, {0, 80}, true},
        PressCase {"PressInsideReleaseOutside", {60, 130}, {60, 300}, false}, PressCase {"ReleaseOnTheRightEdge", {60, 130}, {120, 130}, false},
        PressCase {"PressOutsideReleaseInside", {200, 130}, {60, 130}, false}, PressCase {"Outside", {60, 40}, {60, 40}, false},
        PressCase {"OnTheBottomEdge", {60, 180}, {60, 180}, false}),
    [](const ::testing::TestParamInfo<PressCase>& info) { return info.param.name; });

TEST(GUIControlID, AControlKeepsItsIdFromPassToPassAndAUsedEventGetsNone)
{
    DisplayGUIState state;
    NuboGUIState ids;
    state.currentEvent.type = InputEventRecord::kMouseDown;
    IMGUI::BeginGUIPass(state, ids);
    const int32_t first = IMGUI::GetControlID(state, 7);
    const int32_t second = IMGUI::GetControlID(state, 9);
    IMGUI::EndGUIPass(state);
    EXPECT_NE(first, second);
    IMGUI::BeginGUIPass(state, ids);
    EXPECT_EQ(first, IMGUI::GetControlID(state, 7));
    EXPECT_EQ(second, IMGUI::GetControlID(state, 9));
    state.currentEvent.type = InputEventRecord::kUsed;
    EXPECT_EQ(-1, IMGUI::GetControlID(state, 7));
    IMGUI::EndGUIPass(state);
    EXPECT_EQ(0, state.onGUIDepth);
}
}
