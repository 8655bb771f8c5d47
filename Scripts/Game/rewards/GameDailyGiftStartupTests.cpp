// The daily gift on the player and the default data set: the gift unlocks once a UTC day from a
// confirmed network time, its dialog shows the day, claims and counts down, and the menu's gift
// button and calendar open it.
// Runs in a process of its own.
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/testing/GameDailyTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace game_daily_gift_startup_tests
{
namespace
{
using namespace daily_testing;

class DailyGiftStartup : public DailyStartup
{
};

// The gift's tests answer only the probes' requests; the server clock's go on waiting.
bool IsProbe(System::Object* target)
{
    return plat::do2rur::As<Cobblecart::ConnectivityProbe>(target) != nullptr || plat::do2rur::As<Cobblecart::ConnectivitySyncClosure>(target) != nullptr;
}

double s_Utc = 0.0;
double DailyUtcNow()
{
    return s_Utc;
}
int s_SyncAnswers = 0;
bool s_SyncOk = false;
std::int32_t s_SyncTime = 0;
void OnSyncOnce(System::Object*, bool synchronised, std::int32_t time)
{
    ++s_SyncAnswers;
    s_SyncOk = synchronised;
    s_SyncTime = time;
}

TEST(DailyGiftDurations, FormatBySecondsMinutesAndHoursWithHalvesToEven)
{
    struct Case
    {
        std::int32_t seconds;
        const char* text;
    };
    for (const Case& c : {Case {60, "60 s"}, Case {61, "1 min"}, Case {90, "2 min"}, Case {150, "2 min"}, Case {3600, "60 min"}, Case {3601, "1 h"}})
        EXPECT_EQ(c.text, Cobblecart::DailyGiftCalendar::FormatDuration(100, 100 + c.seconds)) << c.seconds;
    EXPECT_EQ(2, Cobblecart::DailyGiftCalendar::DayColumn(0));
    EXPECT_EQ(1, Cobblecart::DailyGiftCalendar::DayColumn(5));
    EXPECT_EQ(0, Cobblecart::DailyGiftCalendar::DayColumn(6));
    EXPECT_EQ(3, Cobblecart::DailyGiftCalendar::DayColumn(7));
    EXPECT_EQ(2, Cobblecart::DailyGiftCalendar::DayColumn(8));
}

TEST_F(DailyGiftStartup, TheDailyGiftUnlocksOnceAUtcDayFromAConfirmedTimeAndAMissedDayStartsANewCycle)
{
    using Cobblecart::DailyGiftCalendar;
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness, kMenuWait));
    ScriptedNetworkTime giftTime;
    Cobblecart::NetworkTimeService::set_Current(&giftTime);
    Cobblecart::ConnectivityProbe::set_DeviceClock(&DailyUtcNow);
    Cobblecart::GameConfig::get_Settings()->Text2 = System::String::New(Manifest::Config::kText2FixedValue);
    // Ten in the morning (UTC) of the fixed day.
    s_Utc = static_cast<double>(kDay + 10 * 3600);
    DailyGiftCalendar* calendar = nullptr;
    std::int32_t coins = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        for (const char* key : {DailyGiftCalendar::kStageKey, DailyGiftCalendar::kClaimedKey, DailyGiftCalendar::kPendingKey, DailyGiftCalendar::kNextKey,
                 DailyGiftCalendar::kExpiryKey, DailyGiftCalendar::kSeedKey})
            Cobblecart::GameProgress::DeleteKey(key, Cobblecart::kStorageLocal);
        coins = Cobblecart::GameProgress::GetCounterA();
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("DailyGift"));
        holder->SetActive(false);
        calendar = Cobblecart::AddComponentTo<DailyGiftCalendar>(holder);
        calendar->rewardTable = plat::do2rur::NewArray<Cobblecart::DailyGiftReward*>(DailyGiftCalendar::kMaxDays);
        for (std::int32_t day = 0; day < DailyGiftCalendar::kMaxDays; ++day)
        {
            auto* reward = plat::do2rur::New<Cobblecart::DailyGiftReward>();
            reward->kinds = plat::do2rur::NewArray<std::int32_t>(2);
            reward->amounts = plat::do2rur::NewArray<std::int32_t>(2);
            // The second entry is of a kind the calendar does not pay.
            (*reward->kinds)[0] = 0;
            (*reward->amounts)[0] = 10 + day;
            (*reward->kinds)[1] = 5;
            (*reward->amounts)[1] = 1000;
            (*calendar->rewardTable)[day] = reward;
        }
        calendar->dialog = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("DailyGiftDialog"));
        calendar->dialog->SetActive(false);
        holder->SetActive(true);
    }));
    ASSERT_NE(nullptr, calendar->get_Probe());
    // Two checks in a row ask one synchronisation; a failed one confirms nothing.
    ASSERT_TRUE(s_Harness->Step([&] { calendar->ProbeNow(); }));
    EXPECT_TRUE(calendar->get_Probe()->get_Busy());
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_EQ(1u, giftTime.AnswerAll(false, 0, &IsProbe)); }));
    EXPECT_FALSE(calendar->IsTimeConfirmed());
    EXPECT_EQ(0, calendar->get_DialogShows());
    // The one-shot form reports the service's time and leaves the probe alone.
    s_SyncAnswers = 0;
    ASSERT_TRUE(s_Harness->Step([&] { calendar->get_Probe()->SyncOnce(nullptr, &OnSyncOnce); }));
    EXPECT_FALSE(calendar->get_Probe()->get_Busy());
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_EQ(1u, giftTime.AnswerAll(true, 12345, &IsProbe)); }));
    EXPECT_EQ(1, s_SyncAnswers);
    EXPECT_TRUE(s_SyncOk);
    EXPECT_EQ(12345, s_SyncTime);
    EXPECT_FALSE(calendar->IsTimeConfirmed());

    // Confirmed: the first gift is claimable, the dialog shows, and claiming pays its reward
    // (not the other kind) and times the next one from the next midnight (UTC).
    ASSERT_TRUE(s_Harness->Step([&] { calendar->ProbeNow(); }));
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_EQ(1u, giftTime.AnswerAll(true, 99, &IsProbe)); }));
    EXPECT_TRUE(calendar->IsTimeConfirmed());
    EXPECT_EQ(static_cast<std::int32_t>(kDay + 10 * 3600), DailyGiftCalendar::get_Schedule().syncServerTime);
    EXPECT_EQ(0, DailyGiftCalendar::PendingReward());
    EXPECT_EQ(1, calendar->get_DialogShows());
    EXPECT_EQ(1, DailyGiftCalendar::GetDayState(0));
    EXPECT_TRUE(calendar->dialog->get_activeSelf());
    // The dialog's claim, and the dialog closes.
    ASSERT_TRUE(s_Harness->Step([&] {
        calendar->Claim();
        calendar->dialog->SetActive(false);
    }));
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_EQ(1u, giftTime.AnswerAll(true, 0, &IsProbe)); }));
    EXPECT_EQ(coins + 10, Cobblecart::GameProgress::GetCounterA());
    EXPECT_EQ(1, DailyGiftCalendar::ClaimedCount());
    EXPECT_EQ(-1, DailyGiftCalendar::PendingReward());
    EXPECT_EQ(static_cast<std::int32_t>(kDay + 86400), DailyGiftCalendar::get_Schedule().nextGiftTime);
    EXPECT_EQ(static_cast<std::int32_t>(kDay + 2 * 86400), DailyGiftCalendar::get_Schedule().expiryTime);
    EXPECT_EQ(2, DailyGiftCalendar::GetDayState(0));
    EXPECT_EQ(0, DailyGiftCalendar::GetDayState(1));
    EXPECT_FALSE(DailyGiftCalendar::IsGiftReady());
    // A second claim the same day pays nothing.
    ASSERT_TRUE(s_Harness->Step([&] { calendar->Claim(); }));
    EXPECT_EQ(coins + 10, Cobblecart::GameProgress::GetCounterA());
    EXPECT_EQ(1, DailyGiftCalendar::ClaimedCount());
    // It stays stored for the next start.
    EXPECT_EQ(1, Cobblecart::GameProgress::GetInt(DailyGiftCalendar::kClaimedKey, 0, Cobblecart::kStorageLocal));

    // Just after midnight the next gift opens.
    s_Utc = static_cast<double>(kDay + 86400 + 5);
    ASSERT_TRUE(s_Harness->Step([&] { calendar->ProbeNow(); }));
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_EQ(1u, giftTime.AnswerAll(true, 0, &IsProbe)); }));
    EXPECT_EQ(1, DailyGiftCalendar::PendingReward());
    EXPECT_EQ(2, calendar->get_DialogShows());
    ASSERT_TRUE(s_Harness->Step([&] {
        calendar->Claim();
        calendar->dialog->SetActive(false);
    }));
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_EQ(1u, giftTime.AnswerAll(true, 0, &IsProbe)); }));
    EXPECT_EQ(coins + 21, Cobblecart::GameProgress::GetCounterA());
    EXPECT_EQ(2, DailyGiftCalendar::ClaimedCount());

    // A whole day missed: the cycle is lost and starts over with a new seed, its first gift
    // claimable at once.
    const std::int32_t seed = DailyGiftCalendar::get_Schedule().seed;
    s_Utc = static_cast<double>(kDay + 3 * 86400 + 3600);
    ZizavEngine::Random::InitState(11);
    ASSERT_TRUE(s_Harness->Step([&] { calendar->ProbeNow(); }));
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_EQ(1u, giftTime.AnswerAll(true, 0, &IsProbe)); }));
    EXPECT_EQ(0, DailyGiftCalendar::ClaimedCount());
    EXPECT_EQ(0, DailyGiftCalendar::PendingReward());
    EXPECT_NE(seed, DailyGiftCalendar::get_Schedule().seed);
    EXPECT_EQ(3, calendar->get_DialogShows());

    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(calendar->get_gameObject()); }));
    Cobblecart::GameConfig::get_Settings()->Text2 = System::String::New("default");
    Cobblecart::ConnectivityProbe::set_DeviceClock(nullptr);
    Cobblecart::NetworkTimeService::set_Current(&s_Time);
    ASSERT_TRUE(s_Harness->Frames(1));
}

// The dialog's countdown: whole hours rounded halves to even, the minutes and seconds of the span.
TEST(DailyGiftDialogTexts, TheCountdownShowsRoundedHoursAndTheSpansMinutesAndSeconds)
{
    struct Case
    {
        std::int32_t seconds;
        const char* text;
    };
    for (const Case& c : {Case {0, "0 s"}, Case {59, "59 s"}, Case {61, "1 min 1 s"}, Case {6000, "2 h 40 min 0 s"}, Case {5400, "2 h 30 min 0 s"}, Case {9000, "2 h 30 min 0 s"},
             Case {50400, "14 h 0 s"}, Case {1799, "29 min 59 s"}, Case {1800, "30 min 0 s"}})
        EXPECT_EQ(c.text, Cobblecart::DailyGiftDialog::CountdownText(c.seconds)) << c.seconds;
}

// The gift dialog of the data set's resources over a calendar: it connects first, then shows the
// cycle's strip with the day's gift claimable, refuses to close until it is claimed, lifts the
// gift and slides to the next day on the claim, counts down to the next gift, closes, and fails
// with its error after its time-out when no connection comes.
// The longer tests' phases, each a check of its own.
struct DailyGiftStartupPhases : DailyGiftStartup
{
    // Items away from the middle are smaller; beyond the curve's reach they keep its end value.
    static void CheckTheItemsShrinkAwayFromTheMiddleAndTheReadyStateHoldsTheDialog(Cobblecart::DailyGiftDialog* dialog)
    {
        using Cobblecart::DailyGiftDialog;
        const float middle = (*dialog->items)[0]->get_transform()->get_localScale().x;
        EXPECT_GT(middle, (*dialog->items)[1]->get_transform()->get_localScale().x);
        EXPECT_FLOAT_EQ((*dialog->items)[2]->get_transform()->get_localScale().x, (*dialog->items)[29]->get_transform()->get_localScale().x);
        // The ready state: the day's gift as the title, the ready text, the close button hidden; on the
        // first day only the middle cell shows, with the today text.
        EXPECT_TRUE(dialog->readyShown);
        EXPECT_EQ("A bag of coins", Text(dialog->titleLabel->get_text()));
        EXPECT_EQ("Your gift is ready!", Text(dialog->countdownLabel->get_text()));
        EXPECT_FALSE(dialog->closeButton->get_activeSelf());
        EXPECT_FALSE((*dialog->dayCells)[0]->get_transform()->get_parent()->get_gameObject()->get_activeSelf());
        EXPECT_TRUE((*dialog->dayCells)[1]->get_transform()->get_parent()->get_gameObject()->get_activeSelf());
        EXPECT_FALSE((*dialog->dayCells)[2]->get_transform()->get_parent()->get_gameObject()->get_activeSelf());
        EXPECT_EQ("Today", Text((*dialog->dayCells)[1]->get_text()));
        EXPECT_NEAR(DailyGiftDialog::kFirstDayWidth, dialog->layout->get_localScale().x, 1e-4f);
        // Escape does not close it while the gift waits.
        ASSERT_TRUE(s_Harness->Step([&] { dialog->OnKey(DailyGiftDialog::kEscapeKeyCode); }));
        EXPECT_TRUE(dialog->get_gameObject()->get_activeSelf());
    }

    // Opened again with no answer: after its time-out it shows the connection error and its close.
    static void CheckWithNoAnswerTheDialogShowsTheConnectionErrorAfterItsTimeOut(Cobblecart::DailyGiftDialog* dialog)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            dialog->connectTimeout = 0.5f;
            dialog->Open();
        }));
        ASSERT_TRUE(s_Harness->Frames(10, 1.0f / 60.0f));
        EXPECT_FALSE(dialog->blocked);
        EXPECT_TRUE(dialog->loadingObject->get_activeSelf());
        ASSERT_TRUE(s_Harness->Frames(40, 1.0f / 60.0f));
        EXPECT_TRUE(dialog->blocked);
        EXPECT_FALSE(dialog->loadingObject->get_activeSelf());
        EXPECT_TRUE(dialog->closeButton->get_activeSelf());
        EXPECT_TRUE(Cobblecart::GetComponentOf<ZizavEngine::Renderer>(dialog->errorText->get_gameObject())->get_enabled());
        EXPECT_EQ("No connection. Try again \nlater.", Text(dialog->errorText->get_text()));
        ASSERT_TRUE(TapObject(dialog->closeButton));
        EXPECT_FALSE(dialog->get_gameObject()->get_activeSelf());
    }
};

TEST_F(DailyGiftStartup, TheDailyGiftDialogConnectsShowsTheDayClaimsWithASlideToTheNextDayAndCountsDown)
{
    using Cobblecart::DailyGiftCalendar;
    using Cobblecart::DailyGiftDialog;
    using Cobblecart::GiftItemSlot;
    namespace Gift = Manifest::DailyGift;
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness, kMenuWait));
    ScriptedNetworkTime giftTime;
    Cobblecart::NetworkTimeService::set_Current(&giftTime);
    Cobblecart::ConnectivityProbe::set_DeviceClock(&DailyUtcNow);
    Cobblecart::GameConfig::get_Settings()->Text2 = System::String::New(Manifest::Config::kText2FixedValue);
    s_Utc = static_cast<double>(kDay + 10 * 3600);
    DailyGiftCalendar* calendar = nullptr;
    DailyGiftDialog* dialog = nullptr;
    std::int32_t coins = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        for (const char* key : {DailyGiftCalendar::kStageKey, DailyGiftCalendar::kClaimedKey, DailyGiftCalendar::kPendingKey, DailyGiftCalendar::kNextKey,
                 DailyGiftCalendar::kExpiryKey, DailyGiftCalendar::kSeedKey})
            Cobblecart::GameProgress::DeleteKey(key, Cobblecart::kStorageLocal);
        coins = Cobblecart::GameProgress::GetCounterA();
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("DailyGift"));
        holder->SetActive(false);
        calendar = Cobblecart::AddComponentTo<DailyGiftCalendar>(holder);
        calendar->rewardTable = plat::do2rur::NewArray<Cobblecart::DailyGiftReward*>(DailyGiftCalendar::kMaxDays);
        for (std::int32_t day = 0; day < DailyGiftCalendar::kMaxDays; ++day)
        {
            // The first day one bag of coins, the second two gifts, the others one each.
            const std::int32_t n = day == 1 ? 2 : 1;
            auto* reward = plat::do2rur::New<Cobblecart::DailyGiftReward>();
            reward->kinds = plat::do2rur::NewArray<std::int32_t>(n);
            reward->amounts = plat::do2rur::NewArray<std::int32_t>(n);
            for (std::int32_t i = 0; i < n; ++i)
            {
                (*reward->kinds)[i] = (day + i) % 5;
                (*reward->amounts)[i] = 10 + day + i;
            }
            (*calendar->rewardTable)[day] = reward;
        }
        auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(Gift::kDialogResource)));
        ASSERT_TRUE(IsAlive(prefab));
        auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab, Cobblecart::DailyChallengePopup::GetSpawnPosition(), ZizavEngine::Quaternion {0, 0, 0, 1}));
        dialog = Cobblecart::GetComponentOf<DailyGiftDialog>(made);
        calendar->dialog = made;
        holder->SetActive(true);
    }));
    ASSERT_TRUE(IsAlive(dialog));
    EXPECT_FALSE(dialog->get_gameObject()->get_activeSelf());
    // A confirmed time: the first gift unlocks and the calendar opens its dialog, which checks
    // the connection again before it shows anything.
    ASSERT_TRUE(s_Harness->Step([&] { calendar->ProbeNow(); }));
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_EQ(1u, giftTime.AnswerAll(true, 0, &IsProbe)); }));
    ASSERT_TRUE(dialog->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(s_Harness->Frames(2, 1.0f / 60.0f));
    EXPECT_TRUE(dialog->loadingObject->get_activeSelf());
    EXPECT_FALSE(dialog->strip->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(dialog->closeButton->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_EQ(1u, giftTime.AnswerAll(true, 0, &IsProbe)); }));
    ASSERT_TRUE(s_Harness->Frames(2, 1.0f / 60.0f));
    EXPECT_FALSE(dialog->loadingObject->get_activeSelf());
    ASSERT_TRUE(dialog->strip->get_gameObject()->get_activeSelf());
    EXPECT_EQ(1, DailyGiftCalendar::GetBlockState());
    // One item a day, 6.8 apart; the first day in the middle, claimable, the others waiting.
    ASSERT_NE(nullptr, dialog->items);
    ASSERT_EQ(DailyGiftCalendar::kMaxDays, dialog->items->Length());
    for (std::int32_t day : {0, 1, 29})
        EXPECT_NEAR(DailyGiftDialog::kItemSpacing * static_cast<float>(day), (*dialog->items)[day]->get_transform()->get_localPosition().x, 1e-4f) << day;
    EXPECT_NEAR(0.0f, dialog->strip->get_localPosition().x, 1e-4f);
    GiftItemSlot* first = Cobblecart::GetComponentOf<GiftItemSlot>((*dialog->items)[0]);
    GiftItemSlot* second = Cobblecart::GetComponentOf<GiftItemSlot>((*dialog->items)[1]);
    ASSERT_TRUE(IsAlive(first));
    ASSERT_TRUE(IsAlive(second));
    ASSERT_TRUE(IsAlive(first->get_GiftVisual()));
    EXPECT_EQ(GiftItemSlot::kClaimable, first->get_GiftVisual()->get_State());
    EXPECT_TRUE(first->selectedMark->get_activeSelf());
    EXPECT_FALSE(first->idleMark->get_activeSelf());
    EXPECT_EQ("x10", Text(first->get_CountLabel()->get_text()));
    // Two gifts show the bundle, without a count.
    EXPECT_EQ("", Text(second->get_CountLabel()->get_text()));
    EXPECT_EQ(GiftItemSlot::kIdle, second->get_GiftVisual()->get_State());
    ASSERT_NO_FATAL_FAILURE(DailyGiftStartupPhases::CheckTheItemsShrinkAwayFromTheMiddleAndTheReadyStateHoldsTheDialog(dialog));

    // The claim button: paid once, the gift lifted, then the strip slides to the second day.
    ASSERT_TRUE(TapObject(dialog->claimButton));
    EXPECT_TRUE(dialog->advancing);
    EXPECT_FALSE(dialog->claimButton->get_activeSelf());
    EXPECT_EQ(coins + 10, Cobblecart::GameProgress::GetCounterA());
    ASSERT_TRUE(s_Harness->Frames(20, 1.0f / 60.0f));
    EXPECT_TRUE(first->get_GiftVisual()->secondObject->get_activeSelf());
    EXPECT_GT(first->get_CountLabel()->get_transform()->get_localPosition().y, -2.0f);
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_EQ(1u, giftTime.AnswerAll(true, 0, &IsProbe)); }));
    for (int frame = 0; frame < 600 && dialog->advancing; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1, 1.0f / 60.0f));
    ASSERT_FALSE(dialog->advancing);
    EXPECT_NEAR(-DailyGiftDialog::kItemSpacing, dialog->strip->get_localPosition().x, 1e-4f);
    EXPECT_NEAR(DailyGiftDialog::kWidth, dialog->layout->get_localScale().x, 1e-4f);
    EXPECT_EQ(GiftItemSlot::kClaimed, first->get_GiftVisual()->get_State());
    EXPECT_TRUE(first->claimedMark->get_activeSelf());
    EXPECT_FALSE(first->labelObject->get_activeSelf());
    EXPECT_EQ(1, DailyGiftCalendar::ClaimedCount());
    EXPECT_EQ(coins + 10, Cobblecart::GameProgress::GetCounterA());
    // Broken into lines of the title's 24 characters.
    EXPECT_EQ("Come back tomorrow for your \nnext gift", Text(dialog->titleLabel->get_text()));
    EXPECT_TRUE(dialog->claimButton->get_activeSelf());
    EXPECT_TRUE(dialog->closeButton->get_activeSelf());
    // The second day's cells: the first day, the second, the third.
    EXPECT_EQ("Day 1", Text((*dialog->dayCells)[0]->get_text()));
    EXPECT_EQ("Day 2", Text((*dialog->dayCells)[1]->get_text()));
    EXPECT_EQ("Day 3", Text((*dialog->dayCells)[2]->get_text()));
    // A second claim the same day does nothing.
    ASSERT_TRUE(s_Harness->Step([&] { dialog->Claim(); }));
    EXPECT_FALSE(dialog->advancing);
    EXPECT_EQ(1, DailyGiftCalendar::ClaimedCount());
    // The countdown to the next midnight, written when the whole seconds change.
    ASSERT_TRUE(s_Harness->Frames(2, 1.0f / 60.0f));
    const std::int32_t left = DailyGiftCalendar::SecondsUntilNextGift();
    EXPECT_GT(left, 13 * 3600);
    EXPECT_EQ(DailyGiftDialog::CountdownText(left), Text(dialog->countdownLabel->get_text()));
    EXPECT_EQ("Next gift", Text(dialog->buttonLabel->get_text()));
    // Now it closes, and leaves the calendar unblocked.
    ASSERT_TRUE(s_Harness->Step([&] { dialog->OnKey(DailyGiftDialog::kEscapeKeyCode); }));
    EXPECT_FALSE(dialog->get_gameObject()->get_activeSelf());
    EXPECT_EQ(0, DailyGiftCalendar::GetBlockState());

    ASSERT_NO_FATAL_FAILURE(DailyGiftStartupPhases::CheckWithNoAnswerTheDialogShowsTheConnectionErrorAfterItsTimeOut(dialog));

    ASSERT_TRUE(s_Harness->Step([&] {
        giftTime.AnswerAll(false, 0, &IsProbe);
        ZizavEngine::Object::Destroy(dialog->get_gameObject());
        ZizavEngine::Object::Destroy(calendar->get_gameObject());
    }));
    Cobblecart::GameConfig::get_Settings()->Text2 = System::String::New("default");
    Cobblecart::ConnectivityProbe::set_DeviceClock(nullptr);
    Cobblecart::NetworkTimeService::set_Current(&s_Time);
    ASSERT_TRUE(s_Harness->Frames(1));
}

TEST_F(DailyGiftStartup, TheMenusGiftCalendarOpensItsDialogWhenAGiftIsDueAndTheGiftButtonOpensItAgain)
{
    using Cobblecart::DailyGiftCalendar;
    using Cobblecart::DailyGiftDialog;
    namespace Extras = Manifest::MenuExtras;
    // The gift is off in the shipped configuration: no calendar, the button hides.
    Cobblecart::MainMenu* menu = WaitForMenu(*s_Harness, kMenuWait);
    ASSERT_NE(nullptr, menu);
    EXPECT_FALSE(ChildOf(menu->mainPanel, Extras::kGiftButton)->get_activeSelf());
    EXPECT_EQ(nullptr, Cobblecart::GenericSingleton<DailyGiftCalendar>::GetStoredInstance());

    ScriptedNetworkTime giftTime;
    Cobblecart::NetworkTimeService::set_Current(&giftTime);
    Cobblecart::ConnectivityProbe::set_DeviceClock(&DailyUtcNow);
    Cobblecart::GameConfig::get_Settings()->Text2 = System::String::New(Manifest::Config::kText2FixedValue);
    s_Utc = static_cast<double>(kDay + 10 * 3600);
    std::int32_t coins = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        for (const char* key : {DailyGiftCalendar::kStageKey, DailyGiftCalendar::kClaimedKey, DailyGiftCalendar::kPendingKey, DailyGiftCalendar::kNextKey,
                 DailyGiftCalendar::kExpiryKey, DailyGiftCalendar::kSeedKey})
            Cobblecart::GameProgress::DeleteKey(key, Cobblecart::kStorageLocal);
        coins = Cobblecart::GameProgress::GetCounterA();
    }));
    menu = ReloadMenu(menu);
    ASSERT_NE(nullptr, menu);
    ZizavEngine::GameObject* giftButton = ChildOf(menu->mainPanel, Extras::kGiftButton);
    ASSERT_TRUE(giftButton->get_activeSelf());
    auto* button = Cobblecart::GetComponentOf<Cobblecart::GiftMenuButton>(giftButton);
    ASSERT_TRUE(IsAlive(button));
    DailyGiftDialog* dialog = button->get_Dialog();
    ASSERT_TRUE(IsAlive(dialog));
    ASSERT_TRUE(IsAlive(Cobblecart::GenericSingleton<DailyGiftCalendar>::GetStoredInstance()));
    EXPECT_FALSE(dialog->get_gameObject()->get_activeSelf());
    // The calendar's time arrives: the first gift is due and the dialog opens over the menu.
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_EQ(1u, giftTime.AnswerAll(true, 0, &IsProbe)); }));
    ASSERT_TRUE(dialog->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(s_Harness->Frames(2, 1.0f / 60.0f));
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_EQ(1u, giftTime.AnswerAll(true, 0, &IsProbe)); }));
    ASSERT_TRUE(s_Harness->Frames(2, 1.0f / 60.0f));
    ASSERT_TRUE(dialog->readyShown);
    EXPECT_EQ("A bag of coins", Text(dialog->titleLabel->get_text()));
    // Claimed by a tap: the month's first gift, ten coins.
    ASSERT_TRUE(TapObject(dialog->claimButton));
    EXPECT_EQ(coins + Extras::kGiftBaseAmount, Cobblecart::GameProgress::GetCounterA());
    ASSERT_TRUE(s_Harness->Step([&] { giftTime.AnswerAll(true, 0, &IsProbe); }));
    for (int frame = 0; frame < 600 && dialog->advancing; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1, 1.0f / 60.0f));
    ASSERT_FALSE(dialog->advancing);
    ASSERT_TRUE(TapObject(dialog->closeButton));
    EXPECT_FALSE(dialog->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(menu->mainPanel->get_activeSelf());

    // The button opens it again, over a hidden main panel; its close brings the panel back.
    ASSERT_TRUE(TapObject(giftButton));
    ASSERT_TRUE(dialog->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(menu->mainPanel->get_activeSelf());
    ASSERT_TRUE(s_Harness->Frames(2, 1.0f / 60.0f));
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_EQ(1u, giftTime.AnswerAll(true, 0, &IsProbe)); }));
    ASSERT_TRUE(s_Harness->Frames(150, 1.0f / 60.0f));
    EXPECT_FALSE(dialog->readyShown);
    EXPECT_EQ(1, DailyGiftCalendar::ClaimedCount());
    ASSERT_TRUE(TapObject(dialog->closeButton));
    EXPECT_FALSE(dialog->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(menu->mainPanel->get_activeSelf());

    Cobblecart::GameConfig::get_Settings()->Text2 = System::String::New("default");
    ASSERT_TRUE(s_Harness->Step([&] { giftTime.AnswerAll(false, 0, &IsProbe); }));
    ASSERT_NE(nullptr, ReloadMenu(menu));
    Cobblecart::ConnectivityProbe::set_DeviceClock(nullptr);
    Cobblecart::NetworkTimeService::set_Current(&s_Time);
    EXPECT_EQ(nullptr, Cobblecart::GenericSingleton<DailyGiftCalendar>::GetStoredInstance());
}
}
}
