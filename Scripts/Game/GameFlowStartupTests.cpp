// The game's spine on the player and the default data set: the level flow, the loading screen,
// the progress store and the results screen around the levels of the first episode. The first
// level is built by touches from its stored solution, run into the goal, and its results
// screen leads to the second level; every level of the episode reaches its goal with its
// stored solution; the progress survives a new start of the player with the same home, and a
// damaged progress file falls back to its backup, then to fresh progress.
// Runs in a process of its own (the engine starts once); the restart phases run one process
// each, in order, on one home folder (COBBLE_FLOW_HOME).
#include "Classes/ShellMain.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest/Achievements.h"
#include "Content/Manifest/Analytics.h"
#include "Content/Manifest/Episode.h"
#include "Content/Manifest/Flow.h"
#include "Content/Manifest/Items.h"
#include "Content/Manifest/Level.h"
#include "Content/Manifest/Menus.h"
#include "Content/Manifest/Progress.h"
#include "Libraries/NativeUtilities/NativeUtilities.h"
#include "Platform/Core/AnalyticsClient.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDeviceGLES.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/SceneManager/RuntimeScene.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Content/Manifest/Audio.h"
#include "Scripts/Game/audio/MusicPlayer.h"
#include "Scripts/Game/level/AssetRef.h"
#include "Scripts/Game/level/AdPlacements.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Platform/UI/Application.h"
#include "Scripts/Engine/SceneManager.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Game/GameBootTesting.h"
#include "Scripts/Game/GameTesting.h"
#include "Scripts/Game/PointerTesting.h"
#include "Scripts/Game/SolutionTesting.h"
#include "Scripts/Game/common/EventChannel.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/InputBlocker.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/common/PointerInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/ContraptionDataset.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/ui/TrayView.h"
#include "Scripts/Engine/TextRenderingModule.h"
#include "Scripts/Game/level/AchievementReporter.h"
#include "Scripts/Game/level/AchievementThresholdTable.h"
#include "Scripts/Game/level/AnalyticsReporter.h"
#include "Scripts/Game/level/Challenge.h"
#include "Scripts/Game/level/HiddenItem.h"
#include "Scripts/Game/level/LevelPickup.h"
#include "Scripts/Game/level/GameClock.h"
#include "Scripts/Game/level/GameConfig.h"
#include "Scripts/Game/common/ContraptionFiles.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/level/GameProgress.h"
#include "Scripts/Game/level/KeyValueStore.h"
#include "Scripts/Game/level/LevelCatalog.h"
#include "Scripts/Game/level/LevelCompleteScreen.h"
#include "Scripts/Game/level/LevelFlowManager.h"
#include "Scripts/Game/level/LevelLoader.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LoadingScreen.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Engine/Transform.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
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
Heard s_Heard;

void HeardLoading(System::Object*, const Cobblecart::SceneLoadingEvent& event)
{
    ++s_Heard.loading;
    s_Heard.lastTarget = event.targetState;
    s_Heard.lastPrevious = event.previousState;
    s_Heard.lastScene = event.sceneName != nullptr ? event.sceneName->ToUtf8() : std::string();
}
void HeardReady(System::Object*, const Cobblecart::SceneReadyEvent& event)
{
    ++s_Heard.ready;
    s_Heard.lastReadyState = event.state;
}
void HeardStarted(System::Object*, const Cobblecart::LevelStartedEvent& event)
{
    ++s_Heard.started;
    s_Heard.lastStartedLevel = event.levelIndex;
}

using solutiontesting::ReadSolution;
using solutiontesting::Solution;

std::string Text(System::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string();
}

// The printable place of the episode's first level, as analytics reports it.
std::string FirstLevelPlace()
{
    return std::string(Episode::kEpisodeName) + Manifest::Flow::kPlaceSeparator + "1";
}

// The native analytics client's events of the name since the index, newest last.
std::vector<plat::AnalyticsClient::Event> NativeEvents(const std::string& name, size_t since = 0)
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

Camera* LevelCamera()
{
    RuntimeScene* scene = GetSceneManager().GetActiveScene();
    GameObject* eye = scene != nullptr ? scene->FindRoot(Level::kCamera) : nullptr;
    return eye != nullptr ? eye->QueryComponent<Camera>() : nullptr;
}

FrameBox BoxOf(const Camera& camera, const AABB& bounds, int height)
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

FrameBox LabelBox(const Camera& camera, Cobblecart::LevelText* label, int height)
{
    auto* holder = static_cast<GameObject*>(label->get_gameObject()->GetCachedPtr());
    MeshRenderer* renderer = holder != nullptr ? holder->QueryComponent<MeshRenderer>() : nullptr;
    return renderer != nullptr ? BoxOf(camera, renderer->GetWorldAABB(), height) : FrameBox {};
}

// Glyph pixels inside the box: dark ones on the light result panel, light ones on the dark
// panels.
Ink InkIn(const plat::CapturedFrame& frame, const FrameBox& box, bool dark)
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

uint32_t PixelAt(const plat::CapturedFrame& frame, const Camera& camera, const ZizavEngine::Vector3& world)
{
    const Vector3f at = camera.WorldToScreenPoint(Vector3f(world.x, world.y, world.z));
    const int x = std::clamp(int(std::floor(at.x)), 0, int(frame.width) - 1);
    const int y = std::clamp(int(frame.height) - 1 - int(std::floor(at.y)), 0, int(frame.height) - 1);
    return frame.Pixel(uint32_t(x), uint32_t(y));
}

class GameFlowStartup : public ::testing::Test
{
protected:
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
        s_Harness = new plat::testing::LifecycleHarness(options);
        ASSERT_TRUE(BootPlayer(*s_Harness));
        Cobblecart::EventChannel<Cobblecart::SceneLoadingEvent>::AddListener(nullptr, &HeardLoading);
        Cobblecart::EventChannel<Cobblecart::SceneReadyEvent>::AddListener(nullptr, &HeardReady);
        Cobblecart::EventChannel<Cobblecart::LevelStartedEvent>::AddListener(nullptr, &HeardStarted);
    }
    static void TearDownTestSuite()
    {
        Cobblecart::EventChannel<Cobblecart::SceneLoadingEvent>::RemoveListener(nullptr, &HeardLoading);
        Cobblecart::EventChannel<Cobblecart::SceneReadyEvent>::RemoveListener(nullptr, &HeardReady);
        Cobblecart::EventChannel<Cobblecart::LevelStartedEvent>::RemoveListener(nullptr, &HeardStarted);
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
                const std::string name = Text(Cobblecart::LevelManager::GetLevelNameOf(0, index));
                Cobblecart::GameProgress::SetSuffixFlagA(name);
                Cobblecart::GameProgress::SetStars(name, 3);
            }
        });
        return stepped ? flow : nullptr;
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

    static void DriveLevels(Cobblecart::LevelFlowManager* flow, int first, int end)
    {
        for (int index = first; index < end; ++index)
        {
            Cobblecart::LevelManager* level = LoadLevel(index);
            ASSERT_NE(nullptr, level) << index;
            const std::string name = Text(level->GetLevelName());
            SCOPED_TRACE(name);
            EXPECT_EQ(index, level->get_LevelIndex());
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
            if (level != nullptr && level != previous && level->get_GameState() == Cobblecart::kStateBuilding && level->get_Contraption() != nullptr)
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
        Cobblecart::PartTrayController* tray = level->GetBuildScreen();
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
            Cobblecart::LevelCompleteScreen* screen = level->GetCompleteScreen();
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

    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
};
std::filesystem::path* GameFlowStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GameFlowStartup::s_Harness = nullptr;

TEST_F(GameFlowStartup, TheFirstLevelIsSolvedByTouchesAndItsResultsLeadThroughTheLoadingScreenToTheSecond)
{
    Cobblecart::LevelManager* level = OpenLevelScene();
    ASSERT_NE(nullptr, level);
    Cobblecart::LevelFlowManager* flow = Flow();
    ASSERT_NE(nullptr, flow);
    // The scene opened by itself is the first level of the first episode, played by the flow.
    EXPECT_TRUE(flow->get_IsState4());
    EXPECT_EQ(Cobblecart::kSourceEpisode, flow->get_Mode());
    EXPECT_EQ(0, flow->get_CurrentEpisodeIndex());
    EXPECT_EQ(0, level->get_LevelIndex());
    EXPECT_EQ(25, flow->get_LevelCount());
    EXPECT_EQ("Meadow", Text(level->GetLevelName()));
    ASSERT_NE(nullptr, level->get_LevelRecord());
    // The level's start ran its intro, then building; the start event came last.
    const Cobblecart::LevelJournal& journal = Cobblecart::GetLevelJournal();
    ASSERT_GE(journal.stateCount, 2);
    EXPECT_EQ(Cobblecart::kStateIntro, journal.states[journal.stateCount - 2]);
    EXPECT_EQ(Cobblecart::kStateBuilding, journal.states[journal.stateCount - 1]);
    EXPECT_EQ(0, s_Heard.lastStartedLevel);
    EXPECT_TRUE(Cobblecart::LevelManager::IsLevelOpen(0, 0));
    EXPECT_FALSE(Cobblecart::LevelManager::IsLevelOpen(0, 1));
    // The loader built the level's sign from its level-data file.
    ASSERT_NE(nullptr, level->GetScenery());
    EXPECT_GE(level->GetScenery()->get_transform()->get_childCount(), 1);

    Solution solution;
    std::string error;
    ASSERT_TRUE(ReadSolution(DataFolder(), "Meadow", solution, error)) << error;
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    Cobblecart::PartTrayController* tray = level->GetBuildScreen();
    // The solution's new parts, dragged from their tray slots onto the grid.
    for (const Cobblecart::ContraptionDatasetUnit& unit : solution.layout.GetUnits())
    {
        if (Cobblecart::BasePart* there = machine->FindPartAt(unit.x, unit.y); there != nullptr && there->partType == unit.partType)
            continue;
        const int slot = tray->FindEntry(unit.partType);
        ASSERT_GE(slot, 0) << unit.partType;
        ASSERT_TRUE(DragFromSlot(ScreenOfSlot(slot), ScreenOfCell(unit.x, unit.y - 3)));
        ASSERT_NE(nullptr, machine->FindPartAt(unit.x, unit.y)) << unit.x << "," << unit.y;
        EXPECT_EQ(unit.partType, machine->FindPartAt(unit.x, unit.y)->partType);
    }
    ASSERT_EQ(static_cast<int>(solution.layout.GetUnits().size()), machine->GetPartCount());

    // The run button, then taps on the parts the solution switches on.
    ASSERT_TRUE(Tap(ScreenOf(Level::kRunButton[0], Level::kRunButton[1])));
    ASSERT_EQ(Cobblecart::kStateRunning, level->get_GameState());
    ASSERT_TRUE(s_Harness->Frames(20));
    for (int i = 0; i < machine->GetPartCount(); ++i)
        for (int type : solution.activate)
            if (machine->GetPart(i)->partType == type)
            {
                const ZizavEngine::Vector3 at = machine->GetPart(i)->Position();
                ASSERT_TRUE(Tap(ScreenOf(at.x, at.y)));
                EXPECT_TRUE(machine->GetPart(i)->IsPowerEnabled());
            }
    for (int frame = 0; frame < 1200 && level->get_GameState() == Cobblecart::kStateRunning; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_EQ(Cobblecart::kStateGoalReached, level->get_GameState());
    EXPECT_TRUE(level->get_GoalReachedFlag());
    EXPECT_GT(level->get_GoalRunTime(), 0.0f);

    // The results: three stars (the completion, the pickup on the way, the goal in time), the
    // coins of all three paid, the run's time as the first best time.
    Cobblecart::LevelCompleteScreen* screen = WaitForResults(level);
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(3, screen->get_Stars());
    EXPECT_EQ(3, screen->get_StarsShown());
    EXPECT_EQ(3, screen->get_NewStars());
    const int coins = Episode::kRewardDefaults[0] + Episode::kRewardDefaults[1] + Episode::kRewardDefaults[2];
    EXPECT_EQ(coins, screen->get_CoinsEarned());
    EXPECT_EQ(7, screen->get_CollectedMask());
    EXPECT_TRUE(screen->get_IsNewBestTime());
    EXPECT_FLOAT_EQ(level->get_GoalRunTime(), screen->get_BestTime());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE((*screen->starObjects)[i]->get_activeSelf()) << i;
    // The label hooks hold the texts the text renderer shows.
    EXPECT_EQ(std::to_string(coins), Text(screen->coinsLabel->text));
    // No hidden item was found: no count of them.
    ASSERT_NE(nullptr, screen->foundItemsView);
    EXPECT_FALSE(screen->foundItemsView->get_activeSelf());
    EXPECT_EQ(Text(Cobblecart::LevelCompleteScreen::FormatTime(screen->get_BestTime())), Text(screen->bestTimeLabel->text));
    // The screen as the player sees it once its buttons are in: the three gold stars where they
    // stand, and every text drawn in its place in the game's font: glyphs inside the label's
    // layout, dark on the result panel, light on the record panel and the button row.
    ASSERT_TRUE(s_Harness->Frames(30));
    {
        const Camera* camera = LevelCamera();
        ASSERT_NE(nullptr, camera);
        const plat::CapturedFrame frame = plat::LastPresentedFrame();
        ASSERT_GT(frame.width, 0u);
        if (const char* shot = std::getenv("COBBLE_FLOW_SHOT"))
            plat::WritePNG(shot, frame);
        for (int i = 0; i < 3; ++i)
        {
            const uint32_t pixel = PixelAt(frame, *camera, (*screen->starObjects)[i]->get_transform()->get_position());
            EXPECT_GT(int(pixel >> 24), 200) << "star " << i << std::hex << " " << pixel;
            EXPECT_GT(int((pixel >> 16) & 0xFF), 140) << "star " << i << std::hex << " " << pixel;
            EXPECT_LT(int((pixel >> 8) & 0xFF), 110) << "star " << i << std::hex << " " << pixel;
        }
        const struct
        {
            Cobblecart::LevelText* label;
            std::string text;
            bool dark;
        } labels[] = {
            {screen->titleLabel, Text(level->get_LevelRecord()->title), true},
            {screen->starsLabel, "3 / 3", true},
            {screen->coinsLabel, std::to_string(coins), true},
            {screen->timeLabel, Text(Cobblecart::LevelCompleteScreen::FormatTime(screen->get_RunTime())), false},
            {screen->bestTimeLabel, Text(Cobblecart::LevelCompleteScreen::FormatTime(screen->get_BestTime())), false},
            {screen->nextLabel, Episode::kNextText, false},
            {screen->retryLabel, Episode::kRetryText, false},
            {screen->menuLabel, Episode::kMenuText, false},
        };
        for (const auto& expected : labels)
        {
            SCOPED_TRACE(expected.text);
            ASSERT_NE(nullptr, expected.label);
            auto* mesh = Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(expected.label->get_gameObject());
            ASSERT_NE(nullptr, mesh);
            EXPECT_EQ(expected.text, Text(mesh->get_text()));
            const FrameBox box = LabelBox(*camera, expected.label, int(frame.height));
            ASSERT_GT(box.right, box.left);
            const Ink ink = InkIn(frame, box, expected.dark);
            EXPECT_GT(ink.count, 10);
            EXPECT_GE(ink.left, box.left - 3);
            EXPECT_LE(ink.right, box.right + 3);
            EXPECT_GE(ink.top, box.top - 3);
            EXPECT_LE(ink.bottom, box.bottom + 3);
            // Glyphs, not a filled box.
            EXPECT_LT(ink.count, (box.right - box.left + 1) * (box.bottom - box.top + 1) / 2);
        }
    }
    // The level's reports reached the native analytics client, each with the Part's fields:
    // the level start, the first run of the scene before the run itself, the goal's run time,
    // the first completion, the result with the stars before and first earned now, the coins.
    {
        SCOPED_TRACE("analytics");
        const auto one = [](const char* name) {
            const std::vector<plat::AnalyticsClient::Event> found = NativeEvents(name);
            EXPECT_EQ(1u, found.size()) << name;
            return found.empty() ? plat::AnalyticsClient::Event {} : found.back();
        };
        namespace Names = Manifest::Analytics;
        const plat::AnalyticsClient::Event start = one(Names::kLevelStartEvent);
        EXPECT_EQ(FirstLevelPlace(), start.parameters.at(Names::kLevelKey));
        EXPECT_EQ(Names::kObjectiveTexts[0], start.parameters.at(Names::kObjectiveKey));
        EXPECT_EQ(Names::kVariantTexts[0], start.parameters.at(Names::kVariantKey));
        EXPECT_EQ("0", start.parameters.at(Names::kMergeKey));
        const plat::AnalyticsClient::Event firstRun = one(Names::kFirstRunEvent);
        EXPECT_EQ((std::map<std::string, std::string> {{Names::kLevelKey, FirstLevelPlace()}}), firstRun.parameters);
        const plat::AnalyticsClient::Event run = one(Names::kRunStartEvent);
        EXPECT_EQ(std::to_string(solution.layout.GetUnits().size()), run.parameters.at(Names::kPartsKey));
        EXPECT_FALSE(run.parameters.at(Names::kSummaryKey).empty());
        EXPECT_EQ(FirstLevelPlace(), one(Names::kRunTimeEvent).parameters.at(Names::kLevelKey));
        EXPECT_EQ("Meadow", one(Names::kLevelCompleteEvent).parameters.at(Names::kLevelKey));
        const plat::AnalyticsClient::Event result = one(Names::kResultEvent);
        EXPECT_EQ(Names::kStarsInitial, result.parameters.at(Names::kOldStarsKey));
        EXPECT_EQ(std::string(Names::kStarMarkers[0]) + Names::kStarMarkers[1] + Names::kStarMarkers[2], result.parameters.at(Names::kNewStarsKey));
        EXPECT_EQ(Text(Cobblecart::LevelCompleteScreen::FormatTime(level->get_RunTime())), result.parameters.at(Names::kTimeKey));
        EXPECT_EQ(std::to_string(coins), one(Names::kCoinsEvent).parameters.at(Names::kSceneValueKey));
        // The reporter keeps the result's stars texts for the events that follow.
        Cobblecart::AnalyticsReporter* reporter = Cobblecart::AnalyticsReporter::GetEnabled();
        ASSERT_NE(nullptr, reporter);
        EXPECT_EQ(std::string(Names::kStarMarkers[0]) + Names::kStarMarkers[1] + Names::kStarMarkers[2], reporter->get_Parameters()->GetText(Names::kNewStarsKey));
        // And a copy of each went to the log file.
        std::ifstream log(Cobblecart::AnalyticsReporter::LogFilePath());
        std::stringstream lines;
        lines << log.rdbuf();
        EXPECT_NE(std::string::npos, lines.str().find(std::string(Names::kResultEvent) + Names::kLogSeparator));
    }
    // ... and the progress store holds them.
    EXPECT_EQ(3, Cobblecart::GameProgress::GetStars("Meadow"));
    EXPECT_TRUE(Cobblecart::GameProgress::GetPrefixedInt("Meadow"));
    EXPECT_FLOAT_EQ(screen->get_BestTime(), Cobblecart::GameProgress::GetBestTime("Meadow"));
    EXPECT_EQ(coins, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_TRUE(Cobblecart::LevelManager::IsLevelOpen(0, 1));

    // The next button: the loading screen shows, saves and loads the second level.
    const int loadsBefore = s_Heard.loading;
    const int readyBefore = s_Heard.ready;
    Cobblecart::LoadingScreen* loading = Cobblecart::GenericSingleton<Cobblecart::LoadingScreen>::GetInstance();
    ASSERT_NE(nullptr, loading);
    const int screenLoads = loading->get_LoadCount();
    const ZizavEngine::Vector3 next = screen->nextButton->get_transform()->get_position();
    ASSERT_TRUE(Press(ScreenOf(next.x, next.y)));
    EXPECT_EQ(screenLoads + 1, loading->get_LoadCount());
    EXPECT_TRUE(loading->get_IsShowing());
    ASSERT_TRUE(Release());
    {
        const std::vector<plat::AnalyticsClient::Event> buttons = NativeEvents(Manifest::Analytics::kButtonEvent);
        ASSERT_EQ(1u, buttons.size());
        EXPECT_EQ(Manifest::Analytics::kNextButtonName, buttons[0].parameters.at(Manifest::Analytics::kButtonKey));
        EXPECT_EQ(FirstLevelPlace(), buttons[0].parameters.at(Manifest::Analytics::kLevelKey));
        EXPECT_EQ("3", buttons[0].parameters.at(Manifest::Analytics::kTotalStarsKey));
    }
    Cobblecart::LevelManager* second = WaitForBuilding(level);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(1, second->get_LevelIndex());
    EXPECT_EQ("Brook", Text(flow->GetCurrentSceneName()));
    EXPECT_EQ(1, s_Heard.lastStartedLevel);
    EXPECT_EQ(loadsBefore + 1, s_Heard.loading);
    EXPECT_EQ(Cobblecart::kFlowPlaying, s_Heard.lastTarget);
    EXPECT_EQ(Cobblecart::kFlowPlaying, s_Heard.lastPrevious);
    EXPECT_EQ(Level::kSceneName, s_Heard.lastScene);
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(readyBefore + 1, s_Heard.ready);
    EXPECT_EQ(Cobblecart::kFlowPlaying, s_Heard.lastReadyState);
    EXPECT_FALSE(loading->get_IsShowing());
    EXPECT_FALSE(Cobblecart::LoadingScreen::get_IsLoading());
    // The second level is built from its own record: its goal and its tray.
    Cobblecart::LevelRecord* record = second->get_LevelRecord();
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(record->goalCenter.x, second->goalCenter.x);
    EXPECT_EQ(record->trayPartTypes->Length(), second->GetBuildScreen()->GetEntryCount());
    EXPECT_TRUE(Cobblecart::LevelManager::IsLevelOpen(0, 1));
    EXPECT_FALSE(Cobblecart::LevelManager::IsLevelOpen(0, 2));
    // The load saved the store: its file reads back with the first level's stars.
    Cobblecart::KeyValueStore reread(Cobblecart::GameProgress::get_Store()->GetPath(), true,
        Cobblecart::GameProgress::PassText("", Manifest::Progress::kDefaultSecret));
    EXPECT_EQ(Cobblecart::KeyValueStore::Source::kMain, reread.Load());
    EXPECT_EQ(3, reread.GetInt(std::string("Meadow") + Manifest::Progress::kStarsSuffix, 0));
}

TEST_F(GameFlowStartup, ALevelSceneOpenedByItselfAgainPlaysTheLevelOfItsNameOnItsBuildScreen)
{
    Cobblecart::LevelManager* first = CurrentLevel();
    if (first == nullptr)
    {
        first = OpenLevelScene();
        ASSERT_NE(nullptr, first);
    }
    // A level run to its results, then the level scene opened by itself again.
    Solution solution;
    std::string error;
    ASSERT_TRUE(ReadSolution(DataFolder(), Text(first->GetLevelName()), solution, error)) << error;
    ASSERT_TRUE(PlaceSolution(first, solution));
    ASSERT_TRUE(RunToGoal(first, solution, 2400));
    ASSERT_NE(nullptr, WaitForResults(first));
    // Escape on the results screen leaves for the level selection, through the loading screen.
    const int loadsBefore = s_Heard.loading;
    ASSERT_TRUE(s_Harness->Step([&] { GetInputManager().SetKeyState(27, true); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] { GetInputManager().SetKeyState(27, false); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(loadsBefore + 1, s_Heard.loading);
    EXPECT_EQ(Episode::kSelectionScene, s_Heard.lastScene);
    for (int frame = 0; frame < 600 && Text(ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name()) != Episode::kSelectionScene; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    Cobblecart::LevelManager* level = OpenLevelScene();
    ASSERT_NE(nullptr, level);
    EXPECT_EQ(Level::kSceneName, Text(level->GetLevelName()));
    EXPECT_EQ(0, level->get_LevelIndex());
    EXPECT_EQ(Cobblecart::kStateBuilding, level->get_GameState());
    Cobblecart::PartTrayController* tray = level->GetBuildScreen();
    ASSERT_NE(nullptr, tray);
    EXPECT_GT(tray->GetEntryCount(), 0);
    ASSERT_NE(nullptr, tray->GetTrayView());
    EXPECT_TRUE(tray->GetTrayView()->get_ViewActive());
    EXPECT_EQ(tray->GetEntryCount(), tray->GetTrayView()->GetSlotCount());
    EXPECT_EQ(nullptr, level->GetCompleteScreen());
    Cobblecart::LoadingScreen* loading = Cobblecart::GenericSingleton<Cobblecart::LoadingScreen>::GetInstance();
    ASSERT_NE(nullptr, loading);
    EXPECT_FALSE(loading->get_IsShowing());
}

// Each group of five in a process of its own, the groups before it completed with all their stars:
// its levels reach their goals and its bonus level opens.
TEST_F(GameFlowStartup, EveryLevelOfTheEpisodeInTheFirstGroupReachesItsGoalWithItsStoredSolution)
{
    ASSERT_NO_FATAL_FAILURE(DriveGroup(0));
}

TEST_F(GameFlowStartup, EveryLevelOfTheEpisodeInTheSecondGroupReachesItsGoalWithItsStoredSolution)
{
    ASSERT_NO_FATAL_FAILURE(DriveGroup(1));
}

TEST_F(GameFlowStartup, EveryLevelOfTheEpisodeInTheThirdGroupReachesItsGoalWithItsStoredSolution)
{
    ASSERT_NO_FATAL_FAILURE(DriveGroup(2));
}

TEST_F(GameFlowStartup, EveryLevelOfTheEpisodeInTheFourthGroupReachesItsGoalWithItsStoredSolution)
{
    ASSERT_NO_FATAL_FAILURE(DriveGroup(3));
}

// The levels after the fourth group, the groups before them completed with all their stars: the
// whole episode is then done, and the completion milestones are reported once each.
TEST_F(GameFlowStartup, EveryLevelOfTheEpisodeInTheLastGroupReachesItsGoalWithItsStoredSolution)
{
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(20);
    ASSERT_NE(nullptr, flow);
    ASSERT_NO_FATAL_FAILURE(DriveLevels(flow, 20, flow->get_LevelCount()));
    // Every group's bonus level is open once its group holds the stars it asks.
    EXPECT_EQ(25, flow->get_LevelCount());
    for (int bonus = 4; bonus < flow->get_LevelCount(); bonus += 5)
        EXPECT_TRUE(Cobblecart::LevelManager::IsLevelOpen(0, bonus)) << bonus;
    EXPECT_TRUE(Cobblecart::LevelManager::AreAllLevelsCompleted());
    // Each completion milestone was reported once, however many results screens followed it.
    for (const char* marker : Manifest::Analytics::kMilestoneMarkers)
    {
        EXPECT_EQ(1u, NativeEvents(marker).size()) << marker;
        EXPECT_TRUE(Cobblecart::GameProgress::GetMarkedFlag(marker)) << marker;
    }
    Cobblecart::LevelManager* last = CurrentLevel();
    ASSERT_NE(nullptr, last);
    const size_t before = plat::AnalyticsClient::Shared().Events().size();
    ASSERT_TRUE(s_Harness->Step([&] { last->ReportCompletionMilestones(); }));
    EXPECT_EQ(before, plat::AnalyticsClient::Shared().Events().size());
    // With analytics switched off in the configuration the level's reports send nothing.
    Cobblecart::GameConfig::get_Settings()->AnalyticsEnabled = false;
    ASSERT_TRUE(s_Harness->Step([&] {
        last->ReportLevelStart();
        last->ReportRunTime();
        last->ReportCounterA();
    }));
    EXPECT_EQ(before, plat::AnalyticsClient::Shared().Events().size());
    Cobblecart::GameConfig::get_Settings()->AnalyticsEnabled = true;
    ASSERT_TRUE(s_Harness->Step([&] { last->ReportCounterA(); }));
    ASSERT_EQ(before + 1, plat::AnalyticsClient::Shared().Events().size());
    EXPECT_EQ(Manifest::Analytics::kCounterEvents[0], plat::AnalyticsClient::Shared().Events().back().name);
    EXPECT_EQ("0", plat::AnalyticsClient::Shared().Events().back().parameters.at(Manifest::Analytics::kCounterValueKey));
}

// The analytics reporter of the level scene outlives it; it started native tracking with its
// service key, and once the cloud services are set up it reports the start of play to both
// sinks: the first one with no days and the first-start event, later ones only a day or more
// apart, each retention day once.
TEST_F(GameFlowStartup, TheAnalyticsReporterReportsEachStartOfPlayOnceADayAndEachRetentionDayOnce)
{
    namespace Names = Manifest::Analytics;
    if (CurrentLevel() == nullptr)
    {
        ASSERT_NE(nullptr, OpenLevelScene());
    }
    Cobblecart::AnalyticsReporter* reporter = Cobblecart::AnalyticsReporter::GetEnabled();
    ASSERT_NE(nullptr, reporter);
    EXPECT_EQ(Names::kServiceKeys[2], Text(reporter->get_ServiceKey()));
    EXPECT_EQ(Names::kServiceKeys[2], plat::AnalyticsClient::Shared().ApplicationKey());
    EXPECT_TRUE(plat::AnalyticsClient::Shared().SessionReportsOnClose());
    // One reporter, however often the level scene loaded.
    plat::do2rur::Array<ZizavEngine::Object*>* reporters = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<Cobblecart::AnalyticsReporter>());
    ASSERT_NE(nullptr, reporters);
    EXPECT_EQ(1, reporters->Length());

    const std::int64_t start = 1700000000;
    Cobblecart::AnalyticsReporter::s_TestNowSeconds = start;
    Cobblecart::CloudAnalyticsProxy* proxy = Cobblecart::CloudAnalyticsProxy::Make();
    Cobblecart::CloudAnalytics::SetProxy(proxy);
    size_t since = plat::AnalyticsClient::Shared().Events().size();
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_EQ(4, proxy->get_QueuedCount());
    EXPECT_EQ(Names::kStartUpEvent, Text(proxy->QueuedName(0)));
    EXPECT_EQ(Names::kPlayStartEvent, Text(proxy->QueuedName(1)));
    EXPECT_EQ("0", proxy->QueuedParameters(1)->GetText(Names::kDaysKey));
    EXPECT_EQ("default", proxy->QueuedParameters(1)->GetText(Names::kConfigKey));
    EXPECT_EQ(Names::kPlayStartConfigEvent, Text(proxy->QueuedName(2)));
    EXPECT_EQ(1, proxy->QueuedParameters(2)->get_Count());
    EXPECT_EQ(Names::kFirstStartEvent, Text(proxy->QueuedName(3)));
    EXPECT_EQ(1u, NativeEvents(Names::kFirstStartEvent, since).size());
    EXPECT_EQ("0", NativeEvents(Names::kPlayStartEvent, since).at(0).parameters.at(Names::kDaysKey));
    const std::int32_t stamp = Cobblecart::AnalyticsReporter::CurrentHourStamp();
    EXPECT_EQ(stamp, ZizavEngine::PlayerPrefs::GetInt(System::String::New(Names::kHourStampKey), -1));

    const auto foreground = [&](std::int64_t hours) {
        Cobblecart::AnalyticsReporter::s_TestNowSeconds = start + hours * 3600;
        return s_Harness->Step([&] { reporter->OnApplicationPause(false); });
    };
    // 23 hours on: nothing, and the stamp stays.
    since = plat::AnalyticsClient::Shared().Events().size();
    ASSERT_TRUE(foreground(23));
    EXPECT_EQ(since, plat::AnalyticsClient::Shared().Events().size());
    EXPECT_EQ(stamp, ZizavEngine::PlayerPrefs::GetInt(System::String::New(Names::kHourStampKey), -1));
    // 30 hours on: one day, and the first day's milestone.
    ASSERT_TRUE(foreground(30));
    ASSERT_EQ(1u, NativeEvents(Names::kPlayStartEvent, since).size());
    EXPECT_EQ("1", NativeEvents(Names::kPlayStartEvent, since).at(0).parameters.at(Names::kDaysKey));
    EXPECT_EQ(0u, NativeEvents(Names::kFirstStartEvent, since).size());
    const std::string dayOne = std::string(Names::kRetentionPrefix) + "1" + Names::kRetentionSuffix;
    EXPECT_EQ(1u, NativeEvents(dayOne, since).size());
    EXPECT_EQ(stamp + 30, ZizavEngine::PlayerPrefs::GetInt(System::String::New(Names::kHourStampKey), -1));
    // 25 hours later again a day, but its milestone was reported already.
    since = plat::AnalyticsClient::Shared().Events().size();
    ASSERT_TRUE(foreground(55));
    EXPECT_EQ("1", NativeEvents(Names::kPlayStartEvent, since).at(0).parameters.at(Names::kDaysKey));
    EXPECT_EQ(0u, NativeEvents(dayOne, since).size());
    // A clock moved back keeps the stamp and says nothing.
    since = plat::AnalyticsClient::Shared().Events().size();
    ASSERT_TRUE(foreground(40));
    EXPECT_EQ(since, plat::AnalyticsClient::Shared().Events().size());
    Cobblecart::CloudAnalytics::SetProxy(nullptr);
    Cobblecart::AnalyticsReporter::s_TestNowSeconds = 0;

    // The native parameter text: pairs in order, an entry without key and value left out.
    Cobblecart::AnalyticsParameters* values = Cobblecart::AnalyticsParameters::Make();
    values->Set("a", "1");
    values->Set("b", "2");
    EXPECT_EQ("a::1##b::2##", Cobblecart::AnalyticsReporter::NativeParameterText(values));
    EXPECT_EQ(2u, ParseAnalyticsParameters(Cobblecart::AnalyticsReporter::NativeParameterText(values)).size());
    values->Set("", "");
    values->Set("c", "");
    EXPECT_EQ("a::1##b::2##c::##", Cobblecart::AnalyticsReporter::NativeParameterText(values));
    values->Clear();
    values->Set("", "x");
    EXPECT_EQ("::x##", Cobblecart::AnalyticsReporter::NativeParameterText(values));
}

// The machine of the last run assembles itself on the grid part by part, each part counted off
// its tray entry as it leaves, the core part last and the tray taking no input meanwhile; new
// parts come out of the delivery box one kind after another into the tray; every return to
// building makes the level's resettable objects anew and clears what the run left.
TEST_F(GameFlowStartup, TheLastRunsMachineAssemblesItselfNewPartsAreDeliveredAndEveryResetRemakesTheLevelObjects)
{
    if (CurrentLevel() == nullptr)
    {
        ASSERT_NE(nullptr, OpenLevelScene());
    }
    ASSERT_TRUE(s_Harness->Step([&] { Flow()->EnterEpisode(0); }));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    Solution solution;
    std::string error;
    ASSERT_TRUE(ReadSolution(DataFolder(), "Meadow", solution, error)) << error;
    ASSERT_TRUE(PlaceSolution(level, solution));
    bool started = false;
    ASSERT_TRUE(s_Harness->Step([&] { started = level->StartRun(); }));
    ASSERT_TRUE(started);
    ASSERT_TRUE(s_Harness->Frames(3));
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::EventChannel<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandBuild}); }));
    ASSERT_EQ(Cobblecart::kStateBuilding, level->get_GameState());

    Cobblecart::ContraptionController* machine = level->get_Contraption();
    Cobblecart::PartTrayController* tray = level->GetBuildScreen();
    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::kStateStoredLayoutAssembly); }));
    ASSERT_EQ(Cobblecart::kStateStoredLayoutAssembly, level->get_GameState());
    EXPECT_TRUE(tray->get_Paused());
    EXPECT_EQ(static_cast<int>(solution.layout.GetUnits().size()), level->get_AssemblyUnitCount());
    // The order the cells fill in: the layout's, with the core part swapped to the end.
    std::vector<Cobblecart::ContraptionDatasetUnit> expected = solution.layout.GetUnits();
    Cobblecart::LevelManager::MovePilotPartLast(expected);
    std::vector<std::pair<int, int>> filled;
    const auto note = [&] {
        for (const Cobblecart::ContraptionDatasetUnit& unit : expected)
            if (machine->FindPartAt(unit.x, unit.y) != nullptr && std::find(filled.begin(), filled.end(), std::pair {unit.x, unit.y}) == filled.end())
                filled.emplace_back(unit.x, unit.y);
    };
    note();
    const size_t keptAtStart = filled.size();
    bool sawFlight = false;
    for (int frame = 0; frame < 2000 && level->get_GameState() == Cobblecart::kStateStoredLayoutAssembly; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        sawFlight = sawFlight || ZizavEngine::GameObject::Find(System::String::New(Level::kDeliveredPart)) != nullptr || level->get_AssemblyPhase() == 1;
        note();
    }
    ASSERT_EQ(Cobblecart::kStateBuilding, level->get_GameState());
    EXPECT_TRUE(sawFlight);
    EXPECT_FALSE(tray->get_Paused());
    std::vector<std::pair<int, int>> order;
    for (const Cobblecart::ContraptionDatasetUnit& unit : expected)
        if (tray->FindEntry(unit.partType) >= 0)
            order.emplace_back(unit.x, unit.y);
    ASSERT_EQ(keptAtStart + order.size(), filled.size());
    const std::vector<std::pair<int, int>> assembled(filled.begin() + static_cast<long>(keptAtStart), filled.end());
    EXPECT_EQ(order, assembled);
    for (const Cobblecart::ContraptionDatasetUnit& unit : solution.layout.GetUnits())
    {
        ASSERT_NE(nullptr, machine->FindPartAt(unit.x, unit.y)) << unit.x << "," << unit.y;
        EXPECT_EQ(unit.partType, machine->FindPartAt(unit.x, unit.y)->partType);
    }
    for (int i = 0; i < tray->GetEntryCount(); ++i)
        EXPECT_EQ(machine->CountPartsOfType(tray->GetEntryType(i)), tray->GetEntryUsed(i)) << tray->GetEntryType(i);

    // Two deliveries: 0.6 s, then 1.25 s each, before building again.
    const int first = tray->GetEntryType(0);
    const int second = tray->GetEntryType(1);
    const int firstLimit = tray->GetEntryCountLimit(0);
    const int secondLimit = tray->GetEntryCountLimit(1);
    auto* entries = plat::do2rur::NewArray<std::int32_t>(4);
    (*entries)[0] = first;
    (*entries)[1] = 2;
    (*entries)[2] = second;
    (*entries)[3] = 1;
    ASSERT_TRUE(s_Harness->Step([&] {
        level->SetDeliveries(entries);
        level->SetGameState(Cobblecart::kStatePartDelivery);
    }));
    ASSERT_EQ(Cobblecart::kStatePartDelivery, level->get_GameState());
    float elapsed = 0.0f;
    int firstDone = -1;
    for (int frame = 0; frame < 1000 && level->get_GameState() == Cobblecart::kStatePartDelivery; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        elapsed += ZizavEngine::Time::get_deltaTime();
        if (firstDone < 0 && tray->GetEntryCountLimit(0) == firstLimit + 2)
            firstDone = frame;
        if (level->get_GameState() == Cobblecart::kStatePartDelivery)
        {
            EXPECT_NE(nullptr, level->get_DeliveryBox());
        }
    }
    ASSERT_EQ(Cobblecart::kStateBuilding, level->get_GameState());
    EXPECT_GE(elapsed, 0.6f + 2 * 1.25f);
    EXPECT_LE(elapsed, 0.6f + 2 * 1.25f + 4 * ZizavEngine::Time::get_deltaTime());
    EXPECT_GE(firstDone, 0);
    EXPECT_EQ(firstLimit + 2, tray->GetEntryCountLimit(0));
    EXPECT_EQ(secondLimit + 1, tray->GetEntryCountLimit(1));
    EXPECT_EQ(nullptr, level->get_DeliveryBox());

    // A resettable object becomes a hidden template; two resets leave one live copy of it, and
    // what the run registered is gone after the next.
    auto* marked = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Crate"));
    ASSERT_NE(nullptr, Cobblecart::AddComponentTo<Cobblecart::ResettableObject>(marked));
    const int templates = level->get_TemplateCount();
    ASSERT_TRUE(s_Harness->Step([&] { level->HideResettableObjects(); }));
    EXPECT_EQ(templates + 1, level->get_TemplateCount());
    EXPECT_FALSE(marked->get_activeSelf());
    auto* left = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Debris"));
    ASSERT_TRUE(s_Harness->Step([&] {
        level->RegisterRuntimeObject(left);
        level->SetGameState(Cobblecart::kStateBuilding);
        level->SetGameState(Cobblecart::kStateBuilding);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(templates + 1, level->get_LiveCopyCount());
    int crates = 0;
    for (int i = 0; i < level->get_LiveCopyCount(); ++i)
        if (Cobblecart::IsAlive(level->GetLiveCopy(i)) && level->GetLiveCopy(i)->get_activeSelf() && Text(level->GetLiveCopy(i)->get_name()).rfind("Crate", 0) == 0)
            ++crates;
    EXPECT_EQ(1, crates);
    EXPECT_FALSE(Cobblecart::IsAlive(left));
}

// A run saves its machine in a file of its own, synced in place before the level marks it saved;
// a file damaged since is refused, and the level's own layout assembles in its place.
TEST_F(GameFlowStartup, ARunSavesItsMachineFileAndADamagedOneGivesWayToTheLevelsOwnLayout)
{
    if (CurrentLevel() == nullptr)
    {
        ASSERT_NE(nullptr, OpenLevelScene());
    }
    ASSERT_TRUE(s_Harness->Step([&] { Flow()->EnterEpisode(0); }));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    Solution solution;
    std::string error;
    ASSERT_TRUE(ReadSolution(DataFolder(), "Meadow", solution, error)) << error;
    const std::string name = Text(level->get_GameMode()->GetSlotSaveName());
    const std::string path = Cobblecart::ContraptionFiles::GetPathForKey(name);
    std::filesystem::remove(path);
    ASSERT_TRUE(PlaceSolution(level, solution));
    bool started = false;
    ASSERT_TRUE(s_Harness->Step([&] { started = level->StartRun(); }));
    ASSERT_TRUE(started);
    ASSERT_TRUE(s_Harness->Frames(3));
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_EQ(1, Cobblecart::GameProgress::GetInt(Text(level->get_GameMode()->GetSlotProgressKey(0)), 0));
    Cobblecart::ContraptionDataset saved;
    ASSERT_EQ(Cobblecart::ContraptionFiles::LoadResult::kLoaded, Cobblecart::ContraptionFiles::LoadDataset(name, saved));
    EXPECT_EQ(level->get_Contraption()->GetRecordedLayout()->GetUnits(), saved.GetUnits());
    EXPECT_EQ(solution.layout.GetUnits().size(), saved.GetUnits().size());
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::EventChannel<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandBuild}); }));
    ASSERT_EQ(Cobblecart::kStateBuilding, level->get_GameState());

    // A byte changed inside the file.
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(bytes.size(), 32u);
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x20);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    Cobblecart::ContraptionDataset own;
    ASSERT_TRUE(own.FromXml(Text(level->defaultLayout), &error)) << error;
    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::kStateStoredLayoutAssembly); }));
    EXPECT_EQ(static_cast<int>(own.GetUnits().size()), level->get_AssemblyUnitCount());
    EXPECT_NE(static_cast<int>(solution.layout.GetUnits().size()), level->get_AssemblyUnitCount());
    for (int frame = 0; frame < 2000 && level->get_GameState() == Cobblecart::kStateStoredLayoutAssembly; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_EQ(Cobblecart::kStateBuilding, level->get_GameState());
    for (const Cobblecart::ContraptionDatasetUnit& unit : own.GetUnits())
    {
        ASSERT_NE(nullptr, level->get_Contraption()->FindPartAt(unit.x, unit.y)) << unit.x << "," << unit.y;
    }
    std::filesystem::remove(path);
}

// Handlers of two dialogs and of nobody in particular, counting the key codes each heard.
// The first level's challenges are its objectives: the pickup's and the timed one, whose limit a
// time bonus moves with the level's timers.
TEST_F(GameFlowStartup, TheLevelsChallengesAreItsObjectivesAndATimeBonusMovesTheTimedOneWithTheTimers)
{
    if (CurrentLevel() == nullptr)
    {
        ASSERT_NE(nullptr, OpenLevelScene());
    }
    ASSERT_TRUE(s_Harness->Step([&] { Flow()->EnterEpisode(0); }));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    ASSERT_GT(level->targetTime, 0.0f);
    ASSERT_EQ(2, level->GetObjectiveCount());
    Cobblecart::Challenge* pickup = (*level->get_Objectives())[0];
    Cobblecart::Challenge* timed = (*level->get_Objectives())[1];
    EXPECT_EQ(1, pickup->get_Identifier());
    EXPECT_EQ(Cobblecart::kChallengeTypePickup, pickup->get_Type());
    EXPECT_EQ(2, timed->get_Identifier());
    EXPECT_EQ(Cobblecart::kChallengeTypeTimed, timed->get_Type());
    EXPECT_EQ(pickup, level->FindObjective(1));
    EXPECT_EQ(nullptr, level->FindObjective(3));
    auto* timedChallenge = plat::do2rur::As<Cobblecart::TimedChallenge>(timed);
    ASSERT_NE(nullptr, timedChallenge);
    EXPECT_FLOAT_EQ(level->targetTime, timedChallenge->time);
    // The episode's first level offers no extras; its switches are on.
    EXPECT_FALSE(level->ShowsExtras());
    EXPECT_TRUE(level->IsFeature1Allowed() && level->IsFeature2Allowed() && level->IsFeature3Allowed());

    // Touching the pickup counts it and completes its challenge.
    auto* pickupBehaviour = Cobblecart::GetComponentOf<Cobblecart::LevelPickup>(level->pickupObject);
    ASSERT_NE(nullptr, pickupBehaviour);
    const int pickups = level->get_PickupCount();
    EXPECT_FALSE(pickup->IsCompleted());
    ASSERT_TRUE(s_Harness->Step([&] { pickupBehaviour->OnTriggerEnter(nullptr); }));
    EXPECT_EQ(pickups + 1, level->get_PickupCount());
    EXPECT_TRUE(pickup->IsCompleted());
    ASSERT_TRUE(s_Harness->Step([&] { pickupBehaviour->ResetPickup(); }));

    level->get_Timers()->Add(3.0f);
    level->get_Timers()->Add(5.0f);
    level->AddTime(-2.0f);
    EXPECT_FLOAT_EQ(-2.0f, level->get_TimeBonus());
    EXPECT_FLOAT_EQ(1.0f, (*level->get_Timers())[0]);
    EXPECT_FLOAT_EQ(3.0f, (*level->get_Timers())[1]);
    EXPECT_FLOAT_EQ(level->targetTime - 2.0f, timedChallenge->time);

    // The timed objective holds for a goal reached within its moved limit, once it is recorded.
    const std::string scene = Text(Flow()->GetCurrentSceneName());
    const bool wasRecorded = Cobblecart::GameProgress::IsIndexedStateSet(scene, 2);
    level->set_GoalReachedFlag(true);
    level->set_GoalRunTime(level->targetTime - 2.5f);
    Cobblecart::GameProgress::SetIndexedState(scene, 2, false, false);
    EXPECT_TRUE(timed->IsCompleted());
    EXPECT_FALSE(level->HasAchievedTimedObjective());
    Cobblecart::GameProgress::SetIndexedState(scene, 2, true, false);
    EXPECT_TRUE(level->HasAchievedTimedObjective());
    level->set_GoalRunTime(level->targetTime - 1.5f);
    EXPECT_FALSE(level->HasAchievedTimedObjective());
    level->set_GoalReachedFlag(false);
    level->AddTime(2.0f);
    level->get_Timers()->Clear();
    Cobblecart::GameProgress::SetIndexedState(scene, 2, wasRecorded, false);
}

// Hidden items: the catalogue's number when the level sets none, a stored layout that comes back
// under the root's slots only when every entry resolves, and each found item credited and taken
// out of the layout until none is left.
TEST_F(GameFlowStartup, HiddenItemsComeBackWhereTheyLayUntilFoundAndABadStoredLayoutRestoresNone)
{
    // The second level, open after the first.
    ASSERT_NE(nullptr, EnterEpisodeAfter(1));
    Cobblecart::LevelManager* level = LoadLevel(1);
    ASSERT_NE(nullptr, level);
    EXPECT_TRUE(level->ShowsExtras());
    EXPECT_EQ(-1, level->hiddenItemCount);
    EXPECT_EQ(3, level->GetHiddenItemCount());
    level->hiddenItemCount = 0;
    EXPECT_EQ(0, level->GetHiddenItemCount());
    level->hiddenItemCount = -1;

    ZizavEngine::GameObject* root = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        root = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("HiddenPlaces"));
        const char* names[] = {"SlotA", "SlotB"};
        for (int i = 0; i < 2; ++i)
        {
            auto* slot = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(names[i]));
            slot->get_transform()->set_parent(root->get_transform());
            slot->get_transform()->set_position(ZizavEngine::Vector3 {4.0f + 3.0f * i, 2.0f, 0.0f});
            Cobblecart::AddComponentTo<Cobblecart::HiddenItemSlot>(slot);
        }
    }));
    const std::string key = Cobblecart::LevelManager::HiddenItemKey();
    const auto copies = [] {
        std::vector<Cobblecart::HiddenItem*> found;
        plat::do2rur::Array<ZizavEngine::Object*>* all = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<Cobblecart::HiddenItem>());
        for (std::int32_t i = 0; i < all->Length(); ++i)
            if (auto* item = plat::do2rur::As<Cobblecart::HiddenItem>((*all)[i]); item != nullptr && item->slot != nullptr)
                found.push_back(item);
        return found;
    };
    bool restored = true;
    EXPECT_TRUE(s_Harness->Step([&] { restored = level->RestoreHiddenItems(nullptr); }));
    EXPECT_FALSE(restored);
    const char* bad[] = {"", "SlotA", ":gem", "SlotA:", "SlotZ:gem", "SlotA:ruby", "SlotA:gem;SlotB", "SlotA:gem;"};
    for (const char* text : bad)
    {
        SCOPED_TRACE(text);
        Cobblecart::GameProgress::SetString(key, text);
        restored = true;
        ASSERT_TRUE(s_Harness->Step([&] { restored = level->RestoreHiddenItems(root); }));
        EXPECT_FALSE(restored);
        EXPECT_EQ(0, level->get_HiddenItemLayout()->get_Count());
        EXPECT_TRUE(copies().empty());
    }

    Cobblecart::GameProgress::SetString(key, "SlotA:gem;SlotB:gem");
    ASSERT_TRUE(s_Harness->Step([&] { restored = level->RestoreHiddenItems(root); }));
    EXPECT_TRUE(restored);
    EXPECT_EQ(2, level->get_HiddenItemLayout()->get_Count());
    std::vector<Cobblecart::HiddenItem*> placed = copies();
    ASSERT_EQ(2u, placed.size());
    for (Cobblecart::HiddenItem* item : placed)
    {
        ZizavEngine::GameObject* copy = item->get_gameObject();
        EXPECT_EQ(std::string(Level::kHiddenItemPrefabs[0]), Text(copy->get_name()));
        EXPECT_TRUE(copy->get_activeSelf());
        EXPECT_EQ(Text(item->slot->get_gameObject()->get_name()) == "SlotA" ? 4.0f : 7.0f, copy->get_transform()->get_position().x);
    }
    Cobblecart::HiddenItem* first = Text(placed[0]->slot->get_gameObject()->get_name()) == "SlotA" ? placed[0] : placed[1];
    Cobblecart::HiddenItem* second = first == placed[0] ? placed[1] : placed[0];

    // The first find brings the held total to the achievement's threshold, the second past it.
    ASSERT_TRUE(Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::IsInstantiated());
    Cobblecart::AchievementReporter* reporter = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetInstance();
    System::String* achievement = System::String::New(Manifest::Achievements::kHiddenItems);
    const int heldTotal = Cobblecart::GameProgress::GetItemsHeldTotal();
    // The build's threshold from the data set's table.
    const std::int32_t threshold = Cobblecart::GenericSingleton<Cobblecart::AchievementThresholdTable>::GetInstance()->GetThreshold(achievement);
    Cobblecart::GameProgress::SetInt(Manifest::Items::kHeldTotalKey, threshold - 1);
    const int held = Cobblecart::GameProgress::GetItemCount("gem");
    const int found = level->get_FoundItemsCount();
    ASSERT_TRUE(s_Harness->Step([&] { level->RecordFoundItem(first); }));
    EXPECT_EQ(0.0, reporter->GetProgress(achievement));
    EXPECT_FALSE(Cobblecart::LevelManager::s_HiddenItemAchievementReported);
    EXPECT_EQ(held + 1, Cobblecart::GameProgress::GetItemCount("gem"));
    EXPECT_EQ(found + 1, level->get_FoundItemsCount());
    EXPECT_EQ("SlotB:gem", Cobblecart::GameProgress::GetString(key, "?"));

    // The last one found leaves nothing to restore.
    ASSERT_TRUE(s_Harness->Step([&] { level->RecordFoundItem(second); }));
    EXPECT_EQ(100.0, reporter->GetProgress(achievement));
    EXPECT_TRUE(Cobblecart::LevelManager::s_HiddenItemAchievementReported);
    EXPECT_EQ("", Cobblecart::GameProgress::GetString(key, "?"));
    ASSERT_TRUE(s_Harness->Step([&] { restored = level->RestoreHiddenItems(root); }));
    EXPECT_FALSE(restored);
    Cobblecart::GameProgress::SetItemCount("gem", held);
    Cobblecart::GameProgress::SetInt(Manifest::Items::kHeldTotalKey, heldTotal);
    ASSERT_TRUE(s_Harness->Step([&] {
        for (Cobblecart::HiddenItem* item : placed)
            ZizavEngine::Object::Destroy(item->get_gameObject());
        ZizavEngine::Object::Destroy(root);
    }));
}

struct KeyCounts
{
    int first = 0;
    int second = 0;
    int anyone = 0;
};
KeyCounts s_Keys;
System::Object* s_FirstDialog = nullptr;
System::Object* s_SecondDialog = nullptr;
void HeardKey(System::Object* target, const Cobblecart::KeyPressedEvent& event)
{
    if (event.keyCode != 'k')
        return;
    if (target == nullptr)
        ++s_Keys.anyone;
    else if (target == s_FirstDialog)
        ++s_Keys.first;
    else if (target == s_SecondDialog)
        ++s_Keys.second;
}
// The blocker's other code events: who heard which code, by dialog.
std::vector<std::pair<System::Object*, int>> s_Codes;
template<class T>
void HeardCode(System::Object* target, const T& event)
{
    s_Codes.emplace_back(target, event.code);
}
template<class T>
void ExpectTopDialogHearsCode(void (*add)(System::Object*, typename Cobblecart::EventChannel<T>::Handler),
    void (*remove)(System::Object*, typename Cobblecart::EventChannel<T>::Handler))
{
    s_Codes.clear();
    for (System::Object* target : {s_FirstDialog, s_SecondDialog, static_cast<System::Object*>(nullptr)})
        add(target, &HeardCode<T>);
    Cobblecart::InputBlocker::Register(s_FirstDialog);
    Cobblecart::InputBlocker::Register(s_SecondDialog);
    Cobblecart::InputBlocker::Dispatch<T>(7);
    Cobblecart::InputBlocker::Unregister(s_SecondDialog);
    Cobblecart::InputBlocker::Dispatch<T>(8);
    Cobblecart::InputBlocker::Unregister(s_FirstDialog);
    Cobblecart::InputBlocker::Dispatch<T>(9);
    for (System::Object* target : {s_FirstDialog, s_SecondDialog, static_cast<System::Object*>(nullptr)})
        remove(target, &HeardCode<T>);
    const std::vector<std::pair<System::Object*, int>> expected {
        {s_SecondDialog, 7}, {s_FirstDialog, 8}, {s_FirstDialog, 9}, {s_SecondDialog, 9}, {nullptr, 9}};
    EXPECT_EQ(expected, s_Codes);
}
int s_SameStateEvents = 0;
void HeardState(System::Object*, const Cobblecart::GameStateChangedEvent& event)
{
    s_SameStateEvents += event.newState == event.oldState ? 1 : 0;
}
int s_PauseEvents = 0;
void HeardPause(System::Object*, const Cobblecart::PauseChangedEvent&)
{
    ++s_PauseEvents;
}

TEST_F(GameFlowStartup, CommandsBecomeStatesThePauseStopsGameTimeAndOnlyTheTopDialogHearsAKey)
{
    if (CurrentLevel() == nullptr)
    {
        ASSERT_NE(nullptr, OpenLevelScene());
    }
    Cobblecart::LevelManager* level = LoadLevel(1);
    ASSERT_NE(nullptr, level);
    const auto command = [&](int code) { return s_Harness->Step([&] { Cobblecart::EventChannel<Cobblecart::GameCommandEvent>::Send({code}); }); };
    const auto key = [&](int code) {
        return s_Harness->Step([&] { GetInputManager().SetKeyState(code, true); }) && s_Harness->Frames(1) &&
               s_Harness->Step([&] { GetInputManager().SetKeyState(code, false); }) && s_Harness->Frames(1);
    };
    Cobblecart::EventChannel<Cobblecart::PauseChangedEvent>::AddListener(nullptr, &HeardPause);

    // The pause command from building pauses the game's clock; real frame time runs on.
    ASSERT_TRUE(command(Cobblecart::kCommandPause));
    EXPECT_EQ(Cobblecart::kStatePausedWhileBuilding, level->get_GameState());
    EXPECT_TRUE(Cobblecart::GameTime::get_IsPaused());
    EXPECT_EQ(0.0f, ZizavEngine::Time::get_timeScale());
    EXPECT_EQ(1, s_PauseEvents);
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_EQ(0.0f, ZizavEngine::Time::get_deltaTime());
    EXPECT_GT(Cobblecart::GameTime::get_RealDeltaTime(), 0.0f);
    // Escape while paused resumes: back to building, the clock running.
    ASSERT_TRUE(key(27));
    EXPECT_EQ(Cobblecart::kStateBuilding, level->get_GameState());
    EXPECT_FALSE(Cobblecart::GameTime::get_IsPaused());
    // The pause from building and the resume from the pause were reported with the level.
    for (const char* name : {Manifest::Analytics::kPauseWhileBuildingEvent, Manifest::Analytics::kResumeFromPauseEvent})
    {
        const std::vector<plat::AnalyticsClient::Event> reported = NativeEvents(name);
        ASSERT_FALSE(reported.empty()) << name;
        EXPECT_EQ(Text(Flow()->GetCurrentLevelName()), reported.back().parameters.at(Manifest::Analytics::kLevelKey)) << name;
    }
    EXPECT_EQ(1.0f, ZizavEngine::Time::get_timeScale());
    // The overview and back, by command and by escape.
    ASSERT_TRUE(command(Cobblecart::kCommandOverview));
    EXPECT_EQ(Cobblecart::kStateOverviewWhileBuilding, level->get_GameState());
    ASSERT_TRUE(key(27));
    EXPECT_EQ(Cobblecart::kStateBuilding, level->get_GameState());
    // The same state requested again is still resolved and announced.
    Cobblecart::EventChannel<Cobblecart::GameStateChangedEvent>::AddListener(nullptr, &HeardState);
    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::kStateBuilding); }));
    Cobblecart::EventChannel<Cobblecart::GameStateChangedEvent>::RemoveListener(nullptr, &HeardState);
    EXPECT_EQ(1, s_SameStateEvents);

    // Dialogs stacked as blockers: only the topmost hears a key, then the one below, then all.
    s_FirstDialog = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("First Dialog"));
    s_SecondDialog = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Second Dialog"));
    for (System::Object* target : {s_FirstDialog, s_SecondDialog, static_cast<System::Object*>(nullptr)})
        Cobblecart::EventChannel<Cobblecart::KeyPressedEvent>::AddListener(target, &HeardKey);
    Cobblecart::InputBlocker::Register(s_FirstDialog);
    Cobblecart::InputBlocker::Register(s_SecondDialog);
    ASSERT_TRUE(key('k'));
    EXPECT_EQ(0, s_Keys.first);
    EXPECT_EQ(1, s_Keys.second);
    EXPECT_EQ(0, s_Keys.anyone);
    Cobblecart::InputBlocker::Unregister(s_SecondDialog);
    ASSERT_TRUE(key('k'));
    EXPECT_EQ(1, s_Keys.first);
    EXPECT_EQ(1, s_Keys.second);
    Cobblecart::InputBlocker::Unregister(s_FirstDialog);
    ASSERT_TRUE(key('k'));
    EXPECT_EQ(2, s_Keys.first);
    EXPECT_EQ(2, s_Keys.second);
    EXPECT_EQ(1, s_Keys.anyone);
    for (System::Object* target : {s_FirstDialog, s_SecondDialog, static_cast<System::Object*>(nullptr)})
        Cobblecart::EventChannel<Cobblecart::KeyPressedEvent>::RemoveListener(target, &HeardKey);
    // The blocker's three other code events follow the same rule, each on its own.
    ASSERT_TRUE(s_Harness->Step([] {
        ExpectTopDialogHearsCode<Cobblecart::CodeAEvent>(&Cobblecart::InputBlocker::add_OnCodeA, &Cobblecart::InputBlocker::remove_OnCodeA);
        ExpectTopDialogHearsCode<Cobblecart::CodeCEvent>(&Cobblecart::InputBlocker::add_OnCodeC, &Cobblecart::InputBlocker::remove_OnCodeC);
        ExpectTopDialogHearsCode<Cobblecart::CodeDEvent>(&Cobblecart::InputBlocker::add_OnCodeD, &Cobblecart::InputBlocker::remove_OnCodeD);
    }));
    Cobblecart::EventChannel<Cobblecart::PauseChangedEvent>::RemoveListener(nullptr, &HeardPause);
    s_FirstDialog = s_SecondDialog = nullptr;
}

TEST_F(GameFlowStartup, TheFlowNamesThePlaceOfEachLevelSourceAndALevelAfterASceneFollowsThatScene)
{
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    // A scene first, then the level: the flow loads the level once that scene has loaded.
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(flow->LoadLevelAfterScene(System::String::New(Manifest::Menus::kMainMenuScene), 3)); }));
    Cobblecart::LevelManager* level = WaitForBuilding(nullptr);
    ASSERT_NE(nullptr, level);
    EXPECT_EQ(3, level->get_LevelIndex());
    EXPECT_EQ(Cobblecart::kFlowScene, flow->get_PreviousState());
    EXPECT_TRUE(flow->get_IsState4());
    // A player back from another app finds the level paused, and resumes it.
    ASSERT_EQ(Cobblecart::kStateBuilding, level->get_GameState());
    ASSERT_TRUE(s_Harness->ResignActive() && s_Harness->Frames(2) && s_Harness->BecomeActive() && s_Harness->Frames(2));
    EXPECT_EQ(Cobblecart::kStatePausedWhileBuilding, level->get_GameState());
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::EventChannel<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandResume}); }));
    EXPECT_EQ(Cobblecart::kStateBuilding, level->get_GameState());
    ASSERT_TRUE(s_Harness->Step([&] {
        // In the level scene the scene name is the level's, the place its episode and label.
        EXPECT_EQ(Level::kSceneName, Text(ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name()));
        EXPECT_EQ(Text(Cobblecart::LevelManager::GetLevelNameOf(0, 3)), Text(flow->GetCurrentSceneName()));
        const std::string place = Text(flow->GetEpisodeName()) + Manifest::Flow::kPlaceSeparator + "4";
        EXPECT_EQ(place, Text(flow->GetCurrentLevelName()));
        EXPECT_EQ(place, Text(flow->GetAnalyticsPlaceName()));
        EXPECT_EQ("", Text(flow->GetPlaceValue()));
        EXPECT_EQ(5, flow->GetNextLevelIndex());
        EXPECT_TRUE(flow->get_HasNextLevel());
        EXPECT_FALSE(flow->get_HasCutsceneAfterLevel());
        EXPECT_FALSE(flow->get_IsGateLevel());
        EXPECT_TRUE(flow->get_HasAllLevels());

        // A custom level: its key in the level, the return scene elsewhere; a key in no list
        // loads nothing.
        flow->EnterCustomLevels();
        EXPECT_FALSE(flow->LoadCustomLevel(System::String::New("C_07")));
        EXPECT_EQ(Cobblecart::kSourceCustom, flow->get_Mode());
        EXPECT_EQ("C_07", Text(flow->GetCurrentLevelName()));
        EXPECT_EQ("07", Text(flow->GetLevelLabel()));
        EXPECT_EQ(Manifest::Flow::kCustomEpisodeName, Text(flow->GetEpisodeName()));
        EXPECT_FALSE(flow->get_HasNextLevel());
        // The sequence: a key past the list's end is followed by the default key.
        flow->EnterSequenceLevels();
        EXPECT_FALSE(flow->LoadSequenceLevel(System::String::New("S_99")));
        EXPECT_EQ("S_99", Text(flow->GetCurrentLevelName()));
        EXPECT_EQ(Manifest::Flow::kDefaultSequenceKey, Text(flow->GetNextSequenceKey()));
        EXPECT_EQ("", Text(flow->GetSequenceLevelTitle()));
        EXPECT_FALSE(flow->get_IsLastLevel());
        EXPECT_TRUE(flow->get_HasNextLevel());
        EXPECT_FALSE(flow->get_EpisodeCompleteWithThreeStars());
        // Back in the episode, as its selection screen enters it.
        flow->EnterEpisode(0);
        EXPECT_EQ(Cobblecart::kSourceEpisode, flow->get_Mode());
    }));
}

TEST_F(GameFlowStartup, AStarMilestoneCountsOnlyWhenThisShowingsStarsCrossItsThreshold)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::LevelCatalog* catalog = Flow()->get_LevelData();
        ASSERT_NE(nullptr, catalog);
        auto* group = plat::do2rur::New<Cobblecart::MilestoneGroup>();
        group->key = System::String::New("milestones.test");
        const int counterL = Cobblecart::GameProgress::GetCounterL();
        Cobblecart::GameProgress::SetCounterL(counterL + 10);
        const int total = Cobblecart::GameProgress::GetTotalStars() + counterL + 10;
        group->thresholds = plat::do2rur::NewArray<std::int32_t>(2);
        group->rewards = plat::do2rur::NewArray<std::int32_t>(2);
        (*group->thresholds)[0] = total - 2, (*group->rewards)[0] = 5;
        (*group->thresholds)[1] = total, (*group->rewards)[1] = 7;
        plat::do2rur::Array<Cobblecart::MilestoneGroup*>* saved = catalog->milestoneGroups;
        catalog->milestoneGroups = plat::do2rur::NewArray<Cobblecart::MilestoneGroup*>(1);
        (*catalog->milestoneGroups)[0] = group;
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Milestone Screen"));
        Cobblecart::LevelCompleteScreen* screen = Cobblecart::AddComponentTo<Cobblecart::LevelCompleteScreen>(holder);
        // Off until the group's flag is set.
        EXPECT_EQ(0, screen->CheckMilestoneReward(1));
        Cobblecart::GameProgress::SetPrefixedBoolB("milestones.test", true);
        // gained, then the reward: none without new stars; the new total's threshold counts, the
        // old total's does not; the higher threshold wins.
        for (const auto& [gained, reward] : std::vector<std::pair<int, int>> {{0, 0}, {1, 7}, {2, 7}, {3, 7}})
            EXPECT_EQ(reward, screen->CheckMilestoneReward(gained)) << gained;
        (*group->thresholds)[1] = total + 1;
        EXPECT_EQ(0, screen->CheckMilestoneReward(2));
        EXPECT_EQ(5, screen->CheckMilestoneReward(3));
        EXPECT_EQ(group, screen->get_MilestoneGroup());
        Cobblecart::GameProgress::SetPrefixedBoolB("milestones.test", false);
        Cobblecart::GameProgress::SetCounterL(counterL);
        catalog->milestoneGroups = saved;
        ZizavEngine::Object::Destroy(holder);
    }));
}

int s_Command9Heard = 0;
void HeardCommand9(System::Object*, const Cobblecart::GameCommandEvent& event)
{
    s_Command9Heard += event.command == Cobblecart::kCommandShowBlueprint ? 1 : 0;
}

TEST_F(GameFlowStartup, TheObjectiveViewTheSideViewTheContinuedRunAndTheDebugKeysFollowTheLevelsCommands)
{
    if (CurrentLevel() == nullptr)
    {
        ASSERT_NE(nullptr, OpenLevelScene());
    }
    ASSERT_TRUE(s_Harness->Step([&] { Flow()->EnterEpisode(0); }));
    Cobblecart::LevelManager* level = LoadLevel(1);
    ASSERT_NE(nullptr, level);
    const auto command = [&](int code) { return s_Harness->Step([&] { Cobblecart::EventChannel<Cobblecart::GameCommandEvent>::Send({code}); }); };
    const auto key = [&](int code) {
        return s_Harness->Step([&] { GetInputManager().SetKeyState(code, true); }) && s_Harness->Frames(1) &&
               s_Harness->Step([&] { GetInputManager().SetKeyState(code, false); }) && s_Harness->Frames(1);
    };

    // The objective view is counted and reported with the level, and closes back to building.
    const int viewsBefore = Cobblecart::GameProgress::GetCounterI();
    const size_t reportsBefore = NativeEvents(Manifest::Analytics::kObjectiveViewEvent).size();
    ASSERT_TRUE(command(Cobblecart::kCommandShowObjective));
    EXPECT_EQ(Cobblecart::kStateObjectiveView, level->get_GameState());
    EXPECT_EQ(viewsBefore + 1, Cobblecart::GameProgress::GetCounterI());
    const std::vector<plat::AnalyticsClient::Event> reported = NativeEvents(Manifest::Analytics::kObjectiveViewEvent);
    ASSERT_EQ(reportsBefore + 1, reported.size());
    EXPECT_EQ(Text(Flow()->GetCurrentLevelName()), reported.back().parameters.at(Manifest::Analytics::kLevelKey));
    ASSERT_TRUE(key(27));
    EXPECT_EQ(Cobblecart::kStateBuilding, level->get_GameState());

    // The side view stops game time; the resume command leaves it for building.
    ASSERT_TRUE(command(Cobblecart::kCommandSideView));
    EXPECT_EQ(Cobblecart::kStateSideView, level->get_GameState());
    EXPECT_TRUE(Cobblecart::GameTime::get_IsPaused());
    ASSERT_TRUE(command(Cobblecart::kCommandResume));
    EXPECT_EQ(Cobblecart::kStateBuilding, level->get_GameState());
    EXPECT_FALSE(Cobblecart::GameTime::get_IsPaused());

    // A continued run resumes (from building that is building again) and is an achievement.
    Cobblecart::AchievementReporter* reporter = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetInstance();
    ASSERT_NE(nullptr, reporter);
    System::String* continued = System::String::New(Manifest::Achievements::kContinueRun);
    ASSERT_TRUE(s_Harness->Step([&] { level->ContinueRun(); }));
    EXPECT_EQ(Cobblecart::kStateBuilding, level->get_GameState());
    EXPECT_EQ(100.0, reporter->GetProgress(continued));

    // The delayed help command comes one frame after it was asked for, once.
    s_Command9Heard = 0;
    Cobblecart::EventChannel<Cobblecart::GameCommandEvent>::AddListener(nullptr, &HeardCommand9);
    ASSERT_TRUE(s_Harness->Step([&] { level->StartCoroutine(Cobblecart::LevelManager::SendCommand9Delayed()); }));
    EXPECT_EQ(0, s_Command9Heard);
    ASSERT_TRUE(s_Harness->Frames(3));
    Cobblecart::EventChannel<Cobblecart::GameCommandEvent>::RemoveListener(nullptr, &HeardCommand9);
    EXPECT_EQ(1, s_Command9Heard);
    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::kStateBuilding); }));

    // Return plays and builds only in a debug build.
    BuildSettings* settings = GetBuildSettingsPtr();
    ASSERT_NE(nullptr, settings);
    const std::uint8_t debugBefore = settings->flags[11];
    settings->flags[11] = 0;
    ASSERT_TRUE(key(13));
    EXPECT_EQ(Cobblecart::kStateBuilding, level->get_GameState());
    settings->flags[11] = 1;
    ASSERT_TRUE(key(13));
    EXPECT_EQ(Cobblecart::kStateRunning, level->get_GameState());
    ASSERT_TRUE(key(13));
    EXPECT_EQ(Cobblecart::kStateBuilding, level->get_GameState());
    // D takes the level's resettable objects away at once.
    auto* marked = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Debug Marked"));
    ASSERT_NE(nullptr, Cobblecart::AddComponentTo<Cobblecart::ResettableObject>(marked));
    ASSERT_TRUE(key(100));
    EXPECT_FALSE(Cobblecart::IsAlive(marked));
    settings->flags[11] = debugBefore;

    // The menu command leaves the level for the episode selection through the loading screen,
    // the GUI deaf while the scene loads; the screen may sleep again outside a level.
    EXPECT_TRUE(plat::ui::Application::Shared().idleTimerDisabled);
    Cobblecart::GuiManager* gui = Cobblecart::GuiManager::get_Instance();
    ASSERT_NE(nullptr, gui);
    EXPECT_TRUE(gui->get_InputEnabled());
    const int loadsBefore = s_Heard.loading;
    ASSERT_TRUE(command(Cobblecart::kCommandLockedSequenceLevel));
    EXPECT_FALSE(gui->get_InputEnabled());
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(loadsBefore + 1, s_Heard.loading);
    EXPECT_EQ(Manifest::Menus::kEpisodeSelectScene, s_Heard.lastScene);
    for (int frame = 0; frame < 600 && (Cobblecart::LoadingScreen::get_IsLoading() ||
                                           Text(ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name()) != Manifest::Menus::kEpisodeSelectScene);
         ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    gui = Cobblecart::GuiManager::get_Instance();
    ASSERT_NE(nullptr, gui);
    EXPECT_TRUE(gui->get_InputEnabled());
    EXPECT_FALSE(plat::ui::Application::Shared().idleTimerDisabled);
}

TEST_F(GameFlowStartup, AnInterstitialBetweenLevelsHoldsTheNextLevelPausedUntilItClosesAndNotBeforeItsCooldown)
{
    if (CurrentLevel() == nullptr)
    {
        ASSERT_NE(nullptr, OpenLevelScene());
    }
    ASSERT_TRUE(s_Harness->Step([&] { Flow()->EnterEpisode(0); }));
    Cobblecart::GameConfigData* config = Cobblecart::GameConfig::TryGetSettings();
    ASSERT_NE(nullptr, config);
    const bool interstitialsBefore = config->Flag2;
    Cobblecart::LocalAdsService ads;
    const std::string placement = Cobblecart::LevelManager::InterstitialPlacementName();
    ASSERT_TRUE(s_Harness->Step([&] {
        config->Flag2 = true;
        Cobblecart::AdPlacements::set_Service(&ads);
        ads.ReportState(placement, 3);
        Cobblecart::InterstitialCooldown::set_NextAllowedTime(-1.0);
    }));
    // The level as it starts, before the player touches anything.
    const auto startLevel = [&](int index) -> Cobblecart::LevelManager* {
        Cobblecart::LevelManager* before = CurrentLevel();
        bool asked = false;
        EXPECT_TRUE(s_Harness->Step([&] { asked = Flow()->LoadLevel(index); }));
        for (int frame = 0; asked && frame < 3000; ++frame)
        {
            if (Cobblecart::LevelManager* level = CurrentLevel(); level != nullptr && level != before && level->get_Contraption() != nullptr)
                return level;
            if (!s_Harness->Frames(1))
                break;
        }
        return nullptr;
    };

    // The first level since start-up shows none, and starts the cool-down's clock.
    Cobblecart::LevelManager* level = startLevel(0);
    ASSERT_NE(nullptr, level);
    EXPECT_TRUE(ads.shown.empty());
    EXPECT_FALSE(level->get_AdPausePending());
    EXPECT_FALSE(Cobblecart::GameTime::get_IsPaused());
    EXPECT_GE(Cobblecart::LevelManager::get_NextInterstitialTime(), 0.0);
    ASSERT_TRUE(s_Harness->Frames(5));

    // The next level shows it and waits in its intro, the game clock stopped, until it closes.
    level = startLevel(1);
    ASSERT_NE(nullptr, level);
    ASSERT_EQ(std::vector<std::string> {placement}, ads.shown);
    EXPECT_TRUE(level->get_AdPausePending());
    EXPECT_TRUE(Cobblecart::GameTime::get_IsPaused());
    ASSERT_TRUE(s_Harness->Frames(30));
    EXPECT_EQ(Cobblecart::kStateIntro, level->get_GameState());
    // Another placement's closing is not the interstitial's.
    ASSERT_TRUE(s_Harness->Step([&] { ads.ReportState(Cobblecart::AdPlacements::kP2, 0); }));
    EXPECT_TRUE(Cobblecart::GameTime::get_IsPaused());
    ASSERT_TRUE(s_Harness->Step([&] { ads.ReportState(placement, 0); }));
    EXPECT_FALSE(level->get_AdPausePending());
    EXPECT_FALSE(Cobblecart::GameTime::get_IsPaused());
    // Shown, it scheduled the next one after its cool-down: the level after it shows none.
    EXPECT_GT(Cobblecart::LevelManager::get_NextInterstitialTime(), ZizavEngine::Time::get_realtimeSinceStartup() + 200.0);
    ASSERT_TRUE(s_Harness->Step([&] { ads.ReportState(placement, 3); }));
    level = startLevel(2);
    ASSERT_NE(nullptr, level);
    EXPECT_EQ(1u, ads.shown.size());
    EXPECT_FALSE(level->get_AdPausePending());
    EXPECT_FALSE(Cobblecart::GameTime::get_IsPaused());

    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::AdPlacements::set_Service(nullptr);
        config->Flag2 = interstitialsBefore;
    }));
}

TEST_F(GameFlowStartup, TheEpisodesOwnMusicPlaysInItsLevelsAndItsAchievementsFollowItsStars)
{
    // Opened by itself, the level scene plays within its episode, come from its selection.
    Cobblecart::LevelManager* first = OpenLevelScene();
    ASSERT_NE(nullptr, first);
    Cobblecart::LevelFlowManager* flow = Flow();
    ASSERT_EQ(Episode::kSelectionScene, Text(flow->get_ReturnSceneName()));
    Cobblecart::EpisodeData* episode = flow->GetCurrentEpisode();
    ASSERT_NE(nullptr, episode);
    EXPECT_FALSE(flow->get_HasEpisodeMusicA());
    EXPECT_EQ(nullptr, flow->GetMusicA());

    // An episode with its own level music plays it in its levels instead of the game's.
    ASSERT_TRUE(s_Harness->Step([&] {
        episode->hasMusicA = true;
        episode->musicA = plat::do2rur::New<Cobblecart::AssetRef>(System::String::New(""),
            System::String::New((std::string(Manifest::Audio::kMusicResourcePrefix) + Manifest::Audio::kMenuTrack).c_str()));
    }));
    ASSERT_NE(nullptr, flow->GetMusicA());
    const int last = flow->get_LevelCount() - 2;
    ASSERT_GT(last, 0);
    ASSERT_TRUE(s_Harness->Step([&] {
        for (int index = 0; index < flow->get_LevelCount(); ++index)
        {
            const std::string name = Text(Cobblecart::LevelManager::GetLevelNameOf(0, index));
            Cobblecart::GameProgress::SetSuffixFlagA(name);
            // The first bonus level short of its third star.
            Cobblecart::GameProgress::SetStars(name, index == 4 ? 2 : 3);
        }
    }));
    Cobblecart::LevelManager* level = LoadLevel(last);
    ASSERT_NE(nullptr, level);
    std::string playing;
    for (int frame = 0; frame < 600 && playing != Manifest::Audio::kMenuTrack; ++frame)
    {
        Cobblecart::MusicPlayer* music = Cobblecart::GenericSingleton<Cobblecart::MusicPlayer>::GetInstance();
        ZizavEngine::AudioSource* source = music != nullptr ? music->GetCurrentSource() : nullptr;
        playing = source != nullptr && source->get_clip() != nullptr ? Text(source->get_clip()->get_name()) : std::string();
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    EXPECT_EQ(Manifest::Audio::kMenuTrack, playing);
    ASSERT_TRUE(s_Harness->Step([&] {
        episode->hasMusicA = false;
        episode->musicA = nullptr;
    }));

    // The episode's last level finished: its achievement; the stars' two wait for the bonus level.
    Cobblecart::AchievementReporter* reporter = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetInstance();
    ASSERT_NE(nullptr, reporter);
    const auto progress = [&](const char* id) { return reporter->GetProgress(System::String::New(id)); };
    EXPECT_EQ(0.0, progress(Episode::kLastLevelAchievement));
    // Both of the level's two hidden items found on the way.
    ASSERT_TRUE(s_Harness->Step([&] {
        level->hiddenItemCount = 2;
        for (int i = 0; i < 2; ++i)
        {
            auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Found Item"));
            Cobblecart::HiddenItem* item = Cobblecart::AddComponentTo<Cobblecart::HiddenItem>(holder);
            item->itemKey = System::String::New("flow.found");
            level->RecordFoundItem(item);
        }
    }));
    EXPECT_EQ(0.0, progress(Manifest::Achievements::kAllHiddenItemsFound));
    Solution solution;
    std::string error;
    ASSERT_TRUE(ReadSolution(DataFolder(), Text(level->GetLevelName()), solution, error)) << error;
    ASSERT_TRUE(PlaceSolution(level, solution));
    ASSERT_TRUE(RunToGoal(level, solution, 2400));
    Cobblecart::LevelCompleteScreen* screen = WaitForResults(level);
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(100.0, progress(Episode::kLastLevelAchievement));
    EXPECT_EQ(100.0, progress(Manifest::Achievements::kAllHiddenItemsFound));
    ASSERT_NE(nullptr, screen->foundItemsView);
    EXPECT_TRUE(screen->foundItemsView->get_activeSelf());
    EXPECT_EQ(std::string(Episode::kFoundItemsPrefix) + "2", Text(screen->foundItemsLabel->text));
    EXPECT_EQ(Text(screen->foundItemsLabel->text), Text(screen->foundItemsShadow->text));
    EXPECT_EQ(0.0, progress(Episode::kThreeStarsAchievement));
    EXPECT_EQ(0.0, progress(Episode::kBonusStarsAchievement));
    // Nor is the episode's reward revealed while a level lacks a star.
    ASSERT_TRUE(s_Harness->Frames(90));
    EXPECT_EQ(nullptr, screen->get_RevealedReward());
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetStars(Text(Cobblecart::LevelManager::GetLevelNameOf(0, 4)), 3);
        screen->ReportAchievements();
    }));
    EXPECT_EQ(100.0, progress(Episode::kThreeStarsAchievement));
    EXPECT_EQ(100.0, progress(Episode::kBonusStarsAchievement));

    // With every star the trophy appears under its root, once for the episode.
    ASSERT_TRUE(s_Harness->Step([&] { screen->StartCoroutine(screen->RevealEpisodeReward(0.0f)); }));
    ASSERT_TRUE(s_Harness->Frames(3));
    ZizavEngine::GameObject* trophy = screen->get_RevealedReward();
    ASSERT_NE(nullptr, trophy);
    EXPECT_EQ(Episode::kEpisodeRewardModel, Text(trophy->get_name()));
    EXPECT_TRUE(trophy->get_activeInHierarchy());
    ASSERT_NE(nullptr, screen->rewardRevealRoot);
    EXPECT_EQ(screen->rewardRevealRoot->get_transform(), trophy->get_transform()->get_parent());
    EXPECT_NEAR(Cobblecart::LevelCompleteScreen::kRevealHeight, trophy->get_transform()->get_localPosition().y, 1e-5f);
    // On screen: the golden cup below the star rating.
    ASSERT_TRUE(s_Harness->Frames(3));
    {
        const Camera* camera = LevelCamera();
        ASSERT_NE(nullptr, camera);
        const plat::CapturedFrame frame = plat::LastPresentedFrame();
        ASSERT_GT(frame.width, 0u);
        if (const char* shot = std::getenv("COBBLE_FLOW_SHOT"))
            plat::WritePNG(std::string(shot) + ".reward.png", frame);
        const uint32_t pixel = PixelAt(frame, *camera, trophy->get_transform()->get_position());
        EXPECT_GT(int(pixel >> 24), 180) << std::hex << pixel;
        EXPECT_GT(int((pixel >> 16) & 0xFF), 120) << std::hex << pixel;
        EXPECT_LT(int((pixel >> 8) & 0xFF), 130) << std::hex << pixel;
    }
    EXPECT_TRUE(Cobblecart::GameProgress::GetSuffixBool(Episode::kSelectionScene));
    ASSERT_TRUE(s_Harness->Step([&] { screen->StartCoroutine(screen->RevealEpisodeReward(0.0f)); }));
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_EQ(trophy, screen->get_RevealedReward());
    EXPECT_EQ(1, screen->rewardRevealRoot->get_transform()->get_childCount());
}

// The restart phases: one process each, in this order, on one home folder.
class GameFlowRestart : public GameFlowStartup
{
protected:
    static std::string StoreFile()
    {
        std::string path;
        EXPECT_TRUE(s_Harness->Step([&] { path = Cobblecart::GameProgress::StorePath(""); }));
        return path;
    }
    static void Damage(const std::string& path)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << "CCPS\x01 damaged by the test";
    }
};

TEST_F(GameFlowRestart, FirstStartEarnsTheFirstLevelsStarsAndCoins)
{
    ASSERT_NE(nullptr, std::getenv("COBBLE_FLOW_HOME"));
    Cobblecart::LevelManager* level = OpenLevelScene();
    ASSERT_NE(nullptr, level);
    EXPECT_EQ(0, Cobblecart::GameProgress::GetStars("Meadow"));
    Solution solution;
    std::string error;
    ASSERT_TRUE(ReadSolution(DataFolder(), "Meadow", solution, error)) << error;
    ASSERT_TRUE(PlaceSolution(level, solution));
    ASSERT_TRUE(RunToGoal(level, solution, 1200));
    ASSERT_NE(nullptr, WaitForResults(level));
    // The second level, looked over once: leaving the overview refreshes the safety copy.
    Cobblecart::LevelManager* second = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(Flow()->AdvanceToNextLevel()); }));
    second = WaitForBuilding(level);
    ASSERT_NE(nullptr, second);
    const std::string safetyCopy = StoreFile() + Cobblecart::KeyValueStore::kSafetyCopySuffix;
    ASSERT_FALSE(std::filesystem::exists(safetyCopy));
    // Every save past the first kept the file before it as the backup.
    EXPECT_TRUE(std::filesystem::exists(StoreFile() + Cobblecart::KeyValueStore::kBackupSuffix));
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::EventChannel<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandOverview}); }));
    EXPECT_EQ(Cobblecart::kStateOverviewWhileBuilding, second->get_GameState());
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::EventChannel<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandLeaveOverview}); }));
    EXPECT_EQ(Cobblecart::kStateBuilding, second->get_GameState());
    EXPECT_TRUE(std::filesystem::exists(safetyCopy));
}

TEST_F(GameFlowRestart, SecondStartKeepsTheStarsTheOpenLevelsAndTheCounters)
{
    ASSERT_NE(nullptr, OpenLevelScene());
    EXPECT_EQ(Cobblecart::KeyValueStore::Source::kMain, Cobblecart::GameProgress::get_Store()->GetLoadSource());
    EXPECT_EQ("", Cobblecart::GameProgress::get_LoadMessage());
    EXPECT_EQ(3, Cobblecart::GameProgress::GetStars("Meadow"));
    EXPECT_TRUE(Cobblecart::GameProgress::GetPrefixedInt("Meadow"));
    EXPECT_LT(Cobblecart::GameProgress::GetBestTime("Meadow"), Cobblecart::GameProgress::kNoBestTime);
    EXPECT_EQ(20, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_TRUE(Cobblecart::LevelManager::IsLevelOpen(0, 1));
    EXPECT_FALSE(Cobblecart::LevelManager::IsLevelOpen(0, 2));
}

TEST_F(GameFlowRestart, ADamagedProgressFileFallsBackToItsBackup)
{
    Damage(StoreFile());
    ASSERT_NE(nullptr, OpenLevelScene());
    EXPECT_EQ(Cobblecart::KeyValueStore::Source::kBackup, Cobblecart::GameProgress::get_Store()->GetLoadSource());
    EXPECT_EQ(Manifest::Progress::kUsedBackupMessage, Cobblecart::GameProgress::get_LoadMessage());
    EXPECT_EQ(3, Cobblecart::GameProgress::GetStars("Meadow"));
    EXPECT_TRUE(Cobblecart::LevelManager::IsLevelOpen(0, 1));
}

TEST_F(GameFlowRestart, ADamagedBackupTooFallsBackToTheSafetyCopy)
{
    Damage(StoreFile());
    Damage(StoreFile() + Cobblecart::KeyValueStore::kBackupSuffix);
    ASSERT_NE(nullptr, OpenLevelScene());
    EXPECT_EQ(Cobblecart::KeyValueStore::Source::kSafetyCopy, Cobblecart::GameProgress::get_Store()->GetLoadSource());
    EXPECT_EQ(Manifest::Progress::kUsedSafetyCopyMessage, Cobblecart::GameProgress::get_LoadMessage());
    EXPECT_EQ(3, Cobblecart::GameProgress::GetStars("Meadow"));
}

TEST_F(GameFlowRestart, ADamagedSafetyCopyTooStartsFreshProgress)
{
    Damage(StoreFile());
    Damage(StoreFile() + Cobblecart::KeyValueStore::kBackupSuffix);
    Damage(StoreFile() + Cobblecart::KeyValueStore::kSafetyCopySuffix);
    ASSERT_NE(nullptr, OpenLevelScene());
    EXPECT_EQ(Cobblecart::KeyValueStore::Source::kNone, Cobblecart::GameProgress::get_Store()->GetLoadSource());
    EXPECT_EQ(Manifest::Progress::kFreshProgressMessage, Cobblecart::GameProgress::get_LoadMessage());
    EXPECT_EQ(0, Cobblecart::GameProgress::GetStars("Meadow"));
    EXPECT_EQ(0, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_FALSE(Cobblecart::LevelManager::IsLevelOpen(0, 1));
    // The fresh store was initialised and saved over the damaged file.
    Cobblecart::KeyValueStore reread(StoreFile(), true, Cobblecart::GameProgress::PassText("", Manifest::Progress::kDefaultSecret));
    EXPECT_EQ(Cobblecart::KeyValueStore::Source::kMain, reread.Load());
    EXPECT_TRUE(reread.GetBool(Manifest::Progress::kInitializedKey, false));
}
}
