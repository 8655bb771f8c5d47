// The main menu's enter key on the booted player: it does nothing while the quit question is
// shut, and quits the game while the question shows. The quit ends the player, so the suite
// runs in a process of its own.
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/Input/InputManager.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/input/PointerInput.h"
#include "Scripts/Game/menus/MainMenu.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace game_menu_enter_quits_startup_tests
{
namespace
{
using Cobblecart::IsAlive;

class GameMenuEnterQuitsStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-menuenter-XXXXXX");
        Cobblecart::SetPointerProvider(&PointerTesting::ScriptedPointer);
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        Cobblecart::SetPointerProvider(nullptr);
        RemoveBundle(s_Bundle);
    }

    static bool Key(std::int32_t code)
    {
        return s_Harness->Step([code] { Cobblecart::InputBlocker::RaiseKeyPressed(code); }) && s_Harness->Frames(1);
    }

    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
};
std::filesystem::path* GameMenuEnterQuitsStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GameMenuEnterQuitsStartup::s_Harness = nullptr;

TEST_F(GameMenuEnterQuitsStartup, EnterDoesNothingWhileTheQuitQuestionIsShutAndQuitsWhileItShows)
{
    Cobblecart::MainMenu* menu = BackToMenu(*s_Harness);
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(IsAlive(menu->quitConfirm));
    const std::int32_t quits = Cobblecart::MainMenu::get_QuitRequests();

    ASSERT_TRUE(Key(13)) << "enter on the main panel ended the player";
    EXPECT_FALSE(menu->quitConfirm->get_activeSelf());
    EXPECT_TRUE(menu->mainPanel->get_activeSelf());
    EXPECT_EQ(quits, Cobblecart::MainMenu::get_QuitRequests());
    EXPECT_FALSE(GetInputManager().GetQuitRequested());

    ASSERT_TRUE(Key(27));
    ASSERT_TRUE(menu->quitConfirm->get_activeSelf()) << "the back key asked nothing";
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::InputBlocker::RaiseKeyPressed(13); }));
    EXPECT_EQ(quits + 1, Cobblecart::MainMenu::get_QuitRequests());
    EXPECT_TRUE(GetInputManager().GetQuitRequested());
    // The frame after the request ends the player with a clean exit.
    EXPECT_FALSE(s_Harness->Frames(2)) << "the player ran on after the quit";
    EXPECT_TRUE(s_Harness->Ended());
    EXPECT_EQ(0, s_Harness->ExitStatus().value_or(-1));
    EXPECT_FALSE(s_Harness->AbortReason().has_value());
}
}
}
