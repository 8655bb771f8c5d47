// The first episode as a player plays it, on the flow suite's booted player: from the main menu
// through the episode and level selects into the first level, then every level of the episode
// built from its stored solution. Each level's first run is switched on by nobody and goes
// nowhere: it is abandoned through the pause dialog's way back to building, and the machine is
// run again to the goal. Each results screen, the level select after it and the main menu at the
// end show the coins, stars and times the progress store holds.
#include "Content/Manifest/levels/LevelOverlay.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Scripts/Game/level/LevelFinish.h"
#include "Content/Manifest/menus/Menus.h"
#include "Runtime/Input/InputManager.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/GameFlowTesting.h"
#include "Scripts/Game/testing/StoryTesting.h"
#include "Scripts/Game/camera/LevelCamera.h"
#include "Scripts/Game/results/LevelCompleteScreen.h"
#include "Scripts/Game/progress/SaveSettings.h"
#include "Scripts/Game/common/TimeFormatter.h"
#include "Scripts/Game/counters/ValueLabel.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/level/GameStateScreens.h"
#include "Scripts/Game/levelselect/LevelPageScroller.h"
#include "Scripts/Game/levelselect/LevelSelectScreen.h"
#include "Scripts/Game/menus/MainMenu.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace episode_playthrough_startup_tests
{
namespace
{
using namespace flow_testing;
namespace Menus = Manifest::Menus;
namespace Overlay = Manifest::LevelOverlay;

class EpisodePlaythroughStartup : public GameFlowStartup
{
protected:
    static void SetUpTestSuite()
    {
        s_Undrawn = true;
        GameFlowStartup::SetUpTestSuite();
    }

    // Frames until the scene of the name is active, the flow at rest and the screen of the type
    // started; null when it does not come.
    template<class T>
    static T* WaitForScreen(const char* scene, int maxFrames = 1200)
    {
        for (int frame = 0; frame < maxFrames; ++frame)
        {
            if (ActiveScene() == scene && Flow() != nullptr && Flow()->get_PendingState() == Cobblecart::kFlowNone)
                if (T* screen = FirstOf<T>(); screen != nullptr)
                    return s_Harness->Frames(1) ? screen : nullptr;
            if (!s_Harness->Frames(1))
                return nullptr;
        }
        return nullptr;
    }

    static ZizavEngine::GameObject* ChildOf(ZizavEngine::GameObject* parent, const char* name)
    {
        ZizavEngine::Transform* child = Cobblecart::IsAlive(parent) ? parent->get_transform()->Find(System::String::New(name)) : nullptr;
        return child != nullptr ? child->get_gameObject() : nullptr;
    }

    static std::string LabelOf(ZizavEngine::GameObject* object, const char* name)
    {
        ZizavEngine::GameObject* label = ChildOf(object, name);
        auto* mesh = label != nullptr ? Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(label) : nullptr;
        return mesh != nullptr ? Text(mesh->get_text()) : std::string("<no label>");
    }

    static bool Key(int code)
    {
        return s_Harness->Step([&] { GetInputManager().SetKeyState(code, true); }) && s_Harness->Frames(1) &&
               s_Harness->Step([&] { GetInputManager().SetKeyState(code, false); }) && s_Harness->Frames(1);
    }

    // A tap on a menu's object, under the GUI camera.
    static ::testing::AssertionResult TapMenu(ZizavEngine::GameObject* object) { return TapShownObject(*s_Harness, object, 0); }

    // A tap on an object of the level's view (its overlay and screens stand in it).
    static bool TapInLevel(ZizavEngine::GameObject* object)
    {
        const ZizavEngine::Vector3 at = object->get_transform()->get_position();
        return PressPointer(*s_Harness, ScreenOf(at.x, at.y)) && ReleasePointer(*s_Harness);
    }

    static Cobblecart::GameStateScreens* Screens()
    {
        Cobblecart::LevelCamera* eye = Cobblecart::LevelCamera::Current();
        ZizavEngine::Transform* root = eye != nullptr ? eye->get_transform()->Find(System::String::New(Overlay::kRoot)) : nullptr;
        return root != nullptr ? Cobblecart::GetComponentOf<Cobblecart::GameStateScreens>(root->get_gameObject()) : nullptr;
    }

    // The first run, switched on by nobody, paused by its pause button and taken back to
    // building by the dialog's building button: one attempt more, the machine as it was built.
    static void AbandonARun(Cobblecart::LevelManager* level)
    {
        auto* mode = plat::do2rur::As<Cobblecart::StandardGameMode>(level->get_GameMode());
        ASSERT_NE(nullptr, mode);
        const int attempts = mode->attemptCount;
        const int parts = level->get_Contraption()->GetPartCount();
        bool started = false;
        ASSERT_TRUE(s_Harness->Step([&] { started = Cobblecart::LevelFinish::Of(level)->StartRun(); }));
        ASSERT_TRUE(started);
        ASSERT_TRUE(s_Harness->Frames(20));
        ASSERT_EQ(Cobblecart::GameState::Running, level->get_GameState());
        Cobblecart::GameStateScreens* screens = Screens();
        ASSERT_NE(nullptr, screens);
        ASSERT_TRUE(TapInLevel(screens->get_RunningChild()->get_gameObject()));
        ASSERT_EQ(Cobblecart::GameState::PausedWhileRunning, level->get_GameState());
        // The dialog stands once its opening has run on the real clock.
        ASSERT_TRUE(s_Harness->Frames(20));
        Cobblecart::PauseScreen* pause = screens->get_Screen4();
        ASSERT_NE(nullptr, pause);
        ASSERT_NE(nullptr, pause->buttons);
        ZizavEngine::GameObject* building = (*pause->buttons)[1];
        ASSERT_TRUE(Cobblecart::IsAlive(building) && building->get_activeInHierarchy());
        ASSERT_TRUE(TapInLevel(building));
        EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
        EXPECT_EQ(attempts + 1, mode->attemptCount);
        EXPECT_FALSE(Cobblecart::GameTime::get_IsPaused());
        EXPECT_EQ(parts, level->get_Contraption()->GetPartCount());
    }

    // The results screen says what the store holds: the stars, the coins the run paid in, the
    // best time.
    static void ExpectResultsAsStored(Cobblecart::LevelCompleteScreen* screen, const std::string& name, int coinsBefore)
    {
        EXPECT_EQ(Cobblecart::GameProgress::GetStars(name), screen->get_Stars());
        EXPECT_EQ(std::to_string(screen->get_Stars()) + " / 3", Text(screen->starsLabel->text));
        EXPECT_EQ(coinsBefore + screen->get_CoinsEarned(), Cobblecart::GameProgress::GetCurrencyB());
        EXPECT_EQ(std::to_string(screen->get_CoinsEarned()), Text(screen->coinsLabel->text));
        EXPECT_FLOAT_EQ(Cobblecart::GameProgress::GetBestTime(name), screen->get_BestTime());
        EXPECT_EQ(Cobblecart::TimeFormatter::FormatText(Cobblecart::GameProgress::GetBestTime(name)), Text(screen->bestTimeLabel->text));
    }

    // The level select's button of the level shows its stored stars and best time, the time as the
    // results screen showed it.
    static void ExpectTileAsStored(Cobblecart::EpisodeSelectionScreen* levels, int index, const std::string& name, const std::string& resultsTime)
    {
        ZizavEngine::GameObject* tile = levels->GetLevelButton(index);
        ASSERT_NE(nullptr, tile) << index;
        auto* button = Cobblecart::GetComponentOf<Cobblecart::LevelButton>(tile);
        ASSERT_NE(nullptr, button);
        EXPECT_EQ(Cobblecart::GameProgress::GetStars(name), button->get_StarsShown());
        EXPECT_EQ(Text(Cobblecart::LevelButton::FormatBestTime(Cobblecart::GameProgress::GetBestTime(name))), LabelOf(tile, Menus::BestTimeChildName));
        EXPECT_EQ(resultsTime, LabelOf(tile, Menus::BestTimeChildName));
    }
};

TEST_F(EpisodePlaythroughStartup, EveryLevelFromTheMainMenuToTheLastResultsWithOneAbandonedRunEachShowsWhatTheStoreHolds)
{
    Cobblecart::MainMenu* menu = WaitForScreen<Cobblecart::MainMenu>(Menus::kMainMenuScene);
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(Cobblecart::IsAlive(Cobblecart::SavedValueLabelA::get_Instance()));
    EXPECT_EQ(Cobblecart::GameProgress::GetCurrencyB(), Cobblecart::SavedValueLabelA::get_Instance()->get_ShownValue());
    ASSERT_TRUE(TapMenu(ChildOf(menu->mainPanel, Menus::kPlayButton)));
    Cobblecart::LevelPageScroller* episodes = WaitForScreen<Cobblecart::LevelPageScroller>(Menus::kEpisodeSelectScene);
    ASSERT_NE(nullptr, episodes);
    const std::string setName = Utf8(episodes->GetEpisodeButton(0)->get_gameObject()->get_name());
    Cobblecart::GameProgress::DeleteKey(Menus::kLastLevelSetKey);
    ASSERT_TRUE(TapMenu(episodes->GetEpisodeButton(0)->get_gameObject()));
    // The settings remember the level set opened last; the progress store is not where.
    EXPECT_EQ(setName, Cobblecart::SaveSettings::GetString(Menus::kLastLevelSetKey, ""));
    EXPECT_FALSE(Cobblecart::GameProgress::HasKey(Menus::kLastLevelSetKey));
    Cobblecart::EpisodeSelectionScreen* levels = WaitForScreen<Cobblecart::EpisodeSelectionScreen>(Menus::kLevelSelectScene);
    ASSERT_NE(nullptr, levels);
    const int count = Flow()->get_LevelCount();
    ASSERT_GT(count, 0);
    ASSERT_TRUE(TapMenu(levels->GetLevelButton(0)));
    // The first level opened plays the story before it.
    ASSERT_TRUE(PassTheStoryIfShown(*s_Harness));

    // The results' next button leads to the next regular level; a bonus level, and a group after
    // its bonus level, are reached from the level select.
    std::vector<bool> played(static_cast<size_t>(count), false);
    Cobblecart::LevelManager* previous = nullptr;
    for (int plays = 0; plays < count; ++plays)
    {
        Cobblecart::LevelManager* level = WaitForBuilding(previous);
        ASSERT_NE(nullptr, level) << plays;
        const int index = Cobblecart::LevelSetup::Of(level)->get_LevelIndex();
        ASSERT_GE(index, 0);
        ASSERT_LT(index, count);
        ASSERT_FALSE(played[static_cast<size_t>(index)]) << index;
        played[static_cast<size_t>(index)] = true;
        const std::string name = Text(Cobblecart::LevelSetup::Of(level)->GetLevelName());
        SCOPED_TRACE(name);
        Solution solution;
        std::string error;
        ASSERT_TRUE(ReadSolution(DataFolder(), name, solution, error)) << error;
        ASSERT_TRUE(PlaceSolution(level, solution));
        ASSERT_NO_FATAL_FAILURE(AbandonARun(level));
        ASSERT_TRUE(RunToGoal(level, solution, 2400));
        // The coins the machine picked up on its way are paid in before the results add theirs.
        const int coinsBefore = Cobblecart::GameProgress::GetCurrencyB();
        Cobblecart::LevelCompleteScreen* screen = WaitForResults(level);
        ASSERT_NE(nullptr, screen);
        ASSERT_NO_FATAL_FAILURE(ExpectResultsAsStored(screen, name, coinsBefore));
        std::printf("level %d %s: %d stars, %d coins, best %.2f s\n", index, name.c_str(), screen->get_Stars(), screen->get_CoinsEarned(), static_cast<double>(screen->get_BestTime()));
        previous = level;
        const std::string resultsTime = Text(screen->bestTimeLabel->text);
        const int next = index + 1;
        if (screen->nextButton->get_activeInHierarchy() && next < count && !played[static_cast<size_t>(next)])
        {
            ASSERT_TRUE(TapInLevel(screen->nextButton));
            continue;
        }
        // The menu button leads to the level select; once the episode's last regular level is
        // done, to the episode selection, whose episode button leads there.
        ASSERT_TRUE(TapInLevel(screen->menuButton));
        for (int frame = 0; frame < 3000 && (Flow()->get_PendingState() != Cobblecart::kFlowNone || (ActiveScene() != Menus::kLevelSelectScene && ActiveScene() != Menus::kEpisodeSelectScene)); ++frame)
            ASSERT_TRUE(s_Harness->Frames(1));
        if (ActiveScene() == Menus::kEpisodeSelectScene)
        {
            episodes = WaitForScreen<Cobblecart::LevelPageScroller>(Menus::kEpisodeSelectScene);
            ASSERT_NE(nullptr, episodes);
            ASSERT_TRUE(TapMenu(episodes->GetEpisodeButton(0)->get_gameObject()));
        }
        levels = WaitForScreen<Cobblecart::EpisodeSelectionScreen>(Menus::kLevelSelectScene, 3000);
        ASSERT_NE(nullptr, levels) << ActiveScene();
        ASSERT_NO_FATAL_FAILURE(ExpectTileAsStored(levels, index, name, resultsTime));
        int wanted = 0;
        while (wanted < count && played[static_cast<size_t>(wanted)])
            ++wanted;
        if (wanted == count)
            break;
        ZizavEngine::GameObject* tile = levels->GetLevelButton(wanted);
        ASSERT_NE(nullptr, tile) << wanted;
        for (int page = 0; page < levels->get_PageCount() && !tile->get_activeInHierarchy(); ++page)
        {
            ASSERT_TRUE(TapMenu(ZizavEngine::GameObject::Find(System::String::New(Menus::kNextArrow))));
            ASSERT_TRUE(s_Harness->Frames(60));
        }
        ASSERT_TRUE(TapMenu(tile)) << wanted;
    }
    for (int index = 0; index < count; ++index)
        EXPECT_TRUE(played[static_cast<size_t>(index)]) << index;

    // Back to the main menu: its counter shows the balance every screen showed.
    ASSERT_TRUE(Key(27));
    episodes = WaitForScreen<Cobblecart::LevelPageScroller>(Menus::kEpisodeSelectScene);
    ASSERT_NE(nullptr, episodes);
    ASSERT_TRUE(Key(27));
    menu = WaitForScreen<Cobblecart::MainMenu>(Menus::kMainMenuScene);
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(Cobblecart::IsAlive(Cobblecart::SavedValueLabelA::get_Instance()));
    EXPECT_GT(Cobblecart::GameProgress::GetCurrencyB(), 0);
    EXPECT_EQ(Cobblecart::GameProgress::GetCurrencyB(), Cobblecart::SavedValueLabelA::get_Instance()->get_ShownValue());
}
}
}
