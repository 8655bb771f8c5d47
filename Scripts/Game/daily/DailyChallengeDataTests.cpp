/*
 * Pins down the rules of the challenge data and the layout tables with small hand-made inputs:
 * which column a kind reads, how levels are labelled, when two challenges count as equal and which
 * list answers for a date. The tests share no state; each builds its own objects.
 */
#include "Scripts/Game/daily/DailyChallengeData.h"
#include "Scripts/Game/daily/DailyLayoutTable.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Cobblecart::ChallengeConfigs;
using Cobblecart::ChallengeEntry;
using Cobblecart::DailyLayoutTable;
using Cobblecart::LevelPlacements;

TEST(ChallengeConfigs, EachKindReadsItsColumn)
{
    std::map<std::string, std::string> table;
    // Columns 0 to 2 get chances 10, 11, 12 and limits 4, 5, 6, so a result tells which column was
    // read: kind 0 gives 11 and 5, thus column 1.
    for (int column = 0; column < 3; ++column)
    {
        table[ChallengeConfigs::kKeys[column]] = std::to_string(10 + column);
        table[ChallengeConfigs::kKeys[18 + column]] = std::to_string(4 + column);
    }
    const ChallengeConfigs configs = ChallengeConfigs::Parse(table);
    const struct
    {
        int kind;
        float chance;
        int limit;
    } cases[] = {{0, 11, 5}, {1, 12, 6}, {2, 12, 6}, {3, 10, 4}, {4, 10, 4}, {5, 11, 5}, {6, 12, 6}, {7, 10, 4}, {-1, 10, 4}};
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ(c.chance, configs.GetUnlockedLevelChance(c.kind)) << c.kind;
        EXPECT_EQ(c.limit, configs.GetScanLimit(c.kind)) << c.kind;
        // Keys that are missing read as 0.
        EXPECT_FLOAT_EQ(0.0f, configs.GetLockedSpecialChance(c.kind)) << c.kind;
    }
}

TEST(ChallengeEntry, LabelsNumberOrdinaryLevelsOnAndNameSpecialOnes)
{
    // Indexes start at zero, and 4 and 9 are special. Ordinary numbers skip them: index 10 has two
    // specials before it, so its label is 10 - 2 + 1 = 9.
    const struct
    {
        int level;
        const char* label;
    } cases[] = {{0, "1"}, {3, "4"}, {4, "S1"}, {5, "5"}, {9, "S2"}, {10, "9"}};
    for (const auto& c : cases)
        EXPECT_EQ(c.label, ChallengeEntry("x", 0, c.level).GetLevelLabel()) << c.level;
    EXPECT_EQ("2-S1", ChallengeEntry("x", 1, 4).GetDescription());
}

TEST(ChallengeEntry, EqualityIgnoresTheNameAndTheMarks)
{
    const ChallengeEntry a("Meadow", 0, 3, 1, false, false, false);
    EXPECT_TRUE(a.Equals(ChallengeEntry("Other", 0, 3, 1, true, true, true)));
    // Only the placement differs here, 1 against 0, and that is enough to make two challenges.
    EXPECT_FALSE(a.Equals(ChallengeEntry("Meadow", 0, 3, 0, false, false, false)));
    ChallengeEntry cleared = a;
    cleared.Clear();
    EXPECT_EQ(-1, cleared.episode);
    EXPECT_EQ(-1, cleared.level);
    EXPECT_TRUE(cleared.levelName.empty());
}

TEST(DailyLayoutTable, TheDateTableComesFirstThenTheWeekdayOfTheDate)
{
    // 15 January 2027 at midnight, a Friday.
    const std::int64_t friday = 1799971200;
    // Date keys are ticks rather than seconds, so the key is converted from the Unix time.
    const std::string dates = "{\"" + std::to_string(Cobblecart::TicksOfUnixSeconds(friday)) + "\":[3,4]}";
    DailyLayoutTable table(dates, "{\"5\":[1,2,6],\"6\":[0]}");
    ASSERT_TRUE(table.get_IsLoaded());
    EXPECT_EQ(5, Cobblecart::WeekdayOf(friday));
    EXPECT_EQ(3, table.GetKind(friday, 0));
    EXPECT_EQ(4, table.GetKind(friday, 1));
    // Past the date's list the weekday's list answers; past that, 0.
    EXPECT_EQ(6, table.GetKind(friday, 2));
    EXPECT_EQ(0, table.GetKind(friday, 3));
    EXPECT_EQ(0, table.GetKind(friday, -1));
    // The date key matches only its midnight.
    EXPECT_EQ(2, table.GetKind(friday + 60, 1));
    // The next day is a Saturday, key 6, whose list holds a single kind; slot 2 lies past it.
    EXPECT_EQ(0, table.GetKind(friday + 86400, 2));
}

TEST(DailyLayoutTable, EmptyTextsLoadEmptyAndBadTextsKeepTheTableUnloaded)
{
    EXPECT_TRUE(DailyLayoutTable().get_IsLoaded());
    // Numbers past 32 bits cannot be converted either.
    for (const char* bad : {"[1,2]", "{\"x\":[1]}", "{\"1\":3}", "{\"1\":[\"a\"]}", "{not json", "{\"1\":[1e99]}", "{\"1\":[-2147483649]}",
             "{\"1\":[4294967296]}", "{\"1\":[2147483648.0]}"})
    {
        // Of the numbers, -2147483649 and 2147483648.0 lie just outside the 32-bit range, and
        // 4294967296 would wrap to 0 if it were cut down to 32 bits.
        DailyLayoutTable table("", bad);
        EXPECT_FALSE(table.get_IsLoaded()) << bad;
        EXPECT_EQ(0, table.GetKind(0, 0)) << bad;
    }
}

TEST(LevelPlacements, PositionsInsertRemoveAndRefuseIndexesOutside)
{
    auto* record = plat::do2rur::New<LevelPlacements>(2, 14);
    EXPECT_EQ("2-14", record->GetKey());
    EXPECT_EQ("2-14", ChallengeEntry("x", 2, 14).GetPlacementKey());
    ZizavEngine::Vector3 at {};
    EXPECT_FALSE(record->TryGetPosition(0, at));
    for (float x : {1.0f, 2.0f, 3.0f})
        record->AddPosition(ZizavEngine::Vector3 {x, 0, 0});
    // An index past the end appends, giving 1, 2, 3, 4. Inserting at 0 then shifts these up and -1
    // is ignored, which leaves each x equal to its index.
    record->InsertPosition(5, ZizavEngine::Vector3 {4, 0, 0});
    record->InsertPosition(0, ZizavEngine::Vector3 {0, 0, 0});
    record->InsertPosition(-1, ZizavEngine::Vector3 {9, 0, 0});
    ASSERT_EQ(5, record->get_Count());
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_TRUE(record->TryGetPosition(i, at));
        EXPECT_FLOAT_EQ(static_cast<float>(i), at.x);
    }
    // Removing index 1 leaves 0, 2, 3, 4; index 7 does nothing.
    record->RemovePosition(1);
    record->RemovePosition(7);
    ASSERT_EQ(4, record->get_Count());
    ASSERT_TRUE(record->TryGetPosition(1, at));
    EXPECT_FLOAT_EQ(2.0f, at.x);
    // The nonzero start value shows that a failed lookup resets the output.
    at = ZizavEngine::Vector3 {5, 5, 5};
    EXPECT_FALSE(record->TryGetPosition(-1, at));
    EXPECT_FLOAT_EQ(0.0f, at.x);
    EXPECT_FALSE(record->TryGetPosition(4, at));
    EXPECT_FALSE(record->IsValidIndex(4));
}
}
