// The reward boxes across new starts of the player: each phase boots it in a process of its own,
// in order, on one home folder (COBBLE_REWARDS_HOME): an opening interrupted by the end of the
// process is granted once, and a running unlock goes on after the new start. The engine starts once
// per process, so these phases live apart from the rewards suite, whose suite boots its own player.
#include "Scripts/Game/testing/GameRewardsTesting.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/testing/NotificationTesting.h"
#include "Scripts/Game/notify/NotificationService.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include <cstdint>
#include <cstdlib>

namespace game_rewards_restart_startup_tests
{
namespace
{
using namespace rewards_testing;

class GameRewardsRestart : public GameRewardsStartup
{
};

TEST_F(GameRewardsRestart, FirstStartFillsTheSlotsUnlocksOneAndOpensAnotherForCoins)
{
    ASSERT_NE(nullptr, std::getenv("COBBLE_REWARDS_HOME"));
    // Five boxes for four slots: the fifth waits as the pending box.
    ASSERT_TRUE(s_Harness->Step([] {
        for (int i = 0; i < 5; ++i)
            Cobblecart::RewardBoxSlotBar::AddBox(0);
    }));
    EXPECT_EQ(0, Cobblecart::RewardBoxSlotBar::get_PendingBox());
    EXPECT_TRUE(Cobblecart::RewardBoxSlotBar::AreAllSlotsOccupied());
    EXPECT_EQ("Locked,Wooden,new", Cobblecart::GameProgress::GetString(Cobblecart::RewardBoxSlotBar::SlotKey(0), ""));
    Cobblecart::ServerClock* clock = SyncedClock(kRewardServerStart);
    ASSERT_NE(nullptr, clock);
    ASSERT_TRUE(clock->IsSynced());
    Cobblecart::RewardBoxSlotBar* bar = MakeSlotBar();
    ASSERT_NE(nullptr, bar);
    Cobblecart::RewardBoxSlot* first = bar->GetSlot(0);
    ASSERT_NE(nullptr, first);
    // Each new box arrives once; the marker is gone from its saved value.
    EXPECT_EQ(1, first->get_Arrivals());
    EXPECT_EQ(Cobblecart::kSlotLocked, first->get_State());
    EXPECT_EQ("Locked,Wooden", Cobblecart::GameProgress::GetString(Cobblecart::RewardBoxSlotBar::SlotKey(0), ""));
    EXPECT_EQ("8h", Text(first->get_TimeText()));
    EXPECT_EQ("120", Text(first->get_CostText()));

    // The first unlocks: its timer ends eight hours on, with a notification then (the player
    // allows them).
    Cobblecart::NotificationService* service = Cobblecart::GenericSingleton<Cobblecart::NotificationService>::GetInstance();
    ASSERT_NE(nullptr, service);
    ASSERT_TRUE(s_Harness->Step([&] { service->SetEnabled(true); }));
    ASSERT_TRUE(s_Harness->Step([&] { first->ConfirmDialog(2, 0); }));
    EXPECT_EQ(Cobblecart::kSlotUnlocking, first->get_State());
    EXPECT_TRUE(Cobblecart::RewardBoxSlotBar::IsUnlockRunning());
    EXPECT_TRUE(clock->HasTimer(System::String::New(Cobblecart::RewardBoxSlotBar::SlotKey(0).c_str())));
    std::int64_t fire = -1;
    ASSERT_TRUE(s_Harness->Step([&] { fire = NotificationTesting::ScheduledFireTime(Texts::kNotificationKind); }));
    EXPECT_NEAR(static_cast<double>(clock->GetGameTime() + 8 * 3600), static_cast<double>(fire), 2.0);
    // A second one waits while the first unlocks.
    ASSERT_TRUE(s_Harness->Step([&] { bar->GetSlot(1)->ConfirmDialog(2, 0); }));
    EXPECT_EQ(Cobblecart::kSlotLocked, bar->GetSlot(1)->get_State());

    // The third opens at once for coins: not with too few, then with enough.
    Cobblecart::RewardBoxSlot* third = bar->GetSlot(2);
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetCurrencyB(100);
        third->ConfirmDialog(1, 120);
    }));
    EXPECT_EQ(Cobblecart::kSlotLocked, third->get_State());
    EXPECT_EQ(100, Cobblecart::GameProgress::GetCurrencyB());
    const std::int32_t gems = Cobblecart::GameProgress::GetCurrencyA();
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::AddToCounterF(900);
        third->ConfirmDialog(1, 120);
    }));
    EXPECT_EQ(Cobblecart::kSlotEmpty, third->get_State());
    EXPECT_FALSE(Cobblecart::RewardBoxSlotBar::IsSlotOccupied(2));
    // Its rewards are in the progress at once, while the screen still shows the box: the
    // process ends here, before the player continues.
    EXPECT_TRUE(Cobblecart::RewardBoxScreen::get_IsShowing());
    EXPECT_EQ(1000 - 120 + 50, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_EQ(gems + 100, Cobblecart::GameProgress::GetCurrencyA());
    Cobblecart::GameProgress::SetInt("cobblecart.test.gemsAfterOpening", gems + 100);
    ASSERT_TRUE(s_Harness->Frames(1));
}

TEST_F(GameRewardsRestart, SecondStartKeepsTheGrantedBoxOnceAndTheRunningUnlock)
{
    ASSERT_NE(nullptr, std::getenv("COBBLE_REWARDS_HOME"));
    const std::int32_t gems = Cobblecart::GameProgress::GetInt("cobblecart.test.gemsAfterOpening", -1);
    EXPECT_EQ(930, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_EQ(gems, Cobblecart::GameProgress::GetCurrencyA());
    // The pending box did not survive the restart; the opened slot stays empty.
    EXPECT_EQ(-1, Cobblecart::RewardBoxSlotBar::get_PendingBox());
    EXPECT_FALSE(Cobblecart::RewardBoxSlotBar::IsSlotOccupied(2));
    // The unlocking slot waits for the clock's timers, then goes on unlocking.
    Cobblecart::RewardBoxSlotBar* bar = MakeSlotBar();
    ASSERT_NE(nullptr, bar);
    Cobblecart::RewardBoxSlot* first = bar->GetSlot(0);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(0, first->get_Arrivals());
    Cobblecart::ServerClock* clock = SyncedClock(kRewardServerStart + 3600);
    ASSERT_NE(nullptr, clock);
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(Cobblecart::kSlotUnlocking, first->get_State());
    EXPECT_EQ(Cobblecart::kSlotLocked, bar->GetSlot(1)->get_State());
    EXPECT_EQ(Cobblecart::kSlotEmpty, bar->GetSlot(2)->get_State());
    EXPECT_EQ(Cobblecart::kSlotLocked, bar->GetSlot(3)->get_State());
    EXPECT_EQ(930, Cobblecart::GameProgress::GetCurrencyB());
    // Seven hours left: opening now costs 105.
    EXPECT_NEAR(7 * 3600.0f, first->SecondsLeft(), 2.0f);
    EXPECT_EQ("105", Text(first->get_CostText()));

    // Seven hours on by the clock's count, and once the server says the end has come, the box
    // is ready; a tap opens it.
    ASSERT_TRUE(s_Harness->Frames(8, 3600.0f));
    for (int second = 0; second < 70 && first->get_State() != Cobblecart::kSlotReady; ++second)
    {
        ASSERT_TRUE(s_Harness->Frames(4, 0.25));
        ASSERT_TRUE(s_Harness->Step([&] {
            while (!s_RewardTime.requests.empty())
                s_RewardTime.Answer(kRewardServerStart + 9 * 3600);
        }));
    }
    ASSERT_EQ(Cobblecart::kSlotReady, first->get_State());
    EXPECT_FALSE(Cobblecart::RewardBoxSlotBar::IsUnlockRunning());
    ASSERT_TRUE(s_Harness->Step([&] { first->OnTap(); }));
    EXPECT_EQ(Cobblecart::kSlotEmpty, first->get_State());
    std::int64_t fire = 0;
    ASSERT_TRUE(s_Harness->Step([&] { fire = NotificationTesting::ScheduledFireTime(Texts::kNotificationKind); }));
    EXPECT_EQ(-1, fire);
    EXPECT_EQ(930 + 50, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_EQ(gems + 100 + 25, Cobblecart::GameProgress::GetCurrencyA());
}
}
}
