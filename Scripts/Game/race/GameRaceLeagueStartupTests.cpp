// A won race of a game signed in to the local backend (cobble-backend), as the player's --backend
// signs it in: the race's scores reach the league function of the game backend, its database
// keeps them, and the league's board, opened from the level select, ranks the player's row among
// a rival's. Runs in a process of its own.
#include "Content/Manifest/levels/CakeRace.h"
#include "Content/Manifest/Flow.h"
#include "Content/Manifest/services/Leagues.h"
#include "Content/Manifest/menus/Menus.h"
#include "Platform/Testing/BackendProcess.h"
#include "Platform/Testing/FunctionRef.h"
#include "Scripts/Binding/session/IdentitySessionParameters.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Backend/Sync/BackendLoginManager.h"
#include "Scripts/Game/boot/BackendApi.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/leagues/Leagues.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/flow/LoadingScreen.h"
#include "Scripts/Game/race/CakeRaceHub.h"
#include "Scripts/Game/race/CakeRaceMode.h"
#include "Scripts/Game/race/CakeRaceTracks.h"
#include "Scripts/Game/race/GameRaceBackend.h"
#include "Scripts/Game/testing/BackendPlayerTesting.h"
#include "Scripts/Game/testing/EpisodeSuiteTesting.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/testing/SolutionTesting.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/levelselect/LevelSelectScreen.h"
#include "Tools/Backend/Database.h"
#include "mln/session/IdentitySessionParameters.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace game_race_league_startup_tests
{
namespace
{
using namespace Cobblecart;
namespace Race = Manifest::CakeRace;
namespace L = Manifest::Leagues;

// Searches depth first and never compares the root itself. The first match in child order wins,
// even over a shallower one further on: with children A and X, where A also has a child X, the
// result is the X under A.
ZizavEngine::Transform* FindDeep(ZizavEngine::Transform* root, const std::string& name)
{
    // A null or destroyed root ends the loop at once, so the search returns null and callers need
    // no check of their own before the call.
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

std::string TextUnder(ZizavEngine::Component* owner, const std::string& name)
{
    ZizavEngine::Transform* found = FindDeep(owner->get_transform(), name);
    auto* mesh = IsAlive(found) ? plat::do2rur::As<ZizavEngine::TextMesh>(found->get_gameObject()->GetComponentInChildren(TypeOfClass<ZizavEngine::TextMesh>())) : nullptr;
    return mesh != nullptr && mesh->get_text() != nullptr ? mesh->get_text()->ToUtf8() : std::string("<none>");
}

// Gives the test its own backend process, a copied data bundle and a game harness. The server must
// start first because its address goes into the session parameters and the backend address, and
// both are set before the harness is made.
class GameRaceLeague : public BackendPlayerTesting::BackendPlayerTest
{
protected:
    void SetUp() override
    {
        // Reachability is answered by a scripted function, set before there is a game that could
        // ask.
        InternetCheck::set_Provider(&ScriptedReachability);
        server = std::make_unique<plat::testing::BackendProcess>();
        mln::IdentitySessionParameters parameters = BackendPlayerTesting::TestSessionParameters(server->Url());
        GameServices::SetSessionParameters(parameters);
        GameServices::SetBackendAddress(server->Url());
        bundle = CopyDataSetBundle("/tmp/cobble-race-league-XXXXXX");
        harness = NewGameHarness(*bundle);
    }
    void TearDown() override
    {
        GameServices::SetBackendAddress("");
        BackendPlayerTest::TearDown();
    }
    // Reads the backend's database directly, by league number as text and then player id. No row
    // gives nullopt, while a row without a score gives 0, so a wait can tell "not arrived yet"
    // from a stored value. Every call opens a new read transaction, which is what lets FramesUntil
    // poll it.
    std::optional<long long> StoredScore(int league, const std::string& player) const
    {
        auto database = server->OpenDatabase();
        backend::Database::Transaction read(*database, false);
        const auto stored = database->Get("leagueScores", std::to_string(league), player);
        return stored ? std::optional<long long>(stored->value("score", 0LL)) : std::nullopt;
    }
};

// Boots and signs in, plants a rival's score, wins a race with the stored solution, then checks
// the result twice: as rows in the backend's database and as text on the league board. The order
// matters, since the board can only rank the player once the submitted scores have been stored.
TEST_F(GameRaceLeague, AWonRaceSendsItsScoresToTheBackendsLeagueAndTheLeaguesBoardRanksThePlayer)
{
    ASSERT_TRUE(BootGamePlayer(*harness)) << harness->AbortReason().value_or("");
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    BackendLoginManager* login = GenericSingleton<BackendLoginManager>::GetStoredInstance();
    ASSERT_NE(nullptr, login);
    // Being connected matters as much as being signed in: SubmitScore sends nothing to the server
    // without a connection, and the later wait for the rows would run out.
    ASSERT_TRUE(FramesUntil([&] { return login->get_IsSignedIn() && BackendApi::get_IsConnected(); }));
    const std::string me = login->get_PlayerId()->ToUtf8();
    // Compares addresses, as the backend is a single shared object. Any other answering backend
    // would mean the scores take a different path from the one tested.
    EXPECT_EQ(&GameRaceBackend::get_Instance(), CakeRaceBackend::get_Answering());
    {
        // A rival of league 1 who raced before.
        auto database = server->OpenDatabase();
        backend::Database::Transaction write(*database, true);
        // The rival's score of 1 is beaten by any total of 2 or more, which the check on the total
        // below makes sure of.
        database->Put("leagueScores", "1", "G-rival", backend::json {{"score", 1}, {"name", "Ana"}});
        write.Commit();
    }

    // The shipped track raced from the lobby with its stored solution, to a win.
    ASSERT_TRUE(episodesuite::OpenLevelSceneAndEnterEpisode(*harness));
    // Taken before the launch and passed to WaitForBuilding, so the race's level can be told from
    // the manager that was there already.
    LevelManager* before = LevelManager::Current();
    // An ASSERT inside this lambda leaves only the lambda, not the test.
    ASSERT_TRUE(harness->Step([&] {
        LevelFlowManager* flow = episodesuite::Flow();
        LevelCatalog* catalog = flow != nullptr ? flow->get_LevelData() : nullptr;
        ASSERT_TRUE(catalog != nullptr && catalog->cakeRaceTracks != nullptr && catalog->cakeRaceTracks->Tracks != nullptr);
        CakeRaceInfo* track = nullptr;
        for (std::int32_t i = 0; i < catalog->cakeRaceTracks->Tracks->Length(); ++i)
            if (CakeRaceInfo* info = (*catalog->cakeRaceTracks->Tracks)[i]; info != nullptr && info->TrackId != nullptr && info->TrackId->ToUtf8() == Race::kShippedTrackId)
                track = info;
        ASSERT_NE(nullptr, track);
        // The opponent is the track's own record, set before the launch, so the race does not
        // depend on what another player has stored.
        CakeRaceMode::SetOpponentRecord(CakeRaceRecord::FromText(track->RecordText->ToUtf8()));
        auto* lobby = AddComponentTo<CakeRaceHub>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("RaceLobby")));
        ASSERT_TRUE(lobby->LaunchRace(track));
    }));
    LevelManager* level = episodesuite::WaitForBuilding(*harness, before);
    ASSERT_NE(nullptr, level);
    auto* mode = plat::do2rur::As<CakeRaceMode>(level->get_GameMode());
    ASSERT_NE(nullptr, mode);
    solutiontesting::Solution solution;
    ASSERT_TRUE(episodesuite::PlaceStoredSolution(*harness, *bundle / "Data", level, solution));
    // Drives for as long as the race is active, with 2400 as the upper bound. The win is checked
    // afterwards, since the race can also end in a loss.
    ASSERT_TRUE(solutiontesting::DriveSolutionWhile(*harness, level, solution, 2400, [&] { return mode->get_RaceActive(); }));
    ASSERT_TRUE(mode->IsWinning()) << mode->get_Score() << " against " << mode->get_OpponentScore();
    const long long total = CakeRaceMode::SumOfBests();
    ASSERT_GT(total, 1);

    // The win counted on league 0's board, the total of the bests on the race's league.
    ASSERT_TRUE(FramesUntil([&] { return StoredScore(0, me).has_value() && StoredScore(1, me).has_value(); }));
    // One win in a new game makes 1. The fallback of -1 turns a missing row into a plain mismatch.
    EXPECT_EQ(1, StoredScore(0, me).value_or(-1));
    EXPECT_EQ(total, StoredScore(1, me).value_or(-1));

    // The league's board from the level select: the player first, the rival second.
    LevelFlowManager* flow = nullptr;
    ASSERT_TRUE(harness->Step([&] {
        // Set before the level select opens, so the board shown is that of league 1, where both
        // the player and the rival have rows.
        LeagueRules::SetCurrentLeague(1);
        flow = GenericSingleton<LevelFlowManager>::GetStoredInstance();
        flow->ShowScreen3(System::String::New(Manifest::Menus::kLevelSelectScene));
    }));
    ASSERT_TRUE(FramesUntil([] { return FirstOf<EpisodeSelectionScreen>() != nullptr && !LoadingScreen::get_IsLoading() && ActiveScene() == Manifest::Menus::kLevelSelectScene; }));
    bool pressed = false;
    ASSERT_TRUE(harness->Step([&] {
        ZizavEngine::GameObject* button = ZizavEngine::GameObject::Find(System::String::New(L::kMenuButton));
        // The button gets a press and then a click, as from a real pointer. The flag records that
        // it was found, because the lambda would otherwise finish quietly without pressing
        // anything.
        if (auto* holder = IsAlive(button) ? GetComponentOf<CallbackHolder>(button) : nullptr)
        {
            holder->NotifyRootWithArgs(kPointerPress, 0, 0, 0);
            holder->NotifyRootWithArgs(kPointerClick, 0, 0, 0);
            pressed = true;
        }
    }));
    ASSERT_TRUE(pressed) << "no league button on the level select";
    LeagueLeaderboardDialog* dialog = nullptr;
    // The dialog is looked up afresh on each pass and is null until its scene has loaded. Any
    // state other than loading ends the wait, so the next step still has to check that the board
    // itself came up.
    ASSERT_TRUE(FramesUntil([&] {
        dialog = ActiveScene() == Manifest::Flow::kScreen10Scene && !LoadingScreen::get_IsLoading() ? FirstOf<LeagueLeaderboardDialog>() : nullptr;
        return dialog != nullptr && dialog->get_State() != LeagueLeaderboardDialog::kLoading;
    }));
    ASSERT_TRUE(harness->Step([&] {
        ASSERT_EQ(LeagueLeaderboardDialog::kLeaderboard, dialog->get_State());
        LeagueRow* first = dialog->GetRow(0);
        LeagueRow* second = dialog->GetRow(1);
        ASSERT_TRUE(first != nullptr && second != nullptr);
        // Rows count from 0 but the ranks shown start at 1: row 0 is the player with the total and
        // rank 1, row 1 is Ana with rank 2.
        EXPECT_TRUE(first->get_IsOwn());
        EXPECT_EQ(first, dialog->get_PlayerRow());
        EXPECT_EQ(std::to_string(total), TextUnder(first, L::kScoreChild));
        EXPECT_EQ("1", TextUnder(first, L::kRankChild));
        EXPECT_EQ("Ana", TextUnder(second, L::kNameChild));
        EXPECT_EQ("2", TextUnder(second, L::kRankChild));
    }));
}
}
}
