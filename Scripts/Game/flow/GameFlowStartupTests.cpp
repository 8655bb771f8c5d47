// The game's spine on the player and the default data set: the level flow, the loading screen,
// the progress store and the results screen around the levels of the first episode. The first
// level is built by touches from its stored solution, run into the goal, and its results
// screen leads to the second level; every level of the episode reaches its goal with its
// stored solution. Runs in a process of its own (the engine starts once); the progress over new
// starts of the player is GameFlowRestartStartupTests.cpp's, one process per phase.
#include "Scripts/Game/race/CakeRaceMode.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Scripts/Game/level/LevelLayoutAssembly.h"
#include "Scripts/Game/level/LevelObjectives.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/testing/GameFlowTesting.h"
#include "Scripts/Game/common/TimeFormatter.h"
#include "Content/Manifest/levels/Level.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Content/Manifest/parts/Variants.h"
#include "Scripts/Game/level/VariantSet.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/level/LevelHiddenItems.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/level/LevelTimerSettings.h"
#include "Scripts/Game/level/LevelFeedback.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/level/LevelFinish.h"
#include "Scripts/Game/level/LevelSceneLayout.h"
#include "Scripts/Game/level/LevelPartLibrary.h"
#include "Scripts/Game/level/LevelEffectPrefabs.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Content/Manifest/engine/Particles.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game_flow_startup_tests
{
namespace
{
using namespace flow_testing;

// A label's place on the frame and the ink found there.
struct LabelInk
{
    Cobblecart::LevelText* label;
    FrameBox box;
    Ink ink;
};

// Frames until the results screen shows its buttons. On the way, while the run-time panel holds
// in view (it leaves before the buttons come in), its two times are read off the frame.
Cobblecart::LevelCompleteScreen* WaitForResultsReadingTimes(plat::testing::LifecycleHarness& harness, Cobblecart::LevelManager* level, std::vector<LabelInk>& times)
{
    for (int frame = 0; frame < 1200; ++frame)
    {
        Cobblecart::LevelCompleteScreen* screen = Cobblecart::LevelFinish::Of(level)->GetCompleteScreen();
        if (screen != nullptr && times.empty() && screen->get_TimelineStart() > 0.0f && ZizavEngine::Time::get_time() - screen->get_TimelineStart() >= 2.5f)
        {
            const Camera* camera = LevelCamera();
            const plat::CapturedFrame shot = plat::LastPresentedFrame();
            for (Cobblecart::LevelText* label : {screen->timeLabel, screen->bestTimeLabel})
                if (camera != nullptr && label != nullptr && shot.width > 0)
                {
                    const FrameBox box = LabelBox(*camera, label, int(shot.height));
                    times.push_back(LabelInk {label, box, InkIn(shot, box, false)});
                }
        }
        if (screen != nullptr && screen->get_ButtonsShown())
            return screen;
        if (!harness.Frames(1))
            return nullptr;
    }
    return nullptr;
}

// The longer tests' phases, each a check of its own.
struct GameFlowStartupPhases : GameFlowStartup
{
    // The episode's first level with its stored solution placed, run and back on building.
    static void BuildTheFirstLevelAgainAfterARun(Cobblecart::LevelManager*& level, Solution& solution)
    {
        if (CurrentLevel() == nullptr)
        {
            ASSERT_NE(nullptr, OpenLevelScene());
        }
        ASSERT_TRUE(s_Harness->Step([&] { Flow()->EnterEpisode(0); }));
        level = LoadLevel(0);
        ASSERT_NE(nullptr, level);
        std::string error;
        ASSERT_TRUE(ReadSolution(DataFolder(), "Meadow", solution, error)) << error;
        ASSERT_TRUE(PlaceSolution(level, solution));
        bool started = false;
        ASSERT_TRUE(s_Harness->Step([&] { started = Cobblecart::LevelFinish::Of(level)->StartRun(); }));
        ASSERT_TRUE(started);
        ASSERT_TRUE(s_Harness->Frames(3));
        ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandBuild}); }));
        ASSERT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    }
    // The screen as the player sees it once its buttons are in: the three gold stars where they
    // stand, and every text drawn in its place in the game's font: glyphs inside the label's
    // layout, dark on the result panel, light on the record panel and the button row.
    static void CheckTheResultsScreenDrawsItsGoldStarsAndEveryTextInPlace(Cobblecart::LevelCompleteScreen* screen, Cobblecart::LevelManager* level, int coins, const std::vector<LabelInk>& times)
    {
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
                {screen->titleLabel, Text(Cobblecart::LevelSetup::Of(level)->get_LevelRecord()->title), true},
                {screen->starsLabel, "3 / 3", true},
                {screen->coinsLabel, std::to_string(coins), true},
                {screen->timeLabel, Cobblecart::TimeFormatter::FormatText(screen->get_RunTime()), false},
                {screen->bestTimeLabel, Cobblecart::TimeFormatter::FormatText(screen->get_BestTime()), false},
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
                // The run-time panel's texts as it held in view.
                const auto held = std::find_if(times.begin(), times.end(), [&](const LabelInk& seen) { return seen.label == expected.label; });
                const FrameBox box = held != times.end() ? held->box : LabelBox(*camera, expected.label, int(frame.height));
                ASSERT_GT(box.right, box.left);
                const Ink ink = held != times.end() ? held->ink : InkIn(frame, box, expected.dark);
                EXPECT_GT(ink.count, 10);
                EXPECT_GE(ink.left, box.left - 3);
                EXPECT_LE(ink.right, box.right + 3);
                EXPECT_GE(ink.top, box.top - 3);
                EXPECT_LE(ink.bottom, box.bottom + 3);
                // Glyphs, not a filled box.
                EXPECT_LT(ink.count, (box.right - box.left + 1) * (box.bottom - box.top + 1) / 2);
            }
        }
    }

    // The level's reports reached the native analytics client, each with the Part's fields:
    // the level start, the first run of the scene before the run itself, the goal's run time,
    // the first completion, the result with the stars before and first earned now, the coins.
    static void CheckTheLevelsReportsReachedTheAnalyticsClientAndItsLog(Cobblecart::LevelManager* level, const Solution& solution, int coins, size_t since)
    {
        {
            SCOPED_TRACE("analytics");
            const auto one = [since](const char* name) {
                const std::vector<plat::AnalyticsClient::Event> found = NativeEvents(name, since);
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
    }
};

TEST_F(GameFlowStartup, TheFirstLevelIsSolvedByTouchesAndItsResultsLeadThroughTheLoadingScreenToTheSecond)
{
    // A player who never played: whatever an earlier test solved, opened or found is forgotten;
    // the level's journal and the analytics events are read from this level's start on.
    ASSERT_TRUE(s_Harness->Step([] {
        Cobblecart::GameProgress::DeleteAllLocal();
        Cobblecart::GetLevelJournal() = Cobblecart::LevelJournal {};
    }));
    const size_t since = plat::AnalyticsClient::Shared().Events().size();
    Cobblecart::LevelManager* level = OpenLevelScene();
    ASSERT_NE(nullptr, level);
    Cobblecart::LevelFlowManager* flow = Flow();
    ASSERT_NE(nullptr, flow);
    // The scene opened by itself is the first level of the first episode, played by the flow.
    EXPECT_TRUE(flow->get_IsState4());
    EXPECT_EQ(Cobblecart::kSourceEpisode, flow->get_Mode());
    EXPECT_EQ(0, flow->get_CurrentEpisodeIndex());
    EXPECT_EQ(0, Cobblecart::LevelSetup::Of(level)->get_LevelIndex());
    EXPECT_EQ(25, flow->get_LevelCount());
    EXPECT_EQ("Meadow", Text(Cobblecart::LevelSetup::Of(level)->GetLevelName()));
    ASSERT_NE(nullptr, Cobblecart::LevelSetup::Of(level)->get_LevelRecord());
    // The level's start ran its intro and the camera's flight to the building view, then
    // building; the start event came last.
    const Cobblecart::LevelJournal& journal = Cobblecart::GetLevelJournal();
    ASSERT_GE(journal.stateCount, 3);
    EXPECT_EQ(Cobblecart::GameState::Intro, journal.states[journal.stateCount - 3]);
    EXPECT_EQ(Cobblecart::GameState::IntroTransition, journal.states[journal.stateCount - 2]);
    EXPECT_EQ(Cobblecart::GameState::Building, journal.states[journal.stateCount - 1]);
    EXPECT_EQ(0, s_Heard.lastStartedLevel);
    EXPECT_TRUE(Cobblecart::LevelManager::IsLevelOpen(0, 0));
    EXPECT_FALSE(Cobblecart::LevelManager::IsLevelOpen(0, 1));
    // The loader built the level's sign from its level-data file.
    ASSERT_NE(nullptr, Cobblecart::LevelSetup::Of(level)->GetScenery());
    EXPECT_GE(Cobblecart::LevelSetup::Of(level)->GetScenery()->get_transform()->get_childCount(), 1);

    Solution solution;
    std::string error;
    ASSERT_TRUE(ReadSolution(DataFolder(), "Meadow", solution, error)) << error;
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(level)->GetBuildScreen();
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
    ASSERT_EQ(Cobblecart::GameState::Running, level->get_GameState());
    ASSERT_TRUE(s_Harness->Frames(20));
    for (int i = 0; i < machine->GetPartCount(); ++i)
        for (int type : solution.activate)
            if (machine->GetPart(i)->partType == type)
            {
                const ZizavEngine::Vector3 at = machine->GetPart(i)->Position();
                ASSERT_TRUE(Tap(ScreenOf(at.x, at.y)));
                EXPECT_TRUE(machine->GetPart(i)->IsPowerEnabled());
            }
    for (int frame = 0; frame < 1200 && level->get_GameState() == Cobblecart::GameState::Running; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_EQ(Cobblecart::GameState::GoalReached, level->get_GameState());
    EXPECT_TRUE(level->get_GoalReachedFlag());
    EXPECT_GT(level->get_GoalRunTime(), 0.0f);

    // The results: three stars (the completion, the pickup on the way, the goal in time), the
    // coins of all three paid, the run's time as the first best time.
    std::vector<LabelInk> times;
    Cobblecart::LevelCompleteScreen* screen = WaitForResultsReadingTimes(*s_Harness, level, times);
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(2u, times.size());
    EXPECT_EQ(3, screen->get_Stars());
    EXPECT_EQ(3, screen->get_StarsShown());
    EXPECT_EQ(3, screen->get_NewStars());
    const int coins = Episode::kRewardDefaults[0] + Episode::kRewardDefaults[1] + Episode::kRewardDefaults[2];
    EXPECT_EQ(coins, screen->get_CoinsEarned());
    EXPECT_FALSE(screen->get_DoublerActive());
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
    EXPECT_EQ(Cobblecart::TimeFormatter::FormatText(screen->get_BestTime()), Text(screen->bestTimeLabel->text));
    ASSERT_NO_FATAL_FAILURE(GameFlowStartupPhases::CheckTheResultsScreenDrawsItsGoldStarsAndEveryTextInPlace(screen, level, coins, times));
    ASSERT_NO_FATAL_FAILURE(GameFlowStartupPhases::CheckTheLevelsReportsReachedTheAnalyticsClientAndItsLog(level, solution, coins, since));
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
        const std::vector<plat::AnalyticsClient::Event> buttons = NativeEvents(Manifest::Analytics::kButtonEvent, since);
        ASSERT_EQ(1u, buttons.size());
        EXPECT_EQ(Manifest::Analytics::kNextButtonName, buttons[0].parameters.at(Manifest::Analytics::kButtonKey));
        EXPECT_EQ(FirstLevelPlace(), buttons[0].parameters.at(Manifest::Analytics::kLevelKey));
        EXPECT_EQ("3", buttons[0].parameters.at(Manifest::Analytics::kTotalStarsKey));
    }
    Cobblecart::LevelManager* second = WaitForBuilding(level);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(1, Cobblecart::LevelSetup::Of(second)->get_LevelIndex());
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
    Cobblecart::LevelRecord* record = Cobblecart::LevelSetup::Of(second)->get_LevelRecord();
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(record->goalCenter.x, Cobblecart::LevelSceneLayout::Of(second)->goalCenter.x);
    EXPECT_EQ(record->trayPartTypes->Length(), Cobblecart::LevelSetup::Of(second)->GetBuildScreen()->GetEntryCount());
    EXPECT_TRUE(Cobblecart::LevelManager::IsLevelOpen(0, 1));
    EXPECT_FALSE(Cobblecart::LevelManager::IsLevelOpen(0, 2));
    // The load saved the store: its file reads back with the first level's stars.
    Cobblecart::KeyValueStore reread(Cobblecart::GameProgress::get_Store()->GetPath(), true,
        Cobblecart::GameProgress::PassText("", Manifest::Progress::kDefaultSecret));
    EXPECT_EQ(Cobblecart::KeyValueStore::Source::kMain, reread.Load());
    EXPECT_EQ(3, reread.GetInt(std::string("Meadow") + Manifest::Progress::StarCountSuffix, 0));
}

TEST_F(GameFlowStartup, ALevelSceneOpenedByItselfAgainPlaysTheLevelOfItsNameOnItsBuildScreen)
{
    // The level scene opened by itself (a level an earlier test left may be another level, or
    // one played outside the episode), run to its results, then opened by itself again.
    Cobblecart::LevelManager* first = OpenLevelScene();
    ASSERT_NE(nullptr, first);
    Solution solution;
    std::string error;
    ASSERT_TRUE(ReadSolution(DataFolder(), Text(Cobblecart::LevelSetup::Of(first)->GetLevelName()), solution, error)) << error;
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
    EXPECT_EQ(Level::kSceneName, Text(Cobblecart::LevelSetup::Of(level)->GetLevelName()));
    EXPECT_EQ(0, Cobblecart::LevelSetup::Of(level)->get_LevelIndex());
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(level)->GetBuildScreen();
    ASSERT_NE(nullptr, tray);
    EXPECT_GT(tray->GetEntryCount(), 0);
    ASSERT_NE(nullptr, tray->GetToolbox());
    EXPECT_TRUE(tray->GetToolbox()->get_ViewActive());
    EXPECT_EQ(tray->GetEntryCount(), tray->GetToolbox()->GetSlotCount());
    EXPECT_EQ(nullptr, Cobblecart::LevelFinish::Of(level)->GetCompleteScreen());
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
    // The counter's event, then the report of the shop choice it stands for.
    ASSERT_EQ(before + 2, plat::AnalyticsClient::Shared().Events().size());
    EXPECT_EQ(Manifest::Analytics::kCounterEvents[0], plat::AnalyticsClient::Shared().Events()[before].name);
    EXPECT_EQ("0", plat::AnalyticsClient::Shared().Events()[before].parameters.at(Manifest::Analytics::kCounterValueKey));
    EXPECT_EQ(Manifest::Analytics::kFixedEvent, plat::AnalyticsClient::Shared().Events().back().name);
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

// A stored layout of the level assembles itself on the grid part by part, each part counted off
// its tray entry as it leaves, the core part last and the tray taking no input meanwhile.
TEST_F(GameFlowStartup, AStoredLayoutAssemblesItselfPartByPartWithTheCorePartLastWhileTheTrayTakesNoInput)
{
    Cobblecart::LevelManager* level = nullptr;
    Solution solution;
    ASSERT_NO_FATAL_FAILURE(GameFlowStartupPhases::BuildTheFirstLevelAgainAfterARun(level, solution));
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(level)->GetBuildScreen();
    // The level's own layout leads its stored layouts; an index past them assembles nothing.
    ASSERT_NE(nullptr, level->storedLayouts);
    ASSERT_EQ(1, level->storedLayouts->Count());
    EXPECT_EQ(level->defaultLayout, Cobblecart::LevelSetup::GetStoredLayout(level, 0));
    ASSERT_TRUE(s_Harness->Step([&] {
        level->storedLayouts->Add(System::String::New(solution.layout.ToXml().c_str()));
        level->set_StoredLayoutIndex(2);
        level->SetGameState(Cobblecart::GameState::StoredLayoutAssembly);
    }));
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    ASSERT_TRUE(s_Harness->Step([&] {
        level->set_StoredLayoutIndex(1);
        level->SetGameState(Cobblecart::GameState::StoredLayoutAssembly);
    }));
    ASSERT_EQ(Cobblecart::GameState::StoredLayoutAssembly, level->get_GameState());
    EXPECT_TRUE(tray->get_Paused());
    Cobblecart::GuiManager* gui = Cobblecart::GenericSingleton<Cobblecart::GuiManager>::GetInstance();
    ASSERT_NE(nullptr, gui);
    EXPECT_FALSE(gui->get_InputEnabled());
    EXPECT_EQ(static_cast<int>(solution.layout.GetUnits().size()), Cobblecart::LevelLayoutAssembly(*level).get_AssemblyUnitCount());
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
    // The level's dust: puffs of the data set's two effects, copied under the level object by
    // its effect pool, below the sliding rig and on each placed part's cell.
    Cobblecart::LevelEffectPrefabs* effects = Cobblecart::LevelEffectPrefabs::Of(level);
    ASSERT_NE(nullptr, effects);
    ASSERT_TRUE(Cobblecart::IsAlive(effects->dustPrefab));
    ASSERT_TRUE(Cobblecart::IsAlive(effects->placementDustPrefab));
    EXPECT_EQ(std::string(Manifest::Particles::kAssemblyDust), Text(effects->dustPrefab->get_name()));
    EXPECT_EQ(std::string(Manifest::Particles::kPlacementDust), Text(effects->placementDustPrefab->get_name()));
    const auto puffs = [&](const char* name) {
        std::vector<ZizavEngine::Vector3> at;
        ZizavEngine::Transform* holder = level->get_transform();
        for (std::int32_t i = 0; i < holder->get_childCount(); ++i)
        {
            ZizavEngine::GameObject* child = holder->GetChild(i)->get_gameObject();
            auto* system = Cobblecart::GetComponentOf<ZizavEngine::ParticleSystem>(child);
            if (child->get_activeSelf() && Text(child->get_name()) == name && Cobblecart::IsAlive(system) && system->get_particleCount() > 0)
                at.push_back(child->get_transform()->get_position());
        }
        return at;
    };
    // The rig the data set places waits out of sight, drawn, until it slides in.
    ZizavEngine::GameObject* rig = ZizavEngine::GameObject::Find(System::String::New(Level::kAssemblyRig));
    ASSERT_TRUE(Cobblecart::IsAlive(rig));
    auto* rigLook = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(rig);
    ASSERT_TRUE(Cobblecart::IsAlive(rigLook));
    EXPECT_TRUE(Cobblecart::IsAlive(rigLook->get_sprite()));
    std::vector<ZizavEngine::Vector3> rigAt[3];
    int rigDustAbove = 0;
    int rigDustFrames = 0;
    int placedPuffs = 0;
    int strayPuffs = 0;
    // The rig slides in for its full time, and the first unit is taken up the frame after.
    ASSERT_FALSE(level->get_UseCustomTimings());
    float assembling = 0.0f;
    float phaseOneAt = -1.0f;
    float firstTaken = -1.0f;
    float step = 0.0f;
    for (int frame = 0; frame < 2000 && level->get_GameState() == Cobblecart::GameState::StoredLayoutAssembly; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        step = ZizavEngine::Time::get_deltaTime();
        assembling += step;
        sawFlight = sawFlight || ZizavEngine::GameObject::Find(System::String::New(Level::kDeliveredPart)) != nullptr || Cobblecart::LevelLayoutAssembly(*level).get_AssemblyPhase() == 1;
        note();
        const ZizavEngine::Vector3 rigNow = rig->get_transform()->get_position();
        rigAt[std::clamp(Cobblecart::LevelLayoutAssembly(*level).get_AssemblyPhase(), 0, 2)].push_back(rigNow);
        const std::vector<ZizavEngine::Vector3> rigDust = puffs(Manifest::Particles::kAssemblyDust);
        rigDustFrames += rigDust.empty() ? 0 : 1;
        for (const ZizavEngine::Vector3& puff : rigDust)
            rigDustAbove += puff.y < rigNow.y - 0.5f ? 0 : 1;
        for (const ZizavEngine::Vector3& puff : puffs(Manifest::Particles::kPlacementDust))
        {
            bool onAPart = false;
            for (const std::pair<int, int>& cell : filled)
                if (Cobblecart::BasePart* part = machine->FindPartAt(cell.first, cell.second))
                {
                    const ZizavEngine::Vector3 p = part->get_transform()->get_position();
                    onAPart = onAPart || (std::abs(p.x - puff.x) < 0.05f && std::abs(p.y - puff.y) < 0.05f);
                }
            (onAPart ? placedPuffs : strayPuffs) += 1;
        }
        if (phaseOneAt < 0.0f && Cobblecart::LevelLayoutAssembly(*level).get_AssemblyPhase() >= 1)
            phaseOneAt = assembling;
        if (firstTaken < 0.0f && (Cobblecart::LevelLayoutAssembly(*level).get_AssemblyIndex() > 0 || Cobblecart::IsAlive(Cobblecart::LevelLayoutAssembly(*level).get_FlyingObject())))
            firstTaken = assembling;
    }
    ASSERT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    EXPECT_TRUE(sawFlight);
    EXPECT_GT(rigDustFrames, 0);
    EXPECT_EQ(0, rigDustAbove);
    // In from the right, still while the parts fly, and out to the right again.
    ASSERT_FALSE(rigAt[0].empty());
    ASSERT_FALSE(rigAt[1].empty());
    ASSERT_FALSE(rigAt[2].empty());
    const float standsAt = rigAt[1].front().x;
    EXPECT_GT(rigAt[0].front().x, standsAt + 1.0f);
    for (const ZizavEngine::Vector3& at : rigAt[1])
        EXPECT_FLOAT_EQ(standsAt, at.x);
    EXPECT_GT(rig->get_transform()->get_position().x, standsAt + 1.0f);
    EXPECT_GT(placedPuffs, 0);
    EXPECT_EQ(0, strayPuffs);
    ASSERT_GE(phaseOneAt, 0.0f);
    ASSERT_GE(firstTaken, 0.0f);
    EXPECT_GT(phaseOneAt, Cobblecart::LevelManager::kRigInEnd);
    EXPECT_LE(firstTaken - phaseOneAt, 1.5f * step);
    EXPECT_FALSE(tray->get_Paused());
    EXPECT_TRUE(gui->get_InputEnabled());
    // The level's own machine stays; only the parts of the player's fly in.
    std::vector<std::pair<int, int>> order;
    for (const Cobblecart::ContraptionDatasetUnit& unit : expected)
        if (Cobblecart::BasePart* there = machine->FindPartAt(unit.x, unit.y); tray->FindEntry(unit.partType) >= 0 && (there == nullptr || !there->Grid().locked))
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
        EXPECT_EQ(machine->CountUnlockedPartsOfType(tray->GetEntryType(i)), tray->GetEntryUsed(i)) << tray->GetEntryType(i);
}

// New parts come out of the delivery box one kind after another into the tray.
TEST_F(GameFlowStartup, NewPartsComeOutOfTheDeliveryBoxOneKindAfterAnotherIntoTheTray)
{
    Cobblecart::LevelManager* level = nullptr;
    Solution solution;
    ASSERT_NO_FATAL_FAILURE(GameFlowStartupPhases::BuildTheFirstLevelAgainAfterARun(level, solution));
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(level)->GetBuildScreen();
    ASSERT_NE(nullptr, tray);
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
    // The box and the delivered parts' clip come from the game data object, as the data set
    // made them.
    Cobblecart::LevelCatalog* data = Cobblecart::LevelFeedback::GameData();
    ASSERT_NE(nullptr, data);
    ZizavEngine::GameObject* boxPrefab = data->deliveryBoxPrefab;
    ASSERT_TRUE(Cobblecart::IsAlive(boxPrefab));
    ASSERT_TRUE(Cobblecart::IsAlive(data->deliveryClip));
    EXPECT_EQ(std::string(Manifest::Level::kDeliveryClip), Text(data->deliveryClip->get_name()));
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::LevelLayoutAssembly(*level).SetDeliveries(entries);
        // Off as the intro leaves it, which a custom level's delivery may follow at once.
        tray->SetTrayActive(false, true);
        level->SetGameState(Cobblecart::GameState::PartDelivery);
    }));
    ASSERT_EQ(Cobblecart::GameState::PartDelivery, level->get_GameState());
    // The parts fly into the tray, which shows.
    EXPECT_TRUE(tray->get_enabled());
    float elapsed = 0.0f;
    int firstDone = -1;
    int boxOpening = 0;
    int partsPopping = 0;
    for (int frame = 0; frame < 1000 && level->get_GameState() == Cobblecart::GameState::PartDelivery; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        elapsed += ZizavEngine::Time::get_deltaTime();
        if (firstDone < 0 && tray->GetEntryCountLimit(0) == firstLimit + 2)
            firstDone = frame;
        if (level->get_GameState() == Cobblecart::GameState::PartDelivery)
        {
            ASSERT_NE(nullptr, Cobblecart::LevelLayoutAssembly(*level).get_DeliveryBox());
            ASSERT_EQ(1, Cobblecart::LevelLayoutAssembly(*level).get_DeliveryBox()->get_transform()->get_childCount());
            ZizavEngine::GameObject* box = Cobblecart::LevelLayoutAssembly(*level).get_DeliveryBox()->get_transform()->GetChild(0)->get_gameObject();
            EXPECT_NE(boxPrefab, box);
            EXPECT_TRUE(box->get_activeSelf());
            auto* boxAnimation = Cobblecart::GetComponentOf<ZizavEngine::Animation>(box);
            ASSERT_NE(nullptr, boxAnimation);
            boxOpening += boxAnimation->IsPlaying(System::String::New(Manifest::Level::kBoxOpenClip)) ? 1 : 0;
            // Each part leaving the box plays the delivery clip on its look.
            ZizavEngine::GameObject* flying = Cobblecart::LevelLayoutAssembly(*level).get_FlyingObject();
            if (Cobblecart::IsAlive(flying) && flying->get_transform()->get_childCount() > 0)
                if (auto* look = Cobblecart::GetComponentOf<ZizavEngine::Animation>(flying->get_transform()->GetChild(0)->get_gameObject()))
                    partsPopping += look->IsPlaying(System::String::New(Manifest::Level::kDeliveryClip)) ? 1 : 0;
        }
    }
    ASSERT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    EXPECT_GT(boxOpening, 0);
    EXPECT_GT(partsPopping, 0);
    EXPECT_GE(elapsed, 0.6f + 2 * 1.25f);
    EXPECT_LE(elapsed, 0.6f + 2 * 1.25f + 4 * ZizavEngine::Time::get_deltaTime());
    EXPECT_GE(firstDone, 0);
    EXPECT_EQ(firstLimit + 2, tray->GetEntryCountLimit(0));
    EXPECT_EQ(secondLimit + 1, tray->GetEntryCountLimit(1));
    EXPECT_EQ(nullptr, Cobblecart::LevelLayoutAssembly(*level).get_DeliveryBox());
}

// Every return to building makes the level's resettable objects anew and clears what the run left.
TEST_F(GameFlowStartup, EveryReturnToBuildingRemakesTheResettableObjectsAndClearsWhatTheRunLeft)
{
    Cobblecart::LevelManager* level = nullptr;
    Solution solution;
    ASSERT_NO_FATAL_FAILURE(GameFlowStartupPhases::BuildTheFirstLevelAgainAfterARun(level, solution));
    // A resettable object becomes a hidden template; two resets leave one live copy of it, and
    // what the run registered is gone after the next.
    auto* marked = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Crate"));
    ASSERT_NE(nullptr, Cobblecart::AddComponentTo<Cobblecart::ResettableObject>(marked));
    const int templates = Cobblecart::LevelObjectReset(*level).get_TemplateCount();
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::LevelObjectReset(*level).HideResettableObjects(); }));
    EXPECT_EQ(templates + 1, Cobblecart::LevelObjectReset(*level).get_TemplateCount());
    EXPECT_FALSE(marked->get_activeSelf());
    auto* left = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Debris"));
    ASSERT_TRUE(s_Harness->Step([&] {
        level->RegisterRuntimeObject(left);
        level->SetGameState(Cobblecart::GameState::Building);
        level->SetGameState(Cobblecart::GameState::Building);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(templates + 1, Cobblecart::LevelObjectReset(*level).get_LiveCopyCount());
    int crates = 0;
    for (int i = 0; i < Cobblecart::LevelObjectReset(*level).get_LiveCopyCount(); ++i)
        if (Cobblecart::IsAlive(Cobblecart::LevelObjectReset(*level).GetLiveCopy(i)) && Cobblecart::LevelObjectReset(*level).GetLiveCopy(i)->get_activeSelf() && Text(Cobblecart::LevelObjectReset(*level).GetLiveCopy(i)->get_name()).rfind("Crate", 0) == 0)
            ++crates;
    EXPECT_EQ(1, crates);
    EXPECT_FALSE(Cobblecart::IsAlive(left));
}

// Parts waiting on a custom level's machine are delivered into the tray as the intro's camera
// arrives, and again when building follows a run (which clears what the run left); the delivery
// takes them from the machine. An episode level keeps them waiting and opens on building.
TEST_F(GameFlowStartup, ACustomLevelsWaitingPartsAreDeliveredAsItsIntroEndsAndWhenItBuildsAgain)
{
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(level)->GetBuildScreen();
    ASSERT_NE(nullptr, machine);
    ASSERT_NE(nullptr, tray);
    ASSERT_GT(tray->GetEntryCount(), 0);
    const int type = tray->GetEntryType(0);
    const struct
    {
        bool custom;
        int waiting;
        bool byBuildCommand;
        bool delivered;
    } cases[] = {
        {true, 2, false, true},
        {true, 0, false, false},
        {false, 2, false, false},
        {true, 3, true, true},
        {false, 1, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "custom " << c.custom << ", waiting " << c.waiting << ", by the build command " << c.byBuildCommand);
        const int limit = tray->GetEntryCountLimit(0);
        std::vector<int> states;
        // What the run left: the build command clears it on the way to a delivery.
        ZizavEngine::GameObject* leftover = nullptr;
        ASSERT_TRUE(s_Harness->Step([&] {
            leftover = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("RunLeftoverTest"));
            leftover->set_tag(System::String::New(Manifest::Level::kRunLeftoverTag));
            if (c.custom)
                flow->EnterCustomLevels();
            else
                flow->EnterEpisode(0);
            plat::do2rur::Array<std::int32_t>* entries = nullptr;
            if (c.waiting > 0)
            {
                entries = plat::do2rur::NewArray<std::int32_t>(2);
                (*entries)[0] = type;
                (*entries)[1] = c.waiting;
            }
            machine->set_SecondaryObject(entries);
            if (c.byBuildCommand)
            {
                level->SetGameState(Cobblecart::GameState::PausedWhileBuilding);
                Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandBuild});
            }
            else
                level->SetGameState(Cobblecart::GameState::IntroTransition);
        }));
        for (int frame = 0; frame < 2000 && level->get_GameState() != Cobblecart::GameState::Building; ++frame)
        {
            if (states.empty() || states.back() != level->get_GameState())
                states.push_back(level->get_GameState());
            ASSERT_TRUE(s_Harness->Frames(1));
        }
        ASSERT_EQ(Cobblecart::GameState::Building, level->get_GameState());
        const bool sawDelivery = std::find(states.begin(), states.end(), Cobblecart::GameState::PartDelivery) != states.end();
        EXPECT_EQ(c.delivered, sawDelivery);
        EXPECT_EQ(limit + (c.delivered ? c.waiting : 0), tray->GetEntryCountLimit(0));
        // Delivered parts are no longer waiting; undelivered ones still are.
        EXPECT_EQ(c.waiting > 0 && !c.delivered, machine->HasPartsWaiting());
        EXPECT_EQ(c.byBuildCommand && c.delivered, !Cobblecart::IsAlive(leftover));
        if (Cobblecart::IsAlive(leftover))
        {
            ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(leftover); }));
        }
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        machine->set_SecondaryObject(nullptr);
        flow->EnterEpisode(0);
    }));
    ASSERT_NE(nullptr, LoadLevel(0));
}

namespace
{
struct HeardPresses
{
    int count = 0;
    int lastValue = -1;
};
HeardPresses s_Presses;
void HeardGuiPress(System::Object*, const Cobblecart::GuiPointerDownEvent& event)
{
    ++s_Presses.count;
    s_Presses.lastValue = event.value;
}
}

// The level's frame announces a press that lands on a GUI element, once per press; a press beside
// it, and the frames the pointer is held, announce nothing.
TEST_F(GameFlowStartup, APressOnTheGuiIsAnnouncedOnceFromTheLevelsFrame)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    ZizavEngine::Camera* camera = Cobblecart::GuiManager::FindTaggedComponent();
    ASSERT_NE(nullptr, camera);
    // A GUI element of its own under the middle of the screen, on the GUI camera's layer.
    ZizavEngine::GameObject* element = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        element = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("PressProbe"));
        element->set_layer(camera->get_gameObject()->get_layer());
        const ZizavEngine::Vector3 eye = camera->get_transform()->get_position();
        const float size = 0.1f * camera->get_orthographicSize();
        element->get_transform()->set_position(ZizavEngine::Vector3 {eye.x, eye.y, 0.0f});
        element->get_transform()->set_localScale(ZizavEngine::Vector3 {size, size, 1.0f});
        Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(element);
        Cobblecart::AddComponentTo<Cobblecart::HierarchyNotifier>(element);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    const ZizavEngine::Vector3 middle {kScreenWidth * 0.5f, kScreenHeight * 0.5f, 0.0f};
    const ZizavEngine::Vector3 beside {kScreenWidth * 0.75f, kScreenHeight * 0.5f, 0.0f};
    const struct
    {
        const char* what;
        ZizavEngine::Vector3 at;
        int announced;
    } cases[] = {
        {"the element", middle, 1},
        {"beside it", beside, 0},
        {"the element again", middle, 1},
    };
    Cobblecart::TypedEvent<Cobblecart::GuiPointerDownEvent>::AddListener(nullptr, &HeardGuiPress);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        s_Presses = {};
        ASSERT_TRUE(Press(c.at));
        EXPECT_EQ(c.announced, s_Presses.count);
        ASSERT_TRUE(s_Harness->Frames(3));
        EXPECT_EQ(c.announced, s_Presses.count);
        if (c.announced > 0)
        {
            EXPECT_EQ(0, s_Presses.lastValue);
        }
        ASSERT_TRUE(Release());
        ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_EQ(c.announced, s_Presses.count);
    }
    Cobblecart::TypedEvent<Cobblecart::GuiPointerDownEvent>::RemoveListener(nullptr, &HeardGuiPress);
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(element); }));
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
}

// The part types that touch the goal during a run are kept, each once; the goal's required parts
// are the core, and beside it the part of type 36 or 42 that the level offers (36 asked first).
// Only a running machine has parts near the core's piece.
TEST_F(GameFlowStartup, ThePartTypesThatReachTheGoalAreKeptOnceAndTheCoreWithTheOfferedPartIsWhatTheGoalRequires)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    Solution solution;
    ASSERT_TRUE(PlaceStoredSolution(level, solution));
    // Before a run there is no running machine to ask.
    EXPECT_FALSE(level->IsPartNearPilotGroup(Manifest::PartTypes::kCore));
    ASSERT_TRUE(RunToGoal(level, solution, 1200));
    // The core lies in its own piece; a type the machine lacks is near nothing.
    EXPECT_TRUE(level->IsPartNearPilotGroup(Manifest::PartTypes::kCore));
    EXPECT_FALSE(level->IsPartNearPilotGroup(-1));
    Cobblecart::GameMode* mode = level->get_GameMode();
    ASSERT_NE(nullptr, mode);
    System::Collections::Generic::List<std::int32_t>* reached = level->get_CollectedPartTypes();
    ASSERT_GT(reached->Count(), 0);
    for (int i = 0; i < reached->Count(); ++i)
    {
        EXPECT_TRUE(level->get_Contraption()->HasPartOfType((*reached)[i])) << (*reached)[i];
        for (int j = i + 1; j < reached->Count(); ++j)
            EXPECT_NE((*reached)[i], (*reached)[j]);
    }

    plat::do2rur::Array<Cobblecart::PartAllowance*>* allowances = level->partAllowances;
    const struct
    {
        std::vector<int> offered;
        std::vector<int> arrivals;
        bool required;
        int kept;
    } cases[] = {
        {{}, {}, false, 0},
        {{}, {10}, true, 1},
        {{}, {10, 10, 10}, true, 1},
        {{}, {2, 3}, false, 2},
        {{36}, {10}, false, 1},
        {{36}, {10, 36}, true, 2},
        {{42}, {36, 10}, false, 2},
        {{42}, {42, 10}, true, 2},
        {{36, 42}, {10, 42}, false, 2},
        {{36, 42}, {10, 36}, true, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.offered.size() << " offered, " << c.arrivals.size() << " arrivals");
        ASSERT_TRUE(s_Harness->Step([&] {
            const std::vector<std::int32_t> ones(c.offered.size(), 1);
            level->partAllowances = Cobblecart::PartAllowance::MakeList(c.offered.data(), ones.data(), static_cast<std::int32_t>(c.offered.size()));
            level->get_CollectedPartTypes()->Clear();
            for (int type : c.arrivals)
                mode->OnPartTypeReached(type);
            EXPECT_EQ(c.required, mode->HasRequiredParts());
            EXPECT_EQ(c.kept, level->get_CollectedPartTypes()->Count());
        }));
    }
    level->partAllowances = allowances;
}

// The catalogue the game keeps in play (the boot scene's) lists a part prefab per part type and
// the data set's part-value table: each type is found by its name and has its two values.
TEST_F(GameFlowStartup, TheKeptCatalogueListsThePartPrefabsAndTheirValuesInPlay)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    Cobblecart::LevelCatalog* catalogue = Flow()->get_LevelData();
    ASSERT_NE(nullptr, catalogue);
    ASSERT_TRUE(s_Harness->Step([&] {
        ASSERT_NE(nullptr, catalogue->partPrefabs);
        EXPECT_EQ(static_cast<std::int32_t>(std::size(Manifest::Level::kPrefabTypes)), catalogue->partPrefabs->Length());
        for (size_t i = 0; i < std::size(Manifest::Level::kPrefabTypes); ++i)
        {
            const int type = Manifest::Level::kPrefabTypes[i];
            std::string name = Manifest::Level::kPrefabNames[i];
            name.resize(name.size() - 4);
            SCOPED_TRACE(name);
            EXPECT_EQ(type, catalogue->PartTypeByName(name));
            ZizavEngine::GameObject* prefab = catalogue->FindPartPrefab(type);
            ASSERT_TRUE(Cobblecart::IsAlive(prefab));
            EXPECT_EQ(Manifest::Level::kPrefabNames[i], prefab->get_name()->ToUtf8());
            // The prefab waits inactive, whatever scene is loaded.
            EXPECT_FALSE(prefab->get_activeSelf());
            Cobblecart::PartValues* values = catalogue->GetPartValues(type);
            ASSERT_NE(nullptr, values);
            EXPECT_EQ(Manifest::Level::kPartValues[i][0], values->first);
            EXPECT_EQ(Manifest::Level::kPartValues[i][1], values->second);
        }
    }));
}

// The kept catalogue's part categories are the level's variant sets: a variant is found by its
// custom part index and gives it back by its name; the type's own prefab is index 0, a name that
// is nothing -1; part type 42's category is found only once its key is held; the level sequence
// is searched by key.
TEST_F(GameFlowStartup, TheKeptCatalogueFindsEachVariantByItsCustomPartIndexAndItsName)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    Cobblecart::LevelCatalog* catalogue = Flow()->get_LevelData();
    ASSERT_NE(nullptr, catalogue);
    ASSERT_TRUE(s_Harness->Step([&] {
        ASSERT_NE(nullptr, Cobblecart::LevelPartLibrary::Of(level)->variantSets);
        ASSERT_NE(nullptr, catalogue->partCategories);
        ASSERT_EQ(Cobblecart::LevelPartLibrary::Of(level)->variantSets->Length(), catalogue->partCategories->Length());
        for (std::int32_t s = 0; s < Cobblecart::LevelPartLibrary::Of(level)->variantSets->Length(); ++s)
        {
            Cobblecart::VariantSet* own = (*Cobblecart::LevelPartLibrary::Of(level)->variantSets)[s];
            SCOPED_TRACE(own->partType);
            Cobblecart::VariantSet* category = catalogue->FindPartCategory(own->partType);
            ASSERT_NE(nullptr, category);
            ASSERT_EQ(own->get_Count(), category->get_Count());
            EXPECT_EQ(0, catalogue->GetCustomPartIndex(own->partType, catalogue->FindPartPrefab(own->partType)->get_name()));
            EXPECT_EQ(catalogue->FindPartPrefab(own->partType), catalogue->GetPartPrefab(own->partType, 0));
            for (std::int32_t k = 0; k < own->get_Count(); ++k)
            {
                ZizavEngine::GameObject* variant = catalogue->GetPartPrefab(own->partType, k + 1);
                ASSERT_TRUE(Cobblecart::IsAlive(variant)) << k;
                EXPECT_FALSE(variant->get_activeSelf());
                EXPECT_EQ(Text((*own->variants)[k]->get_name()), Text(variant->get_name()));
                EXPECT_EQ(k + 1, catalogue->GetCustomPartIndex(own->partType, variant->get_name()));
                ASSERT_NE(nullptr, Cobblecart::PartOf(variant));
                EXPECT_EQ(k + 1, Cobblecart::PartOf(variant)->customPartIndex);
            }
            EXPECT_EQ(nullptr, catalogue->GetPartPrefab(own->partType, own->get_Count() + 1));
            EXPECT_EQ(-1, catalogue->GetCustomPartIndex(own->partType, System::String::New("NoSuchPart")));
        }
        EXPECT_EQ(nullptr, catalogue->FindPartCategory(Manifest::PartTypes::kCore));
        EXPECT_EQ(nullptr, catalogue->GetPartPrefab(Manifest::PartTypes::kCore, 1));

        // A category of part type 42 stays hidden until the key is held.
        plat::do2rur::Array<Cobblecart::VariantSet*>* kept = catalogue->partCategories;
        auto* gated = plat::do2rur::New<Cobblecart::VariantSet>();
        gated->partType = Manifest::Variants::kGatedCategoryType;
        catalogue->partCategories = plat::do2rur::NewArray<Cobblecart::VariantSet*>(kept->Length() + 1);
        for (std::int32_t i = 0; i < kept->Length(); ++i)
            (*catalogue->partCategories)[i] = (*kept)[i];
        (*catalogue->partCategories)[kept->Length()] = gated;
        Cobblecart::GameProgress::DeleteKey(Manifest::Variants::kGatedCategoryKey);
        EXPECT_EQ(nullptr, catalogue->FindPartCategory(Manifest::Variants::kGatedCategoryType));
        Cobblecart::GameProgress::SetBool(Manifest::Variants::kGatedCategoryKey, true);
        EXPECT_EQ(gated, catalogue->FindPartCategory(Manifest::Variants::kGatedCategoryType));
        Cobblecart::GameProgress::DeleteKey(Manifest::Variants::kGatedCategoryKey);
        catalogue->partCategories = kept;

        EXPECT_EQ(nullptr, catalogue->FindSequenceRecord(System::String::New("NoSuchLevel")));
        EXPECT_EQ(nullptr, catalogue->FindSequenceRecord(nullptr));
        for (std::int32_t i = 0; catalogue->sequenceLevels != nullptr && i < catalogue->sequenceLevels->Length(); ++i)
            EXPECT_EQ((*catalogue->sequenceLevels)[i], catalogue->FindSequenceRecord((*catalogue->sequenceLevels)[i]->name)) << i;
    }));
}

// The catalogue's part-value table: the header line is skipped, each line after it gives a part
// type by name two numbers read with a '.' decimal point; short lines, unknown names and numbers
// that do not read add nothing, and the first line of a type stands.
TEST_F(GameFlowStartup, TheCataloguesPartValueTableGivesEachNamedPartTypeItsTwoNumbers)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    Cobblecart::LevelCatalog* catalogue = Flow()->get_LevelData();
    ASSERT_NE(nullptr, catalogue);
    namespace Types = Manifest::PartTypes;
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_EQ(Types::kWheel, catalogue->PartTypeByName("Wheel"));
        EXPECT_EQ(Types::kCore, catalogue->PartTypeByName("Core"));
        EXPECT_EQ(0, catalogue->PartTypeByName("WheelPart"));
        EXPECT_EQ(0, catalogue->PartTypeByName(""));
        catalogue->ParsePartValueText("Wheel 9 9\n"
                                      "Wheel 1.5 2\n"
                                      "Core 0.25\n"
                                      "Nothing 1 2\n"
                                      "  Balloon   3   4.75  \r\n"
                                      "Rocket one 2\n"
                                      "Rope 1,5 2\n"
                                      "Wheel 7 7\n");
        const struct
        {
            int type;
            bool present;
            float first, second;
        } cases[] = {
            {Types::kWheel, true, 1.5f, 2.0f},
            {Types::kBalloon, true, 3.0f, 4.75f},
            {Types::kCore, false, 0, 0},
            {Types::kRocket, false, 0, 0},
            {Types::kRope, false, 0, 0},
            {Types::kFrameBox, false, 0, 0},
        };
        for (const auto& c : cases)
        {
            Cobblecart::PartValues* values = catalogue->GetPartValues(c.type);
            ASSERT_EQ(c.present, values != nullptr) << c.type;
            if (values != nullptr)
            {
                EXPECT_EQ(c.first, values->first) << c.type;
                EXPECT_EQ(c.second, values->second) << c.type;
            }
        }
        // The data set's own table again.
        catalogue->ParsePartValues();
        ASSERT_NE(nullptr, catalogue->GetPartValues(Types::kWheel));
        EXPECT_EQ(Manifest::Level::kPartValues[1][0], catalogue->GetPartValues(Types::kWheel)->first);
    }));
}

// A run saves its machine in a file of its own, synced in place before the level marks it saved;
// a file damaged since is refused; the stored assembly builds the level's own layout, its first.
TEST_F(GameFlowStartup, ARunSavesItsMachineFileAndADamagedOneIsRefused)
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
    ASSERT_TRUE(s_Harness->Step([&] { started = Cobblecart::LevelFinish::Of(level)->StartRun(); }));
    ASSERT_TRUE(started);
    ASSERT_TRUE(s_Harness->Frames(3));
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_EQ(1, Cobblecart::GameProgress::GetInt(Text(level->get_GameMode()->GetSlotProgressKey(0)), 0));
    Cobblecart::ListContainer saved;
    ASSERT_EQ(Cobblecart::ContraptionFiles::LoadResult::kLoaded, Cobblecart::ContraptionFiles::LoadDataset(name, saved));
    EXPECT_EQ(level->get_Contraption()->GetRecordedLayout()->GetUnits(), saved.GetUnits());
    EXPECT_EQ(solution.layout.GetUnits().size(), saved.GetUnits().size());
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandBuild}); }));
    ASSERT_EQ(Cobblecart::GameState::Building, level->get_GameState());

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
    Cobblecart::ListContainer damaged;
    EXPECT_EQ(Cobblecart::ContraptionFiles::LoadResult::kDamaged, Cobblecart::ContraptionFiles::LoadDataset(name, damaged));
    EXPECT_TRUE(damaged.GetUnits().empty());
    Cobblecart::ListContainer own;
    ASSERT_TRUE(own.FromXml(Text(level->defaultLayout), &error)) << error;
    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::GameState::StoredLayoutAssembly); }));
    EXPECT_EQ(static_cast<int>(own.GetUnits().size()), Cobblecart::LevelLayoutAssembly(*level).get_AssemblyUnitCount());
    EXPECT_NE(static_cast<int>(solution.layout.GetUnits().size()), Cobblecart::LevelLayoutAssembly(*level).get_AssemblyUnitCount());
    for (int frame = 0; frame < 2000 && level->get_GameState() == Cobblecart::GameState::StoredLayoutAssembly; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_EQ(Cobblecart::GameState::Building, level->get_GameState());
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
    ASSERT_GT(Cobblecart::LevelTimerSettings::Of(level)->targetTime, 0.0f);
    ASSERT_EQ(2, Cobblecart::LevelObjectives(*level).GetObjectiveCount());
    Cobblecart::Challenge* pickup = (*level->get_Objectives())[0];
    Cobblecart::Challenge* timed = (*level->get_Objectives())[1];
    EXPECT_EQ(1, pickup->get_Identifier());
    EXPECT_EQ(Cobblecart::kChallengeTypePickup, pickup->get_Type());
    EXPECT_EQ(2, timed->get_Identifier());
    EXPECT_EQ(Cobblecart::kChallengeTypeTimed, timed->get_Type());
    EXPECT_EQ(pickup, Cobblecart::LevelObjectives(*level).FindObjective(1));
    EXPECT_EQ(nullptr, Cobblecart::LevelObjectives(*level).FindObjective(3));
    auto* timedChallenge = plat::do2rur::As<Cobblecart::TimedChallenge>(timed);
    ASSERT_NE(nullptr, timedChallenge);
    EXPECT_FLOAT_EQ(Cobblecart::LevelTimerSettings::Of(level)->targetTime, timedChallenge->time);
    // The episode's first level offers no extras; its switches are on.
    EXPECT_FALSE(level->ShowsExtras());
    EXPECT_TRUE(level->IsFeature1Allowed() && level->IsFeature2Allowed() && level->IsFeature3Allowed());

    // Touching the pickup in a run counts it, hides it and completes its challenge; going back to
    // building shows it again, uncollected, so the next run must take it anew for its star.
    auto* pickupBehaviour = Cobblecart::GetComponentOf<Cobblecart::LevelPickup>(Cobblecart::LevelSceneLayout::Of(level)->pickupObject);
    ASSERT_NE(nullptr, pickupBehaviour);
    auto* pickupLook = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(Cobblecart::LevelSceneLayout::Of(level)->pickupObject);
    ASSERT_NE(nullptr, pickupLook);
    const int pickups = Cobblecart::LevelObjectives(*level).get_PickupCount();
    EXPECT_FALSE(pickup->IsCompleted());
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandPlay}); }));
    ASSERT_EQ(Cobblecart::GameState::Running, level->get_GameState());
    ASSERT_TRUE(s_Harness->Step([&] { pickupBehaviour->OnTriggerEnter(nullptr); }));
    EXPECT_EQ(pickups + 1, Cobblecart::LevelObjectives(*level).get_PickupCount());
    EXPECT_TRUE(pickup->IsCompleted());
    EXPECT_FALSE(pickupLook->get_enabled());
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandBuild}); }));
    ASSERT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    EXPECT_FALSE(pickupBehaviour->get_Collected());
    EXPECT_FALSE(pickupBehaviour->get_Hidden());
    EXPECT_TRUE(pickupLook->get_enabled());
    EXPECT_FALSE(pickup->IsCompleted());

    level->get_Timers()->Add(3.0f);
    level->get_Timers()->Add(5.0f);
    level->AddTime(-2.0f);
    EXPECT_FLOAT_EQ(-2.0f, Cobblecart::LevelObjectives(*level).get_TimeBonus());
    EXPECT_FLOAT_EQ(1.0f, (*level->get_Timers())[0]);
    EXPECT_FLOAT_EQ(3.0f, (*level->get_Timers())[1]);
    EXPECT_FLOAT_EQ(Cobblecart::LevelTimerSettings::Of(level)->targetTime - 2.0f, timedChallenge->time);

    // The timed objective holds for a goal reached within its moved limit, once it is recorded.
    const std::string scene = Text(Flow()->GetCurrentSceneName());
    const bool wasRecorded = Cobblecart::GameProgress::IsIndexedStateSet(scene, 2);
    level->set_GoalReachedFlag(true);
    level->set_GoalRunTime(Cobblecart::LevelTimerSettings::Of(level)->targetTime - 2.5f);
    Cobblecart::GameProgress::SetIndexedState(scene, 2, false, false);
    EXPECT_TRUE(timed->IsCompleted());
    EXPECT_FALSE(level->HasAchievedTimedObjective());
    Cobblecart::GameProgress::SetIndexedState(scene, 2, true, false);
    EXPECT_TRUE(level->HasAchievedTimedObjective());
    level->set_GoalRunTime(Cobblecart::LevelTimerSettings::Of(level)->targetTime - 1.5f);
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
    // A cake race on the same level offers no extras and has every switch on.
    {
        Cobblecart::GameMode* mode = level->gameMode;
        level->allowFeature2 = false;
        EXPECT_FALSE(level->IsFeature2Allowed());
        level->gameMode = plat::do2rur::New<Cobblecart::CakeRaceMode>(level);
        EXPECT_FALSE(level->ShowsExtras());
        EXPECT_TRUE(level->IsFeature1Allowed() && level->IsFeature2Allowed() && level->IsFeature3Allowed());
        level->gameMode = mode;
        level->allowFeature2 = true;
    }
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
    const std::string key = Cobblecart::LevelHiddenItems::HiddenItemKey();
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
    const int found = Cobblecart::LevelHiddenItems(*level).get_FoundItemsCount();
    ASSERT_TRUE(s_Harness->Step([&] { level->RecordFoundItem(first); }));
    EXPECT_EQ(0.0, reporter->GetProgress(achievement));
    EXPECT_FALSE(Cobblecart::LevelHiddenItems::s_AchievementReported);
    EXPECT_EQ(held + 1, Cobblecart::GameProgress::GetItemCount("gem"));
    EXPECT_EQ(found + 1, Cobblecart::LevelHiddenItems(*level).get_FoundItemsCount());
    EXPECT_EQ("SlotB:gem", Cobblecart::GameProgress::GetString(key, "?"));

    // The last one found leaves nothing to restore.
    ASSERT_TRUE(s_Harness->Step([&] { level->RecordFoundItem(second); }));
    EXPECT_EQ(100.0, reporter->GetProgress(achievement));
    EXPECT_TRUE(Cobblecart::LevelHiddenItems::s_AchievementReported);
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
}
}
