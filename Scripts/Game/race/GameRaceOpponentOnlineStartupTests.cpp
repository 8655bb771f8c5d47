// The cake race of a game signed in to the local backend races another player's record: the
// backend keeps every player's best of each rotation slot and answers the lobby's opponent
// request with one. Runs in a process of its own.
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/race/GameRaceLobbyOnlineTesting.h"
#include "Scripts/Game/testing/EpisodeSuiteTesting.h"

#include <nlohmann/json.hpp>

namespace game_race_opponent_online_startup_tests
{
namespace
{
using namespace game_race_lobby_online_testing;

// A rival's best of the slot at the backend, raced by a player past the newcomer's races: the
// play button launches the offered track against the rival's record, not the track's own.
TEST_F(GameRaceLobbyOnline, ThePlayButtonRacesAnotherPlayersRecordOfTheOfferedTrackFromTheBackend)
{
    ASSERT_TRUE(BootGamePlayer(*harness)) << harness->AbortReason().value_or("");
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    BackendLoginManager* login = GenericSingleton<BackendLoginManager>::GetStoredInstance();
    ASSERT_NE(nullptr, login);
    ASSERT_TRUE(FramesUntil([&] { return login->get_IsSignedIn() && BackendApi::get_IsConnected(); }));
    ASSERT_TRUE(FramesUntil([] { return ActiveScene() == Manifest::Menus::kMainMenuScene && FirstOf<MainMenu>() != nullptr && !LoadingScreen::get_IsLoading(); }));
    MainMenu* menu = FirstOf<MainMenu>();
    ASSERT_TRUE(harness->Step([&] {
        GameProgress::SetInt(Race::kTotalWinsKey, CakeRaceHub::kNewcomerWins + 2);
        GameProgress::SetInt(Race::kLeagueKey, 1);
        GameProgress::SetInt(Race::kSeasonIdKey, static_cast<std::int32_t>(ClockSeason()));
    }));
    ASSERT_TRUE(PointerTesting::TapShownObject(*harness, ChildOf(menu->mainPanel, Race::kLobbyButton), 1));
    CakeRaceHub* hub = nullptr;
    ASSERT_TRUE(FramesUntil([&] {
        hub = IsAlive(menu->racePanel) && menu->racePanel->get_activeInHierarchy() ? GetComponentOf<CakeRaceHub>(menu->racePanel) : nullptr;
        return hub != nullptr && CakeRaceHub::CurrentTrackList() != nullptr && !LoadingScreen::get_IsLoading();
    })) << "no lobby with its rotation";
    ASSERT_TRUE(harness->Frames(20));
    if (MessageDialog* intro = OpenDialogNamed(Race::kIntroObject))
    {
        ASSERT_TRUE(PointerTesting::TapShownObject(*harness, ChildOf(intro->get_gameObject(), Race::kDialogButton), 1));
        ASSERT_TRUE(harness->Frames(20));
    }
    // The rival's best of every slot, each of the slot's track; the player's own are no opponent.
    const std::vector<std::string> tracks = *CakeRaceHub::CurrentTrackList();
    ASSERT_EQ(static_cast<std::size_t>(Race::kRotationSlots), tracks.size());
    const auto record = [](const std::string& track, const char* player) {
        return nlohmann::json {{Race::kTrackMember, track}, {Race::kPlayerMember, player}, {Race::kLevelMember, "2"}, {Race::kFeaturedMember, Race::kFeaturedNo}, {Race::kEntriesMember, {{"0", "900"}}}}.dump();
    };
    const std::string me = login->get_PlayerId()->ToUtf8();
    {
        auto database = server->OpenDatabase();
        backend::Database::Transaction write(*database, true);
        for (std::int32_t slot = 0; slot < Race::kRotationSlots; ++slot)
        {
            const std::string key = CakeRaceMode::BestRecordKey(slot);
            database->Put("raceData", "G-rival", key, backend::json {{"text", record(tracks[static_cast<std::size_t>(slot)], "G-rival|Ana")}});
            database->Put("raceData", me, key, backend::json {{"text", record(tracks[static_cast<std::size_t>(slot)], "me")}});
        }
        write.Commit();
    }
    ASSERT_TRUE(PointerTesting::TapShownObject(*harness, hub->playButton, 0));
    LevelManager* level = episodesuite::WaitForBuilding(*harness, nullptr);
    ASSERT_NE(nullptr, level) << "the play button started no race";
    ASSERT_NE(nullptr, plat::do2rur::As<CakeRaceMode>(level->get_GameMode())) << "the level started without the race";
    CakeRaceRecord* opponent = CakeRaceMode::GetOpponentRecord();
    ASSERT_NE(nullptr, opponent);
    ASSERT_NE(nullptr, opponent->playerId);
    EXPECT_EQ("G-rival|Ana", opponent->playerId->ToUtf8());
    ASSERT_NE(nullptr, CakeRaceMode::GetCurrentInfo());
    EXPECT_EQ(opponent->trackId->ToUtf8(), CakeRaceMode::GetCurrentInfo()->TrackId->ToUtf8());
    EXPECT_EQ(900, opponent->GetEntry(0));
}
}
}
