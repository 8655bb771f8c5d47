// The main menu's start-up work in the data set's menu scene: the placed hooks wait for the
// progress store and make their note, hidden, once the promotion panel shows after the game's
// services are up.
#include "Content/Manifest/menus/Menus.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/promo/PromoHost.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/menus/StartupHooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace game_main_menu_start_up_startup_tests
{
namespace
{
namespace Menus = Manifest::Menus;
using Cobblecart::IsAlive;

class GameMainMenuStartUpStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-menustartup-XXXXXX");
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }

    // The menu scene loaded afresh, and its one placed start-up component.
    static Cobblecart::StartupHooks* LoadMenuHooks()
    {
        if (!LoadSceneAlone(*s_Harness, Menus::kMainMenuScene) || !s_Harness->Frames(2))
            return nullptr;
        std::vector<Cobblecart::StartupHooks*> hooks = AllOf<Cobblecart::StartupHooks>();
        return hooks.size() == 1 ? hooks[0] : nullptr;
    }

    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
};
std::filesystem::path* GameMainMenuStartUpStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GameMainMenuStartUpStartup::s_Harness = nullptr;

TEST_F(GameMainMenuStartUpStartup, TheMenuSceneCarriesItsStartUpHooksWithAHiddenNotePrefab)
{
    Cobblecart::StartupHooks* hooks = LoadMenuHooks();
    ASSERT_NE(nullptr, hooks) << "the menu scene carries no single start-up component";
    EXPECT_EQ(Menus::kStartupHooksObject, Text(hooks->get_gameObject()->get_name()));
    ASSERT_TRUE(IsAlive(hooks->notePrefab));
    EXPECT_EQ(Menus::kStartupNote, Text(hooks->notePrefab->get_name()));
    EXPECT_FALSE(hooks->notePrefab->get_activeSelf());
    // The booted game's progress store is ready, so the wait is over within the first frames.
    ASSERT_TRUE(Cobblecart::GameProgress::get_IsInitialized());
    EXPECT_TRUE(hooks->get_ProgressWaitDone());
}

// Loading a scene hides the promotion panel; once it shows again the menu's hooks make one hidden
// note of their prefab (never the prefab itself), whether the game's services were up at the
// menu's start or came up after it.
TEST_F(GameMainMenuStartUpStartup, TheMenuMakesItsNoteHiddenOnceThePromotionPanelShows)
{
    Cobblecart::StateToggleHost* host = Cobblecart::StateToggleHost::get_Instance();
    ASSERT_TRUE(IsAlive(host)) << "the game made no promotion host";
    ASSERT_TRUE(host->get_HasPanel());
    const bool servicesWereReady = Cobblecart::GameServices::get_IsReady();
    for (const bool readyAtStart : {true, false})
    {
        SCOPED_TRACE(readyAtStart ? "services up at the menu's start" : "services up after the menu's start");
        ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameServices::set_IsReady(readyAtStart); }));
        Cobblecart::StartupHooks* hooks = LoadMenuHooks();
        ASSERT_NE(nullptr, hooks);
        EXPECT_FALSE(host->get_IsShowing());
        if (!readyAtStart)
        {
            ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameServices::set_IsReady(true); }));
        }
        EXPECT_EQ(nullptr, hooks->get_Note()) << "a note before the panel shows";
        ASSERT_TRUE(s_Harness->Step([&] { host->SetState(true); }));
        ASSERT_TRUE(IsAlive(hooks->get_Note())) << "no note once the panel shows";
        EXPECT_NE(hooks->notePrefab, hooks->get_Note());
        EXPECT_FALSE(hooks->get_Note()->get_activeSelf());
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        host->set_ShownCallback(nullptr);
        host->SetState(false);
        Cobblecart::GameServices::set_IsReady(servicesWereReady);
    }));
}
}
}
