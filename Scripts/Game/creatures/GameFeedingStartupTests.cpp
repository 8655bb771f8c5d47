// The items screen's feeding game on the player and the default data set, played by touches:
// items dragged from their buttons to the creature's mouth are used up, the creature grows or
// pays a reward and shrinks back, and once every item is fed the row is empty and the hint
// shows. Beside it the timed boost: its deadline on the real-time clock from the saved reward
// time and the confirmed UTC clock, its rewarded video, and its countdown.
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Game/creatures/GameFeedingTesting.h"

namespace feeding_testing
{
namespace game_feeding_startup_tests
{
namespace
{
TEST_F(GameFeedingStartup, TheCreatureIsFedByTouchesUntilNothingIsLeftAndTheHintShows)
{
    Cobblecart::GameConfig::get_Settings()->Flag8 = true;
    Cobblecart::GameDataTable::SetValue(Feed::kTable, Feed::kCoinsMinKey, "4");
    Cobblecart::GameDataTable::SetValue(Feed::kTable, Feed::kCoinsMaxKey, "4");
    Cobblecart::CreatureFeedingGame* game = OpenFeeding(2, 1, 0);
    ASSERT_NE(nullptr, game);
    Cobblecart::CreatureAnimator* creature = game->get_Character();
    ZizavEngine::GameObject* hint = game->hint;
    EXPECT_EQ(0.0f, game->get_RewardChance());
    EXPECT_EQ(100.0f, game->get_TotalWeight());
    EXPECT_EQ((std::vector<std::string> {"Acorn=2", "Pinecone=1"}), ButtonCounts(game));
    EXPECT_EQ(3, game->get_RemainingItems());
    EXPECT_FALSE(hint->get_activeSelf());
    float bodyScale = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] { bodyScale = creature->get_transform()->get_parent()->get_localScale().x; }));
    EXPECT_FLOAT_EQ(3.0f, bodyScale);

    // The first feeding pays the table's first counter reward, with its coins, and the creature
    // goes back to its start size.
    int counterA = 0, coins = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        counterA = Cobblecart::GameProgress::GetCounterA();
        coins = Cobblecart::GameProgress::GetCurrencyB();
    }));
    // The touch is on the button at its press: the item is out and the creature follows it.
    ZizavEngine::Vector3 buttonAt {};
    ASSERT_TRUE(s_Harness->Step([&] { buttonAt = game->GetButton(0)->get_transform()->get_position(); }));
    s_Pointer = Cobblecart::PointerRecord {};
    s_Pointer.position = ScreenPointOf(buttonAt);
    s_Pointer.pressed = true;
    s_Pointer.held = true;
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(game->get_Dragging());
    EXPECT_TRUE(IsAlive(game->get_HeldItem()));
    EXPECT_TRUE(creature->get_Follow());
    EXPECT_EQ(Cobblecart::CreatureFeedingGame::kStateFollow, creature->get_State());
    s_Pointer.held = false;
    s_Pointer.released = true;
    ASSERT_TRUE(s_Harness->Frames(2));
    // Let go over the button, the item drops and nothing is fed.
    EXPECT_FALSE(game->get_Dragging());
    EXPECT_EQ((std::vector<std::string> {"Acorn=2", "Pinecone=1"}), ButtonCounts(game));

    ASSERT_TRUE(FeedFirstButton(game));
    EXPECT_EQ(2, game->get_LastReward());
    EXPECT_EQ(1, Cobblecart::GameProgress::GetFedCount());
    EXPECT_FLOAT_EQ(3.0f, game->get_Size());
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_EQ(counterA + 1, Cobblecart::GameProgress::GetCounterA());
        EXPECT_EQ(coins + 4, Cobblecart::GameProgress::GetCurrencyB());
    }));
    EXPECT_EQ((std::vector<std::string> {"Acorn=1", "Pinecone=1"}), ButtonCounts(game));

    // With no reward chance a plain item gives nothing more: the creature grows by its factor.
    ASSERT_TRUE(FeedFirstButton(game));
    EXPECT_EQ(0, game->get_LastReward());
    EXPECT_FLOAT_EQ(3.3f, game->get_Size());
    ASSERT_TRUE(s_Harness->Step([&] { bodyScale = creature->get_transform()->get_parent()->get_localScale().x; }));
    EXPECT_NEAR(3.3f, bodyScale, 0.2f);
    // The acorns ran out: their button left the row.
    ASSERT_TRUE(WaitFor([&] { return game->get_ButtonCount() == 1; }, 10));
    EXPECT_EQ((std::vector<std::string> {"Pinecone=1"}), ButtonCounts(game));

    ASSERT_TRUE(FeedFirstButton(game));
    EXPECT_FLOAT_EQ(3.3f * 1.1f, game->get_Size());
    EXPECT_EQ(3, Cobblecart::GameProgress::GetFedCount());
    ASSERT_TRUE(s_Harness->Frames(2));
    // Nothing is left: the row is empty and the hint shows; the size is kept for the next visit.
    EXPECT_EQ(0, game->get_ButtonCount());
    EXPECT_EQ(0, game->get_RemainingItems());
    EXPECT_TRUE(hint->get_activeSelf());
    EXPECT_FLOAT_EQ(3.3f * 1.1f, Cobblecart::GameProgress::GetFloat(Feed::kSizeKey, 0.0f));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0, Cobblecart::GameProgress::GetItemCount(Manifest::Rewards::kCollectibleNames[i]));

    Cobblecart::GameConfig::get_Settings()->Flag8 = false;
    Cobblecart::GameDataTable::Clear();
    ASSERT_TRUE(BackToMenu());
}

TEST(CooldownTexts, TheCountdownShowsHoursMinutesAndSecondsOnlyAsFarAsTheyAreNeeded)
{
    struct Case
    {
        int hours, minutes, seconds;
        const char* text;
    };
    for (const Case& c : {Case {3, 2, 1, "3:02:01"}, Case {1, 0, 0, "1:00:00"}, Case {0, 59, 59, "59:59"}, Case {0, 1, 5, "1:05"}, Case {0, 0, 59, "59"}, Case {0, 0, 0, "0"}})
        EXPECT_EQ(c.text, Cobblecart::CooldownIndicator::Format(c.hours, c.minutes, c.seconds)) << c.text;
    EXPECT_EQ("4h 00m", Cobblecart::TimeSpanText::FormatPositive(14400));
    EXPECT_EQ("1d 2h", Cobblecart::TimeSpanText::FormatPositive(93600));
    EXPECT_EQ("2m 05s", Cobblecart::TimeSpanText::FormatPositive(125));
    EXPECT_EQ("9s", Cobblecart::TimeSpanText::FormatPositive(9));
    EXPECT_EQ("0s", Cobblecart::TimeSpanText::FormatNonPositive(0));
}

// The longer tests' phases, each a check of its own.
struct GameFeedingStartupPhases : GameFeedingStartup
{
    // A failed video tells its failure listener each time, which stays until it leaves; a
    // listener waiting for the next video is let go with the first failure.
    static void CheckAFailedVideoTellsItsListenerEachTimeAndLetsTheWaitingOnesGo(Cobblecart::Cooldown* boost)
    {
        s_FailuresHeard = 0;
        s_ReadyHeard = 0;
        ASSERT_TRUE(s_Harness->Step([&] {
            boost->add_AdFailed(Cobblecart::Cooldown::Action::Bind<&OnBoostFailed>());
            boost->add_AdReady(Cobblecart::Cooldown::ReadyAction::Bind<&OnBoostReady>());
            boost->OnAdFailed();
            boost->OnAdFailed();
            boost->OnAdLoaded();
            boost->remove_AdFailed(Cobblecart::Cooldown::Action::Bind<&OnBoostFailed>());
            boost->OnAdFailed();
        }));
        EXPECT_EQ(2, s_FailuresHeard);
        EXPECT_EQ(0, s_ReadyHeard);
    }

    // With no video ready a press opens the no-video dialog, and a failure does not open the
    // failure dialog over it; without it, a failure does, the dialog made only once.
    static void CheckWithNoVideoReadyAPressOpensTheNoVideoDialogAndAFailureWaitsBehindIt(Cobblecart::BoostOfferPanel* offer)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::AdPlacements::OnStateChanged(Cobblecart::AdPlacements::kP8, 4);
            offer->OnPressed();
        }));
        ASSERT_NE(nullptr, offer->get_NoVideoDialog());
        EXPECT_TRUE(offer->get_NoVideoDialog()->get_IsOpen());
        EXPECT_FALSE(offer->get_Busy());
        ASSERT_TRUE(s_Harness->Step([&] { offer->OnVideoFailed(); }));
        ASSERT_NE(nullptr, offer->get_FailureDialog()) << "made once, closed";
        EXPECT_FALSE(offer->get_FailureDialog()->get_IsOpen());
        Cobblecart::Dialog* failure = offer->get_FailureDialog();
        ASSERT_TRUE(s_Harness->Step([&] {
            offer->get_NoVideoDialog()->Close();
            offer->OnVideoFailed();
        }));
        EXPECT_EQ(failure, offer->get_FailureDialog());
        EXPECT_TRUE(offer->get_FailureDialog()->get_IsOpen());
        // With the failure dialog open, no video to show opens nothing over it.
        ASSERT_TRUE(s_Harness->Step([&] { offer->OnPressed(); }));
        EXPECT_FALSE(offer->get_NoVideoDialog()->get_IsOpen());
        ASSERT_TRUE(s_Harness->Step([&] { offer->get_FailureDialog()->Close(); }));
    }

    // The boost offer's surroundings: a network clock the test answers, the device's clock, an
    // internet that answers at once, the services ready and the three bonuses' amounts. End()
    // undoes them and goes back to the menu; the end of the scope does so after a failed check.
    struct BoostOfferSetting
    {
        ScriptedNetworkTime net;
        const bool servicesWereReady = Cobblecart::GameServices::get_IsReady();
        bool ended = false;
        BoostOfferSetting()
        {
            Cobblecart::NetworkTimeService::set_Current(&net);
            Cobblecart::ConnectivityProbe::set_DeviceClock(&BoostUtcNow);
            Cobblecart::InternetCheck::set_Provider(&OnlineAtOnce);
            Cobblecart::GameServices::set_IsReady(true);
            s_BoostUtc = 1700100000.0;
            Cobblecart::GameDataTable::SetValue(Cobblecart::BoostOfferPanel::kBonusTable, Cobblecart::BoostOfferPanel::kBonusKeys[0], "3");
            Cobblecart::GameDataTable::SetValue(Cobblecart::BoostOfferPanel::kBonusTable, Cobblecart::BoostOfferPanel::kBonusKeys[1], "5");
            Cobblecart::GameDataTable::SetValue(Cobblecart::BoostOfferPanel::kBonusTable, Cobblecart::BoostOfferPanel::kBonusKeys[2], "7");
        }
        ~BoostOfferSetting()
        {
            if (!ended)
                End();
        }
        void End()
        {
            ended = true;
            ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::DeleteKey(Manifest::Boost::kLastRewardKey); }));
            Cobblecart::GameDataTable::Clear();
            Cobblecart::GameServices::set_IsReady(servicesWereReady);
            Cobblecart::InternetCheck::set_Provider(nullptr);
            Cobblecart::NetworkTimeService::set_Current(nullptr);
            Cobblecart::ConnectivityProbe::set_DeviceClock(nullptr);
            ASSERT_TRUE(BackToMenu());
        }
    };

    // The boost offer on a feeding screen opened in the setting, the clock confirmed and the
    // button's host told the boost is over; no video is ready yet.
    static void OpenTheBoostOffer(BoostOfferSetting& setting, Cobblecart::Cooldown*& boost, Cobblecart::BoostOfferPanel*& offer)
    {
        ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::DeleteKey(Manifest::Boost::kLastRewardKey); }));
        if (!Cobblecart::GameDataTable::get_IsLoaded())
            Cobblecart::GameDataTable::MarkLoaded();
        ASSERT_NE(nullptr, OpenFeeding(0, 0, 0));
        boost = Cobblecart::GenericSingleton<Cobblecart::Cooldown>::GetStoredInstance();
        offer = plat::do2rur::As<Cobblecart::BoostOfferPanel>(ZizavEngine::Object::FindObjectOfType(Cobblecart::TypeOfClass<Cobblecart::BoostOfferPanel>()));
        ASSERT_NE(nullptr, boost);
        ASSERT_NE(nullptr, offer);
        ASSERT_TRUE(s_Harness->Step([&] { boost->RestartTimeQuery(); }));
        setting.net.AnswerAll(true, static_cast<std::int64_t>(s_BoostUtc), nullptr, &NotServerClock);
        // As the button's host asks once the boost is known to be over.
        ASSERT_TRUE(s_Harness->Step([&] { offer->OnServiceReady(); }));
        ASSERT_TRUE(s_Harness->Frames(2));
    }

    // The opened offer shown, a video ready.
    static void ShowTheBoostOffer(BoostOfferSetting& setting, Cobblecart::Cooldown*& boost, Cobblecart::BoostOfferPanel*& offer)
    {
        ASSERT_NO_FATAL_FAILURE(OpenTheBoostOffer(setting, boost, offer));
        ASSERT_TRUE(s_Harness->Step([] { Cobblecart::AdPlacements::OnStateChanged(Cobblecart::AdPlacements::kP8, 3); }));
        ASSERT_TRUE(s_Harness->Frames(3));
    }

    // The shown offer's video watched to its end with bonuses A and C enabled: the boost runs.
    static void RunTheBoost(BoostOfferSetting& setting, Cobblecart::Cooldown*& boost, Cobblecart::BoostOfferPanel*& offer)
    {
        ASSERT_NO_FATAL_FAILURE(ShowTheBoostOffer(setting, boost, offer));
        ASSERT_TRUE(s_Harness->Step([&] {
            auto* flags = Cobblecart::AddComponentTo<Cobblecart::BonusFlags>(offer->get_gameObject());
            flags->flags = 1 | 4;
            offer->set_BonusFlags(flags);
            offer->OnPressed();
        }));
        ASSERT_TRUE(offer->get_Busy());
        ASSERT_TRUE(s_Harness->Step([] { Cobblecart::AdPlacements::OnRewardResult(Cobblecart::AdPlacements::kP8, Cobblecart::AdPlacement::kRewardCompleted, ""); }));
        ASSERT_TRUE(s_Harness->Step([&] { boost->OnAdClosed(); }));
        ASSERT_EQ(1u, setting.net.AnswerAll(true, static_cast<std::int64_t>(s_BoostUtc), nullptr, &NotServerClock));
        ASSERT_TRUE(Cobblecart::Cooldown::get_IsActive());
    }

    // Whether the offer's part draws.
    static bool PartShown(Cobblecart::BoostOfferPanel* offer, int part)
    {
        bool on = false;
        s_Harness->Step([&] {
            auto* renderer = plat::do2rur::As<ZizavEngine::Renderer>(offer->GetPart(part)->GetComponentInChildren(Cobblecart::TypeOfClass<ZizavEngine::Renderer>(), true));
            on = renderer != nullptr && renderer->get_enabled();
        });
        return on;
    }
};

// The first feeding's coin reward: its visual's spawner sends the coins flying from the
// heads-up spot to the screen's coin counter, which counts them in as they arrive and then shows
// the new balance; the visual stays for its follow-up.
TEST_F(GameFeedingStartup, AFeedingsCoinRewardSendsItsCoinsFlyingToTheScreensCoinCounter)
{
    Cobblecart::GameDataTable::SetValue(Feed::kTable, Feed::kCoinsMinKey, "3");
    Cobblecart::GameDataTable::SetValue(Feed::kTable, Feed::kCoinsMaxKey, "3");
    Cobblecart::CreatureFeedingGame* game = OpenFeeding(1, 0, 0);
    ASSERT_NE(nullptr, game);
    Cobblecart::SavedValueLabelA* label = nullptr;
    Cobblecart::FlyToCounter* counter = nullptr;
    int coins = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        label = Cobblecart::SavedValueLabelA::get_Instance();
        ASSERT_TRUE(Cobblecart::IsAlive(label));
        counter = label->get_FlyerSpawner();
        coins = Cobblecart::GameProgress::GetCurrencyB();
    }));
    ASSERT_NE(nullptr, counter);
    EXPECT_EQ(coins, label->get_ShownValue());
    EXPECT_EQ(0, counter->get_FlyingCount() + counter->get_PendingLaunches());

    ZizavEngine::Vector3 button {}, mouth {};
    ASSERT_TRUE(s_Harness->Step([&] {
        button = game->GetButton(0)->get_transform()->get_position();
        mouth = game->get_Mouth()->get_transform()->get_position();
    }));
    ASSERT_TRUE(Drag(ScreenPointOf(button), ScreenPointOf(mouth)));
    ASSERT_TRUE(WaitFor([&] { return !game->get_Busy(); }, 600));
    EXPECT_EQ(2, game->get_LastReward());
    int balance = 0;
    ASSERT_TRUE(s_Harness->Step([&] { balance = Cobblecart::GameProgress::GetCurrencyB(); }));
    EXPECT_EQ(coins + 3, balance);
    // The coins are in once nothing flies or waits to leave, and the number has counted up.
    ASSERT_TRUE(WaitFor([&] { return counter->get_FlyingCount() + counter->get_PendingLaunches() == 0 && label->get_ShownValue() == balance; }, 1200))
        << "shown " << label->get_ShownValue() << " of " << balance;
    ASSERT_TRUE(BackToMenu());
}

TEST_F(GameFeedingStartup, TheBoostRunsOnFromTheSavedRewardTimeAndAWatchedVideoRestartsIt)
{
    ScriptedNetworkTime net;
    Cobblecart::NetworkTimeService::set_Current(&net);
    Cobblecart::ConnectivityProbe::set_DeviceClock(&BoostUtcNow);
    s_BoostUtc = 1700000000.0;
    if (!Cobblecart::GameDataTable::get_IsLoaded())
        Cobblecart::GameDataTable::MarkLoaded();
    Cobblecart::GameConfig::get_Settings()->Flag8 = true;
    // With nothing to feed the row stays empty and the hint shows at once.
    Cobblecart::CreatureFeedingGame* game = OpenFeeding(0, 0, 0);
    ASSERT_NE(nullptr, game);
    EXPECT_EQ(0, game->get_ButtonCount());
    EXPECT_TRUE(game->hint->get_activeSelf());
    Cobblecart::GameConfig::get_Settings()->Flag8 = false;

    Cobblecart::Cooldown* boost = Cobblecart::GenericSingleton<Cobblecart::Cooldown>::GetStoredInstance();
    ASSERT_NE(nullptr, boost);
    ASSERT_NE(nullptr, boost->get_Placement());
    const std::int32_t length = boost->get_CooldownSeconds();
    EXPECT_EQ(Manifest::Boost::kDefaultCooldownSeconds, length);
    EXPECT_EQ("4h 00m", boost->get_CooldownText());
    // The countdown hid itself: no boost runs.
    Cobblecart::CooldownIndicator* countdown = Cobblecart::CooldownIndicator::get_Instance();
    ASSERT_NE(nullptr, countdown);
    EXPECT_FALSE(countdown->get_gameObject()->get_activeSelf());

    // The confirmed clock against the saved reward time: none, zero, one whose boost is over,
    // and one 100 s ago.
    struct Case
    {
        std::int64_t saved;
        float remaining;
    };
    const std::int64_t now = static_cast<std::int64_t>(s_BoostUtc);
    for (const Case& c : {Case {-1, -1.0f}, Case {0, -1.0f}, Case {now - length - 5, -1.0f}, Case {now - length, -1.0f}, Case {now - 100, static_cast<float>(length - 100)}})
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            if (c.saved < 0)
                Cobblecart::GameProgress::DeleteKey(Manifest::Boost::kLastRewardKey);
            else
                Cobblecart::GameProgress::SetLastRewardTime(static_cast<std::int32_t>(c.saved));
            boost->RestartTimeQuery();
        }));
        ASSERT_EQ(1u, net.AnswerAll(true, now, nullptr, &NotServerClock));
        float remaining = 0.0f, since = 0.0f;
        bool active = false;
        ASSERT_TRUE(s_Harness->Step([&] {
            remaining = boost->get_Remaining();
            active = Cobblecart::Cooldown::get_IsActive();
            since = boost->get_SinceTimeAnswer();
        }));
        EXPECT_EQ(1, boost->get_IsTimeKnown());
        EXPECT_LT(since, 5.0f);
        if (c.remaining < 0.0f)
        {
            EXPECT_EQ(-1.0f, boost->get_Deadline()) << c.saved;
            EXPECT_FALSE(active) << c.saved;
        }
        else
        {
            EXPECT_NEAR(c.remaining, remaining, 2.0f) << c.saved;
            EXPECT_TRUE(active) << c.saved;
        }
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::DeleteKey(Manifest::Boost::kLastRewardKey);
        boost->RestartTimeQuery();
    }));
    net.AnswerAll(true, now, nullptr, &NotServerClock);
    EXPECT_FALSE(Cobblecart::Cooldown::get_IsActive());

    // The video: ready (its one-shot listener hears it once), on screen, watched to its end.
    const std::string placement = Cobblecart::AdPlacements::kP8;
    s_RewardsHeard = 0;
    s_ReadyHeard = 0;
    const int shown = boost->get_Placement()->get_ShowCount();
    ASSERT_TRUE(s_Harness->Step([&] {
        boost->add_AdReady(Cobblecart::Cooldown::ReadyAction::Bind<&OnBoostReady>());
        Cobblecart::AdPlacements::OnStateChanged(placement, 3);
        Cobblecart::AdPlacements::OnStateChanged(placement, 3);
    }));
    EXPECT_EQ(1, s_ReadyHeard);
    EXPECT_TRUE(boost->get_IsReady());
    ASSERT_TRUE(s_Harness->Step([&] {
        boost->ShowIfReady();
        Cobblecart::AdPlacements::OnStateChanged(placement, 1);
    }));
    EXPECT_EQ(shown + 1, boost->get_Placement()->get_ShowCount());
    EXPECT_TRUE(boost->get_IsShowing());
    EXPECT_FALSE(boost->get_IsReady());
    ASSERT_TRUE(s_Harness->Step([&] {
        boost->add_RewardEarned(Cobblecart::Cooldown::Action::Bind<&OnBoostReward>());
        Cobblecart::AdPlacements::OnRewardResult(placement, Cobblecart::AdPlacement::kRewardCompleted, "");
    }));
    EXPECT_EQ(1, s_RewardsHeard);
    ASSERT_NO_FATAL_FAILURE(GameFeedingStartupPhases::CheckAFailedVideoTellsItsListenerEachTimeAndLetsTheWaitingOnesGo(boost));
    // A synchronisation that fails changes nothing; the next one starts the boost from the
    // network's time and shows the countdown.
    ASSERT_EQ(1u, net.AnswerAll(false, 0, nullptr, &NotServerClock));
    EXPECT_FALSE(Cobblecart::Cooldown::get_IsActive());
    EXPECT_EQ(-1, Cobblecart::GameProgress::GetLastRewardTime());
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::AdPlacements::OnRewardResult(Cobblecart::AdPlacements::kP8, Cobblecart::AdPlacement::kRewardCompleted, ""); }));
    // The reward listener was cleared once it ran.
    EXPECT_EQ(1, s_RewardsHeard);
    ASSERT_EQ(1u, net.AnswerAll(true, now + 30, nullptr, &NotServerClock));
    EXPECT_EQ(static_cast<std::int32_t>(now + 30), Cobblecart::GameProgress::GetLastRewardTime());
    float remaining = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] { remaining = boost->get_Remaining(); }));
    EXPECT_TRUE(Cobblecart::Cooldown::get_IsActive());
    EXPECT_NEAR(static_cast<float>(length), remaining, 2.0f);
    EXPECT_TRUE(countdown->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(s_Harness->Frames(3));
    std::string shownText;
    int writes = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        shownText = Utf8((*countdown->texts)[0]->get_text());
        writes = countdown->get_WriteCount();
    }));
    EXPECT_TRUE(shownText == "3:59:59" || shownText == "3:59:58") << shownText;
    // Frames within the same second leave the texts alone.
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_LE(countdown->get_WriteCount(), writes + 1);

    // Under the boost the feeding's coins count double.
    ASSERT_TRUE(BackToMenu());
    Cobblecart::GameDataTable::SetValue(Feed::kTable, Feed::kCoinsMinKey, "4");
    Cobblecart::GameDataTable::SetValue(Feed::kTable, Feed::kCoinsMaxKey, "4");
    game = OpenFeeding(1, 0, 0);
    ASSERT_NE(nullptr, game);
    int coins = 0;
    ASSERT_TRUE(s_Harness->Step([&] { coins = Cobblecart::GameProgress::GetCurrencyB(); }));
    ASSERT_TRUE(FeedFirstButton(game));
    EXPECT_EQ(2, game->get_LastReward());
    EXPECT_EQ(coins + 8, Cobblecart::GameProgress::GetCurrencyB());

    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::DeleteKey(Manifest::Boost::kLastRewardKey); }));
    Cobblecart::GameDataTable::Clear();
    Cobblecart::NetworkTimeService::set_Current(nullptr);
    Cobblecart::ConnectivityProbe::set_DeviceClock(nullptr);
    ASSERT_TRUE(BackToMenu());
}

TEST_F(GameFeedingStartup, AFeedingRewardsExperienceThatTheBarCountsAsItsIconsArriveUpToItsLevelUp)
{
    Cobblecart::GameDataTable::SetValue(Cobblecart::ExperienceMeter::ExperienceAmountTable, "CreatureFed", "5");
    Cobblecart::GameDataTable::SetValue(Cobblecart::ExperienceMeter::LevelThresholdTable, "2", "104");
    Cobblecart::GameDataTable::SetValue(Cobblecart::ExperienceMeter::LevelThresholdTable, "3", "300");
    Cobblecart::ExperienceMeter* meter = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        meter = Cobblecart::ExperienceMeter::get_Instance();
        meter->OnDataLoaded();
        meter->SetProgress(1, 100, -1);
    }));
    Cobblecart::CreatureFeedingGame* game = OpenFeeding(1, 0, 0);
    ASSERT_NE(nullptr, game);
    Cobblecart::ExperienceBar* bar = Cobblecart::ExperienceBar::get_Instance();
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(1, bar->get_State());
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::ExperienceRefreshEvent>::Send(Cobblecart::ExperienceRefreshEvent {1}); }));
    const auto points = [&] {
        std::string text;
        s_Harness->Step([&] { text = Utf8((*bar->progressLabel)[0]->get_text()); });
        return text;
    };
    EXPECT_EQ("100 / 104", points());
    EXPECT_EQ(100, bar->get_ShownPoints());

    // The first feeding pays its reward with experience: the bar holds its number until the
    // icons arrive, a point each.
    ZizavEngine::Vector3 button {}, mouth {};
    ASSERT_TRUE(s_Harness->Step([&] {
        button = game->GetButton(0)->get_transform()->get_position();
        mouth = game->get_Mouth()->get_transform()->get_position();
    }));
    ASSERT_TRUE(Drag(ScreenPointOf(button), ScreenPointOf(mouth)));
    EXPECT_EQ(2, game->get_LastReward());
    EXPECT_TRUE(meter->HasPendingLevelUp());
    EXPECT_EQ(100, bar->get_TargetPoints());
    EXPECT_EQ(100, bar->get_ShownPoints());
    ASSERT_TRUE(WaitFor([&] { return bar->get_State() != 1; }, 900));
    // It counted up to the threshold and shows the waiting level-up, still (slot 2 unflagged).
    EXPECT_EQ(104, bar->get_ShownPoints());
    EXPECT_EQ(3, bar->get_State());
    EXPECT_EQ("Level up!", points());
    EXPECT_TRUE(bar->levelUpObject->get_activeSelf());
    float fill = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] { fill = bar->fillTransform->get_localScale().x; }));
    EXPECT_FLOAT_EQ(bar->fullScaleX, fill);

    // The level-up is collected and the game's refresh code follows: the bar is back to counting,
    // at the new level with the points past the threshold against the next one.
    const std::int32_t past = meter->get_Overflow();
    ASSERT_GT(past, 0);
    ASSERT_TRUE(s_Harness->Step([] {
        Cobblecart::ExperienceBar::CollectLevelUp();
        Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send(Cobblecart::GameCommandEvent {Cobblecart::ExperienceBar::kRefreshCode});
    }));
    EXPECT_FALSE(meter->HasPendingLevelUp());
    EXPECT_EQ(2, meter->get_Level());
    EXPECT_EQ(1, bar->get_State());
    EXPECT_FALSE(bar->levelUpObject->get_activeSelf());
    EXPECT_EQ(past, meter->get_Points());
    EXPECT_EQ(past, bar->get_ShownPoints());
    EXPECT_EQ(std::to_string(past) + " / 300", points());
    std::string level;
    ASSERT_TRUE(s_Harness->Step([&] { level = Utf8((*bar->levelLabel)[0]->get_text()); }));
    EXPECT_EQ("2", level);

    Cobblecart::GameDataTable::Clear();
    ASSERT_TRUE(s_Harness->Step([&] { meter->SetProgress(1, 0, -1); }));
    ASSERT_TRUE(BackToMenu());
}

// The bar's icons leave an interval apart after the start delay, the first already one interval
// on; at rate 0 they all leave together once the start delay is over.
TEST_F(GameFeedingStartup, TheBarsIconsLeaveAnIntervalApartAfterTheStartDelayAndAllTogetherAtRateZero)
{
    ASSERT_NE(nullptr, OpenFeeding(1, 0, 0));
    Cobblecart::ExperienceBar* bar = Cobblecart::ExperienceBar::get_Instance();
    ASSERT_NE(nullptr, bar);
    Cobblecart::FlyToCounter* flyer = Cobblecart::GetComponentOf<Cobblecart::FlyToCounter>(bar->get_gameObject());
    ASSERT_NE(nullptr, flyer);
    struct Case
    {
        float rate;
        std::vector<int> frames;
    };
    // At sixty frames a second of real time: 0.3, 0.4, 0.5, 0.6 and 0.7 s; all five at 0.2 s.
    for (const Case& c : {Case {10.0f, {18, 24, 30, 36, 42}}, Case {0.0f, {12, 12, 12, 12, 12}}})
    {
        SCOPED_TRACE(c.rate);
        ZizavEngine::GameObject* source = nullptr;
        std::int32_t before = 0;
        ASSERT_TRUE(s_Harness->Step([&] {
            source = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestBarFlightSource"));
            source->get_transform()->set_position(ZizavEngine::Vector3 {-8.0f, -6.0f, 0.0f});
            before = flyer->get_PendingLaunches();
            bar->FlyToBar(source, 5, 0.2f, c.rate, nullptr);
        }));
        ASSERT_EQ(before + 5, flyer->get_PendingLaunches());
        std::vector<int> left;
        for (int frame = 1; frame <= 90 && static_cast<int>(left.size()) < 5; ++frame)
        {
            const std::int32_t waiting = flyer->get_PendingLaunches();
            ASSERT_TRUE(s_Harness->Frames(1));
            for (std::int32_t k = flyer->get_PendingLaunches(); k < waiting; ++k)
                left.push_back(frame);
        }
        ASSERT_EQ(5u, left.size());
        for (size_t i = 0; i < left.size(); ++i)
            EXPECT_NEAR(c.frames[i], left[i], 1) << i;
        ASSERT_TRUE(s_Harness->Step([&] {
            flyer->DestroyFlights();
            ZizavEngine::Object::Destroy(source);
        }));
    }
    ASSERT_TRUE(BackToMenu());
}

// The boost offer stays hidden until the clock is confirmed, a video is ready and the internet
// answers; then it shows its parts, its appearing animation, its amount and the remaining time.
TEST_F(GameFeedingStartup, TheBoostOfferAppearsOnceTheClockIsConfirmedAVideoIsReadyAndTheInternetAnswers)
{
    GameFeedingStartupPhases::BoostOfferSetting setting;
    Cobblecart::Cooldown* boost = nullptr;
    Cobblecart::BoostOfferPanel* offer = nullptr;
    // Hidden until the clock is confirmed, a video is ready and the internet answers.
    ASSERT_NO_FATAL_FAILURE(GameFeedingStartupPhases::OpenTheBoostOffer(setting, boost, offer));
    EXPECT_FALSE(GameFeedingStartupPhases::PartShown(offer, 0));
    EXPECT_FALSE(offer->get_CollidersOn());
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::AdPlacements::OnStateChanged(Cobblecart::AdPlacements::kP8, 3); }));
    ASSERT_TRUE(s_Harness->Frames(3));
    for (int part : {0, 2, 3, 4})
        EXPECT_TRUE(GameFeedingStartupPhases::PartShown(offer, part)) << part;
    EXPECT_FALSE(GameFeedingStartupPhases::PartShown(offer, 1));
    EXPECT_TRUE(offer->get_CollidersOn());
    ASSERT_NE(nullptr, offer->appearAnimation);
    EXPECT_EQ(Cobblecart::BoostOfferPanel::kAppearAnimation, Utf8(offer->appearAnimation->get_StateText()));
    EXPECT_FALSE(offer->appearAnimation->get_CurrentLoop());
    std::string amount;
    ASSERT_TRUE(s_Harness->Step([&] { amount = Utf8(Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(offer->GetPart(4)->get_transform()->GetChild(0)->get_gameObject())->get_text()); }));
    EXPECT_EQ("+" + std::to_string(boost->get_RewardAmount()), amount);
    // The time part's localized text is a format filled with the boost's remaining time.
    std::string time;
    bool localizing = true;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* label = offer->GetPart(2)->get_transform()->GetChild(0)->get_gameObject();
        time = Utf8(Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(label)->get_text());
        localizing = Cobblecart::GetComponentOf<Cobblecart::LocalizedText>(label)->get_enabled();
    }));
    EXPECT_EQ("Boost " + boost->get_CooldownText(), time);
    EXPECT_FALSE(localizing);
    ASSERT_NO_FATAL_FAILURE(setting.End());
}

// Two taps on the shown offer while its video runs start one video; watched to its end, it pays
// the amount with the enabled bonuses and the boost runs.
TEST_F(GameFeedingStartup, TwoTapsOnTheBoostOfferStartOneVideoAndItsEndPaysTheAmountWithTheEnabledBonuses)
{
    GameFeedingStartupPhases::BoostOfferSetting setting;
    Cobblecart::Cooldown* boost = nullptr;
    Cobblecart::BoostOfferPanel* offer = nullptr;
    ASSERT_NO_FATAL_FAILURE(GameFeedingStartupPhases::ShowTheBoostOffer(setting, boost, offer));
    // Two taps while the video runs start one video.
    Cobblecart::BonusFlags* flags = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        flags = Cobblecart::AddComponentTo<Cobblecart::BonusFlags>(offer->get_gameObject());
        flags->flags = 1 | 4;
        offer->set_BonusFlags(flags);
    }));
    const int videos = boost->get_Placement()->get_ShowCount();
    ZizavEngine::Vector3 at {};
    ASSERT_TRUE(s_Harness->Step([&] { at = offer->get_transform()->get_position(); }));
    for (int tap = 0; tap < 2; ++tap)
    {
        s_Pointer = Cobblecart::PointerRecord {};
        s_Pointer.position = ScreenPointOf(at);
        s_Pointer.pressed = true;
        s_Pointer.held = true;
        ASSERT_TRUE(s_Harness->Frames(1));
        s_Pointer.held = false;
        s_Pointer.released = true;
        ASSERT_TRUE(s_Harness->Frames(1));
        s_Pointer = Cobblecart::PointerRecord {};
    }
    EXPECT_TRUE(offer->get_Busy());
    EXPECT_EQ(videos + 1, boost->get_Placement()->get_ShowCount());

    // Watched to its end: the amount with bonuses A and C, the offer hidden; the placement's
    // close that comes with the result, and any later one, opens no dialog.
    int coins = 0;
    ASSERT_TRUE(s_Harness->Step([&] { coins = Cobblecart::GameProgress::GetCurrencyB(); }));
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::AdPlacements::OnRewardResult(Cobblecart::AdPlacements::kP8, Cobblecart::AdPlacement::kRewardCompleted, ""); }));
    EXPECT_EQ(coins + boost->get_RewardAmount() + 3 + 7, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_FALSE(offer->get_Busy());
    EXPECT_FALSE(GameFeedingStartupPhases::PartShown(offer, 0));
    EXPECT_FALSE(offer->get_CollidersOn());
    EXPECT_FALSE(offer->get_NoVideoDialog()->get_IsOpen());
    ASSERT_TRUE(s_Harness->Step([&] { boost->OnAdClosed(); }));
    EXPECT_TRUE(offer->get_FailureDialog() == nullptr || !offer->get_FailureDialog()->get_IsOpen());
    EXPECT_FALSE(offer->get_Busy());
    EXPECT_FALSE(GameFeedingStartupPhases::PartShown(offer, 0));
    ASSERT_EQ(1u, setting.net.AnswerAll(true, static_cast<std::int64_t>(s_BoostUtc), nullptr, &NotServerClock));
    EXPECT_TRUE(Cobblecart::Cooldown::get_IsActive());
    ASSERT_NO_FATAL_FAILURE(setting.End());
}

TEST_F(GameFeedingStartup, WithTheBoostRunningAndNoVideoReadyAPressOpensTheNoVideoDialogAndAFailureWaitsBehindIt)
{
    GameFeedingStartupPhases::BoostOfferSetting setting;
    Cobblecart::Cooldown* boost = nullptr;
    Cobblecart::BoostOfferPanel* offer = nullptr;
    ASSERT_NO_FATAL_FAILURE(GameFeedingStartupPhases::RunTheBoost(setting, boost, offer));
    ASSERT_NO_FATAL_FAILURE(GameFeedingStartupPhases::CheckWithNoVideoReadyAPressOpensTheNoVideoDialogAndAFailureWaitsBehindIt(offer));
    ASSERT_NO_FATAL_FAILURE(setting.End());
}

TEST_F(GameFeedingStartup, AVideoThatFailsOrClosesEarlyLeavesTheBoostOfferFreeAndTheNextPressPaysOnce)
{
    GameFeedingStartupPhases::BoostOfferSetting setting;
    Cobblecart::Cooldown* boost = nullptr;
    Cobblecart::BoostOfferPanel* offer = nullptr;
    ASSERT_NO_FATAL_FAILURE(GameFeedingStartupPhases::RunTheBoost(setting, boost, offer));
    int coins = 0;
    // A video that fails or closes early after a press leaves the panel free again and the game
    // running, the failure dialog open only after a failure; with the boost running, the panel
    // stays hidden with its colliders off. The next press's video pays once: the first press's
    // reward handler left with it.
    for (bool fails : {true, false})
    {
        SCOPED_TRACE(fails ? "failed" : "closed early");
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::AdPlacements::OnStateChanged(Cobblecart::AdPlacements::kP8, 3);
            offer->OnPressed();
            Cobblecart::GameTime::SetPaused(true);
        }));
        ASSERT_TRUE(offer->get_Busy());
        ASSERT_TRUE(s_Harness->Step([&] {
            // The service checks for the next video as one closes, which can fail first: the
            // panel's own closing step alone here.
            if (fails)
                boost->OnAdFailed();
            else
                offer->OnVideoClosed();
        }));
        EXPECT_FALSE(offer->get_Busy());
        EXPECT_FALSE(Cobblecart::GameTime::get_IsPaused());
        EXPECT_FALSE(offer->get_NoVideoDialog()->get_IsOpen());
        ASSERT_NE(nullptr, offer->get_FailureDialog());
        EXPECT_EQ(fails, offer->get_FailureDialog()->get_IsOpen());
        ASSERT_TRUE(s_Harness->Frames(2));
        EXPECT_FALSE(GameFeedingStartupPhases::PartShown(offer, 0));
        EXPECT_FALSE(offer->get_CollidersOn());
        ASSERT_TRUE(s_Harness->Step([&] {
            offer->get_FailureDialog()->Close();
            coins = Cobblecart::GameProgress::GetCurrencyB();
            Cobblecart::AdPlacements::OnStateChanged(Cobblecart::AdPlacements::kP8, 3);
            offer->OnPressed();
        }));
        ASSERT_TRUE(offer->get_Busy());
        ASSERT_TRUE(s_Harness->Step([] { Cobblecart::AdPlacements::OnRewardResult(Cobblecart::AdPlacements::kP8, Cobblecart::AdPlacement::kRewardCompleted, ""); }));
        EXPECT_EQ(coins + boost->get_RewardAmount() + 3 + 7, Cobblecart::GameProgress::GetCurrencyB());
        EXPECT_FALSE(offer->get_Busy());
        ASSERT_TRUE(s_Harness->Step([&] { boost->OnAdClosed(); }));
        EXPECT_FALSE(offer->get_FailureDialog()->get_IsOpen());
        setting.net.AnswerAll(true, static_cast<std::int64_t>(s_BoostUtc), nullptr, &NotServerClock);
    }
    ASSERT_NO_FATAL_FAILURE(setting.End());
}
}
}
}
