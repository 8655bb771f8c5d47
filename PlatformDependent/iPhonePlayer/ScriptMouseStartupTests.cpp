// The shell and the engine on the default data set: a finger on the middle of the game view
// moves the engine's mouse over the mouse target, whose collider the camera's ray hits, and
// the target's script component receives the mouse messages in their order.
#include "Classes/ShellMain.h"
#include "Classes/PlayerBootTesting.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Platform/UI/View.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Scripts/Content/MouseProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// The first frame of each message, in the order the messages first came.
std::vector<std::string> FirstSeen(const std::vector<Garage::MouseSighting>& journal)
{
    std::vector<std::string> order;
    for (const Garage::MouseSighting& sighting : journal)
        if (std::find(order.begin(), order.end(), sighting.message) == order.end())
            order.push_back(sighting.message);
    return order;
}

int FrameOf(const std::vector<Garage::MouseSighting>& journal, const char* message)
{
    for (const Garage::MouseSighting& sighting : journal)
        if (sighting.message == message)
            return sighting.frame;
    return -1;
}

TEST(ScriptMouseStartup, AFingerOverTheTargetSendsItTheMouseMessages)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);

    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness, RegisterScriptModules));
        ASSERT_TRUE(harness.Frames(3));

        std::vector<Garage::MouseSighting>& journal = Garage::GetMouseJournal();
        // The mouse starts in the bottom-left corner, away from the target.
        EXPECT_TRUE(journal.empty());

        const plat::ui::View* view = shell::GameView();
        ASSERT_NE(view, nullptr);
        const plat::ui::Point middle {view->Bounds().size.width * 0.5, view->Bounds().size.height * 0.5};
        const plat::ui::Point corner {view->Bounds().size.width * 0.05, view->Bounds().size.height * 0.95};

        ASSERT_TRUE(harness.Touches({{1, plat::ui::kTouchPhaseBegan, middle}}));
        ASSERT_TRUE(harness.Frames(3));
        ASSERT_TRUE(harness.Touches({{1, plat::ui::kTouchPhaseEnded, middle}}));
        ASSERT_TRUE(harness.Frames(2));
        const std::vector<std::string> expected = {"OnMouseDown", "OnMouseEnter", "OnMouseOver", "OnMouseDrag", "OnMouseUpAsButton", "OnMouseUp"};
        EXPECT_EQ(FirstSeen(journal), expected);
        EXPECT_EQ(FrameOf(journal, "OnMouseDown"), FrameOf(journal, "OnMouseEnter"));
        EXPECT_LT(FrameOf(journal, "OnMouseDown"), FrameOf(journal, "OnMouseDrag"));
        EXPECT_LT(FrameOf(journal, "OnMouseDrag"), FrameOf(journal, "OnMouseUp"));
        EXPECT_EQ(FrameOf(journal, "OnMouseUpAsButton"), FrameOf(journal, "OnMouseUp"));
        EXPECT_EQ(FrameOf(journal, "OnMouseExit"), -1);
        // Every frame the screen learns whether the mouse is over it.
        EXPECT_TRUE(GetScreenManager().GetCursorInside());

        // A finger elsewhere takes the mouse off the target.
        ASSERT_TRUE(harness.Touches({{2, plat::ui::kTouchPhaseBegan, corner}}));
        ASSERT_TRUE(harness.Frames(2));
        ASSERT_TRUE(harness.Touches({{2, plat::ui::kTouchPhaseEnded, corner}}));
        ASSERT_TRUE(harness.Frames(2));
        EXPECT_GT(FrameOf(journal, "OnMouseExit"), FrameOf(journal, "OnMouseUp"));
        EXPECT_EQ(journal.back().message, "OnMouseExit");

        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
}
}
