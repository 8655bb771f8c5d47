/*
 * Exercises score and result records on their own, without a session or service. It follows one
 * score through comparison, a round trip through text and storage in a result, then disposes a
 * copy. Along the way it pins down the defaults, the copying and the errors scripts can rely on.
 */
#include "Scripts/Binding/Leaderboard.h"

#include "Scripts/Binding/MlnSdkPInvoke.h"

#include <gtest/gtest.h>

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
    // Level, account and properties differ here, so only the equal 40 points can make these two
    // equal.
    EXPECT_TRUE(mine == theirs);
    EXPECT_FALSE(mine < theirs);
    theirs.SetPoints(41);
    EXPECT_TRUE(mine < theirs);
    EXPECT_TRUE(theirs >= mine);

    const Leaderboard::Score read = Leaderboard::Score::FromString(mine.ToString());
    EXPECT_EQ("acc-1", read.GetAccountId());
    EXPECT_EQ(40, read.GetPoints());
    EXPECT_TRUE(read.HasProperty("stars"));
    EXPECT_EQ((std::map<std::string, std::string> {{"stars", "2"}}), read.GetProperties());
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
    try
    {
        Leaderboard::Result fromReleased(1, released);
        // Without this, a constructor that accepted the released score would pass unnoticed.
        ADD_FAILURE() << "no error";
    }
    catch (const ArgumentNullError& error)
    {
        EXPECT_STREQ("mln::Leaderboard::Score const & type is null", error.what());
    }
    // Raising the error must also clear it, or the next checked call would throw it again.
    EXPECT_FALSE(MlnSdkPendingException::IsPending());
}
}
}
