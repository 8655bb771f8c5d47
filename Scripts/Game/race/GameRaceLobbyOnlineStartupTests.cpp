// The cake race lobby of a game signed in to the local backend (cobble-backend), as the player's
// --backend signs it in: the lobby races the backend's season and pays the rank the backend kept
// for the season that ended, and the backend's database keeps what the lobby asked and sent.
// Runs in a process of its own.
#include "Scripts/Game/race/GameRaceLobbyOnlineTesting.h"

namespace game_race_lobby_online_startup_tests
{
namespace
{
using namespace game_race_lobby_online_testing;

// Signed in, the lobby opened from the main menu shows the backend's season and not the offline
// caption, clears the ended season's bests at the backend and pays the rank the backend kept
// for it in the reward dialog; the backend keeps the new season, the cleared bests and the
// claimed rank. The featured part's seed came from the backend once it signed in.
TEST_F(GameRaceLobbyOnline, SignedInTheLobbyShowsTheBackendsSeasonAndPaysTheRankItKeptForTheEndedSeason)
{
    ASSERT_TRUE(BootGamePlayer(*harness)) << harness->AbortReason().value_or("");
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    BackendLoginManager* login = GenericSingleton<BackendLoginManager>::GetStoredInstance();
    ASSERT_NE(nullptr, login);
    ASSERT_TRUE(FramesUntil([&] { return login->get_IsSignedIn() && BackendApi::get_IsConnected(); }));
    const std::string me = login->get_PlayerId()->ToUtf8();
    EXPECT_EQ(&GameRaceBackend::get_Instance(), CakeRaceBackend::get_Current());
    FeaturedPartSelector* selector = GenericSingleton<FeaturedPartSelector>::GetStoredInstance();
    ASSERT_NE(nullptr, selector);
    ASSERT_TRUE(FramesUntil([&] { return !selector->get_RequestRunning(); }));
    const long long before = ClockSeason();
    EXPECT_TRUE(selector->get_Seed() == before || selector->get_Seed() == ClockSeason()) << selector->get_Seed();
    {
        // The season before this one is still current at the backend: the player and a rival
        // raced in league 1, the player first.
        auto database = server->OpenDatabase();
        backend::Database::Transaction write(*database, true);
        database->Put("raceSeason", "current", backend::json {{"season", before - 1}});
        database->Put("leagueScores", "1", me, backend::json {{"score", 90}});
        database->Put("leagueScores", "1", "G-rival", backend::json {{"score", 40}, {"name", "Ana"}});
        write.Commit();
    }
    ASSERT_TRUE(FramesUntil([] { return ActiveScene() == Manifest::Menus::kMainMenuScene && FirstOf<MainMenu>() != nullptr && !LoadingScreen::get_IsLoading(); }));
    MainMenu* menu = FirstOf<MainMenu>();
    ASSERT_TRUE(harness->Step([&] {
        // A racer of league 1 who has seen the season before.
        GameProgress::SetInt(Race::kTotalWinsKey, CakeRaceHub::kNewcomerWins + 2);
        GameProgress::SetInt(Race::kLeagueKey, 1);
        GameProgress::SetInt(Race::kSeasonIdKey, static_cast<std::int32_t>(before - 1));
        GameDataTable::SetValue(Race::kRankRewardTable, "10", "300");
        GameDataTable::SetValue(Race::kCrateTable, "1", "-1");
    }));
    ASSERT_TRUE(PointerTesting::TapShownObject(*harness, ChildOf(menu->mainPanel, Race::kLobbyButton), 1));
    CakeRaceHub* hub = nullptr;
    MessageDialog* reward = nullptr;
    ASSERT_TRUE(FramesUntil([&] {
        hub = IsAlive(menu->racePanel) && menu->racePanel->get_activeInHierarchy() ? GetComponentOf<CakeRaceHub>(menu->racePanel) : nullptr;
        reward = OpenDialogNamed(Race::kRewardDialog);
        return hub != nullptr && reward != nullptr;
    })) << "no reward dialog on the lobby";
    const long long season = CakeRaceHub::GetStoredSeasonId();
    EXPECT_TRUE(season == before || season == ClockSeason()) << season;
    ASSERT_TRUE(harness->Step([&] {
        ASSERT_NE(nullptr, hub->playButtonTexts);
        EXPECT_EQ(Race::kLobbyPlayText, TextOf((*hub->playButtonTexts)[0]));
        EXPECT_NE(Race::kLobbyOfflineText, TextOf((*hub->playButtonTexts)[0]));
        ASSERT_NE(nullptr, hub->daysLeftTexts);
        EXPECT_NE(std::string::npos, TextOf((*hub->daysLeftTexts)[0]).find("days left"));
        EXPECT_EQ(RaceHelpers::Filled(Race::kRewardTextFormat, "1", "300"), TextOf(reward->bodyText));
        EXPECT_EQ(300, hub->get_LastCoinReward());
    }));
    ASSERT_TRUE(harness->Frames(20));
    // The first visit's intro stands before it.
    if (MessageDialog* intro = OpenDialogNamed(Race::kIntroObject))
    {
        ASSERT_TRUE(PointerTesting::TapShownObject(*harness, ChildOf(intro->get_gameObject(), Race::kDialogButton), 1));
    }
    ASSERT_TRUE(harness->Frames(20));
    ASSERT_TRUE(PointerTesting::TapShownObject(*harness, ChildOf(reward->get_gameObject(), Race::kDialogButton), 1));
    ASSERT_TRUE(FramesUntil([&] { return !reward->get_IsOpen(); }));
    ASSERT_TRUE(FramesUntil([&] {
        auto database = server->OpenDatabase();
        backend::Database::Transaction read(*database, false);
        return database->Get("raceData", me, CakeRaceMode::BestRecordKey(Race::kRotationSlots - 1)).has_value();
    }));
    auto database = server->OpenDatabase();
    backend::Database::Transaction read(*database, false);
    EXPECT_EQ(season, database->Get("raceSeason", "current")->value("season", -1LL));
    const auto kept = database->Get("raceSeasonResults", me, std::to_string(before - 1) + ".1");
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(0, kept->value("rank", -1));
    EXPECT_TRUE(kept->value("claimed", false));
    for (std::int32_t slot = 0; slot < Race::kRotationSlots; ++slot)
    {
        const auto cleared = database->Get("raceData", me, CakeRaceMode::BestRecordKey(slot));
        ASSERT_TRUE(cleared.has_value()) << slot;
        EXPECT_EQ("", cleared->value("text", "-")) << slot;
    }
}
}
}
