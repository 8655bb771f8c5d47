/*
 * Checks how a section of JSON text becomes tables and how the typed reads answer for good, odd
 * and missing data. The tests call the static functions directly, without a behaviour or a
 * request. Since the tables and the loaded flag belong to the whole process, the fixture resets
 * both around each test.
 */
#include "Scripts/Game/content/GameDataTable.h"

#include "Platform/ScriptRuntime/ManagedException.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Cobblecart::GameDataTable;

class GameDataTableSection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clear does not touch the loaded flag, so the flag needs its own reset.
        GameDataTable::Clear();
        GameDataTable::MarkUnloaded();
    }
    void TearDown() override
    {
        GameDataTable::Clear();
        GameDataTable::MarkUnloaded();
    }
};

TEST_F(GameDataTableSection, ASectionOfOneTableAnswersItsEntryAndNothingElse)
{
    // Holds only because SetUp ran first; another test in the same process may already have loaded
    // a section.
    EXPECT_FALSE(GameDataTable::get_IsLoaded());
    EXPECT_FALSE(GameDataTable::HasValue("t", "a"));
    GameDataTable::LoadTables(R"({"t": {"a": "1"}})");
    EXPECT_TRUE(GameDataTable::get_IsLoaded());
    EXPECT_TRUE(GameDataTable::HasTable("t"));
    EXPECT_TRUE(GameDataTable::HasValue("t", "a"));
    EXPECT_FALSE(GameDataTable::HasValue("t", "b"));
    EXPECT_FALSE(GameDataTable::HasTable("u"));
    EXPECT_EQ(1u, GameDataTable::GetTableMap("t").size());
    EXPECT_EQ(1, GameDataTable::GetValueAs<std::int32_t>("t", "a"));
}

TEST_F(GameDataTableSection, EntriesThatAreNotTextsKeepTheirJsonTextAndANewSectionReplacesTheOld)
{
    // One value of each plain kind: 12, true and 0.5 are stored as their JSON text and parsed
    // again on reading, while "x" is stored without quotes.
    GameDataTable::LoadTables(R"({"ads": {"cooldown": 12, "on": true, "name": "x", "rate": 0.5}, "shop": {}})");
    EXPECT_EQ(12, GameDataTable::GetValueAs<std::int32_t>("ads", "cooldown"));
    EXPECT_TRUE(GameDataTable::GetValueAs<bool>("ads", "on"));
    EXPECT_EQ("x", GameDataTable::GetValueAs<std::string>("ads", "name"));
    EXPECT_FLOAT_EQ(0.5f, GameDataTable::GetValueAs<float>("ads", "rate"));
    // The second section does not mention "ads", so a load that merged instead of replacing would
    // leave the cooldown behind.
    GameDataTable::LoadTables(R"({"other": {"k": "v"}})");
    EXPECT_FALSE(GameDataTable::HasValue("ads", "cooldown"));
    EXPECT_FALSE(GameDataTable::HasTable("ads"));
    EXPECT_EQ("v", GameDataTable::GetString("other", "k", ""));
}

TEST_F(GameDataTableSection, ATableTheSectionNamesIsThereEvenWithoutEntries)
{
    GameDataTable::LoadTables(R"({"shop": {}, "ads": {"on": "true"}})");
    // "shop" and "none" both have zero entries; only HasTable separates a table that was named
    // from one that was not.
    const struct
    {
        const char* table;
        bool present;
        std::size_t entries;
    } cases[] = {{"shop", true, 0}, {"ads", true, 1}, {"none", false, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(c.present, GameDataTable::HasTable(c.table));
        EXPECT_EQ(c.entries, GameDataTable::GetTableMap(c.table).size());
    }
    // Clear has to empty the set of names as well as the entries, and "shop" exists only in that
    // set.
    GameDataTable::Clear();
    EXPECT_FALSE(GameDataTable::HasTable("shop"));
}

TEST_F(GameDataTableSection, ASectionThatIsNotAnObjectOfTablesIsRefusedAndTheTablesStay)
{
    GameDataTable::LoadTables(R"({"t": {"a": "1"}})");
    // The first two texts fail in the parser, the next two are valid JSON but not objects, and the
    // fifth holds a table that is an array. The last has a good "t" before a bad "u", so it shows
    // that "a" does not become "2" when a later table is refused.
    for (const char* text : {"", "{\"t\": ", "[1, 2]", "\"tables\"", "{\"t\": [1]}", "{\"t\": {\"a\": \"2\"}, \"u\": 3}"})
    {
        EXPECT_THROW(GameDataTable::LoadTables(text), plat::do2rur::ManagedException) << text;
        EXPECT_EQ("1", GameDataTable::GetString("t", "a", "")) << text;
    }
}

TEST_F(GameDataTableSection, TypedReadsAnswerTheDefaultForMissingDataAndForTextsThatDoNotReadWhole)
{
    // Each text is read as all three types. "-7" works as both numbers, "2.25" gives 0 as an
    // integer because parsing stops at the point, and "1" is a number but not a true flag.
    GameDataTable::LoadTables(R"({"t": {"n": "12a", "m": "-7", "f": "1.5x", "g": "2.25", "b": "TRUE", "c": "True", "d": "yes", "e": "1"}})");
    const struct
    {
        const char* table;
        const char* key;
        std::int32_t asInt;
        float asFloat;
        bool asBool;
    } cases[] = {
        {"t", "n", 0, 0.0f, false},
        {"t", "m", -7, -7.0f, false},
        {"t", "f", 0, 0.0f, false},
        {"t", "g", 0, 2.25f, false},
        // The word for true in any case; no other text is true.
        {"t", "b", 0, 0.0f, true},
        {"t", "c", 0, 0.0f, true},
        {"t", "d", 0, 0.0f, false},
        {"t", "e", 1, 1.0f, false},
        // A missing key, and a missing table.
        {"t", "none", 0, 0.0f, false},
        {"none", "n", 0, 0.0f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.table) + "/" + c.key);
        EXPECT_EQ(c.asInt, GameDataTable::GetValueAs<std::int32_t>(c.table, c.key));
        EXPECT_FLOAT_EQ(c.asFloat, GameDataTable::GetValueAs<float>(c.table, c.key));
        EXPECT_EQ(c.asBool, GameDataTable::GetValueAs<bool>(c.table, c.key));
    }
    // The text read has its own default, the empty string, and is checked apart from the cases'
    // three types.
    EXPECT_EQ("", GameDataTable::GetValueAs<std::string>("none", "n"));
}
}
