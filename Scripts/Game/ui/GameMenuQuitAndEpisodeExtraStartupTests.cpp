// The data set's menus on the booted player: the main menu's quit question closes through its
// quit panel, which tells its listeners, and each episode button carries its extra object, which
// shows itself only under an episode button whose first level is open.
#include "Content/Manifest/menus/Menus.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/input/PointerInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/GameFlowTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/levelselect/LevelPageScroller.h"
#include "Scripts/Game/menus/MainMenu.h"
#include "Scripts/Game/dialogs/QuitPanel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace game_menu_quit_and_episode_extra_startup_tests
{
namespace
{
namespace Menus = Manifest::Menus;
using Cobblecart::IsAlive;

int s_ClosedHeard = 0;
void HeardClosed(System::Object*)
{
    ++s_ClosedHeard;
}

ZizavEngine::GameObject* ChildNamed(ZizavEngine::GameObject* parent, const char* name)
{
    if (!IsAlive(parent))
        return nullptr;
    ZizavEngine::Transform* found = parent->get_transform()->Find(System::String::New(name));
    return found != nullptr ? found->get_gameObject() : nullptr;
}

class GameMenuQuitAndEpisodeExtraStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-menuquit-XXXXXX");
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
std::filesystem::path* GameMenuQuitAndEpisodeExtraStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GameMenuQuitAndEpisodeExtraStartup::s_Harness = nullptr;

// The back key asks to quit and closes the question again; the question's "no" closes it too.
// Each close goes through the panel, so a listener hears every one, and nothing quits.
TEST_F(GameMenuQuitAndEpisodeExtraStartup, TheQuitQuestionClosesThroughItsPanelAndTellsItsListeners)
{
    Cobblecart::MainMenu* menu = BackToMenu(*s_Harness);
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(IsAlive(menu->quitConfirm));
    EXPECT_EQ(Menus::kQuitConfirm, Text(menu->quitConfirm->get_name()));
    auto* panel = Cobblecart::GetComponentOf<Cobblecart::QuitPanel>(menu->quitConfirm);
    ASSERT_NE(nullptr, panel) << "the quit question carries no quit panel";
    ASSERT_TRUE(s_Harness->Step([&] { panel->add_PanelClosed(menu, &HeardClosed); }));
    s_ClosedHeard = 0;
    const std::int32_t quits = Cobblecart::MainMenu::get_QuitRequests();

    ASSERT_TRUE(Key(27));
    ASSERT_TRUE(menu->quitConfirm->get_activeSelf()) << "the back key asked nothing";
    EXPECT_EQ(0, s_ClosedHeard);
    ASSERT_TRUE(Key(27));
    EXPECT_FALSE(menu->quitConfirm->get_activeSelf());
    EXPECT_TRUE(menu->mainPanel->get_activeSelf());
    EXPECT_EQ(1, s_ClosedHeard);

    ASSERT_TRUE(Key(27));
    ASSERT_TRUE(menu->quitConfirm->get_activeSelf());
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, ChildNamed(menu->quitConfirm, Menus::kQuitNoButton), 1));
    EXPECT_FALSE(menu->quitConfirm->get_activeSelf());
    EXPECT_EQ(2, s_ClosedHeard);
    EXPECT_EQ(quits, Cobblecart::MainMenu::get_QuitRequests());
    ASSERT_TRUE(s_Harness->Step([&] { panel->remove_PanelClosed(menu, &HeardClosed); }));
}

// The back key on the episode row reports the way back while analytics is on, once a press,
// and the main menu comes.
TEST_F(GameMenuQuitAndEpisodeExtraStartup, TheEpisodeRowsBackKeyReportsTheWayBackAndLeadsToTheMainMenu)
{
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kEpisodeSelectScene));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_FALSE(AllOf<Cobblecart::LevelPageScroller>().empty());
    // The reporter comes with the first level; this suite has played none.
    ASSERT_TRUE(s_Harness->Step([] {
        if (Cobblecart::GenericSingleton<Cobblecart::AnalyticsReporter>::GetStoredInstance() == nullptr)
            Cobblecart::AddComponentTo<Cobblecart::AnalyticsReporter>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestReporter")));
    }));
    ASSERT_NE(nullptr, Cobblecart::GenericSingleton<Cobblecart::AnalyticsReporter>::GetStoredInstance());
    const bool analytics = Cobblecart::GameConfig::get_Settings()->AnalyticsEnabled;
    Cobblecart::GameConfig::get_Settings()->AnalyticsEnabled = true;
    const size_t since = plat::AnalyticsClient::Shared().Events().size();
    ASSERT_TRUE(Key(27));
    Cobblecart::GameConfig::get_Settings()->AnalyticsEnabled = analytics;
    EXPECT_EQ(1u, flow_testing::NativeEvents(Menus::kEpisodeBackEvent, since).size());
    EXPECT_NE(nullptr, WaitForMenu(*s_Harness));
}

// Every episode button of the selection screen gets one copy of the extra object at (0, -0.5, 0),
// shown because its episode's first level is open; the same object anywhere but under an episode
// button hides itself.
TEST_F(GameMenuQuitAndEpisodeExtraStartup, EachEpisodeButtonShowsItsExtraWhileItsFirstLevelIsOpen)
{
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kEpisodeSelectScene));
    ASSERT_TRUE(s_Harness->Frames(2));
    std::vector<Cobblecart::EpisodeButton*> buttons = AllOf<Cobblecart::EpisodeButton>();
    ASSERT_FALSE(buttons.empty()) << "the episode screen shows no episode button";
    ZizavEngine::GameObject* prefab = nullptr;
    for (Cobblecart::EpisodeButton* button : buttons)
    {
        SCOPED_TRACE(Text(button->get_gameObject()->get_name()));
        ASSERT_TRUE(IsAlive(button->extraPrefab)) << "the episode button has no extra object";
        prefab = button->extraPrefab;
        EXPECT_FALSE(prefab->get_activeSelf()) << "the extra's prefab shows itself";
        EXPECT_EQ(Menus::kEpisodeExtra, Text(prefab->get_name()));
        ASSERT_NE(nullptr, Cobblecart::GetComponentOf<Cobblecart::EpisodeButtonExtra>(prefab));
        std::vector<ZizavEngine::GameObject*> extras;
        ZizavEngine::Transform* at = button->get_transform();
        for (std::int32_t i = 0; i < at->get_childCount(); ++i)
            if (Cobblecart::GetComponentOf<Cobblecart::EpisodeButtonExtra>(at->GetChild(i)->get_gameObject()) != nullptr)
                extras.push_back(at->GetChild(i)->get_gameObject());
        ASSERT_EQ(1u, extras.size()) << "not one extra under the button";
        ZizavEngine::GameObject* extra = extras[0];
        EXPECT_EQ(Cobblecart::LevelManager::IsLevelOpen(button->get_EpisodeIndex(), 0), extra->get_activeSelf());
        EXPECT_TRUE(extra->get_activeSelf());
        const ZizavEngine::Vector3 local = extra->get_transform()->get_localPosition();
        EXPECT_FLOAT_EQ(0.0f, local.x);
        EXPECT_FLOAT_EQ(-0.5f, local.y);
        EXPECT_FLOAT_EQ(0.0f, local.z);
    }

    ZizavEngine::GameObject* stray = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        stray = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
        stray->SetActive(true);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(stray->get_activeSelf()) << "an extra with no episode button above it stays shown";
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(stray); }));
}
}
}
