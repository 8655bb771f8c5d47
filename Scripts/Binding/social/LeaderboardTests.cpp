/*
 * Checks the leaderboard binding without a backend. The first test covers the score and result
 * records: ordering, text round trip, copying, and the errors raised for malformed text and
 * disposed proxies. The second passes an empty callback to each request and expects a refusal on
 * the spot that leaves nothing registered or pending.
 */
#include "Scripts/Binding/social/Leaderboard.h"

#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "mln/core/AppDataTesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace MlnBinding
{
namespace
{
TEST(LeaderboardRecords, ScoresCompareByPointsAndReadBackTheirText)
{
    Leaderboard::Score blank;
    EXPECT_EQ(-1, blank.GetPoints());
    EXPECT_EQ("", blank.GetLevelName());
    Leaderboard::Score mine("cave1", "acc-1");
    mine.SetPoints(40);
    mine.SetProperty("stars", "2");
    Leaderboard::Score theirs("cave2");
    theirs.SetPoints(40);
    // Level and account differ, yet the scores are equal because both have 40 points.
    EXPECT_TRUE(mine == theirs);
    EXPECT_FALSE(mine < theirs);
    theirs.SetPoints(41);
    EXPECT_TRUE(mine < theirs);
    EXPECT_TRUE(theirs >= mine);

    // The round trip through text has to carry the account, the points and the custom properties.
    const Leaderboard::Score read = Leaderboard::Score::FromString(mine.ToString());
    EXPECT_EQ("acc-1", read.GetAccountId());
    EXPECT_EQ(40, read.GetPoints());
    EXPECT_TRUE(read.HasProperty("stars"));
    EXPECT_EQ((std::map<std::string, std::string> {{"stars", "2"}}), read.GetProperties());
    // Text that breaks off after a key raises an error instead of giving a half-filled score.
    EXPECT_THROW(Leaderboard::Score::FromString("{\"level\":"), ArgumentError);

    const Leaderboard::Result ranked(3, mine);
    mine.SetPoints(99);
    // The result holds its own copy of the score, and hands out copies of it.
    EXPECT_EQ(40, ranked.GetScore().GetPoints());
    EXPECT_EQ(3, ranked.GetRank());
    EXPECT_EQ(-1, Leaderboard::Result().GetRank());

    Leaderboard::Score released(mine);
    released.Dispose();
    EXPECT_THROW(released.GetPoints(), ObjectDisposedError);
    // Caught by hand and not with EXPECT_THROW because the message is checked as well as the type.
    try
    {
        Leaderboard::Result fromReleased(1, released);
        ADD_FAILURE() << "no error";
    }
    catch (const ArgumentNullError& error)
    {
        EXPECT_STREQ("mln::Leaderboard::Score const & type is null", error.what());
    }
    // Raising the errors above must also have cleared them; one left behind would surface at the
    // next unrelated call on this thread.
    EXPECT_FALSE(MlnSdkPendingException::Pending());
}
TEST(LeaderboardRequests, ARequestMissingACallbackIsRefusedBeforeAnythingIsSent)
{
    mln::testing::AppDataFolder appData;
    mln::IdentitySessionParameters parameters;
    // Nothing listens there: a request that went out would only fail later.
    parameters.ServerUrl = "http://127.0.0.1:9";
    parameters.ClientId = "app";
    const Session session(parameters);
    Leaderboard board(session);
    const Leaderboard::Score score("cave1");
    const Leaderboard::FailureCallback failed = [](Leaderboard::ErrorCode) {};
    const Leaderboard::ScoresFetchedCallback listed = [](const std::vector<Leaderboard::Result>&) {};
    struct Case
    {
        // Names the case in the failure output, since all cases share the same three checks.
        const char* request;
        std::function<void()> call;
    };
    const std::vector<Case> cases {
        {"submit", [&] { board.SubmitScore(score, nullptr, failed); }},
        {"submit failure", [&] { board.SubmitScore(
                                     score, [] {}, nullptr); }},
        {"submit many", [&] { board.SubmitScores({score}, nullptr, failed); }},
        {"fetch", [&] { board.FetchScore("cave1", nullptr, failed); }},
        {"fetch many", [&] { board.FetchScores({"acc-1"}, "cave1", nullptr, failed); }},
        {"matchmake", [&] { board.Matchmake("cave1", 0, 2, nullptr, failed); }},
        {"top", [&] { board.FetchTopScores("cave1", 2, nullptr, failed); }},
        {"top failure", [&] { board.FetchTopScores("cave1", 2, listed, nullptr); }},
    };
    for (const Case& entry : cases)
    {
        EXPECT_THROW(entry.call(), ArgumentNullError) << entry.request;
        // A callback registered before the refusal would still be counted here.
        EXPECT_EQ(0u, board.PendingCallbackCount()) << entry.request;
        EXPECT_FALSE(MlnSdkPendingException::Pending()) << entry.request;
    }
}
}
}
