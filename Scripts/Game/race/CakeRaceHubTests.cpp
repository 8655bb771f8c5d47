/*
 * Checks the hub's calendar, league, reward and rotation rules through its static functions, with
 * plain numbers and strings as input. Tests that need settings write them into GameDataTable,
 * which outlives a single test, so they clear it before they start and again when they end. Track
 * lists need two steps after the table is filled: BuildTrackLists reads the lists, then
 * ChooseRotation picks one for a season.
 */
#include "Scripts/Game/race/CakeRaceHub.h"

#include "Content/Manifest/levels/CakeRace.h"
#include "Scripts/Game/content/GameDataTable.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
namespace Race = Manifest::CakeRace;
using Cobblecart::CakeRaceHub;
using Cobblecart::GameDataTable;

// Times before 1970 need a floored day number: -1 belongs to day -1, a Wednesday, four days before
// Sunday. Truncation would put it on day 0, a Thursday, and give 3. Sunday itself counts as 0 up
// to its last second, sunday + 86399.
TEST(CakeRaceHub, TheSeasonResetsOnSunday)
{
    // 2026-12-27 was a Sunday.
    const std::int64_t sunday = 1798329600;
    struct Case
    {
        std::int64_t seconds;
        int expected;
    };
    const Case cases[] = {
        {sunday, 0},
        {sunday + 86399, 0},
        {sunday - 1, 1},             // Saturday night
        {sunday + 86400 + 43200, 6}, // Monday noon
        {sunday + 5 * 86400, 2},     // Friday
        {-1, 4},                     // the Wednesday before 1970
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, CakeRaceHub::DaysUntilReset(c.seconds)) << c.seconds;
}

TEST(CakeRaceHub, TheFeatureFlagIsOffWithoutTheDataTable)
{
    GameDataTable::Clear();
    GameDataTable::SetValue(Race::kScoreTable, Race::kFeatureKey, "true");
    EXPECT_FALSE(CakeRaceHub::IsFeatureEnabled());
    GameDataTable::Clear();
}

TEST(CakeRaceHub, TheFirstFourteenRacesOfferTheTracksInOrder)
{
    EXPECT_EQ(0, CakeRaceHub::ChooseOfferedTrack(0));
    EXPECT_EQ(6, CakeRaceHub::ChooseOfferedTrack(6));
    // Race 7 starts the seven tracks over, 7 mod 7 = 0, and race 13 ends that second round with 13
    // mod 7 = 6.
    EXPECT_EQ(0, CakeRaceHub::ChooseOfferedTrack(7));
    EXPECT_EQ(6, CakeRaceHub::ChooseOfferedTrack(13));
}

TEST(CakeRaceHub, TheLeagueIsTheHighestWhoseLevelThePlayerReaches)
{
    GameDataTable::Clear();
    // Without thresholds even a high level stays in league 1.
    EXPECT_EQ(1, CakeRaceHub::FindLeague(40));
    GameDataTable::SetValue(Race::kLeagueThresholdTable, "2", "5");
    GameDataTable::SetValue(Race::kLeagueThresholdTable, "3", "10");
    // Leagues 4 and 5 have no threshold, so the search must step over the gap: level 30 reaches
    // league 6, while 29 stays in 3.
    GameDataTable::SetValue(Race::kLeagueThresholdTable, "6", "30");
    EXPECT_EQ(1, CakeRaceHub::FindLeague(4));
    EXPECT_EQ(2, CakeRaceHub::FindLeague(5));
    EXPECT_EQ(3, CakeRaceHub::FindLeague(29));
    EXPECT_EQ(6, CakeRaceHub::FindLeague(30));
    GameDataTable::Clear();
}

TEST(CakeRaceHub, ARankIsPaidByTheSmallestLimitThatHoldsItWithTheLeaguesBonus)
{
    GameDataTable::Clear();
    GameDataTable::SetValue(Race::kRankRewardTable, "10", "300");
    GameDataTable::SetValue(Race::kRankRewardTable, "50", "200");
    GameDataTable::SetValue(Race::kRankRewardTable, "100", "100");
    GameDataTable::SetValue(Race::kLeagueBonusTable, "3", "15");
    GameDataTable::SetValue(Race::kCrateTable, "3", "2");
    GameDataTable::SetValue(Race::kLeagueBonusTable, "4", "2000000000");
    struct Case
    {
        int league, rank, coins, crate;
    };
    // Limits are inclusive: rank 10 gets 300, rank 11 falls under limit 50 and gets 200, rank 101
    // lies past the last limit. League 3 adds 15 percent, so 200 becomes 230 and 300 becomes 345.
    // For league 4 the sum would be 4000000200, so it must be worked out in more than 32 bits
    // before it is cut to INT32_MAX.
    const Case cases[] = {
        {1, 0, 0, -1},
        {1, 1, 300, -1},
        {1, 10, 300, -1},
        {1, 11, 200, -1},
        {1, 101, 0, -1},
        {3, 11, 230, -1},
        {3, 5, 345, 2},
        {3, 6, 345, -1},
        {4, 11, INT32_MAX, -1}, // a bonus past the integer range pays its end
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "league " << c.league << " rank " << c.rank);
        EXPECT_EQ(c.coins, CakeRaceHub::ChooseLeagueReward(c.league, c.rank));
        EXPECT_EQ(c.crate, CakeRaceHub::ChooseRewardCrate(c.league, c.rank));
    }
    GameDataTable::Clear();
}

// The season id with the table's offset, modulo the current list's seven tracks, picks the
// rotation list; an index without a list falls back to the first.
TEST(CakeRaceHub, TheSeasonPicksItsRotationModuloTheCurrentListsTracks)
{
    GameDataTable::Clear();
    for (const char* index : {"0", "1", "2"})
        GameDataTable::SetValue(Race::kRotationTable, index, "a,b,c,d,e,f,g");
    struct Case
    {
        const char* offset;
        std::int32_t seasonId;
        std::int32_t rotation;
    };
    const Case cases[] = {
        {"0", 1, 1},
        {"0", 9, 2}, // 9 mod 7
        {"0", 4, 0}, // no list 4
        {"0", 7, 0},
        {"3", 6, 2},          // (3 + 6) mod 7
        {"-10", 3, 0},        // below 0 counts as 0
        {"2147483647", 1, 1}, // the sum stays at the integer range's end, 1 modulo 7
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "offset " << c.offset << " season " << c.seasonId);
        GameDataTable::SetValue(Race::kScoreTable, Race::kRotationOffsetKey, c.offset);
        CakeRaceHub::BuildTrackLists();
        CakeRaceHub::ChooseRotation(c.seasonId);
        EXPECT_EQ(c.rotation, CakeRaceHub::get_RotationIndex());
    }
    GameDataTable::Clear();
    CakeRaceHub::BuildTrackLists();
    // With an empty table there are no tracks to take a remainder by, and the choice must still
    // end at 0.
    CakeRaceHub::ChooseRotation(5);
    EXPECT_EQ(0, CakeRaceHub::get_RotationIndex());
}

TEST(CakeRaceHub, TheRotationListsComeFromTheDataTable)
{
    GameDataTable::Clear();
    GameDataTable::SetValue(Race::kRotationTable, "0", "a,b,c,d,e,f,g");
    GameDataTable::SetValue(Race::kRotationTable, "1", "x,y");
    CakeRaceHub::BuildTrackLists();
    EXPECT_EQ(0, CakeRaceHub::get_RotationIndex());
    EXPECT_TRUE(CakeRaceHub::HasFullRotation());
    EXPECT_EQ(0, CakeRaceHub::TrackIndexOf("a"));
    EXPECT_EQ(6, CakeRaceHub::TrackIndexOf("g"));
    // "x" stands in list 1, but list 0 is the current one and the lookup searches that one.
    EXPECT_EQ(-1, CakeRaceHub::TrackIndexOf("x"));
    EXPECT_TRUE(CakeRaceHub::IsOfferedTrack(2, "c"));
    EXPECT_FALSE(CakeRaceHub::IsOfferedTrack(3, "c"));
    GameDataTable::Clear();
    CakeRaceHub::BuildTrackLists();
    EXPECT_FALSE(CakeRaceHub::HasFullRotation());
    EXPECT_EQ(-1, CakeRaceHub::TrackIndexOf("a"));
}
}
