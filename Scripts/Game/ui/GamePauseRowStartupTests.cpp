// The level's pause dialog on the player and the default data set: its button row carries a
// child layout, which centres the buttons the pause shows (three paused from building, four
// paused from a run). Runs in a process of its own.
#include "Content/Manifest/LevelOverlay.h"
#include "Content/Manifest/Screens.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/camera/LevelCamera.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/GameState.h"
#include "Scripts/Game/level/GameStateScreens.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/ui/Dialog.h"
#include "Scripts/Game/ui/ItemsMenu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace game_pause_row_startup_tests
{
namespace
{
namespace Screens = Manifest::Screens;
using namespace PointerTesting;
using Cobblecart::IsAlive;

class GamePauseRowStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-pauserow-XXXXXX");
        Cobblecart::SetPointerProvider(&ScriptedPointer);
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        Cobblecart::SetPointerProvider(nullptr);
        RemoveBundle(s_Bundle);
    }

    inline static std::filesystem::path* s_Bundle = nullptr;
    inline static plat::testing::LifecycleHarness* s_Harness = nullptr;
};

// The local x of each shown button of the pause, in the pause's order (inactive ones left out).
std::vector<float> ShownXs(Cobblecart::PauseScreen* pause)
{
    std::vector<float> xs;
    for (std::int32_t i = 0; i < pause->buttons->Length(); ++i)
        if (ZizavEngine::GameObject* button = (*pause->buttons)[i]; IsAlive(button) && button->get_activeSelf())
            xs.push_back(button->get_transform()->get_localPosition().x);
    return xs;
}

TEST_F(GamePauseRowStartup, ThePauseRowsLayoutCentresTheButtonsThePauseShows)
{
    Cobblecart::LevelManager* level = OpenLevelScene(*s_Harness, [] {});
    ASSERT_NE(nullptr, level);
    ASSERT_TRUE(SkipIntro(*s_Harness, level));
    ASSERT_TRUE(s_Harness->Frames(1));
    Cobblecart::LevelCamera* eye = Cobblecart::LevelCamera::Current();
    ASSERT_NE(nullptr, eye);
    ZizavEngine::Transform* root = eye->get_transform()->Find(System::String::New(Manifest::LevelOverlay::kRoot));
    ASSERT_NE(nullptr, root);
    auto* screens = Cobblecart::GetComponentOf<Cobblecart::GameStateScreens>(root->get_gameObject());
    ASSERT_NE(nullptr, screens);
    Cobblecart::PauseScreen* pause = screens->get_Screen4();
    ASSERT_NE(nullptr, pause);
    ASSERT_NE(nullptr, pause->buttons);
    ASSERT_EQ(4, pause->buttons->Length());
    ZizavEngine::Transform* row = (*pause->buttons)[0]->get_transform()->get_parent();
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(Screens::kPauseButtonRow, Utf8(row->get_gameObject()->get_name()));
    auto* layout = Cobblecart::GetComponentOf<Cobblecart::ChildLayout>(row->get_gameObject());
    ASSERT_NE(nullptr, layout);
    EXPECT_EQ(Screens::kPauseButtonRowDirection, layout->direction);
    EXPECT_FLOAT_EQ(Screens::kPauseButtonSpacing, layout->spacing);
    ASSERT_NE(nullptr, layout->items);
    ASSERT_EQ(4, layout->items->Length());
    for (std::int32_t i = 0; i < 4; ++i)
        EXPECT_EQ((*pause->buttons)[i], (*layout->items)[i]) << i;

    // Paused while building, then from a run of the level's machine: the buttons the pause
    // shows stand centred at the row's spacing (no building button while building).
    const float s = Screens::kPauseButtonSpacing;
    const struct
    {
        std::int32_t state;
        std::vector<float> xs;
    } cases[] = {
        {Cobblecart::GameState::PausedWhileBuilding, {-s, 0.0f, s}},
        {Cobblecart::GameState::PausedWhileRunning, {-1.5f * s, -0.5f * s, 0.5f * s, 1.5f * s}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.state);
        if (c.state == Cobblecart::GameState::PausedWhileRunning)
        {
            bool started = false;
            ASSERT_TRUE(s_Harness->Step([&] { started = level->StartRun(); }));
            ASSERT_TRUE(started);
            ASSERT_TRUE(s_Harness->Frames(2));
            ASSERT_EQ(Cobblecart::GameState::Running, level->get_GameState());
        }
        ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(c.state); }));
        ASSERT_TRUE(s_Harness->Frames(2));
        ASSERT_EQ(c.state, level->get_GameState());
        ASSERT_TRUE(IsAlive(pause->dialog));
        EXPECT_TRUE(pause->dialog->get_IsOpen());
        const std::vector<float> xs = ShownXs(pause);
        ASSERT_EQ(c.xs.size(), xs.size());
        for (std::size_t i = 0; i < xs.size(); ++i)
            EXPECT_NEAR(c.xs[i], xs[i], 1e-4f) << i;
        ASSERT_TRUE(s_Harness->Step([&] { pause->dialog->Close(); }));
        ASSERT_TRUE(s_Harness->Frames(2));
    }
}
}
}
