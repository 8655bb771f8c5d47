/*
 * Drives RewardBoxEntry and RewardBoxTable with JSON snippets and a scripted source of draws, so
 * each weighted roll has one known outcome. A test puts its numbers into s_Draws, and the code
 * under test reaches them through ScriptedDraw, which SetUp installs: first the draw for the kind,
 * then the one for the value, then for gems the one for the spread. The table's state and the draw
 * queue are static, so SetUp clears both before each test, and a test that scripts a second roll
 * rewinds s_DrawAt itself.
 */
#include "Scripts/Game/rewards/RewardBoxTable.h"

#include <gtest/gtest.h>

#include "Platform/Core/values/Json.h"

#include <stdexcept>
#include <vector>

namespace
{
using Cobblecart::Reward;
using Cobblecart::RewardBoxEntry;
using Cobblecart::RewardBoxTable;

// The draws the test scripts, in order; past their end, the lower bound.
std::vector<std::int32_t> s_Draws;
std::size_t s_DrawAt = 0;
// Hands out the next scripted draw and checks it against the range the caller asked for: lower
// bound included, upper bound excluded, with min == max let through as a range of one value. For a
// total weight of 25 a scripted 24 passes and a 25 fails the test.
std::int32_t ScriptedDraw(std::int32_t min, std::int32_t max)
{
    const std::int32_t value = s_DrawAt < s_Draws.size() ? s_Draws[s_DrawAt++] : min;
    EXPECT_GE(value, min);
    EXPECT_TRUE(value < max || min == max);
    return value;
}

class RewardBoxTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RewardBoxTable::Reset();
        RewardBoxTable::set_Random(&ScriptedDraw);
        RewardBoxTable::set_Playing(false);
        s_Draws.clear();
        s_DrawAt = 0;
    }
    void TearDown() override
    {
        // Static state outlives the fixture, so neither the loaded entries nor ScriptedDraw may
        // stay behind for tests outside it.
        RewardBoxTable::Reset();
        RewardBoxTable::set_Random(nullptr);
        RewardBoxTable::set_Playing(true);
    }
};

TEST_F(RewardBoxTableTest, KindsAndValuesAreFoundByCumulativeWeight)
{
    const RewardBoxEntry entry(nlohmann::json::parse(R"({"partWeight": 10, "collectibleWeight": 10, "coinWeight": 5,
        "parts": [{"key": 1, "weight": 2}, {"key": 3, "weight": 6}], "collectibles": [{"key": 4, "weight": 1}],
        "coins": [{"key": 250, "weight": 1}], "boxMask": 5})"));
    // Mask 5 has bits 0 and 2 set: type 0 matches, type 1 does not, and 34 modulo 32 is 2, which
    // matches again.
    EXPECT_TRUE(entry.IsForBoxType(0));
    EXPECT_FALSE(entry.IsForBoxType(1));
    EXPECT_TRUE(entry.IsForBoxType(34)); // taken modulo 32
    // The kind rows (1, 10), (3, 20), (5, 25) with collectibles; (1, 10), (5, 15) without.
    struct Case
    {
        std::int32_t kindDraw;
        std::int32_t valueDraw;
        Reward expected;
    };
    // A draw picks the first row whose cumulative weight is greater than it. Kind draw 9 is below
    // 10 and gives parts, 10 moves on to collectibles, 24 to coins. Among the parts the cumulative
    // weights are 2 and 8, so value draw 1 gives key 1 and 2 gives key 3. Reaching kind 3 also
    // shows that Roll(false) uses the table that KindTable returns for true.
    const Case cases[] = {{0, 0, {1, 1}}, {9, 2, {1, 3}}, {9, 1, {1, 1}}, {10, 0, {3, 4}}, {24, 0, {5, 250}}};
    for (const Case& c : cases)
    {
        s_Draws = {c.kindDraw, c.valueDraw};
        s_DrawAt = 0;
        EXPECT_EQ(c.expected, entry.Roll(false)) << c.kindDraw << " " << c.valueDraw;
    }
    EXPECT_EQ(25, entry.KindTable(true).TotalWeight());
    EXPECT_EQ(15, entry.KindTable(false).TotalWeight());
    // KindWeight sums the weights inside the kind's own list, 2 + 6, and is not the partWeight of
    // 10. A key that the list lacks has cumulative weight 0.
    EXPECT_EQ(8, entry.KindWeight(1));
    EXPECT_EQ(2, entry.PartCumulativeWeight(1));
    EXPECT_EQ(8, entry.PartCumulativeWeight(3));
    EXPECT_EQ(0, entry.PartCumulativeWeight(2));
}

TEST_F(RewardBoxTableTest, GemsAreSpreadAndRoundedHalfToEven)
{
    const RewardBoxEntry entry(nlohmann::json::parse(R"({"gemWeight": 1, "gems": [{"key": 100, "weight": 1}], "gemSpread": 20})"));
    // The third draw is a percentage added to the amount: -20 turns 100 into 80, 19 turns it into
    // 119.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{-20, 80}, {19, 119}, {0, 100}};
    for (const auto& [spread, expected] : cases)
    {
        s_Draws = {0, 0, spread};
        s_DrawAt = 0;
        EXPECT_EQ(Reward(4, expected), entry.Roll(false));
    }
    // Spread upwards, the largest amount stops at the largest value.
    const RewardBoxEntry largest(nlohmann::json::parse(R"({"gemWeight": 1, "gems": [{"key": 2147483647, "weight": 1}], "gemSpread": 20})"));
    s_Draws = {0, 0, 19};
    s_DrawAt = 0;
    EXPECT_EQ(Reward(4, 2147483647), largest.Roll(false));
    // A quarter more of 2 and of 6: 2.5 rounds down to 2, 7.5 up to 8.
    const RewardBoxEntry halves(nlohmann::json::parse(R"({"gemWeight": 1, "gems": [{"key": 2, "weight": 1}, {"key": 6, "weight": 1}], "gemSpread": 30})"));
    s_Draws = {0, 0, 25};
    s_DrawAt = 0;
    EXPECT_EQ(Reward(4, 2), halves.Roll(false));
    // Value draw 1 reaches the second key, because the cumulative weights are 1 and 2.
    s_Draws = {0, 1, 25};
    s_DrawAt = 0;
    EXPECT_EQ(Reward(4, 8), halves.Roll(false));
}

TEST_F(RewardBoxTableTest, TheSpecialCollectibleAloneNeverRollsACollectible)
{
    const RewardBoxEntry entry(nlohmann::json::parse(R"({"coinWeight": 1, "coins": [{"key": 5, "weight": 1}], "specialWeight": 7})"));
    ASSERT_TRUE(entry.List(3).has_value());
    // The specialWeight alone is enough for list 3 to exist and to weigh 7, but without a
    // collectibleWeight the kind has no row to be drawn: the total of 1 is the coins' share.
    EXPECT_EQ(7, entry.KindWeight(3));
    EXPECT_EQ(1, entry.KindTable(true).TotalWeight());
    s_Draws = {0, 0};
    EXPECT_EQ(Reward(5, 5), entry.Roll(false));
}

TEST_F(RewardBoxTableTest, LoadingFillsTheMaskedBoxTypesAndStopsAtABadEntry)
{
    // Mask 65 is bits 0 and 6. The entry lands in box type 0, while bit 6 gets no list; the second
    // entry has mask 0 and lands nowhere.
    RewardBoxTable::Load(R"({"entries": [{"coinWeight": 1, "coins": [{"key": 5, "weight": 1}], "boxMask": 65}, {"coinWeight": 1, "boxMask": 0}]})");
    EXPECT_TRUE(RewardBoxTable::IsLoaded());
    EXPECT_EQ(1u, RewardBoxTable::GetEntries()[0].size());
    EXPECT_EQ(0u, RewardBoxTable::GetEntries()[1].size());
    EXPECT_EQ(0u, RewardBoxTable::GetEntries().count(6)); // the last box type gets none
    // Two kinds of nothing: a negative box type has no result at all, a type without entries has a
    // result that is an empty list.
    EXPECT_FALSE(RewardBoxTable::RollRewards(-1).has_value());
    EXPECT_TRUE(RewardBoxTable::RollRewards(2)->empty());

    RewardBoxTable::Reset();
    const char* bad[] = {R"({"other": []})", R"([1, 2])", R"({"entries": [{"coinWeight": 1, "coins": [{"key": 5, "weight": 1}], "boxMask": 1}, 7]})",
        R"({"entries": [{"coinWeight": "many"}]})", "{not json",
        // Numbers the 32-bit fields cannot hold.
        R"({"entries": [{"coinWeight": 1e99}]})", R"({"entries": [{"coinWeight": 1, "coins": [{"key": 2147483648, "weight": 1}]}]})",
        R"({"entries": [{"gemSpread": -2147483649}]})"};
    for (const char* text : bad)
    {
        // Entries kept from one bad text must not be counted for the next.
        RewardBoxTable::Reset();
        EXPECT_ANY_THROW(RewardBoxTable::Load(text)) << text;
        EXPECT_FALSE(RewardBoxTable::IsLoaded()) << text;
    }
    // The entry read before the bad one stays.
    EXPECT_EQ(0u, RewardBoxTable::GetEntries()[0].size());
    // bad[2] holds a good entry for box type 0 followed by the number 7, so loading throws with
    // the first entry already stored.
    RewardBoxTable::Reset();
    EXPECT_ANY_THROW(RewardBoxTable::Load(bad[2]));
    EXPECT_EQ(1u, RewardBoxTable::GetEntries()[0].size());
}

TEST_F(RewardBoxTableTest, SummariesNameTheTierOfPartsOrTheFirstKindThatCounts)
{
    RewardBoxTable::Load(R"({"entries": [
        {"partWeight": 5, "parts": [{"key": 2, "weight": 1}], "boxMask": 1},
        {"partWeight": 5, "parts": [{"key": 1, "weight": 1}], "boxMask": 1},
        {"powerUpWeight": 2, "powerUps": [{"key": 1, "weight": 1}], "coinWeight": 1, "coins": [{"key": 9, "weight": 1}], "boxMask": 1},
        {"partWeight": 5, "parts": [{"key": 3, "weight": 1}], "gemWeight": 1, "gems": [{"key": 1, "weight": 1}], "boxMask": 1},
        {"boxMask": 1}]})");
    // The summaries do not follow the order of the entries: the one without rewards comes first,
    // then they go by kind and tier, so part key 1 precedes part key 2. Part key 3 yields no tier,
    // so that entry is summed up by its gems as kind 4.
    const auto summaries = RewardBoxTable::GetContentSummaries(0);
    ASSERT_EQ(5u, summaries.size());
    EXPECT_FALSE(summaries[0].has_value());
    EXPECT_EQ((std::pair {1, 1}), (std::pair {summaries[1]->kind, summaries[1]->tier}));
    EXPECT_EQ((std::pair {1, 2}), (std::pair {summaries[2]->kind, summaries[2]->tier}));
    EXPECT_EQ((std::pair {2, 0}), (std::pair {summaries[3]->kind, summaries[3]->tier}));
    EXPECT_EQ((std::pair {4, 0}), (std::pair {summaries[4]->kind, summaries[4]->tier}));
    EXPECT_EQ("Reward kind: Part, part: Rare", Reward(1, 2).ToString());
    EXPECT_EQ("Reward kind: CurrencyA, amount: 7", Reward(4, 7).ToString());
    EXPECT_TRUE(Reward(3, 0).IsSpecialCollectible());
    EXPECT_EQ(0, Reward(3, 4).PartValue());
    EXPECT_EQ(4, Reward(3, 4).CollectibleValue());
}
}
