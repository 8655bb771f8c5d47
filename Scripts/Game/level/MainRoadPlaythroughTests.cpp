// The game's main road on the player and the default data set, as a player meets it: the boot
// scene's splash, the main menu and its buttons, the episode selection, the level select, the
// first level built by touches from its stored solution, run into its goal, its results screen
// and the second level; then, in a second process on the same home, the level select with the
// second level open and the first keeping its stars. Runs in processes of its own (the engine
// starts once); the restart phases run one process each, in order, on one home folder
// (COBBLE_MAINROAD_HOME).
#include "Classes/Player.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Game/common/TimeFormatter.h"
#include "Classes/ShellMain.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest/levels/CakeRace.h"
#include "Content/Manifest/levels/Episode.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/services/Notifications.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/testing/SolutionTesting.h"
#include "Scripts/Game/testing/StoryTesting.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/input/PointerInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/ListContainer.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/notify/NotificationPromptDialog.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/race/CollectableCake.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelCatalogue.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Scripts/Game/results/LevelCompleteScreen.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelFinish.h"
#include "Scripts/Game/flow/LoadingScreen.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/tutorial/GuidedTutorial.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/boot/BootSequence.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/levelselect/LevelPageScroller.h"
#include "Scripts/Game/levelselect/LevelSelectScreen.h"
#include "Scripts/Game/menus/MainMenu.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace main_road_playthrough_tests
{
namespace
{
namespace Level = Manifest::Level;
namespace Menus = Manifest::Menus;
namespace Episode = Manifest::Episode;
using namespace PointerTesting;
using Cobblecart::IsAlive;

using solutiontesting::ReadSolution;
using solutiontesting::Solution;

// The child of the object with the name, or null.
ZizavEngine::GameObject* ChildOf(ZizavEngine::GameObject* parent, const char* name)
{
    if (!IsAlive(parent))
        return nullptr;
    ZizavEngine::Transform* child = parent->get_transform()->Find(System::String::New(name));
    return child != nullptr ? child->get_gameObject() : nullptr;
}

// The text of the label child of the object.
std::string LabelOf(ZizavEngine::GameObject* object, const char* name = Menus::kButtonLabel)
{
    ZizavEngine::GameObject* label = ChildOf(object, name);
    ZizavEngine::TextMesh* mesh = label != nullptr ? Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(label) : nullptr;
    return mesh != nullptr ? Text(mesh->get_text()) : std::string("<no label>");
}

class MainRoad : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-mainroad-XXXXXX");
        Cobblecart::SetPointerProvider(&ScriptedPointer);
        s_Harness = NewGameHarness(*s_Bundle, "COBBLE_MAINROAD_HOME");
        // What the start logs, through the first scene's load.
        ScopedLogCapture start;
        ASSERT_TRUE(LaunchPlayer(*s_Harness));
        s_StartLog = start.Messages();
    }
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        Cobblecart::SetPointerProvider(nullptr);
        RemoveBundle(s_Bundle);
    }

    static std::filesystem::path DataFolder() { return *s_Bundle / "Data"; }
    static Cobblecart::LevelFlowManager* Flow() { return Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance(); }

    // Frames until the scene of the name is active and the screen of the type has started;
    // null when it does not come.
    template<class T>
    static T* WaitForScreen(const char* scene, int maxFrames = 600)
    {
        for (int frame = 0; frame < maxFrames; ++frame)
        {
            if (ActiveScene() == scene && Flow() != nullptr && Flow()->get_PendingState() == Cobblecart::kFlowNone)
                if (T* screen = FirstOf<T>(); screen != nullptr)
                {
                    // One more frame: the screen's start has run.
                    if (!s_Harness->Frames(1))
                        return nullptr;
                    return screen;
                }
            if (!s_Harness->Frames(1))
                return nullptr;
            Thread::Sleep(0.0002);
        }
        return nullptr;
    }

    // Frames until a level other than the one given builds; null when none does.
    static Cobblecart::LevelManager* WaitForBuilding(Cobblecart::LevelManager* previous)
    {
        for (int frame = 0; frame < 3000; ++frame)
        {
            Cobblecart::LevelManager* level = Cobblecart::LevelManager::Current();
            // A player skips the level's intro with a tap.
            if (level != nullptr && level != previous && level->get_Contraption() != nullptr && !PointerTesting::SkipIntro(*s_Harness, level))
                return nullptr;
            if (level != nullptr && level != previous && level->get_GameState() == Cobblecart::GameState::Building && level->get_Contraption() != nullptr)
                return level;
            if (!s_Harness->Frames(1))
                return nullptr;
            Thread::Sleep(0.0002);
        }
        return nullptr;
    }

    static Cobblecart::LevelCompleteScreen* WaitForResults(Cobblecart::LevelManager* level)
    {
        for (int frame = 0; frame < 1200; ++frame)
        {
            Cobblecart::LevelCompleteScreen* screen = Cobblecart::LevelFinish::Of(level)->GetCompleteScreen();
            if (screen != nullptr && screen->get_ButtonsShown())
                return screen;
            if (!s_Harness->Frames(1))
                return nullptr;
        }
        return nullptr;
    }

    // Every point the road taps on the menus is under the GUI camera.
    static ZizavEngine::Vector3 GuiPointOf(ZizavEngine::Vector3 world)
    {
        EXPECT_NE(nullptr, Cobblecart::GuiManager::FindTaggedComponent());
        return GuiScreenOf(world);
    }

    static bool Tap(ZizavEngine::Vector3 at) { return PressPointer(*s_Harness, at) && ReleasePointer(*s_Harness); }
    // A tap on the in-world GUI object.
    static ::testing::AssertionResult TapObject(ZizavEngine::GameObject* object)
    {
        EXPECT_NE(nullptr, Cobblecart::GuiManager::FindTaggedComponent());
        return TapShownObject(*s_Harness, object, 0);
    }
    static bool Key(int code)
    {
        return s_Harness->Step([&] { GetInputManager().SetKeyState(code, true); }) && s_Harness->Frames(1) &&
               s_Harness->Step([&] { GetInputManager().SetKeyState(code, false); }) && s_Harness->Frames(1);
    }

    // From start-up to the main menu: the boot scene, its splash, then the menu.
    static Cobblecart::MainMenu* BootToMainMenu()
    {
        return WaitForScreen<Cobblecart::MainMenu>(Menus::kMainMenuScene, 1200);
    }
    // The main menu, from start-up or, once the boot is over, back from wherever a test before left.
    static Cobblecart::MainMenu* MainMenuNow()
    {
        if (Cobblecart::BootSequence::get_Stage() == Cobblecart::BootSequence::kStageFinished)
            return BackToMenu(*s_Harness);
        return BootToMainMenu();
    }

    // What the player saw of one scene load that the tap started: the loading screen's requests,
    // its backdrop and the GUI's input right after the tap, the backdrop and the input once the
    // load was over.
    struct LoadSeen
    {
        int requests = 0;
        bool shown = false;
        bool inputBlocked = false;
        bool ended = false;
        bool hiddenAfter = false;
        bool inputAfter = false;
    };
    static LoadSeen WatchLoad(const std::function<bool()>& tap)
    {
        LoadSeen seen;
        Cobblecart::LoadingScreen* loading = Cobblecart::GenericSingleton<Cobblecart::LoadingScreen>::GetInstance();
        const int before = loading != nullptr ? loading->get_LoadCount() : 0;
        EXPECT_TRUE(tap());
        if (loading == nullptr)
            return seen;
        seen.requests = loading->get_LoadCount() - before;
        seen.shown = loading->get_IsShowing();
        Cobblecart::GuiManager* gui = Cobblecart::GenericSingleton<Cobblecart::GuiManager>::GetInstance();
        seen.inputBlocked = Cobblecart::LoadingScreen::get_IsLoading() && gui != nullptr && !gui->get_InputEnabled();
        for (int frame = 0; frame < 600 && Cobblecart::LoadingScreen::get_IsLoading(); ++frame)
            if (!s_Harness->Frames(1))
                return seen;
        seen.ended = !Cobblecart::LoadingScreen::get_IsLoading();
        seen.hiddenAfter = !loading->get_IsShowing();
        seen.inputAfter = gui != nullptr && gui->get_InputEnabled();
        return seen;
    }

    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
    static inline std::vector<std::string> s_StartLog;
};
std::filesystem::path* MainRoad::s_Bundle = nullptr;
plat::testing::LifecycleHarness* MainRoad::s_Harness = nullptr;

TEST_F(MainRoad, TheBootSceneShowsItsSplashThenTheMainMenuWithItsTexts)
{
    // The build's first scene is the boot scene.
    ASSERT_EQ(Menus::kBootScene, ActiveScene());
    // The splash shows first, its title in the built-in font.
    for (int frame = 0; frame < 60 && Cobblecart::BootSequence::get_Stage() < Cobblecart::BootSequence::kStageSplashes; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Frames(2));
    Cobblecart::BootSequence* boot = FirstOf<Cobblecart::BootSequence>();
    ASSERT_NE(nullptr, boot);
    EXPECT_EQ(0, boot->get_ShownSplashIndex());
    EXPECT_EQ(Menus::kBootScene, ActiveScene());
    // The persistent flow came with the boot scene, with the episode's catalogue.
    ASSERT_NE(nullptr, Flow());
    ASSERT_NE(nullptr, Flow()->get_LevelData());
    EXPECT_EQ(25, Flow()->get_LevelData()->GetEpisode(0)->get_LevelCount());
    // Its levels are found by name in the level catalogue it holds, the episode's levels in order.
    Cobblecart::LevelCatalog* catalog = Flow()->get_LevelData();
    Cobblecart::LevelCatalogue* levels = catalog->get_LevelCatalogue();
    ASSERT_NE(nullptr, levels);
    EXPECT_EQ(25, levels->get_Levels()->Length());
    EXPECT_EQ(0, levels->IndexOfLevel(System::String::New("Meadow")));
    EXPECT_EQ(1, levels->IndexOfLevel(System::String::New("Brook")));
    EXPECT_EQ(-1, levels->IndexOfLevel(System::String::New("Nowhere")));
    EXPECT_EQ(nullptr, catalog->FindLevel(System::String::New("Nowhere")));
    EXPECT_EQ(levels->FindLevel(System::String::New("Brook")), catalog->FindLevel(System::String::New("Brook")));
    EXPECT_EQ("Brook", catalog->FindLevel(System::String::New("Brook"))->name->ToUtf8());

    Cobblecart::MainMenu* menu = BootToMainMenu();
    ASSERT_NE(nullptr, menu);
    // Offline the tables come from the data set's copy without a wait; the player's default run ends on the menu.
    EXPECT_TRUE(Cobblecart::GameDataTable::get_IsLoaded());
    EXPECT_LT(s_Harness->DisplayLinkFires(), PlayerOptions().frames);
    EXPECT_EQ(Cobblecart::BootSequence::kStageFinished, Cobblecart::BootSequence::get_Stage());
    EXPECT_EQ(Cobblecart::kFlowScreen1, Flow()->get_State());
    // The flow is the boot scene's: the menu brought no second one.
    EXPECT_EQ(Menus::kFlowObject, Text(Flow()->get_gameObject()->get_name()));
    // The menu's texts: the title and each button's label.
    ASSERT_TRUE(menu->mainPanel->get_activeSelf());
    EXPECT_EQ(Menus::kTitleText, LabelOf(menu->mainPanel, Menus::kTitle));
    const std::pair<const char*, const char*> buttons[] = {
        {Menus::kPlayButton, Menus::kPlayText}, {Menus::kSettingsButton, Menus::kSettingsText}, {Menus::kShopButton, Menus::kShopText}, {Menus::kDailyButton, Menus::kDailyText}};
    for (const auto& [name, text] : buttons)
        EXPECT_EQ(text, LabelOf(ChildOf(menu->mainPanel, name))) << name;
}

// The boot flow's race tracks point at the cake prefab among the managers' resources, so the
// first scene's load reads it: its behaviour finds its script loaded and gets its class.
TEST_F(MainRoad, TheBootScenesStartLogsNoBehaviourWithoutItsScript)
{
    ASSERT_FALSE(s_StartLog.empty());
    for (const std::string& message : s_StartLog)
        EXPECT_EQ(std::string::npos, message.find("The referenced script on this Behaviour")) << message;
    auto* cake = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(Manifest::CakeRace::kCakeResource)));
    ASSERT_NE(nullptr, cake);
    EXPECT_NE(nullptr, Cobblecart::GetComponentOf<Cobblecart::CollectableCake>(cake));
}

TEST_F(MainRoad, EachMainMenuButtonLeadsWhereItSays)
{
    Cobblecart::MainMenu* menu = MainMenuNow();
    ASSERT_NE(nullptr, menu);
    struct Case
    {
        const char* button;
        ZizavEngine::GameObject* panel;
        const char* message;
    };
    // While the menu is busy its buttons do nothing.
    Cobblecart::MainMenu::set_IsBusy(true);
    ASSERT_TRUE(TapObject(ChildOf(menu->mainPanel, Menus::kSettingsButton)));
    EXPECT_FALSE(menu->settingsPanel->get_activeSelf());
    EXPECT_TRUE(menu->mainPanel->get_activeSelf());
    Cobblecart::MainMenu::set_IsBusy(false);
    // Settings, the shop and the daily screens each open their panel; its back button returns.
    const Case cases[] = {{Menus::kSettingsButton, menu->settingsPanel, nullptr}, {Menus::kShopButton, menu->shopPanel, nullptr},
        {Menus::kDailyButton, menu->dailyPanel, nullptr}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(TapObject(ChildOf(menu->mainPanel, c.button)));
        EXPECT_TRUE(c.panel->get_activeSelf());
        EXPECT_FALSE(menu->mainPanel->get_activeSelf());
        // The shop's first opening is the notification prompt's first chance: later.
        if (c.panel == menu->shopPanel)
        {
            Cobblecart::NotificationPromptDialog* prompt = nullptr;
            for (Cobblecart::NotificationPromptDialog* dialog : AllOf<Cobblecart::NotificationPromptDialog>())
                if (dialog->get_gameObject()->get_activeInHierarchy())
                    prompt = dialog;
            ASSERT_NE(nullptr, prompt);
            ASSERT_TRUE(TapObject(ChildOf(prompt->get_gameObject(), Manifest::NotificationPrompt::kDismissButton)));
            ASSERT_TRUE(s_Harness->Frames(1));
        }
        if (c.message != nullptr)
        {
            EXPECT_EQ(c.message, LabelOf(c.panel, "Message"));
        }
        // The main panel's buttons, hidden, take no tap.
        ASSERT_TRUE(TapObject(ChildOf(c.panel, Menus::kCloseButton)));
        EXPECT_FALSE(c.panel->get_activeSelf());
        EXPECT_TRUE(menu->mainPanel->get_activeSelf());
    }
    // The sound switch in the settings says what it does.
    ASSERT_TRUE(TapObject(ChildOf(menu->mainPanel, Menus::kSettingsButton)));
    EXPECT_EQ(Menus::kSoundOnText, LabelOf(menu->soundToggle));
    ASSERT_TRUE(TapObject(menu->soundToggle));
    EXPECT_EQ(Menus::kSoundOffText, LabelOf(menu->soundToggle));
    EXPECT_TRUE(Cobblecart::GameProgress::GetBool(Level::kMuteKey, false));
    // The game's sounds follow it: the sound manager's own setting says so.
    EXPECT_EQ(1, ZizavEngine::PlayerPrefs::GetInt(System::String::New(Level::kMuteKey), 0));
    ASSERT_TRUE(TapObject(menu->soundToggle));
    EXPECT_FALSE(Cobblecart::GameProgress::GetBool(Level::kMuteKey, true));
    EXPECT_EQ(0, ZizavEngine::PlayerPrefs::GetInt(System::String::New(Level::kMuteKey), 1));
    // Back closes the settings; back on the main panel asks to quit; back again cancels.
    ASSERT_TRUE(Key(27));
    EXPECT_FALSE(menu->settingsPanel->get_activeSelf());
    EXPECT_TRUE(menu->mainPanel->get_activeSelf());
    ASSERT_TRUE(Key(27));
    EXPECT_TRUE(menu->quitConfirm->get_activeSelf());
    EXPECT_EQ(Menus::kQuitText, LabelOf(menu->quitConfirm, Menus::kTitle));
    ASSERT_TRUE(Key(27));
    EXPECT_FALSE(menu->quitConfirm->get_activeSelf());
    // The question's "no" closes it too; nothing asked the game to quit.
    ASSERT_TRUE(Key(27));
    ASSERT_TRUE(TapObject(ChildOf(menu->quitConfirm, Menus::kQuitNoButton)));
    EXPECT_FALSE(menu->quitConfirm->get_activeSelf());
    EXPECT_EQ(0, Cobblecart::MainMenu::get_QuitRequests());
    // Play leads to the episode selection; its back key returns to the menu.
    ASSERT_TRUE(TapObject(ChildOf(menu->mainPanel, Menus::kPlayButton)));
    Cobblecart::LevelPageScroller* episodes = WaitForScreen<Cobblecart::LevelPageScroller>(Menus::kEpisodeSelectScene);
    ASSERT_NE(nullptr, episodes);
    EXPECT_EQ(Cobblecart::kFlowSelection, Flow()->get_State());
    ASSERT_TRUE(Key(27));
    ASSERT_NE(nullptr, WaitForScreen<Cobblecart::MainMenu>(Menus::kMainMenuScene));
    EXPECT_EQ(Cobblecart::kFlowScreen1, Flow()->get_State());
}

TEST_F(MainRoad, TheGuiManagerRoutesThePointerToTheButtonUnderItAndFallsSilentUnderADialog)
{
    Cobblecart::MainMenu* menu = MainMenuNow();
    ASSERT_NE(nullptr, menu);
    auto* play = Cobblecart::GetComponentOf<Cobblecart::MenuButton>(ChildOf(menu->mainPanel, Menus::kPlayButton));
    auto* settings = Cobblecart::GetComponentOf<Cobblecart::MenuButton>(ChildOf(menu->mainPanel, Menus::kSettingsButton));
    ASSERT_NE(nullptr, play);
    ASSERT_NE(nullptr, settings);
    // A press on one button, a move onto another and a release there: no click anywhere.
    const int playClicks = play->clickCount;
    const int settingsClicks = settings->clickCount;
    ASSERT_TRUE(PressPointer(*s_Harness, GuiPointOf(play->get_transform()->get_position())));
    Cobblecart::PointerInput* input = Cobblecart::GuiManager::GetPointerInput();
    EXPECT_TRUE(input->down);
    EXPECT_TRUE(input->pressedOnTarget);
    EXPECT_EQ(play, input->target);
    ASSERT_TRUE(MovePointerTo(*s_Harness, GuiPointOf(settings->get_transform()->get_position()), 4));
    EXPECT_EQ(settings, Cobblecart::GuiManager::GetPointerInput()->target);
    ASSERT_TRUE(ReleasePointer(*s_Harness));
    EXPECT_EQ(playClicks, play->clickCount);
    EXPECT_EQ(settingsClicks, settings->clickCount);
    EXPECT_TRUE(menu->mainPanel->get_activeSelf());
    EXPECT_EQ(Menus::kMainMenuScene, ActiveScene());
    // Off a button and back onto it: the release clicks it.
    ASSERT_TRUE(PressPointer(*s_Harness, GuiPointOf(settings->get_transform()->get_position())));
    ASSERT_TRUE(MovePointerTo(*s_Harness, GuiPointOf(ZizavEngine::Vector3 {6.0f, 4.5f, 0.0f}), 3));
    EXPECT_EQ(nullptr, Cobblecart::GuiManager::GetPointerInput()->target);
    ASSERT_TRUE(MovePointerTo(*s_Harness, GuiPointOf(settings->get_transform()->get_position()), 3));
    ASSERT_TRUE(ReleasePointer(*s_Harness));
    EXPECT_EQ(settingsClicks + 1, settings->clickCount);
    EXPECT_TRUE(menu->settingsPanel->get_activeSelf());
    ASSERT_TRUE(Key(27));
    EXPECT_TRUE(menu->mainPanel->get_activeSelf());
    // Two taps 0.3 s apart on the same place make a double tap; 0.5 s apart they do not.
    const ZizavEngine::Vector3 empty = GuiPointOf(ZizavEngine::Vector3 {6.0f, 4.5f, 0.0f});
    ASSERT_TRUE(Tap(empty));
    EXPECT_FALSE(Cobblecart::GuiManager::GetPointerInput()->doubleTap);
    ASSERT_TRUE(s_Harness->Frames(16));
    ASSERT_TRUE(Tap(empty));
    EXPECT_TRUE(Cobblecart::GuiManager::GetPointerInput()->doubleTap);
    ASSERT_TRUE(s_Harness->Frames(30));
    ASSERT_TRUE(Tap(empty));
    EXPECT_FALSE(Cobblecart::GuiManager::GetPointerInput()->doubleTap);
    // While a dialog is open the pointer reads empty even with the finger down.
    Cobblecart::GuiManager* gui = Cobblecart::GenericSingleton<Cobblecart::GuiManager>::GetInstance();
    ASSERT_NE(nullptr, gui);
    auto* dialog = plat::do2rur::New<System::Object>();
    gui->RegisterDialog(dialog);
    ASSERT_TRUE(PressPointer(*s_Harness, empty));
    EXPECT_FALSE(Cobblecart::GuiManager::GetPointerInput()->held);
    EXPECT_EQ(1, Cobblecart::GuiManager::get_OpenDialogCount());
    gui->UnregisterDialog(dialog);
    EXPECT_TRUE(Cobblecart::GuiManager::GetPointerInput()->held);
    ASSERT_TRUE(ReleasePointer(*s_Harness));
    EXPECT_EQ(0, Cobblecart::GuiManager::get_OpenDialogCount());

    // The cached base behaviour: its own components, and the scene-wide objects of the menu.
    EXPECT_NE(nullptr, play->get_collider());
    EXPECT_EQ(nullptr, play->get_rigidbody());
    EXPECT_EQ(nullptr, Cobblecart::CachedBehaviour::get_sceneRef3());
    EXPECT_EQ(Flow()->get_LevelData(), Cobblecart::CachedBehaviour::get_sceneRef4());
    ZizavEngine::Camera* camera = Cobblecart::CachedBehaviour::get_mainCamera();
    ASSERT_NE(nullptr, camera);
    EXPECT_EQ(Menus::kCamera, Text(camera->get_gameObject()->get_name()));
    EXPECT_EQ(camera, Cobblecart::CachedBehaviour::get_taggedCamera());
    // A GUI point (origin top left) is the screen point mirrored in height; both lie at z 0.
    const float height = static_cast<float>(ZizavEngine::Screen::get_height());
    const ZizavEngine::Vector3 fromGui = Cobblecart::CachedBehaviour::GuiToWorld(ZizavEngine::Vector2 {100.0f, 0.0f});
    const ZizavEngine::Vector3 screen = Cobblecart::CachedBehaviour::ScreenToWorld(ZizavEngine::Vector2 {100.0f, height});
    EXPECT_FLOAT_EQ(screen.x, fromGui.x);
    EXPECT_FLOAT_EQ(screen.y, fromGui.y);
    EXPECT_EQ(0.0f, fromGui.z);
    // The top of the screen is the camera's top edge.
    EXPECT_NEAR(Menus::kViewHalfHeight, screen.y, 0.02f);
}

TEST_F(MainRoad, FirstStartPlaysTheFirstLevelFromTheMenuToTheSecondLevel)
{
    Cobblecart::MainMenu* menu = FirstOf<Cobblecart::MainMenu>();
    if (menu == nullptr)
        menu = BootToMainMenu();
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(0, Cobblecart::GameProgress::GetStars("Meadow"));
    // The episode selection: the episode's button with its name and its stars.
    ASSERT_TRUE(TapObject(ChildOf(menu->mainPanel, Menus::kPlayButton)));
    Cobblecart::LevelPageScroller* episodes = WaitForScreen<Cobblecart::LevelPageScroller>(Menus::kEpisodeSelectScene);
    ASSERT_NE(nullptr, episodes);
    Cobblecart::EpisodeButton* episode = episodes->GetEpisodeButton(0);
    ASSERT_NE(nullptr, episode);
    EXPECT_EQ(Episode::kEpisodeName, LabelOf(episode->get_gameObject()));
    EXPECT_EQ("0/75", LabelOf(episode->get_gameObject(), Menus::kEpisodeStarsLabel));
    EXPECT_FALSE(episode->get_IsLocked());
    // Not opened before: the "new" badge shows.
    EXPECT_EQ(1, ChildOf(episode->get_gameObject(), Menus::kBadgeAnchor)->get_transform()->get_childCount());
    // The level select: level 1 open, level 2 locked, ten buttons numbered as the episode counts.
    ASSERT_TRUE(TapObject(episode->get_gameObject()));
    Cobblecart::EpisodeSelectionScreen* levels = WaitForScreen<Cobblecart::EpisodeSelectionScreen>(Menus::kLevelSelectScene);
    ASSERT_NE(nullptr, levels);
    EXPECT_EQ(Cobblecart::kFlowScene, Flow()->get_State());
    // Twenty-one levels: the first page full, the fourth and fifth groups on the second.
    EXPECT_EQ(2, levels->get_PageCount());
    ASSERT_NE(nullptr, levels->GetLevelButton(9));
    EXPECT_EQ("1", LabelOf(levels->GetLevelButton(0)));
    EXPECT_EQ("4", LabelOf(levels->GetLevelButton(3)));
    EXPECT_EQ("B1", LabelOf(levels->GetLevelButton(4)));
    EXPECT_EQ("5", LabelOf(levels->GetLevelButton(5)));
    auto* first = Cobblecart::GetComponentOf<Cobblecart::LevelButton>(levels->GetLevelButton(0));
    auto* second = Cobblecart::GetComponentOf<Cobblecart::LevelButton>(levels->GetLevelButton(1));
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_TRUE(first->get_IsPlayable());
    EXPECT_FALSE(second->get_IsPlayable());
    EXPECT_TRUE(ChildOf(levels->GetLevelButton(1), Menus::LockRootChildName)->get_activeSelf());
    EXPECT_FALSE(ChildOf(levels->GetLevelButton(0), Menus::LockRootChildName)->get_activeSelf());
    // A tap on the locked second level loads nothing: it opens the level's offer for coins,
    // which Escape closes first.
    const int loads = Flow()->get_LoadCount();
    ASSERT_TRUE(TapObject(levels->GetLevelButton(1)));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(loads, Flow()->get_LoadCount());
    EXPECT_EQ(Menus::kLevelSelectScene, ActiveScene());
    ASSERT_NE(nullptr, second->get_UnlockLink());
    Cobblecart::Dialog* offer = second->get_UnlockLink()->dialog;
    ASSERT_NE(nullptr, offer);
    EXPECT_TRUE(offer->get_IsOpen());
    ASSERT_TRUE(Key(27));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(offer->get_IsOpen());
    EXPECT_EQ(Menus::kLevelSelectScene, ActiveScene());

    // Escape goes back to the episode selection, and the episode's button comes back here.
    ASSERT_TRUE(Key(27));
    episodes = WaitForScreen<Cobblecart::LevelPageScroller>(Menus::kEpisodeSelectScene);
    ASSERT_NE(nullptr, episodes);
    EXPECT_EQ(Cobblecart::kFlowSelection, Flow()->get_State());
    ASSERT_TRUE(TapObject(episodes->GetEpisodeButton(0)->get_gameObject()));
    levels = WaitForScreen<Cobblecart::EpisodeSelectionScreen>(Menus::kLevelSelectScene);
    ASSERT_NE(nullptr, levels);

    // Level 1: loaded through the loading screen that the first scene brought, then built by
    // touches from its stored solution.
    const LoadSeen fromMenu = WatchLoad([&] { return bool(TapObject(levels->GetLevelButton(0))); });
    EXPECT_EQ(1, fromMenu.requests);
    EXPECT_TRUE(fromMenu.shown);
    EXPECT_TRUE(fromMenu.inputBlocked);
    EXPECT_TRUE(fromMenu.ended);
    EXPECT_TRUE(fromMenu.hiddenAfter);
    EXPECT_TRUE(fromMenu.inputAfter);
    // The first level opened plays the story before it.
    ASSERT_TRUE(PassTheStoryIfShown(*s_Harness));
    Cobblecart::LevelManager* level = WaitForBuilding(nullptr);
    ASSERT_NE(nullptr, level);
    EXPECT_EQ(0, Cobblecart::LevelSetup::Of(level)->get_LevelIndex());
    EXPECT_EQ("Meadow", Text(Cobblecart::LevelSetup::Of(level)->GetLevelName()));
    EXPECT_EQ(Cobblecart::kFlowPlaying, Flow()->get_State());
    // While the level plays the cached references find it and the level's own camera.
    EXPECT_EQ(level, Cobblecart::CachedBehaviour::get_sceneRef3());
    ASSERT_NE(nullptr, Cobblecart::CachedBehaviour::get_mainCamera());
    EXPECT_EQ(Level::kCamera, Text(Cobblecart::CachedBehaviour::get_mainCamera()->get_gameObject()->get_name()));
    // The first start's tutorial: its introduction card over the build view.
    ASSERT_NE(nullptr, Cobblecart::GuidedTutorial::get_Current());
    EXPECT_NE(nullptr, FirstOf<Cobblecart::TutorialIntro>());
    Solution solution;
    std::string error;
    ASSERT_TRUE(ReadSolution(DataFolder(), "Meadow", solution, error)) << error;
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(level)->GetBuildScreen();
    for (const Cobblecart::ContraptionDatasetUnit& unit : solution.layout.GetUnits())
    {
        if (Cobblecart::BasePart* there = machine->FindPartAt(unit.x, unit.y); there != nullptr && there->partType == unit.partType)
            continue;
        const int slot = tray->FindEntry(unit.partType);
        ASSERT_GE(slot, 0) << unit.partType;
        const ZizavEngine::Vector3 from = ScreenOfSlot(slot);
        ASSERT_TRUE(PressPointer(*s_Harness, from) && MovePointerTo(*s_Harness, ZizavEngine::Vector3 {from.x, from.y + 100.0f, 0.0f}, 3) && MovePointerTo(*s_Harness, ScreenOfCell(unit.x, unit.y - 3), 6) && ReleasePointer(*s_Harness));
        ASSERT_NE(nullptr, machine->FindPartAt(unit.x, unit.y)) << unit.x << "," << unit.y;
    }
    ASSERT_EQ(static_cast<int>(solution.layout.GetUnits().size()), machine->GetPartCount());
    // Run, the solution's parts switched on by taps, and the goal.
    ASSERT_TRUE(Tap(ScreenOf(Level::kRunButton[0], Level::kRunButton[1])));
    ASSERT_EQ(Cobblecart::GameState::Running, level->get_GameState());
    ASSERT_TRUE(s_Harness->Frames(20));
    for (int i = 0; i < machine->GetPartCount(); ++i)
        for (int type : solution.activate)
            if (machine->GetPart(i)->partType == type)
            {
                const ZizavEngine::Vector3 at = machine->GetPart(i)->Position();
                ASSERT_TRUE(Tap(ScreenOf(at.x, at.y)));
            }
    for (int frame = 0; frame < 1200 && level->get_GameState() == Cobblecart::GameState::Running; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_EQ(Cobblecart::GameState::GoalReached, level->get_GameState());
    // The build's first release took the card away; the parts and the run went through the
    // tutorial's two stages, and it is stored complete.
    EXPECT_EQ(nullptr, FirstOf<Cobblecart::TutorialIntro>());
    EXPECT_EQ(Cobblecart::GuidedTutorial::kStoredComplete, Cobblecart::GuidedTutorial::GetStoredValue());
    // The level complete screen with its stars and texts.
    Cobblecart::LevelCompleteScreen* screen = WaitForResults(level);
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(3, screen->get_Stars());
    EXPECT_EQ(3, screen->get_StarsShown());
    EXPECT_EQ(std::to_string(screen->get_CoinsEarned()), Text(screen->coinsLabel->text));
    EXPECT_EQ(Cobblecart::TimeFormatter::FormatText(screen->get_BestTime()), Text(screen->bestTimeLabel->text));
    EXPECT_EQ(3, Cobblecart::GameProgress::GetStars("Meadow"));
    // Next: the second level plays.
    const ZizavEngine::Vector3 next = screen->nextButton->get_transform()->get_position();
    const LoadSeen fromLevel = WatchLoad([&] { return Tap(ScreenOf(next.x, next.y)); });
    // The same loading routine as the first level's.
    EXPECT_EQ(1, fromLevel.requests);
    EXPECT_TRUE(fromLevel.shown);
    EXPECT_TRUE(fromLevel.inputBlocked);
    EXPECT_TRUE(fromLevel.ended);
    EXPECT_TRUE(fromLevel.hiddenAfter);
    EXPECT_TRUE(fromLevel.inputAfter);
    Cobblecart::LevelManager* following = WaitForBuilding(level);
    ASSERT_NE(nullptr, following);
    EXPECT_EQ(1, Cobblecart::LevelSetup::Of(following)->get_LevelIndex());
    EXPECT_EQ(Cobblecart::kFlowPlaying, Flow()->get_State());
    EXPECT_EQ(Text(Cobblecart::LevelCatalog::GetLevelNameOf(0, 1)), Text(Cobblecart::LevelSetup::Of(following)->GetLevelName()));
}

// The second start on the first start's home: quit, start again.
TEST_F(MainRoad, SecondStartShowsTheSecondLevelOpenAndTheFirstKeepingItsStars)
{
    if (std::getenv("COBBLE_MAINROAD_HOME") == nullptr)
        GTEST_SKIP() << "runs as the second phase on the first start's home (ScriptsGameMainRoadRestart)";
    Cobblecart::MainMenu* menu = BootToMainMenu();
    ASSERT_NE(nullptr, menu);
    // The first start's progress came back from its file.
    EXPECT_EQ(3, Cobblecart::GameProgress::GetStars("Meadow"));
    // Opened before: the episode's button shows no "new" badge, and its stars.
    ASSERT_TRUE(TapObject(ChildOf(menu->mainPanel, Menus::kPlayButton)));
    Cobblecart::LevelPageScroller* episodes = WaitForScreen<Cobblecart::LevelPageScroller>(Menus::kEpisodeSelectScene);
    ASSERT_NE(nullptr, episodes);
    Cobblecart::EpisodeButton* episode = episodes->GetEpisodeButton(0);
    ASSERT_NE(nullptr, episode);
    EXPECT_EQ(0, ChildOf(episode->get_gameObject(), Menus::kBadgeAnchor)->get_transform()->get_childCount());
    EXPECT_EQ("3/75", LabelOf(episode->get_gameObject(), Menus::kEpisodeStarsLabel));
    ASSERT_TRUE(TapObject(episode->get_gameObject()));
    Cobblecart::EpisodeSelectionScreen* levels = WaitForScreen<Cobblecart::EpisodeSelectionScreen>(Menus::kLevelSelectScene);
    ASSERT_NE(nullptr, levels);
    auto* first = Cobblecart::GetComponentOf<Cobblecart::LevelButton>(levels->GetLevelButton(0));
    auto* second = Cobblecart::GetComponentOf<Cobblecart::LevelButton>(levels->GetLevelButton(1));
    auto* third = Cobblecart::GetComponentOf<Cobblecart::LevelButton>(levels->GetLevelButton(2));
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    ASSERT_NE(nullptr, third);
    EXPECT_TRUE(first->get_IsPlayable());
    EXPECT_EQ(3, first->get_StarsShown());
    EXPECT_TRUE(ChildOf(levels->GetLevelButton(0), Menus::BestTimeChildName)->get_activeSelf());
    EXPECT_EQ(Text(Cobblecart::LevelButton::FormatBestTime(Cobblecart::GameProgress::GetBestTime("Meadow"))), LabelOf(levels->GetLevelButton(0), Menus::BestTimeChildName));
    EXPECT_TRUE(second->get_IsPlayable());
    EXPECT_EQ(0, second->get_StarsShown());
    EXPECT_FALSE(third->get_IsPlayable());
    // The second level's button opens it.
    ASSERT_TRUE(TapObject(levels->GetLevelButton(1)));
    Cobblecart::LevelManager* level = WaitForBuilding(nullptr);
    ASSERT_NE(nullptr, level);
    EXPECT_EQ(1, Cobblecart::LevelSetup::Of(level)->get_LevelIndex());
    EXPECT_EQ(3, Cobblecart::GameProgress::GetStars("Meadow"));
}
}
}
