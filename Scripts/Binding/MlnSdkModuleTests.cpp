#include "Scripts/Binding/MlnSdkModule.h"

#include "Scripts/Binding/MlnSdkPInvoke.h"

#include <gtest/gtest.h>

#include <array>

namespace MlnBinding
{
namespace
{
TEST(MlnSdkModule, TheSignetSdkValuesAreTheNativeVersionsNumbers)
{
    EXPECT_EQ(5, MlnSdkModule::SignetSdkMajor());
    EXPECT_EQ(1, MlnSdkModule::SignetSdkMinor());
    EXPECT_EQ(1, MlnSdkModule::SignetSdkRevision());
    EXPECT_EQ(0, MlnSdkModule::SignetSdkHotfix());
    EXPECT_EQ(5010100, MlnSdkModule::SignetSdkVersion());
}

// EQU, NEQ, LT, LTE, GT, GTE of two scores, by their signed points alone.
TEST(MlnSdkModule, ScoresCompareBySignedPointsFirstOnTheLeft)
{
    struct Case
    {
        std::int64_t first;
        std::int64_t second;
        std::array<bool, 6> expected;
    };
    const Case cases[] = {
        {10, 20, {false, true, true, true, false, false}},
        {20, 10, {false, true, false, false, true, true}},
        {-1, 0, {false, true, true, true, false, false}},
        {7, 7, {true, false, false, true, false, true}},
        {INT64_MIN, INT64_MAX, {false, true, true, true, false, false}},
    };
    for (const Case& test : cases)
    {
        Leaderboard::Score first("cave1", "acc-1");
        first.SetPoints(test.first);
        Leaderboard::Score second("cave2");
        second.SetProperty("stars", "3");
        second.SetPoints(test.second);
        const std::array<bool, 6> seen = {MlnSdkModule::LeaderboardScores_EQU(&first, &second),
            MlnSdkModule::LeaderboardScores_NEQ(&first, &second), MlnSdkModule::LeaderboardScores_LT(&first, &second),
            MlnSdkModule::LeaderboardScores_LTE(&first, &second), MlnSdkModule::LeaderboardScores_GT(&first, &second),
            MlnSdkModule::LeaderboardScores_GTE(&first, &second)};
        EXPECT_EQ(test.expected, seen) << test.first << " against " << test.second;
        EXPECT_EQ(test.expected[2], first < second) << test.first << " against " << test.second;
    }
}

TEST(MlnSdkModule, ANullOrReleasedScoreIsTheNativeSidesNullArgument)
{
    Leaderboard::Score kept;
    Leaderboard::Score released;
    released.Dispose();
    const Leaderboard::Score* const pairs[][2] = {{nullptr, &kept}, {&kept, nullptr}, {&released, &kept}};
    for (const auto& pair : pairs)
    {
        try
        {
            MlnSdkModule::LeaderboardScores_EQU(pair[0], pair[1]);
            ADD_FAILURE() << "no error";
        }
        catch (const ArgumentNullError& error)
        {
            EXPECT_STREQ("mln::Leaderboard::Score const & type is null", error.what());
        }
        EXPECT_FALSE(MlnSdkPendingException::IsPending());
    }
}
}
}
