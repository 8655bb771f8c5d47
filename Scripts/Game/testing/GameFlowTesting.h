// The level flow suites' booted player: the first episode's levels on a copy of the data set,
// touches from the levels' stored solutions, and what the flow and the screens announce.
#pragma once

#include "Classes/ShellMain.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest/services/Achievements.h"
#include "Content/Manifest/services/Analytics.h"
#include "Content/Manifest/levels/Episode.h"
#include "Content/Manifest/Flow.h"
#include "Content/Manifest/menus/Items.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/services/Progress.h"
#include "Libraries/NativeUtilities/NativeUtilities.h"
#include "Platform/Core/AnalyticsClient.h"
#include "Platform/GameKit/GameCenterFake.h"
#include "Platform/GameKit/GameKitClasses.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/SceneManager/RuntimeScene.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Content/Manifest/Audio.h"
#include "Scripts/Game/audio/MusicPlayer.h"
#include "Scripts/Game/content/AssetRef.h"
#include "Scripts/Game/ads/AdPlacements.h"
#include "Scripts/Game/screens/Cooldown.h"
#include "Platform/UI/Application.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/testing/SolutionTesting.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/input/PointerInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/ListContainer.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/buildtray/PartToolbox.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/achievements/AchievementThresholdTable.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/level/Challenge.h"
#include "Scripts/Game/collectibles/HiddenItem.h"
#include "Scripts/Game/collectibles/LevelPickup.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/saves/ContraptionFiles.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/progress/KeyValueStore.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/results/LevelCompleteScreen.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Scripts/Game/flow/LoadingScreen.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/level/LevelFinish.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace ZizavEngine
{
class Time;
class Transform;
} // namespace ZizavEngine

namespace ZizavEngine::SceneManagement
{
class SceneManager;
} // namespace ZizavEngine::SceneManagement

namespace Cobblecart
{
class GuiManager;
class LevelManager;
} // namespace Cobblecart

namespace flow_testing
{
namespace Level = Manifest::Level;
namespace Episode = Manifest::Episode;
using Cobblecart::PointerRecord;

using namespace PointerTesting;

// What the flow and the loading screen announced.
struct Heard
{
    int loading = 0;
    int ready = 0;
    int lastTarget = -1;
    int lastPrevious = -1;
    std::string lastScene;
    int lastReadyState = -1;
    int started = 0;
    int lastStartedLevel = -1;
};
inline Heard s_Heard;

inline void HeardLoading(System::Object*, const Cobblecart::SceneLoadingEvent& event)
{
    ++s_Heard.loading;
    s_Heard.lastTarget = event.targetState;
    s_Heard.lastPrevious = event.previousState;
    s_Heard.lastScene = event.sceneName != nullptr ? event.sceneName->ToUtf8() : std::string();
}
inline void HeardReady(System::Object*, const Cobblecart::SceneReadyEvent& event)
{
    ++s_Heard.ready;
    s_Heard.lastReadyState = event.state;
}
inline void HeardStarted(System::Object*, const Cobblecart::LevelStartedEvent& event)
{
    ++s_Heard.started;
    s_Heard.lastStartedLevel = event.levelIndex;
}

using solutiontesting::ReadSolution;
using solutiontesting::Solution;

// The printable place of the episode's first level, as analytics reports it.
inline std::string FirstLevelPlace()
{
    return std::string(Episode::kEpisodeName) + Manifest::Flow::kPlaceSeparator + "1";
}

// The native analytics client's events of the name since the index, newest last.
inline std::vector<plat::AnalyticsClient::Event> NativeEvents(const std::string& name, size_t since = 0)
{
    std::vector<plat::AnalyticsClient::Event> found;
    const std::vector<plat::AnalyticsClient::Event>& all = plat::AnalyticsClient::Shared().Events();
    for (size_t i = since; i < all.size(); ++i)
        if (all[i].name == name)
            found.push_back(all[i]);
    return found;
}

// What the frame shows of a label or a picture: pixels (rows from the top) inside the screen box
// of its renderer's bounds.
struct FrameBox
{
    int left = 0, top = 0, right = -1, bottom = -1;
};
struct Ink
{
    int count = 0;
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

inline Camera* LevelCamera()
{
    RuntimeScene* scene = GetSceneManager().GetActiveScene();
    GameObject* eye = scene != nullptr ? scene->FindRoot(Level::kCamera) : nullptr;
    return eye != nullptr ? eye->QueryComponent<Camera>() : nullptr;
}

inline FrameBox BoxOf(const Camera& camera, const AABB& bounds, int height)
{
    FrameBox box {1 << 30, 1 << 30, -1, -1};
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
        {
            const Vector3f at = camera.WorldToScreenPoint(bounds.m_Center + Vector3f(sx * bounds.m_Extent.x, sy * bounds.m_Extent.y, 0));
            const int x = int(std::floor(at.x));
            const int y = height - 1 - int(std::floor(at.y));
            box.left = std::min(box.left, x), box.right = std::max(box.right, x);
            box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
        }
    return box;
}

inline FrameBox LabelBox(const Camera& camera, Cobblecart::LevelText* label, int height)
{
    auto* holder = static_cast<GameObject*>(label->get_gameObject()->GetCachedPtr());
    MeshRenderer* renderer = holder != nullptr ? holder->QueryComponent<MeshRenderer>() : nullptr;
    return renderer != nullptr ? BoxOf(camera, renderer->GetWorldAABB(), height) : FrameBox {};
}

// Glyph pixels inside the box: dark ones on the light result panel, light ones on the dark
// panels.
inline Ink InkIn(const plat::CapturedFrame& frame, const FrameBox& box, bool dark)
{
    Ink ink;
    for (int y = std::max(0, box.top - 3); y <= std::min(int(frame.height) - 1, box.bottom + 3); ++y)
        for (int x = std::max(0, box.left - 3); x <= std::min(int(frame.width) - 1, box.right + 3); ++x)
        {
            const uint32_t pixel = frame.Pixel(uint32_t(x), uint32_t(y));
            const int r = int(pixel >> 24), g = int((pixel >> 16) & 0xFF), b = int((pixel >> 8) & 0xFF);
            if (dark ? r + g + b > 330 : std::min(r, std::min(g, b)) < 205)
                continue;
            ++ink.count;
            ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
        }
    return ink;
}

inline uint32_t PixelAt(const plat::CapturedFrame& frame, const Camera& camera, const ZizavEngine::Vector3& world)
{
    const Vector3f at = camera.WorldToScreenPoint(Vector3f(world.x, world.y, world.z));
    const int x = std::clamp(int(std::floor(at.x)), 0, int(frame.width) - 1);
    const int y = std::clamp(int(frame.height) - 1 - int(std::floor(at.y)), 0, int(frame.height) - 1);
    return frame.Pixel(uint32_t(x), uint32_t(y));
}

class GameFlowStartup : public ::testing::Test
{
protected:
    // A suite's own script classes, registered as the player boots; none unless set.
    static inline void (*s_RegisterMore)() = nullptr;
    // Whether the suite's device has the platform's game services; none unless set.
    static inline bool s_WithGameKit = false;
    // Whether no test of the suite looks at a picture: its frames are then not drawn after the
    // boot. False unless set.
    static inline bool s_Undrawn = false;
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-flow-XXXXXX");
        Cobblecart::SetPointerProvider(&ScriptedPointer);
        plat::testing::HarnessOptions options("ZizavAppController");
        options.bundlePath = s_Bundle->string();
        options.captureStdout = false;
        // The results screen is read back from the frame.
        SetPresentReadbackGLES(true);
        if (const char* home = std::getenv("COBBLE_FLOW_HOME"))
            options.homeFolder = home;
        // A screen of the player's size ("WxH"), one pixel per point.
        if (const char* size = std::getenv("COBBLE_FLOW_SCREEN"); size != nullptr && options.profile.mainScreen)
        {
            double width = 0.0, height = 0.0;
            if (std::sscanf(size, "%lfx%lf", &width, &height) == 2 && width > 0.0 && height > 0.0)
            {
                options.profile.mainScreen->width = width;
                options.profile.mainScreen->height = height;
            }
        }
        if (s_WithGameKit)
        {
            options.profile.frameworks.insert(plat::gamekit::kGameKitFramework);
            plat::gamekit::GameCenterFake::Reset();
        }
        s_Harness = new plat::testing::LifecycleHarness(options);
        ASSERT_TRUE(BootGamePlayer(*s_Harness, s_RegisterMore));
        if (s_Undrawn)
            s_UndrawnFrames.emplace();
        Cobblecart::TypedEvent<Cobblecart::SceneLoadingEvent>::AddListener(nullptr, &HeardLoading);
        Cobblecart::TypedEvent<Cobblecart::SceneReadyEvent>::AddListener(nullptr, &HeardReady);
        Cobblecart::TypedEvent<Cobblecart::LevelStartedEvent>::AddListener(nullptr, &HeardStarted);
    }
    static void TearDownTestSuite()
    {
        Cobblecart::TypedEvent<Cobblecart::SceneLoadingEvent>::RemoveListener(nullptr, &HeardLoading);
        Cobblecart::TypedEvent<Cobblecart::SceneReadyEvent>::RemoveListener(nullptr, &HeardReady);
        Cobblecart::TypedEvent<Cobblecart::LevelStartedEvent>::RemoveListener(nullptr, &HeardStarted);
        s_UndrawnFrames.reset();
        EndPlayer(s_Harness);
        Cobblecart::SetPointerProvider(nullptr);
        RemoveBundle(s_Bundle);
    }

    // The levels from `first` up to before `end`, each from its stored solution to the goal and
    // the results screen, which offers the next level only where one follows.
    // The episode entered with its levels before `first` completed with all their stars.
    static Cobblecart::LevelFlowManager* EnterEpisodeAfter(int first)
    {
        if (CurrentLevel() == nullptr && OpenLevelScene() == nullptr)
            return nullptr;
        Cobblecart::LevelFlowManager* flow = Flow();
        if (flow == nullptr)
            return nullptr;
        const bool stepped = s_Harness->Step([&] {
            flow->EnterEpisode(0);
            for (int index = 0; index < first; ++index)
            {
                const std::string name = Text(Cobblecart::LevelCatalog::GetLevelNameOf(0, index));
                Cobblecart::GameProgress::SetSuffixFlagA(name);
                Cobblecart::GameProgress::SetStars(name, 3);
            }
        });
        return stepped ? flow : nullptr;
    }

    // The level from its stored solution to the goal and the results screen's buttons.
    static Cobblecart::LevelCompleteScreen* FinishLevel(Cobblecart::LevelManager* level)
    {
        Solution solution;
        EXPECT_TRUE(PlaceStoredSolution(level, solution));
        EXPECT_TRUE(RunToGoal(level, solution, 2400));
        return WaitForResults(level);
    }
    // The sound manager's copies of the sound that are playing now.
    static int PlayingCopiesOf(const char* clipName)
    {
        int count = 0;
        plat::do2rur::Array<ZizavEngine::Object*>* sources = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<ZizavEngine::AudioSource>());
        for (std::int32_t i = 0; sources != nullptr && i < sources->Length(); ++i)
        {
            auto* source = plat::do2rur::As<ZizavEngine::AudioSource>((*sources)[i]);
            ZizavEngine::AudioClip* clip = source != nullptr ? source->get_clip() : nullptr;
            if (clip != nullptr && Text(clip->get_name()) == clipName && source->get_isPlaying())
                ++count;
        }
        return count;
    }

    // One of the groups of five: each level to its goal, then its bonus level open.
    static void DriveGroup(int group)
    {
        const int first = group * 5;
        Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(first);
        ASSERT_NE(nullptr, flow);
        ASSERT_NO_FATAL_FAILURE(DriveLevels(flow, first, first + 5));
        EXPECT_TRUE(Cobblecart::LevelManager::IsLevelOpen(0, first + 4));
    }

    // No check here looks at a picture: the levels' frames are not drawn.
    static void DriveLevels(Cobblecart::LevelFlowManager* flow, int first, int end)
    {
        UndrawnFrames undrawn;
        for (int index = first; index < end; ++index)
        {
            Cobblecart::LevelManager* level = LoadLevel(index);
            ASSERT_NE(nullptr, level) << index;
            const std::string name = Text(Cobblecart::LevelSetup::Of(level)->GetLevelName());
            SCOPED_TRACE(name);
            EXPECT_EQ(index, Cobblecart::LevelSetup::Of(level)->get_LevelIndex());
            Solution solution;
            std::string error;
            ASSERT_TRUE(ReadSolution(DataFolder(), name, solution, error)) << error;
            ASSERT_TRUE(PlaceSolution(level, solution));
            ASSERT_TRUE(RunToGoal(level, solution, 2400));
            std::printf("level %d %s: the goal after %.2f s of run time\n", index, name.c_str(), static_cast<double>(level->get_GoalRunTime()));
            Cobblecart::LevelCompleteScreen* screen = WaitForResults(level);
            ASSERT_NE(nullptr, screen);
            EXPECT_TRUE(Cobblecart::LevelManager::IsLevelCompleted(0, index));
            // The next level's button shows only where a next level follows: not at a group's bonus
            // level, nor at the episode's last regular level, nor at its last level.
            const bool next = (index + 1) % 5 != 0 && index != flow->get_LevelCount() - 2 && index + 1 < flow->get_LevelCount();
            EXPECT_EQ(next ? 0 : 3, screen->get_NextMode());
            EXPECT_EQ(next, screen->nextButton->get_activeSelf());
            EXPECT_EQ(next, screen->nextLabel->get_gameObject()->get_activeSelf());
        }
    }

    static std::filesystem::path DataFolder() { return *s_Bundle / "Data"; }

    static Cobblecart::LevelFlowManager* Flow() { return Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance(); }
    static Cobblecart::LevelManager* CurrentLevel() { return Cobblecart::LevelManager::Current(); }

    // The level scene opened by itself, as a player's first level: the flow plays it as the
    // episode's level of its name.
    static Cobblecart::LevelManager* OpenLevelScene()
    {
        const bool loaded = LoadSceneAndWait(*s_Harness, Level::kSceneName);
        EXPECT_TRUE(loaded);
        if (!loaded)
            return nullptr;
        return WaitForBuilding(nullptr);
    }

    // Frames until a level other than the one given builds; null when none does.
    static Cobblecart::LevelManager* WaitForBuilding(Cobblecart::LevelManager* previous)
    {
        for (int frame = 0; frame < 3000; ++frame)
        {
            Cobblecart::LevelManager* level = CurrentLevel();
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

    // The level of the flow's episode at the index, through the loading screen.
    static Cobblecart::LevelManager* LoadLevel(int index)
    {
        Cobblecart::LevelManager* before = CurrentLevel();
        bool asked = false;
        EXPECT_TRUE(s_Harness->Step([&] { asked = Flow()->LoadLevel(index); }));
        EXPECT_TRUE(asked) << index;
        return asked ? WaitForBuilding(before) : nullptr;
    }

    // The units of the solution the machine does not hold yet, placed from the tray.
    static ::testing::AssertionResult PlaceSolution(Cobblecart::LevelManager* level, const Solution& solution)
    {
        Cobblecart::ContraptionController* machine = level->get_Contraption();
        Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(level)->GetBuildScreen();
        for (const Cobblecart::ContraptionDatasetUnit& unit : solution.layout.GetUnits())
        {
            if (Cobblecart::BasePart* there = machine->FindPartAt(unit.x, unit.y); there != nullptr && there->partType == unit.partType)
                continue;
            bool placed = false;
            if (!s_Harness->Step([&] { placed = tray->TryPlaceFromTray(unit.x, unit.y, tray->FindEntry(unit.partType)); }))
                return ::testing::AssertionFailure() << "the frame did not run";
            if (!placed)
                return ::testing::AssertionFailure() << "the tray refused part type " << unit.partType << " at " << unit.x << "," << unit.y;
        }
        if (machine->GetPartCount() != static_cast<int>(solution.layout.GetUnits().size()))
            return ::testing::AssertionFailure() << "the machine holds " << machine->GetPartCount() << " parts";
        return ::testing::AssertionSuccess();
    }

    // The level's stored solution read from the data set and placed from the tray.
    static ::testing::AssertionResult PlaceStoredSolution(Cobblecart::LevelManager* level, Solution& solution)
    {
        std::string error;
        if (!ReadSolution(DataFolder(), Text(Cobblecart::LevelSetup::Of(level)->GetLevelName()), solution, error))
            return ::testing::AssertionFailure() << error;
        return PlaceSolution(level, solution);
    }

    // The run, the solution's parts switched on, and frames until the goal is reached.
    static ::testing::AssertionResult RunToGoal(Cobblecart::LevelManager* level, const Solution& solution, int maxFrames)
    {
        return solutiontesting::RunSolutionToGoal(*s_Harness, level, solution, maxFrames);
    }

    // Frames until the results screen shows its buttons; null when it does not.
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

    bool Press(ZizavEngine::Vector3 at)
    {
        s_Pointer.position = at;
        s_Pointer.pressed = true;
        s_Pointer.held = true;
        s_Pointer.touchCount = 1;
        return s_Harness->Frames(1);
    }
    bool MoveTo(ZizavEngine::Vector3 at, int frames)
    {
        const ZizavEngine::Vector3 from = s_Pointer.position;
        for (int i = 1; i <= frames; ++i)
        {
            const float t = static_cast<float>(i) / static_cast<float>(frames);
            s_Pointer.position = ZizavEngine::Vector3 {from.x + (at.x - from.x) * t, from.y + (at.y - from.y) * t, 0.0f};
            if (!s_Harness->Frames(1))
                return false;
        }
        return true;
    }
    bool Release()
    {
        s_Pointer.released = true;
        s_Pointer.held = false;
        s_Pointer.touchCount = 0;
        return s_Harness->Frames(1);
    }
    bool Tap(ZizavEngine::Vector3 at) { return Press(at) && Release(); }
    bool DragFromSlot(ZizavEngine::Vector3 slot, ZizavEngine::Vector3 to)
    {
        return Press(slot) && MoveTo(ZizavEngine::Vector3 {slot.x, slot.y + 100.0f, 0.0f}, 3) && MoveTo(to, 6) && Release();
    }

    inline static std::filesystem::path* s_Bundle = nullptr;
    inline static plat::testing::LifecycleHarness* s_Harness = nullptr;
    // The suite's frames while it is undrawn (s_Undrawn).
    inline static std::optional<UndrawnFrames> s_UndrawnFrames;
    // Within its scope the frames of an undrawn suite are drawn: for a test that reads them.
    struct DrawnFrames
    {
        DrawnFrames() { s_UndrawnFrames.reset(); }
        ~DrawnFrames()
        {
            if (s_Undrawn)
                s_UndrawnFrames.emplace();
        }
        DrawnFrames(const DrawnFrames&) = delete;
        DrawnFrames& operator=(const DrawnFrames&) = delete;
    };
};
}
