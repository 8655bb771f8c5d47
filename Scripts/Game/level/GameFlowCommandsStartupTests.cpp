// The level's commands on the player and the default data set: game states, the pause and the
// dialogs' keys, the place names of each level source, the star milestones, the objective and
// side views, the interstitial between levels, the episode's own music and achievements, and the
// menu command's one-time prompt.
#include "Scripts/Game/testing/GameFlowTesting.h"
#include "Scripts/Game/contraption/GridPart.h"
#include "Scripts/Game/achievements/AchievementThresholdTable.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/TextRenderingModule.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/ads/LevelInterstitial.h"
#include "Content/Manifest/CakeRace.h"
#include "Content/Manifest/CarrierCreature.h"
#include "Content/Manifest/Flow.h"
#include "Content/Manifest/FollowUp.h"
#include "Content/Manifest/Audio.h"
#include "Content/Manifest/Progress.h"
#include "Scripts/Game/common/KeyedEntries.h"
#include "Content/Manifest/LevelOverlay.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/PhysicsModule.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/TouchInputController.h"
#include "Scripts/Game/content/AssetBundleCache.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/level/LevelCommandGate.h"
#include "Scripts/Game/level/LoadingScreen.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/race/CakeRaceMode.h"
#include "Scripts/Game/race/CakeRaceTracks.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/level/GameStateScreens.h"
#include "Scripts/Game/level/LevelCatalog.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/shop/ShopPanel.h"
#include "Scripts/Game/progress/RemoteTunedValue.h"
#include "Scripts/Engine/AnimationModule.h"
#include "Scripts/Engine/AudioModule.h"
#include "Scripts/Engine/ParticleSystemModule.h"
#include "Scripts/Game/common/TransformSearch.h"
#include "Content/Manifest/Story.h"
#include "Content/Manifest/Text.h"
#include "Scripts/Game/scene/SmallSceneBehaviours.h"
#include "Scripts/Game/screens/SceneBehaviours.h"
#include "Scripts/Game/ui/Dialog.h"
#include "Content/Manifest/Screens.h"
#include "Content/Manifest/PauseCog.h"
#include "Scripts/Game/ui/RealTimeSpinner.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/SpriteRenderer.h"

#include <cmath>
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/ui/LevelSelectScreen.h"
#include "Scripts/Game/ui/MethodInvocation.h"
#include "Scripts/Game/ui/PageDot.h"
#include "Scripts/Game/ui/TwoStateView.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/level/LevelFinish.h"

#include <functional>

namespace game_flow_commands_startup_tests
{
namespace
{
using namespace flow_testing;

// The level's commands and what follows them, on the flow suite's booted player.
class GameFlowCommandsStartup : public GameFlowStartup
{
protected:
    // Two of its tests read a picture off frames they draw (DrawnFrames); the rest look at the
    // game's objects.
    static void SetUpTestSuite()
    {
        s_Undrawn = true;
        GameFlowStartup::SetUpTestSuite();
    }
    static ZizavEngine::Transform* FollowUpChild(Cobblecart::LevelCompleteScreen* screen, const char* name)
    {
        ZizavEngine::Transform* root = screen->get_transform()->Find(System::String::New(Manifest::FollowUp::kRoot));
        return root != nullptr ? Cobblecart::TransformSearch::FindDeepChild(root, System::String::New(name)) : nullptr;
    }
    static Cobblecart::TwoStateView* FollowUpView(Cobblecart::LevelCompleteScreen* screen, const char* name)
    {
        ZizavEngine::Transform* place = FollowUpChild(screen, name);
        return place != nullptr ? Cobblecart::GetComponentOf<Cobblecart::TwoStateView>(place->get_gameObject()) : nullptr;
    }
    static bool Shows(Cobblecart::TwoStateView* view) { return view != nullptr && view->defaultObject->get_activeSelf(); }
    // The playing copies of one of the scene root's command sounds (each sound has a clip of its
    // own); -1 without the sound.
    static int PlayingCopies(ZizavEngine::AudioSource* Cobblecart::SharedContent::*sound)
    {
        int count = -1;
        EXPECT_TRUE(s_Harness->Step([&] {
            Cobblecart::LevelCatalog* root = Cobblecart::GameMode::GetSceneRoot();
            ZizavEngine::AudioSource* prefab = root != nullptr ? root->SharedSound(sound) : nullptr;
            if (!Cobblecart::IsAlive(prefab))
                return;
            count = 0;
            plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<ZizavEngine::AudioSource>());
            for (std::int32_t i = 0; found != nullptr && i < found->Length(); ++i)
                if (auto* source = plat::do2rur::As<ZizavEngine::AudioSource>((*found)[i]); source != prefab && source->get_clip() == prefab->get_clip() && source->get_isPlaying())
                    ++count;
        }));
        return count;
    }
    // The level from its stored solution to the goal and the results screen's buttons, with a
    // look at the screen each frame from its first one: its follow-up panels open before the
    // buttons come in.
    // Loads the named level from the flow, waits for its build screen and places its stored
    // solution there.
    static void BuildStoredSolution(const char* name, Cobblecart::LevelManager*& level)
    {
        Cobblecart::LevelManager* before = CurrentLevel();
        bool asked = false;
        ASSERT_TRUE(s_Harness->Step([&] { asked = Flow()->LoadLevelByName(System::String::New(name)); }));
        ASSERT_TRUE(asked);
        level = WaitForBuilding(before);
        ASSERT_NE(nullptr, level);
        Solution solution;
        std::string error;
        ASSERT_TRUE(ReadSolution(DataFolder(), name, solution, error)) << error;
        ASSERT_TRUE(PlaceSolution(level, solution));
    }
    static Cobblecart::LevelCompleteScreen* FinishLevelWatching(Cobblecart::LevelManager* level, const std::function<void(Cobblecart::LevelCompleteScreen*)>& look)
    {
        Solution solution;
        std::string error;
        EXPECT_TRUE(ReadSolution(DataFolder(), Text(level->GetLevelName()), solution, error)) << error;
        EXPECT_TRUE(PlaceSolution(level, solution));
        EXPECT_TRUE(RunToGoal(level, solution, 2400));
        for (int frame = 0; frame < 1200; ++frame)
        {
            Cobblecart::LevelCompleteScreen* screen = Cobblecart::LevelFinish::Of(level)->GetCompleteScreen();
            if (screen != nullptr)
                look(screen);
            if (screen != nullptr && screen->get_ButtonsShown())
                return screen;
            if (!s_Harness->Frames(1))
                return nullptr;
        }
        return nullptr;
    }
    static bool RatingOn(Cobblecart::LevelCompleteScreen* screen)
    {
        ZizavEngine::Transform* rosette = Cobblecart::TransformSearch::FindDeepChild(screen->get_transform(), System::String::New(Manifest::LevelOverlay::kRatingBackground));
        auto* renderer = rosette != nullptr ? Cobblecart::GetComponentOf<ZizavEngine::Renderer>(rosette->get_gameObject()) : nullptr;
        return renderer != nullptr && renderer->get_enabled();
    }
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

TEST_F(GameFlowCommandsStartup, TheFlowNamesThePlaceOfEachLevelSourceAndALevelAfterASceneFollowsThatScene)
{
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    // A scene first, then the level: the flow loads the level once that scene has loaded.
    // The load starts a frame after the ask: the level found is the one it builds.
    Cobblecart::LevelManager* levelBefore = CurrentLevel();
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(flow->LoadLevelAfterScene(System::String::New(Manifest::Menus::kMainMenuScene), 3)); }));
    Cobblecart::LevelManager* level = WaitForBuilding(levelBefore);
    ASSERT_NE(nullptr, level);
    EXPECT_EQ(3, level->get_LevelIndex());
    EXPECT_EQ(Cobblecart::kFlowScene, flow->get_PreviousState());
    EXPECT_TRUE(flow->get_IsState4());
    // A player back from another app finds the level paused, and resumes it.
    ASSERT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    ASSERT_TRUE(s_Harness->ResignActive() && s_Harness->Frames(2) && s_Harness->BecomeActive() && s_Harness->Frames(2));
    EXPECT_EQ(Cobblecart::GameState::PausedWhileBuilding, level->get_GameState());
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandResume}); }));
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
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

TEST_F(GameFlowCommandsStartup, AStarMilestoneCountsOnlyWhenThisShowingsStarsCrossItsThreshold)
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
// The finish that brings the group's regular levels to the stars its bonus level needs: the
// bonus level's page comes in the rating's place, locked first, then open with the level's label,
// and its play button loads the bonus level.
TEST_F(GameFlowCommandsStartup, AFinishThatOpensTheBonusLevelShowsItsPageInTheRatingsPlaceAndItsButtonPlaysIt)
{
    namespace FollowUp = Manifest::FollowUp;
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    Cobblecart::EpisodeData* episode = flow->get_LevelData()->GetEpisode(0);
    ASSERT_NE(nullptr, episode->starRequirements);
    const int need = (*episode->starRequirements)[0];
    ASSERT_GE(need, 1);
    ASSERT_LE(need, 10);
    // One star short of the bonus level before the group's fourth level is finished.
    std::vector<std::pair<std::string, int>> saved;
    ASSERT_TRUE(s_Harness->Step([&] {
        int left = need - 1;
        for (int index = 0; index < 4; ++index)
        {
            const std::string name = Text(Cobblecart::LevelManager::GetLevelNameOf(0, index));
            saved.emplace_back(name, Cobblecart::GameProgress::GetStars(name));
            const int stars = index < 3 ? std::min(3, left) : 0;
            left -= stars;
            if (index < 3)
                Cobblecart::GameProgress::SetSuffixFlagA(name);
            else
                Cobblecart::GameProgress::SetInt(name + Manifest::Progress::kCompletedSuffix, 0);
            Cobblecart::GameProgress::SetStars(name, stars);
        }
    }));
    Cobblecart::LevelManager* level = LoadLevel(3);
    ASSERT_NE(nullptr, level);
    ASSERT_FALSE(flow->get_IsBonusLevelUnlocked());
    // The first completion also gives a part: the bonus level's page still has the stage.
    constexpr int kPartType = 9;
    ASSERT_TRUE(s_Harness->Step([&] {
        level->partRewards = plat::do2rur::NewArray<Cobblecart::PartReward*>(1);
        (*level->partRewards)[0] = plat::do2rur::New<Cobblecart::PartReward>();
        (*level->partRewards)[0]->partType = kPartType;
        (*level->partRewards)[0]->count = 1;
    }));
    const size_t followUpsBefore = NativeEvents(FollowUp::kFollowUpEvent).size();
    bool lockedFirst = false;
    bool chimed = false;
    bool openedFirst = false;
    Cobblecart::LevelCompleteScreen* screen = FinishLevelWatching(level, [&](Cobblecart::LevelCompleteScreen* shown) {
        Cobblecart::TwoStateView* watched = FollowUpView(shown, FollowUp::kBonusPages[2]);
        openedFirst = openedFirst || Shows(watched);
        lockedFirst = lockedFirst || (!openedFirst && watched != nullptr && watched->alternateObject->get_activeSelf());
        chimed = chimed || PlayingCopiesOf(FollowUp::kUnlockPanelSound) > 0;
    });
    ASSERT_NE(nullptr, screen);
    EXPECT_TRUE(screen->get_HasUnlockPanel());
    EXPECT_TRUE(Cobblecart::LevelManager::IsLevelOpen(0, 4));

    Cobblecart::TwoStateView* page = FollowUpView(screen, FollowUp::kBonusPages[2]);
    ASSERT_NE(nullptr, page);
    ASSERT_NE(nullptr, page->alternateObject);
    // The other episodes' pages stay hidden.
    for (const char* other : {FollowUp::kBonusPages[0], FollowUp::kBonusPages[1]})
    {
        Cobblecart::TwoStateView* view = FollowUpView(screen, other);
        ASSERT_NE(nullptr, view) << other;
        EXPECT_FALSE(view->defaultObject->get_activeSelf() || view->alternateObject->get_activeSelf()) << other;
    }
    for (int frame = 0; frame < 600 && !Shows(page); ++frame)
    {
        lockedFirst = lockedFirst || page->alternateObject->get_activeSelf();
        chimed = chimed || PlayingCopiesOf(FollowUp::kUnlockPanelSound) > 0;
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    ASSERT_TRUE(Shows(page));
    EXPECT_TRUE(lockedFirst);
    // The page opened with its chime.
    EXPECT_TRUE(chimed);
    EXPECT_EQ(kPartType, screen->get_UnlockedPartKey());
    EXPECT_FALSE(Shows(FollowUpView(screen, FollowUp::kPartView)));
    EXPECT_FALSE(page->alternateObject->get_activeSelf());
    // The page's label is the bonus level's, its title popped in, its decorations sway on.
    auto* label = Cobblecart::GetComponentOf<Cobblecart::LevelText>(
        Cobblecart::TransformSearch::FindDeepChild(page->get_transform(), System::String::New(FollowUp::kPageLabel))->get_gameObject());
    ASSERT_NE(nullptr, label);
    const std::string bonusLabel = Text(Cobblecart::EpisodeSelectionScreen::GetLevelLabel(4));
    EXPECT_EQ(bonusLabel, Text(label->text));
    ZizavEngine::Transform* title = Cobblecart::TransformSearch::FindDeepChild(page->get_transform(), System::String::New(FollowUp::kUnlockTitle));
    ASSERT_NE(nullptr, title);
    ASSERT_TRUE(s_Harness->Frames(30));
    EXPECT_NEAR(1.0f, title->get_localScale().x, 0.01f);
    for (const char* name : FollowUp::kDecorations)
    {
        ZizavEngine::Transform* decoration = Cobblecart::TransformSearch::FindDeepChild(page->get_transform(), System::String::New(name));
        ASSERT_NE(nullptr, decoration) << name;
        auto* sway = Cobblecart::GetComponentOf<ZizavEngine::Animation>(decoration->get_gameObject());
        ASSERT_NE(nullptr, sway) << name;
        EXPECT_TRUE(sway->IsPlaying(System::String::New(FollowUp::kSwayClip))) << name;
    }
    // The rating stays away, also when the flow shows the screen again.
    EXPECT_EQ(0, screen->get_RatingShown());
    EXPECT_FALSE(RatingOn(screen));
    ASSERT_TRUE(s_Harness->Step([&] { screen->ShowAgain(); }));
    {
        // The page's plate is read off the last of them.
        DrawnFrames drawn;
        ASSERT_TRUE(s_Harness->Frames(5));
    }
    EXPECT_EQ(0, screen->get_RatingShown());
    const std::vector<plat::AnalyticsClient::Event> followUps = NativeEvents(FollowUp::kFollowUpEvent, followUpsBefore);
    ASSERT_EQ(1u, followUps.size());
    EXPECT_EQ(Text(flow->GetEpisodeName()) + FollowUp::kSeparator + bonusLabel, followUps[0].parameters.at(FollowUp::kFollowUpKey));
    // On screen: the page's plate in its colour beside the play button.
    {
        const Camera* camera = LevelCamera();
        ASSERT_NE(nullptr, camera);
        const plat::CapturedFrame frame = plat::LastPresentedFrame();
        ASSERT_GT(frame.width, 0u);
        if (const char* shot = std::getenv("COBBLE_FLOW_SHOT"))
            plat::WritePNG(std::string(shot) + ".bonus.png", frame);
        const ZizavEngine::Vector3 centre = page->get_transform()->get_position();
        const uint32_t plate = PixelAt(frame, *camera, ZizavEngine::Vector3 {centre.x + 1.1f, centre.y - 0.9f, centre.z});
        EXPECT_GT(int((plate >> 24) & 0xFF), int((plate >> 8) & 0xFF) + 60) << std::hex << plate;
    }
    // Its play button, tapped, plays the bonus level.
    ZizavEngine::Transform* play = Cobblecart::TransformSearch::FindDeepChild(page->get_transform(), System::String::New(FollowUp::kPlayButton));
    ASSERT_NE(nullptr, play);
    const ZizavEngine::Vector3 at = play->get_position();
    ASSERT_TRUE(Tap(ScreenOf(at.x, at.y)));
    Cobblecart::LevelManager* bonus = WaitForBuilding(level);
    ASSERT_NE(nullptr, bonus);
    EXPECT_EQ(4, bonus->get_LevelIndex());
    ASSERT_TRUE(s_Harness->Step([&] {
        for (const auto& [name, stars] : saved)
            Cobblecart::GameProgress::SetStars(name, stars);
    }));
}

// A first completion's other follow-ups, one at a time in the rating's place: a star milestone
// before a part the level gives, a part before a new place; with none the rating shows.
TEST_F(GameFlowCommandsStartup, AMilestoneComesBeforeAPartAndAPartBeforeANewPlaceEachInTheRatingsPlace)
{
    namespace FollowUp = Manifest::FollowUp;
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(4);
    ASSERT_NE(nullptr, flow);
    const std::string first = Text(Cobblecart::LevelManager::GetLevelNameOf(0, 0));
    const char* groupKey = "followups.test";
    const char* placeKey = "followups.place";
    constexpr int kPartType = 7;
    Cobblecart::LevelCatalog* catalog = flow->get_LevelData();
    plat::do2rur::Array<Cobblecart::MilestoneGroup*>* savedGroups = catalog->milestoneGroups;
    Cobblecart::PlaceTable* savedPlaces = flow->placeTable;
    auto* group = plat::do2rur::New<Cobblecart::MilestoneGroup>();
    group->key = System::String::New(groupKey);
    group->title = System::String::New("Star Club");
    group->thresholds = plat::do2rur::NewArray<std::int32_t>(1);
    group->rewards = plat::do2rur::NewArray<std::int32_t>(1);
    (*group->rewards)[0] = 7;
    ASSERT_TRUE(s_Harness->Step([&] {
        catalog->milestoneGroups = plat::do2rur::NewArray<Cobblecart::MilestoneGroup*>(1);
        (*catalog->milestoneGroups)[0] = group;
    }));
    const struct
    {
        bool milestone;
        bool part;
        bool place;
        const char* shown;
    } cases[] = {
        {true, true, true, FollowUp::kMilestoneView},
        {false, true, true, FollowUp::kPartView},
        {false, false, true, FollowUp::kPlacePage},
        {false, false, false, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shown != nullptr ? c.shown : "the rating");
        // The level finished for the first time once more.
        ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameProgress::SetInt(first + Manifest::Progress::kCompletedSuffix, 0); }));
        Cobblecart::LevelManager* level = LoadLevel(0);
        ASSERT_NE(nullptr, level);
        const int partsBefore = Cobblecart::GameProgress::GetTypeCountA(std::to_string(kPartType));
        ASSERT_TRUE(s_Harness->Step([&] {
            // The milestone at the stars' total: the completion star reaches it.
            (*group->thresholds)[0] = Cobblecart::GameProgress::GetTotalStars() + Cobblecart::GameProgress::GetCounterL();
            Cobblecart::GameProgress::SetPrefixedBoolB(groupKey, c.milestone);
            level->partRewards = plat::do2rur::NewArray<Cobblecart::PartReward*>(c.part ? 1 : 0);
            if (c.part)
            {
                (*level->partRewards)[0] = plat::do2rur::New<Cobblecart::PartReward>();
                (*level->partRewards)[0]->partType = kPartType;
                (*level->partRewards)[0]->count = 2;
            }
            flow->placeTable = nullptr;
            if (c.place)
            {
                flow->placeTable = plat::do2rur::As<Cobblecart::PlaceTable>(ZizavEngine::ScriptableObject::CreateInstance(Cobblecart::TypeOfClass<Cobblecart::PlaceTable>()));
                flow->placeTable->entries = plat::do2rur::NewArray<Cobblecart::PlaceEntry*>(1);
                auto* entry = plat::do2rur::New<Cobblecart::PlaceEntry>();
                entry->name = flow->GetCurrentLevelName();
                entry->value = System::String::New(placeKey);
                (*flow->placeTable->entries)[0] = entry;
            }
            Cobblecart::GameProgress::SetPrefixedBool(placeKey, false);
        }));
        // The milestone's button gets the group's key: it starts with an empty argument, given as
        // the screen comes up, before any panel opens.
        Cobblecart::CallbackHolder* milestoneButton = nullptr;
        bool placeChimed = false;
        const char* views[3] = {FollowUp::kMilestoneView, FollowUp::kPartView, FollowUp::kPlacePage};
        Cobblecart::LevelCompleteScreen* screen = FinishLevelWatching(level, [&](Cobblecart::LevelCompleteScreen* shown) {
            if (milestoneButton == nullptr)
            {
                milestoneButton = Cobblecart::GetComponentOf<Cobblecart::CallbackHolder>(FollowUpChild(shown, FollowUp::kMilestoneButton)->get_gameObject());
                if (milestoneButton != nullptr)
                    milestoneButton->Invocation = plat::do2rur::New<Cobblecart::MethodInvocation>(static_cast<ZizavEngine::Component*>(shown), System::String::New(FollowUp::kPlayMethod), System::String::New(""));
            }
            placeChimed = placeChimed || PlayingCopiesOf(FollowUp::kPlacePanelSound) > 0;
        });
        ASSERT_NE(nullptr, screen);
        ASSERT_NE(nullptr, milestoneButton);
        const auto anyShown = [&] {
            bool shown = screen->get_RatingShown() > 0;
            for (const char* name : views)
                shown = shown || Shows(FollowUpView(screen, name));
            return shown;
        };
        for (int frame = 0; frame < 600 && !anyShown(); ++frame)
        {
            placeChimed = placeChimed || PlayingCopiesOf(FollowUp::kPlacePanelSound) > 0;
            ASSERT_TRUE(s_Harness->Frames(1));
        }
        // Only the new place's page opens with its chime.
        EXPECT_EQ(c.shown != nullptr && std::string(c.shown) == FollowUp::kPlacePage, placeChimed);
        ASSERT_TRUE(s_Harness->Frames(60));
        for (const char* name : views)
            EXPECT_EQ(c.shown != nullptr && std::string(c.shown) == name, Shows(FollowUpView(screen, name))) << name;
        EXPECT_EQ(c.shown == nullptr, screen->get_RatingShown() > 0);
        EXPECT_EQ(c.shown == nullptr, RatingOn(screen));
        EXPECT_EQ(c.part ? kPartType : 0, screen->get_UnlockedPartKey());
        EXPECT_EQ(partsBefore + (c.part ? 2 : 0), Cobblecart::GameProgress::GetTypeCountA(std::to_string(kPartType)));
        EXPECT_EQ(c.place, screen->get_HasPlacePanel());
        EXPECT_EQ(c.place, Cobblecart::GameProgress::GetPrefixedBool(placeKey));
        const auto valueOf = [&](const char* view) { return Text(FollowUpView(screen, view)->valueLabel->text); };
        if (c.milestone)
        {
            EXPECT_EQ("+7", valueOf(FollowUp::kMilestoneView));
            auto* title = Cobblecart::GetComponentOf<Cobblecart::LevelText>(FollowUpChild(screen, FollowUp::kMilestoneTitle)->get_gameObject());
            EXPECT_EQ("Star Club", Text(title->text));
            plat::do2rur::Array<Cobblecart::ParameterSlot*>* slots = milestoneButton->Invocation->RefreshParameters();
            ASSERT_EQ(1, slots->Length());
            EXPECT_EQ(groupKey, Text(plat::do2rur::As<System::String>((*slots)[0]->objectValue)));
        }
        else if (c.part)
            EXPECT_EQ(std::string(FollowUp::kPartPrefix) + std::to_string(kPartType), valueOf(FollowUp::kPartView));
        else if (c.place)
        {
            auto* placeButton = Cobblecart::GetComponentOf<Cobblecart::CallbackHolder>(FollowUpChild(screen, FollowUp::kPlaceButton)->get_gameObject());
            ASSERT_NE(nullptr, placeButton->Invocation);
            EXPECT_EQ(FollowUp::kPlaceHandler, Text(placeButton->Invocation->methodName));
            ZizavEngine::Transform* title = FollowUpChild(screen, FollowUp::kPlaceTitle);
            EXPECT_NEAR(1.0f, title->get_localScale().x, 0.01f);
        }
        // Shown again, the screen leaves the rating to a follow-up that had the stage.
        if (c.shown != nullptr)
        {
            ASSERT_TRUE(s_Harness->Step([&] { screen->ShowAgain(); }));
            ASSERT_TRUE(s_Harness->Frames(5));
            EXPECT_EQ(0, screen->get_RatingShown());
        }
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        catalog->milestoneGroups = savedGroups;
        flow->placeTable = savedPlaces;
        Cobblecart::GameProgress::SetPrefixedBoolB(groupKey, false);
    }));
}

// The button row's cutscene entry where the episode plays a cutscene after the level (the data
// set's episode names none: the test gives it an outro and the row its entry): hidden in a short
// episode and, while the eighth setting holds, until the level has three stars; otherwise it plays
// the outro, marks the cutscene offered and stands back once.
TEST_F(GameFlowCommandsStartup, TheCutsceneEntryOfTheButtonRowPlaysTheOutroOnlyInALongEpisodeAndWithTheStarsTheSettingAsks)
{
    namespace Episode = Manifest::Episode;
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    Cobblecart::EpisodeData* episode = flow->get_LevelData()->GetEpisode(0);
    const int count = episode->get_LevelCount();
    ASSERT_GE(count, 16);
    plat::do2rur::Array<Cobblecart::LevelRecord*>* allLevels = episode->levels;
    System::String* savedOutro = episode->outroSceneName;
    const bool savedFlag8 = Cobblecart::GameConfig::get_Settings()->Flag8;
    const char* outro = "FinaleScene";
    const std::string offered = std::string(outro) + Episode::kCutsceneSeenSuffix;
    // The screen's row with its cutscene entry, checked and gone within one frame.
    const auto showRow = [&](const std::function<void(Cobblecart::LevelCompleteScreen*, ZizavEngine::GameObject*)>& check) {
        return s_Harness->Step([&] {
            auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Row Screen"));
            Cobblecart::LevelCompleteScreen* screen = Cobblecart::AddComponentTo<Cobblecart::LevelCompleteScreen>(holder);
            screen->buttonsPanel = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Row"));
            auto* entry = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Episode::kNextEntries[1]));
            entry->get_transform()->SetParent(screen->buttonsPanel->get_transform(), false);
            Cobblecart::AddComponentTo<Cobblecart::CallbackHolder>(entry);
            check(screen, entry);
            ZizavEngine::Object::Destroy(screen->buttonsPanel);
            ZizavEngine::Object::Destroy(holder);
        });
    };

    // The last regular level of a ten-level episode: the cutscene follows, yet the entry hides.
    ASSERT_NE(nullptr, LoadLevel(8));
    ASSERT_TRUE(showRow([&](Cobblecart::LevelCompleteScreen* screen, ZizavEngine::GameObject* entry) {
        episode->levels = plat::do2rur::NewArray<Cobblecart::LevelRecord*>(10);
        for (int i = 0; i < 10; ++i)
            (*episode->levels)[i] = (*allLevels)[i];
        episode->outroSceneName = System::String::New(outro);
        flow->EnterEpisode(0);
        screen->SetupNextButtons();
        EXPECT_EQ(1, screen->get_NextMode());
        EXPECT_FALSE(entry->get_activeSelf());
        episode->levels = allLevels;
        flow->EnterEpisode(0);
    }));

    Cobblecart::LevelManager* level = LoadLevel(count - 2);
    ASSERT_NE(nullptr, level);
    const std::string name = Text(level->GetLevelName());
    const struct
    {
        bool flag8;
        int stars;
        bool shown;
    } cases[] = {{false, 1, true}, {true, 2, false}, {true, 3, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.flag8) + " " + std::to_string(c.stars));
        ASSERT_TRUE(showRow([&](Cobblecart::LevelCompleteScreen* screen, ZizavEngine::GameObject* entry) {
            Cobblecart::GameConfig::get_Settings()->Flag8 = c.flag8;
            Cobblecart::GameProgress::SetStars(name, c.stars);
            Cobblecart::GameProgress::SetInt(offered, 0);
            episode->outroSceneName = System::String::New(outro);
            flow->EnterEpisode(0);
            ASSERT_TRUE(flow->get_HasCutsceneAfterLevel());
            const float restZ = entry->get_transform()->get_position().z;
            // Shown twice, as the flow shows a finished screen again.
            screen->SetupNextButtons();
            screen->SetupNextButtons();
            EXPECT_EQ(1, screen->get_NextMode());
            EXPECT_EQ(c.shown, entry->get_activeSelf());
            EXPECT_EQ(c.shown ? 1 : 0, Cobblecart::GameProgress::GetInt(offered, 0));
            auto* button = Cobblecart::GetComponentOf<Cobblecart::CallbackHolder>(entry);
            ASSERT_NE(nullptr, button->Invocation);
            EXPECT_EQ(Episode::kOutroHandler, Text(button->Invocation->methodName));
            EXPECT_TRUE(button->Invocation->get_IsResolved());
            EXPECT_NEAR(c.shown ? restZ - 8.0f : restZ, entry->get_transform()->get_position().z, 1e-4f);
        }));
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameConfig::get_Settings()->Flag8 = savedFlag8;
        Cobblecart::GameProgress::SetStars(name, 3);
        episode->outroSceneName = savedOutro;
        flow->EnterEpisode(0);
    }));
}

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

TEST_F(GameFlowCommandsStartup, AnInterstitialBetweenLevelsHoldsTheNextLevelPausedUntilItClosesAndNotBeforeItsCooldown)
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
    const std::string placement = Cobblecart::LevelInterstitial::PlacementName();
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
    EXPECT_GE(Cobblecart::LevelInterstitial::NextAllowedTime(), 0.0);
    ASSERT_TRUE(s_Harness->Frames(5));

    // The next level shows it and waits in its intro, the game clock stopped, until it closes.
    level = startLevel(1);
    ASSERT_NE(nullptr, level);
    ASSERT_EQ(std::vector<std::string> {placement}, ads.shown);
    EXPECT_TRUE(level->get_AdPausePending());
    EXPECT_TRUE(Cobblecart::GameTime::get_IsPaused());
    ASSERT_TRUE(s_Harness->Frames(30));
    EXPECT_EQ(Cobblecart::GameState::Intro, level->get_GameState());
    // Another placement's closing is not the interstitial's.
    ASSERT_TRUE(s_Harness->Step([&] { ads.ReportState(Cobblecart::AdPlacements::kP2, 0); }));
    EXPECT_TRUE(Cobblecart::GameTime::get_IsPaused());
    ASSERT_TRUE(s_Harness->Step([&] { ads.ReportState(placement, 0); }));
    EXPECT_FALSE(level->get_AdPausePending());
    EXPECT_FALSE(Cobblecart::GameTime::get_IsPaused());
    // Shown, it scheduled the next one after its cool-down: the level after it shows none.
    EXPECT_GT(Cobblecart::LevelInterstitial::NextAllowedTime(), ZizavEngine::Time::get_realtimeSinceStartup() + 200.0);
    ASSERT_TRUE(s_Harness->Step([&] { ads.ReportState(placement, 3); }));
    level = startLevel(2);
    ASSERT_NE(nullptr, level);
    EXPECT_EQ(1u, ads.shown.size());
    EXPECT_FALSE(level->get_AdPausePending());
    EXPECT_FALSE(Cobblecart::GameTime::get_IsPaused());

    // Coming back from the background while an advertisement shows does not pause the level;
    // without one it does.
    ASSERT_TRUE(s_Harness->Step([&] {
        level->SetGameState(Cobblecart::GameState::Building);
        ads.ReportState(Cobblecart::AdPlacements::kP2, 1);
        level->OnAppPause(false);
    }));
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    // Nor while the panel host's panel is up.
    Cobblecart::PanelHost* host = Cobblecart::GenericSingleton<Cobblecart::PanelHost>::GetStoredInstance();
    ASSERT_NE(nullptr, host);
    ASSERT_TRUE(s_Harness->Step([&] {
        ads.ReportState(Cobblecart::AdPlacements::kP2, 0);
        ZizavEngine::GameObject* hostPanel = host->panelObject;
        host->panelObject = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("OpenPanel"));
        level->OnAppPause(false);
        ZizavEngine::Object::Destroy(host->panelObject);
        host->panelObject = hostPanel;
    }));
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    ASSERT_TRUE(s_Harness->Step([&] { level->OnAppPause(false); }));
    EXPECT_EQ(Cobblecart::GameState::PausedWhileBuilding, level->get_GameState());
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandResume}); }));
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());

    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::AdPlacements::set_Service(nullptr);
        config->Flag2 = interstitialsBefore;
    }));
}

// Outside the episodes the level's music is the shared content's default, which its reference
// gives only once resolved; an episode level keeps to its episode's.
TEST_F(GameFlowCommandsStartup, ALevelOutsideTheEpisodesTakesTheSharedContentsDefaultMusicOnceResolved)
{
    ASSERT_NE(nullptr, OpenLevelScene());
    Cobblecart::LevelFlowManager* flow = Flow();
    Cobblecart::SharedContent* shared = flow->get_LevelData()->sharedContent;
    ASSERT_NE(nullptr, shared);
    Cobblecart::AssetRef* savedA = shared->defaultMusicARef;
    Cobblecart::AssetRef* savedB = shared->defaultMusicBRef;
    ASSERT_TRUE(s_Harness->Step([&] {
        shared->defaultMusicARef = plat::do2rur::New<Cobblecart::AssetRef>(System::String::New(""),
            System::String::New((std::string(Manifest::Audio::kMusicResourcePrefix) + Manifest::Audio::kMenuTrack).c_str()));
        // A reference naming no track resolves to none.
        shared->defaultMusicBRef = plat::do2rur::New<Cobblecart::AssetRef>(System::String::New(""), System::String::New("NoSuchTrack"));
        flow->EnterCustomLevels();
        EXPECT_EQ(nullptr, flow->GetMusicA());
        shared->ResolveReferences();
        ZizavEngine::AudioSource* track = flow->GetMusicA();
        ASSERT_NE(nullptr, track);
        ASSERT_NE(nullptr, track->get_clip());
        EXPECT_EQ(Manifest::Audio::kMenuTrack, Text(track->get_clip()->get_name()));
        EXPECT_EQ(nullptr, flow->GetMusicB());
        flow->EnterSequenceLevels();
        EXPECT_EQ(track, flow->GetMusicA());
        flow->EnterEpisode(0);
        EXPECT_EQ(nullptr, flow->GetMusicA());
        shared->defaultMusicARef = savedA;
        shared->defaultMusicBRef = savedB;
        shared->ResolveReferences();
    }));
}

// The manager's wake resolves the shared content's references at once when the bundle cache is
// ready, and otherwise once the cache becomes ready.
TEST_F(GameFlowCommandsStartup, TheFlowsWakeResolvesTheSharedContentAtOnceOrOnceTheBundleCacheIsReady)
{
    ASSERT_NE(nullptr, OpenLevelScene());
    Cobblecart::LevelFlowManager* flow = Flow();
    Cobblecart::SharedContent* shared = flow->get_LevelData()->sharedContent;
    ASSERT_NE(nullptr, shared);
    Cobblecart::AssetRef* savedA = shared->defaultMusicARef;
    ASSERT_TRUE(s_Harness->Step([&] {
        using Cache = Cobblecart::AssetBundleCache;
        ASSERT_TRUE(Cache::get_IsReady());
        Cobblecart::AssetRef* menuTrack = plat::do2rur::New<Cobblecart::AssetRef>(System::String::New(""),
            System::String::New((std::string(Manifest::Audio::kMusicResourcePrefix) + Manifest::Audio::kMenuTrack).c_str()));
        flow->EnterCustomLevels();
        const auto unresolved = [&] {
            shared->defaultMusicARef = nullptr;
            shared->ResolveReferences();
            shared->defaultMusicARef = menuTrack;
            return flow->GetMusicA() == nullptr;
        };
        ASSERT_TRUE(unresolved());
        flow->Awake();
        EXPECT_NE(nullptr, flow->GetMusicA());

        ASSERT_TRUE(unresolved());
        Cache::MarkNotReady();
        flow->Awake();
        EXPECT_EQ(nullptr, flow->GetMusicA());
        Cache::MarkReady();
        ZizavEngine::AudioSource* track = flow->GetMusicA();
        ASSERT_NE(nullptr, track);
        ASSERT_NE(nullptr, track->get_clip());
        EXPECT_EQ(Manifest::Audio::kMenuTrack, Text(track->get_clip()->get_name()));
        shared->defaultMusicARef = savedA;
        shared->ResolveReferences();
    }));
}

TEST_F(GameFlowCommandsStartup, TheEpisodesOwnMusicPlaysInItsLevelsAndItsAchievementsFollowItsStars)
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
    // A reward just earned runs the coin doubler: every reward of the level counts twice.
    ZizavEngine::GameObject* doublerHolder = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::Cooldown* doubler = Cobblecart::GenericSingleton<Cobblecart::Cooldown>::GetStoredInstance();
        if (doubler == nullptr)
        {
            doublerHolder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Doubler"));
            doubler = Cobblecart::AddComponentTo<Cobblecart::Cooldown>(doublerHolder);
        }
        // The boost's length comes with the tuned tables; without them, the game's own.
        if (doubler->get_CooldownSeconds() <= 0)
            doubler->OnTableLoaded();
        doubler->OnRewardTime(true, static_cast<std::int32_t>(std::time(nullptr)));
    }));
    ASSERT_TRUE(Cobblecart::Cooldown::get_IsActive());
    Cobblecart::LevelCompleteScreen* screen = FinishLevel(level);
    ASSERT_NE(nullptr, screen);
    EXPECT_TRUE(screen->get_DoublerActive());
    int paid = 0;
    for (int k = 0; k < 3; ++k)
        paid += Cobblecart::GameProgress::IsIndexedStateBonus(Text(level->GetLevelName()), k) ? Episode::kRewardDefaults[k] : 0;
    EXPECT_GT(paid, 0);
    EXPECT_EQ(2 * paid, screen->get_CoinsEarned());
    if (doublerHolder != nullptr)
    {
        ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(doublerHolder); }));
    }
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
    {
        DrawnFrames drawn;
        ASSERT_TRUE(s_Harness->Frames(3));
    }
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

// The current level's prefab is the resource its record's asset path names, without the asset
// folder's prefix and the extension, when that prefab carries a level loader.
TEST_F(GameFlowCommandsStartup, TheCurrentLevelPrefabIsTheLoaderOfTheResourceItsRecordNames)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    ASSERT_TRUE(s_Harness->Step([&] {
        // The data set's levels are built in the level scene: their records name no prefab.
        EXPECT_EQ(nullptr, Flow()->GetCurrentLevelPrefab());
        Cobblecart::LevelRecord* record = Flow()->GetCurrentLevel();
        ASSERT_NE(nullptr, record);
        System::String* saved = record->assetPath;
        const std::string resource = Manifest::CakeRace::kCakeResource;
        auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(resource.c_str())));
        ASSERT_NE(nullptr, prefab);
        const std::string prefixed = std::string(Manifest::Flow::kAssetPathPrefix) + resource + ".prefab";
        record->assetPath = System::String::New(prefixed.c_str());
        // Without a loader on it the prefab is no level prefab.
        EXPECT_EQ(nullptr, Flow()->GetCurrentLevelPrefab());
        Cobblecart::LevelLoader* loader = Cobblecart::AddComponentTo<Cobblecart::LevelLoader>(prefab);
        EXPECT_EQ(loader, Flow()->GetCurrentLevelPrefab());
        // The prefix goes by its length; a path no longer than it names nothing.
        record->assetPath = System::String::New(("Assets/Other/xxxx" + resource).c_str());
        EXPECT_EQ(loader, Flow()->GetCurrentLevelPrefab());
        record->assetPath = System::String::New(Manifest::Flow::kAssetPathPrefix);
        EXPECT_EQ(nullptr, Flow()->GetCurrentLevelPrefab());
        record->assetPath = saved;
        ZizavEngine::Object::DestroyImmediate(loader, true);
    }));
}

// A level scene the flow did not ask for takes its source from its level's flags: a custom or
// sequence level the key of the first record of its list whose base name is the scene's name
// (kept when none is), any other level the episode level of its name.
TEST_F(GameFlowCommandsStartup, ALevelSceneFoundByItselfTakesItsSourceAndKeyFromItsLevelsFlags)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelManager* level = CurrentLevel();
    ASSERT_NE(nullptr, level);
    Cobblecart::LevelCatalog* catalog = Flow()->get_LevelData();
    ASSERT_NE(nullptr, catalog);
    const bool savedCustom = level->isCustomLevel, savedSequence = level->isSequenceLevel;
    plat::do2rur::Array<Cobblecart::LevelRecord*>* savedCustomLevels = catalog->customLevels;
    plat::do2rur::Array<Cobblecart::LevelRecord*>* savedSequenceLevels = catalog->sequenceLevels;
    const auto records = [](const std::string& prefix, const std::string& scene) {
        auto* list = plat::do2rur::NewArray<Cobblecart::LevelRecord*>(3);
        const std::string bases[] = {"Elsewhere", scene, scene};
        for (std::int32_t i = 0; i < 3; ++i)
        {
            auto* record = plat::do2rur::New<Cobblecart::LevelRecord>();
            record->name = System::String::New((prefix + std::to_string(i)).c_str());
            record->assetPath = System::String::New((std::string(Manifest::Flow::kAssetPathPrefix) + "Levels/" + bases[i] + "_0" + std::to_string(i) + ".prefab").c_str());
            (*list)[i] = record;
        }
        return list;
    };
    const struct
    {
        bool custom, sequence, listed;
        Cobblecart::LevelSource mode;
        const char* key;
    } cases[] = {
        {true, false, true, Cobblecart::kSourceCustom, "C_1"},
        {true, true, true, Cobblecart::kSourceCustom, "C_1"},
        {false, true, true, Cobblecart::kSourceSequence, "S_1"},
        {true, false, false, Cobblecart::kSourceCustom, "C_kept"},
        {false, true, false, Cobblecart::kSourceSequence, "S_kept"},
        {false, false, true, Cobblecart::kSourceEpisode, nullptr},
    };
    for (const auto& c : cases)
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::LevelFlowManager* flow = Flow();
            const std::string scene = Text(ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name());
            catalog->customLevels = c.listed ? records("C_", scene) : plat::do2rur::NewArray<Cobblecart::LevelRecord*>(0);
            catalog->sequenceLevels = c.listed ? records("S_", scene) : plat::do2rur::NewArray<Cobblecart::LevelRecord*>(0);
            flow->EnterCustomLevels();
            flow->LoadCustomLevel(System::String::New("C_kept"));
            flow->LoadSequenceLevel(System::String::New("S_kept"));
            flow->EnterEpisode(0);
            level->isCustomLevel = c.custom;
            level->isSequenceLevel = c.sequence;
            flow->DetectLevelFromScene();
            const std::string label = std::to_string(c.custom) + " " + std::to_string(c.sequence) + " " + std::to_string(c.listed);
            EXPECT_EQ(c.mode, flow->get_Mode()) << label;
            EXPECT_TRUE(flow->get_IsState4()) << label;
            EXPECT_EQ(scene, Text(flow->GetCurrentSceneName())) << label;
            if (c.mode == Cobblecart::kSourceCustom)
            {
                EXPECT_EQ(c.key, Text(flow->get_CustomLevelKey())) << label;
            }
            if (c.mode == Cobblecart::kSourceSequence)
            {
                EXPECT_EQ(c.key, Text(flow->get_SequenceLevelKey())) << label;
            }
            if (c.key != nullptr)
            {
                EXPECT_EQ(c.key, Text(flow->GetCurrentLevelName())) << label;
            }
        }));
    ASSERT_TRUE(s_Harness->Step([&] {
        level->isCustomLevel = savedCustom;
        level->isSequenceLevel = savedSequence;
        catalog->customLevels = savedCustomLevels;
        catalog->sequenceLevels = savedSequenceLevels;
        Flow()->EnterEpisode(0);
    }));
}

// A sequence level from the results screen comes after the sequence levels' bundle; this player
// has no source for it (no content catalog, no data-folder file), and the wait for a bundle that
// cannot load ends at once instead of holding the level back for good.
TEST_F(GameFlowCommandsStartup, ASequenceLevelFromTheResultsScreenIsNotHeldBackByABundleThatCannotLoad)
{
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    System::String* bundle = System::String::New(Manifest::Flow::kSequenceBundle);
    // An earlier suite's content catalog may know the bundle: its file is taken away meanwhile.
    Cobblecart::ContentBundle* entry = Cobblecart::AssetBundleCache::Find(bundle);
    System::String* path = entry != nullptr ? entry->Path : nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        if (Cobblecart::AssetBundleCache::IsLoaded(bundle))
            Cobblecart::AssetBundleCache::Unload(bundle, false);
        if (entry != nullptr)
            entry->Path = System::String::New("");
    }));
    ASSERT_FALSE(Cobblecart::AssetBundleCache::HasSource(bundle));
    Cobblecart::LevelCatalog* catalog = flow->get_LevelData();
    ASSERT_NE(nullptr, catalog);
    plat::do2rur::Array<Cobblecart::LevelRecord*>* sequence = catalog->sequenceLevels;
    Cobblecart::LevelRecord* record = catalog->GetEpisode(0)->levels != nullptr ? (*catalog->GetEpisode(0)->levels)[0] : nullptr;
    ASSERT_NE(nullptr, record);
    ASSERT_TRUE(s_Harness->Step([&] {
        catalog->sequenceLevels = plat::do2rur::NewArray<Cobblecart::LevelRecord*>(1);
        (*catalog->sequenceLevels)[0] = record;
    }));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    Cobblecart::LevelCompleteScreen* screen = FinishLevel(level);
    ASSERT_NE(nullptr, screen);
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(screen->GoToSequenceLevel(record->name));
        // A second press while the first one waits starts nothing more.
        EXPECT_FALSE(screen->GoToSequenceLevel(record->name));
    }));
    Cobblecart::LevelManager* next = WaitForBuilding(level);
    ASSERT_NE(nullptr, next);
    EXPECT_FALSE(Cobblecart::AssetBundleCache::IsLoaded(bundle));
    EXPECT_EQ(Cobblecart::kSourceSequence, flow->get_Mode());
    EXPECT_EQ(Text(record->name), Text(flow->GetCurrentLevelName()));
    ASSERT_TRUE(s_Harness->Step([&] {
        catalog->sequenceLevels = sequence;
        flow->EnterEpisode(0);
        if (entry != nullptr)
            entry->Path = path;
    }));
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

// The results screen's shop button opens the shop only while the seventh switch offers it.
TEST_F(GameFlowCommandsStartup, TheResultsScreensShopButtonOpensTheShopOnlyWithTheSeventhSwitch)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    Cobblecart::LevelCompleteScreen* screen = FinishLevel(level);
    ASSERT_NE(nullptr, screen);
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameConfigData* config = Cobblecart::GameConfig::get_Settings();
        const bool flag7 = config->Flag7;
        config->Flag7 = false;
        EXPECT_FALSE(screen->OpenShop());
        config->Flag7 = true;
        EXPECT_EQ(Cobblecart::IsAlive(Cobblecart::GenericSingleton<Cobblecart::PanelHost>::GetStoredInstance()), screen->OpenShop());
        config->Flag7 = flag7;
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

// The loading screen stands two near planes before the tagged camera, at its recorded x, and
// follows the world origin as the camera sees it, turned as the camera is.
TEST_F(GameFlowCommandsStartup, TheLoadingScreenStandsBeforeTheTaggedCameraFollowingTheOriginInTheCamerasSpace)
{
    ASSERT_NE(nullptr, OpenLevelScene());
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::LoadingScreen* loading = Cobblecart::GenericSingleton<Cobblecart::LoadingScreen>::GetInstance();
        ASSERT_NE(nullptr, loading);
        ZizavEngine::Camera* camera = Cobblecart::CachedBehaviour::get_taggedCamera();
        ASSERT_NE(nullptr, camera);
        ZizavEngine::Transform* eye = camera->get_transform();
        const ZizavEngine::Quaternion turned = eye->get_rotation();
        const ZizavEngine::Vector3 saved = loading->get_transform()->get_position();
        for (const float roll : {0.0f, 30.0f, 90.0f})
        {
            eye->set_rotation(ZizavEngine::QuaternionMath::Euler(0.0f, 0.0f, roll));
            loading->PlaceAtCamera();
            const ZizavEngine::Vector3 at = loading->get_transform()->get_position();
            const ZizavEngine::Vector3 origin = eye->InverseTransformPoint(ZizavEngine::Vector3 {0, 0, 0});
            EXPECT_NEAR(loading->homePosition.x, at.x, 1e-4f) << roll;
            EXPECT_NEAR(loading->homePosition.y - origin.y, at.y, 1e-3f) << roll;
            EXPECT_NEAR(eye->get_position().z + 2.0f * camera->get_nearClipPlane(), at.z, 1e-4f) << roll;
        }
        eye->set_rotation(turned);
        loading->get_transform()->set_position(saved);
    }));
}

// A reload of the active scene keeps the scene's name in the progress store and loads it again
// in the flow's state; the loading screen moves before the camera only when the reload asks it
// to, and shows either way.
TEST_F(GameFlowCommandsStartup, AReloadOfTheActiveSceneKeepsItsNameAndPlacesTheLoadingScreenAtTheCameraOnlyWhenAsked)
{
    Cobblecart::LevelManager* level = OpenLevelScene();
    ASSERT_NE(nullptr, level);
    Cobblecart::LevelFlowManager* flow = Flow();
    ASSERT_NE(nullptr, flow);
    const ZizavEngine::Vector3 away {123.0f, 45.0f, 67.0f};
    for (const bool placeAtCamera : {false, true})
    {
        std::string active;
        std::int32_t state = -1;
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::LoadingScreen* loading = Cobblecart::GenericSingleton<Cobblecart::LoadingScreen>::GetInstance();
            ASSERT_NE(nullptr, loading);
            loading->get_transform()->set_position(away);
            active = Text(ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name());
            state = flow->get_State();
            Cobblecart::GameProgress::SetString(Manifest::Progress::kReloadedSceneKey, "");
            ASSERT_TRUE(flow->ReloadActiveScene(placeAtCamera));
            const ZizavEngine::Vector3 at = loading->get_transform()->get_position();
            EXPECT_EQ(!placeAtCamera, at.x == away.x && at.y == away.y && at.z == away.z) << placeAtCamera;
            EXPECT_TRUE(loading->get_IsShowing()) << placeAtCamera;
        }));
        EXPECT_EQ(active, Cobblecart::GameProgress::GetString(Manifest::Progress::kReloadedSceneKey, "")) << placeAtCamera;
        level = WaitForBuilding(level);
        ASSERT_NE(nullptr, level) << placeAtCamera;
        EXPECT_EQ(active, Text(ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name())) << placeAtCamera;
        EXPECT_EQ(state, flow->get_State()) << placeAtCamera;
    }
}

// The play command reports the machine's achievements as its run starts: a machine of as many
// parts as the parts achievement asks earns it then, before any finish. A machine its layout
// check refuses does not start.
TEST_F(GameFlowCommandsStartup, ThePlayCommandReportsTheMachinesAchievementsAsItsRunStarts)
{
    ASSERT_NE(nullptr, OpenLevelScene());
    // The level reports to the reporter the player keeps at the time.
    auto progress = [](System::String* of) {
        Cobblecart::AchievementReporter* reporter = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetStoredInstance();
        return reporter != nullptr ? reporter->GetProgress(of) : -1.0;
    };
    const Manifest::Achievements::PopAchievement& parts = Manifest::Achievements::kMachineAchievements[0];
    System::String* id = System::String::New(parts.id);
    Cobblecart::LevelManager* level = nullptr;
    ASSERT_NO_FATAL_FAILURE(BuildStoredSolution("Summit", level));
    const auto play = [&] { return s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send(Cobblecart::GameCommandEvent {Cobblecart::kCommandPlay}); }); };
    ASSERT_GE(level->get_Contraption()->GetPartCount(), parts.threshold);
    ASSERT_EQ(0.0, progress(id));
    ASSERT_EQ(0, PlayingCopies(&Cobblecart::SharedContent::playSound)) << "the data set's play sound";
    ASSERT_TRUE(play());
    EXPECT_EQ(Cobblecart::GameState::Running, level->get_GameState());
    EXPECT_EQ(100.0, progress(id));
    EXPECT_EQ(1, PlayingCopies(&Cobblecart::SharedContent::playSound)) << "a run from the build starts with its sound";
    // Resumed from the pause, the run carries on without it.
    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::GameState::PausedWhileRunning); }));
    ASSERT_TRUE(s_Harness->Frames(1, 2.0));
    ASSERT_EQ(0, PlayingCopies(&Cobblecart::SharedContent::playSound));
    ASSERT_TRUE(play());
    EXPECT_EQ(0, PlayingCopies(&Cobblecart::SharedContent::playSound));
    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::GameState::Building); }));
    // A machine the layout check refuses (it has no pilot) does not start on the command.
    ASSERT_TRUE(s_Harness->Frames(1, 2.0));
    ASSERT_TRUE(s_Harness->Step([&] { level->get_Contraption()->DestroyAllParts(); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(play());
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    EXPECT_EQ(0, PlayingCopies(&Cobblecart::SharedContent::playSound));
}

// The run's start reports a marker kind's achievement by the number of part types carrying the
// marker: types are counted once however many parts carry it, and a kind no part carries is not
// reported at all.
TEST_F(GameFlowCommandsStartup, MarkerAchievementsCountThePartTypesCarryingEachMarker)
{
    namespace Achievements = Manifest::Achievements;
    ASSERT_NE(nullptr, OpenLevelScene());
    Cobblecart::LevelManager* level = nullptr;
    ASSERT_NO_FATAL_FAILURE(BuildStoredSolution("Summit", level));
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    Cobblecart::AchievementReporter* reporter = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetStoredInstance();
    auto* table = Cobblecart::GenericSingleton<Cobblecart::AchievementThresholdTable>::GetInstance();
    ASSERT_NE(nullptr, reporter);
    ASSERT_NE(nullptr, table);
    std::int32_t thresholds[4] = {};
    ASSERT_TRUE(s_Harness->Step([&] {
        for (int k = 0; k < 4; ++k)
            thresholds[k] = table->GetThreshold(System::String::New(Achievements::kMachineAchievements[k + 1].id));
    }));
    // The machine's part types, with the parts of each.
    std::vector<std::pair<std::int32_t, std::vector<Cobblecart::BasePart*>>> types;
    for (std::int32_t i = 0; i < machine->GetPartCount(); ++i)
    {
        Cobblecart::BasePart* part = machine->GetPart(i);
        auto found = std::find_if(types.begin(), types.end(), [&](const auto& entry) { return entry.first == part->partType; });
        if (found == types.end())
            types.push_back({part->partType, {part}});
        else
            found->second.push_back(part);
    }
    std::sort(types.begin(), types.end(), [](const auto& a, const auto& b) { return a.second.size() > b.second.size(); });
    ASSERT_GE(types.size(), static_cast<std::size_t>(thresholds[0]));
    ASSERT_GE(types[0].second.size(), 2u) << "a type of several parts";
    ASSERT_GE(thresholds[1], 1);
    const auto tag = [](Cobblecart::BasePart* part, const char* marker) {
        part->tags = plat::do2rur::NewArray<System::String*>(1);
        (*part->tags)[0] = System::String::New(marker);
    };
    // Marker 0 on one part of each of as many types as its threshold; marker 1 on every part of
    // one type only; markers 2 and 3 on none.
    for (std::int32_t t = 0; t < thresholds[0]; ++t)
        tag(types[static_cast<std::size_t>(t)].second.back(), Achievements::kMachineMarkers[0]);
    for (std::size_t p = 0; p + 1 < types[0].second.size(); ++p)
        tag(types[0].second[p], Achievements::kMachineMarkers[1]);
    for (int k = 0; k < 4; ++k)
        ASSERT_EQ(0.0, reporter->GetProgress(System::String::New(Achievements::kMachineAchievements[k + 1].id))) << k;
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send(Cobblecart::GameCommandEvent {Cobblecart::kCommandPlay}); }));
    EXPECT_EQ(Cobblecart::GameState::Running, level->get_GameState());
    const double expected[4] = {100.0, thresholds[1] <= 1 ? 100.0 : 0.0, 0.0, 0.0};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(expected[k], reporter->GetProgress(System::String::New(Achievements::kMachineAchievements[k + 1].id))) << k;
    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::GameState::Building); }));
}

// A finished level's machine earns the rotor achievement only when rotors and its core (and
// parts of type 32) make up all of it, and the lone-core one only while its core has no part
// linked to it.
TEST_F(GameFlowCommandsStartup, TheFinishedMachinesAchievementsAskForRotorsOnlyAndACoreWithNothingLinked)
{
    namespace Achievements = Manifest::Achievements;
    ASSERT_NE(nullptr, OpenLevelScene());
    Cobblecart::LevelManager* level = nullptr;
    ASSERT_NO_FATAL_FAILURE(BuildStoredSolution("Summit", level));
    Cobblecart::ContraptionController* machine = level->GetGameModeValueA();
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* core = machine->FindPartOfType10();
    ASSERT_NE(nullptr, core);
    Cobblecart::BasePart* other = nullptr;
    for (std::int32_t i = 0; i < machine->GetPartCount() && other == nullptr; ++i)
        if (machine->GetPart(i) != core && machine->GetPart(i)->partType != Manifest::PartTypes::kRotor)
            other = machine->GetPart(i);
    ASSERT_NE(nullptr, other) << "a machine of more than rotors";
    Cobblecart::AchievementReporter* reporter = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetStoredInstance();
    ASSERT_NE(nullptr, reporter);
    const auto progress = [&](const char* id) { return reporter->GetProgress(System::String::New(id)); };
    ASSERT_EQ(0.0, progress(Achievements::kRotorMachine));
    ASSERT_EQ(0.0, progress(Achievements::kUnlinkedCore));
    // A part linked to the core: neither is earned by this machine.
    ASSERT_EQ(nullptr, core->get_LinkedPart()) << "the solution's core carries nothing";
    Cobblecart::GridPart* linked = &other->Grid();
    ASSERT_TRUE(s_Harness->Step([&] {
        core->Grid().linkedPart = linked;
        Cobblecart::LevelCompleteScreen::ReportMachineAchievements(machine);
    }));
    EXPECT_EQ(0.0, progress(Achievements::kRotorMachine));
    EXPECT_EQ(0.0, progress(Achievements::kUnlinkedCore));
    // Nothing linked, every other part a rotor: both.
    std::vector<std::pair<Cobblecart::BasePart*, std::int32_t>> types;
    ASSERT_TRUE(s_Harness->Step([&] {
        core->Grid().linkedPart = nullptr;
        for (std::int32_t i = 0; i < machine->GetPartCount(); ++i)
            if (Cobblecart::BasePart* part = machine->GetPart(i); part != core)
            {
                types.push_back({part, part->partType});
                part->partType = Manifest::PartTypes::kRotor;
            }
        Cobblecart::LevelCompleteScreen::ReportMachineAchievements(machine);
        for (const auto& [part, type] : types)
            part->partType = type;
    }));
    EXPECT_EQ(100.0, progress(Achievements::kRotorMachine));
    EXPECT_EQ(100.0, progress(Achievements::kUnlinkedCore));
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
}
