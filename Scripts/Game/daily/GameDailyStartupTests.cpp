// The daily challenges on the player and the default data set: the manager on the boot scene's
// flow waits for the synced clock, draws the day's three challenges with the kinds of the
// layout table's date, shows them on the main menu's daily board once the online services
// answer, places a challenge's collectible in its level, stores its completion and rewards it
// once, and draws the next day's set when the game clock passes midnight; the board opens the
// challenge popup, whose slots reveal a challenge by a watched video and whose pictures come
// from the asset service.
// Runs in a process of its own.
#include "Scripts/Game/testing/GameDailyTesting.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/testing/NotificationTesting.h"
#include "Scripts/Game/level/GameStateScreens.h"
#include "Scripts/Game/notify/NotificationService.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/levelselect/LevelSelectScreen.h"
#include "Scripts/Game/flow/PresenterHost.h"
#include "Scripts/Game/screens/OverlayPresenter.h"
#include "Scripts/Game/screens/SlotPanel.h"
#include "Scripts/Game/showcase/ShowcaseDirector.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/boot/BootReadyFlag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <string>
#include <thread>
#include <vector>

namespace game_daily_startup_tests
{
namespace
{
using namespace daily_testing;

int s_Refreshes = 0;
void OnDailyRefreshed(System::Object*)
{
    ++s_Refreshes;
}

// The cloud asset service of the tests: the challenges' pictures are the data set's files, each
// answered at once on the main thread; a name it was told to lose answers a path with no file.
class DailyPictureService : public Cobblecart::Assets
{
public:
    void Load(Names* names, System::Object* target, FilesLoaded loaded, AssetsFailed, AssetsProgress) override
    {
        auto* paths = plat::do2rur::NewArray<System::String*>(names->Length());
        for (std::int32_t i = 0; i < names->Length(); ++i)
        {
            const std::string name = Text((*names)[i]);
            requested.push_back(name);
            const std::filesystem::path file = folder / (name + Manifest::Daily::kPictureSuffix);
            (*paths)[i] = System::String::New((name == lost ? folder / "missing.png" : file).string().c_str());
        }
        if (!silent)
            loaded(target, names, paths);
    }
    std::filesystem::path folder;
    std::string lost;
    // Asked, it never answers.
    bool silent = false;
    std::vector<std::string> requested;
};

// A profile load of another name than the challenges' own: they are initialized again.
constexpr const char* kOtherProfile = "other";

struct DailyAds
{
    Cobblecart::LocalAdsService service;
    DailyAds() { Cobblecart::AdPlacements::set_Service(&service); }
    ~DailyAds() { Cobblecart::AdPlacements::set_Service(nullptr); }
    void Ready() { service.ReportState(Cobblecart::AdPlacements::kP3, 3); }
    void Watched() { service.ReportReward(Cobblecart::AdPlacements::kP3, Cobblecart::AdPlacement::kRewardCompleted, ""); }
};

std::vector<Cobblecart::DailyChallengeSlot*> PopupSlots(Cobblecart::DailyChallengePopup* popup)
{
    std::vector<Cobblecart::DailyChallengeSlot*> slots(3, nullptr);
    plat::do2rur::Array<ZizavEngine::Component*>* found = popup->get_gameObject()->GetComponentsInChildren(Cobblecart::TypeOfClass<Cobblecart::DailyChallengeSlot>(), true);
    for (std::int32_t i = 0; found != nullptr && i < found->Length(); ++i)
        if (auto* slot = plat::do2rur::As<Cobblecart::DailyChallengeSlot>((*found)[i]); slot != nullptr && slot->slotIndex >= 0 && slot->slotIndex < 3)
            slots[static_cast<std::size_t>(slot->slotIndex)] = slot;
    return slots;
}

// The longer tests' phases, each a check of its own.
struct DailyStartupPhases : DailyStartup
{
    // Every text of the popup, and of the slots' dialogs, draws over the plate and the pictures
    // it sits on.
    static void CheckEveryTextOfThePopupAndItsDialogsDrawsOverItsPictures(Cobblecart::DailyChallengePopup* popup, Cobblecart::DailyChallengeSlot* first)
    {
        const auto textOrders = [](ZizavEngine::GameObject* root) {
            std::pair<std::int32_t, std::int32_t> lowestTextHighestPicture {INT32_MAX, INT32_MIN};
            plat::do2rur::Array<ZizavEngine::Component*>* renderers = root->GetComponentsInChildren(Cobblecart::TypeOfClass<ZizavEngine::Renderer>(), true);
            for (std::int32_t i = 0; renderers != nullptr && i < renderers->Length(); ++i)
            {
                auto* renderer = plat::do2rur::As<ZizavEngine::Renderer>((*renderers)[i]);
                const std::int32_t order = renderer->get_sortingOrder();
                if (Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(renderer->get_gameObject()) != nullptr)
                    lowestTextHighestPicture.first = std::min(lowestTextHighestPicture.first, order);
                else
                    lowestTextHighestPicture.second = std::max(lowestTextHighestPicture.second, order);
            }
            return lowestTextHighestPicture;
        };
        for (ZizavEngine::GameObject* root : {popup->get_gameObject(), first->noVideoDialogPrefab, first->failureDialogPrefab})
        {
            ASSERT_NE(nullptr, root);
            const auto [lowestText, highestPicture] = textOrders(root);
            EXPECT_NE(INT32_MAX, lowestText) << Text(root->get_name());
            EXPECT_GT(lowestText, highestPicture) << Text(root->get_name());
        }
    }

    // The pictures came from the asset service by the challenges' names and show the level:
    // sky at the top, ground at the bottom, never a black or empty texture.
    static void CheckThePicturesCameByTheChallengesNamesAndShowTheLevel(DailyChallengeManager* manager, DailyPictureService& pictures)
    {
        ASSERT_EQ(3u, pictures.requested.size());
        for (int slot = 0; slot < 3; ++slot)
        {
            Cobblecart::ChallengePicture* picture = Cobblecart::ChallengePicture::PictureOf(slot);
            ASSERT_NE(nullptr, picture);
            EXPECT_EQ(Cobblecart::ChallengePicture::kShown, picture->get_State()) << slot;
            const std::string name = manager->get_Entries()[static_cast<std::size_t>(slot)].GetLongDescription();
            EXPECT_EQ(name, Text(picture->get_AssetName()));
            EXPECT_NE(pictures.requested.end(), std::find(pictures.requested.begin(), pictures.requested.end(), name)) << name;
            auto* texture = plat::do2rur::As<ZizavEngine::Texture2D>(Cobblecart::ChallengePicture::MaterialOf(slot)->get_mainTexture());
            ASSERT_NE(nullptr, texture);
            EXPECT_EQ(Manifest::Daily::kPictureWidth, texture->get_width());
            EXPECT_EQ(Manifest::Daily::kPictureHeight, texture->get_height());
            const ZizavEngine::Color sky = texture->GetPixelBilinear(0.5f, 0.97f);
            // The ground runs along the bottom, under the challenge's gift or beside it.
            ZizavEngine::Color ground {};
            for (float u = 0.0f; u <= 1.0f; u += 0.05f)
                if (const ZizavEngine::Color pixel = texture->GetPixelBilinear(u, 0.03f); pixel.r > pixel.b)
                    ground = pixel;
            EXPECT_GT(sky.b, 0.8f) << slot;
            EXPECT_GT(sky.b, sky.r) << slot;
            EXPECT_GT(ground.r, ground.b) << slot;
            EXPECT_GT(ground.r + ground.g + ground.b, 0.3f) << slot;
            // An open challenge shows its collectible's look over the picture, not the done mark.
            EXPECT_NE(nullptr, picture->get_Overlay()) << slot;
            EXPECT_FALSE(picture->completedMark->get_activeSelf()) << slot;
        }
    }

    // Open again, the revealed challenge's play button goes to its level: into it when it is
    // open, else to the episode's level select.
    static void CheckTheRevealedChallengesPlayButtonGoesToItsLevel(DailyChallengeManager* manager, Cobblecart::DailyChallengePopup* popup, Cobblecart::DailyChallengeSlot* revealed)
    {
        ASSERT_TRUE(s_Harness->Step([&] { popup->Show(); }));
        ASSERT_TRUE(s_Harness->Frames(2));
        const ChallengeEntry chosen = manager->get_Entries()[1];
        const bool open = !Cobblecart::LevelManager::IsLevelLocked(chosen.episode, chosen.level);
        ASSERT_TRUE(TapObject(revealed->challengeObject));
        if (open)
        {
            Cobblecart::LevelManager* level = WaitForBuilding(nullptr);
            ASSERT_NE(nullptr, level);
            EXPECT_EQ(chosen.level, Flow()->get_CurrentLevelIndex());
        }
        else
        {
            for (int frame = 0; frame < 600 && ActiveScene() != Menus::kLevelSelectScene; ++frame)
                ASSERT_TRUE(s_Harness->Frames(1));
            EXPECT_EQ(Menus::kLevelSelectScene, ActiveScene());
            ASSERT_TRUE(s_Harness->Frames(2));
        }
    }
};

// The player's first day, one test per thing it shows: the day is drawn once per process, so
// the ctest entry runs these in a process of their own, before anything else drew. Each test
// first brings the player to where it starts (the steps of the tests before it that have not
// run), so each also runs alone.
class DailyFirstDay : public DailyStartup
{
protected:
    // Where the player stands, in the order the tests take it there.
    enum Stage
    {
        kBooted,
        kBoardChecked,
        kDayDrawn,
        kBoardClosed,
        kChallengeCollected,
        kBoardReopened,
        kNextDay,
    };

    void SetUp() override
    {
        DailyStartup::SetUp();
        // The reachability answers stay held over the whole day.
        if (!s_Held)
            s_Held.emplace();
    }
    static void TearDownTestSuite()
    {
        s_Held.reset();
        DailyStartup::TearDownTestSuite();
    }

    static DailyChallengeManager* Manager() { return Cobblecart::GenericSingleton<DailyChallengeManager>::GetStoredInstance(); }
    // The board of an open daily panel.
    static Cobblecart::DailyChallengeBoard* ShownBoard(Cobblecart::MainMenu* menu)
    {
        return Cobblecart::GetComponentOf<Cobblecart::DailyChallengeBoard>(ChildOf(menu->dailyPanel, Daily::kBoard));
    }
    static Cobblecart::NotificationService* Notifications() { return Cobblecart::GenericSingleton<Cobblecart::NotificationService>::GetInstance(); }
    // The main menu, from a level the steps before left up.
    static Cobblecart::MainMenu* ToMainMenu()
    {
        if (ActiveScene() != Menus::kMainMenuScene && !s_Harness->Step([] { Flow()->ShowScreen1(); }))
            return nullptr;
        return WaitForMenu(*s_Harness, kMenuWait);
    }

    // The clock syncs on the fixed day, the reminders off. The menu's showcase draws from the
    // same generator at frames the clock's answer does not wait for, so it stands still while
    // the day is drawn.
    static void SyncTheFixedDay()
    {
        ASSERT_TRUE(s_Harness->Step([] {
            for (Cobblecart::ShowcaseDirector* showcase : AllOf<Cobblecart::ShowcaseDirector>())
                showcase->get_gameObject()->SetActive(false);
        }));
        ZizavEngine::Random::InitState(7);
        for (int second = 0; second < 10 && s_Time.requests.empty(); ++second)
            ASSERT_TRUE(Seconds(1));
        ASSERT_NE(nullptr, Notifications());
        ASSERT_TRUE(s_Harness->Step([] { Notifications()->SetEnabled(false); }));
        ASSERT_TRUE(ConfigurationArrives());
        ASSERT_TRUE(AnswerSyncAtSecondStart(kSyncTime));
        ASSERT_TRUE(s_Harness->Frames(2));
    }

    // Brings the player to `stage` through the steps of each test before it that has not run.
    static void Reach(Stage stage)
    {
        ASSERT_LE(s_Stage, stage) << "the player is past the point this test starts from";
        while (s_Stage < stage)
        {
            const Stage from = s_Stage;
            // A step that fails is not tried again by a later test.
            s_Stage = static_cast<Stage>(s_Stage + 1);
            switch (from)
            {
            case kBooted:
            {
                Cobblecart::MainMenu* menu = WaitForMenu(*s_Harness, kMenuWait);
                ASSERT_NE(nullptr, menu);
                Cobblecart::DailyChallengeBoard* board = OpenBoard(menu);
                ASSERT_NE(nullptr, board);
                ASSERT_TRUE(Seconds(1));
                ASSERT_TRUE(WaitForCheck(board));
                break;
            }
            case kBoardChecked:
                ASSERT_NO_FATAL_FAILURE(SyncTheFixedDay());
                ASSERT_TRUE(s_Harness->Step([] { Notifications()->SetEnabled(true); }));
                ASSERT_TRUE(s_Harness->Frames(1));
                ASSERT_TRUE(s_Harness->Step([] {
                    Notifications()->SetEnabled(false);
                    Cobblecart::GameProgress::DeleteKey(Manifest::NotificationService::EnabledKey);
                }));
                ASSERT_TRUE(s_Harness->Step([] {
                    ZizavEngine::Random::InitState(7);
                    Manager()->Generate();
                }));
                break;
            case kDayDrawn:
            {
                Cobblecart::MainMenu* menu = WaitForMenu(*s_Harness, kMenuWait);
                ASSERT_NE(nullptr, menu);
                ASSERT_TRUE(s_Harness->Frames(1));
                ASSERT_TRUE(TapObject(ChildOf(menu->dailyPanel, Menus::kCloseButton)));
                break;
            }
            case kBoardClosed:
            {
                ASSERT_TRUE(s_Harness->Step([] {
                    Flow()->EnterEpisode(0);
                    Flow()->LoadLevel(0);
                }));
                ASSERT_NE(nullptr, WaitForBuilding(nullptr));
                std::vector<Cobblecart::ChallengeCollectible*> spawned = AllOf<Cobblecart::ChallengeCollectible>();
                ASSERT_EQ(1u, spawned.size());
                ASSERT_TRUE(s_Harness->Step([&] {
                    Cobblecart::SlotPanel* panel = Cobblecart::SlotPanel::get_Instance();
                    if (panel != nullptr)
                        panel->HoldSlotState(DailyChallengeManager::kExperienceSlot, false, false, false);
                    spawned[0]->Collect();
                    if (panel != nullptr)
                        panel->ReleaseSlotState(DailyChallengeManager::kExperienceSlot);
                }));
                ASSERT_TRUE(Manager()->IsCompleted(0));
                break;
            }
            case kChallengeCollected:
            {
                Cobblecart::MainMenu* menu = ToMainMenu();
                ASSERT_NE(nullptr, menu);
                Cobblecart::DailyChallengeBoard* board = OpenBoard(menu);
                ASSERT_NE(nullptr, board);
                ASSERT_TRUE(s_Harness->Frames(1));
                ASSERT_TRUE(WaitForCheck(board));
                break;
            }
            case kBoardReopened:
            case kNextDay:
                FAIL() << "no test starts past midnight";
            }
        }
    }

    static inline Stage s_Stage = kBooted;
    static inline std::optional<HeldReachability> s_Held;
};

TEST_F(DailyFirstDay, TheBoardShowsItsLoadingTextUntilTheServicesAnswer)
{
    ASSERT_NO_FATAL_FAILURE(Reach(kBooted));
    s_Stage = kBoardChecked;
    Cobblecart::MainMenu* menu = WaitForMenu(*s_Harness, kMenuWait);
    ASSERT_NE(nullptr, menu);
    DailyChallengeManager* manager = Manager();
    ASSERT_NE(nullptr, manager);
    EXPECT_FALSE(manager->get_IsInitialized());
    EXPECT_EQ(0, manager->get_Count());

    // Until the clock is synced the board shows its loading text, a step every 0.6 s.
    Cobblecart::DailyChallengeBoard* board = OpenBoard(menu);
    ASSERT_NE(nullptr, board);
    EXPECT_TRUE(board->get_ShowsLoading());
    ASSERT_TRUE(Seconds(1));
    ZizavEngine::GameObject* loading = ChildOf(board->get_gameObject(), Daily::kLoading);
    EXPECT_TRUE(loading->get_activeSelf());
    EXPECT_EQ("Loading.", TextOf(ChildOf(loading, Cobblecart::DailyChallengeBoard::kLoadingTextChild)));
    EXPECT_EQ(0, board->get_MarkerCount());
    // The board's character idles meanwhile.
    ASSERT_NE(nullptr, board->character);
    EXPECT_EQ(Daily::IdleAnimationName, Text(board->character->get_Current()));
    EXPECT_TRUE(board->character->get_CurrentLoop());
    // The services answer: the loading text goes, and the board waits for the challenges.
    EXPECT_TRUE(board->get_Checking());
    EXPECT_TRUE(std::any_of(s_HeldChecks.begin(), s_HeldChecks.end(), [&](const HeldCheck& check) { return check.target == board; }));
    ASSERT_TRUE(WaitForCheck(board));
    EXPECT_FALSE(board->get_Unavailable());
    EXPECT_FALSE(loading->get_activeSelf());
    EXPECT_FALSE(ChildOf(board->get_gameObject(), Daily::kUnavailable)->get_activeSelf());
    EXPECT_EQ(0, board->get_MarkerCount());
    // Its unavailable look carries the nudge a press plays while the board is offline.
    auto* nudge = Cobblecart::GetComponentOf<ZizavEngine::Animation>(ChildOf(board->get_gameObject(), Daily::kUnavailable));
    ASSERT_NE(nullptr, nudge);
    ASSERT_NE(nullptr, nudge->get_clip());
    EXPECT_EQ(Daily::kUnavailableClip, Text(nudge->get_clip()->get_name()));
}

// The clock syncs on the fixed day: the day's three challenges are drawn with its kinds, and
// the two reminders of the next set wait for the setting.
TEST_F(DailyFirstDay, TheSyncedClockDrawsTheDaysThreeChallengesAndTheirRemindersWaitForTheSetting)
{
    ASSERT_NO_FATAL_FAILURE(Reach(kBoardChecked));
    s_Stage = kDayDrawn;
    DailyChallengeManager* manager = Manager();
    ASSERT_NE(nullptr, manager);
    // The player has turned the reminders off for now.
    ASSERT_NO_FATAL_FAILURE(SyncTheFixedDay());
    Cobblecart::NotificationService* service = Notifications();
    ASSERT_TRUE(manager->get_IsInitialized());
    ASSERT_EQ(3, manager->get_Count());
    // Once the setting is on, one comes eleven hours after the refresh at midnight, the other a
    // day later.
    const auto fireTime = [&](int kind) {
        std::int64_t at = -1;
        EXPECT_TRUE(s_Harness->Step([&] { at = NotificationTesting::ScheduledFireTime(kind); }));
        return at;
    };
    for (const int kind : DailyChallengeManager::kNotificationKinds)
        EXPECT_EQ(-1, fireTime(kind)) << kind;
    ASSERT_TRUE(s_Harness->Step([&] { service->SetEnabled(true); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    const std::int64_t first = fireTime(DailyChallengeManager::kNotificationKinds[0]);
    // The system counts whole seconds from its own clock.
    EXPECT_NEAR(static_cast<double>(kDay + 86400 + 11 * 3600), static_cast<double>(first), 1.0);
    EXPECT_NEAR(static_cast<double>(first + 86400), static_cast<double>(fireTime(DailyChallengeManager::kNotificationKinds[1])), 1.0);
    ASSERT_TRUE(s_Harness->Step([&] {
        service->SetEnabled(false);
        Cobblecart::GameProgress::DeleteKey(Manifest::NotificationService::EnabledKey);
    }));
    // A slot outside the set is refused quietly: it reads as open and unseen, marks change nothing.
    ASSERT_TRUE(s_Harness->Step([&] {
        for (const std::int32_t slot : {-1, 3})
        {
            manager->MarkSeen(slot);
            manager->MarkRevealed(slot);
            manager->MarkCompleted(slot);
            EXPECT_FALSE(manager->IsSeen(slot)) << slot;
            EXPECT_FALSE(manager->IsCompleted(slot)) << slot;
        }
    }));
    EXPECT_EQ(3, manager->get_RemainingCount());
    EXPECT_EQ(kDay, DailyChallengeManager::Today());
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(kDayKinds[static_cast<std::size_t>(slot)], manager->GetKind(slot)) << slot;
    // A first-time player's first challenge is the first level; every challenge names a level
    // of the episode and one of its placements.
    const std::vector<ChallengeEntry> day = manager->get_Entries();
    EXPECT_EQ("Meadow", day[0].levelName);
    EXPECT_EQ(0, day[0].level);
    // Only once: the other slots draw other levels, not the first level at its other place.
    EXPECT_FALSE(day[1].episode == 0 && day[1].level == 0) << day[1].ToString();
    EXPECT_FALSE(day[2].episode == 0 && day[2].level == 0) << day[2].ToString();
    for (const ChallengeEntry& entry : day)
    {
        EXPECT_EQ(0, entry.episode) << entry.ToString();
        EXPECT_TRUE(Cobblecart::LevelManager::IsValidLevel(entry.episode, entry.level)) << entry.ToString();
        EXPECT_TRUE(entry.placement == 0 || entry.placement == 1) << entry.ToString();
        EXPECT_FALSE(entry.completed);
    }
    // No two are the same challenge.
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b)
            EXPECT_FALSE(day[static_cast<std::size_t>(a)].Equals(day[static_cast<std::size_t>(b)])) << a << ", " << b;
    // They are saved, and the same day with the same draws gives the same challenges.
    const std::vector<ChallengeEntry> saved = DailyChallengeManager::LoadAll();
    for (int slot = 0; slot < 3; ++slot)
    {
        EXPECT_TRUE(saved[static_cast<std::size_t>(slot)].Equals(day[static_cast<std::size_t>(slot)])) << slot;
        EXPECT_EQ(day[static_cast<std::size_t>(slot)].levelName, saved[static_cast<std::size_t>(slot)].levelName);
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Random::InitState(7);
        manager->Generate();
    }));
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_TRUE(manager->get_Entries()[static_cast<std::size_t>(slot)].Equals(day[static_cast<std::size_t>(slot)])) << slot;
}

// The board shows the three challenges, each still open, and how long the day lasts; the main
// panel's scenery shows tomorrow's kinds.
TEST_F(DailyFirstDay, TheBoardShowsTheOpenChallengesAndThePanelTomorrowsScenery)
{
    ASSERT_NO_FATAL_FAILURE(Reach(kDayDrawn));
    s_Stage = kBoardClosed;
    Cobblecart::MainMenu* menu = WaitForMenu(*s_Harness, kMenuWait);
    ASSERT_NE(nullptr, menu);
    DailyChallengeManager* manager = Manager();
    Cobblecart::DailyChallengeBoard* board = ShownBoard(menu);
    ASSERT_NE(nullptr, board);
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(board->get_ShowsLoading());
    EXPECT_FALSE(ChildOf(board->get_gameObject(), Daily::kLoading)->get_activeSelf());
    EXPECT_EQ(3, board->get_MarkerCount());
    EXPECT_EQ(3, board->get_PendingCount());
    EXPECT_EQ(Descriptions(manager), BoardDescriptions(board));
    EXPECT_EQ("1-1", BoardDescriptions(board)[0]);
    EXPECT_EQ("New challenges in 0:10", TextOf(ChildOf(board->get_gameObject(), Cobblecart::DailyChallengeBoard::kTimeLabelChild)));
    // Open challenges call the character to attention.
    EXPECT_EQ(Daily::AttentionAnimationName, Text(board->character->get_Current()));
    EXPECT_TRUE(board->character->get_CurrentLoop());
    ASSERT_TRUE(TapObject(ChildOf(menu->dailyPanel, Menus::kCloseButton)));
    // Saturday's kinds.
    EXPECT_EQ((std::vector<std::string> {"DecorationBase1(Clone)", "DecorationBase5(Clone)", "DecorationBase6(Clone)"}), Decorations(menu));
}

// The data set's placement table: two places in each level of the episode; a second record of
// a level is refused.
TEST_F(DailyFirstDay, ThePlacementTableHoldsTwoPlacesPerLevelAndRefusesASecondRecord)
{
    ASSERT_NO_FATAL_FAILURE(Reach(kBoardClosed));
    Cobblecart::LevelPlacementTable* placements = Manager()->placementTable;
    ASSERT_NE(nullptr, placements);
    EXPECT_EQ(25, placements->get_Count());
    Cobblecart::LevelPlacements* meadow = placements->Find("0-0");
    ASSERT_NE(nullptr, meadow);
    EXPECT_EQ(2, meadow->get_Count());
    ASSERT_TRUE(s_Harness->Step([&] { placements->Add(plat::do2rur::New<Cobblecart::LevelPlacements>(0, 0)); }));
    EXPECT_EQ(25, placements->get_Count());
    EXPECT_EQ(meadow, placements->Find("0-0"));
    EXPECT_EQ(nullptr, placements->Find("1-0"));
}

// In the first level the challenge's collectible waits at its placement; taking it completes
// the challenge, saves it and grants its experience once.
TEST_F(DailyFirstDay, TheChallengesCollectibleWaitsAtItsPlacementAndGrantsItsExperienceOnce)
{
    ASSERT_NO_FATAL_FAILURE(Reach(kBoardClosed));
    s_Stage = kChallengeCollected;
    DailyChallengeManager* manager = Manager();
    const std::vector<ChallengeEntry> day = manager->get_Entries();
    ASSERT_TRUE(s_Harness->Step([] {
        Flow()->EnterEpisode(0);
        Flow()->LoadLevel(0);
    }));
    Cobblecart::LevelManager* level = WaitForBuilding(nullptr);
    ASSERT_NE(nullptr, level);
    std::vector<Cobblecart::ChallengeCollectible*> spawned = AllOf<Cobblecart::ChallengeCollectible>();
    ASSERT_EQ(1u, spawned.size());
    Cobblecart::ChallengeCollectible* gift = spawned[0];
    EXPECT_EQ(0, gift->slot);
    ZizavEngine::Vector3 expected {};
    ASSERT_TRUE(manager->placementTable->Find(day[0].GetPlacementKey())->TryGetPosition(day[0].placement, expected));
    const ZizavEngine::Vector3 at = gift->get_transform()->get_position();
    EXPECT_FLOAT_EQ(expected.x, at.x);
    EXPECT_FLOAT_EQ(expected.y, at.y);

    std::int32_t pointsBefore = 0;
    ASSERT_TRUE(s_Harness->Step([&] { pointsBefore = Cobblecart::ExperienceMeter::get_Instance()->get_Points(); }));
    EXPECT_FALSE(DailyChallengeManager::GetFirstCompletionFlag());
    ASSERT_TRUE(s_Harness->Step([&] {
        // The data set's panel has no element in that slot: a hold keeps what is set on it.
        if (Cobblecart::SlotPanel* panel = Cobblecart::SlotPanel::get_Instance())
            panel->HoldSlotState(DailyChallengeManager::kExperienceSlot, false, false, false);
    }));
    ASSERT_TRUE(s_Harness->Step([&] { gift->Collect(); }));
    EXPECT_EQ(10, gift->granted);
    // The grant lights the experience slot of the slot panel.
    bool slotShown = false;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::SlotPanel* panel = Cobblecart::SlotPanel::get_Instance();
        slotShown = panel != nullptr && panel->GetSlotShown(DailyChallengeManager::kExperienceSlot) && panel->GetSlotActive(DailyChallengeManager::kExperienceSlot);
        if (panel != nullptr)
            panel->ReleaseSlotState(DailyChallengeManager::kExperienceSlot);
    }));
    EXPECT_TRUE(slotShown);
    EXPECT_EQ(pointsBefore + 10, Cobblecart::ExperienceMeter::get_Instance()->get_Points());
    EXPECT_TRUE(manager->IsCompleted(0));
    EXPECT_TRUE(DailyChallengeManager::LoadEntry(0).completed);
    EXPECT_TRUE(DailyChallengeManager::GetFirstCompletionFlag());
    EXPECT_EQ(2, manager->get_RemainingCount());
    ASSERT_TRUE(s_Harness->Step([&] { gift->Collect(); }));
    EXPECT_EQ(pointsBefore + 10, Cobblecart::ExperienceMeter::get_Instance()->get_Points());
    // The level again: a completed challenge places nothing.
    ASSERT_TRUE(s_Harness->Step([] { Flow()->ReloadLevel(); }));
    ASSERT_NE(nullptr, WaitForBuilding(level));
    EXPECT_TRUE(AllOf<Cobblecart::ChallengeCollectible>().empty());
    EXPECT_EQ(pointsBefore + 10, Cobblecart::ExperienceMeter::get_Instance()->get_Points());
}

// Back on the board the done challenge keeps its marker and loses its pending mark.
TEST_F(DailyFirstDay, TheBoardKeepsTheDoneChallengesMarkerWithoutItsPendingMark)
{
    ASSERT_NO_FATAL_FAILURE(Reach(kChallengeCollected));
    s_Stage = kBoardReopened;
    Cobblecart::MainMenu* menu = ToMainMenu();
    ASSERT_NE(nullptr, menu);
    Cobblecart::DailyChallengeBoard* board = OpenBoard(menu);
    ASSERT_NE(nullptr, board);
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(WaitForCheck(board));
    EXPECT_EQ(3, board->get_MarkerCount());
    EXPECT_EQ(2, board->get_PendingCount());
}

// A profile load (as a switch of profile makes) starts the clock over: it syncs again, ninety
// seconds before midnight, and the refresh timer comes back from the store. Past midnight by the
// game clock, once the server confirms it, the next day's set comes: new, open challenges of the
// next day's kinds (the weekday table's Saturday), saved, and the board shows them.
TEST_F(DailyFirstDay, AfterAProfileLoadTheNextDaysSetComesPastMidnightOnceTheServerConfirms)
{
    ASSERT_NO_FATAL_FAILURE(Reach(kBoardReopened));
    s_Stage = kNextDay;
    Cobblecart::MainMenu* menu = WaitForMenu(*s_Harness, kMenuWait);
    ASSERT_NE(nullptr, menu);
    DailyChallengeManager* manager = Manager();
    Cobblecart::DailyChallengeBoard* board = ShownBoard(menu);
    ASSERT_NE(nullptr, board);
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::ProfileLoadedEvent>::Send(Cobblecart::ProfileLoadedEvent {System::String::New("")}); }));
    for (int second = 0; second < 10 && s_Time.requests.empty(); ++second)
        ASSERT_TRUE(Seconds(1));
    ASSERT_TRUE(AnswerSyncAtSecondStart(kDay + 86400 - 90));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(manager->get_IsInitialized());

    DailyChallengeManager::Refreshed().Add(nullptr, &OnDailyRefreshed);
    s_Refreshes = 0;
    const std::int64_t left = manager->GetTimeUntilRefresh();
    ASSERT_GT(left, 0);
    ASSERT_LE(left, 90);
    ASSERT_TRUE(Seconds(static_cast<int>(left) - 1));
    EXPECT_EQ(0, s_Refreshes);
    ASSERT_TRUE(Seconds(3));
    ASSERT_TRUE(s_Harness->Step([] { EXPECT_TRUE(s_Time.Answer(kDay + 86400 + 5)); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    DailyChallengeManager::Refreshed().Remove(nullptr, &OnDailyRefreshed);
    EXPECT_EQ(1, s_Refreshes);
    EXPECT_EQ(kDay + 86400, DailyChallengeManager::Today());
    const std::vector<int> saturday = {1, 5, 6};
    for (int slot = 0; slot < 3; ++slot)
    {
        EXPECT_EQ(saturday[static_cast<std::size_t>(slot)], manager->GetKind(slot)) << slot;
        EXPECT_FALSE(manager->IsCompleted(slot)) << slot;
        EXPECT_FALSE(DailyChallengeManager::LoadEntry(slot).completed) << slot;
    }
    EXPECT_EQ(3, board->get_PendingCount());
    EXPECT_EQ(Descriptions(manager), BoardDescriptions(board));
    EXPECT_GT(manager->GetTimeUntilRefresh(), 86000);
    // The scenery moved on to the day after (Sunday's kinds).
    EXPECT_EQ((std::vector<std::string> {"DecorationBase6(Clone)", "DecorationBase5(Clone)", "DecorationBase4(Clone)"}), Decorations(menu));
}

// The player's first look at the board on the day of the first draw (nothing seen, revealed or
// read yet, the first prompt's chance still open): run in a process of its own.
TEST_F(DailyStartup, TheBoardOpensThePopupWhoseSlotsRevealAChallengeByAWatchedVideoAndShowItsDownloadedPicture)
{
    DailyAds ads;
    DailyPictureService pictures;
    pictures.folder = *s_Bundle / "Data" / Manifest::Daily::kPictureFolder;
    struct LoaderScope
    {
        explicit LoaderScope(Cobblecart::Assets* loader) { Cobblecart::GameServices::set_ContentLoader(loader); }
        ~LoaderScope() { Cobblecart::GameServices::set_ContentLoader(nullptr); }
    } loaderScope(&pictures);
    Cobblecart::MainMenu* menu = WaitForMenu(*s_Harness, kMenuWait);
    ASSERT_NE(nullptr, menu);
    DailyChallengeManager* manager = Cobblecart::GenericSingleton<DailyChallengeManager>::GetStoredInstance();
    ASSERT_TRUE(ChallengesDrawn(manager));
    // The new day's challenges are not seen yet.
    for (int slot = 0; slot < 3; ++slot)
        ASSERT_FALSE(manager->IsSeen(slot)) << slot;

    // The board is still open from the day's test.
    Cobblecart::DailyChallengeBoard* board = menu->dailyPanel->get_activeSelf()
                                                 ? Cobblecart::GetComponentOf<Cobblecart::DailyChallengeBoard>(ChildOf(menu->dailyPanel, Daily::kBoard))
                                                 : OpenBoard(menu);
    ASSERT_NE(nullptr, board);
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(WaitForCheck(board));
    Cobblecart::DailyChallengePopup* popup = board->get_Popup();
    ASSERT_NE(nullptr, popup);
    EXPECT_FALSE(Cobblecart::DailyChallengePopup::get_IsOpen());
    EXPECT_FALSE(popup->get_gameObject()->get_activeSelf());

    // The first press on the board shows its introduction in front of it and holds the popup
    // back; the introduction's button ends it and opens the popup in front of the menu's camera,
    // as a dialog. The notification prompt gets its chance, unforced: a player who has a setting
    // is not asked.
    ASSERT_TRUE(s_Harness->Step([] {
        Cobblecart::GenericSingleton<Cobblecart::NotificationService>::GetInstance()->SetEnabled(false);
        Cobblecart::GameProgress::DeleteKey(Manifest::NotificationService::PromptCountKey);
    }));
    const std::int32_t dialogs = Cobblecart::GuiManager::get_OpenDialogCount();
    EXPECT_FALSE(Cobblecart::DailyChallengeBoard::GetIntroShown());
    ZizavEngine::GameObject* intro = ChildOf(board->get_gameObject(), Daily::kIntro);
    ASSERT_NE(nullptr, intro);
    EXPECT_FALSE(intro->get_activeSelf());
    ASSERT_TRUE(TapObject(ChildOf(board->get_gameObject(), Daily::kAnchor)));
    EXPECT_TRUE(intro->get_activeSelf());
    EXPECT_FALSE(Cobblecart::DailyChallengePopup::get_IsOpen());
    EXPECT_TRUE(Cobblecart::DailyChallengeBoard::GetOpenPending());
    EXPECT_EQ(0, Cobblecart::NotificationService::PromptCount());
    ASSERT_TRUE(TapObject(ChildOf(intro, Daily::kIntroContinue)));
    EXPECT_FALSE(intro->get_activeSelf());
    EXPECT_TRUE(Cobblecart::DailyChallengeBoard::GetIntroShown());
    EXPECT_FALSE(Cobblecart::DailyChallengeBoard::GetOpenPending());
    EXPECT_TRUE(Cobblecart::DailyChallengePopup::get_IsOpen());
    EXPECT_TRUE(popup->get_gameObject()->get_activeSelf());
    EXPECT_EQ(dialogs + 1, Cobblecart::GuiManager::get_OpenDialogCount());
    EXPECT_EQ(1, Cobblecart::NotificationService::PromptCount());
    const ZizavEngine::Vector3 eye = Cobblecart::GuiManager::FindTaggedComponent()->get_transform()->get_position();
    const ZizavEngine::Vector3 at = popup->get_transform()->get_position();
    EXPECT_FLOAT_EQ(eye.z + 10.0f, at.z);
    EXPECT_FLOAT_EQ(eye.x, at.x);

    // The slots check the services, then offer a video for each unseen challenge; the time
    // label shows the hours and minutes left.
    std::vector<Cobblecart::DailyChallengeSlot*> slots = PopupSlots(popup);
    for (Cobblecart::DailyChallengeSlot* slot : slots)
        ASSERT_NE(nullptr, slot);
    ASSERT_NO_FATAL_FAILURE(DailyStartupPhases::CheckEveryTextOfThePopupAndItsDialogsDrawsOverItsPictures(popup, slots[0]));
    auto picturesShown = [] {
        for (int slot = 0; slot < 3; ++slot)
            if (Cobblecart::ChallengePicture::PictureOf(slot) == nullptr || Cobblecart::ChallengePicture::PictureOf(slot)->get_State() != Cobblecart::ChallengePicture::kShown)
                return false;
        return true;
    };
    for (int frame = 0; frame < 120 && !(slots[2]->get_Subscribed() && picturesShown()); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1, 0.25));
    for (Cobblecart::DailyChallengeSlot* slot : slots)
    {
        EXPECT_TRUE(slot->get_Subscribed()) << slot->slotIndex;
        EXPECT_FALSE(slot->watchButton->get_activeSelf()) << slot->slotIndex;
        EXPECT_FALSE(slot->challengeObject->get_activeSelf()) << slot->slotIndex;
        EXPECT_EQ(manager->get_Entries()[static_cast<std::size_t>(slot->slotIndex)].GetDescription(), Text(slot->descriptionLabel->get_text()));
    }
    EXPECT_EQ(Cobblecart::DailyChallengePopup::GetTimeLeftText(), TextOf(ChildOf(popup->get_gameObject(), Cobblecart::DailyChallengePopup::TimeLabelChildName)));
    // The label is written again only when the minutes it shows change; the clock may cross a
    // minute in these frames, and then once.
    const std::int32_t writes = popup->get_TimeLabelWrites();
    const std::string shownBefore = Cobblecart::DailyChallengePopup::GetTimeLeftText();
    ASSERT_TRUE(s_Harness->Frames(3, 0.25));
    const bool minuteCrossed = Cobblecart::DailyChallengePopup::GetTimeLeftText() != shownBefore;
    EXPECT_EQ(writes + (minuteCrossed ? 1 : 0), popup->get_TimeLabelWrites());

    // A video gets ready: every slot offers it. Watching it in the middle slot reveals that
    // challenge only, saved; the other slots ask for a new video.
    ASSERT_TRUE(s_Harness->Step([&] { ads.Ready(); }));
    for (Cobblecart::DailyChallengeSlot* slot : slots)
        EXPECT_TRUE(slot->watchButton->get_activeSelf()) << slot->slotIndex;
    EXPECT_EQ(Cobblecart::ChallengePicture::PictureOf(1), slots[1]->playSource);
    ASSERT_TRUE(TapObject(slots[1]->watchButton));
    EXPECT_EQ((std::vector<std::string> {Cobblecart::AdPlacements::kP3}), ads.service.shown);
    ASSERT_TRUE(s_Harness->Step([&] { ads.Watched(); }));
    EXPECT_TRUE(manager->IsSeen(1));
    EXPECT_TRUE(DailyChallengeManager::LoadEntry(1).seen);
    EXPECT_TRUE(DailyChallengeManager::LoadEntry(1).revealed);
    EXPECT_FALSE(manager->IsSeen(0));
    EXPECT_FALSE(manager->IsSeen(2));
    EXPECT_TRUE(slots[1]->get_AdOffer()->get_IsDisposed());
    EXPECT_FALSE(slots[0]->get_AdOffer()->get_IsDisposed());
    EXPECT_FALSE(slots[1]->watchButton->get_activeSelf());

    ASSERT_NO_FATAL_FAILURE(DailyStartupPhases::CheckThePicturesCameByTheChallengesNamesAndShowTheLevel(manager, pictures));
    // The revealed challenge's play button shows once its picture does.
    EXPECT_TRUE(slots[1]->challengeObject->get_activeSelf());
    EXPECT_FALSE(slots[0]->challengeObject->get_activeSelf());

    // A downloaded file that is missing on disk ends in the error look, not in an exception.
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::ChallengePicture* picture = Cobblecart::ChallengePicture::PictureOf(0);
        pictures.lost = Text(picture->get_AssetName());
        picture->SetState(Cobblecart::ChallengePicture::kIdle);
        picture->Load();
    }));
    EXPECT_EQ(Cobblecart::ChallengePicture::kFailed, Cobblecart::ChallengePicture::PictureOf(0)->get_State());
    EXPECT_TRUE(Cobblecart::ChallengePicture::PictureOf(0)->errorObject->get_activeSelf());

    // Escape closes the popup.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::InputBlocker::RaiseKeyPressed(27); }));
    EXPECT_FALSE(Cobblecart::DailyChallengePopup::get_IsOpen());
    EXPECT_EQ(dialogs, Cobblecart::GuiManager::get_OpenDialogCount());

    ASSERT_NO_FATAL_FAILURE(DailyStartupPhases::CheckTheRevealedChallengesPlayButtonGoesToItsLevel(manager, popup, slots[1]));
    // The popup survived the scene change, hidden, in front of the new scene's camera.
    EXPECT_EQ(popup, Cobblecart::DailyChallengePopup::get_StoredInstance());
    EXPECT_FALSE(Cobblecart::DailyChallengePopup::get_IsOpen());
    // The setting kept every opening of the popup from prompting; later tests start without it.
    ASSERT_TRUE(s_Harness->Step([] {
        Cobblecart::GameProgress::DeleteKey(Manifest::NotificationService::EnabledKey);
        Cobblecart::GameProgress::DeleteKey(Manifest::NotificationService::PromptCountKey);
    }));
    ASSERT_TRUE(s_Harness->Step([] { Flow()->ShowScreen1(); }));
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness, kMenuWait));
}

std::vector<int> LevelsOf(const std::vector<ChallengeEntry>& list)
{
    std::vector<int> levels;
    for (const ChallengeEntry& entry : list)
        levels.push_back(entry.episode * 100 + entry.level);
    return levels;
}

// The draw on the data set, where every level of the episode is open: the candidates are its
// ordinary levels and its special ones, in level order; each weight draws from its own list,
// and weights that no roll can pass give the empty challenge.
TEST_F(DailyStartup, EachWeightDrawsFromItsListOfLevelsWithAPlacementAndNoWeightDrawsNothing)
{
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness, kMenuWait));
    DailyChallengeManager* manager = Cobblecart::GenericSingleton<DailyChallengeManager>::GetStoredInstance();
    ASSERT_TRUE(ChallengesDrawn(manager));
    const Cobblecart::ChallengeConfigs kept = manager->get_Configs();
    // The draws of a player past the first completion.
    ASSERT_TRUE(s_Harness->Step([] { DailyChallengeManager::SetFirstCompletionFlag(true); }));
    Cobblecart::ChallengeConfigs configs;
    configs.nextLockedCount = {2, 2, 2};
    configs.scanLimit = {5, 5, 5};
    std::array<std::vector<ChallengeEntry>, 5> lists;
    ASSERT_TRUE(s_Harness->Step([&] {
        manager->set_Configs(configs);
        lists = manager->BuildCandidateLists(3);
    }));
    const std::vector<int> ordinary = {0, 1, 2, 3, 5, 6, 7, 8, 10, 11, 12, 13, 15, 16, 17, 18, 20, 21, 22, 23};
    EXPECT_EQ(ordinary, LevelsOf(lists[0]));
    EXPECT_TRUE(lists[1].empty());
    EXPECT_TRUE(lists[2].empty());
    EXPECT_EQ((std::vector<int> {4, 9, 14, 19, 24}), LevelsOf(lists[3]));
    EXPECT_TRUE(lists[4].empty());
    for (const ChallengeEntry& candidate : lists[0])
    {
        EXPECT_EQ(Text(Cobblecart::LevelCatalog::GetLevelNameOf(candidate.episode, candidate.level)), candidate.levelName);
        EXPECT_EQ(0, candidate.placement);
    }

    // Column 0 (kind 3) carries the weights; the other columns stay empty.
    const struct
    {
        const char* what;
        std::array<float, 5> weights;
        std::vector<int> from;
    } cases[] = {
        {"unlocked ordinary", {100, 0, 0, 0, 0}, ordinary},
        {"unlocked special", {0, 0, 0, 100, 0}, {4, 9, 14, 19, 24}},
        // Later locked levels fall back to the next locked ones, then to the open ones.
        {"later locked", {0, 0, 100, 0, 0}, ordinary},
        // Locked special levels fall back to the open special ones.
        {"locked special", {0, 0, 0, 0, 100}, {4, 9, 14, 19, 24}},
        {"nothing", {0, 0, 0, 0, 0}, {}},
    };
    for (const auto& c : cases)
    {
        configs.unlockedLevelChance[0] = c.weights[0];
        configs.nextLockedChance[0] = c.weights[1];
        configs.laterLockedChance[0] = c.weights[2];
        configs.unlockedSpecialChance[0] = c.weights[3];
        configs.lockedSpecialChance[0] = c.weights[4];
        for (int draw = 0; draw < 8; ++draw)
        {
            ChallengeEntry picked;
            ASSERT_TRUE(s_Harness->Step([&] {
                manager->set_Configs(configs);
                picked = manager->PickChallenge(3, 0);
            }));
            if (c.from.empty())
            {
                EXPECT_TRUE(picked.levelName.empty()) << c.what;
                EXPECT_EQ(0, picked.episode) << c.what;
                EXPECT_EQ(0, picked.level) << c.what;
                EXPECT_EQ(0, picked.placement) << c.what;
                continue;
            }
            EXPECT_NE(c.from.end(), std::find(c.from.begin(), c.from.end(), picked.episode * 100 + picked.level)) << c.what << ": " << picked.ToString();
            // A placement of the level's record, never one that repeats a held challenge.
            Cobblecart::LevelPlacements* record = manager->placementTable->Find(picked.GetPlacementKey());
            ASSERT_NE(nullptr, record) << picked.ToString();
            EXPECT_TRUE(record->IsValidIndex(picked.placement)) << picked.ToString();
            EXPECT_FALSE(manager->ContainsEntry(picked)) << c.what << ": " << picked.ToString();
        }
    }
    ASSERT_TRUE(s_Harness->Step([&] { manager->set_Configs(kept); }));
}

// Only the first slot's completion raises the first-completion flag; the experience a taken
// challenge grants follows how many of the day's three are completed.
TEST_F(DailyStartup, OnlyTheFirstSlotsCompletionRaisesTheFirstCompletionFlagAndTheGrantFollowsTheCompletedCount)
{
    using Cobblecart::ExperienceMeter;
    using Cobblecart::ExperienceSource;
    using Cobblecart::GameDataTable;
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness, kMenuWait));
    DailyChallengeManager* manager = Cobblecart::GenericSingleton<DailyChallengeManager>::GetStoredInstance();
    ASSERT_TRUE(ChallengesDrawn(manager));
    // Amounts of their own, so that each grant tells its source.
    const std::pair<ExperienceSource, const char*> amounts[] = {
        {ExperienceSource::DailyChallenge, "7"}, {ExperienceSource::DailyChallengeSecond, "11"}, {ExperienceSource::DailyChallengeAll, "13"}};
    std::vector<std::string> keptAmounts;
    bool keptFlag = false;
    ASSERT_TRUE(s_Harness->Step([&] {
        keptFlag = DailyChallengeManager::GetFirstCompletionFlag();
        for (const auto& [source, amount] : amounts)
        {
            keptAmounts.push_back(GameDataTable::GetString(ExperienceMeter::ExperienceAmountTable, ExperienceMeter::NameOf(source), ""));
            GameDataTable::SetValue(ExperienceMeter::ExperienceAmountTable, ExperienceMeter::NameOf(source), amount);
        }
        // A fresh set on a fresh install.
        manager->Generate();
        DailyChallengeManager::SetFirstCompletionFlag(false);
    }));
    ASSERT_EQ(3, manager->get_RemainingCount());
    std::vector<std::int32_t> grants;
    ASSERT_TRUE(s_Harness->Step([&] {
        grants.push_back(manager->AwardExperience());
        manager->MarkCompleted(1);
        EXPECT_FALSE(DailyChallengeManager::GetFirstCompletionFlag()) << "a later slot leaves the flag";
        EXPECT_TRUE(manager->IsCompleted(1));
        EXPECT_TRUE(DailyChallengeManager::LoadEntry(1).completed);
        grants.push_back(manager->AwardExperience());
        manager->MarkCompleted(0);
        EXPECT_TRUE(DailyChallengeManager::GetFirstCompletionFlag());
        grants.push_back(manager->AwardExperience());
        manager->MarkCompleted(2);
        grants.push_back(manager->AwardExperience());
    }));
    EXPECT_EQ((std::vector<std::int32_t> {7, 7, 11, 13}), grants);
    EXPECT_EQ(0, manager->get_RemainingCount());
    ASSERT_TRUE(s_Harness->Step([&] {
        for (std::size_t i = 0; i < keptAmounts.size(); ++i)
            GameDataTable::SetValue(ExperienceMeter::ExperienceAmountTable, ExperienceMeter::NameOf(amounts[i].first), keptAmounts[i]);
        DailyChallengeManager::SetFirstCompletionFlag(keptFlag);
        manager->Generate();
    }));
}

// A completed challenge's slot shows none of its states (no video offer, no loading, no play
// button, no hidden look), yet its description is written.
TEST_F(DailyStartup, ACompletedChallengesSlotHidesEveryStateAndStillShowsItsDescription)
{
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness, kMenuWait));
    DailyChallengeManager* manager = Cobblecart::GenericSingleton<DailyChallengeManager>::GetStoredInstance();
    ASSERT_TRUE(ChallengesDrawn(manager));
    Cobblecart::DailyChallengePopup* popup = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        popup = Cobblecart::DailyChallengePopup::get_Instance();
        ASSERT_NE(nullptr, popup);
        popup->Close();
        // A fresh set, so that no slot was seen or completed before.
        manager->Generate();
    }));
    ASSERT_NE(nullptr, popup);
    Cobblecart::DailyChallengeSlot* slot = PopupSlots(popup)[2];
    ASSERT_NE(nullptr, slot);
    ASSERT_NE(nullptr, slot->descriptionLabel);
    ASSERT_TRUE(s_Harness->Step([&] {
        for (ZizavEngine::GameObject* state : {slot->watchButton, slot->hiddenObject, slot->loadingObject, slot->challengeObject})
            if (IsAlive(state))
                state->SetActive(true);
        slot->descriptionLabel->set_text(System::String::New(""));
        manager->MarkCompleted(2);
        slot->Refresh();
    }));
    for (ZizavEngine::GameObject* state : {slot->watchButton, slot->hiddenObject, slot->loadingObject, slot->challengeObject})
    {
        if (IsAlive(state))
        {
            EXPECT_FALSE(state->get_activeSelf()) << Text(state->get_name());
        }
    }
    const std::string description = manager->get_Entries()[2].GetDescription();
    ASSERT_FALSE(description.empty());
    EXPECT_EQ(description, Text(slot->descriptionLabel->get_text()));
    EXPECT_FALSE(manager->IsSeen(2)) << "a completed slot is not marked seen by its refresh";
    ASSERT_TRUE(s_Harness->Step([&] { manager->Generate(); }));
}

// A picture whose download never answers shows its idle look after 15 seconds of real time and
// asks again 5 seconds later; hidden while it waits, its time still runs out, so that shown
// again it asks once more instead of waiting for good.
TEST_F(DailyStartup, APictureWhoseDownloadNeverAnswersAsksAgainAfterItsTimeAlsoWhenHiddenMeanwhile)
{
    DailyPictureService pictures;
    pictures.silent = true;
    struct LoaderScope
    {
        explicit LoaderScope(Cobblecart::Assets* loader) { Cobblecart::GameServices::set_ContentLoader(loader); }
        ~LoaderScope() { Cobblecart::GameServices::set_ContentLoader(nullptr); }
    } loaderScope(&pictures);
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness, kMenuWait));
    DailyChallengeManager* manager = Cobblecart::GenericSingleton<DailyChallengeManager>::GetStoredInstance();
    ASSERT_TRUE(ChallengesDrawn(manager));
    Cobblecart::DailyChallengePopup* popup = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        popup = Cobblecart::DailyChallengePopup::get_Instance();
        ASSERT_NE(nullptr, popup);
        popup->Close();
        // Shown without the notification prompt's chance: a prompt left up would hold the
        // menu's taps in the tests after.
        popup->ShowWithCallback(nullptr, [](System::Object*) {});
    }));
    ASSERT_NE(nullptr, popup);
    Cobblecart::ChallengePicture* picture = nullptr;
    using Picture = Cobblecart::ChallengePicture;
    for (int frame = 0; frame < 240 && !(picture != nullptr && picture->get_State() == Picture::kLoading); ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1, 0.25));
        picture = Picture::PictureOf(0);
    }
    ASSERT_NE(nullptr, picture);
    ASSERT_EQ(Picture::kLoading, picture->get_State());
    const std::int32_t asked = picture->get_LoadCount();
    // A press while it loads does nothing.
    ASSERT_TRUE(s_Harness->Step([&] { picture->OnPressed(); }));
    ASSERT_TRUE(s_Harness->Frames(2, 0.25));
    EXPECT_EQ(Picture::kLoading, picture->get_State());
    EXPECT_EQ(asked, picture->get_LoadCount());
    EXPECT_TRUE(picture->loadingObject->get_activeSelf()) << "still the loading look";
    EXPECT_FALSE(picture->errorObject->get_activeSelf());
    // Just short of its time it still loads; past it, the idle look; five seconds on, a new ask.
    ASSERT_TRUE(s_Harness->Frames(56, 0.25));
    EXPECT_EQ(Picture::kLoading, picture->get_State());
    ASSERT_TRUE(s_Harness->Frames(4, 0.25));
    EXPECT_EQ(Picture::kWaitingToRetry, picture->get_State());
    EXPECT_EQ(asked, picture->get_LoadCount());
    ASSERT_TRUE(s_Harness->Frames(22, 0.25));
    EXPECT_EQ(asked + 1, picture->get_LoadCount());
    EXPECT_EQ(Picture::kLoading, picture->get_State());

    // Hidden while it loads, for longer than its time: shown again, it asks again.
    ASSERT_TRUE(s_Harness->Step([&] { popup->Close(); }));
    ASSERT_TRUE(s_Harness->Frames(80, 0.25));
    ASSERT_TRUE(s_Harness->Step([&] { popup->ShowWithCallback(nullptr, [](System::Object*) {}); }));
    for (int frame = 0; frame < 240 && picture->get_LoadCount() == asked + 1; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1, 0.25));
    EXPECT_EQ(asked + 2, picture->get_LoadCount());
    EXPECT_EQ(Picture::kLoading, picture->get_State());
    ASSERT_TRUE(s_Harness->Step([&] {
        popup->Close();
        Cobblecart::GameServices::set_ContentLoader(nullptr);
    }));
    // Its waiting ends with no loader left to ask.
    ASSERT_TRUE(s_Harness->Frames(90, 0.25));
}

// A shown picture's press only applies its shown look again: once its challenge is completed
// that look carries the done mark and the material's completed value, and no collectible over it.
TEST_F(DailyStartup, ACompletedChallengesPictureShowsItsDoneMarkWithoutTheCollectibleOnItsNextShownLook)
{
    DailyPictureService pictures;
    pictures.folder = *s_Bundle / "Data" / Manifest::Daily::kPictureFolder;
    struct LoaderScope
    {
        explicit LoaderScope(Cobblecart::Assets* loader) { Cobblecart::GameServices::set_ContentLoader(loader); }
        ~LoaderScope() { Cobblecart::GameServices::set_ContentLoader(nullptr); }
    } loaderScope(&pictures);
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness, kMenuWait));
    DailyChallengeManager* manager = Cobblecart::GenericSingleton<DailyChallengeManager>::GetStoredInstance();
    ASSERT_TRUE(ChallengesDrawn(manager));
    using Picture = Cobblecart::ChallengePicture;
    Cobblecart::DailyChallengePopup* popup = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        manager->Generate();
        popup = Cobblecart::DailyChallengePopup::get_Instance();
        ASSERT_NE(nullptr, popup);
        popup->Close();
        popup->ShowWithCallback(nullptr, [](System::Object*) {});
    }));
    ASSERT_NE(nullptr, popup);
    Picture* picture = nullptr;
    for (int frame = 0; frame < 240 && !(picture != nullptr && picture->get_State() == Picture::kShown); ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1, 0.25));
        picture = Picture::PictureOf(0);
    }
    ASSERT_NE(nullptr, picture);
    ASSERT_EQ(Picture::kShown, picture->get_State());
    ZizavEngine::GameObject* overlay = picture->get_Overlay();
    ASSERT_TRUE(IsAlive(overlay)) << "an open challenge shows its collectible";
    EXPECT_FALSE(picture->completedMark->get_activeSelf());
    const std::int32_t asked = picture->get_LoadCount();
    ASSERT_TRUE(s_Harness->Step([&] {
        manager->MarkCompleted(0);
        picture->OnPressed();
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(Picture::kShown, picture->get_State());
    EXPECT_EQ(asked, picture->get_LoadCount()) << "no new download";
    EXPECT_TRUE(picture->completedMark->get_activeSelf());
    EXPECT_FALSE(IsAlive(overlay));
    EXPECT_FALSE(IsAlive(picture->get_Overlay()));
    EXPECT_FLOAT_EQ(1.0f, Picture::MaterialOf(0)->GetFloat(System::String::New(Picture::CompletedPropertyName)));
    ASSERT_TRUE(s_Harness->Step([&] {
        popup->Close();
        manager->Generate();
    }));
}

// With every challenge done the board shows their markers alone, no pending one, and its
// character keeps its first animation.
TEST_F(DailyStartup, WithEveryChallengeDoneTheBoardShowsOnlyMarkersAndItsCharacterStaysIdle)
{
    Cobblecart::MainMenu* menu = WaitForMenu(*s_Harness, kMenuWait);
    ASSERT_NE(nullptr, menu);
    DailyChallengeManager* manager = Cobblecart::GenericSingleton<DailyChallengeManager>::GetStoredInstance();
    ASSERT_TRUE(ChallengesDrawn(manager));
    Cobblecart::DailyChallengeBoard* board = menu->dailyPanel->get_activeSelf()
                                                 ? Cobblecart::GetComponentOf<Cobblecart::DailyChallengeBoard>(ChildOf(menu->dailyPanel, Daily::kBoard))
                                                 : OpenBoard(menu);
    ASSERT_NE(nullptr, board);
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(WaitForCheck(board));
    ASSERT_FALSE(board->get_Unavailable());
    ASSERT_NE(nullptr, board->character);
    ASSERT_TRUE(s_Harness->Step([&] {
        manager->Generate();
        board->Rebuild();
    }));
    EXPECT_EQ(3, board->get_PendingCount()) << "a fresh set is open";
    ASSERT_TRUE(s_Harness->Step([&] {
        for (std::int32_t slot = 0; slot < 3; ++slot)
            manager->MarkCompleted(slot);
        board->character->SetAnimation(0, System::String::New(Daily::IdleAnimationName), true);
        board->Rebuild();
    }));
    EXPECT_EQ(3, board->get_MarkerCount());
    EXPECT_EQ(0, board->get_PendingCount());
    EXPECT_EQ(Daily::IdleAnimationName, Text(board->character->get_Current()));
    ASSERT_TRUE(s_Harness->Step([&] {
        manager->Generate();
        board->Rebuild();
    }));
    EXPECT_EQ(Daily::AttentionAnimationName, Text(board->character->get_Current())) << "open ones call it to attention";
}

// A board in a level: before the introduction was read it removes itself; after, a press hides
// the level's HUD while the popup is open, and closing the popup shows it again. The popup's
// challenge of the level being played only closes the popup and resumes the level.
TEST_F(DailyStartup, ABoardInALevelWaitsForTheIntroductionAndHidesTheHudWhileThePopupIsOpen)
{
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness, kMenuWait));
    DailyChallengeManager* manager = Cobblecart::GenericSingleton<DailyChallengeManager>::GetStoredInstance();
    ASSERT_TRUE(ChallengesDrawn(manager));
    const ChallengeEntry first = manager->get_Entries()[0];
    ASSERT_FALSE(Cobblecart::LevelManager::IsLevelLocked(first.episode, first.level)) << first.ToString();
    ASSERT_TRUE(s_Harness->Step([&] {
        Flow()->EnterEpisode(first.episode);
        Flow()->LoadLevel(first.level);
    }));
    Cobblecart::LevelManager* level = WaitForBuilding(nullptr);
    ASSERT_NE(nullptr, level);
    Cobblecart::GameStateScreens* hud = level->get_LevelUi();
    ASSERT_NE(nullptr, hud);
    ASSERT_TRUE(hud->get_gameObject()->get_activeSelf());
    auto addBoard = [] {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("LevelBoard"));
        return plat::do2rur::As<Cobblecart::DailyChallengeBoard>(holder->AddComponent(Cobblecart::TypeOfClass<Cobblecart::DailyChallengeBoard>()));
    };
    Cobblecart::DailyChallengeBoard* early = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::DailyChallengeBoard::SetIntroShown(false);
        early = addBoard();
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(IsAlive(early));

    Cobblecart::DailyChallengeBoard* board = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::DailyChallengeBoard::SetIntroShown(true);
        board = addBoard();
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(IsAlive(board));
    ASSERT_TRUE(WaitForCheck(board));
    ASSERT_FALSE(board->get_Unavailable());
    ASSERT_TRUE(s_Harness->Step([&] { board->OnPressed(); }));
    EXPECT_TRUE(Cobblecart::DailyChallengePopup::get_IsOpen());
    EXPECT_FALSE(hud->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::DailyChallengePopup::get_StoredInstance()->Close(); }));
    EXPECT_FALSE(Cobblecart::DailyChallengePopup::get_IsOpen());
    EXPECT_TRUE(hud->get_gameObject()->get_activeSelf());

    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::DailyChallengePopup::get_StoredInstance()->Show(); }));
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::DailyChallengePopup::get_StoredInstance()->GoToChallenge(0); }));
    EXPECT_FALSE(Cobblecart::DailyChallengePopup::get_IsOpen());
    // The resume request leaves a level being built as it is; the level is not loaded again.
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    ASSERT_TRUE(s_Harness->Frames(60));
    EXPECT_TRUE(IsAlive(level));
    EXPECT_EQ(level, Cobblecart::LevelManager::Current());
    ASSERT_TRUE(s_Harness->Step([] { Flow()->ShowScreen1(); }));
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness, kMenuWait));
}

// A board starting while its introduction still holds the popup back (the player left the
// introduction before its end) opens the popup at once and counts the introduction as read.
TEST_F(DailyStartup, ABoardStartingWithThePopupHeldBackOpensIt)
{
    Cobblecart::MainMenu* menu = WaitForMenu(*s_Harness, kMenuWait);
    ASSERT_NE(nullptr, menu);
    // A player with a notification setting is not prompted over the popup (a prompt left open
    // would also hold the taps of the tests after).
    struct ForgetSetting
    {
        ~ForgetSetting()
        {
            Cobblecart::GameProgress::DeleteKey(Manifest::NotificationService::EnabledKey);
            Cobblecart::GameProgress::DeleteKey(Manifest::NotificationService::PromptCountKey);
        }
    } forget;
    ASSERT_TRUE(s_Harness->Step([] {
        Cobblecart::GenericSingleton<Cobblecart::NotificationService>::GetInstance()->SetEnabled(false);
        if (Cobblecart::DailyChallengePopup* popup = Cobblecart::DailyChallengePopup::get_StoredInstance(); IsAlive(popup))
            popup->Close();
        Cobblecart::DailyChallengeBoard::SetIntroShown(false);
        Cobblecart::DailyChallengeBoard::SetOpenPending(true);
    }));
    EXPECT_FALSE(Cobblecart::DailyChallengePopup::get_IsOpen());
    menu = ReloadMenu(menu);
    ASSERT_NE(nullptr, menu);
    Cobblecart::DailyChallengeBoard* board = OpenBoard(menu);
    ASSERT_NE(nullptr, board);
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(Cobblecart::DailyChallengePopup::get_IsOpen());
    EXPECT_FALSE(ChildOf(board->get_gameObject(), Daily::kIntro)->get_activeSelf());
    EXPECT_TRUE(Cobblecart::DailyChallengeBoard::GetIntroShown());
    EXPECT_FALSE(Cobblecart::DailyChallengeBoard::GetOpenPending());
    // Read once: once the services answer, the next press opens the popup without it.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::DailyChallengePopup::get_StoredInstance()->Close(); }));
    ASSERT_TRUE(WaitForCheck(board));
    ASSERT_FALSE(board->get_Unavailable());
    ASSERT_TRUE(TapObject(ChildOf(board->get_gameObject(), Daily::kAnchor)));
    EXPECT_TRUE(Cobblecart::DailyChallengePopup::get_IsOpen());
    EXPECT_FALSE(ChildOf(board->get_gameObject(), Daily::kIntro)->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::DailyChallengePopup::get_StoredInstance()->Close(); }));
}

// Offline the board shows only its unavailable look; a press plays its nudge and asks once
// more, a second press while that check runs only plays the nudge, and the answer that the
// services are back brings the markers.
TEST_F(DailyStartup, AnOfflineBoardShowsOnlyItsUnavailableLookAndAPressAsksOnceMore)
{
    const HeldReachability held;
    Cobblecart::MainMenu* menu = WaitForMenu(*s_Harness, kMenuWait);
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(ChallengesDrawn(Cobblecart::GenericSingleton<DailyChallengeManager>::GetStoredInstance()));
    menu = ReloadMenu(menu);
    ASSERT_NE(nullptr, menu);
    Cobblecart::DailyChallengeBoard* board = OpenBoard(menu);
    ASSERT_NE(nullptr, board);
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(board->get_Checking());
    const auto answerAll = [](bool connected) {
        return s_Harness->Step([connected] {
            std::vector<HeldCheck> waiting;
            waiting.swap(s_HeldChecks);
            for (const HeldCheck& check : waiting)
                check.Answer(connected);
        });
    };
    ASSERT_TRUE(answerAll(false));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(board->get_Unavailable());
    EXPECT_FALSE(board->get_Checking());
    ZizavEngine::GameObject* unavailable = ChildOf(board->get_gameObject(), Daily::kUnavailable);
    EXPECT_TRUE(unavailable->get_activeSelf());
    {
        // Its words stand under its cloud, not over it.
        auto* cloud = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(unavailable);
        ZizavEngine::GameObject* words = ChildOf(unavailable, "Text");
        ASSERT_NE(nullptr, cloud);
        ASSERT_NE(nullptr, words);
        auto* text = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(words);
        ASSERT_NE(nullptr, text);
        EXPECT_LT(text->get_bounds().get_max().y, cloud->get_bounds().get_min().y);
    }
    EXPECT_FALSE(ChildOf(board->get_gameObject(), Daily::kLoading)->get_activeSelf());
    EXPECT_EQ(0, board->get_MarkerCount());
    EXPECT_EQ(0, board->get_Container()->get_childCount());
    auto* nudge = Cobblecart::GetComponentOf<ZizavEngine::Animation>(unavailable);
    ASSERT_NE(nullptr, nudge);
    const std::int32_t asked = board->get_CheckCount();
    ASSERT_TRUE(s_Harness->Step([&] { board->OnPressed(); }));
    EXPECT_TRUE(nudge->get_isPlaying());
    EXPECT_TRUE(board->get_Checking());
    EXPECT_EQ(asked + 1, board->get_CheckCount());
    ASSERT_TRUE(s_Harness->Step([&] {
        nudge->Stop();
        board->OnPressed();
    }));
    EXPECT_TRUE(nudge->get_isPlaying());
    EXPECT_EQ(asked + 1, board->get_CheckCount());
    EXPECT_EQ(1u, s_HeldChecks.size());
    ASSERT_TRUE(answerAll(true));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(board->get_Unavailable());
    EXPECT_FALSE(unavailable->get_activeSelf());
    EXPECT_EQ(3, board->get_MarkerCount());
}

// The remote configuration arriving after the manager woke replaces the layout tables it read
// at first: after a profile switch the challenges wait for it, and then the day's kinds come from
// the arrived date table. The arrived table stays with the manager for the rest of the run.
TEST_F(DailyStartup, TheLayoutTablesArrivingLateReplaceTheOnesReadAtFirst)
{
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness, kMenuWait));
    DailyChallengeManager* manager = Cobblecart::GenericSingleton<DailyChallengeManager>::GetStoredInstance();
    ASSERT_TRUE(ChallengesDrawn(manager));
    const std::int64_t today = DailyChallengeManager::Today();
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameDataTable::MarkUnloaded();
        Cobblecart::GameDataTable::SetValue(Cobblecart::DailyLayoutTable::kConfigTable, Cobblecart::DailyLayoutTable::DateTableConfigKey,
            "{\"" + std::to_string(Cobblecart::TicksOfUnixSeconds(today)) + "\":[2,0,4]}");
        Cobblecart::TypedEvent<Cobblecart::ProfileLoadedEvent>::Send(Cobblecart::ProfileLoadedEvent {System::String::New(kOtherProfile)});
    }));
    ASSERT_TRUE(SyncAgain());
    ASSERT_TRUE(Seconds(2));
    EXPECT_FALSE(manager->get_IsInitialized());
    // Not yet read: the tables read at first still answer.
    const std::vector<int> arrived = {2, 0, 4};
    std::vector<int> before;
    for (int slot = 0; slot < 3; ++slot)
        before.push_back(manager->GetKind(slot));
    EXPECT_NE(arrived, before);
    ASSERT_TRUE(ConfigurationArrives());
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(manager->get_IsInitialized());
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(arrived[static_cast<std::size_t>(slot)], manager->GetKind(slot)) << slot;
}
}

namespace
{
// A challenge on a locked level of the second page: the popup sends the player to the level
// select, paged to the level, and hides.
TEST_F(DailyStartup, AChallengeOnTheLockedLevelSeventeenOpensTheLevelSelectOnItsSecondPage)
{
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness, kMenuWait));
    DailyChallengeManager* manager = Cobblecart::GenericSingleton<DailyChallengeManager>::GetStoredInstance();
    ASSERT_TRUE(ChallengesDrawn(manager));
    // The stored unlock rule locks the episode from its sixteenth level on.
    Cobblecart::GameConfigData* config = Cobblecart::GameConfig::get_Settings();
    ASSERT_NE(nullptr, config);
    auto& entries = const_cast<std::vector<ChallengeEntry>&>(manager->get_Entries());
    struct Restore
    {
        Cobblecart::GameConfigData* config;
        bool flag;
        std::vector<ChallengeEntry>& entries;
        std::vector<ChallengeEntry> kept;
        ~Restore()
        {
            config->Flag11 = flag;
            entries = kept;
        }
    } restore {config, config->Flag11, entries, entries};
    config->Flag11 = true;
    ASSERT_FALSE(Cobblecart::GameProgress::GetFixedFlag());
    ASSERT_TRUE(Cobblecart::LevelManager::IsLevelLocked(0, 17));
    entries[0] = ChallengeEntry(Text(Cobblecart::LevelCatalog::GetLevelNameOf(0, 17)), 0, 17);

    // A player with a notification setting is not prompted over the popup.
    struct ForgetSetting
    {
        ~ForgetSetting()
        {
            Cobblecart::GameProgress::DeleteKey(Manifest::NotificationService::EnabledKey);
            Cobblecart::GameProgress::DeleteKey(Manifest::NotificationService::PromptCountKey);
        }
    } forget;
    Cobblecart::DailyChallengePopup* popup = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GenericSingleton<Cobblecart::NotificationService>::GetInstance()->SetEnabled(false);
        popup = Cobblecart::DailyChallengePopup::get_Instance();
        ASSERT_NE(nullptr, popup);
        popup->Show();
    }));
    ASSERT_TRUE(Cobblecart::DailyChallengePopup::get_IsOpen());
    ASSERT_TRUE(s_Harness->Step([&] { popup->GoToChallenge(0); }));
    for (int frame = 0; frame < 600 && ActiveScene() != Menus::kLevelSelectScene; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_EQ(Menus::kLevelSelectScene, ActiveScene());
    ASSERT_TRUE(s_Harness->Frames(30));
    EXPECT_FALSE(Cobblecart::DailyChallengePopup::get_IsOpen());
    Cobblecart::EpisodeSelectionScreen* pages = Cobblecart::CachedBehaviour::get_sceneRef6();
    ASSERT_NE(nullptr, pages);
    ASSERT_GE(pages->get_PageCount(), 2);
    // The screen counts its pages from zero: the second page, where the level's button is, and
    // the grid has eased there.
    EXPECT_EQ(1, pages->get_CurrentPage());
    for (int frame = 0; frame < 240 && pages->GetPageFromPosition() != 2; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(2, pages->GetPageFromPosition());

    ASSERT_TRUE(s_Harness->Step([] { Flow()->ShowScreen1(); }));
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness, kMenuWait));
}
}

namespace
{
std::int32_t s_FirstClosed = 0;
std::int32_t s_SecondClosed = 0;

// A caller that waits for the popup (the board does) opens it with its callback: that shows the
// popup and nothing else, without the notification prompt's chance that a plain showing gives.
// Two callbacks given before the close both run at the close, once.
TEST_F(DailyStartup, ThePopupOpenedWithCallbacksRunsEachOnceAtItsCloseAndGivesThePromptNoChance)
{
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness, kMenuWait));
    ASSERT_TRUE(ChallengesDrawn(Cobblecart::GenericSingleton<DailyChallengeManager>::GetStoredInstance()));
    struct ForgetSetting
    {
        ~ForgetSetting()
        {
            Cobblecart::GameProgress::DeleteKey(Manifest::NotificationService::EnabledKey);
            Cobblecart::GameProgress::DeleteKey(Manifest::NotificationService::PromptCountKey);
        }
    } forget;
    s_FirstClosed = 0;
    s_SecondClosed = 0;
    Cobblecart::DailyChallengePopup* popup = nullptr;
    std::int32_t chances = -1;
    ASSERT_TRUE(s_Harness->Step([&] {
        // A player with a setting is never prompted, but each chance still counts.
        Cobblecart::GenericSingleton<Cobblecart::NotificationService>::GetInstance()->SetEnabled(false);
        popup = Cobblecart::DailyChallengePopup::get_Instance();
        ASSERT_NE(nullptr, popup);
        if (Cobblecart::DailyChallengePopup::get_IsOpen())
            popup->Close();
        chances = Cobblecart::NotificationService::PromptCount();
        popup->ShowWithCallback(nullptr, [](System::Object*) { ++s_FirstClosed; });
        popup->ShowWithCallback(nullptr, [](System::Object*) { ++s_SecondClosed; });
    }));
    ASSERT_NE(nullptr, popup);
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(Cobblecart::DailyChallengePopup::get_IsOpen());
    EXPECT_EQ(chances, Cobblecart::NotificationService::PromptCount()) << "opening with a callback gave the prompt a chance";
    EXPECT_EQ(0, s_FirstClosed + s_SecondClosed);
    ASSERT_TRUE(s_Harness->Step([&] { popup->Close(); }));
    EXPECT_FALSE(Cobblecart::DailyChallengePopup::get_IsOpen());
    EXPECT_EQ(1, s_FirstClosed);
    EXPECT_EQ(1, s_SecondClosed);
    // The callbacks went with that close: a later showing and close runs none of them.
    ASSERT_TRUE(s_Harness->Step([&] {
        popup->Show();
        popup->Close();
    }));
    EXPECT_EQ(1, s_FirstClosed);
    EXPECT_EQ(1, s_SecondClosed);
    EXPECT_EQ(chances + 1, Cobblecart::NotificationService::PromptCount()) << "a plain showing gives the prompt its chance";
}

// The popup's promotion button, with the seventh switch on, puts the promotion overlay in place
// of the popup and the menu; the overlay's close button brings both back. With the switch off
// the button does nothing.
TEST_F(DailyStartup, ThePromotionButtonPresentsItsOverlayInPlaceOfThePopupAndTheMenuUntilItIsClosed)
{
    Cobblecart::MainMenu* menu = WaitForMenu(*s_Harness, kMenuWait);
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(ChallengesDrawn(Cobblecart::GenericSingleton<DailyChallengeManager>::GetStoredInstance()));
    Cobblecart::GameConfigData* config = Cobblecart::GameConfig::get_Settings();
    ASSERT_NE(nullptr, config);
    struct Restore
    {
        Cobblecart::GameConfigData* config;
        bool flag;
        ~Restore() { config->Flag7 = flag; }
    } restore {config, config->Flag7};
    Cobblecart::OverlayPresenter* presenter = Cobblecart::PresenterHost::get_Presenter();
    ASSERT_NE(nullptr, presenter);
    EXPECT_EQ(presenter, Cobblecart::PresenterHost::get_Presenter());
    // A player with a notification setting is not prompted over the popup.
    struct ForgetSetting
    {
        ~ForgetSetting()
        {
            Cobblecart::GameProgress::DeleteKey(Manifest::NotificationService::EnabledKey);
            Cobblecart::GameProgress::DeleteKey(Manifest::NotificationService::PromptCountKey);
        }
    } forget;
    Cobblecart::DailyChallengePopup* popup = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GenericSingleton<Cobblecart::NotificationService>::GetInstance()->SetEnabled(false);
        popup = Cobblecart::DailyChallengePopup::get_Instance();
        ASSERT_NE(nullptr, popup);
        popup->Show();
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ZizavEngine::GameObject* button = ChildOf(popup->get_gameObject(), Daily::kPopupPromo);
    ASSERT_NE(nullptr, button);
    EXPECT_EQ("Extras", TextOf(ChildOf(button, "Label")));

    config->Flag7 = false;
    ASSERT_TRUE(TapObject(button));
    EXPECT_TRUE(Cobblecart::DailyChallengePopup::get_IsOpen());
    EXPECT_EQ(nullptr, presenter->get_Shown());

    config->Flag7 = true;
    ASSERT_TRUE(TapObject(button));
    EXPECT_FALSE(Cobblecart::DailyChallengePopup::get_IsOpen());
    EXPECT_FALSE(menu->get_gameObject()->get_activeSelf());
    ZizavEngine::GameObject* overlay = presenter->get_Shown();
    ASSERT_NE(nullptr, overlay);
    EXPECT_EQ(Daily::kPromoOverlay, Text(overlay->get_name()));
    EXPECT_TRUE(overlay->get_activeInHierarchy());
    EXPECT_EQ(Daily::kPromoTitle, TextOf(ChildOf(overlay, "Title")));
    // In front of the menu's camera, as the popup was.
    const ZizavEngine::Vector3 at = overlay->get_transform()->get_position();
    const ZizavEngine::Vector3 eye = Cobblecart::CachedBehaviour::get_taggedCamera()->get_transform()->get_position();
    EXPECT_FLOAT_EQ(eye.x, at.x);
    EXPECT_FLOAT_EQ(eye.y, at.y);
    EXPECT_FLOAT_EQ(eye.z + Cobblecart::OverlayPresenter::kDistance, at.z);

    ASSERT_TRUE(TapObject(ChildOf(overlay, "DailyPromoClose")));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(IsAlive(overlay));
    EXPECT_EQ(nullptr, presenter->get_Shown());
    EXPECT_TRUE(Cobblecart::DailyChallengePopup::get_IsOpen());
    EXPECT_TRUE(menu->get_gameObject()->get_activeSelf());

    // An overlay the presenter does not have shows nothing and hands the caller back at once.
    int handedBack = 0;
    static int* s_HandedBack = nullptr;
    s_HandedBack = &handedBack;
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_FALSE(presenter->Present(
            nullptr, [](System::Object*) { ++*s_HandedBack; }, System::String::New("NoSuchOverlay"), 0));
    }));
    EXPECT_EQ(1, handedBack);
    EXPECT_EQ(nullptr, presenter->get_Shown());
    ASSERT_TRUE(s_Harness->Step([&] { popup->Close(); }));
    EXPECT_FALSE(Cobblecart::DailyChallengePopup::get_IsOpen());
}

// While the promotion overlay is up it takes the keys: escape closes the overlay and brings the
// popup and the menu back, and the hidden menu never hears it (its quit question stays shut).
TEST_F(DailyStartup, EscapeWithThePromotionOverlayUpClosesTheOverlayAndLeavesTheMenuAlone)
{
    Cobblecart::MainMenu* menu = WaitForMenu(*s_Harness, kMenuWait);
    ASSERT_NE(nullptr, menu);
    Cobblecart::GameConfigData* config = Cobblecart::GameConfig::get_Settings();
    ASSERT_NE(nullptr, config);
    struct Restore
    {
        Cobblecart::GameConfigData* config;
        bool flag;
        ~Restore() { config->Flag7 = flag; }
    } restore {config, config->Flag7};
    struct ForgetSetting
    {
        ~ForgetSetting()
        {
            Cobblecart::GameProgress::DeleteKey(Manifest::NotificationService::EnabledKey);
            Cobblecart::GameProgress::DeleteKey(Manifest::NotificationService::PromptCountKey);
        }
    } forget;
    Cobblecart::OverlayPresenter* presenter = Cobblecart::PresenterHost::get_Presenter();
    ASSERT_NE(nullptr, presenter);
    Cobblecart::DailyChallengePopup* popup = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GenericSingleton<Cobblecart::NotificationService>::GetInstance()->SetEnabled(false);
        popup = Cobblecart::DailyChallengePopup::get_Instance();
        ASSERT_NE(nullptr, popup);
        popup->Show();
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ZizavEngine::GameObject* button = ChildOf(popup->get_gameObject(), Daily::kPopupPromo);
    ASSERT_NE(nullptr, button);
    // The shipped configuration has the store on: the promotion opens.
    ASSERT_TRUE(config->Flag7);
    ASSERT_TRUE(TapObject(button));
    ZizavEngine::GameObject* overlay = presenter->get_Shown();
    ASSERT_NE(nullptr, overlay);
    ASSERT_FALSE(menu->get_gameObject()->get_activeSelf());
    ASSERT_NE(nullptr, menu->quitConfirm);
    EXPECT_FALSE(menu->quitConfirm->get_activeSelf());
    EXPECT_TRUE(Cobblecart::InputBlocker::IsTop(presenter));

    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::InputBlocker::RaiseKeyPressed(27); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(IsAlive(overlay));
    EXPECT_EQ(nullptr, presenter->get_Shown());
    EXPECT_FALSE(Cobblecart::InputBlocker::IsTop(presenter));
    EXPECT_TRUE(Cobblecart::DailyChallengePopup::get_IsOpen());
    EXPECT_TRUE(menu->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(menu->quitConfirm->get_activeSelf());

    // The popup is the top again: the next escape is its own.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::InputBlocker::RaiseKeyPressed(27); }));
    EXPECT_FALSE(Cobblecart::DailyChallengePopup::get_IsOpen());
    EXPECT_FALSE(menu->quitConfirm->get_activeSelf());
}

// The challenges wait for the start-up loader, the data tables and the collectible group
// rotation as well as for the clock: after a profile switch, with any one of the three not ready
// they stay uninitialized however long the game runs, and they come as soon as it is ready.
TEST_F(DailyStartup, TheChallengesInitializeOnceTheLoaderTheTablesAndTheRotationAreReadyAndNotBefore)
{
    using Cobblecart::CollectibleGroupRotation;
    using Cobblecart::GameDataTable;
    DailyChallengeManager* manager = Cobblecart::GenericSingleton<DailyChallengeManager>::GetStoredInstance();
    ASSERT_TRUE(ChallengesDrawn(manager));
    CollectibleGroupRotation* rotation = Cobblecart::GenericSingleton<CollectibleGroupRotation>::GetStoredInstance();
    ASSERT_TRUE(IsAlive(rotation));
    // The boot scene's rotation read the groups of the shipped tables.
    EXPECT_TRUE(Cobblecart::BootReadyFlag::get_IsReady());
    EXPECT_TRUE(GameDataTable::get_IsLoaded());
    ASSERT_TRUE(rotation->get_IsReady());
    EXPECT_GT(rotation->get_CandidateCount(), 0);

    const std::string groupKey = std::string(CollectibleGroupRotation::GroupEntryPrefix) + "0";
    const std::string group = GameDataTable::GetString(CollectibleGroupRotation::RotationTable, groupKey, "");
    ASSERT_FALSE(group.empty());
    struct Condition
    {
        const char* name;
        std::function<void(bool ready)> set;
    };
    const std::vector<Condition> conditions = {
        {"the start-up loader", [](bool ready) { Cobblecart::BootReadyFlag::set_IsReady(ready); }},
        {"the data tables", [](bool ready) { ready ? GameDataTable::MarkLoaded() : GameDataTable::MarkUnloaded(); }},
        {"the rotation", [&](bool ready) {
             // Gone, then made again where a group name it cannot read keeps it from being ready.
             GameDataTable::SetValue(CollectibleGroupRotation::RotationTable, groupKey, ready ? group : "NoSuchPart");
             if (ready)
                 rotation->LoadGroups();
             else
             {
                 ZizavEngine::Object::DestroyImmediate(rotation->get_gameObject());
                 rotation = CollectibleGroupRotation::GetOrCreate();
             }
         }},
    };
    for (const Condition& condition : conditions)
    {
        SCOPED_TRACE(condition.name);
        ASSERT_TRUE(s_Harness->Step([&] { condition.set(false); }));
        ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::ProfileLoadedEvent>::Send(Cobblecart::ProfileLoadedEvent {System::String::New(kOtherProfile)}); }));
        ASSERT_TRUE(SyncAgain());
        ASSERT_TRUE(Seconds(2));
        EXPECT_FALSE(manager->get_IsInitialized());
        ASSERT_TRUE(s_Harness->Step([&] { condition.set(true); }));
        ASSERT_TRUE(s_Harness->Frames(2));
        EXPECT_TRUE(manager->get_IsInitialized());
        EXPECT_EQ(3, manager->get_Count());
    }
    EXPECT_TRUE(rotation->get_IsReady());
    EXPECT_EQ(rotation, Cobblecart::GenericSingleton<CollectibleGroupRotation>::GetInstance());
}
}
}
