// The online services of the main menu on the player and the default data set: Game Center's
// achievement answers and sign-in, the ad boxes and rewarded video offers, the league dialog,
// its days, rows and results, and the social login.
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/testing/GameRewardsTesting.h"

#include "Content/Manifest/services/Leagues.h"
#include "Content/Manifest/services/Social.h"
#include "Platform/Testing/LocalHttpServer.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/Backend/Api/BackendClientApi.h"
#include "Scripts/Game/Backend/Client/BackendClientSettings.h"
#include "Scripts/Game/Backend/Client/BackendHttpTransport.h"
#include "Scripts/Game/level/ContextFlagManager.h"
#include "Scripts/Game/boot/ServerFunctions.h"

#include <httplib.h>
#include "Platform/Core/values/Json.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/counters/FlyToCounter.h"
#include "Scripts/Game/counters/ValueLabel.h"
#include "Scripts/Game/screens/SlotPanel.h"

namespace game_services_startup_tests
{
namespace
{
using namespace rewards_testing;

// The menu's online services, on the reward suite's booted player.
class GameServicesStartup : public GameRewardsStartup
{
};
// The completions of the plug-in's achievement answers, in order; plain values only.
std::vector<std::pair<int, bool>> s_AchievementCompletions;
// The number is a template argument because the callback receives only the result, so each
// instance is a separate function that knows which completion it stands for.
// AchievementCompleted<3>(false) appends the pair (3, false), which shows both the order and the
// result of the calls.
template<int N>
void AchievementCompleted(bool success)
{
    s_AchievementCompletions.emplace_back(N, success);
}

// Completions wait under an achievement's id and are released by the plug-in's answer text. That
// text is either the bare id, meaning success, or the id, a bar and a message, meaning failure.
// The test adds completions, sends answers that match nothing, then matching ones, and reads what
// ran from s_AchievementCompletions.
TEST_F(GameServicesStartup, ThePluginsAchievementAnswerCallsTheFirstWaitingCompletionOnceWithItsResult)
{
    using Cobblecart::GameCenterManager;
    // The list is file-level state that outlives a test, so it starts empty here; the size checks
    // below count from zero.
    s_AchievementCompletions.clear();
    ASSERT_TRUE(s_Harness->Step([] {
        GameCenterManager::AddPending("race_1", GameCenterManager::BoolCallback::Bind<&AchievementCompleted<1>>());
        GameCenterManager::AddPending("race_1", GameCenterManager::BoolCallback::Bind<&AchievementCompleted<2>>());
        GameCenterManager::AddPending("race_2", GameCenterManager::BoolCallback::Bind<&AchievementCompleted<3>>());
    }));
    // Three completions were added but two are pending: the second one for race_1 met an id that
    // was already waiting and was not kept. Its number, 2, never appears in the list below.
    EXPECT_EQ(2, GameCenterManager::get_PendingCount());
    // Never reported, or empty: nothing.
    ASSERT_TRUE(s_Harness->Step([] {
        // The last answer has an empty id in front of the bar. The text after the bar is a waiting
        // id, but only the part before it is matched, so race_1 must stay pending.
        for (const char* answer : {"other", "", "|race_1"})
            GameCenterManager::Answer(System::String::New(answer));
    }));
    EXPECT_TRUE(s_AchievementCompletions.empty());
    ASSERT_TRUE(s_Harness->Step([] {
        GameCenterManager::Answer(System::String::New("race_1"));
        // The text before the bar picks completion 3 and the presence of a message turns its
        // result into false, while the bare race_1 above gives completion 1 a true.
        GameCenterManager::Answer(System::String::New("race_2|The network is offline"));
    }));
    // A fatal check, because the next two lines index into the list and would read past its end if
    // a completion were missing.
    ASSERT_EQ(2u, s_AchievementCompletions.size());
    EXPECT_EQ(std::make_pair(1, true), s_AchievementCompletions[0]);
    EXPECT_EQ(std::make_pair(3, false), s_AchievementCompletions[1]);
    EXPECT_EQ(0, GameCenterManager::get_PendingCount());
    // A second answer finds nothing waiting.
    ASSERT_TRUE(s_Harness->Step([] { GameCenterManager::Answer(System::String::New("race_1")); }));
    // The first answer removed the race_1 entry, so the repeated one adds nothing. It also shows
    // that completion 2 was dropped and not queued behind completion 1.
    EXPECT_EQ(2u, s_AchievementCompletions.size());
}

int s_SignIns = 0;
int s_ScoreAnswers = 0;
void OnScoreReported(bool success)
{
    // The two weights let one sum tell the result and the number of answers: 1 is a single
    // success, 2 would be two successes, 100 a single failure. A failure also makes the sum
    // non-zero, so the loop that waits for an answer ends on it instead of running out.
    s_ScoreAnswers += success ? 1 : 100;
}
void OnGameCenterSignedIn(System::Object*, bool success)
{
    s_SignIns += success ? 1 : 0;
}

// The steps depend on each other. Progress is put into the store before the sign-in, the fake then
// holds the sign-in open while the signed-out behaviour is checked, and only FinishSignIn lets
// reports flow. The later index checks on Reported() rely on this order: the stored achievement is
// sent first and the one reported afterwards second.
TEST_F(GameServicesStartup, AchievementsReachGameCenterOnlySignedInAndStoredProgressIsResentAfterSignIn)
{
    using plat::gamekit::GameCenterFake;
    using plat::gamekit::LocalPlayerFake;
    const std::string stored = "cobblecart.achievement.storedWhileAway";
    const std::string later = "cobblecart.achievement.reportedLater";
    Cobblecart::GameCenterService* service = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // A store is made only when the booted player has none, so progress written here goes into
        // the same singleton that the last checks read back.
        if (Cobblecart::GenericSingleton<Cobblecart::AchievementStore>::GetInstance() == nullptr)
            Cobblecart::AddComponentTo<Cobblecart::AchievementStore>(NewObject("Achievements"));
        ASSERT_NE(nullptr, Cobblecart::GenericSingleton<Cobblecart::AchievementStore>::GetInstance());
        // 40 percent is written while signed out. The same identifier and value must be what the
        // platform receives after the sign-in, without another ReportProgress call for it.
        Cobblecart::GenericSingleton<Cobblecart::AchievementStore>::GetInstance()->SetProgress(stored, 40.0, false, false);
        // The data set's service, on the boot flow.
        service = Cobblecart::GameCenterService::get_Instance();
        ASSERT_NE(nullptr, service);
        EXPECT_EQ(Manifest::Social::kGameCenterObject, Text(service->get_gameObject()->get_name()));
        // The handler is a plain function, so it is registered with a null target. The removal at
        // the end of the test has to pass the same pair to take it off again.
        Cobblecart::GameCenterService::add_Authenticated(nullptr, &OnGameCenterSignedIn);
    }));
    // A fatal assertion inside the lambda leaves only the lambda, not the test, so the pointer is
    // checked again before the test body uses it.
    ASSERT_NE(nullptr, service);
    // The main menu's flow state started the sign-in; until it answers nothing is sent.
    for (int frame = 0; frame < 600 && LocalPlayerFake::AuthenticationsStarted() == 0; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(service->get_SignInStarted());
    EXPECT_EQ(1, LocalPlayerFake::AuthenticationsStarted());
    ASSERT_FALSE(Cobblecart::GameCenterService::get_IsAuthenticated());
    ASSERT_TRUE(s_Harness->Step([&] {
        // While signed out a report is not even queued, which is why the queue is still empty
        // right after the call.
        service->ReportProgress(later, 10.0);
        EXPECT_EQ(0, service->get_QueueCount());
    }));
    // Only the first record of the first menu's flow state started it: later ones do nothing.
    ASSERT_TRUE(s_Harness->Step([] {
        // The flow events are sent by hand to imitate the player moving through the menu again.
        // The 150 frames that follow give a wrongly repeated sign-in time to start before the
        // count is compared with 1.
        Cobblecart::TypedEvent<Cobblecart::FlowStateChangedEvent>::Send(Cobblecart::FlowStateChangedEvent {0, Cobblecart::kFlowSelection});
        Cobblecart::TypedEvent<Cobblecart::FlowStateChangedEvent>::Send(Cobblecart::FlowStateChangedEvent {0, Cobblecart::kFlowScreen1});
    }));
    ASSERT_TRUE(s_Harness->Frames(150));
    EXPECT_EQ(1, LocalPlayerFake::AuthenticationsStarted());
    ASSERT_TRUE(s_Harness->Step([] { LocalPlayerFake::FinishSignIn(true); }));
    // The wait comes before the frame: once the fake has delivered its completion, a single frame
    // is enough for the service to announce the sign-in to its listeners.
    GameCenterFake::WaitForCompletions();
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(1, s_SignIns);
    ASSERT_TRUE(Cobblecart::GameCenterService::get_IsAuthenticated());
    // The progress stored while signed out goes out after the sign-in, one report at a time.
    for (int frame = 0; frame < 20 && GameCenterFake::Reported().empty(); ++frame)
    {
        // Each round first lets the platform finish what is outstanding and then gives the game
        // one frame to act on it. The limit of 20 rounds turns a report that never comes into a
        // failed check instead of an endless loop.
        GameCenterFake::WaitForCompletions();
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    ASSERT_FALSE(GameCenterFake::Reported().empty());
    EXPECT_EQ(stored, GameCenterFake::Reported().back().identifier);
    EXPECT_EQ(40.0, GameCenterFake::Reported().back().percentComplete);

    // A completed achievement is kept at its highest value and announced once.
    ASSERT_TRUE(s_Harness->Step([&] {
        // The higher value goes first on purpose. The 30 that follows must not lower the kept 100,
        // which the store is asked for below.
        service->ReportProgress(later, 100.0);
        service->ReportProgress(later, 30.0);
    }));
    // Reports leave the queue one at a time, each needing its answer before the next, so the loop
    // alternates waiting and frames until the queue is empty.
    for (int frame = 0; frame < 40 && service->get_QueueCount() > 0; ++frame)
    {
        GameCenterFake::WaitForCompletions();
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    // Both reports were answered (the platform itself sends no lower value after a higher one).
    EXPECT_EQ(0, service->get_QueueCount());
    // This is a lower bound and not an exact count, since the 30 percent report may be left out by
    // the platform. The two that must be there are the stored 40 at index 0 and the 100 at index
    // 1.
    ASSERT_LE(2u, GameCenterFake::Reported().size());
    EXPECT_EQ(later, GameCenterFake::Reported()[1].identifier);
    EXPECT_EQ(100.0, GameCenterFake::Reported()[1].percentComplete);
    const Cobblecart::AchievementProgress kept = Cobblecart::GenericSingleton<Cobblecart::AchievementStore>::GetInstance()->GetProgress(later);
    EXPECT_EQ(100.0, kept.percent);
    // Reaching 100 percent also sets the announced mark in the store, which is what keeps the
    // achievement from being announced a second time.
    EXPECT_TRUE(kept.isAnnounced);

    // A score reaches the data set's leaderboard and its callback hears the answer.
    s_ScoreAnswers = 0;
    // The counter was reset just before, so the loop below ends on the first answer of either kind
    // and the comparison with 1 then accepts only a single success.
    ASSERT_TRUE(s_Harness->Step([&] { service->ReportScore(1234, Manifest::Social::kStarsLeaderboard, ZizavEngine::Events::ZizavAction<bool>::Bind<&OnScoreReported>()); }));
    for (int frame = 0; frame < 40 && s_ScoreAnswers == 0; ++frame)
    {
        GameCenterFake::WaitForCompletions();
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    EXPECT_EQ(1, s_ScoreAnswers);
    ASSERT_FALSE(GameCenterFake::ReportedScores().empty());
    EXPECT_EQ(Manifest::Social::kStarsLeaderboard, GameCenterFake::ReportedScores().back().leaderboardIdentifier);
    EXPECT_EQ(1234, GameCenterFake::ReportedScores().back().value);
    Cobblecart::GameCenterService::remove_Authenticated(nullptr, &OnGameCenterSignedIn);
}

// The ads service of the offers' tests, installed for one test.
struct OfferAds
{
    // The service is a member, so it lives exactly as long as the installation. The destructor's
    // body runs before members are destroyed, which means the placements have let go of the
    // pointer by the time the service goes away, also when a fatal assertion leaves the test
    // early.
    Cobblecart::LocalAdsService service;
    OfferAds() { Cobblecart::AdPlacements::set_Service(&service); }
    ~OfferAds() { Cobblecart::AdPlacements::set_Service(nullptr); }
    // Reports a state for the one placement the offers use. In the tests below 2 means a video is
    // loading, 3 that one is ready, and 4 takes a ready video away again.
    void Report(std::int32_t state) { service.ReportState(Cobblecart::AdPlacements::kP3, state); }
    // Sends the completed reward directly, whether or not a video was shown. The tests use this to
    // prove that a closed dialog, or an offer worth nothing, ignores or pays nothing for such a
    // reward.
    void Watched() { service.ReportReward(Cobblecart::AdPlacements::kP3, Cobblecart::AdPlacement::kRewardCompleted, ""); }
};

// The box is taken through its states in order: tables not loaded, loaded without a video, video
// ready, video lost, video found again by the box's own check, and finally played and watched. The
// 10 second wait is measured from the moment the video is lost, so no frames may be added between
// that report and the two timed runs.
TEST_F(GameServicesStartup, AnAdBoxShowsWhileAVideoIsReadyAndAWatchedVideoOpensItsBox)
{
    OfferAds ads;
    Cobblecart::AdRewardBox* box = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The tables are marked unloaded before the box exists, so that its first frames run
        // without data and its set-up has to wait for the load signal.
        Cobblecart::GameDataTable::MarkUnloaded();
        Cobblecart::GameDataTable::SetValue(Manifest::Offers::kOfferTable, Manifest::Offers::kAdBoxKindKey, "Wooden");
        ZizavEngine::GameObject* object = NewObject("AdBox");
        ZizavEngine::GameObject* look = NewObject("Look", object);
        ZizavEngine::GameObject* prompt = NewPrefab("NoVideoPrompt");
        Cobblecart::AddComponentTo<Cobblecart::TextPrompt>(prompt);
        Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(look);
        box = Cobblecart::AddComponentTo<Cobblecart::AdRewardBox>(object);
        box->modelParent = look->get_transform();
        box->promptPrefab = prompt;
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    // The tables are not loaded yet: hidden, and nothing asked.
    EXPECT_FALSE(box->get_Visible());
    EXPECT_EQ(0, box->get_SetupCount());
    // Hidden means that the renderer under the model parent is switched off; the object itself is
    // not what is checked here.
    EXPECT_FALSE(Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(box->modelParent->get_gameObject())->get_enabled());
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameDataTable::MarkLoaded(); }));
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameDataTable::MarkLoaded(); }));
    // The load was signalled twice and the set-up ran once, so a repeated signal must not build
    // the box again.
    EXPECT_EQ(1, box->get_SetupCount());
    EXPECT_EQ(0, box->get_BoxKind());
    // Loaded tables alone do not show the box; it also needs a ready video, and none has been
    // reported so far.
    EXPECT_FALSE(box->get_Visible());
    // No video: a tap shows the prompt and never the video.
    ASSERT_TRUE(s_Harness->Step([&] { box->OnPressed(); }));
    ASSERT_NE(nullptr, box->get_Prompt());
    EXPECT_EQ(1, box->get_Prompt()->get_ShowCount());
    EXPECT_TRUE(ads.service.shown.empty());
    // A video gets ready 10 s after the unavailable answer: the next check shows the box with
    // the model of its kind.
    ASSERT_TRUE(s_Harness->Step([&] { ads.Report(3); }));
    EXPECT_TRUE(box->get_Visible());
    ASSERT_TRUE(s_Harness->Step([&] { ads.Report(4); }));
    EXPECT_FALSE(box->get_Visible());
    // The network has a video again, without saying so: only the box's own check finds it.
    for (Cobblecart::LocalAdsService::Placement& placement : ads.service.placements)
        if (placement.name == Cobblecart::AdPlacements::kP3)
            placement.state = 3;
    // 36 frames of 0.25 s are 9 s, just short of the 10 s wait, so the box is still hidden
    // although the placement already holds state 3. The 8 frames after that bring the total to 11
    // s, which passes the limit and shows it.
    ASSERT_TRUE(s_Harness->Frames(36, 0.25));
    EXPECT_FALSE(box->get_Visible());
    ASSERT_TRUE(s_Harness->Frames(8, 0.25));
    EXPECT_TRUE(box->get_Visible());
    ASSERT_NE(nullptr, box->get_Model());
    // Searching backwards from position 0 can only match at the very start, so the result 0 means
    // that the name begins with the prefix and the kind. Whatever follows in the name is left
    // open. The name is printed when the check fails.
    EXPECT_EQ(0u, Text(box->get_Model()->get_name()).rfind(std::string(Texts::kBoxModelPrefix) + "Wooden", 0)) << Text(box->get_Model()->get_name());
    EXPECT_TRUE(box->get_Model()->get_transform()->IsChildOf(box->modelParent));
    // A tap plays the video; watched, it opens the reward screen with a box of the kind.
    s_OpenedTypes.clear();
    // Listening starts only now, after the list of opened types was cleared, so the list holds
    // just what this tap and its video open.
    Cobblecart::TypedEvent<Cobblecart::RewardBoxOpenedEvent>::AddListener(nullptr, &OnRewardBoxOpened);
    ASSERT_TRUE(s_Harness->Step([&] { box->OnPressed(); }));
    // The tap only puts the video on. The reward screen is checked after Watched, since the box
    // may open for a finished video and not for a started one.
    ASSERT_EQ(1u, ads.service.shown.size());
    ASSERT_TRUE(s_Harness->Step([&] { ads.Watched(); }));
    EXPECT_TRUE(Cobblecart::RewardBoxScreen::get_IsShowing());
    // The single entry 0 is the same number that get_BoxKind gave for the Wooden entry in the
    // table.
    EXPECT_EQ((std::vector<int> {0}), s_OpenedTypes);
    Cobblecart::TypedEvent<Cobblecart::RewardBoxOpenedEvent>::RemoveListener(nullptr, &OnRewardBoxOpened);
    // TapOpen has fatal assertions of its own, and those leave only the helper. This wrapper ends
    // the test as well, so the key press below is not sent to a screen that never got that far.
    ASSERT_NO_FATAL_FAILURE(TapOpen(Cobblecart::RewardBoxScreen::get_Instance()->get_Stage()));
    ASSERT_TRUE(PressKey(27));
    EXPECT_FALSE(Cobblecart::RewardBoxScreen::get_IsShowing());
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(box->get_gameObject()); }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

// The dialog moves through unavailable, loading and ready as the service reports states, and the
// name of the method behind its buttons changes with them. The test presses buttons through those
// names, as the dialog would be driven by its own buttons, and counts the payments made through
// the reward callback.
TEST_F(GameServicesStartup, TheVideoOfferDialogWaitsWithDotsOffersTheVideoAndPaysTheWatchedOne)
{
    OfferAds ads;
    // The counter is static because the reward callback is a lambda without captures and can reach
    // only static data. A static keeps its value between runs, hence the reset on the next line.
    static int s_VideoRewards = 0;
    s_VideoRewards = 0;
    Cobblecart::VideoOfferDialog* dialog = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* object = NewObject("VideoOffer");
        // The object stays inactive while it is put together. The dialog asks for a video as soon
        // as it wakes, so the groups, texts and prompt must be in place before SetActive(true).
        object->SetActive(false);
        ZizavEngine::GameObject* prompt = NewPrefab("VideoPrompt");
        Cobblecart::AddComponentTo<Cobblecart::TextPrompt>(prompt);
        dialog = Cobblecart::AddComponentTo<Cobblecart::VideoOfferDialog>(object);
        dialog->readyGroup = NewObject("Ready", object);
        dialog->unavailableGroup = NewObject("Unavailable", object);
        // The watch button and the dots are both children of the ready group. While loading, the
        // group is on and the button alone is switched off, so hiding the group would hide the
        // dots with it.
        dialog->watchButtonObject = NewObject("Watch", dialog->readyGroup);
        dialog->waitingText = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewObject("Dots", dialog->readyGroup));
        dialog->promptPrefab = prompt;
        dialog->SetRewardCallback(nullptr, [](System::Object*) { ++s_VideoRewards; });
        object->SetActive(true);
    }));
    // Awake asked at once: no video, so the unavailable state; the prompt waits set up.
    ASSERT_NE(nullptr, dialog->get_Placement());
    EXPECT_FALSE(dialog->get_VideoReady());
    EXPECT_TRUE(dialog->unavailableGroup->get_activeSelf());
    EXPECT_FALSE(dialog->readyGroup->get_activeSelf());
    // Without a video the close button carries the watch method, so pressing it leads to the
    // prompt. That is why the next step presses closeButtonMethod and expects the prompt and not a
    // closed dialog.
    EXPECT_EQ(Manifest::Offers::kWatchMethod, Text(dialog->closeButtonMethod));
    ASSERT_NE(nullptr, dialog->get_FallbackPrompt());
    EXPECT_TRUE(dialog->get_FallbackPrompt()->get_IsSetUp());
    // Watch without a video: the prompt, never the video.
    ASSERT_TRUE(s_Harness->Step([&] { dialog->PressButton(dialog->closeButtonMethod); }));
    EXPECT_EQ(1, dialog->get_FallbackPrompt()->get_ShowCount());
    EXPECT_EQ(0, dialog->get_Placement()->get_ShowCount());
    // Loading: the dots run every 0.6 s until an answer comes, then hide.
    ASSERT_TRUE(s_Harness->Step([&] { ads.Report(2); }));
    EXPECT_TRUE(dialog->get_Waiting());
    EXPECT_TRUE(dialog->readyGroup->get_activeSelf());
    EXPECT_FALSE(dialog->watchButtonObject->get_activeSelf());
    // The button's method is cleared along with its object, so during loading there is no method
    // that a press could run.
    EXPECT_EQ(nullptr, dialog->watchButtonMethod);
    std::vector<std::string> dots;
    // 16 frames of 0.2 s cover 3.2 s. With a change every 0.6 s that is enough for five different
    // texts, and the finer frame step keeps any text from being skipped.
    for (int frame = 0; frame < 16; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1, 0.2));
        const std::string text = Text(dialog->waitingText->get_text());
        // Only changes are recorded. Each text stays for several frames, so the list shows the
        // sequence and not the number of frames.
        if (dots.empty() || dots.back() != text)
            dots.push_back(text);
    }
    // After three dots the text returns to one dot and not to the empty text it began with. Taking
    // the smaller of 5 and the size keeps the range inside the list, so too few changes give a
    // failed comparison instead of a read past the end.
    EXPECT_EQ((std::vector<std::string> {"", ".", "..", "...", "."}), std::vector<std::string>(dots.begin(), dots.begin() + std::min<std::size_t>(5, dots.size())));
    ASSERT_TRUE(s_Harness->Step([&] { ads.Report(3); }));
    EXPECT_TRUE(dialog->get_VideoReady());
    EXPECT_FALSE(dialog->get_Waiting());
    EXPECT_TRUE(dialog->watchButtonObject->get_activeSelf());
    EXPECT_FALSE(dialog->waitingText->get_gameObject()->get_activeSelf());
    EXPECT_EQ(Manifest::Offers::kWatchMethod, Text(dialog->watchButtonMethod));
    // Opened, it asks again; a ready video is shown and, watched, pays through the callback.
    ASSERT_TRUE(s_Harness->Step([&] {
        // The dialog is switched off first so that Open has to bring it back and ask for the video
        // again, instead of finding the ready state left from before.
        dialog->get_gameObject()->SetActive(false);
        dialog->Open();
    }));
    EXPECT_TRUE(dialog->get_VideoReady());
    ASSERT_TRUE(s_Harness->Step([&] { dialog->PressButton(dialog->watchButtonMethod); }));
    EXPECT_EQ(1, dialog->get_Placement()->get_ShowCount());
    ASSERT_EQ(1u, ads.service.shown.size());
    ASSERT_TRUE(s_Harness->Step([&] { ads.Watched(); }));
    EXPECT_EQ(1, s_VideoRewards);
    // Closed, it stops listening: a later video pays nothing.
    ASSERT_TRUE(s_Harness->Step([&] { dialog->Close(); }));
    // Closing ends the listening, so the second Watched below reaches no callback and the counter
    // stays at 1.
    EXPECT_FALSE(dialog->get_Placement()->get_IsListening());
    ASSERT_TRUE(s_Harness->Step([&] { ads.Watched(); }));
    EXPECT_EQ(1, s_VideoRewards);
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(dialog->get_gameObject()); }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

// Each case builds a new offer row from table values, steps it through unavailable, waiting and
// ready, presses it and sends the reward. Coins, flying coins and the time of the next offer are
// compared with values read at the start of the round, because all three live outside the row and
// carry over from case to case.
TEST_F(GameServicesStartup, TheRewardedVideoOfferPaysItsTunedCoinsOnceAndWaitsOutItsCooldown)
{
    OfferAds ads;
    struct Case
    {
        const char* reward;
        const char* cooldown;
        // The state expected once a video is ready: 1 for an offer that can be taken, 2 for an
        // unavailable one. The third case stays at 2 because its reward is 0, although the service
        // reports the same ready video.
        std::int32_t availableState;
        std::int32_t paid;
        // Seconds from the payment to the next offer. It is compared only when something was paid.
        float wait;
    };
    // A reward of 0 shows the unavailable state and pays nothing; without a cool-down entry
    // the next offer waits 240 s.
    for (const Case& c : {Case {"30", nullptr, 1, 30, 240.0f}, Case {"25", "60", 1, 25, 60.0f}, Case {"0", nullptr, 2, 0, 0.0f}})
    {
        SCOPED_TRACE(c.reward);
        Cobblecart::RewardedVideoOffer* offer = nullptr;
        ZizavEngine::GameObject* row = nullptr;
        const std::int32_t coins = Cobblecart::GameProgress::GetCurrencyB();
        // Kept for the case that pays nothing: there the next offer time must still be the value
        // left by the round before.
        const float before = Cobblecart::RewardedVideoOffer::get_NextOfferTime();
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::GameDataTable::SetValue(Manifest::Offers::kOfferTable, Manifest::Offers::kVideoRewardKey, c.reward);
            // The table is emptied between rounds, so the cool-down of 60 from the second case is
            // not left for the third, which has no such entry. The reward has to be set again
            // afterwards.
            Cobblecart::GameDataTable::Clear();
            Cobblecart::GameDataTable::SetValue(Manifest::Offers::kOfferTable, Manifest::Offers::kVideoRewardKey, c.reward);
            // A null cool-down leaves the entry out altogether, which is different from an entry
            // with some value: only the missing one gives the default of 240 s.
            if (c.cooldown != nullptr)
                Cobblecart::GameDataTable::SetValue(Manifest::Offers::kOfferTable, Manifest::Offers::kVideoCooldownKey, c.cooldown);
            Cobblecart::GameDataTable::SetValue(Texts::kDuplicateTable, std::string(Texts::kDuplicateKeyPrefix) + "RewardPartA", "25");
            row = NewObject("OfferRow");
            Cobblecart::AddComponentTo<Cobblecart::ChildGridLayout>(row);
            ZizavEngine::GameObject* object = NewObject("VideoCoins", row);
            object->SetActive(false);
            offer = Cobblecart::AddComponentTo<Cobblecart::RewardedVideoOffer>(object);
            ZizavEngine::GameObject* label = NewObject("Label", object);
            Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewObject("Text", label));
            // The label list holds the parent objects and the text sits on the first child. The
            // check of the shown amount below walks the same way, through child 0, and expects for
            // example +30.
            offer->rewardLabels = ArrayOf<ZizavEngine::GameObject*>({label});
            offer->waitingObject = NewObject("Waiting", object);
            offer->availableObject = NewObject("Available", object);
            offer->unavailableObject = NewObject("Unavailable", object);
            object->SetActive(true);
        }));
        ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_EQ(std::string("+") + c.reward, Text(Cobblecart::GetComponentOf<ZizavEngine::TextMesh>((*offer->rewardLabels)[0]->get_transform()->GetChild(0)->get_gameObject())->get_text()));
        // No video yet: unavailable; pressing does nothing.
        EXPECT_EQ(2, offer->get_State());
        ASSERT_TRUE(s_Harness->Step([&] { ads.Report(2); }));
        // State 0 is the waiting one. A press in this state must not start a video, which the
        // empty list of shown videos confirms.
        EXPECT_EQ(0, offer->get_State());
        EXPECT_TRUE(offer->waitingObject->get_activeSelf());
        ASSERT_TRUE(s_Harness->Step([&] { offer->OnPressed(); }));
        EXPECT_TRUE(ads.service.shown.empty());
        ASSERT_TRUE(s_Harness->Step([&] { ads.Report(3); }));
        EXPECT_EQ(c.availableState, offer->get_State());
        EXPECT_EQ(c.availableState == 1, offer->availableObject->get_activeSelf());
        // The coin counter of the heads-up strip, whose flights carry the paid coins.
        ASSERT_TRUE(s_Harness->Step([] { ASSERT_NE(nullptr, Cobblecart::SlotPanel::get_Instance()); }));
        Cobblecart::SavedValueLabelA* strip = Cobblecart::SavedValueLabelA::get_Instance();
        ASSERT_TRUE(Cobblecart::IsAlive(strip));
        ASSERT_TRUE(Cobblecart::IsAlive(strip->get_FlyerSpawner()));
        // A payment starts its coins over time, so some may be in the air while others wait for
        // their launch. Only the sum of both is stable right after the reward.
        const auto flyers = [&] { return strip->get_FlyerSpawner()->get_FlyingCount() + strip->get_FlyerSpawner()->get_PendingLaunches(); };
        const std::int32_t flyersBefore = flyers();
        ASSERT_TRUE(s_Harness->Step([&] {
            // For the offer worth 0 the press must show nothing. The reward is sent regardless,
            // which checks that even a finished video adds 0 coins then.
            offer->OnPressed();
            if (c.availableState != 1)
            {
                EXPECT_TRUE(ads.service.shown.empty());
            }
            ads.Watched();
        }));
        EXPECT_EQ(coins + c.paid, Cobblecart::GameProgress::GetCurrencyB());
        // One flying coin is started for each coin paid: 30 paid coins raise the sum by 30, and a
        // reward of 0 leaves it unchanged.
        EXPECT_EQ(flyersBefore + c.paid, flyers());
        if (c.paid > 0)
        {
            EXPECT_FALSE(offer->get_gameObject()->get_activeSelf());
            EXPECT_EQ(c.paid, Cobblecart::CounterFlights::get_LastTotal(Cobblecart::CounterFlights::kCoins));
            // The next offer time is an absolute point on the real-time clock, so the expected
            // value is the present time plus the wait. The tolerance of one second covers the time
            // that passed since the payment.
            EXPECT_NEAR(ZizavEngine::Time::get_realtimeSinceStartup() + c.wait, Cobblecart::RewardedVideoOffer::get_NextOfferTime(), 1.0f);
        }
        else
        {
            EXPECT_TRUE(offer->get_gameObject()->get_activeSelf());
            EXPECT_EQ(before, Cobblecart::RewardedVideoOffer::get_NextOfferTime());
        }
        // The service outlives the round, and the next one expects an empty list of shown videos
        // before its offer is pressed.
        ads.service.shown.clear();
        ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(row); }));
        ASSERT_TRUE(s_Harness->Frames(1));
    }
}

// The league backend of the tests: requests wait until the test answers them.
class ScriptedLeagueBackend : public Cobblecart::LeagueBackend
{
public:
    // Exactly one of the two handlers is set in a request. The answer methods use the null one to
    // tell which kind of answer the oldest request takes.
    struct Pending
    {
        // The target is held through a collector handle for as long as the request waits, and
        // looked up from it again when the answer is given. The handle is released after that
        // call.
        std::uint32_t handle;
        ListHandler list;
        HistoryHandler history;
        std::string what;
    };
    void RequestTop(std::int32_t league, std::int32_t count, System::Object* target, ListHandler handler) override
    {
        // The text records the arguments in a form that is easy to compare: league 2 with a count
        // of 5 becomes top2:5. No answer is given here, so the dialog stays in its loading state
        // until the test answers.
        pending.push_back(Pending {do2rur_gchandle_new(reinterpret_cast<Do2rurObject*>(target), 0), handler, nullptr, "top" + std::to_string(league) + ":" + std::to_string(count)});
    }
    void RequestOwn(std::int32_t league, System::Object* target, ListHandler handler) override
    {
        pending.push_back(Pending {do2rur_gchandle_new(reinterpret_cast<Do2rurObject*>(target), 0), handler, nullptr, "own" + std::to_string(league)});
    }
    void RequestHistory(const std::string& playerId, System::Object* target, HistoryHandler handler) override
    {
        pending.push_back(Pending {do2rur_gchandle_new(reinterpret_cast<Do2rurObject*>(target), 0), nullptr, handler, "history:" + playerId});
    }
    std::string PlayerId() override { return "me"; }
    // The part after the bar is not for display. The dialog is expected to cut it off and show Mo,
    // just as it shows Ann for the entry Ann|x.
    std::string PlayerName() override { return "Mo|device"; }
    // Answers the oldest request: a list, a history, or a failure (null).
    bool AnswerList(const std::vector<Cobblecart::LeagueEntry>* entries)
    {
        // False means nothing was done: no request waits, or the oldest one is of the other kind.
        // It is not skipped, so a test must answer in the order in which the requests came.
        if (pending.empty() || pending.front().list == nullptr)
            return false;
        // The request is copied and taken off the list before its handler runs. A handler may ask
        // for something new, and the resulting push_back could move the elements under a reference
        // or mix up which request is the oldest.
        const Pending request = pending.front();
        pending.erase(pending.begin());
        request.list(reinterpret_cast<System::Object*>(do2rur_gchandle_get_target(request.handle)), entries);
        do2rur_gchandle_free(request.handle);
        return true;
    }
    bool AnswerHistory(const std::map<std::string, Cobblecart::LeagueWeek>* weeks)
    {
        // The same steps as for a list, with a null map standing for a failed history request.
        if (pending.empty() || pending.front().history == nullptr)
            return false;
        const Pending request = pending.front();
        pending.erase(pending.begin());
        request.history(reinterpret_cast<System::Object*>(do2rur_gchandle_get_target(request.handle)), weeks);
        do2rur_gchandle_free(request.handle);
        return true;
    }
    std::vector<Pending> pending;
};

struct LeagueBoard
{
    Cobblecart::LeagueLeaderboardDialog* dialog = nullptr;
    // Indexed by league number from 1 to 6. Element 0 stays null so that no offset is needed.
    ZizavEngine::GameObject* step[7] = {};
};

namespace
{
// The backend's answer envelope around a data object.
plat::testing::LocalHttpServer::Response Enveloped(const nlohmann::json& data)
{
    // The list of name and value pairs becomes a JSON object with code, status and data, and dump
    // turns it into the response body. The HTTP status and the inner code are both 200.
    return plat::testing::LocalHttpServer::Response {200, {{"Content-Type", "application/json"}}, nlohmann::json {{"code", 200}, {"status", "OK"}, {"data", data}}.dump()};
}

// Frames until the condition holds; false when it never does.
template<class F>
bool FramesUntil(plat::testing::LifecycleHarness& harness, F done)
{
    // The limit is counted in frames, so a condition that never comes true fails the test instead
    // of hanging it. The condition is tested before each frame, and once more after the last one
    // so that a change made by that frame still counts.
    for (int frame = 0; frame < 600; ++frame)
    {
        if (done())
            return true;
        if (!harness.Frames(1))
            return false;
    }
    return done();
}

}

// The longer tests' phases, each a check of its own.
struct GameServicesStartupPhases : GameServicesStartup
{
    // The phases return void because fatal assertions can be used only in functions without a
    // result. Their callers wrap them in ASSERT_NO_FATAL_FAILURE, which stops the test when a
    // phase stopped.
    static void BuildTheLeagueDialog(LeagueBoard& board)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            // The league is set before the dialog is switched on, since waking it sends the
            // requests. The 2 set here is the one seen in top2:5 and own2.
            Cobblecart::LeagueRules::SetCurrentLeague(2);
            ZizavEngine::GameObject* row = NewPrefab("LeagueRowPrefab");
            for (const char* child : {"Name", "Score", "Rank", "Reward"})
                Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewObject(child, row));
            auto* rowScript = Cobblecart::AddComponentTo<Cobblecart::LeagueRow>(row);
            rowScript->rewardGroup = NewObject("RewardGroup", row);
            ZizavEngine::GameObject* week = NewPrefab("LeagueWeekPrefab");
            Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(week);
            ZizavEngine::GameObject* object = NewObject("LeagueDialog");
            object->SetActive(false);
            auto* dialog = Cobblecart::AddComponentTo<Cobblecart::LeagueLeaderboardDialog>(object);
            dialog->rowPrefab = row;
            dialog->historySlotPrefab = week;
            // Five top rows, the two extra ranks below and one last row for the player make the 8
            // rows that GetTotalRowCount reports. The extra ranks 10 and 20 therefore sit at row
            // indices 5 and 6, and the player's own row at 7.
            dialog->topCount = 5;
            dialog->extraRanks = ArrayOf<std::int32_t>({10, 20});
            dialog->topList = Cobblecart::AddComponentTo<Cobblecart::ChildGridLayout>(NewObject("Top", object));
            // With three visible rows there are two gaps of 2, which gives the content length of 4
            // checked after the lists arrive.
            dialog->topList->spacingY = 2.0f;
            dialog->extraList = Cobblecart::AddComponentTo<Cobblecart::ChildGridLayout>(NewObject("Extra", object));
            dialog->historyList = Cobblecart::AddComponentTo<Cobblecart::ChildGridLayout>(NewObject("History", object));
            std::vector<ZizavEngine::GameObject*> panels;
            // One panel for each dialog state, picked by index: while the dialog loads, the test
            // expects the panel at index 1 to be on.
            for (int i = 0; i < 5; ++i)
                panels.push_back(NewObject(("State" + std::to_string(i)).c_str(), object));
            dialog->statePanels = ArrayOf<ZizavEngine::GameObject*>(panels);
            dialog->backButton = NewObject("Back", object);
            dialog->titleText = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewObject("Title", object));
            dialog->daysLeftText = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewObject("DaysLeft", object));
            ZizavEngine::GameObject* steps = NewObject("Indicator", object);
            for (int n = 1; n <= 6; ++n)
            {
                board.step[n] = NewObject(("Step" + std::to_string(n)).c_str(), steps);
                // The indicator's steps are built with parts of fixed names, and the parts must
                // exist before the component is added to their parent.
                for (const char* part : {"Marker", "Glow", "Effect"})
                    NewObject(part, board.step[n]);
            }
            dialog->indicator = Cobblecart::AddComponentTo<Cobblecart::LeagueIndicator>(steps);
            board.dialog = dialog;
            // Switching the object on starts the dialog, so every field has to be set above this
            // line. When the step ends, the two league requests are already waiting in the
            // backend.
            object->SetActive(true);
        }));
    }

    // A pressed row loads that player's history: the panel shows the player, the weeks follow.
    static void CheckAPressedRowShowsThatPlayersHistoryAndALateAnswerChangesNothing(Cobblecart::LeagueLeaderboardDialog* dialog, ScriptedLeagueBackend& backend)
    {
        // Row 1 holds the second entry of the answered list, id b and name Bo. The id goes into
        // the request and the name into the title.
        ASSERT_TRUE(s_Harness->Step([&] { dialog->GetRow(1)->OnPressed(); }));
        EXPECT_EQ(Cobblecart::LeagueLeaderboardDialog::kLoading, dialog->get_State());
        EXPECT_EQ(3, dialog->get_Mode());
        EXPECT_EQ("Bo", dialog->get_TitleShown());
        ASSERT_EQ(1u, backend.pending.size());
        EXPECT_EQ("history:b", backend.pending[0].what);
        std::map<std::string, Cobblecart::LeagueWeek> weeks;
        // The record reads as league 2, zero-based place 4 and score 300, which the slot shows as
        // Silver #5  300. Its first number, 0, agrees with the slot's week.
        weeks["week0"] = Cobblecart::LeagueWeek {0, 2, 4, 300, true};
        // The first number is 5 although the record sits under week1, so it belongs to another
        // week and the slot must show a dash instead of the score 100.
        weeks["week1"] = Cobblecart::LeagueWeek {5, 1, 0, 100, true};
        ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(backend.AnswerHistory(&weeks)); }));
        EXPECT_EQ(Cobblecart::LeagueLeaderboardDialog::kHistory, dialog->get_State());
        ASSERT_NE(nullptr, dialog->get_DetailsPanel());
        // The panel has seven slots even though only two weeks were answered.
        EXPECT_EQ(7, dialog->get_DetailsPanel()->GetSlotCount());
        auto weekText = [&](int week) {
            return Text(Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(dialog->historyList->get_transform()->Find(System::String::New(("Week" + std::to_string(week)).c_str()))->get_gameObject())->get_text());
        };
        EXPECT_EQ("Silver #5  300", weekText(0));
        // A record of another week leaves its slot empty.
        EXPECT_EQ("-", weekText(1));
        EXPECT_FLOAT_EQ(-5.5f, dialog->get_DetailsPanel()->get_ScrollOffset());
        // Back returns to the leaderboard with the league's title.
        ASSERT_TRUE(s_Harness->Step([&] { dialog->GoBack(); }));
        EXPECT_EQ(Cobblecart::LeagueLeaderboardDialog::kLeaderboard, dialog->get_State());
        EXPECT_EQ(Cobblecart::LeagueLeaderboardDialog::GetLeagueTitle(), dialog->get_TitleShown());
        // A history answer that comes late, once the leaderboard shows again, changes nothing.
        ASSERT_TRUE(s_Harness->Step([&] { dialog->GetRow(0)->OnPressed(); }));
        // Going back while the request is still open leaves it in the backend. The failure sent
        // for it afterwards would switch a dialog that still waited to another state, so the check
        // that the leaderboard stays shows that the dialog no longer listens to it.
        ASSERT_TRUE(s_Harness->Step([&] { dialog->GoBack(); }));
        EXPECT_EQ(Cobblecart::LeagueLeaderboardDialog::kLeaderboard, dialog->get_State());
        ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(backend.AnswerHistory(nullptr)); }));
        EXPECT_EQ(Cobblecart::LeagueLeaderboardDialog::kLeaderboard, dialog->get_State());
    }
};

// The backend answers nothing by itself, so each state of the dialog can be checked before the
// next answer moves it on. The dialog is opened three times: for a player with a place, for one
// without, and for a failed load. Each opening adds a pair of requests, top list first and own
// entry second, and they must be answered in that order.
TEST_F(GameServicesStartup, TheLeagueDialogListsTheBackendsLeaderboardShowsAPlayersHistoryAndAnimatesAnAdvance)
{
    ScriptedLeagueBackend backend;
    // The backend is a local object that is only pointed to, so it is taken out again at the end,
    // after the dialog that uses it has been destroyed.
    Cobblecart::LeagueBackend::set_Current(&backend);
    LeagueBoard board;
    ASSERT_NO_FATAL_FAILURE(GameServicesStartupPhases::BuildTheLeagueDialog(board));
    Cobblecart::LeagueLeaderboardDialog* dialog = board.dialog;
    // Opening asks the backend for the player's league: loading, no back button.
    ASSERT_EQ(2u, backend.pending.size());
    EXPECT_EQ("top2:5", backend.pending[0].what);
    EXPECT_EQ("own2", backend.pending[1].what);
    EXPECT_EQ(Cobblecart::LeagueLeaderboardDialog::kLoading, dialog->get_State());
    EXPECT_FALSE(dialog->backButton->get_activeSelf());
    EXPECT_TRUE((*dialog->statePanels)[1]->get_activeSelf());
    EXPECT_EQ(8, dialog->GetTotalRowCount());
    // The indicator lit the player's league.
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(dialog->indicator->IsStepOn(2));
    EXPECT_FALSE(dialog->indicator->IsStepOn(1));

    // Each entry is an id, a name, a zero-based place and a score. The player, me, is also in the
    // top list at place 2, so the third row becomes the player's row and no separate one is
    // needed.
    const std::vector<Cobblecart::LeagueEntry> top = {{"a", "Ann|x", 0, 900}, {"b", "Bo", 1, 700}, {"me", "Mo|device", 2, 650}};
    const std::vector<Cobblecart::LeagueEntry> own = {{"me", "Mo|device", 2, 650}};
    ASSERT_TRUE(s_Harness->Step([&] {
        // Both lists are answered in one step, in the order of the requests. Only after that are
        // the leaderboard state and the back button expected.
        EXPECT_TRUE(backend.AnswerList(&top));
        EXPECT_TRUE(backend.AnswerList(&own));
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_EQ(Cobblecart::LeagueLeaderboardDialog::kLeaderboard, dialog->get_State());
    EXPECT_TRUE(dialog->backButton->get_activeSelf());
    EXPECT_EQ(2, dialog->get_OwnRankIndex());
    auto rowText = [](Cobblecart::LeagueRow* row, const char* child) {
        return Text(Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(row->get_transform()->Find(System::String::New(child))->get_gameObject())->get_text());
    };
    Cobblecart::LeagueRow* first = dialog->GetRow(0);
    EXPECT_TRUE(first->get_gameObject()->get_activeSelf());
    EXPECT_EQ("Ann", rowText(first, "Name"));
    // The entry's place is 0 and the row shows 1: places count from zero in the data and from one
    // on the screen.
    EXPECT_EQ("1", rowText(first, "Rank"));
    EXPECT_EQ("900", rowText(first, "Score"));
    // Rank 1 in league 2: tier 0, 1000 coins.
    EXPECT_EQ("1000", rowText(first, "Reward"));
    EXPECT_TRUE(first->rewardGroup->get_activeSelf());
    EXPECT_EQ(dialog->GetRow(2), dialog->get_PlayerRow());
    EXPECT_EQ("You: Mo", rowText(dialog->GetRow(2), "Name"));
    // Rows without an entry are hidden and leave the scrolled length.
    EXPECT_FALSE(dialog->GetRow(3)->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(dialog->GetRow(7)->get_gameObject()->get_activeSelf());
    EXPECT_FLOAT_EQ(2.0f * 2.0f, dialog->get_ContentLength());
    // Rows 0 to 4 are the top five, row 5 is rank 10 and row 6 is rank 20. Rank 11 has no row of
    // its own and gives -1.
    EXPECT_EQ(6, dialog->RowIndexOfRank(20));
    EXPECT_EQ(-1, dialog->RowIndexOfRank(11));
    // An index of -1 asks for the player's own row and gives 7, the last of the 8 rows. For row 5
    // the key is its rank, 10.
    EXPECT_EQ(7, dialog->RowKey(-1));
    EXPECT_EQ(10, dialog->RowKey(5));

    ASSERT_NO_FATAL_FAILURE(GameServicesStartupPhases::CheckAPressedRowShowsThatPlayersHistoryAndALateAnswerChangesNothing(dialog, backend));

    // A move up to league 3: back is refused until the indicator has played it.
    ASSERT_TRUE(s_Harness->Step([&] { dialog->StartLeagueAdvance(3); }));
    EXPECT_EQ(Cobblecart::LeagueLeaderboardDialog::kAdvance, dialog->get_State());
    EXPECT_FALSE(dialog->backButton->get_activeSelf());
    // The advance begins with the old league still lit. Step 3 comes on only when the animation
    // has played, and that is the moment the loop below waits for.
    EXPECT_TRUE(dialog->indicator->IsStepOn(2));
    ASSERT_TRUE(s_Harness->Step([&] { dialog->GoBack(); }));
    EXPECT_TRUE(dialog->get_gameObject()->get_activeSelf());
    // At most 60 frames of 0.1 s, so the animation has 6 s to reach step 3 before the check after
    // the loop fails.
    for (int frame = 0; frame < 60 && !dialog->indicator->IsStepOn(3); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1, 0.1));
    ASSERT_TRUE(s_Harness->Frames(1, 0.1));
    EXPECT_TRUE(dialog->indicator->IsStepOn(3));
    EXPECT_FALSE(dialog->indicator->IsStepOn(2));
    // The same call that was refused during the animation now closes the dialog. Earlier, from the
    // history, it only returned to the leaderboard.
    ASSERT_TRUE(s_Harness->Step([&] { dialog->GoBack(); }));
    EXPECT_FALSE(dialog->get_gameObject()->get_activeSelf());

    // Opened again with no place this week: the player's name shows alone in the last row.
    ASSERT_TRUE(s_Harness->Step([&] { dialog->get_gameObject()->SetActive(true); }));
    // The entry has a place number but a score of 0. That counts as no place, so the own rank
    // index becomes -1 and the rank shows a dash instead of a number.
    const std::vector<Cobblecart::LeagueEntry> noPlace = {{"me", "Mo|device", 40, 0}};
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(backend.AnswerList(&top));
        EXPECT_TRUE(backend.AnswerList(&noPlace));
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(-1, dialog->get_OwnRankIndex());
    EXPECT_EQ(dialog->GetRow(7), dialog->get_PlayerRow());
    EXPECT_EQ("-", rowText(dialog->GetRow(7), "Rank"));
    EXPECT_FALSE(dialog->GetRow(7)->rewardGroup->get_activeSelf());
    // A failed load shows the failed state.
    ASSERT_TRUE(s_Harness->Step([&] {
        // Switching the object off and on again opens the dialog anew, which sends a new pair of
        // requests.
        dialog->get_gameObject()->SetActive(false);
        dialog->get_gameObject()->SetActive(true);
    }));
    // One failed answer is enough: the request for the player's own entry is still open when the
    // failed state is checked.
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(backend.AnswerList(nullptr)); }));
    EXPECT_EQ(Cobblecart::LeagueLeaderboardDialog::kFailed, dialog->get_State());
    ASSERT_TRUE(s_Harness->Step([&] {
        backend.pending.clear();
        ZizavEngine::Object::Destroy(dialog->get_gameObject());
        // The current league is global state, so it is put back to 1 for whatever runs next.
        Cobblecart::LeagueRules::SetCurrentLeague(1);
    }));
    Cobblecart::LeagueBackend::set_Current(nullptr);
    ASSERT_TRUE(s_Harness->Frames(1));
}

// The first half replaces the device clock and needs no dialog. The second builds a single row by
// hand and checks a one-digit and a four-digit rank, which differ in text layout, scale and the
// badge that is shown.
TEST_F(GameServicesStartup, TheLeagueCountsTheDaysLeftAndARowShowsItsRankDigitsAndBadges)
{
    // 1800144000 is a Sunday.
    const std::int64_t saved = s_RewardDeviceSeconds;
    // 86400 is one day in seconds. Sunday is the last day of the week and has 0 days left, the
    // Monday after it has 6, and the Saturday six days later has 1.
    for (const auto& [seconds, left] : std::vector<std::pair<std::int64_t, int>> {{1800144000, 0}, {1800144000 + 86400, 6}, {1800144000 + 6 * 86400, 1}})
    {
        s_RewardDeviceSeconds = seconds;
        EXPECT_EQ(left, Cobblecart::LeagueLeaderboardDialog::GetDaysLeftInWeek()) << seconds;
    }
    s_RewardDeviceSeconds = saved;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* object = NewObject("LeagueRowAlone");
        ZizavEngine::GameObject* rankChild = NewObject("Rank", object);
        Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(rankChild);
        // The shadow copy under the rank's text follows it.
        auto* shadow = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewObject("Shadow", rankChild));
        auto* row = Cobblecart::AddComponentTo<Cobblecart::LeagueRow>(object);
        std::vector<ZizavEngine::Renderer*> a;
        std::vector<ZizavEngine::Renderer*> b;
        for (int k = 0; k < 4; ++k)
        {
            a.push_back(Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(NewObject("A", object)));
            b.push_back(Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(NewObject("B", object)));
        }
        row->rankBadgesA = ArrayOf<ZizavEngine::Renderer*>(a);
        row->rankBadgesB = ArrayOf<ZizavEngine::Renderer*>(b);
        ZizavEngine::Transform* digits = object->get_transform()->Find(System::String::New("Rank"));
        // One digit: the text stays on one line at scale 0.12, and the first badge of the first
        // set is on while its fourth is off.
        row->SetRankNumber(1);
        EXPECT_EQ("1", Text(Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(digits->get_gameObject())->get_text()));
        EXPECT_EQ("1", Text(shadow->get_text()));
        EXPECT_TRUE(a[0]->get_enabled());
        EXPECT_FALSE(a[3]->get_enabled());
        EXPECT_FLOAT_EQ(0.12f, digits->get_localScale().x);
        // Four digits: the text breaks after the third, so 1210 becomes 121 above 0, and the scale
        // drops to 0.09. The fourth badge of the second set is on and its first is off.
        row->SetRankNumber(1210);
        EXPECT_EQ("121\n0", Text(Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(digits->get_gameObject())->get_text()));
        EXPECT_FLOAT_EQ(0.09f, digits->get_localScale().x);
        EXPECT_TRUE(b[3]->get_enabled());
        EXPECT_FALSE(b[0]->get_enabled());
        ZizavEngine::Object::Destroy(object);
    }));
}

// Payment is tied to the week that ended and not to the dialog object. A second dialog with the
// same result is therefore confirmed at the end, and the coins and flights are still compared with
// the values read here at the start.
TEST_F(GameServicesStartup, TheLeagueResultShowsTheTierAndPaysTheEndedWeekOnce)
{
    const std::int32_t coins = Cobblecart::GameProgress::GetCurrencyB();
    const std::int32_t flights = Cobblecart::CounterFlights::get_FlightCount(Cobblecart::CounterFlights::kCoins);
    // A lambda that returns the dialog cannot use fatal assertions, so it uses a non-fatal one and
    // the caller checks the pointer. It is called twice because the test needs a new dialog for
    // the repeated week.
    auto makeDialog = [&]() {
        Cobblecart::LeagueResultDialog* dialog = nullptr;
        EXPECT_TRUE(s_Harness->Step([&] {
            ZizavEngine::GameObject* object = NewObject("LeagueResult");
            object->SetActive(false);
            dialog = Cobblecart::AddComponentTo<Cobblecart::LeagueResultDialog>(object);
            Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewObject(Manifest::Leagues::kResultTitleChild, object));
            Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewObject(Manifest::Leagues::kResultScoreChild, object));
            // A second score text, deeper down and inactive, is filled too.
            ZizavEngine::GameObject* deep = NewObject(Manifest::Leagues::kResultScoreChild, NewObject("Inner", object));
            Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(deep);
            // Switched off so that the search for score texts has to include inactive objects.
            // Together with the direct child above this gives the two entries expected in
            // get_ScoreText.
            deep->SetActive(false);
            Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewObject(Manifest::Leagues::kResultRewardChild, object));
            dialog->rewardShownObject = NewObject("Shown", object);
            dialog->rewardPendingObject = NewObject("Pending", object);
            dialog->noRankObject = NewObject("NoRank", object);
            dialog->tierCharacter = Cobblecart::AddComponentTo<Cobblecart::SkeletonAnimation>(NewObject("Character", object));
            object->SetActive(true);
        }));
        return dialog;
    };
    Cobblecart::LeagueResultDialog* dialog = makeDialog();
    ASSERT_NE(nullptr, dialog);
    ASSERT_EQ(1, dialog->get_TitleText()->Length());
    ASSERT_EQ(2, dialog->get_ScoreText()->Length());
    // The dialog speaks of the week that ended, which is the one before the current week.
    EXPECT_EQ("Week " + std::to_string(Cobblecart::LeagueRules::CurrentWeek() - 1) + " is over", Text((*dialog->get_TitleText())[0]->get_text()));
    // A tier of -1 means that the player had no rank: the no-rank object shows and the character
    // is hidden.
    ASSERT_TRUE(s_Harness->Step([&] { dialog->Show(-1, 0, 0); }));
    EXPECT_TRUE(dialog->noRankObject->get_activeSelf());
    EXPECT_FALSE(dialog->tierCharacter->get_gameObject()->get_activeSelf());
    // Tier 2, score 1200 and reward 500. The tier chooses the Gold look, the score is broken after
    // its third digit into 120 and 0, and the reward waits for the confirmation.
    ASSERT_TRUE(s_Harness->Step([&] { dialog->Show(2, 1200, 500); }));
    EXPECT_FALSE(dialog->noRankObject->get_activeSelf());
    EXPECT_EQ("Gold", Text(dialog->tierCharacter->skin));
    EXPECT_EQ("cheer", Text(dialog->tierCharacter->get_Current()));
    for (ZizavEngine::TextMesh* score : {(*dialog->get_ScoreText())[0], (*dialog->get_ScoreText())[1]})
        EXPECT_EQ("Your score: 120\n0", Text(score->get_text()));
    EXPECT_TRUE(dialog->rewardPendingObject->get_activeSelf());
    // Ignored while the reward shows.
    ASSERT_TRUE(s_Harness->Step([&] { dialog->SetRewardShown(true); }));
    // Confirm is refused while the reward is marked as shown: the dialog stays open and nothing is
    // paid. Clearing the mark in the next step makes the same call pay.
    ASSERT_TRUE(s_Harness->Step([&] { dialog->Confirm(); }));
    EXPECT_TRUE(dialog->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] {
        dialog->SetRewardShown(false);
        dialog->Confirm();
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(coins + 500, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_EQ(flights + 1, Cobblecart::CounterFlights::get_FlightCount(Cobblecart::CounterFlights::kCoins));
    // The 500 coins travel as one flight with a count of 50, so this count is not the amount paid;
    // the amount is checked on the balance above.
    EXPECT_EQ(50, Cobblecart::CounterFlights::get_LastCount(Cobblecart::CounterFlights::kCoins));
    // The same week shown again pays nothing.
    dialog = makeDialog();
    ASSERT_TRUE(s_Harness->Step([&] {
        // The same week, tier and reward as before. Had it been paid again, the balance would be
        // 1000 above the start and a second flight would be counted.
        dialog->Show(2, 1200, 500);
        dialog->Confirm();
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(coins + 500, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_EQ(flights + 1, Cobblecart::CounterFlights::get_FlightCount(Cobblecart::CounterFlights::kCoins));
}

// The social SDK of the tests: it initialises, logs in and answers the graph when told.
class ScriptedSocialSdk : public Cobblecart::SocialSdk
{
public:
    // Only remembers who asked. The callback runs later from FinishInit, which gives the test a
    // span in which the SDK is not yet up. The target is held by a handle until then.
    void Init(System::Object* target, Done done) override
    {
        initTarget = do2rur_gchandle_new(reinterpret_cast<Do2rurObject*>(target), 0);
        initDone = done;
    }
    bool IsInitialized() override { return initialized; }
    bool IsLoggedIn() override { return loggedIn; }
    void LogIn(const std::vector<std::string>& permissions, System::Object* target, LoginDone done) override
    {
        askedPermissions = permissions;
        // The assignment stores the new login state and passes it on in one go, so IsLoggedIn
        // already agrees with the answer when the callback runs. With acceptLogin false both are
        // false. The answer comes within the call, without waiting for a frame.
        done(target, loggedIn = acceptLogin);
    }
    void LogOut() override { loggedIn = false; }
    void GraphGet(const std::string& query, System::Object* target, GraphDone done) override
    {
        queries.push_back(query);
        // Every query gets the same map, whatever it asks for; the query text is only recorded.
        done(target, &graph);
    }
    void FinishInit()
    {
        // The flag is set before the callback, so code that asks IsInitialized from inside it
        // already gets true.
        initialized = true;
        initDone(reinterpret_cast<System::Object*>(do2rur_gchandle_get_target(initTarget)));
        do2rur_gchandle_free(initTarget);
    }
    std::uint32_t initTarget = 0;
    Done initDone = nullptr;
    bool initialized = false;
    bool loggedIn = false;
    bool acceptLogin = true;
    std::vector<std::string> askedPermissions;
    std::vector<std::string> queries;
    std::map<std::string, std::string> graph;
};
bool s_SocialOnline = false;
int s_SocialLogouts = 0;
void OnSocialLoggedOut(System::Object*, const Cobblecart::SocialLoggedOutEvent&)
{
    ++s_SocialLogouts;
}

// The SDK, the internet check and the logout listener are replaced before the login component is
// made, because that component starts the initialisation. After that the test goes through not
// ready, login, names, refused logout, logout and refused login, and reads the result mostly from
// which of the button's objects are on.
TEST_F(GameServicesStartup, TheSocialButtonLogsInThroughTheSdkAndLogsOutOnlyOnline)
{
    ScriptedSocialSdk sdk;
    Cobblecart::SocialSdk::set_Current(&sdk);
    // The lambda has no captures and reads the file-level flag at the moment of each check, so the
    // test can go online or offline later without installing another provider.
    Cobblecart::InternetCheck::set_Provider([](Cobblecart::GameCallbackDelegate* callback) { callback->Invoke(s_SocialOnline); });
    Cobblecart::TypedEvent<Cobblecart::SocialLoggedOutEvent>::AddListener(nullptr, &OnSocialLoggedOut);
    s_SocialLogouts = 0;
    Cobblecart::FacebookLogin* login = nullptr;
    Cobblecart::FacebookButton* button = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        login = Cobblecart::AddComponentTo<Cobblecart::FacebookLogin>(NewObject("SocialLogin"));
        ZizavEngine::GameObject* loginPrefab = NewPrefab("SocialLoginDialog");
        Cobblecart::AddComponentTo<Cobblecart::Dialog>(loginPrefab);
        ZizavEngine::GameObject* accountPrefab = NewPrefab("SocialAccountDialog");
        Cobblecart::AddComponentTo<Cobblecart::Dialog>(accountPrefab);
        ZizavEngine::GameObject* object = NewObject("SocialButton");
        object->SetActive(false);
        button = Cobblecart::AddComponentTo<Cobblecart::FacebookButton>(object);
        button->connectVisualA = NewObject("ConnectA", object);
        button->connectVisualB = NewObject("ConnectB", object);
        button->connectedVisual = NewObject("Connected", object);
        button->hideWhileDialog = NewObject("Hidden", object);
        button->loginDialogPrefab = loginPrefab;
        button->accountDialogPrefab = accountPrefab;
        object->SetActive(true);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // Before the SDK is up: not logged in, the connect look, and a press does nothing.
    EXPECT_FALSE(Cobblecart::FacebookLogin::IsLoggedIn());
    EXPECT_TRUE(button->connectVisualA->get_activeSelf());
    EXPECT_FALSE(button->connectedVisual->get_activeSelf());
    // The press comes before FinishInit and creates no dialog, which is why the pointer is still
    // null.
    ASSERT_TRUE(s_Harness->Step([&] { button->OnPressed(); }));
    EXPECT_EQ(nullptr, button->get_LoginDialog());
    ASSERT_TRUE(s_Harness->Step([&] { sdk.FinishInit(); }));
    // Pressed: the login dialog opens in front of the camera and the button's part hides.
    ASSERT_TRUE(s_Harness->Step([&] { button->OnPressed(); }));
    ASSERT_NE(nullptr, button->get_LoginDialog());
    EXPECT_TRUE(button->get_LoginDialog()->get_IsOpen());
    EXPECT_FALSE(button->hideWhileDialog->get_activeSelf());
    EXPECT_FALSE(button->connectVisualA->get_activeSelf());
    // The player logs in with the one read permission; closing the dialog shows the account.
    ASSERT_TRUE(s_Harness->Step([&] { login->Login(); }));
    // The scripted SDK answers inside LogIn, so the login is already over when the step returns.
    EXPECT_FALSE(login->get_LoginInProgress());
    EXPECT_EQ((std::vector<std::string> {Manifest::Social::kReadPermission}), sdk.askedPermissions);
    EXPECT_TRUE(Cobblecart::FacebookLogin::IsLoggedIn());
    // The button changes its look when the login dialog closes and not at the login itself, so the
    // visuals are checked only after this call.
    ASSERT_TRUE(s_Harness->Step([&] { button->get_LoginDialog()->Close(); }));
    EXPECT_TRUE(button->connectedVisual->get_activeSelf());
    EXPECT_FALSE(button->connectVisualB->get_activeSelf());
    EXPECT_TRUE(button->hideWhileDialog->get_activeSelf());
    // The names: a missing key gives an empty text.
    static std::string s_First;
    // Starts with a text that cannot come from the answer. An empty string afterwards therefore
    // shows that the callback ran and delivered it for the missing last name.
    static std::string s_Last = "unset";
    sdk.graph = {{Manifest::Social::kFirstNameKey, "Mo"}};
    ASSERT_TRUE(s_Harness->Step([&] {
        login->RequestNames(nullptr, [](System::Object*, const std::string& first, const std::string& last) {
            s_First = first;
            s_Last = last;
        });
    }));
    EXPECT_EQ("Mo", s_First);
    EXPECT_EQ("", s_Last);
    // Logged in, a press opens the account dialog; a logout without the internet changes
    // nothing, with it the player is logged out and the dialog closes.
    ASSERT_TRUE(s_Harness->Step([&] { button->OnPressed(); }));
    ASSERT_NE(nullptr, button->get_AccountDialog());
    EXPECT_TRUE(button->get_AccountDialog()->get_IsOpen());
    s_SocialOnline = false;
    ASSERT_TRUE(s_Harness->Step([&] { login->Logout(); }));
    EXPECT_TRUE(Cobblecart::FacebookLogin::IsLoggedIn());
    EXPECT_EQ(0, s_SocialLogouts);
    // A logout stopped by the missing connection must also end its in-progress state. The second
    // attempt, made online, then goes through and raises the logout count to 1.
    EXPECT_FALSE(login->get_LogoutInProgress());
    s_SocialOnline = true;
    ASSERT_TRUE(s_Harness->Step([&] { login->Logout(); }));
    EXPECT_FALSE(Cobblecart::FacebookLogin::IsLoggedIn());
    EXPECT_EQ(1, s_SocialLogouts);
    EXPECT_FALSE(button->get_AccountDialog()->get_IsOpen());
    EXPECT_TRUE(button->connectVisualA->get_activeSelf());
    // A refused login keeps the connect look.
    sdk.acceptLogin = false;
    ASSERT_TRUE(s_Harness->Step([&] { login->Login(); }));
    EXPECT_TRUE(button->connectVisualA->get_activeSelf());
    Cobblecart::TypedEvent<Cobblecart::SocialLoggedOutEvent>::RemoveListener(nullptr, &OnSocialLoggedOut);
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(button->get_gameObject());
        ZizavEngine::Object::Destroy(login->get_gameObject());
        // The dialogs are destroyed separately from the button, and all of it happens before the
        // SDK and the provider are taken away below.
        ZizavEngine::Object::Destroy(button->get_LoginDialog()->get_gameObject());
        ZizavEngine::Object::Destroy(button->get_AccountDialog()->get_gameObject());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    Cobblecart::SocialSdk::set_Current(nullptr);
    Cobblecart::InternetCheck::set_Provider(nullptr);
}

}

// The calls go over real HTTP to a local server whose handlers choose their answer from the
// request body. The answers arrive after an unknown number of frames, so every expected callback
// is awaited with FramesUntil. The settings and the connection are prepared first, then come calls
// without a session, with one, and the stored values.
TEST_F(GameServicesStartup, ServerFunctionsAndStoredValuesReachTheBackendAndReadItsAnswers)
{
    using Cobblecart::BackendApi;
    using Cobblecart::BackendHttpTransport;
    using Cobblecart::BackendStatus;
    using Cobblecart::ServerFunctions;
    using Json = nlohmann::json;
    plat::testing::LocalHttpServer server;
    // The function answers by its name and the first function's level: 1 a code, 2 a reward
    // without one, anything else an error.
    server.Handle("POST", Cobblecart::BackendClientApi::PathOf(13), [](const plat::testing::LocalHttpServer::Request& request) {
        const Json body = Json::parse(request.body);
        Json answer = {{"logs", Json::array({"ran"})}};
        // The name is tested first because this function sends no parameter. The branches below
        // read the level from the parameter, and a constant JSON value must not be indexed with a
        // key it lacks.
        if (body["functionName"] == ServerFunctions::FunctionNameB)
            answer["functionResult"] = {{ServerFunctions::ResultKeySecond, "Champion"}};
        else if (body["functionParameter"]["level"] == 1)
            answer["functionResult"] = {{ServerFunctions::ResultKeyOuter, {{ServerFunctions::ResultKeyInner, "X7"}}}};
        else if (body["functionParameter"]["level"] == 2)
            answer["functionResult"] = {{ServerFunctions::ResultKeyOuter, Json::object()}};
        else
            return plat::testing::LocalHttpServer::Response {500, {}, "{}"};
        return Enveloped(answer);
    });
    server.Handle("POST", Cobblecart::BackendClientApi::PathOf(59), [](const plat::testing::LocalHttpServer::Request& request) {
        const Json body = Json::parse(request.body);
        Json values = Json::object();
        // Each value is made of the player id and the key, for example P-9 and a colon in front of
        // the key. The test can then see that both reached the server and that no value landed
        // under another key.
        for (const Json& key : body["keys"])
            values[key.get<std::string>()] = body["playerId"].get<std::string>() + ":" + key.get<std::string>();
        return Enveloped(Json {{"values", values}});
    });
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* settings = static_cast<Cobblecart::BackendClientSettings*>(ZizavEngine::ScriptableObject::CreateInstance(Cobblecart::TypeOfClass<Cobblecart::BackendClientSettings>()));
        settings->applicationId = System::String::New("cobble-services");
        settings->serverUrl = System::String::New(server.URL("").c_str());
        settings->timeoutMs = 60000;
        // The settings must be in place before the connection is made, since they hold the address
        // of the test server. The old connection is dropped first so that EnsureConnection has to
        // build a new one.
        Cobblecart::BackendClientSettings::cachedAsset = settings;
        BackendHttpTransport::connectionObject = nullptr;
        BackendHttpTransport::EnsureConnection();
        // Without a session token the first calls below must be refused on the client's side.
        BackendHttpTransport::ClearSession();
    }));
    BackendStatus::SetFailed(false);

    // Without a session nothing goes out and no callback runs.
    std::vector<std::string> texts;
    std::vector<std::pair<std::string, std::string>> pairs;
    const ServerFunctions::TextCallback onText = [&](const std::string& text) { texts.push_back(text); };
    const ServerFunctions::TextPairCallback onPair = [&](const std::string& a, const std::string& b) { pairs.emplace_back(a, b); };
    ASSERT_TRUE(s_Harness->Step([&] {
        ServerFunctions::CallFunctionA(1, "menu", 5, onText);
        ServerFunctions::CallFunctionB(onPair);
    }));
    // A few frames give a request that was sent by mistake the time to reach the server before its
    // list is checked.
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_TRUE(server.Requests().empty());
    // The calls were not put aside for a later session either: nothing is waiting, so the login
    // below does not release them.
    EXPECT_EQ(0u, BackendApi::get_WaitingCount());
    EXPECT_TRUE(texts.empty());
    EXPECT_TRUE(pairs.empty());

    // With one: the first function takes its three arguments as its parameter's members and
    // gives the inner value's text; a reward without it, or an error, gives an empty text and
    // marks the backend failed.
    ASSERT_TRUE(s_Harness->Step([&] {
        BackendHttpTransport::set_SessionToken(System::String::New("session-1"));
        ServerFunctions::CallFunctionA(1, "menu", 5, onText);
    }));
    ASSERT_TRUE(FramesUntil(*s_Harness, [&] { return texts.size() == 1; }));
    ASSERT_EQ((std::vector<std::string> {"X7"}), texts);
    EXPECT_FALSE(BackendStatus::get_Failed());
    const std::vector<plat::testing::LocalHttpServer::Request> asked = server.Requests();
    ASSERT_EQ(1u, asked.size());
    const Json first = Json::parse(asked[0].body);
    EXPECT_EQ(ServerFunctions::FunctionNameA, first["functionName"]);
    // Shows how the arguments are named on the way out: the 1 becomes level, the text becomes
    // context and the 5 becomes amount.
    EXPECT_EQ((Json {{"level", 1}, {"context", "menu"}, {"amount", 5}}), first["functionParameter"]);
    EXPECT_EQ("session-1", asked[0].Header(BackendHttpTransport::kSessionHeader));
    // Level 2 gets a valid answer whose outer object is empty, level 3 an HTTP status of 500. Both
    // must end in the same way, with one empty text and the failed mark.
    for (int level : {2, 3})
    {
        SCOPED_TRACE(level);
        // Cleared in each round, so the mark left by level 2 cannot make the check for level 3
        // pass.
        BackendStatus::SetFailed(false);
        const size_t before = texts.size();
        ASSERT_TRUE(s_Harness->Step([&] { ServerFunctions::CallFunctionA(level, "menu", 5, onText); }));
        ASSERT_TRUE(FramesUntil(*s_Harness, [&] { return texts.size() == before + 1; }));
        EXPECT_EQ("", texts.back());
        EXPECT_TRUE(BackendStatus::get_Failed());
    }
    // One text from the first call and one from each failing level: every call made with a session
    // ran its callback exactly once.
    EXPECT_EQ(3u, texts.size());

    // The second function sends no parameter; an answer with only its second key gives
    // (empty, value).
    ASSERT_TRUE(s_Harness->Step([&] { ServerFunctions::CallFunctionB(onPair); }));
    ASSERT_TRUE(FramesUntil(*s_Harness, [&] { return pairs.size() == 1; }));
    EXPECT_EQ((std::pair<std::string, std::string> {"", "Champion"}), pairs[0]);
    // A missing member and an explicit null are both accepted, because the default used for a
    // missing one is null too.
    EXPECT_TRUE(Json::parse(server.Requests().back().body).value("functionParameter", Json()).is_null());

    // The stored values: always the same seven keys, suffixes 0 to 6, for the player asked.
    ZizavEngine::GameObject* holder = nullptr;
    Cobblecart::StoredValuesRequester* requester = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        holder = NewObject("BackendCalls");
        requester = Cobblecart::AddComponentTo<Cobblecart::StoredValuesRequester>(holder);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    std::map<std::string, std::string> stored;
    // A separate flag marks the arrival, so the wait does not depend on the map having any
    // content.
    bool storedCame = false;
    ASSERT_TRUE(s_Harness->Step([&] {
        requester->RequestStoredValues(
            "P-9",
            [&](const Cobblecart::StoredValuesResult& result) {
                // The values are copied out, as the result is passed by reference and the checks
                // run after the callback has returned.
                stored = result.values;
                storedCame = true;
            },
            nullptr);
    }));
    ASSERT_TRUE(FramesUntil(*s_Harness, [&] { return storedCame; }));
    const Json values = Json::parse(server.Requests().back().body);
    EXPECT_EQ("P-9", values["playerId"]);
    // Both sizes are checked fatally before the loop, because it indexes the sent keys from 0 to 6
    // and looks each one up in the stored map.
    ASSERT_EQ(7u, values["keys"].size());
    ASSERT_EQ(7u, stored.size());
    for (int i = 0; i < 7; ++i)
    {
        const std::string key = std::string(Cobblecart::StoredValuesRequester::StoredValueKeyPrefix) + std::to_string(i);
        // The keys must be sent in the order of their suffixes; the comparison goes by position in
        // the request.
        EXPECT_EQ(key, values["keys"][i].get<std::string>());
        EXPECT_EQ("P-9:" + key, stored[key]);
    }
    EXPECT_EQ(0u, BackendApi::get_WaitingCount());

    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::DestroyImmediate(holder);
        // The connection was built for the local server, which ends with this test. Clearing it
        // makes the next EnsureConnection start anew.
        BackendHttpTransport::connectionObject = nullptr;
    }));
    BackendStatus::SetFailed(false);
}
}
