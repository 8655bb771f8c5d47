// The cake race lobby of a game signed in to the local backend (cobble-backend), as the player's
// --backend signs it in: the lobby races the backend's season and pays the rank the backend kept
// for the season that ended, and the backend's database keeps what the lobby asked and sent.
// Runs in a process of its own.
#include "Content/Manifest/levels/CakeRace.h"
#include "Content/Manifest/menus/Menus.h"
#include "Platform/Testing/BackendProcess.h"
#include "Platform/Testing/FunctionRef.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Backend/Sync/BackendLoginManager.h"
#include "Scripts/Game/boot/BackendApi.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/flow/LoadingScreen.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/race/CakeRaceHub.h"
#include "Scripts/Game/race/CakeRaceMode.h"
#include "Scripts/Game/race/FeaturedPartSelector.h"
#include "Scripts/Game/race/GameRaceBackend.h"
#include "Scripts/Game/race/RaceHelpers.h"
#include "Scripts/Game/testing/BackendPlayerTesting.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/menus/MainMenu.h"
#include "Scripts/Game/dialogs/MessageDialog.h"
#include "Tools/Backend/Database.h"
#include "mln/session/IdentitySessionParameters.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace game_race_lobby_online_startup_tests
{
namespace
{
using namespace Cobblecart;
namespace Race = Manifest::CakeRace;

ZizavEngine::Transform* FindDeep(ZizavEngine::Transform* root, const std::string& name)
{
    for (std::int32_t i = 0; IsAlive(root) && i < root->get_childCount(); ++i)
    {
        ZizavEngine::Transform* child = root->GetChild(i);
        if (child->get_name()->ToUtf8() == name)
            return child;
        if (ZizavEngine::Transform* found = FindDeep(child, name))
            return found;
    }
    return nullptr;
}

class GameRaceLobbyOnline : public BackendPlayerTesting::BackendPlayerTest
{
protected:
    void SetUp() override
    {
        InternetCheck::set_Provider(&ScriptedReachability);
        SetPointerProvider(&PointerTesting::ScriptedPointer);
        server = std::make_unique<plat::testing::BackendProcess>();
        mln::IdentitySessionParameters parameters = BackendPlayerTesting::TestSessionParameters(server->Url());
        GameServices::SetSessionParameters(parameters);
        GameServices::SetBackendAddress(server->Url());
        bundle = CopyDataSetBundle("/tmp/cobble-race-lobby-XXXXXX");
        harness = NewGameHarness(*bundle);
    }
    void TearDown() override
    {
        GameServices::SetBackendAddress("");
        BackendPlayerTest::TearDown();
        SetPointerProvider(nullptr);
    }
};

ZizavEngine::GameObject* ChildOf(ZizavEngine::GameObject* parent, const char* name)
{
    ZizavEngine::Transform* child = IsAlive(parent) ? FindDeep(parent->get_transform(), name) : nullptr;
    return child != nullptr ? child->get_gameObject() : nullptr;
}

std::string TextOf(ZizavEngine::TextMesh* mesh)
{
    return IsAlive(mesh) && mesh->get_text() != nullptr ? mesh->get_text()->ToUtf8() : std::string();
}

MessageDialog* OpenDialogNamed(const char* name)
{
    for (MessageDialog* dialog : AllOf<MessageDialog>())
        if (dialog != nullptr && dialog->get_IsOpen() && dialog->get_gameObject()->get_name()->ToUtf8().rfind(name, 0) == 0)
            return dialog;
    return nullptr;
}

// The backend's season on its clock: whole weeks since Sunday, 1970-01-04.
long long ClockSeason()
{
    return (static_cast<long long>(std::time(nullptr)) - 3 * 86400) / (7 * 86400);
}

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
