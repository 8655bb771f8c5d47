// The SDK's leaderboard and offline matchmaking as a script on the player drives them: signed in
// against the backend program, the player's score and a rival's are submitted, kept once each in
// the backend's database, and read back as the player's own result, the top results, a window
// around the player and the rival's result; requests the server cannot answer fail with their
// code; both players' attributes are kept and the player's query finds the rival.
#include "Scripts/Binding/social/Leaderboard.h"
#include "Scripts/Binding/social/OfflineMatchmaker.h"

#include "Platform/Testing/BackendProcess.h"
#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/SignedInStartupTesting.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/boot/BackendLinkWrapper.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Tools/Backend/Database.h"
#include "Tools/Backend/Settings.h"
#include "mln/session/IdentitySessionParameters.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace leaderboard_startup_tests
{
namespace
{
using Cobblecart::GameServices;
using MlnBinding::Leaderboard;
using MlnBinding::OfflineMatchmaker;

// Holds the one answer of a list request: results when it succeeded, error when it failed. An
// empty list still counts as an answer, because Done looks at whether the optional is set and not
// at its size.
struct Listed
{
    std::optional<std::vector<Leaderboard::Result>> results;
    std::optional<Leaderboard::ErrorCode> error;
    bool Done() const { return results || error; }
};

// Drives two players in one process. The services are held by pointer so that a test can create
// them inside a harness step, after sign-in, and TearDown can destroy them at a chosen moment.
// Those a test never reached stay null, which delete accepts, so an early ASSERT still tears down.
class LeaderboardStartup : public SignedInPlayerStartup
{
protected:
    Leaderboard* board = nullptr;
    MlnBinding::Session* rival = nullptr;
    Leaderboard* rivalBoard = nullptr;
    OfflineMatchmaker* matchmaker = nullptr;
    OfflineMatchmaker* rivalMatchmaker = nullptr;

    void SetUp() override { SignIn("/tmp/cobble-leaderboard-XXXXXX"); }
    void TearDown() override
    {
        // The services go before the rival session they were built on.
        SignOut([this] {
            delete board;
            delete rivalBoard;
            delete matchmaker;
            delete rivalMatchmaker;
            delete rival;
        });
    }
    // Sends one score and runs frames until its answer arrives. It returns nullopt for success and
    // the error code for a failure. The callbacks write to locals by reference, so the wait has to
    // come before the return.
    std::optional<Leaderboard::ErrorCode> Submit(Leaderboard*& on, const std::string& level, std::int64_t points)
    {
        bool done = false;
        std::optional<Leaderboard::ErrorCode> failed;
        // The request is made inside a harness step, but its answer comes in a later frame, hence
        // the separate wait below.
        EXPECT_TRUE(harness->Step([&] {
            Leaderboard::Score score(level);
            score.SetPoints(points);
            score.SetProperty("stars", "3");
            on->SubmitScore(
                score, [&] { done = true; },
                [&](Leaderboard::ErrorCode code) {
                    failed = code;
                    done = true;
                });
        }));
        EXPECT_TRUE(FramesUntil([&] { return done; }));
        return failed;
    }
    // Runs any request that answers with a list. The caller's lambda receives the two callbacks
    // and passes them on with its own level and amounts, so the waiting is written once for
    // FetchTopScores, Matchmake and FetchScores.
    Listed List(const std::function<void(const Leaderboard::ScoresFetchedCallback&, const Leaderboard::FailureCallback&)>& call)
    {
        Listed listed;
        EXPECT_TRUE(harness->Step([&] {
            call([&](const std::vector<Leaderboard::Result>& results) { listed.results = results; },
                [&](Leaderboard::ErrorCode code) { listed.error = code; });
        }));
        EXPECT_TRUE(FramesUntil([&] { return listed.Done(); }));
        return listed;
    }
    // Counts what the backend really stored by opening its database directly, so the check doesn't
    // depend on the binding reading back its own writes.
    size_t StoredAttributes()
    {
        auto database = server->OpenDatabase();
        backend::Database::Transaction transaction(*database, false);
        return database->All("matchAttributes").size();
    }
    size_t StoredScores(const std::string& level)
    {
        auto database = server->OpenDatabase();
        backend::Database::Transaction transaction(*database, false);
        return database->AllOf("scores", level).size();
    }
};

// The steps build on each other: the ranks expected further down come from the two scores
// submitted first, and the matchmaking part reuses the rival session registered at the start.
TEST_F(LeaderboardStartup, AScriptSubmitsScoresReadsThemBackByRankAndIsMatchedWithARivalByAttributes)
{
    const std::string level = "level-3";
    // A rival signs in on the same player and scores first.
    bool registered = false;
    ASSERT_TRUE(harness->Step([&] {
        rival = new MlnBinding::Session(parameters);
        // Both outcomes end the wait. A failed registration is meant to show up below as an empty
        // rivalId.
        rival->RegisterPlayer([&] { registered = true; }, [&](std::int32_t) { registered = true; });
    }));
    ASSERT_TRUE(FramesUntil([&] { return registered; }));
    std::string rivalId;
    // The id is read and the boards are built only once registration has been answered.
    ASSERT_TRUE(harness->Step([&] {
        rivalId = rival->PlayerId();
        rivalBoard = new Leaderboard(*rival);
        board = new Leaderboard(*GameServices::get_Session());
    }));
    ASSERT_FALSE(rivalId.empty());
    // 500 for the rival against 120 for the player fixes the order for the rest of the test: the
    // rival is first, the player second.
    EXPECT_EQ(std::nullopt, Submit(rivalBoard, level, 500));
    EXPECT_EQ(std::nullopt, Submit(board, level, 120));
    // A score without points is refused by the service before anything is sent.
    EXPECT_EQ(Leaderboard::InvalidRequest, Submit(board, level, -1));
    // One row for the 500 and one for the 120; the refused -1 added none.
    EXPECT_EQ(2u, StoredScores(level));

    std::optional<Leaderboard::Result> own;
    ASSERT_TRUE(harness->Step([&] {
        // The failure callback does nothing, so a failed fetch leaves own empty and the wait below
        // reports it. The result is copied into own because it is used after the callback has
        // returned.
        board->FetchScore(
            level, [&](const Leaderboard::Result& result) { own.emplace(result); }, [](Leaderboard::ErrorCode) {});
    }));
    ASSERT_TRUE(FramesUntil([&] { return own.has_value(); }));
    // 120 is below the rival's 500, so the rank is 2, counting from 1.
    EXPECT_EQ(2, own->GetRank());
    EXPECT_EQ(120, own->GetScore().GetPoints());
    EXPECT_EQ(GameServices::get_Session()->PlayerId(), own->GetScore().GetAccountId());
    EXPECT_EQ("3", own->GetScore().GetProperty("stars"));

    const Listed top = List([&](auto ok, auto failed) { board->FetchTopScores(level, 2, ok, failed); });
    ASSERT_TRUE(top.results);
    ASSERT_EQ(2u, top.results->size());
    EXPECT_EQ(rivalId, (*top.results)[0].GetScore().GetAccountId());
    EXPECT_EQ(1, (*top.results)[0].GetRank());
    // Score comparison looks at points alone, so this is 500 > 120 and confirms that the list runs
    // from the highest down.
    EXPECT_TRUE((*top.results)[0].GetScore() > (*top.results)[1].GetScore());

    // A window of two with no offset. Only its level is checked, not which player comes first.
    const Listed around = List([&](auto ok, auto failed) { board->Matchmake(level, 0, 2, ok, failed); });
    ASSERT_TRUE(around.results);
    ASSERT_FALSE(around.results->empty());
    EXPECT_EQ(level, (*around.results)[0].GetScore().GetLevelName());

    // An account without a score is left out and doesn't fail the request: two ids go in, one
    // result comes back.
    const Listed friends = List([&](auto ok, auto failed) { board->FetchScores({rivalId, "nobody"}, level, ok, failed); });
    ASSERT_TRUE(friends.results);
    ASSERT_EQ(1u, friends.results->size());
    EXPECT_EQ(500, (*friends.results)[0].GetScore().GetPoints());

    // Asking for zero results is an invalid request, not an empty list.
    const Listed refused = List([&](auto ok, auto failed) { board->FetchTopScores(level, 0, ok, failed); });
    EXPECT_EQ(std::optional<Leaderboard::ErrorCode>(Leaderboard::InvalidRequest), refused.error);
    // Every request made on this board has been answered by now, the refused ones included, so no
    // callback may remain registered.
    ASSERT_TRUE(harness->Step([&] { EXPECT_EQ(0u, board->PendingCallbackCount()); }));

    // Matchmaking by attributes: both players set theirs, kept by the backend; the player's query
    // finds the rival whose attributes answer it.
    std::vector<OfflineMatchmaker::ResultCode> set;
    ASSERT_TRUE(harness->Step([&] {
        matchmaker = new OfflineMatchmaker(*GameServices::get_Session());
        rivalMatchmaker = new OfflineMatchmaker(*rival);
        // The two answers may arrive in either order. Both codes are expected to be Success, so
        // the comparison below holds either way.
        matchmaker->SetAttributes({{"league", "gold"}, {"level", 4}}, [&](OfflineMatchmaker::ResultCode code) { set.push_back(code); });
        rivalMatchmaker->SetAttributes({{"league", "gold"}, {"level", std::int64_t(5)}, {"pro", true}},
            [&](OfflineMatchmaker::ResultCode code) { set.push_back(code); });
    }));
    ASSERT_TRUE(FramesUntil([&] { return set.size() == 2; }));
    EXPECT_EQ((std::vector<OfflineMatchmaker::ResultCode> {OfflineMatchmaker::Success, OfflineMatchmaker::Success}), set);
    EXPECT_EQ(2u, StoredAttributes());
    std::optional<std::map<std::string, std::string>> mine;
    ASSERT_TRUE(harness->Step([&] {
        // Values are flattened to text for comparison: a string stays as it is, anything else goes
        // through IntValue, so level 4 becomes "4". That is enough here because the player set no
        // boolean.
        matchmaker->GetAttributes([&](OfflineMatchmaker::ResultCode, const OfflineMatchmaker::Attributes& attributes) {
            mine.emplace();
            for (const auto& [key, value] : attributes)
                (*mine)[key] = value.GetVariantType() == MlnBinding::Variant::String ? value.StringValue() : std::to_string(value.IntValue());
        });
    }));
    ASSERT_TRUE(FramesUntil([&] { return mine.has_value(); }));
    EXPECT_EQ((std::map<std::string, std::string> {{"league", "gold"}, {"level", "4"}}), *mine);
    // Optionals tell an answer with no accounts from no answer yet, which matters for the query
    // that is expected to find nobody.
    std::optional<std::vector<std::string>> matched;
    std::optional<std::vector<std::string>> nobody;
    ASSERT_TRUE(harness->Step([&] {
        // Both players are in the gold league, but only the rival set pro, so the rival alone is
        // expected.
        matchmaker->MatchUsers("opponents", {{"league", "gold"}, {"pro", true}},
            [&](OfflineMatchmaker::ResultCode, const std::vector<std::string>& accounts) { matched = accounts; });
        // Neither player is in the silver league, so the answer is an empty list.
        matchmaker->MatchUsers("opponents", {{"league", "silver"}},
            [&](OfflineMatchmaker::ResultCode, const std::vector<std::string>& accounts) { nobody = accounts; });
    }));
    ASSERT_TRUE(FramesUntil([&] { return matched && nobody; }));
    EXPECT_EQ((std::vector<std::string> {rivalId}), *matched);
    EXPECT_TRUE(nobody->empty());
    ASSERT_TRUE(harness->Step([&] { EXPECT_EQ(0u, matchmaker->PendingCallbackCount()); }));
}
}
}
