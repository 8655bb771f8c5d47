/*
 * Checks the clip stack, the GUI matrix and the texture clip by pushing and popping against a
 * hand-made event and reading what follows from them. A pass runs from BeginOnGUI through pushes,
 * pops and matrix changes, and the tests compare the event's mouse, the context's rectangles and
 * the logged errors after the steps. One test sends presses through a button under a matrix and
 * clip, to tie hits to what is visible. The last tests cover the texture matrix and the current
 * clip rectangle, which is global state and is reset around its test.
 */
#include "Modules/IMGUI/GUIClip.h"
#include "Modules/IMGUI/GUITextureClip.h"

#include "Modules/IMGUI/GUIButton.h"
#include "Modules/IMGUI/GUIState.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Modules/InputEventRecord.h"
#include "Runtime/Nubo/NuboBehaviour.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using IMGUI::GUIClipContext;

void ExpectRect(const Rectf& expected, const Rectf& actual)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x);
    EXPECT_FLOAT_EQ(expected.y, actual.y);
    EXPECT_FLOAT_EQ(expected.width, actual.width);
    EXPECT_FLOAT_EQ(expected.height, actual.height);
}

class GUIClipStack : public ::testing::Test
{
protected:
    void Begin(Vector2f mouse, Vector2f delta = {0, 0})
    {
        // A press rather than a repaint, so the clip changes do not load anything into the device.
        m_Event.type = InputEventRecord::kMouseDown;
        m_Event.mousePosition = mouse;
        m_Event.delta = delta;
        IMGUI::BeginOnGUI(m_Clip, m_Event);
    }
    // The scroll offset is copied into a member because PushClip may change it, and the tests read
    // the result there.
    void Push(const Rectf& r, Vector2f scroll = {0, 0})
    {
        m_Scroll = scroll;
        IMGUI::PushClip(m_Clip, m_Event, r, m_Scroll, Vector2f(0, 0), false);
    }

    GUIClipContext m_Clip;
    InputEventRecord m_Event;
    Vector2f m_Scroll {0, 0};
};

TEST_F(GUIClipStack, APushMovesTheMouseIntoTheClipAndThePopRestoresIt)
{
    Begin({50, 60}, {5, 5});
    const Rectf outerVisible = m_Clip.visibleRect;
    Push(Rectf(20, 30, 100, 100));
    EXPECT_FLOAT_EQ(30.0f, m_Event.mousePosition.x);
    EXPECT_FLOAT_EQ(30.0f, m_Event.mousePosition.y);
    // A clip's offset shifts the current and previous mouse alike, so the delta stays 5.
    EXPECT_FLOAT_EQ(5.0f, m_Event.delta.x);
    EXPECT_TRUE(m_Clip.mouseInsideClip);
    ExpectRect(Rectf(0, 0, 100, 100), m_Clip.visibleRect);
    // A nested clip counts from its parent's corner, scrolled by its offset.
    Push(Rectf(10, 10, 20, 20), {0, -15});
    EXPECT_FLOAT_EQ(20.0f, m_Event.mousePosition.x);
    EXPECT_FLOAT_EQ(35.0f, m_Event.mousePosition.y);
    // The nested clip covers (30, 40) to (50, 60), and the mouse at (50, 60) sits on its right and
    // bottom edges, which are exclusive.
    EXPECT_FALSE(m_Clip.mouseInsideClip) << "the mouse lies above the scrolled clip";
    IMGUI::PopClip(m_Clip, m_Event);
    IMGUI::PopClip(m_Clip, m_Event);
    EXPECT_FLOAT_EQ(50.0f, m_Event.mousePosition.x);
    EXPECT_FLOAT_EQ(60.0f, m_Event.mousePosition.y);
    ExpectRect(outerVisible, m_Clip.visibleRect);
    EXPECT_TRUE(m_Clip.mouseInsideClip);
}

TEST_F(GUIClipStack, AChildIsCutToItsParent)
{
    Begin({0, 0});
    Push(Rectf(100, 100, 50, 50));
    // Starting left of the parent: it starts at the parent's edge, its scroll goes down by the
    // overhang.
    Push(Rectf(-10, 0, 30, 20));
    // The child would span 90 to 120; cut at the parent's 100 it keeps a width of 20.
    ExpectRect(Rectf(100, 100, 20, 20), m_Clip.clips.back().physicalRect);
    EXPECT_FLOAT_EQ(-10.0f, m_Scroll.x);
    IMGUI::PopClip(m_Clip, m_Event);
    Push(Rectf(20, 0, 100, 10));
    // It starts at 100 + 20 = 120 and would reach 220, but the parent ends at 150, which leaves
    // 30.
    ExpectRect(Rectf(120, 100, 30, 10), m_Clip.clips.back().physicalRect);
    IMGUI::PopClip(m_Clip, m_Event);
    Push(Rectf(80, 0, 20, 10));
    EXPECT_FLOAT_EQ(0.0f, m_Clip.clips.back().physicalRect.width) << "wholly outside";
}

TEST_F(GUIClipStack, APopOfAnEmptyStackAndAnUnbalancedEndAreReported)
{
    ScopedLogCapture logs;
    Begin({0, 0});
    IMGUI::PopClip(m_Clip, m_Event);
    EXPECT_EQ(std::vector<std::string> {"Invalid GUIClip stack popping"}, logs.Errors());
    Push(Rectf(0, 0, 10, 10));
    // Set after the push, so only the end of the pass sees the used event. That end leaves the
    // clip on the stack, and the next push nests in it.
    m_Event.type = InputEventRecord::kUsed;
    IMGUI::EndOnGUI(m_Clip, m_Event);
    EXPECT_EQ(1u, logs.Errors().size()) << "a used event ends quietly";
    Push(Rectf(0, 0, 10, 10));
    m_Event.type = InputEventRecord::kRepaint;
    IMGUI::EndOnGUI(m_Clip, m_Event);
    // Two clips are left over by now, yet they give a single message, and the whole stack is
    // cleared.
    ASSERT_EQ(2u, logs.Errors().size());
    EXPECT_EQ("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)", logs.Errors()[1]);
    EXPECT_TRUE(m_Clip.clips.empty());
}

TEST_F(GUIClipStack, AMatrixThatCannotBeInvertedIsRefused)
{
    ScopedLogCapture logs;
    Begin({10, 10});
    Matrix4x4f flat = Matrix4x4f::identity;
    // A z scale of 0 alone makes the matrix singular, although x and y would still map back.
    flat.Get(2, 2) = 0.0f;
    IMGUI::SetGUIMatrix(m_Clip, m_Event, flat);
    ASSERT_EQ(1u, logs.Errors().size());
    EXPECT_EQ("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale by 0 on Z-axis?", logs.Errors()[0]);
    EXPECT_FLOAT_EQ(1.0f, m_Clip.matrix.Get(2, 2));
}

TEST_F(GUIClipStack, TheMatrixScalesAndRotatesWhereTheMouseIs)
{
    Begin({100, 40});
    Matrix4x4f scale = Matrix4x4f::identity;
    scale.Get(0, 0) = 2.0f;
    scale.Get(1, 1) = 2.0f;
    IMGUI::SetGUIMatrix(m_Clip, m_Event, scale);
    // The inverse matrix halves the mouse: (100, 40) becomes (50, 20).
    EXPECT_FLOAT_EQ(50.0f, m_Event.mousePosition.x);
    EXPECT_FLOAT_EQ(20.0f, m_Event.mousePosition.y);
    EXPECT_FLOAT_EQ(2.0f, m_Clip.scale);
    // A quarter turn: GUI x runs down the screen, GUI y to the left.
    Matrix4x4f turn = Matrix4x4f::identity;
    // This matrix takes (x, y) to (-y, x), so its inverse takes (100, 40) to (40, -100). It
    // replaces the scale instead of adding to it, and the mouse is computed from the absolute
    // position, not from (50, 20).
    turn.Get(0, 0) = 0.0f;
    turn.Get(0, 1) = -1.0f;
    turn.Get(1, 0) = 1.0f;
    turn.Get(1, 1) = 0.0f;
    IMGUI::SetGUIMatrix(m_Clip, m_Event, turn);
    EXPECT_NEAR(40.0f, m_Event.mousePosition.x, 1e-4f);
    EXPECT_NEAR(-100.0f, m_Event.mousePosition.y, 1e-4f);
    IMGUI::EndOnGUI(m_Clip, m_Event);
    EXPECT_FLOAT_EQ(100.0f, m_Event.mousePosition.x) << "the end puts the absolute mouse back";
}

TEST(GUIClipButton, AScaledButtonIsHitWhereItIsDrawnAndOnlyInsideItsClip)
{
    IMGUI::DisplayGUIState state;
    ControlIDList ids;
    const Rectf button(0, 0, 50, 20);
    Matrix4x4f scale = Matrix4x4f::identity;
    scale.Get(0, 0) = 2.0f;
    scale.Get(1, 1) = 2.0f;
    struct Case
    {
        Vector2f at;
        bool clipped;
        bool takes;
    };
    // Drawn twice as large, the button covers (0, 0) to (100, 40) of the screen; a clip of
    // (0, 0, 30, 10) in GUI units leaves (0, 0) to (60, 20).
    for (const Case& c : {Case {{90, 30}, false, true}, Case {{110, 30}, false, false}, Case {{50, 15}, true, true}, Case {{90, 30}, true, false}})
    {
        // The type is set anew for each case, since a press that was taken leaves the event used.
        state.currentEvent->type = InputEventRecord::kMouseDown;
        state.currentEvent->mousePosition = c.at;
        IMGUI::BeginOnGUI(state.clip, *state.currentEvent);
        IMGUI::SetGUIMatrix(state.clip, *state.currentEvent, scale);
        Vector2f scroll(0, 0);
        if (c.clipped)
            IMGUI::PushClip(state.clip, *state.currentEvent, Rectf(0, 0, 30, 10), scroll, Vector2f(0, 0), false);
        IMGUI::BeginGUIPass(state, ids);
        IMGUI::DoButton(state, button, {'G', 'o'});
        IMGUI::EndGUIPass(state);
        // Popped only if pushed, so the pass ends balanced even when the press was not taken and
        // the end would report leftovers.
        if (c.clipped)
            IMGUI::PopClip(state.clip, *state.currentEvent);
        EXPECT_EQ(c.takes, state.currentEvent->type == InputEventRecord::kUsed) << c.at.x << ", " << c.at.y << (c.clipped ? " clipped" : "");
        IMGUI::EndOnGUI(state.clip, *state.currentEvent);
        // A press that was taken leaves the button holding the pointer; the next case must start
        // with it free.
        IMGUI::SetHotControl(0);
    }
}
}

namespace
{
TEST(GUITextureClip, TheVisibleRectangleMapsOntoTheOpaqueInsideOfTheClipTexture)
{
    // The width of 200 maps onto 0.875 of the texture, from 1/16 to 15/16: x = 120 gives 0.0625 +
    // 100 * 0.875 / 200 = 0.5.
    const Rectf visible(20, 10, 200, 100);
    const Matrix4x4f m = IMGUI::GUIClipTextureMatrix(visible);
    const struct
    {
        float x, y, u, v;
    } cases[] = {{20, 10, 0.0625f, 0.0625f}, {220, 110, 0.9375f, 0.9375f}, {120, 60, 0.5f, 0.5f}};
    for (const auto& c : cases)
    {
        const Vector3f p = m.MultiplyPoint3(Vector3f(c.x, c.y, 7.0f));
        EXPECT_NEAR(c.u, p.x, 1e-5f) << c.x;
        EXPECT_NEAR(c.v, p.y, 1e-5f) << c.y;
        EXPECT_FLOAT_EQ(1.0f, p.z) << "z is dropped";
    }
    // A size of zero or below has no finite scale, and the matrix holds infinity there.
    EXPECT_TRUE(std::isinf(IMGUI::GUIClipTextureMatrix(Rectf(0, 0, 0, 50)).Get(0, 0))) << "an empty width scales by infinity";
    EXPECT_TRUE(std::isinf(IMGUI::GUIClipTextureMatrix(Rectf(0, 0, 50, -1)).Get(1, 1)));
}

TEST(GUITextureClip, ARepaintLoadsTheInnermostVisibleRectangleAsTheCurrentClip)
{
    IMGUI::ResetGUIClipResources();
    // The rectangle after a reset, which shows that the values below come from the repaint.
    EXPECT_EQ(Rectf(0, 0, 1, 1), IMGUI::GetCurrentGUIClipRect());
    IMGUI::GUIClipContext clip;
    InputEventRecord event(0);
    event.type = InputEventRecord::kRepaint;
    IMGUI::BeginOnGUI(clip, event);
    Vector2f scroll(0, 0);
    IMGUI::PushClip(clip, event, Rectf(10, 20, 30, 40), scroll, Vector2f(0, 0), false);
    // The rectangle is in the clip's own coordinates, so it starts at (0, 0) and not at (10, 20).
    EXPECT_EQ(Rectf(0, 0, 30, 40), IMGUI::GetCurrentGUIClipRect());
    IMGUI::PopClip(clip, event);
    // The pop loads again, here the root's visible area.
    EXPECT_EQ(clip.visibleRect, IMGUI::GetCurrentGUIClipRect());
    // Other events leave the loaded clip alone.
    event.type = InputEventRecord::kMouseDown;
    IMGUI::PushClip(clip, event, Rectf(0, 0, 5, 5), scroll, Vector2f(0, 0), false);
    // The push did change the context's visible rectangle to this one, but only a repaint passes
    // it on.
    EXPECT_NE(Rectf(0, 0, 5, 5), IMGUI::GetCurrentGUIClipRect());
    IMGUI::PopClip(clip, event);
    IMGUI::EndOnGUI(clip, event);
    IMGUI::ResetGUIClipResources();
}
}
