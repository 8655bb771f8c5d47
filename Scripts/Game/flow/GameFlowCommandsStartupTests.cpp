// The level's commands on the player and the default data set: game states, the pause and the
// dialogs' keys, the suspended clock, the objective and side views, the menu command's one-time
// prompt, the power-ups, the building grid, the mode selector, the pause dialog and the selected
// prefab.

#include "Scripts/Game/testing/GameFlowCommandsTesting.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/camera/LevelCamera.h"
#include "Scripts/Engine/Transform.h"
#include "Content/Manifest/levels/CarrierCreature.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Game/input/TouchInputController.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/level/LevelCommandGate.h"
#include "Scripts/Game/flow/LoadingScreen.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/race/CakeRaceMode.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/shop/ShopPanel.h"
#include "Scripts/Game/progress/RemoteTunedValue.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Game/scene/SmallSceneBehaviours.h"
#include "Scripts/Game/screens/SceneBehaviours.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Content/Manifest/menus/Screens.h"
#include "Content/Manifest/menus/PauseCog.h"
#include "Scripts/Game/ui/RealTimeSpinner.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"

#include <cmath>
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/race/CakeRaceTracks.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Content/Manifest/levels/LevelOverlay.h"
#include "Scripts/Game/level/GameStateScreens.h"

namespace game_flow_commands_startup_tests
{
namespace
{
using namespace flow_testing;
using namespace flow_commands_testing;

// The level's commands and what follows them, on the flow suite's booted player.
class GameFlowCommandsStartup : public GameFlowCommandsFixture
{
};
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
void ExpectTopDialogHearsCode(void (*add)(System::Object*, typename Cobblecart::TypedEvent<T>::Handler),
    void (*remove)(System::Object*, typename Cobblecart::TypedEvent<T>::Handler))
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

TEST_F(GameFlowCommandsStartup, CommandsBecomeStatesThePauseStopsGameTimeAndOnlyTheTopDialogHearsAKey)
{
    if (CurrentLevel() == nullptr)
    {
        ASSERT_NE(nullptr, OpenLevelScene());
    }
    Cobblecart::LevelManager* level = LoadLevel(1);
    ASSERT_NE(nullptr, level);
    const auto command = [&](int code) { return s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({code}); }); };
    const auto key = [&](int code) {
        return s_Harness->Step([&] { GetInputManager().SetKeyState(code, true); }) && s_Harness->Frames(1) &&
               s_Harness->Step([&] { GetInputManager().SetKeyState(code, false); }) && s_Harness->Frames(1);
    };
    Cobblecart::TypedEvent<Cobblecart::PauseChangedEvent>::AddListener(nullptr, &HeardPause);

    // The pause command from building pauses the game's clock; real frame time runs on.
    ASSERT_TRUE(command(Cobblecart::kCommandPause));
    EXPECT_EQ(Cobblecart::GameState::PausedWhileBuilding, level->get_GameState());
    EXPECT_TRUE(Cobblecart::GameTime::get_IsPaused());
    EXPECT_EQ(0.0f, ZizavEngine::Time::get_timeScale());
    EXPECT_EQ(1, s_PauseEvents);
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_EQ(0.0f, ZizavEngine::Time::get_deltaTime());
    EXPECT_GT(Cobblecart::GameTime::get_RealDeltaTime(), 0.0f);
    // Escape while paused resumes: back to building, the clock running.
    ASSERT_TRUE(key(27));
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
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
    EXPECT_EQ(Cobblecart::GameState::OverviewWhileBuilding, level->get_GameState());
    ASSERT_TRUE(key(27));
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    // The same state requested again is still resolved and announced.
    Cobblecart::TypedEvent<Cobblecart::GameStateChangedEvent>::AddListener(nullptr, &HeardState);
    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::GameState::Building); }));
    Cobblecart::TypedEvent<Cobblecart::GameStateChangedEvent>::RemoveListener(nullptr, &HeardState);
    EXPECT_EQ(1, s_SameStateEvents);

    // Dialogs stacked as blockers: only the topmost hears a key, then the one below, then all.
    s_FirstDialog = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("First Dialog"));
    s_SecondDialog = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Second Dialog"));
    for (System::Object* target : {s_FirstDialog, s_SecondDialog, static_cast<System::Object*>(nullptr)})
        Cobblecart::TypedEvent<Cobblecart::KeyPressedEvent>::AddListener(target, &HeardKey);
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
        Cobblecart::TypedEvent<Cobblecart::KeyPressedEvent>::RemoveListener(target, &HeardKey);
    // The blocker's three other code events follow the same rule, each on its own.
    ASSERT_TRUE(s_Harness->Step([] {
        ExpectTopDialogHearsCode<Cobblecart::CodeAEvent>(&Cobblecart::InputBlocker::add_OnCodeA, &Cobblecart::InputBlocker::remove_OnCodeA);
        ExpectTopDialogHearsCode<Cobblecart::CodeCEvent>(&Cobblecart::InputBlocker::add_OnCodeC, &Cobblecart::InputBlocker::remove_OnCodeC);
        ExpectTopDialogHearsCode<Cobblecart::CodeDEvent>(&Cobblecart::InputBlocker::add_OnCodeD, &Cobblecart::InputBlocker::remove_OnCodeD);
    }));
    Cobblecart::TypedEvent<Cobblecart::PauseChangedEvent>::RemoveListener(nullptr, &HeardPause);
    s_FirstDialog = s_SecondDialog = nullptr;
}

// The flow's clock follows the application's suspend and resume messages: a resume unpauses only
// a game that was not paused before the first suspend; any other message is ignored. A long frame
// reports at most one real second.
TEST_F(GameFlowCommandsStartup, TheClockPausesOnSuspendAndResumesOnlyAGameThatWasRunningBefore)
{
    using Cobblecart::GameTime;
    if (CurrentLevel() == nullptr)
    {
        ASSERT_NE(nullptr, OpenLevelScene());
    }
    ASSERT_NE(nullptr, LoadLevel(1));
    // The level scene's copy of the flow object went; the clock is the persistent flow's.
    ASSERT_TRUE(IsAlive(GameTime::Instance));
    GameTime* clock = GameTime::Instance;
    EXPECT_EQ(Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetStoredInstance()->get_gameObject(), clock->get_gameObject());
    const auto message = [&](const char* text) { return s_Harness->Step([&] { clock->OnAppMessage(System::String::New(text)); }); };
    s_PauseEvents = 0;
    Cobblecart::TypedEvent<Cobblecart::PauseChangedEvent>::AddListener(nullptr, &HeardPause);
    ASSERT_TRUE(s_Harness->Step([] { GameTime::SetPaused(false); }));

    ASSERT_TRUE(message(GameTime::kSuspendMessage));
    EXPECT_TRUE(GameTime::get_IsPaused());
    EXPECT_EQ(0.0f, ZizavEngine::Time::get_timeScale());
    ASSERT_TRUE(message(GameTime::kResumeMessage));
    EXPECT_FALSE(GameTime::get_IsPaused());
    EXPECT_EQ(1.0f, ZizavEngine::Time::get_timeScale());

    // Two suspends keep the first remembered state.
    ASSERT_TRUE(message(GameTime::kSuspendMessage) && message(GameTime::kSuspendMessage) && message(GameTime::kResumeMessage));
    EXPECT_FALSE(GameTime::get_IsPaused());

    // Paused by the player before the suspension: still paused after the resume.
    ASSERT_TRUE(s_Harness->Step([] { GameTime::SetPaused(true); }));
    ASSERT_TRUE(message(GameTime::kSuspendMessage) && message(GameTime::kResumeMessage));
    EXPECT_TRUE(GameTime::get_IsPaused());
    ASSERT_TRUE(message("Resume") && message("something else"));
    EXPECT_TRUE(GameTime::get_IsPaused());

    // Unpausing twice announces twice.
    const int before = s_PauseEvents;
    ASSERT_TRUE(s_Harness->Step([] { GameTime::SetPaused(false); }) && s_Harness->Step([] { GameTime::SetPaused(false); }));
    EXPECT_EQ(before + 2, s_PauseEvents);
    Cobblecart::TypedEvent<Cobblecart::PauseChangedEvent>::RemoveListener(nullptr, &HeardPause);

    ASSERT_TRUE(s_Harness->Frames(1, 3.0));
    EXPECT_FLOAT_EQ(1.0f, GameTime::get_RealDeltaTime());
}

int s_EscapeCommands = 0;
int s_EscapeStates = 0;
void HeardEscapeCommand(System::Object*, const Cobblecart::GameCommandEvent&)
{
    ++s_EscapeCommands;
}
void HeardEscapeState(System::Object*, const Cobblecart::GameStateChangedEvent&)
{
    ++s_EscapeStates;
}

// Escape answers only in the states that name an answer: in the intro, its camera flight, the
// running overview, a resume request and at the goal it sends nothing and changes nothing, while
// in the building overview it goes back to building.
TEST_F(GameFlowCommandsStartup, EscapeInTheIntroItsFlightTheRunningOverviewAResumeOrAtTheGoalDoesNothing)
{
    if (CurrentLevel() == nullptr)
    {
        ASSERT_NE(nullptr, OpenLevelScene());
    }
    Cobblecart::LevelManager* level = CurrentLevel();
    ASSERT_NE(nullptr, level);
    ASSERT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::AddListener(nullptr, &HeardEscapeCommand);
        Cobblecart::TypedEvent<Cobblecart::GameStateChangedEvent>::AddListener(nullptr, &HeardEscapeState);
        for (const std::int32_t state : {Cobblecart::GameState::Intro, Cobblecart::GameState::IntroTransition, Cobblecart::GameState::OverviewWhileRunning,
                 Cobblecart::GameState::ResumeRunning, Cobblecart::GameState::GoalReached})
        {
            level->gameState = state;
            s_EscapeCommands = 0;
            s_EscapeStates = 0;
            level->OnKeyPressed(27);
            EXPECT_EQ(0, s_EscapeCommands) << state;
            EXPECT_EQ(0, s_EscapeStates) << state;
            EXPECT_EQ(state, level->get_GameState());
        }
        level->gameState = Cobblecart::GameState::OverviewWhileBuilding;
        s_EscapeStates = 0;
        level->OnKeyPressed(27);
        EXPECT_EQ(1, s_EscapeStates);
        EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
        Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::RemoveListener(nullptr, &HeardEscapeCommand);
        Cobblecart::TypedEvent<Cobblecart::GameStateChangedEvent>::RemoveListener(nullptr, &HeardEscapeState);
    }));
}

// The run's clock waits until the core part stands a unit or more from where the run began, and
// the frame in which it leaves adds nothing: a machine held still reports no time at all.
TEST_F(GameFlowCommandsStartup, TheRunClockStartsOnlyOnceTheCoreIsAUnitFromItsStartAndNotInThatFrame)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    Solution solution;
    ASSERT_TRUE(PlaceStoredSolution(level, solution));
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandPlay}); }));
    ASSERT_EQ(Cobblecart::GameState::Running, level->get_GameState());
    ZizavEngine::Vector3 at {};
    const auto startAt = [&](float dx) {
        return s_Harness->Step([&] {
            level->set_StartPosition(ZizavEngine::Vector3 {at.x + dx, at.y, at.z});
            level->set_HasLeftStart(false);
            level->set_RunTime(0.0f);
        });
    };
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::ContraptionController* machine = level->GetGameModeValueB();
        ASSERT_NE(nullptr, machine);
        // Held still, the core stays where it is.
        machine->FreezePhysics();
        Cobblecart::BasePart* core = machine->FindPartOfType10();
        ASSERT_NE(nullptr, core);
        at = core->Position();
    }));
    ASSERT_TRUE(startAt(0.0f));
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_FALSE(level->get_HasLeftStart());
    EXPECT_EQ(0.0f, level->get_RunTime());
    ASSERT_TRUE(startAt(0.99f));
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_FALSE(level->get_HasLeftStart());
    EXPECT_EQ(0.0f, level->get_RunTime());
    ASSERT_TRUE(startAt(1.01f));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(level->get_HasLeftStart());
    EXPECT_EQ(0.0f, level->get_RunTime());
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_GT(level->get_RunTime(), 0.0f);
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandBuild}); }));
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
}

// The build command frees unused assets only after more than ten minutes of the mode's time,
// and then starts counting again; at ten minutes exactly it waits.
TEST_F(GameFlowCommandsStartup, TheBuildCommandUnloadsUnusedAssetsOnlyPastTenMinutesAndRestartsTheCount)
{
    if (CurrentLevel() == nullptr)
    {
        ASSERT_NE(nullptr, OpenLevelScene());
    }
    Cobblecart::LevelManager* level = CurrentLevel();
    ASSERT_NE(nullptr, level);
    Cobblecart::GameMode* mode = level->get_GameMode();
    ASSERT_NE(nullptr, mode);
    const struct
    {
        float before, after;
    } cases[] = {{600.0f, 600.0f}, {601.0f, 0.0f}};
    for (const auto& c : cases)
    {
        float after = -1.0f;
        ASSERT_TRUE(s_Harness->Step([&] {
            mode->unloadTimer = c.before;
            Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandBuild});
            after = mode->unloadTimer;
        }));
        EXPECT_EQ(c.after, after) << c.before;
        EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState()) << c.before;
    }
    ASSERT_TRUE(s_Harness->Frames(2));
}

int s_Command9Heard = 0;
void HeardCommand9(System::Object*, const Cobblecart::GameCommandEvent& event)
{
    s_Command9Heard += event.command == Cobblecart::kCommandShowBlueprint ? 1 : 0;
}

TEST_F(GameFlowCommandsStartup, TheObjectiveViewTheSideViewTheContinuedRunAndTheDebugKeysFollowTheLevelsCommands)
{
    if (CurrentLevel() == nullptr)
    {
        ASSERT_NE(nullptr, OpenLevelScene());
    }
    ASSERT_TRUE(s_Harness->Step([&] { Flow()->EnterEpisode(0); }));
    Cobblecart::LevelManager* level = LoadLevel(1);
    ASSERT_NE(nullptr, level);
    const auto command = [&](int code) { return s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({code}); }); };
    const auto key = [&](int code) {
        return s_Harness->Step([&] { GetInputManager().SetKeyState(code, true); }) && s_Harness->Frames(1) &&
               s_Harness->Step([&] { GetInputManager().SetKeyState(code, false); }) && s_Harness->Frames(1);
    };

    // The objective view is counted and reported with the level, and closes back to building.
    const int viewsBefore = Cobblecart::GameProgress::GetCounterI();
    const size_t reportsBefore = NativeEvents(Manifest::Analytics::kObjectiveViewEvent).size();
    using Shared = Cobblecart::SharedContent;
    ASSERT_EQ(0, PlayingCopies(&Shared::objectiveOpenSound)) << "the data set's objective sounds";
    ASSERT_EQ(0, PlayingCopies(&Shared::objectiveCloseSound));
    ASSERT_TRUE(command(Cobblecart::kCommandShowObjective));
    EXPECT_EQ(Cobblecart::GameState::ObjectiveView, level->get_GameState());
    EXPECT_EQ(1, PlayingCopies(&Shared::objectiveOpenSound)) << "the view opens with its sound";
    EXPECT_EQ(0, PlayingCopies(&Shared::objectiveCloseSound));
    EXPECT_EQ(viewsBefore + 1, Cobblecart::GameProgress::GetCounterI());
    const std::vector<plat::AnalyticsClient::Event> reported = NativeEvents(Manifest::Analytics::kObjectiveViewEvent);
    ASSERT_EQ(reportsBefore + 1, reported.size());
    EXPECT_EQ(Text(Flow()->GetCurrentLevelName()), reported.back().parameters.at(Manifest::Analytics::kLevelKey));
    ASSERT_TRUE(key(27));
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    EXPECT_EQ(1, PlayingCopies(&Shared::objectiveCloseSound)) << "and closes with its own";

    // The side view stops game time; the resume command leaves it for building.
    ASSERT_TRUE(command(Cobblecart::kCommandSideView));
    EXPECT_EQ(Cobblecart::GameState::SideView, level->get_GameState());
    EXPECT_TRUE(Cobblecart::GameTime::get_IsPaused());
    ASSERT_TRUE(command(Cobblecart::kCommandResume));
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    EXPECT_FALSE(Cobblecart::GameTime::get_IsPaused());

    // The stored-parameters command reports the level, the reporter's kept source (the default
    // text for the offer it does not keep) and the run time, and changes no state.
    Cobblecart::AnalyticsReporter* analytics = Cobblecart::AnalyticsReporter::GetEnabled();
    ASSERT_NE(nullptr, analytics);
    System::String* sourceKey = System::String::New(Manifest::Analytics::kStoredKeyA);
    System::String* offerKey = System::String::New(Manifest::Analytics::kStoredKeyB);
    System::String* keptSource = analytics->get_Parameters()->Get(sourceKey);
    System::String* keptOffer = analytics->get_Parameters()->Get(offerKey);
    analytics->get_Parameters()->Set(sourceKey, System::String::New("daily_board"));
    analytics->get_Parameters()->Remove(offerKey);
    const size_t storedBefore = NativeEvents(Manifest::Analytics::kStoredEvents[0]).size();
    ASSERT_TRUE(command(Cobblecart::kCommandReportStored));
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    const std::vector<plat::AnalyticsClient::Event> stored = NativeEvents(Manifest::Analytics::kStoredEvents[0]);
    ASSERT_EQ(storedBefore + 1, stored.size());
    EXPECT_EQ(Text(Flow()->GetCurrentLevelName()), stored.back().parameters.at(Manifest::Analytics::kLevelKey));
    EXPECT_EQ("daily_board", stored.back().parameters.at(Manifest::Analytics::kStoredKeyA));
    EXPECT_EQ(Manifest::Analytics::kStoredDefault, stored.back().parameters.at(Manifest::Analytics::kStoredKeyB));
    EXPECT_EQ(1u, stored.back().parameters.count(Manifest::Analytics::kTimeKey));
    for (const auto& [keyText, kept] : {std::pair {sourceKey, keptSource}, std::pair {offerKey, keptOffer}})
        if (kept != nullptr)
            analytics->get_Parameters()->Set(keyText, kept);
        else
            analytics->get_Parameters()->Remove(keyText);

    // A continued run brings the level UI back, resumes (from building that is building again)
    // and is an achievement.
    Cobblecart::AchievementReporter* reporter = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetInstance();
    ASSERT_NE(nullptr, reporter);
    System::String* continued = System::String::New(Manifest::Achievements::kContinueRun);
    ASSERT_NE(nullptr, level->get_LevelUi());
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::LevelOverlay::Hide(level); }));
    ASSERT_FALSE(level->get_LevelUi()->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] { level->ContinueRun(); }));
    EXPECT_TRUE(level->get_LevelUi()->get_gameObject()->get_activeSelf());
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    EXPECT_EQ(100.0, reporter->GetProgress(continued));

    // The delayed help command comes one frame after it was asked for, once.
    s_Command9Heard = 0;
    Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::AddListener(nullptr, &HeardCommand9);
    ASSERT_TRUE(s_Harness->Step([&] { level->StartCoroutine(Cobblecart::LevelManager::SendCommand9Delayed()); }));
    EXPECT_EQ(0, s_Command9Heard);
    ASSERT_TRUE(s_Harness->Frames(3));
    Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::RemoveListener(nullptr, &HeardCommand9);
    EXPECT_EQ(1, s_Command9Heard);
    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::GameState::Building); }));

    // Return plays and builds only in a debug build.
    BuildSettings* settings = GetBuildSettingsPtr();
    ASSERT_NE(nullptr, settings);
    const std::uint8_t debugBefore = settings->flags[11];
    settings->flags[11] = 0;
    ASSERT_TRUE(key(13));
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    settings->flags[11] = 1;
    ASSERT_TRUE(key(13));
    EXPECT_EQ(Cobblecart::GameState::Running, level->get_GameState());
    ASSERT_TRUE(key(13));
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    // D takes the level's resettable objects away at once.
    auto* marked = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Debug Marked"));
    ASSERT_NE(nullptr, Cobblecart::AddComponentTo<Cobblecart::ResettableObject>(marked));
    ASSERT_TRUE(key(100));
    EXPECT_FALSE(Cobblecart::IsAlive(marked));
    settings->flags[11] = debugBefore;

    // The menu command leaves the level for the episode selection through the loading screen,
    // the GUI deaf while the scene loads; the screen may sleep again outside a level.
    EXPECT_TRUE(plat::ui::Application::Shared().idleTimerDisabled);
    Cobblecart::GuiManager* gui = Cobblecart::GenericSingleton<Cobblecart::GuiManager>::GetInstance();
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
    gui = Cobblecart::GenericSingleton<Cobblecart::GuiManager>::GetInstance();
    ASSERT_NE(nullptr, gui);
    EXPECT_TRUE(gui->get_InputEnabled());
    EXPECT_FALSE(plat::ui::Application::Shared().idleTimerDisabled);
}

// The menu command's one-time prompt: it waits for the tuned experience level, stays back while
// the touch surface or the command gate holds the screen, shows once before the camera and is
// remembered in the progress store.
TEST_F(GameFlowCommandsStartup, TheMenuCommandShowsItsPromptOnceTheTunedLevelIsReachedAndNeverAgain)
{
    namespace Prompt = Manifest::Flow;
    ASSERT_NE(nullptr, Flow());
    ASSERT_NE(nullptr, Flow()->get_LevelData()->promptPrefab);
    Cobblecart::ExperienceMeter* meter = Cobblecart::ExperienceMeter::get_Instance();
    const std::int32_t levelBefore = meter->get_Level();
    const auto prompts = [] {
        int shown = 0;
        plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<ZizavEngine::Transform>());
        for (std::int32_t i = 0; found != nullptr && i < found->Length(); ++i)
        {
            auto* transform = plat::do2rur::As<ZizavEngine::Transform>((*found)[i]);
            ZizavEngine::GameObject* object = transform != nullptr ? transform->get_gameObject() : nullptr;
            shown += object != nullptr && object->get_activeInHierarchy() && Text(object->get_name()) == Prompt::kPromptObject ? 1 : 0;
        }
        return shown;
    };
    const auto command = [&] { return s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Prompt::kPromptCommand}); }); };
    const auto tune = [](const char* level) { Cobblecart::GameDataTable::SetValue(Cobblecart::RemoteTunedValue::TunedValueTable, Prompt::kPromptLevelKey, level); };
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::DeleteKey(Prompt::kPromptShownKey);
        meter->set_Level(4);
    }));

    // Untuned, tuned above the player's level, or held back: nothing shows, nothing is kept.
    tune("-1");
    ASSERT_TRUE(command());
    tune("5");
    ASSERT_TRUE(command());
    tune("4");
    auto* surface = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TouchSurface"));
    Cobblecart::TouchInputController* touch = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        touch = Cobblecart::AddComponentTo<Cobblecart::TouchInputController>(surface);
        touch->watchedObject = surface;
    }));
    ASSERT_TRUE(command());
    ASSERT_TRUE(s_Harness->Step([&] {
        surface->SetActive(false);
        Cobblecart::LevelCommandGate::SetSuppressed(true);
    }));
    ASSERT_TRUE(command());
    EXPECT_EQ(0, prompts());
    EXPECT_FALSE(Cobblecart::GameProgress::HasKey(Prompt::kPromptShownKey));

    // Another command is not the prompt's.
    Cobblecart::LevelCommandGate::SetSuppressed(false);
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Prompt::kPromptCommand + 1}); }));
    EXPECT_EQ(0, prompts());

    // At the tuned level (the touch surface hidden) it shows two units before the camera.
    ASSERT_TRUE(command());
    EXPECT_EQ(1, prompts());
    ASSERT_NE(nullptr, Flow()->get_Prompt());
    ZizavEngine::Camera* camera = ZizavEngine::Camera::get_main();
    ASSERT_NE(nullptr, camera);
    const ZizavEngine::Vector3 eye = camera->get_transform()->get_position();
    const ZizavEngine::Vector3 at = Flow()->get_Prompt()->get_transform()->get_position();
    EXPECT_FLOAT_EQ(eye.x, at.x);
    EXPECT_FLOAT_EQ(eye.y, at.y);
    EXPECT_FLOAT_EQ(eye.z + Prompt::kPromptDistance, at.z);
    EXPECT_TRUE(Cobblecart::GameProgress::HasKey(Prompt::kPromptShownKey));
    EXPECT_FALSE(Cobblecart::GameProgress::GetBool(Prompt::kPromptShownKey, true));

    // Once shown, never again, also at a higher level.
    ASSERT_TRUE(s_Harness->Step([&] { meter->set_Level(9); }));
    ASSERT_TRUE(command());
    EXPECT_EQ(1, prompts());

    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(Flow()->get_Prompt());
        ZizavEngine::Object::Destroy(surface);
        meter->set_Level(levelBefore);
    }));
    tune("-1");
    ASSERT_TRUE(s_Harness->Frames(1));
}

// The power-up commands: one of the stock switches a power-up on, switching it off gives it back,
// and without stock nothing changes but the offer.
std::vector<std::tuple<int, int, bool>> s_PowerUpEvents;
template<int N>
void HeardPowerUp(System::Object*, const Cobblecart::PowerUpCounterChangedEvent<N>& event)
{
    s_PowerUpEvents.emplace_back(N, event.count, event.isOn);
}
template<int N>
void ListenPowerUp(bool on)
{
    if (on)
        Cobblecart::TypedEvent<Cobblecart::PowerUpCounterChangedEvent<N>>::AddListener(nullptr, &HeardPowerUp<N>);
    else
        Cobblecart::TypedEvent<Cobblecart::PowerUpCounterChangedEvent<N>>::RemoveListener(nullptr, &HeardPowerUp<N>);
}

TEST_F(GameFlowCommandsStartup, APowerUpCommandUsesOneOfItsStockGivesItBackWhenSwitchedOffAndWithoutStockOnlyOffers)
{
    if (CurrentLevel() == nullptr)
    {
        ASSERT_NE(nullptr, OpenLevelScene());
    }
    ASSERT_TRUE(s_Harness->Step([&] { Flow()->EnterEpisode(0); }));
    Cobblecart::LevelManager* level = LoadLevel(1);
    ASSERT_NE(nullptr, level);
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    ASSERT_NE(nullptr, machine);
    using Machine = Cobblecart::ContraptionController;
    std::int32_t before[4];
    const std::int32_t stock[4] = {1, 2, 1, 0};
    for (int i = 0; i < 4; ++i)
    {
        before[i] = Cobblecart::GameProgress::GetCounter(i);
        Cobblecart::GameProgress::SetCounter(i, stock[i]);
        ASSERT_FALSE(machine->HasPowerUp(i));
    }
    s_PowerUpEvents.clear();
    ListenPowerUp<0>(true), ListenPowerUp<1>(true), ListenPowerUp<2>(true), ListenPowerUp<3>(true);
    struct Case
    {
        int command;
        int powerUp;
        int countAfter;
        bool onAfter;
        bool heard;
        bool offered;
    };
    const Case cases[] = {
        {Cobblecart::kCommandPowerUpD, Machine::kPowerUpD, 0, false, false, true}, // no stock: only the offer
        {Cobblecart::kCommandPowerUpB, Machine::kPowerUpB, 1, true, true, false},
        {Cobblecart::kCommandPowerUpB, Machine::kPowerUpB, 2, false, true, false}, // given back
        {Cobblecart::kCommandPowerUpC, Machine::kPowerUpC, 0, true, true, false},
        {Cobblecart::kCommandPowerUpC, Machine::kPowerUpC, 1, false, true, false}, // on without stock: off
        {Cobblecart::kCommandPowerUpA, Machine::kPowerUpA, 0, true, true, false},
        {Cobblecart::kCommandPowerUpA, Machine::kPowerUpA, 1, false, true, false},
    };
    // The offer is the shop, the purchase manager's.
    Cobblecart::PanelHost* host = Cobblecart::GenericSingleton<Cobblecart::PanelHost>::GetStoredInstance();
    ASSERT_TRUE(Cobblecart::IsAlive(host));
    auto* shop = Cobblecart::GetComponentOf<Cobblecart::ShopPanel>(host->panelObject);
    ASSERT_NE(nullptr, shop);
    ASSERT_FALSE(shop->get_gameObject()->get_activeSelf());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "command " << c.command << " to count " << c.countAfter);
        const size_t heardBefore = s_PowerUpEvents.size();
        ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({c.command}); }));
        EXPECT_EQ(c.countAfter, Cobblecart::GameProgress::GetCounter(c.powerUp));
        EXPECT_EQ(c.onAfter, machine->HasPowerUp(c.powerUp));
        EXPECT_EQ(c.offered, shop->get_gameObject()->get_activeSelf());
        // Closed, the shop brings the level's screens back.
        ASSERT_TRUE(s_Harness->Step([&] { shop->Close(); }));
        ASSERT_EQ(heardBefore + (c.heard ? 1 : 0), s_PowerUpEvents.size());
        if (c.heard)
        {
            EXPECT_EQ(std::make_tuple(c.powerUp, c.countAfter, c.onAfter), s_PowerUpEvents.back());
        }
    }
    // The magnet is the core component and the turbo charge the boost. The machine's boost is
    // not the rewarded video's: the coin doubler stays as the video left it.
    const bool doublerBefore = Cobblecart::Cooldown::get_IsActive();
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandPowerUpA});
        Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandPowerUpC});
    }));
    EXPECT_TRUE(machine->get_CoreComponentEnabled());
    EXPECT_TRUE(machine->get_BoostActive());
    EXPECT_EQ(doublerBefore, Cobblecart::Cooldown::get_IsActive());
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandPowerUpA});
        Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandPowerUpC});
    }));
    EXPECT_FALSE(machine->get_CoreComponentEnabled());
    EXPECT_FALSE(machine->get_BoostActive());
    ListenPowerUp<0>(false), ListenPowerUp<1>(false), ListenPowerUp<2>(false), ListenPowerUp<3>(false);
    for (int i = 0; i < 4; ++i)
        Cobblecart::GameProgress::SetCounter(i, before[i]);
}

// After a run the building grid can be set down where it fits the terrain: beside the running
// machine's part of type 10, just above the ground below it, on a shift the grid allows.
TEST_F(GameFlowCommandsStartup, TheBuildingGridIsSetDownOnTheGroundBelowTheRunningMachine)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    Solution solution;
    ASSERT_TRUE(PlaceStoredSolution(level, solution));
    ASSERT_TRUE(RunToGoal(level, solution, 2400));
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::ContraptionController* first = level->GetGameModeValueA();
        Cobblecart::ContraptionController* second = level->GetGameModeValueB();
        ASSERT_NE(nullptr, first);
        ASSERT_NE(nullptr, second);
        Cobblecart::BasePart* building = first->FindPartOfType10();
        Cobblecart::BasePart* running = second->FindPartOfType10();
        ASSERT_NE(nullptr, building);
        ASSERT_NE(nullptr, running);
        const ZizavEngine::Vector3 p = running->get_transform()->get_position();
        const float dx = p.x - building->get_transform()->get_localPosition().x;
        const std::int32_t layer = ZizavEngine::LayerMask::NameToLayer(System::String::New(Manifest::Level::kPlaceOnGroundLayer));
        ZizavEngine::RaycastHit hit {};
        ASSERT_TRUE(ZizavEngine::Physics::Raycast(p, ZizavEngine::Vector3 {0.0f, -1.0f, 0.0f}, &hit, 100.0f, 1 << layer));
        level->PlaceOnGround();
        const ZizavEngine::Vector3 at = first->get_transform()->get_position();
        EXPECT_NEAR(p.y - hit.get_distance() + 1.1f, at.y, 0.001f);
        EXPECT_EQ(0.0f, at.z);
        const float shift = at.x - dx;
        EXPECT_NEAR(std::round(shift), shift, 0.001f);
        EXPECT_GE(shift, float(level->get_GridMinColumn()));
        EXPECT_LE(shift, float(level->get_GridMaxColumn()));
    }));
}

// The game-mode selector chooses the cake race only for a level the catalogue's race table lists.
TEST_F(GameFlowCommandsStartup, TheSelectorStartsTheCakeRaceOnlyInALevelWithARace)
{
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(4);
    ASSERT_NE(nullptr, flow);
    Cobblecart::LevelCatalog* catalog = flow->get_LevelData();
    ASSERT_NE(nullptr, catalog);
    Cobblecart::CakeRaceTrackSet* saved = catalog->cakeRaceTracks;
    const std::int32_t selector = Cobblecart::LevelManager::get_GameModeSelector();
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* races = plat::do2rur::As<Cobblecart::CakeRaceTrackSet>(ZizavEngine::ScriptableObject::CreateInstance(Cobblecart::TypeOfClass<Cobblecart::CakeRaceTrackSet>()));
        races->Tracks = plat::do2rur::NewArray<Cobblecart::CakeRaceInfo*>(1);
        (*races->Tracks)[0] = plat::do2rur::New<Cobblecart::CakeRaceInfo>();
        (*races->Tracks)[0]->Ctor(0, 2, 0);
        catalog->cakeRaceTracks = races;
    }));
    const struct
    {
        std::int32_t selector;
        int level;
        bool race;
    } cases[] = {{1, 2, true}, {1, 3, false}, {0, 2, false}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::LevelManager::set_GameModeSelector(c.selector); }));
        Cobblecart::LevelManager* level = LoadLevel(c.level);
        ASSERT_NE(nullptr, level) << c.level;
        EXPECT_EQ(c.race, plat::do2rur::As<Cobblecart::CakeRaceMode>(level->get_GameMode()) != nullptr) << c.selector << " " << c.level;
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::LevelManager::set_GameModeSelector(selector);
        catalog->cakeRaceTracks = saved;
    }));
}

// The pause dialog opens with its swell while the game's clock stands still: it carries a real-time
// player for its opening clip, which ends at full size within the clip's length of real time.
TEST_F(GameFlowCommandsStartup, ThePauseDialogSwellsOpenOnRealTimeWhileTheGameIsPaused)
{
    if (CurrentLevel() == nullptr)
    {
        ASSERT_NE(nullptr, OpenLevelScene());
    }
    Cobblecart::LevelManager* level = LoadLevel(1);
    ASSERT_NE(nullptr, level);
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandPause}); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(0.0f, ZizavEngine::Time::get_timeScale());
    Cobblecart::Dialog* dialog = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<Cobblecart::Dialog>());
        for (std::int32_t i = 0; found != nullptr && i < found->Length(); ++i)
            if (auto* one = plat::do2rur::As<Cobblecart::Dialog>((*found)[i]); one != nullptr && Text(one->get_gameObject()->get_name()) == Manifest::Screens::kPauseDialog)
                dialog = one;
    }));
    ASSERT_NE(nullptr, dialog);
    ASSERT_TRUE(dialog->get_gameObject()->get_activeInHierarchy());
    ZizavEngine::Animation* swell = Cobblecart::GetComponentOf<ZizavEngine::Animation>(dialog->get_gameObject());
    ASSERT_NE(nullptr, swell);
    // Two frames in, it is still swelling from its small start.
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_LT(dialog->get_transform()->get_localScale().x, 0.95f); }));
    // A clip's length of real time later it stands at full size.
    const float length = Manifest::Screens::kDialogOpenLength;
    float start = 0.0f, now = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] { start = now = ZizavEngine::Time::get_unscaledTime(); }));
    for (int frame = 0; frame < 2000 && now - start < length + 0.1f; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1) && s_Harness->Step([&] { now = ZizavEngine::Time::get_unscaledTime(); }));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_EQ(0.0f, ZizavEngine::Time::get_timeScale());
        const ZizavEngine::Vector3 size = dialog->get_transform()->get_localScale();
        EXPECT_NEAR(1.0f, size.x, 1e-3f);
        EXPECT_NEAR(1.0f, size.y, 1e-3f);
        EXPECT_FALSE(swell->get_isPlaying());
        Cobblecart::RealtimeAnimation* player = Cobblecart::GetComponentOf<Cobblecart::RealtimeAnimation>(dialog->get_gameObject());
        ASSERT_NE(nullptr, player);
        EXPECT_EQ(swell, player->animation);
    }));
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandResume}); }) && s_Harness->Frames(2));
    EXPECT_EQ(1.0f, ZizavEngine::Time::get_timeScale());
}

// The cog at the pause dialog's banner turns on real time while the game's clock stands still, at
// its spinner's speed, about the view axis.
TEST_F(GameFlowCommandsStartup, ThePauseDialogsCogTurnsOnRealTimeWhileTheGameIsPaused)
{
    if (CurrentLevel() == nullptr)
    {
        ASSERT_NE(nullptr, OpenLevelScene());
    }
    Cobblecart::LevelManager* level = LoadLevel(1);
    ASSERT_NE(nullptr, level);
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandPause}); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ZizavEngine::Transform* cog = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<Cobblecart::Dialog>());
        for (std::int32_t i = 0; found != nullptr && i < found->Length(); ++i)
            if (auto* one = plat::do2rur::As<Cobblecart::Dialog>((*found)[i]); one != nullptr && Text(one->get_gameObject()->get_name()) == Manifest::Screens::kPauseDialog)
                cog = one->get_transform()->Find(System::String::New(Manifest::PauseCog::kObject));
    }));
    ASSERT_NE(nullptr, cog) << "the pause dialog carries its cog";
    ASSERT_TRUE(cog->get_gameObject()->get_activeInHierarchy());
    auto* spinner = Cobblecart::GetComponentOf<Cobblecart::RealTimeSpinner>(cog->get_gameObject());
    ASSERT_NE(nullptr, spinner);
    EXPECT_EQ(Manifest::PauseCog::kDegreesPerSecond, spinner->degreesPerSecond);
    auto* look = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(cog->get_gameObject());
    ASSERT_NE(nullptr, look);
    EXPECT_NE(nullptr, look->get_sprite()) << "a drawn cog";
    // Its turn about the view axis, frame by frame, over half a second of real time.
    const auto angle = [&] {
        const ZizavEngine::Quaternion q = cog->get_localRotation();
        return 2.0f * std::atan2(q.z, q.w) * ZizavEngine::Mathf::Rad2Deg;
    };
    float turned = 0.0f, last = 0.0f, start = 0.0f, now = 0.0f, firstTurn = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] {
        last = angle();
        start = now = ZizavEngine::Time::get_realtimeSinceStartup();
        firstTurn = spinner->lastRealTime;
    }));
    for (int frame = 0; frame < 2000 && now - start < 0.5f; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1) && s_Harness->Step([&] {
            const float a = angle();
            turned += std::remainder(a - last, 360.0f);
            last = a;
            now = ZizavEngine::Time::get_realtimeSinceStartup();
            EXPECT_EQ(0.0f, ZizavEngine::Time::get_timeScale());
            EXPECT_NEAR(0.0f, cog->get_localRotation().x, 1e-4f);
            EXPECT_NEAR(0.0f, cog->get_localRotation().y, 1e-4f);
        }));
    // Turned towards the view axis (0, 0, -1) by its speed times the real time between its first
    // and last turn of the half second.
    EXPECT_LT(turned, 0.0f);
    EXPECT_GE(now - start, 0.5f);
    EXPECT_NEAR(Manifest::PauseCog::kDegreesPerSecond * (spinner->lastRealTime - firstTurn), -turned, 0.5f);
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandResume}); }) && s_Harness->Frames(2));
    EXPECT_EQ(1.0f, ZizavEngine::Time::get_timeScale());
}

// The flow spawns the prefab the progress store names at (0, 0, 10); without a name, or with one
// no prefab has, the default stands in, and the data set holds none: nothing is made.
TEST_F(GameFlowCommandsStartup, TheSelectedPrefabIsSpawnedTenUnitsAheadAndNothingWithoutOne)
{
    namespace Flow = Manifest::Flow;
    Cobblecart::LevelFlowManager* flow = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetStoredInstance();
    ASSERT_NE(nullptr, flow);
    const std::string named = std::string(Manifest::CarrierCreature::kResource).substr(std::string(Flow::kSelectedPrefabPath).size());
    ASSERT_EQ(std::string(Flow::kSelectedPrefabPath) + named, Manifest::CarrierCreature::kResource);
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetString(Flow::kSelectedPrefabKey, named);
        ZizavEngine::GameObject* made = flow->SpawnSelectedPrefab();
        ASSERT_NE(nullptr, made);
        const ZizavEngine::Vector3 at = made->get_transform()->get_position();
        EXPECT_EQ(0.0f, at.x);
        EXPECT_EQ(0.0f, at.y);
        EXPECT_EQ(10.0f, at.z);
        ZizavEngine::Object::Destroy(made);
        for (const char* key : {"NoSuchPrefab", ""})
        {
            Cobblecart::GameProgress::SetString(Flow::kSelectedPrefabKey, key);
            EXPECT_EQ(nullptr, flow->SpawnSelectedPrefab()) << key;
        }
        Cobblecart::GameProgress::DeleteKey(Flow::kSelectedPrefabKey);
    }));
}

// A resume request is never the state entered: from building it stays building, from a paused
// run it is the run again, and once the goal is reached it is the goal.
TEST_F(GameFlowCommandsStartup, AResumeRequestEntersBuildingTheRunOrTheGoalButNeverItself)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    Solution solution;
    ASSERT_TRUE(PlaceStoredSolution(level, solution));
    std::vector<std::int32_t> entered;
    ASSERT_TRUE(s_Harness->Step([&] {
        level->SetGameState(Cobblecart::GameState::ResumeRunning);
        entered.push_back(level->get_GameState());
        Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandPlay});
        entered.push_back(level->get_GameState());
        level->SetGameState(Cobblecart::GameState::PausedWhileRunning);
        level->SetGameState(Cobblecart::GameState::ResumeRunning);
        entered.push_back(level->get_GameState());
        level->SetGameState(Cobblecart::GameState::ResumeRunning);
        entered.push_back(level->get_GameState());
        level->set_GoalReachedFlag(true);
        level->SetGameState(Cobblecart::GameState::PausedWhileRunning);
        level->SetGameState(Cobblecart::GameState::ResumeRunning);
        entered.push_back(level->get_GameState());
    }));
    const std::vector<std::int32_t> expected {Cobblecart::GameState::Building, Cobblecart::GameState::Running, Cobblecart::GameState::Running,
        Cobblecart::GameState::Running, Cobblecart::GameState::GoalReached};
    EXPECT_EQ(expected, entered);
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandBuild}); }));
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    ASSERT_TRUE(s_Harness->Frames(2));
}

// Without a touch the intro's hold ends in the first frame its clock has passed its length,
// not at the length itself; in the camera's flight that follows the clock runs on but never
// ends anything: the camera does.
TEST_F(GameFlowCommandsStartup, TheIntroHoldEndsOnlyPastItsLengthAndItsFlightIsNeverEndedByTheClock)
{
    if (CurrentLevel() == nullptr)
    {
        ASSERT_NE(nullptr, OpenLevelScene());
    }
    Cobblecart::LevelManager* level = CurrentLevel();
    ASSERT_NE(nullptr, level);
    ASSERT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    ASSERT_NE(nullptr, Cobblecart::LevelCamera::Current());
    ASSERT_TRUE(s_Harness->Step([&] {
        const float speed = level->introSpeed;
        // The clock stands while the hold is probed, whatever the frame's time.
        level->introSpeed = 0.0f;
        level->gameState = Cobblecart::GameState::Intro;
        level->introTime = level->introDuration;
        level->Update();
        EXPECT_EQ(Cobblecart::GameState::Intro, level->get_GameState());
        level->introTime = level->introDuration + 0.001f;
        level->Update();
        EXPECT_EQ(Cobblecart::GameState::IntroTransition, level->get_GameState());
        level->introSpeed = 1.0f;
        const float before = level->introTime;
        for (int frame = 0; frame < 3; ++frame)
            level->Update();
        EXPECT_EQ(Cobblecart::GameState::IntroTransition, level->get_GameState());
        EXPECT_NEAR(before + 3.0f * ZizavEngine::Time::get_deltaTime(), level->introTime, 1e-5f);
        EXPECT_GT(ZizavEngine::Time::get_deltaTime(), 0.0f);
        level->introSpeed = speed;
        level->SetGameState(Cobblecart::GameState::Building);
    }));
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    ASSERT_TRUE(s_Harness->Frames(2));
}
} // namespace
} // namespace game_flow_commands_startup_tests
