// The shell and the engine on the default data set: one finger goes down on the game view,
// moves and lifts, and the touch probe's script component sees it through Input.touches as a
// touch that begins, moves and ends, in screen pixels.
#include "Classes/ShellMain.h"
#include "Classes/PlayerBootTesting.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Platform/UI/View.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Scripts/Content/TouchProbe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace
{
std::optional<Garage::TouchSighting> FirstInPhase(int phase)
{
    for (const Garage::TouchSighting& sighting : Garage::GetTouchJournal().sightings)
        if (sighting.phase == phase)
            return sighting;
    return std::nullopt;
}

TEST(ScriptInputStartup, AFingerOnTheGameViewReachesTheScriptsTouches)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);

    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness, RegisterScriptModules));
        ASSERT_TRUE(harness.Frames(3));

        Garage::TouchJournal& journal = Garage::GetTouchJournal();
        ASSERT_GT(journal.updates, 0);
        EXPECT_TRUE(journal.sightings.empty());

        const plat::ui::View* view = shell::GameView();
        ASSERT_NE(view, nullptr);
        const double viewWidth = view->Bounds().size.width;
        const double viewHeight = view->Bounds().size.height;
        const float screenWidth = static_cast<float>(GetScreenManager().GetWidth());
        const float screenHeight = static_cast<float>(GetScreenManager().GetHeight());
        const plat::ui::Point down {viewWidth * 0.25, viewHeight * 0.5};
        const plat::ui::Point moved {viewWidth * 0.5, viewHeight * 0.25};

        ASSERT_TRUE(harness.Touches({{1, plat::ui::kTouchPhaseBegan, down}}));
        ASSERT_TRUE(harness.Frames(2));
        ASSERT_TRUE(harness.Touches({{1, plat::ui::kTouchPhaseMoved, moved}}));
        ASSERT_TRUE(harness.Frames(2));
        ASSERT_TRUE(harness.Touches({{1, plat::ui::kTouchPhaseEnded, moved}}));
        ASSERT_TRUE(harness.Frames(3));

        EXPECT_EQ(journal.mismatches, 0);
        const std::optional<Garage::TouchSighting> began = FirstInPhase(0);
        const std::optional<Garage::TouchSighting> move = FirstInPhase(1);
        const std::optional<Garage::TouchSighting> ended = FirstInPhase(3);
        ASSERT_TRUE(began && move && ended);
        EXPECT_LT(began->frame, move->frame);
        EXPECT_LT(move->frame, ended->frame);
        for (const Garage::TouchSighting* s : {&*began, &*move, &*ended})
        {
            // The first free slot of the touch table is the finger id.
            EXPECT_EQ(s->fingerId, 0);
            EXPECT_EQ(s->count, 1);
        }
        // Screen pixels, origin at the bottom left.
        EXPECT_FLOAT_EQ(began->x, screenWidth * 0.25f);
        EXPECT_FLOAT_EQ(began->y, screenHeight * 0.5f);
        EXPECT_FLOAT_EQ(move->x, screenWidth * 0.5f);
        EXPECT_FLOAT_EQ(move->y, screenHeight * 0.75f);
        EXPECT_FLOAT_EQ(move->deltaX, screenWidth * 0.25f);
        EXPECT_FLOAT_EQ(move->deltaY, screenHeight * 0.25f);
        // Once ended, the finger is gone the frame after.
        EXPECT_EQ(journal.sightings.back().phase, 3);
        const int32_t updatesAfterEnd = journal.updates;
        const size_t sightingsAfterEnd = journal.sightings.size();
        ASSERT_TRUE(harness.Frames(2));
        EXPECT_GT(journal.updates, updatesAfterEnd);
        EXPECT_EQ(journal.sightings.size(), sightingsAfterEnd);

        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
}
}
