/*
 * Checks the state record by itself, with no shell or engine running. Each test builds its own
 * local record instead of using the process-wide one, so nothing carries over between them and
 * they can run in any order. Orientations are written as plain numbers from 0 to 5.
 */
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhoneState.h"

#include <gtest/gtest.h>

namespace
{
TEST(ScreenManagerIPhoneState, SizeReportCorrectsTheOrientationToTheShape)
{
    struct Case
    {
        uint32_t w, h;
        // The first four cases contradict their shape and are turned; the last two already agree
        // and must come back unchanged.
        int32_t o, corrected;
    } cases[] = {{1136, 640, 1, 3}, {1136, 640, 2, 4}, {640, 1136, 3, 2}, {640, 1136, 4, 1}, {1136, 640, 3, 3}, {640, 1136, 1, 1}};
    for (const Case& c : cases)
    {
        // A fresh record has no requested size, so width and height must equal the reported ones.
        ScreenManagerIPhoneState state;
        EXPECT_EQ(c.corrected, state.UpdateScreenSize(c.w, c.h, c.o)) << c.w << "x" << c.h << " " << c.o;
        EXPECT_EQ(c.corrected, state.orientation);
        EXPECT_EQ(int32_t(c.w), state.width);
        EXPECT_EQ(int32_t(c.h), state.height);
    }
}

TEST(ScreenManagerIPhoneState, NoOrientationKeepsTheSizeScriptsSee)
{
    ScreenManagerIPhoneState state;
    state.UpdateScreenSize(1136, 640, 3);
    // The second report has orientation 0: the shell's size follows it, while width stays at the
    // 1136 of the first.
    EXPECT_EQ(0, state.UpdateScreenSize(320, 480, 0));
    EXPECT_EQ(320u, state.shellWidth);
    EXPECT_EQ(480u, state.shellHeight);
    EXPECT_EQ(0, state.orientation);
    EXPECT_EQ(1136, state.width);
}

TEST(ScreenManagerIPhoneState, RequestedSizeKeepsTheShapeOfTheOrientation)
{
    ScreenManagerIPhoneState state;
    state.RequestSize(640, 1136);
    // The request was stored as 640 by 1136, because orientation 0 gives no shape to match; this
    // landscape report swaps it.
    state.UpdateScreenSize(1136, 640, 3);
    EXPECT_EQ(1136, state.requestedWidth);
    EXPECT_EQ(640, state.requestedHeight);
    EXPECT_EQ(1136, state.width);

    ScreenManagerIPhoneState partial;
    // Only the height is given. The width of 0 blocks the swap, and the rendering size then takes
    // 1136 from the report and 900 from the request.
    partial.RequestSize(0, 900);
    partial.UpdateScreenSize(1136, 640, 3);
    EXPECT_EQ(0, partial.requestedWidth) << "never swapped";
    int32_t w = 0, h = 0;
    partial.RequestedRenderingSize(&w, &h);
    EXPECT_EQ(1136, w);
    EXPECT_EQ(900, h);
}

TEST(ScreenManagerIPhoneState, OrientationRequestStaysPendingUntilTaken)
{
    ScreenManagerIPhoneState state;
    state.UpdateScreenSize(640, 1136, 1);
    state.RequestOrientation(5);
    EXPECT_TRUE(state.orientationRequestPending);
    EXPECT_TRUE(state.autorotationRequested);
    EXPECT_EQ(5, state.RequestedOrientation());
    state.ClearOrientationRequest();
    // With the request cleared, the answer falls back to the reported orientation 1, while the
    // autorotation flag stays set.
    EXPECT_EQ(1, state.RequestedOrientation());
    EXPECT_TRUE(state.autorotationRequested);
}

TEST(ScreenManagerIPhoneState, EnabledOrientationsFollowTheMask)
{
    ScreenManagerIPhoneState state;
    // Bits 1 and 8 stand for orientations 1 and 4, as 1 << 0 and 1 << 3.
    state.EnableOrientations(1 | 8, true);
    EXPECT_TRUE(state.IsOrientationEnabled(1));
    EXPECT_FALSE(state.IsOrientationEnabled(2));
    EXPECT_TRUE(state.IsOrientationEnabled(4));
    // 5 can be requested but has no mask bit, so it never counts as enabled.
    EXPECT_FALSE(state.IsOrientationEnabled(5));
    state.EnableOrientations(1, false);
    EXPECT_FALSE(state.IsOrientationEnabled(1));
}
}
