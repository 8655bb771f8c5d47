// The level in play on the player and the default data set: the overlay on the level's camera
// with one screen per phase of play, its pause button opening the pause dialog over the
// building view and over a run, and play going on when the dialog closes.
// Runs in a process of its own (the engine starts once).
#include "Classes/ShellMain.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/GameTesting.h"
#include "Scripts/Game/PointerTesting.h"
#include "Scripts/Game/common/EventChannel.h"
#include "Scripts/Game/common/PointerInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/GameClock.h"
#include "Scripts/Game/level/GameStateScreens.h"
#include "Scripts/Game/level/LevelCamera.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/ui/Dialog.h"
#include "Scripts/Engine/Time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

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
        char folder[] = "/tmp/cobble-levelplay-XXXXXX";
        s_Bundle = new std::filesystem::path(mkdtemp(folder));
        std::filesystem::copy(COBBLE_DEFAULT_DATA, *s_Bundle / "Data", std::filesystem::copy_options::recursive);
        Cobblecart::SetPointerProvider(&ScriptedPointer);
        plat::testing::HarnessOptions options("ZizavAppController");
        options.bundlePath = s_Bundle->string();
        options.captureStdout = false;
        s_Harness = new plat::testing::LifecycleHarness(options);
        RegisterShellClasses();
        ComputeSystemVersionFlags();
        ASSERT_TRUE(s_Harness->Step([] {
            const char* argv[] = {"cobblecart"};
            EngineInitRuntime(1, argv);
            RegisterScriptModules();
        }));
        ASSERT_TRUE(s_Harness->Launch());
        ASSERT_TRUE(s_Harness->BecomeActive());
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    static void TearDownTestSuite()
    {
        s_Harness->Terminate();
        EXPECT_FALSE(s_Harness->AbortReason().has_value());
        delete s_Harness;
        Cobblecart::SetPointerProvider(nullptr);
        DisplayManager::Destroy();
        std::filesystem::remove_all(*s_Bundle);
        delete s_Bundle;
    }

    // The level scene opened by itself, once it builds.
    static Cobblecart::LevelManager* OpenLevel()
    {
        Cobblecart::LevelManager* before = Cobblecart::LevelManager::Current();
        LoadSceneOperation* load = nullptr;
        EXPECT_TRUE(s_Harness->Step([&] { load = GetSceneManager().LoadScene(EngineString(Level::kSceneName), -1, RuntimeSceneManager::kLoadSingle, false); }));
        if (load == nullptr)
            return nullptr;
        for (int frame = 0; frame < 20000 && !load->IsDone(); ++frame)
        {
            EXPECT_TRUE(s_Harness->Frames(1));
            Thread::Sleep(0.0005);
        }
        EXPECT_TRUE(s_Harness->Step([&] { load->Release(); }));
        for (int frame = 0; frame < 3000; ++frame)
        {
            Cobblecart::LevelManager* level = Cobblecart::LevelManager::Current();
            if (level != nullptr && level != before && level->get_GameState() == Cobblecart::kStateBuilding && level->get_Contraption() != nullptr)
                return level;
            if (!s_Harness->Frames(1))
                return nullptr;
        }
        return nullptr;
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
    Cobblecart::LevelManager* level = OpenLevel();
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
    EXPECT_EQ(Cobblecart::kStatePausedWhileBuilding, level->get_GameState());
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
    // The level's buttons take no taps under the dialog; a tap on the dialog closes it and the
    // building goes on.
    ASSERT_TRUE(Tap(corner));
    EXPECT_FALSE(dialog->get_IsOpen());
    EXPECT_EQ(Cobblecart::kStateBuilding, level->get_GameState());
    EXPECT_FALSE(Cobblecart::GameTime::get_IsPaused());
    EXPECT_EQ(screens->GetScreen(0), screens->get_Current());
    EXPECT_FALSE(screens->GetScreen(3)->get_activeSelf());

    // A run shows the running screen with its own pause button; escape under the dialog closes
    // it and the run goes on.
    bool started = false;
    ASSERT_TRUE(s_Harness->Step([&] { started = level->StartRun(); }));
    ASSERT_TRUE(started);
    ASSERT_TRUE(s_Harness->Frames(10));
    EXPECT_EQ(screens->GetScreen(1), screens->get_Current());
    ZizavEngine::GameObject* runningPause = screens->get_RunningChild()->get_gameObject();
    const int presses = screens->get_RunningChild()->get_PressCount();
    ASSERT_TRUE(Tap(ScreenOfObject(runningPause)));
    EXPECT_EQ(presses + 1, screens->get_RunningChild()->get_PressCount());
    EXPECT_EQ(Cobblecart::kStatePausedWhileRunning, level->get_GameState());
    EXPECT_TRUE(dialog->get_IsOpen());
    ASSERT_TRUE(s_Harness->Frames(20));
    EXPECT_EQ(0.0f, ZizavEngine::Time::get_timeScale());
    ASSERT_TRUE(Escape());
    EXPECT_FALSE(dialog->get_IsOpen());
    EXPECT_EQ(Cobblecart::kStateRunning, level->get_GameState());
    EXPECT_EQ(1.0f, ZizavEngine::Time::get_timeScale());
    EXPECT_EQ(screens->GetScreen(1), screens->get_Current());

    // Back to building by command: the building screen again.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::EventChannel<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandBuild}); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(Cobblecart::kStateBuilding, level->get_GameState());
    EXPECT_EQ(screens->GetScreen(0), screens->get_Current());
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
}
