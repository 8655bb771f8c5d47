// The booted player of the screens suites: one boot per suite on a copy of the data set, on the
// restart phases' home (COBBLE_SCREENS_HOME) when set, with the network time and the device clock
// the tests answer.
#pragma once

#include "Classes/ShellMain.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest/services/Achievements.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/levels/LevelTimer.h"
#include "Content/Manifest/menus/Screens.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/GameTesting.h"
#include "Scripts/Game/testing/NetworkTimeTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/daily/DailyChallengeManager.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/ads/AdPlacements.h"
#include "Scripts/Game/achievements/AchievementStore.h"
#include "Scripts/Game/collectibles/Collectible.h"
#include "Scripts/Game/collectibles/PartCollectible.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/results/RatePrompt.h"
#include "Scripts/Game/ads/AdOfferFlow.h"
#include "Scripts/Game/achievements/CollisionAchievement.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/audio/SoundBehaviours.h"
#include "Scripts/Game/common/TransformSearch.h"
#include "Scripts/Game/ui/TouchWidgets.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Platform/Core/DeviceProfile.h"
#include "Scripts/Game/links/ExternalLinks.h"
#include "Platform/Core/OpenURL.h"
#include "Platform/UI/AlertView.h"
#include "Scripts/Game/clocks/ServerClock.h"
#include "Scripts/Game/ui/AnimatedToggle.h"
#include "Scripts/Game/dialogs/BackgroundOverlay.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/ui/HudLabels.h"
#include "Scripts/Game/text/Localization.h"
#include "Scripts/Game/text/LocalizedText.h"
#include "Content/Manifest/menus/MuteButton.h"
#include "Content/Manifest/services/RatePrompt.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace ZizavEngine
{
class Camera;
class SpriteRenderer;
class Transform;
} // namespace ZizavEngine

namespace Cobblecart
{
class ContraptionController;
class LevelFlowManager;
class GuiManager;
class BasePart;
class LevelManager;
} // namespace Cobblecart

namespace screens_testing
{
namespace Level = Manifest::Level;
namespace Screens = Manifest::Screens;
using namespace PointerTesting;

// Lives at namespace scope because SetUpTestSuite hands its address to NetworkTimeService, so it
// has to outlast each booted player. Being inline, it is one object for the whole test binary,
// even when several sources include this header.
inline ScriptedNetworkTime s_NetworkTime;

// The device clock, local time in seconds since 1970.
inline std::int64_t s_DeviceSeconds = 0;
// Frames don't move this clock: it returns s_DeviceSeconds until a test writes another value, so
// device time can be set apart from both frame time and the network time.
inline std::int64_t DeviceNow()
{
    return s_DeviceSeconds;
}

// Both constants are 64-bit like s_DeviceSeconds and the argument of SyncedClock, so a test can
// add them up without a cast or a narrowing.
constexpr std::int64_t kServerStart = 1800000000;
constexpr std::int64_t kZoneSeconds = 7200;

// The saved timers' names but the daily challenges' own, which starts once the clock syncs.
inline std::vector<std::string> TestTimerNames()
{
    // A filtered copy that keeps the order of GetTimerNames; the result is the caller's to change.
    std::vector<std::string> names;
    for (const std::string& name : Cobblecart::GameProgress::GetTimerNames())
        if (name != Cobblecart::DailyChallengeManager::RefreshTimerName)
            names.push_back(name);
    return names;
}

// This counter and the ones below are globals which the fixture doesn't zero, so counts carry over
// from one test to the next. A test has to reset a counter or compare with the value it read
// before acting.
inline int s_Expired = 0;
inline void OnTimerExpired(System::Object*, std::int32_t)
{
    ++s_Expired;
}
inline int s_Scheduled = 0;
inline void OnScheduled(System::Object*)
{
    ++s_Scheduled;
}
inline int s_CollectEvents = 0;
inline void OnAnyCollected(System::Object*, const Cobblecart::CollectibleCollectedEvent&)
{
    ++s_CollectEvents;
}
inline int s_OwnCollects = 0;
// Takes no sender, so the count can't tell which object raised it; that depends on where the test
// subscribes it. OnAnyCollected keeps a separate count for the event that carries arguments.
inline void OnOwnCollected()
{
    ++s_OwnCollects;
}
inline int s_FirstToggles = 0;
inline void OnCommand(System::Object*, const Cobblecart::GameCommandEvent& command)
{
    // Other commands come through the same handler and add 0, so unrelated input doesn't disturb
    // the count.
    s_FirstToggles += command.command == Cobblecart::kFirstToggleCommand ? 1 : 0;
}
// Keeps every change in order of arrival, repeats included, so a test can check the sequence and
// not just the last state.
inline std::vector<std::pair<std::string, int>> s_AdStates;
inline void OnAdState(System::Object*, const Cobblecart::AdStateChangedEvent& event)
{
    // The name is copied into the pair's own string, so the entry stays valid after the event is
    // gone. The event's name must not be null, as it is dereferenced unchecked.
    s_AdStates.emplace_back(*event.name, event.state);
}
inline int s_TimersLoaded = 0;
inline void OnTimersLoaded(System::Object*, const Cobblecart::TimersLoadedEvent&)
{
    ++s_TimersLoaded;
}
inline int s_Opened = 0;
inline void OnDialogOpened(System::Object*, Cobblecart::Dialog*)
{
    ++s_Opened;
}

class GameScreensStartup : public ::testing::Test
{
protected:
    // The pointer, network time and device clock are installed before the boot, so the game's
    // first frames already read the scripted sources. The bundle comes before the harness, which
    // is built from it.
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-screens-XXXXXX");
        Cobblecart::SetPointerProvider(&ScriptedPointer);
        Cobblecart::NetworkTimeService::set_Current(&s_NetworkTime);
        Cobblecart::ServerClock::set_DeviceClock(&DeviceNow);
        s_Harness = NewGameHarness(*s_Bundle, "COBBLE_SCREENS_HOME");
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
    }
    // The player ends first, while its data set and the scripted network time are still in place;
    // only then are the files removed and the service cleared.
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
        Cobblecart::NetworkTimeService::set_Current(nullptr);
    }

    // A fresh load of the level, once it has built its machine.
    Cobblecart::LevelManager* LoadLevel()
    {
        // EXPECT is used with an explicit return because the ASSERT macros of gtest need a
        // function returning void.
        const bool loaded = LoadSceneAndWait(*s_Harness, Level::kSceneName);
        EXPECT_TRUE(loaded);
        if (!loaded)
            return nullptr;
        Cobblecart::LevelManager* level = nullptr;
        for (int frame = 0; frame < 300; ++frame)
        {
            EXPECT_TRUE(s_Harness->Frames(1));
            level = LevelScript();
            // The scene's script can be found before its machine exists, and the one found may
            // still be that of the previous load, so the wait ends only on a different script with
            // a contraption. It gives up after 300 frames.
            if (level != nullptr && level != s_LastLevel && level->get_Contraption() != nullptr)
                break;
        }
        // A player's tap skips the level's intro.
        EXPECT_TRUE(PointerTesting::SkipIntro(*s_Harness, level));
        // Remembered for the next call, which compares the address and doesn't read through it, so
        // it may point to a level that is gone by then.
        s_LastLevel = level;
        return level;
    }
    ::testing::AssertionResult PressKey(int code)
    {
        // Press and release are separate steps with a frame after each, so the game gets a frame
        // with the key down and another with it up.
        const bool pressed = s_Harness->Step([&] { GetInputManager().SetKeyState(code, true); }) && s_Harness->Frames(1) &&
                             s_Harness->Step([&] { GetInputManager().SetKeyState(code, false); }) && s_Harness->Frames(1);
        return pressed ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "the frames of key " << code << " did not run";
    }
    // A drag from a tray slot that leaves the slot first, then onto the cell (the touch mode
    // drops a part three cells above the finger).
    bool DragFromSlot(int slot, int x, int y)
    {
        const auto move = [](ZizavEngine::Vector3 to, int frames) {
            // Read on each call, so a second move carries on from where the first ended.
            const ZizavEngine::Vector3 from = s_Pointer.position;
            for (int i = 1; i <= frames; ++i)
            {
                // Starts at 1/frames and ends at exactly 1: a 100 pixel move in 3 frames goes to
                // about 33, 67 and 100.
                const float t = static_cast<float>(i) / static_cast<float>(frames);
                s_Pointer.position = ZizavEngine::Vector3 {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, 0.0f};
                if (!s_Harness->Frames(1))
                    return false;
            }
            return true;
        };
        const ZizavEngine::Vector3 at = ScreenOfSlot(slot);
        s_Pointer.position = at;
        s_Pointer.pressed = true;
        s_Pointer.held = true;
        s_Pointer.touchCount = 1;
        // The finger aims three cells low to make up for the touch offset: for cell y = 5 it goes
        // to y = 2. The cell's screen position is worked out only after the first move, since &&
        // evaluates left to right.
        if (!s_Harness->Frames(1) || !move(ZizavEngine::Vector3 {at.x, at.y + 100.0f, 0.0f}, 3) || !move(ScreenOfCell(x, y - 3), 6))
            return false;
        // Set before the last frame, so that frame sees the release at the final position.
        s_Pointer.released = true;
        s_Pointer.held = false;
        s_Pointer.touchCount = 0;
        return s_Harness->Frames(1);
    }
    // Seconds of unscaled frame time, in frames of a quarter second.
    bool Seconds(int count) { return s_Harness->Frames(count * 4, 0.25); }
    // The clock of the game, synced with the scripted network time at the server start.
    Cobblecart::ServerClock* SyncedClock(std::int64_t serverSeconds)
    {
        Cobblecart::ServerClock* clock = nullptr;
        // The lookup runs inside a harness step; clock stays null if the step doesn't run or there
        // is no instance.
        EXPECT_TRUE(s_Harness->Step([&] { clock = Cobblecart::GenericSingleton<Cobblecart::ServerClock>::GetInstance(); }));
        if (clock == nullptr)
            return nullptr;
        // An answer needs a waiting request, so up to ten seconds, or 40 frames, are run until one
        // shows up. If one is already waiting, no frame is run.
        for (int second = 0; second < 10 && s_NetworkTime.requests.empty(); ++second)
            EXPECT_TRUE(Seconds(1));
        // The outer check covers the step having run, the inner one the answer having been
        // accepted.
        EXPECT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(s_NetworkTime.Answer(serverSeconds)); }));
        // Gives the game a frame to act on the answer before the test reads the clock.
        EXPECT_TRUE(s_Harness->Frames(1));
        return clock;
    }

    // Static, so the tests of a suite share one player and see the state that earlier tests left
    // in it.
    inline static std::filesystem::path* s_Bundle = nullptr;
    inline static plat::testing::LifecycleHarness* s_Harness = nullptr;
    static inline Cobblecart::LevelManager* s_LastLevel = nullptr;
};
} // namespace screens_testing
