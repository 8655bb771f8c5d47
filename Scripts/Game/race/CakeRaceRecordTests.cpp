#include "Scripts/Game/race/CakeRaceRecord.h"

#include "Content/Manifest/levels/CakeRace.h"
#include "Scripts/Game/content/GameDataTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace
{
namespace RaceNames = Manifest::CakeRace;
using Cobblecart::CakeRaceRecord;
using Cobblecart::GridLayout;

System::String* RecordString(const char* text)
{
    return System::String::New(text);
}

std::string RecordTextOf(System::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string("<null>");
}

TEST(CakeRaceRecord, EntriesCountCakesApartFromTheEndOfTheClockAndReplaceByKey)
{
    CakeRaceRecord* record = plat::do2rur::New<CakeRaceRecord>(RecordString("1-2_0"), RecordString("p1"), 3, false);
    EXPECT_TRUE(record->isValid);
    EXPECT_EQ(0, record->GetEntryCount());
    EXPECT_EQ(-1, record->GetEntry(0));
    record->SetEntry(CakeRaceRecord::kEndOfClockKey, 0);
    EXPECT_EQ(0, record->GetCollectedCount());
    EXPECT_EQ(1, record->GetEntryCount());
    record->SetEntry(2, 700);
    record->SetEntry(0, 900);
    record->SetEntry(2, 650);
    EXPECT_EQ(3, record->GetEntryCount());
    EXPECT_EQ(2, record->GetCollectedCount());
    EXPECT_EQ(650, record->GetEntry(2));
    EXPECT_EQ(-1, record->GetEntry(5));
    // Insertion order is kept, a replaced value keeps its place.
    EXPECT_EQ(-1, record->GetEntryKeyAt(0));
    EXPECT_EQ(2, record->GetEntryKeyAt(1));
    EXPECT_EQ(0, record->GetEntryKeyAt(2));
    // Each entry scores its time left times the level; the end of the clock a tenth of it.
    EXPECT_EQ(650 * 3 + 900 * 3, record->GetTotalScore());
}

TEST(CakeRaceRecord, EntryScoresClampTheLevelAndTheMultiplier)
{
    Cobblecart::GameDataTable::Clear();
    struct Case
    {
        bool endOfClock;
        int hundredths;
        int level;
        bool featured;
        const char* multiplier;
        int score;
    };
    const Case cases[] = {
        {false, 100, 0, false, nullptr, 100},   // level 0 scores as 1
        {false, 100, 45, false, nullptr, 3000}, // level 45 as 30
        {true, 0, 5, false, nullptr, 0},        // end of the clock with nothing left
        {true, 1234, 2, false, nullptr, 246},   // a tenth, rounded down
        {false, 10, 2, true, "0.5", 20},        // a multiplier below 1 counts as 1
        {false, 10, 2, true, "2.5", 50},
        {false, 10, 2, false, "2.5", 20}, // only with the featured part
        {false, 10, 2, true, "nan", 20},  // a table value that is no number counts as 1
        {false, 10, 2, true, "inf", INT32_MAX},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.score);
        Cobblecart::GameDataTable::Clear();
        if (c.multiplier != nullptr)
            Cobblecart::GameDataTable::SetValue(RaceNames::kScoreTable, RaceNames::kFeaturedMultiplierKey, c.multiplier);
        EXPECT_EQ(c.score, CakeRaceRecord::EntryScore(c.endOfClock, c.hundredths, c.level, c.featured));
    }
    Cobblecart::GameDataTable::Clear();
}

TEST(CakeRaceRecord, DisplayNameIsThePlayerBeforeTheSuffixOrAFixedName)
{
    const std::pair<const char*, std::string> cases[] = {
        {nullptr, RaceNames::kNoPlayerName}, {"", RaceNames::kNoPlayerName}, {"alice", "alice"}, {"bob|gc:123", "bob"}, {"|x", ""}};
    for (const auto& [id, name] : cases)
    {
        CakeRaceRecord* record = plat::do2rur::New<CakeRaceRecord>(RecordString("t"), id != nullptr ? RecordString(id) : nullptr, 1, false);
        EXPECT_EQ(name, record->GetDisplayName()) << (id != nullptr ? id : "null");
    }
}

TEST(CakeRaceRecord, TheTextFormReadsBackWhole)
{
    CakeRaceRecord* record = plat::do2rur::New<CakeRaceRecord>(RecordString("Alpine_2"), RecordString("he said \"hi\"|x"), 12, true);
    record->SetEntry(3, 120);
    record->SetEntry(-1, 40);
    const std::string text = record->ToText();
    CakeRaceRecord* back = CakeRaceRecord::FromText(text);
    EXPECT_TRUE(back->isValid);
    EXPECT_EQ("Alpine_2", RecordTextOf(back->trackId));
    EXPECT_EQ("he said \"hi\"|x", RecordTextOf(back->playerId));
    EXPECT_EQ(12, back->level);
    EXPECT_TRUE(back->usedFeaturedPart);
    EXPECT_EQ(2, back->GetEntryCount());
    EXPECT_EQ(120, back->GetEntry(3));
    EXPECT_EQ(40, back->GetEntry(-1));
    EXPECT_EQ(record->GetTotalScore(), back->GetTotalScore());
    // The display form breaks the line between members, not inside the entries.
    const std::string shown = record->ToDisplayText();
    EXPECT_EQ(4, std::count(shown.begin(), shown.end(), '\n')) << shown;
}

TEST(CakeRaceRecord, TheReaderKeepsWhatParsesAndIsValidOnlyWithAnEntriesObject)
{
    struct Case
    {
        const char* text;
        bool valid;
        int level;
        int entries;
    };
    const Case cases[] = {
        {"not json", false, 0, 0},
        {"[1, 2]", false, 0, 0},
        {R"({"track": "t", "level": "7"})", false, 7, 0},
        {R"({"entries": [1]})", false, 0, 0},
        {R"({"entries": {}})", true, 0, 0},
        // A level that is not a whole number stays 0; entries whose name or value is not an
        // integer are skipped.
        {R"({"level": "seven", "entries": {"1": 50, "x": 60, "2": "70", "3": "y", "4": 1.5}})", true, 0, 2},
        {R"({"level": 9, "entries": {"99999999999": 1}})", true, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        CakeRaceRecord* record = CakeRaceRecord::FromText(c.text);
        EXPECT_EQ(c.valid, record->isValid);
        EXPECT_EQ(c.level, record->level);
        EXPECT_EQ(c.entries, record->GetEntryCount());
    }
    CakeRaceRecord* record = CakeRaceRecord::FromText(R"({"featured": "0", "entries": {"1": 50, "2": "70"}})");
    EXPECT_FALSE(record->usedFeaturedPart);
    EXPECT_EQ(70, record->GetEntry(2));
}

TEST(CakeRaceRecord, ATotalPastTheIntegerRangeStaysAtItsEnd)
{
    // A record from the backend can carry any entries; each scores at most the range's end.
    CakeRaceRecord* high = CakeRaceRecord::FromText(R"({"level": "30", "entries": {"1": 2147483647, "2": 2147483647, "3": 5}})");
    EXPECT_EQ(INT32_MAX, high->GetTotalScore());
    CakeRaceRecord* low = CakeRaceRecord::FromText(R"({"level": "30", "entries": {"1": -2147483648, "2": -2147483648}})");
    EXPECT_EQ(INT32_MIN, low->GetTotalScore());
    // Entries past the range and back within it sum to the true total.
    CakeRaceRecord* back = CakeRaceRecord::FromText(R"({"level": "1", "entries": {"1": 2147483647, "2": -2147483648, "3": 100}})");
    EXPECT_EQ(99, back->GetTotalScore());
}

TEST(GridLayout, MeasureCountsUsedRowsAndTheWidestColumn)
{
    GridLayout* grid = plat::do2rur::New<GridLayout>();
    std::int32_t width = 7, rows = 7;
    grid->Measure(width, rows);
    EXPECT_EQ(0, width);
    EXPECT_EQ(0, rows);
    EXPECT_EQ(0, grid->GetRows()->Length());
    grid->rows = plat::do2rur::NewArray<std::int32_t>(4);
    const int masks[] = {0, 5, 0, 12};
    for (int i = 0; i < 4; ++i)
        (*grid->rows)[i] = masks[i];
    grid->Measure(width, rows);
    EXPECT_EQ(4, width);
    EXPECT_EQ(2, rows);
    // A copy: changing it leaves the layout alone.
    plat::do2rur::Array<std::int32_t>* copy = grid->GetRows();
    (*copy)[1] = 0;
    EXPECT_EQ(5, (*grid->rows)[1]);
    // A negative mask counts as no row; bit 30 is the highest column.
    (*grid->rows)[0] = -1;
    (*grid->rows)[2] = 1 << 30;
    grid->Measure(width, rows);
    EXPECT_EQ(31, width);
    EXPECT_EQ(3, rows);
}
}
