// The timed boost across a restart of the game: each phase boots the player in a process of its
// own, in order, on one home folder (COBBLE_FEEDING_HOME); the engine starts once per process, so
// these phases live apart from the feeding suite, whose suite boots its own player.
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Game/creatures/GameFeedingTesting.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace feeding_testing
{
namespace game_feeding_restart_startup_tests
{
namespace
{
// Across a restart of the game, two processes on one home folder (COBBLE_FEEDING_HOME): the time
// of a watched video's reward is kept in the progress file, and the next start's confirmed clock
// says how much of the boost is left.
class GameFeedingRestart : public GameFeedingStartup
{
protected:
    // The boost's services as in play: the test answers the network time; the internet answers.
    void SetUp() override
    {
        ASSERT_NE(nullptr, std::getenv("COBBLE_FEEDING_HOME"));
        Cobblecart::NetworkTimeService::set_Current(&net);
        Cobblecart::ConnectivityProbe::set_DeviceClock(&BoostUtcNow);
        Cobblecart::InternetCheck::set_Provider(&OnlineAtOnce);
        Cobblecart::GameServices::set_IsReady(true);
        if (!Cobblecart::GameDataTable::get_IsLoaded())
            Cobblecart::GameDataTable::MarkLoaded();
    }
    void TearDown() override
    {
        Cobblecart::InternetCheck::set_Provider(nullptr);
        Cobblecart::NetworkTimeService::set_Current(nullptr);
        Cobblecart::ConnectivityProbe::set_DeviceClock(nullptr);
    }
    static Cobblecart::BoostOfferPanel* Offer()
    {
        return plat::do2rur::As<Cobblecart::BoostOfferPanel>(ZizavEngine::Object::FindObjectOfType(Cobblecart::TypeOfClass<Cobblecart::BoostOfferPanel>()));
    }
    // The offer once the boost's state is known and a video is ready, as its host asks.
    bool OfferAVideo(Cobblecart::BoostOfferPanel* offer)
    {
        return s_Harness->Step([&] {
            offer->OnServiceReady();
            Cobblecart::AdPlacements::OnStateChanged(Cobblecart::AdPlacements::kP8, 3);
        }) && s_Harness->Frames(3);
    }

    ScriptedNetworkTime net;
    static constexpr std::int64_t kRewardUtc = 1700200000;
    // Seconds on the device's clock from the reward to the second start.
    static constexpr std::int64_t kLater = 100;
    static constexpr const char* kCoinsKey = "cobblecart.test.coinsAfterBoostReward";
};

TEST_F(GameFeedingRestart, FirstStartPaysAWatchedVideoAndSavesTheTimeOfItsReward)
{
    s_BoostUtc = static_cast<double>(kRewardUtc);
    ASSERT_NE(nullptr, OpenFeeding(0, 0, 0));
    Cobblecart::Cooldown* boost = Cobblecart::GenericSingleton<Cobblecart::Cooldown>::GetStoredInstance();
    Cobblecart::BoostOfferPanel* offer = Offer();
    ASSERT_NE(nullptr, boost);
    ASSERT_NE(nullptr, offer);
    // No reward yet: the confirmed clock finds no boost and the offer shows for a ready video.
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::DeleteKey(Manifest::Boost::kLastRewardKey);
        boost->RestartTimeQuery();
    }));
    // The manager's own first check, when it woke on this screen, and the new one.
    ASSERT_GE(net.AnswerAll(true, kRewardUtc, nullptr, &NotServerClock), 1u);
    EXPECT_FALSE(Cobblecart::Cooldown::get_IsActive());
    ASSERT_TRUE(OfferAVideo(offer));
    ASSERT_TRUE(offer->get_CollidersOn());

    // Pressed and watched to its end: the amount paid, the reward's network time saved.
    int coins = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        coins = Cobblecart::GameProgress::GetCurrencyB();
        offer->OnPressed();
    }));
    ASSERT_TRUE(offer->get_Busy());
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::AdPlacements::OnRewardResult(Cobblecart::AdPlacements::kP8, Cobblecart::AdPlacement::kRewardCompleted, ""); }));
    EXPECT_EQ(coins + boost->get_RewardAmount(), Cobblecart::GameProgress::GetCurrencyB());
    ASSERT_EQ(1u, net.AnswerAll(true, kRewardUtc, nullptr, &NotServerClock));
    EXPECT_EQ(kRewardUtc, Cobblecart::GameProgress::GetLastRewardTime());
    EXPECT_TRUE(Cobblecart::Cooldown::get_IsActive());
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetInt(kCoinsKey, Cobblecart::GameProgress::GetCurrencyB());
        Cobblecart::GameProgress::Save();
    }));
    EXPECT_TRUE(Cobblecart::GameProgress::get_LastSaveSucceeded());
}

TEST_F(GameFeedingRestart, SecondStartRunsTheBoostOnFromTheSavedRewardTimeAndKeepsTheOfferHidden)
{
    EXPECT_EQ(kRewardUtc, Cobblecart::GameProgress::GetLastRewardTime());
    EXPECT_EQ(Cobblecart::GameProgress::GetInt(kCoinsKey, -1), Cobblecart::GameProgress::GetCurrencyB());
    s_BoostUtc = static_cast<double>(kRewardUtc + kLater);
    ASSERT_NE(nullptr, OpenFeeding(0, 0, 0));
    Cobblecart::Cooldown* boost = Cobblecart::GenericSingleton<Cobblecart::Cooldown>::GetStoredInstance();
    ASSERT_NE(nullptr, boost);
    // Until the clock is confirmed no boost is known.
    EXPECT_FALSE(Cobblecart::Cooldown::get_IsActive());
    ASSERT_TRUE(s_Harness->Step([&] { boost->RestartTimeQuery(); }));
    net.AnswerAll(true, kRewardUtc + kLater, nullptr, &NotServerClock);
    EXPECT_EQ(1, boost->get_IsTimeKnown());
    EXPECT_TRUE(Cobblecart::Cooldown::get_IsActive());
    float remaining = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] { remaining = boost->get_Remaining(); }));
    EXPECT_NEAR(static_cast<float>(boost->get_CooldownSeconds() - kLater), remaining, 2.0f);

    // While it runs the offer stays hidden, a video ready or not.
    Cobblecart::BoostOfferPanel* offer = Offer();
    ASSERT_NE(nullptr, offer);
    ASSERT_TRUE(OfferAVideo(offer));
    EXPECT_FALSE(offer->get_CollidersOn());

    // A screen opened now counts down what is left of it.
    ASSERT_TRUE(BackToMenu());
    ASSERT_NE(nullptr, OpenFeeding(0, 0, 0));
    ASSERT_TRUE(s_Harness->Frames(3));
    Cobblecart::CooldownIndicator* countdown = Cobblecart::CooldownIndicator::get_Instance();
    ASSERT_NE(nullptr, countdown);
    EXPECT_TRUE(countdown->get_gameObject()->get_activeSelf());
    // Read beside what is left now: the scene's load took real time off the boost.
    std::string shownText;
    ASSERT_TRUE(s_Harness->Step([&] {
        shownText = Utf8((*countdown->texts)[0]->get_text());
        remaining = boost->get_Remaining();
    }));
    EXPECT_LT(remaining, static_cast<float>(boost->get_CooldownSeconds() - kLater));
    int hours = -1, minutes = -1, seconds = -1;
    ASSERT_EQ(3, std::sscanf(shownText.c_str(), "%d:%d:%d", &hours, &minutes, &seconds)) << shownText;
    EXPECT_NEAR(remaining, static_cast<float>(hours * 3600 + minutes * 60 + seconds), 1.5f) << shownText;
    ASSERT_TRUE(BackToMenu());
}
}
}
}
