#include "Scripts/Binding/MlnSdkModule.h"

#include "Scripts/Binding/MlnSdkPInvoke.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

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

// Each read is a view of its own over the SDK's record; releasing one leaves the record.
TEST(MlnSdkModule, TheVersionRecordsAreViewsOfTheSdksOwnRecords)
{
    std::optional<Version> first = MlnSdkModule::SdkVersion();
    std::optional<Version> second = MlnSdkModule::SdkVersion();
    ASSERT_TRUE(first.has_value());
    ASSERT_TRUE(second.has_value());
    EXPECT_NE(&*first, &*second);
    first->Dispose();
    EXPECT_THROW(first->GetMinor(), ObjectDisposedError);
    EXPECT_EQ((std::array<std::int32_t, 4> {5, 1, 1, 0}),
        (std::array<std::int32_t, 4> {second->GetMajor(), second->GetMinor(), second->GetRevision(), second->GetHotfix()}));
    EXPECT_EQ("5.1.1.0", second->GetString());
    const std::optional<Version> engine = MlnSdkModule::EngineVersion();
    ASSERT_TRUE(engine.has_value());
    EXPECT_EQ((std::array<std::int32_t, 4> {1, 6, 33, 0}),
        (std::array<std::int32_t, 4> {engine->GetMajor(), engine->GetMinor(), engine->GetRevision(), engine->GetHotfix()}));
    EXPECT_EQ("1.6.33.0", engine->GetString());
}

TEST(Version, ANewRecordIsEmptyAndItsFieldsAreIndependent)
{
    Version version;
    EXPECT_EQ((std::array<std::int32_t, 4> {0, 0, 0, 0}),
        (std::array<std::int32_t, 4> {version.GetMajor(), version.GetMinor(), version.GetRevision(), version.GetHotfix()}));
    EXPECT_EQ("", version.GetString());
    version.SetMajor(3);
    version.SetHotfix(-1);
    EXPECT_EQ(3, version.GetMajor());
    EXPECT_EQ(-1, version.GetHotfix());
    EXPECT_EQ("", version.GetString());
    version.SetString("3.0.0.9");
    EXPECT_EQ(3, version.GetMajor());
    EXPECT_EQ("3.0.0.9", version.GetString());
    version.SetString("");
    EXPECT_EQ("", version.GetString());

    // A null text is the export's null argument, and the text stays.
    version.SetString("kept");
    try
    {
        version.SetString(nullptr);
        ADD_FAILURE() << "a null text was taken";
    }
    catch (const ArgumentNullError& error)
    {
        EXPECT_STREQ("null string", error.what());
    }
    EXPECT_EQ("kept", version.GetString());
    version.Dispose();
    EXPECT_THROW(version.GetMinor(), ObjectDisposedError);
    EXPECT_THROW(version.SetString("x"), ObjectDisposedError);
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
        EXPECT_FALSE(MlnSdkPendingException::Pending());
    }
}
}
}
