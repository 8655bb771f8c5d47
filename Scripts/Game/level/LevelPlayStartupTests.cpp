// The level in play on the player and the default data set: the overlay on the level's camera
// with one screen per phase of play, its pause button opening the pause dialog over the
// building view and over a run, and play going on when the dialog closes.
// Runs in a process of its own (the engine starts once).
#include "Classes/ShellMain.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/levels/LevelOverlay.h"
#include "Content/Manifest/levels/LevelTimer.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/menus/Screens.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/input/PointerInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/level/GameStateScreens.h"
#include "Scripts/Game/results/LevelCompleteScreen.h"
#include "Scripts/Game/level/LevelIntroPanel.h"
#include "Scripts/Game/progress/ProgressCounterPanel.h"
#include "Scripts/Game/shop/StoreManager.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Game/camera/CameraLetterbox.h"
#include "Scripts/Game/camera/LevelCamera.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelFinish.h"
#include "Scripts/Game/level/LevelTimerSettings.h"
#include "Scripts/Game/level/LevelPartPrefabs.h"
#include "Scripts/Game/level/LevelTimerDisplay.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Engine/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <vector>

namespace level_play_startup_tests
{
namespace
{
namespace Level = Manifest::Level;
namespace Overlay = Manifest::LevelOverlay;
using namespace PointerTesting;

class LevelPlayStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-levelplay-XXXXXX");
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

    // The level opened, its intro skipped by a tap, building.
    static Cobblecart::LevelManager* OpenLevelBuilding()
    {
        Cobblecart::LevelManager* level = OpenLevelScene(*s_Harness);
        if (level == nullptr || !SkipIntro(*s_Harness, level))
            return nullptr;
        // The overlay's buttons take their places in their first frame.
        return s_Harness->Frames(1) ? level : nullptr;
    }

    // The overlay on the level's camera.
    static Cobblecart::GameStateScreens* Screens()
    {
        Cobblecart::LevelCamera* eye = Cobblecart::LevelCamera::Current();
        ZizavEngine::Transform* root = eye != nullptr ? eye->get_transform()->Find(System::String::New(Overlay::kRoot)) : nullptr;
        return root != nullptr ? Cobblecart::GetComponentOf<Cobblecart::GameStateScreens>(root->get_gameObject()) : nullptr;
    }

    // A press and a release on the screen point, a frame each.
    static bool Tap(ZizavEngine::Vector3 at)
    {
        s_Pointer.position = at;
        s_Pointer.pressed = true;
        s_Pointer.held = true;
        if (!s_Harness->Frames(1))
            return false;
        s_Pointer.held = false;
        s_Pointer.released = true;
        return s_Harness->Frames(1);
    }

    static ZizavEngine::Vector3 ScreenOfObject(ZizavEngine::GameObject* object)
    {
        const ZizavEngine::Vector3 at = object->get_transform()->get_position();
        return ScreenOf(at.x, at.y);
    }

    // The pause dialog's button (resume, building, restart, levels), shown or not.
    static ZizavEngine::GameObject* PauseButton(int index)
    {
        Cobblecart::GameStateScreens* screens = Screens();
        Cobblecart::PauseScreen* pause = screens != nullptr ? screens->get_Screen4() : nullptr;
        return pause != nullptr && pause->buttons != nullptr && index < pause->buttons->Length() ? (*pause->buttons)[index] : nullptr;
    }

    static bool Escape()
    {
        return s_Harness->Step([] { GetInputManager().SetKeyState(27, true); }) && s_Harness->Frames(1) && s_Harness->Step([] { GetInputManager().SetKeyState(27, false); }) &&
               s_Harness->Frames(1);
    }

    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
};
std::filesystem::path* LevelPlayStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* LevelPlayStartup::s_Harness = nullptr;

TEST_F(LevelPlayStartup, TheOverlayShowsOneScreenPerPhaseAndItsPauseButtonPausesBuildingAndRuns)
{
    Cobblecart::LevelManager* level = OpenLevelBuilding();
    ASSERT_NE(nullptr, level);
    Cobblecart::GameStateScreens* screens = Screens();
    ASSERT_NE(nullptr, screens);
    // Eight screens made from their prefabs, named like them; only the building one shows.
    for (int i = 0; i < Cobblecart::GameStateScreens::kScreenCount; ++i)
    {
        ZizavEngine::GameObject* screen = screens->GetScreen(i);
        ASSERT_NE(nullptr, screen) << i;
        EXPECT_EQ(Overlay::kScreenNames[i], screen->get_name()->ToUtf8());
        EXPECT_EQ(i == 0, screen->get_activeSelf()) << i;
    }
    EXPECT_EQ(screens->GetScreen(0), screens->get_Current());
    ASSERT_NE(nullptr, screens->get_BuildScreen());
    ASSERT_NE(nullptr, screens->get_Screen4());
    ASSERT_NE(nullptr, screens->get_RunningChild());
    ZizavEngine::GameObject* pause = screens->get_BuildScreen()->get_Control1();
    ASSERT_NE(nullptr, pause);
    EXPECT_EQ(std::string(Overlay::kPauseButton), pause->get_name()->ToUtf8());

    // The button sits in the view's upper left corner, whatever the camera's zoom.
    const ZizavEngine::Vector3 corner = ScreenOfObject(pause);
    EXPECT_LT(corner.x, kScreenWidth * 0.15f);
    EXPECT_GT(corner.y, kScreenHeight * 0.85f);
    EXPECT_GT(corner.x, 0.0f);
    EXPECT_LT(corner.y, kScreenHeight);

    // A tap on it pauses the building: the pause screen opens the dialog where the camera looks,
    // and the dialog grows into place on the real clock while the game's clock stands.
    ASSERT_TRUE(Tap(corner));
    EXPECT_EQ(Cobblecart::GameState::PausedWhileBuilding, level->get_GameState());
    EXPECT_TRUE(Cobblecart::GameTime::get_IsPaused());
    EXPECT_EQ(screens->GetScreen(3), screens->get_Current());
    EXPECT_FALSE(screens->GetScreen(0)->get_activeSelf());
    Cobblecart::Dialog* dialog = screens->get_Screen4()->dialog;
    ASSERT_NE(nullptr, dialog);
    EXPECT_TRUE(dialog->get_IsOpen());
    ASSERT_TRUE(s_Harness->Frames(30));
    EXPECT_NEAR(1.0f, dialog->get_transform()->get_localScale().x, 1e-3f);
    const ZizavEngine::Vector3 view = Cobblecart::LevelCamera::Current()->get_transform()->get_position();
    EXPECT_NEAR(view.x, dialog->get_transform()->get_position().x, 1e-3f);
    EXPECT_NEAR(view.y, dialog->get_transform()->get_position().y, 1e-3f);
    // The level's buttons take no taps under the dialog, nor does a tap beside the dialog's own
    // buttons close it; its resume button closes it and the building goes on.
    ASSERT_TRUE(Tap(corner));
    EXPECT_TRUE(dialog->get_IsOpen());
    EXPECT_EQ(Cobblecart::GameState::PausedWhileBuilding, level->get_GameState());
    ASSERT_TRUE(Tap(ScreenOfObject(PauseButton(0))));
    EXPECT_FALSE(dialog->get_IsOpen());
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    EXPECT_FALSE(Cobblecart::GameTime::get_IsPaused());
    EXPECT_EQ(screens->GetScreen(0), screens->get_Current());
    EXPECT_FALSE(screens->GetScreen(3)->get_activeSelf());

    // A run shows the running screen with its own pause button; escape under the dialog closes
    // it and the run goes on.
    bool started = false;
    ASSERT_TRUE(s_Harness->Step([&] { started = Cobblecart::LevelFinish::Of(level)->StartRun(); }));
    ASSERT_TRUE(started);
    ASSERT_TRUE(s_Harness->Frames(10));
    EXPECT_EQ(screens->GetScreen(1), screens->get_Current());
    ZizavEngine::GameObject* runningPause = screens->get_RunningChild()->get_gameObject();
    const int presses = screens->get_RunningChild()->get_PressCount();
    ASSERT_TRUE(Tap(ScreenOfObject(runningPause)));
    EXPECT_EQ(presses + 1, screens->get_RunningChild()->get_PressCount());
    EXPECT_EQ(Cobblecart::GameState::PausedWhileRunning, level->get_GameState());
    EXPECT_TRUE(dialog->get_IsOpen());
    ASSERT_TRUE(s_Harness->Frames(20));
    EXPECT_EQ(0.0f, ZizavEngine::Time::get_timeScale());
    ASSERT_TRUE(Escape());
    EXPECT_FALSE(dialog->get_IsOpen());
    EXPECT_EQ(Cobblecart::GameState::Running, level->get_GameState());
    EXPECT_EQ(1.0f, ZizavEngine::Time::get_timeScale());
    EXPECT_EQ(screens->GetScreen(1), screens->get_Current());

    // Back to building by command: the building screen again.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandBuild}); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    EXPECT_EQ(screens->GetScreen(0), screens->get_Current());

    // State 21 hides the screen shown and shows none, states without a screen change nothing, and
    // a building state shows the building screen again; a state of the screen already current
    // leaves it as it is, even hidden.
    ASSERT_TRUE(s_Harness->Step([&] {
        screens->OnGameStateChanged(21);
        EXPECT_EQ(nullptr, screens->get_Current());
        for (int state : {2, 3, 11, 12})
            screens->OnGameStateChanged(state);
        EXPECT_EQ(nullptr, screens->get_Current());
        for (int i = 0; i < Cobblecart::GameStateScreens::kScreenCount; ++i)
            EXPECT_FALSE(screens->GetScreen(i)->get_activeSelf()) << i;
        screens->OnGameStateChanged(1);
        EXPECT_EQ(screens->GetScreen(0), screens->get_Current());
        EXPECT_TRUE(screens->GetScreen(0)->get_activeSelf());
        screens->SetCurrentActive(false);
        screens->OnGameStateChanged(14);
        EXPECT_FALSE(screens->GetScreen(0)->get_activeSelf());
        screens->SetCurrentActive(true);
    }));
}

// The objective view (the standard mode's hint, or an objective picked on the results screen)
// is left by a tap on its own button, where the pause button stands on the other screens: a
// phone has no escape key.
TEST_F(LevelPlayStartup, TheObjectiveViewIsLeftByATapOnItsOwnButton)
{
    Cobblecart::LevelManager* level = OpenLevelBuilding();
    ASSERT_NE(nullptr, level);
    Cobblecart::GameStateScreens* screens = Screens();
    ASSERT_NE(nullptr, screens);
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandShowObjective}); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_EQ(Cobblecart::GameState::ObjectiveView, level->get_GameState());
    EXPECT_EQ(screens->GetScreen(5), screens->get_Current());
    ZizavEngine::Transform* close = screens->GetScreen(5)->get_transform()->Find(System::String::New(Overlay::kCloseObjectiveButton));
    ASSERT_NE(nullptr, close) << "the objective screen's way out";
    EXPECT_TRUE(close->get_gameObject()->get_activeInHierarchy());
    auto* drawn = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(close->get_gameObject());
    ASSERT_NE(nullptr, drawn);
    EXPECT_NE(nullptr, drawn->get_sprite()) << "a drawn button";
    const ZizavEngine::Vector3 corner = ScreenOfObject(close->get_gameObject());
    EXPECT_LT(corner.x, kScreenWidth * 0.15f);
    EXPECT_GT(corner.y, kScreenHeight * 0.85f);
    // A tap beside it keeps the view; on it, back to building.
    ASSERT_TRUE(Tap(ZizavEngine::Vector3 {kScreenWidth * 0.5f, kScreenHeight * 0.5f, 0.0f}));
    EXPECT_EQ(Cobblecart::GameState::ObjectiveView, level->get_GameState());
    ASSERT_TRUE(Tap(corner));
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    EXPECT_EQ(screens->GetScreen(0), screens->get_Current());
}

// A run that does not reach the goal is left through the pause dialog: back to building with
// the attempt counted, the machine where it was built and the level's objects reset; the dialog
// paused from building has no building button; restart loads the level again and the levels
// button leaves for the level select.
TEST_F(LevelPlayStartup, ThePauseDialogTakesAFailedRunBackToBuildingRestartsTheLevelAndLeavesIt)
{
    Cobblecart::LevelManager* level = OpenLevelBuilding();
    ASSERT_NE(nullptr, level);
    Cobblecart::GameStateScreens* screens = Screens();
    ASSERT_NE(nullptr, screens);
    Cobblecart::PauseScreen* pause = screens->get_Screen4();
    ASSERT_NE(nullptr, pause);
    Cobblecart::Dialog* dialog = pause->dialog;
    ASSERT_NE(nullptr, dialog);
    auto* mode = plat::do2rur::As<Cobblecart::StandardGameMode>(level->get_GameMode());
    ASSERT_NE(nullptr, mode);
    const int attempts = mode->attemptCount;
    const auto openPause = [&] {
        ZizavEngine::GameObject* button = screens->get_Current() == screens->GetScreen(0) ? screens->get_BuildScreen()->get_Control1() : screens->get_RunningChild()->get_gameObject();
        // The dialog stands once its opening has run.
        return Tap(ScreenOfObject(button)) && s_Harness->Frames(20) && dialog->get_IsOpen();
    };

    // Paused from building: resume, restart and levels, spaced about the middle.
    ASSERT_TRUE(openPause());
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(nullptr, PauseButton(i)) << i;
    EXPECT_FALSE(PauseButton(1)->get_activeSelf());
    EXPECT_NEAR(0.0f, PauseButton(2)->get_transform()->get_localPosition().x, 1e-4f);
    ASSERT_TRUE(Tap(ScreenOfObject(PauseButton(0))));
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    EXPECT_EQ(attempts, mode->attemptCount);

    // A run of the level's starting machine, which goes nowhere, paused: four buttons now.
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    ASSERT_NE(nullptr, machine);
    const int parts = machine->GetPartCount();
    ASSERT_NE(nullptr, machine->FindPartOfType10());
    const ZizavEngine::Vector3 built = machine->FindPartOfType10()->Position();
    bool started = false;
    ASSERT_TRUE(s_Harness->Step([&] { started = Cobblecart::LevelFinish::Of(level)->StartRun(); }));
    ASSERT_TRUE(started);
    ASSERT_TRUE(s_Harness->Frames(30));
    ASSERT_EQ(Cobblecart::GameState::Running, level->get_GameState());
    // The machine, standing on nothing in its cells, has dropped.
    EXPECT_LT(machine->FindPartOfType10()->Position().y, built.y - 0.5f);
    ASSERT_TRUE(openPause());
    EXPECT_EQ(Cobblecart::GameState::PausedWhileRunning, level->get_GameState());
    EXPECT_TRUE(PauseButton(1)->get_activeSelf());
    EXPECT_NEAR(-0.5f * Manifest::Screens::kPauseButtonSpacing, PauseButton(1)->get_transform()->get_localPosition().x, 1e-4f);
    // Its building button: building again, the attempt counted, the game's clock going, the
    // building screen shown with the machine as it was built.
    ASSERT_TRUE(Tap(ScreenOfObject(PauseButton(1))));
    EXPECT_EQ(Cobblecart::kCommandBuild, pause->get_LastCommand());
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    EXPECT_EQ(attempts + 1, mode->attemptCount);
    EXPECT_FALSE(dialog->get_IsOpen());
    EXPECT_FALSE(Cobblecart::GameTime::get_IsPaused());
    EXPECT_EQ(screens->GetScreen(0), screens->get_Current());
    // The machine stands again in its cells, out of the run, the tray and the grid shown.
    EXPECT_EQ(parts, level->get_Contraption()->GetPartCount());
    EXPECT_FALSE(level->get_Contraption()->get_IsPhysicsActive());
    ASSERT_NE(nullptr, level->get_Contraption()->FindPartOfType10());
    EXPECT_NEAR(built.x, level->get_Contraption()->FindPartOfType10()->Position().x, 1e-3f);
    EXPECT_NEAR(built.y, level->get_Contraption()->FindPartOfType10()->Position().y, 1e-3f);
    EXPECT_TRUE(Cobblecart::LevelSetup::Of(level)->GetBuildScreen()->get_enabled());

    // The running screen's own building button, in the view's lower left corner, does the same.
    ASSERT_TRUE(s_Harness->Step([&] { started = Cobblecart::LevelFinish::Of(level)->StartRun(); }));
    ASSERT_TRUE(started);
    ASSERT_TRUE(s_Harness->Frames(10));
    ASSERT_EQ(screens->GetScreen(1), screens->get_Current());
    ZizavEngine::Transform* buildPlace = screens->GetScreen(1)->get_transform()->Find(System::String::New(Overlay::kBuildButton));
    ASSERT_NE(nullptr, buildPlace);
    const ZizavEngine::Vector3 lowerLeft = ScreenOfObject(buildPlace->get_gameObject());
    EXPECT_LT(lowerLeft.x, kScreenWidth * 0.15f);
    EXPECT_LT(lowerLeft.y, kScreenHeight * 0.15f);
    ASSERT_TRUE(Tap(lowerLeft));
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    EXPECT_EQ(attempts + 2, mode->attemptCount);
    EXPECT_EQ(screens->GetScreen(0), screens->get_Current());

    // Restart: the level loads again, building after its intro.
    ASSERT_TRUE(openPause());
    ASSERT_TRUE(Tap(ScreenOfObject(PauseButton(2))));
    EXPECT_EQ(Cobblecart::kCommandRestart, pause->get_LastCommand());
    Cobblecart::LevelManager* again = nullptr;
    for (int frame = 0; frame < 3000 && again == nullptr; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        Cobblecart::LevelManager* current = Cobblecart::LevelManager::Current();
        if (current != nullptr && current != level && current->get_Contraption() != nullptr)
            again = current;
    }
    ASSERT_NE(nullptr, again);
    ASSERT_TRUE(SkipIntro(*s_Harness, again));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(Cobblecart::GameTime::get_IsPaused());

    // Levels: the level select.
    screens = Screens();
    ASSERT_NE(nullptr, screens);
    pause = screens->get_Screen4();
    dialog = pause->dialog;
    ASSERT_TRUE(openPause());
    ASSERT_TRUE(Tap(ScreenOfObject(PauseButton(3))));
    EXPECT_EQ(Cobblecart::kCommandBack, pause->get_LastCommand());
    bool left = false;
    for (int frame = 0; frame < 3000 && !left; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        left = ActiveScene() == Manifest::Menus::kLevelSelectScene;
    }
    EXPECT_TRUE(left);
}

TEST_F(LevelPlayStartup, ALevelOpensWithItsIntroFlyingTheCameraPathWhichATouchStartsAndSpeedsUp)
{
    Cobblecart::LevelManager* level = OpenLevelScene(*s_Harness);
    ASSERT_NE(nullptr, level);
    ASSERT_EQ(Cobblecart::GameState::Intro, level->get_GameState());
    Cobblecart::LevelCamera* eye = Cobblecart::LevelCamera::Current();
    ASSERT_NE(nullptr, eye);
    Cobblecart::GameStateScreens* screens = Screens();
    ASSERT_NE(nullptr, screens);
    // No phase screen during the intro; the intro panel shows the level's title and the parts it
    // offers (the first level's frame, motor wheel, wheel and connector), in two rows' worth.
    EXPECT_EQ(nullptr, screens->get_Current());
    // The build screen waits off, its grid shown.
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(level)->GetBuildScreen();
    ASSERT_NE(nullptr, tray);
    EXPECT_FALSE(tray->get_enabled());
    EXPECT_TRUE(tray->get_gameObject()->get_activeSelf());
    ASSERT_NE(nullptr, tray->GetMarkerRoot());
    EXPECT_TRUE(tray->GetMarkerRoot()->get_activeInHierarchy());
    ZizavEngine::Transform* panelPlace = screens->get_transform()->Find(System::String::New(Overlay::kIntroPanel));
    ASSERT_NE(nullptr, panelPlace);
    auto* panel = Cobblecart::GetComponentOf<Cobblecart::LevelIntroPanel>(panelPlace->get_gameObject());
    ASSERT_NE(nullptr, panel);
    EXPECT_TRUE(panel->get_gameObject()->get_activeSelf());
    ASSERT_NE(nullptr, panel->titleLabel);
    ASSERT_NE(nullptr, panel->titleLabel->text);
    Cobblecart::LevelRecord* record = Cobblecart::LevelSetup::Of(level)->get_LevelRecord();
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(record->title->ToUtf8(), panel->titleLabel->text->ToUtf8());
    EXPECT_FALSE(panel->titleLabel->text->ToUtf8().empty());
    Cobblecart::PartInventory* inventory = panel->get_Inventory();
    ASSERT_NE(nullptr, inventory);
    int filled = 0;
    for (int i = 0; i < inventory->slots->Length(); ++i)
    {
        Cobblecart::InventorySlot* slot = (*inventory->slots)[i];
        bool offered = false;
        for (int type : Level::kTrayTypes)
            offered = offered || type == slot->partType;
        EXPECT_EQ(offered, slot->filled) << slot->partType;
        EXPECT_EQ(offered, slot->display->get_activeSelf()) << slot->partType;
        if (!offered)
            continue;
        ++filled;
        // The slot shows the level's own picture of the part.
        auto* icon = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(slot->display->get_transform()->GetChild(0)->get_gameObject());
        auto* part = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(Cobblecart::LevelPartPrefabs(*level).PrefabFor(slot->partType)->get_gameObject());
        ASSERT_NE(nullptr, icon);
        ASSERT_NE(nullptr, part);
        EXPECT_EQ(part->get_sprite(), icon->get_sprite()) << slot->partType;
    }
    EXPECT_EQ(static_cast<int>(std::size(Level::kTrayTypes)), filled);
    EXPECT_FLOAT_EQ(2.0f, inventory->get_Rows());

    // The camera holds the path's first point, then flies the path to the building view.
    const float firstSize = Cobblecart::GetComponentOf<ZizavEngine::Camera>(eye->get_gameObject())->get_orthographicSize();
    int frames = 0;
    while (level->get_GameState() == Cobblecart::GameState::Intro && frames < 600)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        ++frames;
    }
    EXPECT_GT(frames, 60);
    ASSERT_EQ(Cobblecart::GameState::IntroTransition, level->get_GameState());
    float largest = firstSize;
    float travelled = 0.0f;
    ZizavEngine::Vector3 last = eye->get_transform()->get_position();
    for (frames = 0; level->get_GameState() == Cobblecart::GameState::IntroTransition && frames < 1200; ++frames)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        const ZizavEngine::Vector3 at = eye->get_transform()->get_position();
        travelled += std::hypot(at.x - last.x, at.y - last.y);
        last = at;
        largest = std::max(largest, Cobblecart::GetComponentOf<ZizavEngine::Camera>(eye->get_gameObject())->get_orthographicSize());
    }
    EXPECT_GT(frames, 30);
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    EXPECT_GT(travelled, 1.0f);
    // On its way the view widens over the level's middle.
    EXPECT_GT(largest, firstSize + 1.0f);
    // The intro panel is gone and the building screen shows, the build screen on.
    EXPECT_FALSE(panel->get_gameObject()->get_activeSelf());
    EXPECT_EQ(screens->GetScreen(0), screens->get_Current());
    EXPECT_TRUE(tray->get_enabled());
    for (int i = 0; i < 240 && !eye->IsSettled(0.05f); ++i)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(eye->IsSettled(0.05f));

    // Opened again: a touch in the hold starts the flight in that very frame, and a touch during
    // the flight only speeds it up; neither skips it, the building view comes at its end.
    const int untouchedFlight = frames;
    for (const int touchIn : {Cobblecart::GameState::Intro, Cobblecart::GameState::IntroTransition})
    {
        Cobblecart::LevelManager* again = OpenLevelScene(*s_Harness);
        ASSERT_NE(nullptr, again);
        for (int i = 0; i < 600 && again->get_GameState() != touchIn; ++i)
            ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_EQ(touchIn, again->get_GameState());
        const Cobblecart::PointerProvider before = Cobblecart::GetPointerProvider();
        Cobblecart::SetPointerProvider(&ScriptedPointer);
        s_Pointer = Cobblecart::PointerRecord {};
        ASSERT_TRUE(PressPointer(*s_Harness, ZizavEngine::Vector3 {kScreenWidth * 0.5f, kScreenHeight * 0.5f, 0.0f}));
        EXPECT_EQ(Cobblecart::GameState::IntroTransition, again->get_GameState()) << touchIn;
        ASSERT_TRUE(ReleasePointer(*s_Harness));
        s_Pointer = Cobblecart::PointerRecord {};
        int flight = 2;
        for (; again->get_GameState() == Cobblecart::GameState::IntroTransition && flight < 1200; ++flight)
            ASSERT_TRUE(s_Harness->Frames(1));
        Cobblecart::SetPointerProvider(before);
        EXPECT_EQ(Cobblecart::GameState::Building, again->get_GameState()) << touchIn;
        EXPECT_GT(flight, 3) << touchIn;
        if (touchIn == Cobblecart::GameState::IntroTransition)
        {
            EXPECT_LT(flight * 2, untouchedFlight);
        }
        ZizavEngine::Transform* place = Screens()->get_transform()->Find(System::String::New(Overlay::kIntroPanel));
        ASSERT_NE(nullptr, place);
        EXPECT_FALSE(place->get_gameObject()->get_activeSelf());
    }
}

// The intro panel fills each slot from the first entry of the level's list with its part type (the
// two variants of type 16 counting as it) and the slot's custom part: the slot takes that entry's
// place, and is filled when the entry has parts left; the filled slots take two to a row.
TEST_F(LevelPlayStartup, TheIntroPanelFillsEachSlotFromItsFirstEntryAndLaysThemTwoToARow)
{
    Cobblecart::LevelIntroPanel* panel = nullptr;
    ZizavEngine::GameObject* holder = nullptr;
    const std::int32_t slotTypes[] = {16, 3, 5, 7};
    ASSERT_TRUE(s_Harness->Step([&] {
        // Inactive, so the panel's own start leaves the slots to the test.
        holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestIntroPanel"));
        holder->SetActive(false);
        panel = Cobblecart::AddComponentTo<Cobblecart::LevelIntroPanel>(holder);
        panel->inventory = Cobblecart::AddComponentTo<Cobblecart::PartInventory>(holder);
        panel->inventory->slots = plat::do2rur::NewArray<Cobblecart::InventorySlot*>(4);
        for (std::int32_t i = 0; i < 4; ++i)
        {
            auto* slot = plat::do2rur::New<Cobblecart::InventorySlot>();
            slot->partType = slotTypes[i];
            (*panel->inventory->slots)[i] = slot;
        }
    }));
    ASSERT_NE(nullptr, panel);
    struct Entry
    {
        std::int32_t type, count;
    };
    struct Case
    {
        const char* name;
        std::vector<Entry> parts;
        std::vector<bool> filled; // per slot type 16, 3, 5, 7
        std::vector<std::int32_t> order;
        float rows;
    };
    const Case cases[] = {
        {"type 25 fills the slot of 16", {{25, 1}}, {true, false, false, false}, {0, 0, 0, 0}, 1.0f},
        {"type 26 and two others", {{3, 1}, {26, 2}, {5, 1}}, {true, true, true, false}, {1, 0, 2, 0}, 2.0f},
        {"four filled", {{16, 1}, {3, 1}, {5, 1}, {7, 1}}, {true, true, true, true}, {0, 1, 2, 3}, 2.0f},
        {"none", {}, {false, false, false, false}, {0, 0, 0, 0}, 0.0f},
        {"the first entry decides, none left there", {{25, 0}, {16, 4}, {7, 0}}, {false, false, false, false}, {0, 0, 0, 2}, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::int32_t> types, custom, counts;
        for (const Entry& entry : c.parts)
        {
            types.push_back(entry.type);
            custom.push_back(0);
            counts.push_back(entry.count);
        }
        ASSERT_TRUE(s_Harness->Step([&] { panel->FillInventory(types.data(), custom.data(), counts.data(), static_cast<std::int32_t>(types.size())); }));
        for (std::int32_t i = 0; i < 4; ++i)
        {
            Cobblecart::InventorySlot* slot = (*panel->inventory->slots)[i];
            EXPECT_EQ(c.filled[static_cast<std::size_t>(i)], slot->filled) << slotTypes[i];
            EXPECT_EQ(c.order[static_cast<std::size_t>(i)], slot->order) << slotTypes[i];
            EXPECT_FLOAT_EQ(static_cast<float>(slot->order) * 0.01f, slot->depthOffset) << slotTypes[i];
        }
        EXPECT_FLOAT_EQ(c.rows, panel->get_Inventory()->get_Rows());
    }
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(holder); }));
}

// A follower of the intro panel's slot grid stands below it, a row's spacing per slot, and
// follows each layout of the grid until it is disabled.
TEST_F(LevelPlayStartup, AGridFollowerStaysBelowTheSlotGridAfterEachLayoutWhileEnabled)
{
    Cobblecart::LevelManager* level = OpenLevelScene(*s_Harness);
    ASSERT_NE(nullptr, level);
    Cobblecart::GameStateScreens* screens = Screens();
    ASSERT_NE(nullptr, screens);
    ZizavEngine::Transform* panelPlace = screens->get_transform()->Find(System::String::New(Overlay::kIntroPanel));
    ASSERT_NE(nullptr, panelPlace);
    auto* panel = Cobblecart::GetComponentOf<Cobblecart::LevelIntroPanel>(panelPlace->get_gameObject());
    ASSERT_NE(nullptr, panel);
    ZizavEngine::Transform* slots = panelPlace->Find(System::String::New(Overlay::kIntroSlots));
    ASSERT_NE(nullptr, slots);
    Cobblecart::ChildGridLayout* grid = Cobblecart::GetComponentOf<Cobblecart::ChildGridLayout>(slots->get_gameObject());
    ASSERT_TRUE(Cobblecart::IsAlive(grid));
    ZizavEngine::Transform* gridPlace = grid->get_transform();
    const auto below = [&] {
        const ZizavEngine::Vector3 at = gridPlace->get_position();
        return ZizavEngine::Vector3 {at.x, at.y - grid->get_SpacingY() * static_cast<float>(gridPlace->get_childCount()), at.z};
    };
    Cobblecart::GridFollower* follower = nullptr;
    ZizavEngine::GameObject* holder = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("GridFollower"));
        holder->SetActive(false);
        follower = Cobblecart::AddComponentTo<Cobblecart::GridFollower>(holder);
        follower->grid = grid;
        holder->SetActive(true);
    }));
    ASSERT_NE(nullptr, follower);
    EXPECT_EQ(1, follower->mode);
    ASSERT_GT(gridPlace->get_childCount(), 0);
    EXPECT_TRUE(ZizavEngine::Vector3Math::Distance(below(), holder->get_transform()->get_position()) < 1e-4f);
    const ZizavEngine::Vector3 start = gridPlace->get_position();
    ASSERT_TRUE(s_Harness->Step([&] {
        gridPlace->set_position(start + ZizavEngine::Vector3 {1.0f, 2.0f, 0.0f});
        grid->Layout();
    }));
    EXPECT_TRUE(ZizavEngine::Vector3Math::Distance(below(), holder->get_transform()->get_position()) < 1e-4f);
    const ZizavEngine::Vector3 kept = holder->get_transform()->get_position();
    ASSERT_TRUE(s_Harness->Step([&] {
        follower->set_enabled(false);
        gridPlace->set_position(start);
        grid->Layout();
    }));
    EXPECT_TRUE(ZizavEngine::Vector3Math::Distance(kept, holder->get_transform()->get_position()) < 1e-4f);
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(holder); }));
}

// Each layout of a child grid places its active children by direction, columns (0 counts as 1)
// and alignment, skipping inactive ones and keeping their depth.
TEST_F(LevelPlayStartup, AChildGridLaysOutItsActiveChildrenByItsDirectionColumnsAndAlignment)
{
    ZizavEngine::GameObject* holder = nullptr;
    Cobblecart::ChildGridLayout* grid = nullptr;
    std::vector<ZizavEngine::Transform*> children;
    ASSERT_TRUE(s_Harness->Step([&] {
        holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("ChildGrid"));
        holder->SetActive(false);
        grid = Cobblecart::AddComponentTo<Cobblecart::ChildGridLayout>(holder);
        EXPECT_EQ(5, grid->columns);
        EXPECT_EQ(2.0f, grid->spacingX);
        EXPECT_EQ(2.0f, grid->spacingY);
        grid->columns = 2;
        grid->spacingX = 3.0f;
        for (int i = 0; i < 6; ++i)
        {
            auto* child = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Cell"));
            child->get_transform()->SetParent(holder->get_transform(), false);
            child->get_transform()->set_localPosition(ZizavEngine::Vector3 {9.0f, 9.0f, 0.5f});
            children.push_back(child->get_transform());
        }
        // The second child is inactive: the active ones are 0, 2, 3, 4, 5.
        children[1]->get_gameObject()->SetActive(false);
        holder->SetActive(true);
    }));
    ASSERT_NE(nullptr, grid);

    struct Case
    {
        std::int32_t direction, alignment, columns;
        // The places of the five active children, in order.
        float at[5][2];
    };
    // Five active children, spacing 3 across and 2 down.
    const Case cases[] = {
        {0, 0, 2, {{0, 0}, {3, 0}, {0, -2}, {3, -2}, {0, -4}}},
        {0, 0, 0, {{0, 0}, {0, -2}, {0, -4}, {0, -6}, {0, -8}}},
        {0, 1, 2, {{-3, 0}, {0, 0}, {-3, -2}, {0, -2}, {-3, -4}}},
        {0, 2, 9, {{-6, 0}, {-3, 0}, {0, 0}, {3, 0}, {6, 0}}},
        {1, 1, 2, {{0, 0}, {0, -2}, {3, 0}, {3, -2}, {6, 0}}},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            grid->direction = c.direction;
            grid->alignment = c.alignment;
            grid->columns = c.columns;
            grid->Layout();
        }));
        EXPECT_EQ(std::max(c.columns, 1), grid->columns);
        const int active[] = {0, 2, 3, 4, 5};
        for (int k = 0; k < 5; ++k)
        {
            const ZizavEngine::Vector3 at = children[active[k]]->get_localPosition();
            EXPECT_NEAR(c.at[k][0], at.x, 1e-4f) << c.direction << "/" << c.alignment << "/" << c.columns << " child " << k;
            EXPECT_NEAR(c.at[k][1], at.y, 1e-4f) << c.direction << "/" << c.alignment << "/" << c.columns << " child " << k;
            EXPECT_EQ(0.5f, at.z);
        }
        const ZizavEngine::Vector3 skipped = children[1]->get_localPosition();
        EXPECT_EQ(9.0f, skipped.x);
        EXPECT_EQ(9.0f, skipped.y);
    }
    // Another direction leaves the children where they are.
    ASSERT_TRUE(s_Harness->Step([&] {
        children[0]->set_localPosition(ZizavEngine::Vector3 {7.0f, 7.0f, 0.5f});
        grid->direction = 2;
        grid->Layout();
    }));
    EXPECT_EQ(7.0f, children[0]->get_localPosition().x);
    EXPECT_EQ(7.0f, children[0]->get_localPosition().y);
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(holder); }));
}

TEST_F(LevelPlayStartup, ADoubleTapTakesTheOverviewBackAndBringsTheRunningViewBackToTheMachine)
{
    Cobblecart::LevelManager* level = OpenLevelBuilding();
    ASSERT_NE(nullptr, level);
    Cobblecart::LevelCamera* eye = Cobblecart::LevelCamera::Current();
    ASSERT_NE(nullptr, eye);
    const ZizavEngine::Vector3 field {kScreenWidth * 0.5f, kScreenHeight * 0.3f, 0.0f};

    // The overview: a single tap keeps it, a double tap on the play field goes back to building.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandOverview}); }));
    ASSERT_TRUE(s_Harness->Frames(30));
    ASSERT_EQ(Cobblecart::GameState::OverviewWhileBuilding, level->get_GameState());
    // The grid stays in view; the build screen is off until building goes on.
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(level)->GetBuildScreen();
    ASSERT_NE(nullptr, tray);
    EXPECT_FALSE(tray->get_enabled());
    ASSERT_NE(nullptr, tray->GetMarkerRoot());
    EXPECT_TRUE(tray->GetMarkerRoot()->get_activeInHierarchy());
    ASSERT_TRUE(Tap(field));
    ASSERT_TRUE(s_Harness->Frames(40));
    EXPECT_EQ(Cobblecart::GameState::OverviewWhileBuilding, level->get_GameState());
    ASSERT_TRUE(Tap(field));
    ASSERT_TRUE(Tap(field));
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    EXPECT_TRUE(tray->get_enabled());

    // A run: the player drags the view away from the machine; a double tap brings it back.
    bool started = false;
    ASSERT_TRUE(s_Harness->Step([&] { started = Cobblecart::LevelFinish::Of(level)->StartRun(); }));
    ASSERT_TRUE(started);
    ASSERT_TRUE(s_Harness->Frames(20));
    ASSERT_EQ(Cobblecart::LevelCamera::kModeFollow, eye->GetMode());
    s_Pointer.position = field;
    s_Pointer.pressed = true;
    s_Pointer.held = true;
    ASSERT_TRUE(s_Harness->Frames(1));
    for (int i = 0; i < 20; ++i)
    {
        s_Pointer.position.x -= 12.0f;
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    EXPECT_TRUE(eye->IsDragging());
    s_Pointer.held = false;
    s_Pointer.released = true;
    ASSERT_TRUE(s_Harness->Frames(1));
    const ZizavEngine::Vector3 away = eye->GetDragOffset();
    EXPECT_GT(std::hypot(away.x, away.y), 2.0f);
    ASSERT_TRUE(Tap(field));
    ASSERT_TRUE(Tap(field));
    EXPECT_TRUE(eye->IsRecentring());
    for (int i = 0; i < 180 && eye->IsRecentring(); ++i)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(eye->IsRecentring());
    const ZizavEngine::Vector3 back = eye->GetDragOffset();
    EXPECT_LT(std::hypot(back.x, back.y), 0.05f);
    EXPECT_FALSE(eye->IsDragging());
    EXPECT_TRUE(eye->IsAutoFrame());
}

TEST_F(LevelPlayStartup, TheResultsScreenRatesTheStarsBesideItsResultPanel)
{
    Cobblecart::LevelManager* level = OpenLevelBuilding();
    ASSERT_NE(nullptr, level);
    ZizavEngine::GameObject* complete = Cobblecart::LevelFinish::Of(level)->completeScreen;
    ASSERT_NE(nullptr, complete);
    ZizavEngine::Transform* rating = complete->get_transform()->Find(System::String::New(Overlay::kRatingPanel));
    ASSERT_NE(nullptr, rating);
    const auto rendererOn = [&](const char* name) {
        ZizavEngine::Transform* place = rating->Find(System::String::New(name));
        auto* renderer = place != nullptr ? Cobblecart::GetComponentOf<ZizavEngine::Renderer>(place->get_gameObject()) : nullptr;
        return renderer != nullptr && renderer->get_enabled();
    };
    ASSERT_TRUE(s_Harness->Step([&] { complete->SetActive(true); }));
    auto* screen = Cobblecart::GetComponentOf<Cobblecart::LevelCompleteScreen>(complete);
    ASSERT_NE(nullptr, screen);
    // Drawn off until the stars are in; then the rosette and the picture of the count alone.
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(0, screen->get_RatingShown());
    EXPECT_FALSE(rendererOn(Overlay::kRatingBackground));
    for (int i = 0; i < 600 && screen->get_RatingShown() == 0; ++i)
        ASSERT_TRUE(s_Harness->Frames(1));
    const int stars = screen->get_Stars();
    ASSERT_GE(stars, 1);
    EXPECT_EQ(stars, screen->get_RatingShown());
    EXPECT_TRUE(rendererOn(Overlay::kRatingBackground));
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(k + 1 == stars, rendererOn(Overlay::kRatingImages[k])) << k;
    // It grows in, and more than one star sparkles.
    auto* grow = Cobblecart::GetComponentOf<ZizavEngine::Animation>(rating->get_gameObject());
    ASSERT_NE(nullptr, grow);
    EXPECT_TRUE(grow->IsPlaying(System::String::New(Overlay::kRatingInClip)));
    ASSERT_TRUE(s_Harness->Frames(60));
    EXPECT_NEAR(1.0f, rating->get_localScale().x, 1e-3f);
    EXPECT_EQ(stars > 1, screen->get_RatingSparkles() > 0);

    // The progress counters beside it show the store's counters in the game's font, each locked
    // since the level offers none of their rewards; the level's commands hide and show them.
    Cobblecart::ProgressCounterPanel* counters = screen->levelUiPanel;
    ASSERT_NE(nullptr, counters);
    const std::pair<Cobblecart::CounterLabel*, int> shown[] = {{counters->labelA, Cobblecart::GameProgress::GetCounterA()}, {counters->labelB, Cobblecart::GameProgress::GetCounterB()},
        {counters->labelC, Cobblecart::GameProgress::GetCounterC()}, {counters->labelE, Cobblecart::GameProgress::GetCounterE()}, {counters->labelD, Cobblecart::GameProgress::GetCounterD()}};
    const bool store = Cobblecart::GenericSingleton<Cobblecart::StoreManager>::IsInstantiated();
    for (const auto& [label, value] : shown)
    {
        ASSERT_NE(nullptr, label);
        EXPECT_EQ(Cobblecart::ProgressCounterPanel::NumberText(value, store), label->get_Text());
        EXPECT_TRUE(label->get_Locked());
        EXPECT_TRUE(label->lockMarker->get_activeSelf());
        EXPECT_NE(nullptr, Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(label->number->get_gameObject()));
    }
    // A change announced for a counter shows on its label, highlighted.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::CounterChangedB>::Send({7, true}); }));
    EXPECT_EQ("7", counters->labelB->get_Text());
    EXPECT_TRUE(counters->labelB->get_Highlighted());
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::ProgressCounterPanel::kHideCode}); }));
    EXPECT_FALSE(counters->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::ProgressCounterPanel::kShowCode}); }));
    EXPECT_TRUE(counters->get_gameObject()->get_activeSelf());
    // A counter at 0 shows nothing while the store manager is there, and its digit otherwise.
    EXPECT_EQ("", Cobblecart::ProgressCounterPanel::NumberText(0, true));
    EXPECT_EQ("0", Cobblecart::ProgressCounterPanel::NumberText(0, false));
    EXPECT_EQ("12", Cobblecart::ProgressCounterPanel::NumberText(12, true));
    // Opened, the closed marker goes and the open one shows; a closed state never brings the
    // closed marker back.
    ASSERT_TRUE(Cobblecart::IsAlive(counters->closedMarker) && Cobblecart::IsAlive(counters->openMarker));
    ASSERT_TRUE(s_Harness->Step([&] {
        counters->closedMarker->SetActive(true);
        counters->openMarker->SetActive(false);
        counters->SetOpenState(true);
    }));
    EXPECT_FALSE(counters->closedMarker->get_activeSelf());
    EXPECT_TRUE(counters->openMarker->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] { counters->SetOpenState(false); }));
    EXPECT_FALSE(counters->closedMarker->get_activeSelf());
    EXPECT_TRUE(counters->openMarker->get_activeSelf());
    // Hidden while the level's goal is reached, the show code leaves the panel hidden.
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::ProgressCounterPanel::kHideCode});
        level->SetGameState(Cobblecart::GameState::GoalReached);
    }));
    ASSERT_EQ(Cobblecart::GameState::GoalReached, level->get_GameState());
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::ProgressCounterPanel::kShowCode}); }));
    EXPECT_FALSE(counters->get_gameObject()->get_activeSelf());
}

// The depth the GUI manager stacks panels by: the furthest toward -z a panel's content reaches.
TEST_F(LevelPlayStartup, APanelsDepthIsTheFurthestItsContentReaches)
{
    ASSERT_TRUE(s_Harness->Step([] {
        auto* lone = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("LonePanel"));
        lone->get_transform()->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, 2.0f});
        EXPECT_FLOAT_EQ(-2.0f, Cobblecart::PanelShortcuts::PanelDepth(lone->get_transform(), 0.0f));
        // A child nearer the camera reaches further; one behind it does not count.
        auto* front = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Front"));
        auto* back = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Back"));
        back->get_transform()->SetParent(lone->get_transform(), false);
        back->get_transform()->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, 1.0f});
        front->get_transform()->SetParent(lone->get_transform(), false);
        front->get_transform()->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, -3.0f});
        EXPECT_FLOAT_EQ(1.0f, Cobblecart::PanelShortcuts::PanelDepth(lone->get_transform(), 0.0f));
        EXPECT_FLOAT_EQ(1.0f + 2.0f, Cobblecart::PanelShortcuts::GetPanelDepth(lone->get_transform()));
        ZizavEngine::Object::Destroy(lone);
    }));
}

TEST_F(LevelPlayStartup, OnANarrowScreenAPointMapsThroughThePictureBetweenTheBars)
{
    ASSERT_NE(nullptr, OpenLevelBuilding());
    Cobblecart::LevelCamera* eye = Cobblecart::LevelCamera::Current();
    ASSERT_NE(nullptr, eye);
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Camera* camera = Cobblecart::GetComponentOf<ZizavEngine::Camera>(eye->get_gameObject());
        ASSERT_NE(nullptr, camera);
        const ZizavEngine::Rect before = camera->get_rect();
        // A square screen: the picture keeps the full width and three quarters of the height.
        camera->set_rect(Cobblecart::CameraLetterbox::LetterboxRect(before, 1.0f));
        const ZizavEngine::Vector3 at = eye->get_transform()->get_position();
        const float half = camera->get_orthographicSize();
        const struct
        {
            float x, y, worldX, worldY;
        } cases[] = {
            {500.0f, 500.0f, at.x, at.y},
            {500.0f, 875.0f, at.x, at.y + half},
            {500.0f, 125.0f, at.x, at.y - half},
            {1000.0f, 500.0f, at.x + half * 1000.0f / 750.0f, at.y},
        };
        for (const auto& c : cases)
        {
            const ZizavEngine::Vector3 world = eye->ScreenToWorld(ZizavEngine::Vector3 {c.x, c.y, 0.0f}, 1000.0f, 1000.0f);
            EXPECT_NEAR(c.worldX, world.x, 1e-3f) << c.x << "," << c.y;
            EXPECT_NEAR(c.worldY, world.y, 1e-3f) << c.x << "," << c.y;
        }
        camera->set_rect(before);
    }));
}

// The state table of the screens: unlisted states keep the screen, 21 hides it.
TEST(LevelPlayScreens, EachGameStateNamesItsScreen)
{
    const struct
    {
        int state, screen;
    } cases[] = {{1, 0}, {14, 0}, {4, 2}, {5, 2}, {6, 1}, {7, 1}, {8, 4}, {9, 3}, {10, 3}, {13, 5}, {18, 6}, {21, -1}, {23, 7}, {2, -2}, {3, -2}, {11, -2}, {12, -2}, {0, -2}};
    for (const auto& c : cases)
        EXPECT_EQ(c.screen, Cobblecart::GameStateScreens::ScreenForState(c.state)) << c.state;
    EXPECT_FLOAT_EQ(1.0f, Cobblecart::GameStateScreens::ScaleForSize(Overlay::kReferenceSize));
    EXPECT_FLOAT_EQ(2.0f, Cobblecart::GameStateScreens::ScaleForSize(2.0f * Overlay::kReferenceSize));
}

TEST_F(LevelPlayStartup, TheTimerShowsTheRunsTimeAndTheTargetInItsTierColourUntilThePassedTargetGoesBlank)
{
    namespace Timer = Manifest::LevelTimer;
    Cobblecart::LevelManager* level = OpenLevelBuilding();
    ASSERT_NE(nullptr, level);
    ZizavEngine::Transform* holder = Cobblecart::LevelCamera::Current()->get_transform()->Find(System::String::New(Timer::kObject));
    ASSERT_NE(nullptr, holder);
    auto* display = Cobblecart::GetComponentOf<Cobblecart::LevelTimerDisplay>(holder->get_gameObject());
    ASSERT_TRUE(IsAlive(display));
    // The first level has its time star: the display stays, its target the star's time.
    ASSERT_TRUE(display->get_gameObject()->get_activeInHierarchy());
    ASSERT_GT(Cobblecart::LevelTimerSettings::Of(level)->targetTime, 0.0f);
    const std::string target = Cobblecart::LevelTimerDisplay::FormatTargetTime(Cobblecart::LevelTimerSettings::Of(level)->targetTime);
    const auto colourOf = [](ZizavEngine::TextMesh* label) {
        return Cobblecart::GetComponentOf<ZizavEngine::Renderer>(label->get_gameObject())->get_material()->get_color();
    };
    const auto tier = [&](int i) { return (*display->tierColors)[i]; };
    EXPECT_EQ(target, Utf8(display->get_TargetLabel()->get_text()));
    EXPECT_EQ(target, Utf8(display->get_TargetShadowLabel()->get_text()));
    EXPECT_FLOAT_EQ(tier(0).g, colourOf(display->get_TargetLabel()).g);
    EXPECT_EQ(Timer::kStartText, Utf8(display->get_ElapsedLabel()->get_text()));
    EXPECT_FALSE(display->get_Running());

    // Running, the clock follows the level's time; at the target it keeps the target.
    bool started = false;
    ASSERT_TRUE(s_Harness->Step([&] { started = Cobblecart::LevelFinish::Of(level)->StartRun(); }));
    ASSERT_TRUE(started);
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(display->get_Running());
    struct Case
    {
        float seconds;
        const char* elapsed;
        bool targetShown;
    };
    for (const Case& c : {Case {1.5f, "00:01:50", true}, Case {Cobblecart::LevelTimerSettings::Of(level)->targetTime, nullptr, true}, Case {Cobblecart::LevelTimerSettings::Of(level)->targetTime + 0.01f, nullptr, false}})
    {
        SCOPED_TRACE(c.seconds);
        ASSERT_TRUE(s_Harness->Step([&] {
            level->set_HasLeftStart(false);
            level->set_RunTime(c.seconds);
        }));
        ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_EQ(Cobblecart::LevelTimerDisplay::FormatRaceTime(c.seconds), Utf8(display->get_ElapsedLabel()->get_text()));
        if (c.elapsed != nullptr)
        {
            EXPECT_EQ(c.elapsed, Utf8(display->get_ElapsedLabel()->get_text()));
        }
        EXPECT_EQ(c.targetShown ? target : std::string(), Utf8(display->get_TargetLabel()->get_text()));
        EXPECT_EQ(c.targetShown ? target : std::string(), Utf8(display->get_TargetShadowLabel()->get_text()));
        EXPECT_FLOAT_EQ(tier(c.targetShown ? 0 : 2).g, colourOf(display->get_TargetLabel()).g);
        // The caption goes with the last target.
        EXPECT_EQ(c.targetShown, display->get_TargetExtra()->get_activeSelf());
    }
    EXPECT_EQ(-1.0f, display->get_ShownTarget());

    // Back to building the clock stands.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandBuild}); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(display->get_Running());
    const std::string shown = Utf8(display->get_ElapsedLabel()->get_text());
    ASSERT_TRUE(s_Harness->Step([&] { level->set_RunTime(0.25f); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(shown, Utf8(display->get_ElapsedLabel()->get_text()));

    // Two targets: at the first it keeps the first, just past it the second in its own colour,
    // past both the labels go blank once and later refreshes leave them.
    plat::do2rur::Array<ZizavEngine::Vector2>* kept = display->targetTimes;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* pairs = plat::do2rur::NewArray<ZizavEngine::Vector2>(2);
        (*pairs)[0] = ZizavEngine::Vector2 {10.0f, 1.0f};
        (*pairs)[1] = ZizavEngine::Vector2 {20.0f, 2.0f};
        display->targetTimes = pairs;
    }));
    struct Tier
    {
        float seconds;
        int tier;
        float target;
    };
    for (const Tier& t : {Tier {10.0f, 0, 10.0f}, Tier {10.01f, 1, 20.0f}, Tier {20.5f, 2, -1.0f}})
    {
        SCOPED_TRACE(t.seconds);
        ASSERT_TRUE(s_Harness->Step([&] {
            level->set_RunTime(t.seconds);
            display->RefreshTarget();
        }));
        EXPECT_EQ(t.target, display->get_ShownTarget());
        const std::string text = t.target >= 0.0f ? Cobblecart::LevelTimerDisplay::FormatTargetTime(t.target) : std::string();
        EXPECT_EQ(text, Utf8(display->get_TargetLabel()->get_text()));
        EXPECT_EQ(text, Utf8(display->get_TargetShadowLabel()->get_text()));
        const ZizavEngine::Color colour = colourOf(display->get_TargetLabel());
        EXPECT_FLOAT_EQ(tier(t.tier).r, colour.r);
        EXPECT_FLOAT_EQ(tier(t.tier).g, colour.g);
        EXPECT_FLOAT_EQ(tier(t.tier).b, colour.b);
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        display->get_TargetLabel()->set_text(System::String::New("x"));
        level->set_RunTime(25.0f);
        display->RefreshTarget();
    }));
    EXPECT_EQ("x", Utf8(display->get_TargetLabel()->get_text()));
    ASSERT_TRUE(s_Harness->Step([&] { display->targetTimes = kept; }));
}

// The level hears the keys from its start until it is disabled: escape pauses the building, and
// once the level is disabled it pauses nothing.
TEST_F(LevelPlayStartup, ADisabledLevelHearsNoKeys)
{
    Cobblecart::LevelManager* level = OpenLevelBuilding();
    ASSERT_NE(nullptr, level);
    ASSERT_TRUE(Escape());
    ASSERT_EQ(Cobblecart::GameState::PausedWhileBuilding, level->get_GameState());
    ASSERT_TRUE(Escape());
    ASSERT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    ASSERT_TRUE(s_Harness->Step([&] { level->set_enabled(false); }));
    ASSERT_TRUE(Escape());
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    ASSERT_TRUE(s_Harness->Step([&] { level->set_enabled(true); }));
}
}
}
